-- Transfer notes between own locations: the sending location issues the
-- note (_AvizTransfer) with its lines (_ElemAvizTransfer); the receiving
-- location takes it into an incoming note, whose lines are linked back to
-- the note's lines. A note is processed once its incoming note is
-- confirmed.
create table _AvizTransfer (
    IdSpatiu integer not null,
    IdAviz integer not null,
    Numar varchar(50),
    Serie varchar(30),
    DataDocument timestamp(3),
    IdPunctLucru integer not null,
    IdPunctLucruSursa integer,
    IsPrelucrat smallint not null default 0,
    primary key (IdSpatiu, IdAviz)
);

create table _ElemAvizTransfer (
    IdSpatiu integer not null,
    IdElemAviz integer not null,
    IdAviz integer not null,
    IdProdus integer not null,
    BBD timestamp(3),
    Lot varchar(100),
    CantDoc numeric(19,6) not null,
    PretDoc numeric(19,4) not null,
    IdFurnizor integer,
    IdSpatiuPrim integer,
    IdElemTranzactiePrim integer,
    IdElemTranzactieOrig integer,
    IdSpatiuIntrare integer,
    IdElemDocumentIntrare integer,
    primary key (IdSpatiu, IdElemAviz)
);
create index IX_ElemAvizTransfer_Aviz on _ElemAvizTransfer (IdSpatiu, IdAviz);
-- A transfer line enters one incoming line at most.
create unique index UX_ElemAvizTransfer_Intrare on _ElemAvizTransfer (IdSpatiuIntrare, IdElemDocumentIntrare);

-- The transfer note an incoming note was taken from (from the list or from
-- the note's file): a note is taken in once.
alter table _AvizIn add column IdSpatiuImport integer;
alter table _AvizIn add column IdAvizImport integer;
create unique index UX_AvizIn_Import on _AvizIn (IdSpatiuImport, IdAvizImport);
