-- A journal's name holds 500 characters. SQLite keeps the declared type of
-- _C_Jurnal as it was and never enforces a text length, so only PostgreSQL
-- widens the column.
alter table _C_Jurnal alter column Denumire type varchar(500);
