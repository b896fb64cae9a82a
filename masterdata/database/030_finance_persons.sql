-- Currencies, banks and persons as the master data keeps them.
-- _CursValutar keeps the rate of the day in Curs (what the dictionary's
-- rate lookup reads) and the revaluation rate beside it.
alter table _CursValutar add column CursReevaluare numeric(18,4);

alter table _Banca add column CodExport varchar(50);

alter table _Persoana add column ContAnalitic varchar(20);
alter table _Persoana add column IBAN varchar(100);
alter table _Persoana add column IdCentruCost integer;
alter table _Persoana add column email varchar(200);

-- The person's bank accounts (among the company's own).
create table _PersoanaEx (
    IdPersoana integer not null,
    IBAN varchar(100) not null,
    primary key (IdPersoana, IBAN)
);

-- The right to change a person's accounting access level, apart from the
-- right to edit persons.
insert into _Actiune (IdActiune, Nume, DelphiTag) select 7030, 'acNivAccesConta', -2026790 where not exists (select 1 from _Actiune where DelphiTag = -2026790 or IdActiune = 7030);

-- Explanations: a code, the further text of financial documents, and the
-- mark of those made on the financial-documents list, which keeps them
-- listed before they are linked to any type.
alter table _Explicatie add column Cod varchar(20);
alter table _Explicatie add column Alte varchar(100);
alter table _Explicatie add column EsteDocFin smallint not null default 0;

-- The posting account of a product type for each posting kind (only the
-- kinds that have one).
create table _TipProdusContare (
    IdTipProdus integer not null,
    IdTipContare integer not null,
    Cont varchar(1000),
    SymbolCont varchar(100),
    IdAccount integer,
    primary key (IdTipProdus, IdTipContare)
);

-- The product types and the posting kinds their accounts are kept for.
insert into _Dictionar (IdDic, Nume) select 1210, 'TIPPRODUS'
where not exists (select 1 from _Dictionar where lower(Nume) = 'tipprodus' or IdDic = 1210);
insert into _Dictionar (IdDic, Nume) select -610, 'TipContare'
where not exists (select 1 from _Dictionar where lower(Nume) = 'tipcontare' or IdDic = -610);
