-- Accounting journals: a system journal belongs to the database's own
-- logic and is shown but never changed from the journals list.
alter table _C_Jurnal add column IsSystem smallint not null default 0;

-- The journal every note falls into when it names none; kept by the
-- database, so it is a system journal.
insert into _C_Jurnal (IdJurnal, Denumire, Cod, IsActiv, IsSystem)
select 1, 'Jurnal general', 'JG', 1, 1
where not exists (select 1 from _C_Jurnal where IdJurnal = 1);

insert into _Counter (Nume, Valoare)
select 'Jurnal', coalesce((select max(IdJurnal) from _C_Jurnal), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'jurnal');

-- The other accounting document kinds are the elements of this dictionary.
insert into _Dictionar (IdDic, Nume)
select 1401, 'Alte documente'
where not exists (select 1 from _Dictionar where Nume = 'Alte documente' or IdDic = 1401);
