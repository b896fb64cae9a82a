-- The stock view reads the stock where it is kept: one row per entry that
-- still holds goods, with what is left of it (_ElemStoc) and the entry's
-- product, location, batch, date and unit cost. The report form sums and
-- groups them as the user asks. Plain columns keep their declared types,
-- by which the form knows a number from a text.
drop view _vwStoc;
create view _vwStoc as
select G.Nume as "Gestiune", P.CodProdus as "CodProdus", P.Nume as "Denumire", T.Lot as "Lot",
       T.BBD as "DataExpirare", E.CantUV as "Cantitate", T.Cost as "Pret", T.IdGestiune as "IdGestiune",
       T.IdProdus as "IdProdus"
from _ElemStoc E
inner join _ElemTranzactie T on T.IdSpatiu = E.IdSpatiu and T.IdElemTran = E.IdElemTran
inner join _Produs P on P.IdProdus = T.IdProdus
left join _Gestiune G on G.IdGestiune = T.IdGestiune
where E.CantUV <> 0;
