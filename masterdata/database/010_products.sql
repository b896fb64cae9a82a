-- Products: the columns the product card edits beyond the core table, the
-- side tables of its settings grids, its shelves and the dictionaries the
-- grids list.
alter table _Produs add column IsAmbalaj smallint not null default 0;
alter table _Produs add column IsProdusFinit smallint not null default 0;
-- Names are searched from the list in upper case: an indexable copy.
create index IX_Produs_Nume on _Produs (Nume);

alter table _ProdusContare add column IdAccount integer;
alter table _ProdusContare add column SymbolCont varchar(100);

create table _ProdusCentruCost (
    IdProdus integer not null primary key,
    IdCentruCost2 integer,
    IdCentruCost3 integer
);

create table _ProdusContareModel (
    IdProdus integer not null,
    IdTipContare integer not null,
    ContDebit varchar(100),
    ContCredit varchar(100),
    primary key (IdProdus, IdTipContare)
);

create table _ProdusXGreutateAmbalaj (
    IdProdus integer not null,
    IdTipAmbalaj integer not null,
    Greutate numeric(10,2),
    primary key (IdProdus, IdTipAmbalaj)
);

create table _ProdusXElemDictionar (
    IdProdus integer not null,
    IdElemDic integer not null,
    Valoare varchar(300),
    primary key (IdProdus, IdElemDic)
);

create table _ProdusXGestiune (
    IdProdus integer not null,
    IdGestiune integer not null,
    SymbolCont varchar(254),
    primary key (IdProdus, IdGestiune)
);

create table _ProdusXTipAutorizatie (
    IdTipAutorizatie integer not null,
    IdProdus integer not null,
    primary key (IdTipAutorizatie, IdProdus)
);

create table _ProdXCelula (
    IdProdus integer not null,
    IdCelula integer not null,
    primary key (IdProdus, IdCelula)
);

-- Shelf zones of a location and the product's zone there.
create table _ZonaRaft (
    IdSpatiu integer not null,
    IdZonaRaft integer not null,
    Nume varchar(50) not null,
    primary key (IdSpatiu, IdZonaRaft)
);

alter table _Raft add column IdZonaRaft integer;
alter table _Raft add column Rand varchar(10);
alter table _Raft add column Picior varchar(10);
alter table _Raft add column Nivel varchar(10);
alter table _Raft add column Compartiment varchar(10);
alter table _Raft add column IsAllProd smallint not null default 0;
alter table _Raft add column Latime integer;
alter table _Raft add column Adancime integer;
alter table _Raft add column Inaltime integer;
alter table _Raft add column Volum integer;

create table _ProdusXZonaRaft (
    IdSpatiu integer not null,
    IdProdus integer not null,
    IdZonaRaft integer not null,
    primary key (IdSpatiu, IdProdus)
);

-- A product is at most in one category of a hierarchy, and a category is
-- named once under its parent.
create index IX_CategorieProduse_Ierarhie on _CategorieProduse (IdIerarhieProduse, IdParinte);

-- Medex versions: who imported them and when.
alter table _MedexVersion add column DataImport timestamp(3);
alter table _MedexVersion add column IdOperatorImport integer;

-- The dictionaries the product's grids list, and the default packaging a
-- new product starts with (the product types' dictionary belongs to the
-- product types' list).
insert into _Dictionar (IdDic, Nume) select -610, 'TipContare'
where not exists (select 1 from _Dictionar where lower(Nume) = 'tipcontare' or IdDic = -610);
insert into _Dictionar (IdDic, Nume) select -701, 'TipDocumentContare'
where not exists (select 1 from _Dictionar where lower(Nume) = 'tipdocumentcontare' or IdDic = -701);
insert into _Dictionar (IdDic, Nume) select -612, 'AtributProdus'
where not exists (select 1 from _Dictionar where lower(Nume) = 'atributprodus' or IdDic = -612);
insert into _Dictionar (IdDic, Nume) select 31, 'TipAmbalaj'
where not exists (select 1 from _Dictionar where lower(Nume) = 'tipambalaj' or IdDic = 31);

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -9912, 'Bucata', 1202, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -9912);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50000, 'Cheltuiala', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50000);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50001, 'Stoc', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50001);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50002, 'Venit', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50002);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50003, 'Amortizare', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50003);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50004, 'Leasing', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50004);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50005, 'Chelt. Avans', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50005);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50006, 'Furnizor', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50006);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -50007, 'Client', -610, 1 where not exists (select 1 from _ElemDictionar where IdElemDic = -50007);
