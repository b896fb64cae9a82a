-- The stock view reads the stock where it is kept: what is left of each
-- entry (_ElemStoc) with the entry's product, location, batch, date and
-- unit cost. Entries of one location, product, batch and date make one row;
-- its price is their cost weighted by what is left of each.
drop view _vwStoc;
create view _vwStoc as
select G.Nume as "Gestiune", P.CodProdus as "CodProdus", P.Nume as "Denumire", T.Lot as "Lot",
       T.BBD as "DataExpirare", sum(E.CantUV) as "Cantitate",
       round(sum(E.CantUV * T.Cost) / sum(E.CantUV), 4) as "Pret", T.IdGestiune as "IdGestiune",
       T.IdProdus as "IdProdus"
from _ElemStoc E
inner join _ElemTranzactie T on T.IdSpatiu = E.IdSpatiu and T.IdElemTran = E.IdElemTran
inner join _Produs P on P.IdProdus = T.IdProdus
left join _Gestiune G on G.IdGestiune = T.IdGestiune
group by G.Nume, P.CodProdus, P.Nume, T.Lot, T.BBD, T.IdGestiune, T.IdProdus
having sum(E.CantUV) <> 0;
