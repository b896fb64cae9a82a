-- The product list shows a product's posting account of each kind. Reading
-- them from _ProdusContare meant grouping every product's accounts on each
-- open of the list (about as long as reading the products themselves), so
-- the product row keeps a copy of them, one column per kind. Triggers on
-- _ProdusContare and _Produs (the engines' companions of this script) keep
-- the copy current whatever writes the accounts.
alter table _Produs add column ContareCheltuiala varchar(1000);
alter table _Produs add column ContareStoc varchar(1000);
alter table _Produs add column ContareVenit varchar(1000);
alter table _Produs add column ContareAmortizare varchar(1000);
alter table _Produs add column ContareLeasing varchar(1000);
alter table _Produs add column ContareCheltAvans varchar(1000);
alter table _Produs add column ContareFurnizor varchar(1000);
alter table _Produs add column ContareClient varchar(1000);

update _Produs set
    ContareCheltuiala = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50000),
    ContareStoc = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50001),
    ContareVenit = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50002),
    ContareAmortizare = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50003),
    ContareLeasing = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50004),
    ContareCheltAvans = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50005),
    ContareFurnizor = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50006),
    ContareClient = (select Cont from _ProdusContare K where K.IdProdus = _Produs.IdProdus and K.IdTipContare = -50007)
where exists (select 1 from _ProdusContare K where K.IdProdus = _Produs.IdProdus);
