-- The product hierarchy whose categories are the sale categories (the id
-- of an _IerarhieProduse row): the category a product list shows beside a
-- product for sales is the product's category in this hierarchy. The demo
-- company's sale hierarchy is 1, "Grupe de vanzare".
insert into _Initializari (Nume, Valoare)
select 'IerarhieVanzare', '1'
where not exists (select 1 from _Initializari where Nume = 'IerarhieVanzare');
