-- The small nomenclatures every document, partner and product points at.
-- The tables the core already keeps (countries, counties, towns, VAT rates,
-- work-point types, vehicles, commercial zones, stock locations) get the
-- columns their editors show; the others are made here.
alter table _Tara add column Cod varchar(2);
alter table _Judet add column Cod varchar(20);
alter table _Judet add column IdRegiune integer;

create table _ClasaVamala (
    IdClasaVamala integer not null primary key,
    Nume varchar(40) not null,
    CodVamal varchar(50),
    ProcTaxa numeric(6,3),
    ProcTaxaEUR numeric(6,3),
    ProcComisionVamal numeric(6,3)
);

create table _Rezolutie (
    IdRezolutie integer not null primary key,
    Denumire varchar(150) not null,
    Tip integer,
    IsInFactura smallint not null default 0,
    IsActiv smallint not null default 1
);

-- A partner type's name may be missing in rows that came from elsewhere.
create table _TipPartener (
    IDTipPartener integer not null primary key,
    IsActiv smallint not null default 0,
    Tip varchar(200)
);

-- The dictionaries of _ElemDictionar that the nomenclature editors list.
insert into _Dictionar (IdDic, Nume) select 1201, 'DCI'
where not exists (select 1 from _Dictionar where lower(Nume) = 'dci' or IdDic = 1201);
insert into _Dictionar (IdDic, Nume) select 1202, 'Impachetare'
where not exists (select 1 from _Dictionar where lower(Nume) = 'impachetare' or IdDic = 1202);
insert into _Dictionar (IdDic, Nume) select 1203, 'Departament'
where not exists (select 1 from _Dictionar where lower(Nume) = 'departament' or IdDic = 1203);
insert into _Dictionar (IdDic, Nume) select 1204, 'ModLivrare'
where not exists (select 1 from _Dictionar where lower(Nume) = 'modlivrare' or IdDic = 1204);
insert into _Dictionar (IdDic, Nume) select 1205, 'ModPlata'
where not exists (select 1 from _Dictionar where lower(Nume) = 'modplata' or IdDic = 1205);
insert into _Dictionar (IdDic, Nume) select 1206, 'CauzaPV'
where not exists (select 1 from _Dictionar where lower(Nume) = 'cauzapv' or IdDic = 1206);
insert into _Dictionar (IdDic, Nume) select 1207, 'Regiune'
where not exists (select 1 from _Dictionar where lower(Nume) = 'regiune' or IdDic = 1207);
