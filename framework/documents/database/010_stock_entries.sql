-- The stock model: stock is held as entries. Every incoming line of a
-- confirmed document makes an entry (one _ElemTranzactie row going in, with
-- its _ElemStoc row holding what is left of it); every outgoing line takes
-- from named entries (one _ElemTranzactie row going out per entry touched,
-- linked to it in _ElemTranOutXIn). A return or a cancellation names the
-- elements it reverses, so it puts back or takes out exactly those entries.
-- docs/stock-model.md describes the model; the procedures are C++
-- (StockModel.cpp).

-- The columns the document kinds write beside the base ones: the head's
-- exchange rate and stock location, the line's shelf (or responsible
-- person), its weighted cost of the goods taken and the not-stocked flag.
alter table _Document add column Curs numeric(19,4);
alter table _Document add column IdGestiune integer;
alter table _ElemDocument add column IdRaft integer;
alter table _ElemDocument add column CMPV numeric(19,4);
alter table _ElemDocument add column IsNotStock smallint not null default 0;

-- Links between lines of documents: a parent line (an order's, an
-- invoice's, a delivery note's) and the child line made from it (the
-- invoice's, the return's, the reception's). Tip says what made the link.
create table _ElemDocumentXElemDocument (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdSpatiuChild integer not null,
    IdElemDocumentChild integer not null,
    Tip varchar(20),
    primary key (IdSpatiu, IdElemDocument, IdSpatiuChild, IdElemDocumentChild)
);
create index IX_ElemDocumentXElemDocument_Child on _ElemDocumentXElemDocument (IdSpatiuChild, IdElemDocumentChild);

-- The invoice side of a line: its VAT code and article type.
create table _ElemDocumentFactura (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    CodTVA varchar(100),
    IdTipArticol integer,
    NrPaleti numeric(19,4),
    GreutateBruta numeric(19,4),
    GreutateNeta numeric(19,4),
    primary key (IdSpatiu, IdElemDocument)
);

-- The "new" side of a line that moves stock without leaving it: another
-- location, cell, shelf or responsible person, batch, date or product.
create table _ElemPV (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    BBDNou timestamp(3),
    LotNou varchar(20),
    IdGestiuneNou integer,
    IdCelulaNoua integer,
    IdRaftNou integer,
    IdLocatieNou integer,
    IdProdusNou integer,
    primary key (IdSpatiu, IdElemDocument)
);

-- A cancellation and the document it cancels; a return and the document
-- it returns. A document is cancelled once: the second session to try is
-- refused by the unique index.
create table _AnulareDocument (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdDocumentAnulat integer not null,
    primary key (IdSpatiu, IdDocument)
);
create unique index UX_AnulareDocument_Anulat on _AnulareDocument (IdSpatiu, IdDocumentAnulat);
create table _ReturDocument (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdDocumentReturnat integer not null,
    primary key (IdSpatiu, IdDocument)
);
create index IX_ReturDocument_Returnat on _ReturDocument (IdSpatiu, IdDocumentReturnat);

-- One row per document that moved stock.
create table _Tranzactie (
    IdSpatiu integer not null,
    IdTran integer not null,
    IdDocument integer not null,
    IdTipTran integer,
    Data timestamp(3),
    IsAnulata smallint not null default 0,
    primary key (IdSpatiu, IdTran)
);
create unique index UX_Tranzactie_Document on _Tranzactie (IdSpatiu, IdDocument);

-- The elements: Sens 1 went in, -1 went out. IdElemTranOrig is the entry
-- the element belongs to (an entry is its own origin); IdElemTranPrim the
-- entry that first brought the goods in (a transfer's new entry carries its
-- source's); IdElemTranReturnat the element a return or a cancellation
-- reverses. Cost is the entry's unit cost, CostV the element's value.
create table _ElemTranzactie (
    IdSpatiu integer not null,
    IdElemTran integer not null,
    IdTran integer not null,
    IdDocument integer not null,
    IdElemDocument integer,
    Sens smallint not null,
    IdProdus integer not null,
    IdGestiune integer not null,
    IdCelula integer,
    IdRaft integer,
    Lot varchar(20) not null default '',
    BBD timestamp(3),
    CantUV numeric(19,6) not null,
    Cost numeric(19,4) not null default 0,
    CostV numeric(19,4) not null default 0,
    IdElemTranOrig integer not null,
    IdElemTranPrim integer not null,
    IdElemTranReturnat integer,
    IdFurnizor integer,
    Data timestamp(3),
    primary key (IdSpatiu, IdElemTran)
);
create index IX_ElemTranzactie_Document on _ElemTranzactie (IdSpatiu, IdDocument);
create index IX_ElemTranzactie_Orig on _ElemTranzactie (IdSpatiu, IdElemTranOrig);
create index IX_ElemTranzactie_Produs on _ElemTranzactie (IdProdus, IdGestiune);

-- What is left of each entry.
create table _ElemStoc (
    IdSpatiu integer not null,
    IdElemTran integer not null,
    CantUV numeric(19,6) not null,
    primary key (IdSpatiu, IdElemTran)
);

-- Which entry an outgoing element took from.
create table _ElemTranOutXIn (
    IdSpatiu integer not null,
    IdElemTranOut integer not null,
    IdElemTranIn integer not null,
    Cant numeric(19,6) not null,
    primary key (IdSpatiu, IdElemTranOut, IdElemTranIn)
);
create index IX_ElemTranOutXIn_In on _ElemTranOutXIn (IdSpatiu, IdElemTranIn);

-- A return line and the element it takes back.
create table _ElemReturDocumentTranzactie (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdElemTranReturnat integer not null,
    primary key (IdSpatiu, IdElemDocument, IdElemTranReturnat)
);

-- The stock rows of before become opening entries (ids below zero, out of
-- the counter's way), each its own origin, with the row's price as cost.
insert into _Tranzactie (IdSpatiu, IdTran, IdDocument, IdTipTran, Data)
select distinct coalesce((select cast(Valoare as integer) from _Initializari where Nume = 'HostIdSpatiu'), 1), 0, 0, 0, getdate()
from _Stoc where Cant > 0;
insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, Sens, IdProdus, IdGestiune, Lot, BBD, CantUV,
    Cost, CostV, IdElemTranOrig, IdElemTranPrim, Data)
select coalesce((select cast(Valoare as integer) from _Initializari where Nume = 'HostIdSpatiu'), 1), -IdStoc, 0, 0, 1,
    IdProdus, IdGestiune, Lot, BBD, Cant, coalesce(Pret, 0), round(Cant * coalesce(Pret, 0), 4), -IdStoc, -IdStoc, getdate()
from _Stoc where Cant > 0;
insert into _ElemStoc (IdSpatiu, IdElemTran, CantUV)
select IdSpatiu, IdElemTran, CantUV from _ElemTranzactie where IdElemTran < 0;

-- Reservations hold entries now. A reservation with a session is the
-- session's (gone with it); one without is its document's (a saved
-- order's), kept until the document is invoiced, cancelled or released.
drop table _ELEMSTOCREZERVAT;
create table _ELEMSTOCREZERVAT (
    IdRezervare integer primary key,
    IDSPATIU integer not null,
    IDELEMDocument integer not null,
    IdDocument integer not null,
    IdElemTran integer not null,
    Cant numeric(19,6) not null,
    SessionId varchar(100),
    MARKEDFD smallint not null default 0,
    DATALOGINFD timestamp(3),
    SPIDFD varchar(100)
);
create index IX_ELEMSTOCREZERVAT_Line on _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument);
create index IX_ELEMSTOCREZERVAT_Entry on _ELEMSTOCREZERVAT (IDSPATIU, IdElemTran);
