-- The stock as the one-table report form ("Vizualizare stoc") shows it: one
-- row per location, product, batch and best-before date that holds stock.
-- The names are quoted so both engines show them as written.
create view _vwStoc as
select G.Nume as "Gestiune", P.CodProdus as "CodProdus", P.Nume as "Denumire", S.Lot as "Lot",
       S.BBD as "DataExpirare", S.Cant as "Cantitate", S.Pret as "Pret", S.IdGestiune as "IdGestiune",
       S.IdProdus as "IdProdus"
from _Stoc S
inner join _Produs P on P.IdProdus = S.IdProdus
left join _Gestiune G on G.IdGestiune = S.IdGestiune
where S.Cant <> 0;
