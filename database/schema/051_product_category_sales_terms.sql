-- The sales category of a product: its payment term, the largest discount
-- a line may get, and whether that allowance is counted over cost (read by
-- the client orders).
alter table _ProdusCategorie add column TermenPlata integer;
alter table _ProdusCategorie add column ProcDiscountMaxim numeric(9,4);
alter table _ProdusCategorie add column IsDiscNeg smallint not null default 0;

