-- PostgreSQL side of the documents' tables: SQLite numbers an omitted
-- integer primary key itself; here a sequence does.
create sequence _StocMiscare_IdMiscare_seq;
alter table _StocMiscare alter column IdMiscare set default nextval('_StocMiscare_IdMiscare_seq');
alter sequence _StocMiscare_IdMiscare_seq owned by _StocMiscare.IdMiscare;

create sequence _ELEMSTOCREZERVAT_IdRezervare_seq;
alter table _ELEMSTOCREZERVAT alter column IdRezervare set default nextval('_ELEMSTOCREZERVAT_IdRezervare_seq');
alter sequence _ELEMSTOCREZERVAT_IdRezervare_seq owned by _ELEMSTOCREZERVAT.IdRezervare;
