-- The fixed-asset and inventory-object cards, their history and posting
-- accounts, their two depreciation schedules and the dictionaries that
-- feed them (the explanations documents carry are the document framework's).

create table _MF_TipAmortizare (
    IdTipAmortizare integer not null primary key,
    Denumire varchar(100) not null,
    Cod varchar(20) not null,
    IsActiv smallint not null default 1
);
insert into _MF_TipAmortizare (IdTipAmortizare, Denumire, Cod) values (1, 'Amortizare liniara', 'AMLIN');
insert into _MF_TipAmortizare (IdTipAmortizare, Denumire, Cod) values (2, 'Amortizare accelerata', 'AMACC');
insert into _MF_TipAmortizare (IdTipAmortizare, Denumire, Cod) values (3, 'Amortizare degresiva AD1', 'AMDEGRED');
insert into _MF_TipAmortizare (IdTipAmortizare, Denumire, Cod) values (4, 'Amortizare degresiva AD2', 'AMDEG2RED');

create table _MF_Grupa (
    IdGrupaMF integer not null primary key,
    IdTipGrupa integer,
    Nume varchar(200) not null,
    Cod varchar(50) not null,
    IsActiv smallint not null default 1
);

create table _MF_Clasa (
    IdClasaMF integer not null primary key,
    IdParinte integer,
    Nume varchar(500),
    IdGrupaMF integer not null,
    Cod varchar(50) not null,
    DurMinFunc integer not null,
    DurMaxFunc integer not null,
    IsActiv smallint not null default 1,
    ContMF varchar(20),
    ContAmort varchar(20),
    ContChelt varchar(20),
    check (DurMinFunc > 0 and DurMaxFunc >= DurMinFunc)
);
create index IX_MF_Clasa_Grupa on _MF_Clasa (IdGrupaMF);

-- The card and its history share their descriptive columns; the card points
-- at its current history row.
create table _MF_Fisa (
    IdSpatiu integer not null,
    IdFisaMF integer not null,
    IdFisaIstoric integer not null,
    NrInventar integer,
    SerieInventar varchar(100),
    Denumire varchar(500) not null,
    Cod varchar(100),
    IdDepartament integer,
    IdPersoanaResponsabil integer,
    IdStareUtilizare integer,
    IdStare integer,
    ProcentUzura numeric(9,4) not null default 0,
    IsObiectInventar smallint not null default 0,
    IdGrupaMF integer,
    IdClasaMF integer,
    DurataFunc integer,
    DurataReala integer,
    DateBeginAmort date,
    DateEndAmort date,
    IdElemDocumentIntrare integer,
    IdElemTran integer,
    IdGestiune integer,
    IdLocatie integer,
    EnterValue numeric(19,4),
    InitialValue numeric(19,4),
    CurrentValue numeric(19,4),
    Cant integer,
    IdTipAmortizare integer,
    DateTehnice text,
    IdCentruCost integer,
    IdCentruCost2 integer,
    IdCategorieProduse integer,
    IsInvestitie integer not null default 0,
    primary key (IdSpatiu, IdFisaMF)
);
create index IX_MF_Fisa_Intrare on _MF_Fisa (IdElemDocumentIntrare);

create table _MF_FisaIstoric (
    IdSpatiu integer not null,
    IdFisaIstoric integer not null,
    IdFisaMF integer not null,
    NrInventar integer,
    SerieInventar varchar(100),
    Denumire varchar(500) not null,
    Cod varchar(100),
    IdDepartament integer,
    IdPersoanaResponsabil integer,
    IdStareUtilizare integer,
    IdStare integer,
    ProcentUzura numeric(9,4) not null default 0,
    IsObiectInventar smallint not null default 0,
    IdGrupaMF integer,
    IdClasaMF integer,
    DurataFunc integer,
    DurataReala integer,
    DateBeginAmort date,
    DateEndAmort date,
    IdElemDocumentIntrare integer,
    IdElemTran integer,
    IdGestiune integer,
    IdLocatie integer,
    EnterValue numeric(19,4),
    InitialValue numeric(19,4),
    CurrentValue numeric(19,4),
    Cant integer,
    IdTipAmortizare integer,
    DateTehnice text,
    IdCentruCost integer,
    IdCentruCost2 integer,
    IdCategorieProduse integer,
    primary key (IdSpatiu, IdFisaIstoric)
);
create index IX_MF_FisaIstoric_Fisa on _MF_FisaIstoric (IdSpatiu, IdFisaMF);

-- The posting accounts of a history row.
create table _MF_FisaEx (
    IdSpatiu integer not null,
    IdFisaMF integer not null,
    IdFisaIstoric integer not null,
    IdContMF varchar(20),
    IdContAmort varchar(20),
    IdContChelt varchar(20),
    IdContCheltNed varchar(20),
    PragDeduct numeric(19,4),
    primary key (IdSpatiu, IdFisaMF, IdFisaIstoric)
);

-- The schedules: a row a month (a correction row apart), executed by the
-- document that sets IdDocumentMF.
create table _MF_AmortizareProgramata (
    IdSpatiu integer not null,
    IdFisaMF integer not null,
    Data date not null,
    Amortizare numeric(19,4) not null,
    IdDocumentMF integer,
    primary key (IdSpatiu, IdFisaMF, Data)
);

create table _MF_Amortizare_Corectie (
    IdSpatiu integer not null,
    IdFisaMF integer not null,
    Data date not null,
    TotalCorectie numeric(19,4) not null,
    IdDocumentMF integer,
    primary key (IdSpatiu, IdFisaMF, Data)
);

create table _MF_Amortizare_Corectie_Detail (
    IdSpatiu integer not null,
    IdFisaMF integer not null,
    Data date not null,
    DataCorectata date not null,
    Corectie numeric(19,4) not null,
    primary key (IdSpatiu, IdFisaMF, Data, DataCorectata)
);

create table _MF_AmortizareReala (
    IdSpatiu integer not null,
    IdFisaMF integer not null,
    Data date not null,
    Amortizare numeric(19,4) not null,
    IdDocumentMF integer,
    primary key (IdSpatiu, IdFisaMF, Data)
);

-- The group types are elements of their own dictionary.
insert into _Dictionar (IdDic, Nume) select 1230, 'TIPGRUPAMIJFIX'
where not exists (select 1 from _Dictionar where Nume = 'TIPGRUPAMIJFIX' or IdDic = 1230);
