-- Client orders and own-units orders: the order's own head row beside
-- _Document, the line's row beside _ElemDocument, the sales offers a line
-- may come from, and the older order tables that the earlier order object
-- still reads and writes. The reservations of the lines are the stock
-- model's (_ELEMSTOCREZERVAT), held by the session until the order is saved
-- and by the order afterwards.

create table _ComandaClient (
    IdSpatiu integer not null,
    IdDocument integer not null,
    ProcDisc numeric(9,4) not null default 0,
    IdRezolutie integer,
    TermenPlata integer,
    TiparireExpl smallint not null default 1,
    BazaImpozitare numeric(19,4),
    IdAgentLivrari integer,
    IdAgentVanzari integer,
    IsPickingList smallint not null default 0,
    PickingListDate timestamp(3),
    IsRabatSeparat smallint not null default 0,
    IdPersoanaPicking integer,
    primary key (IdSpatiu, IdDocument)
);

create table _ElemComandaClient (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    CantCeruta numeric(19,4),
    TermenPlata integer,
    IdElemOfertaVanzare integer,
    IdRelated bigint,
    primary key (IdSpatiu, IdElemDocument)
);
create index IX_ElemComandaClient_Related on _ElemComandaClient (IdRelated);

-- Sales offers: "DCP" a discount from a bought quantity, "RNP" free goods
-- per package bought, "DRGTE" a discount or a free percent on any product
-- of the offer's stock. An offer with no client rows is for every client.
create table _OfertaVanzare (
    IdOfertaVanzare integer not null primary key,
    Cod varchar(50) not null,
    Denumire varchar(200) not null,
    TipOferta varchar(10) not null,
    DataInceput timestamp(3),
    DataSfarsit timestamp(3),
    IsCumulabilDiscCat smallint not null default 0,
    IsAllProd smallint not null default 0,
    IsActiv smallint not null default 1,
    check (TipOferta in ('DCP', 'RNP', 'DRGTE'))
);

create table _ElemOfertaVanzare (
    IdElemOfertaVanzare integer not null primary key,
    IdOfertaVanzare integer not null,
    IdProdus integer,
    CantCumparata numeric(19,4),
    ProcDisc numeric(9,4),
    CantRabat numeric(19,4) not null default 0,
    IdProdusRabat integer,
    ZileExpirareMin integer not null default 0,
    ZileExpirareMax integer not null default 0
);
create index IX_ElemOfertaVanzare_Oferta on _ElemOfertaVanzare (IdOfertaVanzare);

create table _OfertaVanzareXFirma (
    IdOfertaVanzare integer not null,
    IdFirma integer not null,
    primary key (IdOfertaVanzare, IdFirma)
);

-- The older order tables (without the prefix of the current layout).
create table COMANDACLIENT (
    IdSpatiu integer not null,
    IdComandaClient integer not null,
    IdClient integer,
    IdPLClient integer,
    Numar integer,
    Data timestamp(3),
    MomentOperare timestamp(3),
    IdOperator integer,
    IsLansata smallint,
    IsAnulata smallint,
    IsConfirmata smallint,
    Valoare numeric(19,4),
    ProcDisc numeric(9,4),
    IdRezolutie integer,
    DataPL timestamp(3),
    IdPersoanaInitiere integer,
    ExtraInfo varchar(200),
    Comments varchar(1000),
    TermenPlata integer,
    IdAgentVanzari integer,
    IdAgentLivrari integer,
    IsExpres smallint,
    BazaImpozitare numeric(19,4),
    TiparireExpl smallint,
    IsPalm smallint,
    primary key (IdSpatiu, IdComandaClient)
);

create table ELEMCOMANDACLIENT (
    IDSPATIU integer not null,
    IDELEMCOMANDACLIENT integer not null,
    IDCOMANDACLIENT integer not null,
    IDPRODUS integer,
    CANTUV numeric(19,4),
    CANTUVCONFIRM numeric(19,4),
    PRET numeric(19,4),
    ISGRATUITATE smallint,
    IDMOTIVDIFERENTA integer,
    PROCDISC numeric(9,4),
    PROCTVA numeric(9,4),
    VALOARE numeric(19,4),
    IDELEMLICITATIE integer,
    IDELEMSPECIALOFFER integer,
    PRETRIDICATA numeric(19,4),
    IDSPECIALOFFER integer,
    IsPretAch smallint,
    PretFaraDisc numeric(19,4),
    primary key (IDSPATIU, IDELEMCOMANDACLIENT)
);
create index IX_ELEMCOMANDACLIENT_Comanda on ELEMCOMANDACLIENT (IDSPATIU, IDCOMANDACLIENT);

-- The setting the orders read when they are made: the work-point type
-- served from the materials location. (The location goods are sold from,
-- IdGestiuneVanzare, is the company's to set.)
insert into _Initializari (Nume, Valoare) select 'IdTipPLGestiunePrincipala', '2'
where not exists (select 1 from _Initializari where upper(Nume) = 'IDTIPPLGESTIUNEPRINCIPALA');

-- The reasons of a difference between asked and confirmed quantity: 4340
-- the client asked more than the stock holds, 4341 less.
insert into _Dictionar (IdDic, Nume) select 1351, 'MotivDifComClient'
where not exists (select 1 from _Dictionar where Nume = 'MotivDifComClient');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select 4340, 'Stoc insuficient', (select IdDic from _Dictionar where Nume = 'MotivDifComClient'), 1
where not exists (select 1 from _ElemDictionar where IdElemDic = 4340);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select 4341, 'Cerere redusa de client', (select IdDic from _Dictionar where Nume = 'MotivDifComClient'), 1
where not exists (select 1 from _ElemDictionar where IdElemDic = 4341);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select 352 as IdTipTran, 'TFFComandaClient' as DenumireClasa
    union all select 353, 'TFFComandaClientAviz'
) T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
