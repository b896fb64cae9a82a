-- The clients held back from new order lines: per client, the confirmed,
-- uncancelled invoices with more than 1 left to pay whose payment term plus
-- the client's blocking term (_Client.TermenPlataBlocare) has passed
-- (CateF), what is left to pay on them (neincasate), the client's blocking
-- value and term. An order refuses new lines while CateF <> 0 and
-- neincasate is above the blocking value.
create view _vwBlocC as
select D.IdPartener,
       sum(case when fnDaysBetween(D.DataDocument, getdate())
                     > coalesce(FO.TermenPlata, 0) + coalesce(C.TermenPlataBlocare, 0) then 1 else 0 end) as CateF,
       sum(case when fnDaysBetween(D.DataDocument, getdate())
                     > coalesce(FO.TermenPlata, 0) + coalesce(C.TermenPlataBlocare, 0) then F.RestDePlata else 0 end)
           as neincasate,
       max(coalesce(C.ValTermenPlataBlocare, 0)) as ValTermenPlataBlocare,
       max(coalesce(C.TermenPlataBlocare, 0)) as TermenPlataMax
from _Document D
inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument
inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument
inner join _Client C on C.IdFirma = D.IdPartener
where D.IsConfirmat = 1 and D.IsAnulat = 0 and coalesce(FO.IsAnulata, 0) = 0 and coalesce(F.RestDePlata, 0) > 1
group by D.IdPartener;
