-- What the bank's file said of a statement when it was read: the account
-- as written, the currency, the opening balance of its first statement
-- (its date, and whether it is an intermediate one) and the closing
-- balance of its last; the rows dialog shows them again whenever it opens,
-- and the statement compares its own balances with them.
alter table _ExtrasCont add column ContFisier varchar(100);
alter table _ExtrasCont add column ValutaFisier varchar(3);
alter table _ExtrasCont add column SoldInitialFisier numeric(18,4);
alter table _ExtrasCont add column SoldFinalFisier numeric(18,4);
alter table _ExtrasCont add column DataSoldFisier timestamp(3);
alter table _ExtrasCont add column SoldIntermediarFisier smallint;
-- How a row's partner was found in the bank's text: by its account
-- ('IBAN'), its fiscal code ('CIF') or its name ('Nume').
alter table _ExtrasOnline add column PartenerGasit varchar(20);
