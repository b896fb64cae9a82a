-- Forecast approval: the supply orders that the warehouses compute from
-- their sales forecast (one document of type -351 per warehouse, made at the
-- warehouse's own location) and their approval at the centre (type -355).
--
-- The stock side owns these rows, as it owns the delivery notes': the
-- approval reads and writes them, the supply-order document adds to them.

-- An order's forecast parameters (days averaged, days supplied, margin).
create table _ComandaAprovizionare (
    IdSpatiu integer not null,
    IdDocument integer not null,
    NrZileMedie integer,
    ZileAprovizionare integer,
    Marja integer,
    primary key (IdSpatiu, IdDocument)
);

-- An order line's forecast figures and the quantity the warehouse asks for.
create table _ElemComandaAprovizionare (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    ConsumMediuZilnic numeric(19,6),
    StocExistent numeric(19,6),
    VolumVanzari numeric(19,6),
    CantSugerata numeric(19,6),
    CantCeruta numeric(19,6),
    primary key (IdSpatiu, IdElemDocument)
);

-- An order taken into an approval: approved, processed (its delivery note
-- made).
create table _ComandaAprovizionareAprobare (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IsAprobat smallint not null default 0,
    IsProcesat smallint not null default 0,
    DataAprobare timestamp(3),
    DataProcesare timestamp(3),
    primary key (IdSpatiu, IdDocument)
);

-- An order line's approved and sent quantities; IdSpatiuR / IdElemDocumentR
-- key the stock the approval holds for it (its reservation), which becomes
-- the line of the delivery note that sends it.
create table _ElemComandaAprovizionareAprobare (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    CantAprobata numeric(19,6) not null default 0,
    CantTrimisa numeric(19,6) not null default 0,
    IdSpatiuR integer,
    IdElemDocumentR integer,
    primary key (IdSpatiu, IdElemDocument)
);

-- The approval's own head row.
create table _AprobareComenziAprovizionare (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IsProcesat smallint not null default 0,
    IsRezervat integer not null default 0,
    primary key (IdSpatiu, IdDocument)
);

-- The orders of an approval. An order belongs to one approval at a time: of
-- two sessions adding it to two approvals the key lets one win (a cancelled
-- approval lets its orders go).
create table _DocumentXDocumentAprovizionare (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdSpatiuChild integer not null,
    IdDocumentChild integer not null,
    primary key (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild)
);
create unique index UX_DocumentXDocumentAprovizionare_Order
    on _DocumentXDocumentAprovizionare (IdSpatiuChild, IdDocumentChild);

-- The delivery note each processed order became.
create table _AprobareForecastAviz (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdSpatiuComanda integer not null,
    IdDocumentComanda integer not null,
    IdDocumentAviz integer not null,
    primary key (IdSpatiuComanda, IdDocumentComanda)
);

-- A warehouse's weight among the warehouses' orders, shown beside its lines.
create table _PunctLucruPropriuForecast (
    IdSpatiu integer not null primary key,
    PondereProduseComanda numeric(9,4)
);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select -355, 'TFFDocForecastAprobare'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = -355);
