-- PostgreSQL side of the stock entries: the reservations' table was made
-- anew, and so is its sequence.
create sequence _ELEMSTOCREZERVAT_IdRezervare_seq;
alter table _ELEMSTOCREZERVAT alter column IdRezervare set default nextval('_ELEMSTOCREZERVAT_IdRezervare_seq');
alter sequence _ELEMSTOCREZERVAT_IdRezervare_seq owned by _ELEMSTOCREZERVAT.IdRezervare;
