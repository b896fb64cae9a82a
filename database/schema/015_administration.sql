-- What the administration editors keep beside the tables of users, groups
-- and rights: stock attributes, the catalogue of personal parameters, the
-- dated values of settings and of application parameters, and the primary
-- document types a document series may serve.

-- Stock attributes, keyed by the counter "Atribut".
create table _Atribut (
    IdAtribut integer not null primary key,
    Denumire varchar(100) not null,
    Cod varchar(10) not null,
    Tip varchar(50)
);

-- The catalogue of personal parameters, keyed by the counter
-- "PersonalParamDef". A user's own value stays in
-- _PersonalParam (by Name and IdPersoana), where the program reads it.
create table _PersonalParamDef (
    IdParam integer not null primary key,
    Name varchar(100) not null,
    Automatic smallint not null default 0,
    tip varchar(30),
    DefaultValue varchar(1000),
    Descriere varchar(2000),
    Grup varchar(500)
);
create unique index _PersonalParamDef_Name on _PersonalParamDef (Name);

-- A setting's attribute parameter (how its value is chosen and shown) and
-- its values from a date on, keyed by the setting and the date.
alter table _Initializari add column IdAttributeParam integer;
create table _InitializariPerioada (
    Nume varchar(100) not null,
    DataValabilitate timestamp(3) not null,
    Valoare varchar(300),
    primary key (Nume, DataValabilitate)
);

-- The same for application parameters, keyed by IdParametru and the date.
alter table _AppParam add column IdAttributeParam integer;
create table _AppParamPerioada (
    IdParametru integer not null,
    DataValabilitate timestamp(3) not null,
    Valoare varchar(1024),
    ValoareMin varchar(1024),
    ValoareMax varchar(1024),
    primary key (IdParametru, DataValabilitate)
);

-- The primary document types: the elements of the dictionary
-- "TipDocument", their code being the kind code of the document.
create view _vw_C_TipDocumentPrimar as
select E.IdElemDic, E.Nume, E.Cod as TipDoc
from _ElemDictionar E inner join _Dictionar D on D.IdDic = E.IdDic
where D.Nume = 'TipDocument';

-- Counters whose table is not named after them continue above the rows
-- already present.
insert into _Counter (Nume, Valoare)
select 'ElemDic', coalesce((select max(IdElemDic) from _ElemDictionar), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'elemdic');
insert into _Counter (Nume, Valoare)
select 'AppParam', coalesce((select max(IdParametru) from _AppParam), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'appparam');
