-- Cash and bank: bank statements and the rows read from the bank's
-- statement files, bank operation types, cash desks and their registers,
-- the cash register of fiscal receipts and the cash book per desk.

-- The ledger account of a cash desk.
alter table _Casa add column SymbolCont varchar(200);

-- A bank statement: one note master (_C_AccountingNoteMaster) and this row.
-- Its lines are _C_AccountingNoteMasterDetail rows of the same master.
create table _ExtrasCont (
    IdAccountingNoteMaster integer not null primary key,
    IdContBanca integer not null,
    IdLocatie integer,
    SoldInitial numeric(18,4),
    SoldFinal numeric(18,4),
    IsFirst smallint,
    DataInitial timestamp(3),
    Data timestamp(3),
    Numar integer,
    IsAnulat smallint not null default 0,
    IsConfirmat smallint not null default 0
);
create index IX_ExtrasCont_Cont on _ExtrasCont (IdContBanca, DataInitial);

-- The transactions read from the bank's statement file, one row each,
-- attached to the statement. Debit and Credit hold the amount, the other 0.
create table _ExtrasOnline (
    IdExtrasOnline integer not null primary key,
    IdAccountingNoteMaster integer not null,
    IdContBanca integer,
    Data timestamp(3),
    TipTran varchar(100),
    IdTipDocument integer,
    IdPartener integer,
    Debit numeric(18,4) not null default 0,
    Credit numeric(18,4) not null default 0,
    Referinta varchar(1000),
    Descriere varchar(4000),
    NumeFisier varchar(1000),
    Selectat integer not null default 0,
    Prelucrat integer not null default 0,
    IdDocumentFinanciar integer,
    Comentariu varchar(500),
    IdCasa integer,
    DataCasa timestamp(3),
    IdContBancaTransfer integer,
    Curs numeric(18,4),
    IdDecont integer,
    MesajValidare varchar(500),
    ValoareDisponibila numeric(18,4),
    LiniaFisier integer
);
create index IX_ExtrasOnline_Extras on _ExtrasOnline (IdAccountingNoteMaster);

-- Invoice allocations and card-collection allocations of the file rows.
create table _ExtrasOnlineDetail (
    IdExtrasOnlineDetail integer not null primary key,
    IdExtrasOnline integer not null,
    IdSpatiu integer,
    IdDocument integer,
    Valoare numeric(18,4)
);
create index IX_ExtrasOnlineDetail_Row on _ExtrasOnlineDetail (IdExtrasOnline);

create table _ExtrasOnlineCarduri (
    IdExtrasOnlineCarduri integer not null primary key,
    IdExtrasOnline integer not null,
    IdSpatiu integer,
    IdAccountingNote integer,
    Valoare numeric(18,4)
);
create index IX_ExtrasOnlineCarduri_Row on _ExtrasOnlineCarduri (IdExtrasOnline);

-- The document kind proposed for a transaction code of the bank's file and
-- its direction ('C' money in, 'D' money out).
create table _SwiftTipDocument (
    Cod varchar(10) not null,
    Tip varchar(10) not null,
    IdTipDocument integer not null,
    primary key (Cod, Tip)
);
-- Transfers in are bank collections, transfers out bank payments; bank
-- fees and interest are the bank's own operations.
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NTRF', 'C', -250);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NTRF', 'D', 2032);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NMSC', 'C', -250);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NMSC', 'D', 2032);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NCHG', 'D', -9996);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NCOM', 'D', -9996);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('FCHG', 'D', -9996);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NINT', 'C', -9995);
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument) values ('NCSH', 'D', -9993);

-- The financial document kinds a statement row may become.
create view _vwDocumenteBanca as
select E.IdElemDic, E.Nume from _ElemDictionar E where E.IdDic = 23 and E.IsActiv = 1;

-- A bank operation: a name and a direction tied to a financial document
-- kind, whose id it takes.
create table _OperatiuneBancara (
    IdOperatiuneBancara integer not null primary key,
    Sens smallint,
    Denumire varchar(200)
);

-- Documents that group financial documents (cash desk registers, and the
-- settlements, deposit vouchers and transfers of cash and bank) and their
-- links. Cash and bank owns them; a side that groups documents of its own
-- depends on cash and bank.
create table _DocumentFinanciarMaster (
    IdSpatiu integer not null,
    IdDocumentFinanciarMaster integer not null,
    IdOperator integer,
    Numar varchar(50),
    Data timestamp(3),
    ValoareTotala numeric(18,4),
    IsFinalizat smallint not null default 0,
    DataIntroducere timestamp(3),
    IsAnulat smallint not null default 0,
    Descriere varchar(300),
    IdTipDocument integer,
    IdPersoana integer,
    IdValuta integer,
    primary key (IdSpatiu, IdDocumentFinanciarMaster)
);

create table _DocumentFinanciarMasterXDoc (
    IdSpatiu integer not null,
    IdDocumentFinanciarMaster integer not null,
    IdDocumentFinanciar integer not null,
    Tip varchar(10),
    Stare integer,
    ValAlocata numeric(18,4),
    ValTransferata numeric(18,4),
    primary key (IdSpatiu, IdDocumentFinanciarMaster, IdDocumentFinanciar)
);

-- A cash desk register: the desk and its balances beside the master row.
create table _C_RegistruCasa (
    IdSpatiu integer not null,
    IdDocumentFinanciarMaster integer not null,
    IdCasa integer not null,
    SoldInitial numeric(18,4),
    SoldFinal numeric(18,4),
    primary key (IdSpatiu, IdDocumentFinanciarMaster)
);
create index IX_C_RegistruCasa_Casa on _C_RegistruCasa (IdCasa);

-- A financial document stands in one cash desk register at most: the
-- database refuses a second one, whoever adds it.
create table _C_RegistruCasaXDoc (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdDocumentFinanciarMaster integer not null,
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- The end date of the last printed cash book of each desk.
create table _C_RegistruCasaRaport (
    IdCasa integer not null primary key,
    Data timestamp(3),
    IdAccount integer
);

-- The cash register of fiscal receipts and its receipts.
create table _CentralizatorCasa (
    IdSpatiu integer not null,
    IdCentralizatorCasa integer not null,
    IdAgent integer,
    Numar integer,
    Data timestamp(3),
    ValoareTotala numeric(18,4),
    IsFinalizat smallint not null default 0,
    DataIntroducere timestamp(3),
    primary key (IdSpatiu, IdCentralizatorCasa)
);

create table _ChitantaFiscala (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdCentralizatorCasa integer not null,
    IdSerieChitanta integer,
    primary key (IdSpatiu, IdDocumentFinanciar)
);
create index IX_ChitantaFiscala_Registru on _ChitantaFiscala (IdSpatiu, IdCentralizatorCasa);
-- A pre-printed receipt number serves one receipt.
create unique index UX_ChitantaFiscala_Serie on _ChitantaFiscala (IdSpatiu, IdSerieChitanta);
