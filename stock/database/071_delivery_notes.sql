-- Delivery notes: the outgoing note's own row, the incoming note that
-- brings goods back from our own work points, its print requests, and the
-- stock image of the own warehouses. The stock side owns these tables;
-- the sales and purchasing notes that use the same rows add to them.
create table _AvizOut (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdSerieAviz integer,
    IdSofer integer,
    IdTipMarfa integer,
    DataLivrare timestamp(3),
    IsAvizFarmacie smallint,
    primary key (IdSpatiu, IdDocument)
);

create table _AvizIn (
    IdSpatiu integer not null,
    IdDocument integer not null,
    Serie char(30),
    NrPVReceptie integer,
    primary key (IdSpatiu, IdDocument)
);

create table _AvizInTiparire (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IsTiparire smallint not null default 0,
    primary key (IdSpatiu, IdDocument)
);

create table _CererePrintareLog (
    IdSpatiu integer not null,
    IdDocument integer not null,
    primary key (IdSpatiu, IdDocument)
);

create table _CererePrintareLuate (
    IdSpatiu integer not null,
    IdDocument integer not null,
    primary key (IdSpatiu, IdDocument)
);

-- The stock of every product in every own warehouse, as last gathered.
create table _ElemStocImagine (
    IdElemStocImagine integer not null primary key,
    IdSpatiu integer not null,
    IdProdus integer not null,
    CantUV numeric(19,6),
    Cost numeric(19,4),
    CMP numeric(19,4),
    BBD timestamp(3),
    Lot varchar(20),
    Data timestamp(3)
);

-- A transaction line sent to an own work point comes back once: the
-- incoming note's line that takes it back holds it here, and a second
-- line, in this note or another, is refused by the key.
create table _ElemTranReturAviz (
    IdSpatiuTran integer not null,
    IdElemTranReturnat integer not null,
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    primary key (IdSpatiuTran, IdElemTranReturnat)
);
create unique index UX_ElemTranReturAviz_Line on _ElemTranReturAviz (IdSpatiu, IdElemDocument);
