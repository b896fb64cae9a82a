-- Posting runs: a batch of documents not yet posted, posted and un-posted
-- as a whole by the database (_C_ConteazaDocPrimar, _C_DeConteazaPrimare for
-- the primary documents; _C_Conteaza, _C_DeConteaza for the transferred
-- ones).

-- What the run screens show of a primary document besides its keys.
alter table _C_DocXDocument add column IdDocumentFinanciarMaster integer;
alter table _C_DocXDocument add column IdDocumentMFMaster integer;
alter table _C_DocXDocument add column IdAlocare integer;
alter table _C_DocXDocument add column Numar varchar(200);
alter table _C_DocXDocument add column Data timestamp(3);
alter table _C_DocXDocument add column IdTipDocument integer;

-- The primary-document type of the stock documents of a transaction type
-- (a stock document's row of _C_DocXDocument names no type of its own).
create table _C_TipTranXTipDocPrimar (
    IdTipTran integer not null primary key,
    IdTipDocument integer not null
);

-- Every primary document with the number, date and type the runs show: the
-- row's own, else the stock document's.
create view _vw_C_DocXDocumentContare as
select X.IdDocXDoc, X.IdDoc, X.IdSpatiu, X.IdDocumentFinanciar, X.IdDocument, X.IdDocumentMF, X.IdDocumentC,
       X.IdLocatie, X.IdDocumentFinanciarMaster, X.IdDocumentMFMaster, X.IdAlocare,
       coalesce(X.Numar, D.NumarDocument, D.Numar) as Numar,
       coalesce(X.Data, D.DataDocument) as Data,
       coalesce(X.IdTipDocument, M.IdTipDocument) as IdTipDocument,
       D.IsConfirmat, D.IsAnulat
from _C_DocXDocument X
left join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument
left join _C_TipTranXTipDocPrimar M on M.IdTipTran = D.IdTipTran;

create table _C_ContareDoc (
    IdContare bigint not null primary key,
    DataContare timestamp(3),
    IdOperator integer,
    Result varchar(50)
);

create table _C_ElemContareDoc (
    IdContare bigint not null,
    IdDocXDoc integer not null,
    Log varchar(1000),
    IsError smallint,
    primary key (IdContare, IdDocXDoc)
);

-- One row per step of a run (both kinds of run share the counter "Contare",
-- so a run id names one run of either kind).
create table _C_ContareLog (
    IdContareLog integer not null primary key,
    IdContare bigint not null,
    Data timestamp(3),
    Log varchar(1000),
    Error varchar(1000),
    Rows integer
);
create index IX_C_ContareLog_Contare on _C_ContareLog (IdContare, IdContareLog);

-- Documents received from other locations, posted by transferred-document
-- runs.
create table _XTransferDoc (
    IdSpatiuS integer not null,
    IdDocumentS integer not null,
    IdTransfer integer not null,
    IdTipDocument integer,
    NrDocument varchar(50),
    DataDocument timestamp(3),
    DataContabila timestamp(3),
    DataExport timestamp(3),
    Descriere varchar(50),
    Partener varchar(50),
    IdPartener integer,
    ValDocument numeric(19,4),
    ValBazaImp numeric(19,4),
    ValCost numeric(19,4),
    primary key (IdSpatiuS, IdDocumentS, IdTransfer)
);

-- A transferred document posted by a run: the run and the IdDoc its notes
-- carry (IdDocumentD).
create table _XTransferLog (
    IdSpatiuS integer not null,
    IdDocumentS integer not null,
    IdTransfer integer not null,
    IdContare bigint not null,
    IdDocumentD integer,
    Data timestamp(3),
    primary key (IdSpatiuS, IdDocumentS, IdTransfer)
);

-- The accounts a transferred document of a type posts to: debit the base
-- (ContDebit) and the VAT (ContTVA), credit the whole value (ContCredit).
create table _C_ContareTransferCont (
    IdTipDocument integer not null primary key,
    ContDebit varchar(20) not null,
    ContCredit varchar(20) not null,
    ContTVA varchar(20),
    IdTipDocumentContabil integer
);

create table _C_Contare (
    IdContare bigint not null primary key,
    DataContare timestamp(3),
    IdOperator integer,
    Result varchar(50)
);

create table _C_ElemContare (
    IdContare bigint not null,
    IdSpatiuS integer not null,
    IdDocumentS integer not null,
    IdTransfer integer not null,
    Mesaj varchar(1000),
    primary key (IdContare, IdSpatiuS, IdDocumentS, IdTransfer)
);
