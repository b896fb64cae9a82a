-- A financial document's number holds 200 characters. SQLite never enforces
-- a text length, so only PostgreSQL widens the column.
alter table _DocumentFinanciar alter column Numar type varchar(200);
