-- Stock and commercial documents: head, lines, their side rows, the stock
-- engine's tables and the reservations. One text for both engines.

create table _Document (
    IdSpatiu integer not null,
    IdDocument integer not null,
    DataDocument timestamp(3),
    IsAnulat smallint not null default 0,
    IsConfirmat smallint not null default 0,
    IdCategTran integer,
    IdTipTran integer,
    IdValuta integer,
    IdPartener integer,
    IdPunctLucru integer,
    Partener varchar(100),
    Descriere varchar(50),
    IdOperator integer,
    Numar varchar(100),
    ValCost numeric(19,4),
    ValPretVanzare numeric(19,4),
    ValPretRidicata numeric(19,4),
    ValPretAmanunt numeric(19,4),
    DataIntroducere timestamp(3),
    DataConfirmare timestamp(3),
    NumarDocument varchar(200),
    Comentariu varchar(1000),
    ValDocument numeric(19,4),
    IdCauzaPV integer,
    primary key (IdSpatiu, IdDocument)
);
create index IX_Document_TipTran on _Document (IdTipTran, DataDocument);
create index IX_Document_Partener on _Document (IdPartener, IdTipTran, NumarDocument);

create table _ElemDocument (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdDocument integer not null,
    IdProdus integer,
    CantDoc numeric(19,6),
    MotivDif varchar(40),
    PretDoc numeric(19,4),
    BBD timestamp(3),
    Lot varchar(20),
    Cant numeric(19,6),
    ProcDisc numeric(9,3),
    ProcTVA numeric(9,3),
    PretFaraDisc numeric(19,4),
    PretCuDisc numeric(19,4),
    IdGestiune integer,
    IdCelula integer,
    PretVanzare numeric(19,4),
    PretAmanunt numeric(19,4),
    PretRidicata numeric(19,4),
    PMP numeric(19,4),
    Descriere varchar(1000),
    primary key (IdSpatiu, IdElemDocument)
);
create index IX_ElemDocument_Document on _ElemDocument (IdSpatiu, IdDocument);

create table _ElemDocumentEx (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdTipDeductibilitate integer,
    PretValuta numeric(19,4),
    Curs numeric(19,4),
    primary key (IdSpatiu, IdElemDocument)
);

create table _ElemDocumentValoare (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    Valoare numeric(19,4),
    ValoareTVA numeric(19,4),
    primary key (IdSpatiu, IdElemDocument)
);

-- One row per primary document of any kind (the accounting lists join
-- through it); a stock document's row is written when it is first saved.
create table _C_DocXDocument (
    IdDocXDoc integer not null primary key,
    IdDoc integer,
    IdSpatiu integer,
    IdDocumentFinanciar integer,
    IdDocument integer,
    IdDocumentMF integer,
    IdDocumentC integer,
    IdLocatie integer
);
create index IX_C_DocXDocument_Document on _C_DocXDocument (IdSpatiu, IdDocument);

-- Documents confirmed and waiting for their ledger posting.
create table _C_ContareInAsteptare (
    IdSpatiu integer not null,
    IdDocument integer not null,
    Tip varchar(16) not null,
    External smallint not null default 0,
    Flag integer,
    DataCerere timestamp(3),
    primary key (IdSpatiu, IdDocument, Tip)
);

create table _ElemDocumentXCentruCost (
    IdSpatiu integer not null,
    IdElemDocumentXCentruCost integer not null,
    IdElemDocument integer not null,
    Cant numeric(19,6),
    Valoare numeric(19,4),
    IdTipCheltuiala integer,
    IdCentruCost1 integer, IdCentruCost2 integer, IdCentruCost3 integer, IdCentruCost4 integer,
    IdCentruCost5 integer, IdCentruCost6 integer, IdCentruCost7 integer, IdCentruCost8 integer,
    IdCentruCost9 integer, IdCentruCost10 integer,
    NrComanda varchar(20),
    Explicatie varchar(200),
    Explicatie2 varchar(1000),
    primary key (IdSpatiu, IdElemDocumentXCentruCost)
);
create index IX_ElemDocumentXCentruCost_Line on _ElemDocumentXCentruCost (IdSpatiu, IdElemDocument);

-- Cost centres by version: a version is valid from DataInceput up to (not
-- including) DataSfarsit, an open end running on.
create table _C_CentruCostVersiune (
    IdVersiune integer not null primary key,
    Denumire varchar(100),
    DataInceput timestamp(3) not null,
    DataSfarsit timestamp(3)
);
create table _C_CentruCostIstoric (
    IdCentruCostIstoric integer not null primary key,
    IdCentruCost integer not null,
    IdVersiune integer not null,
    Name varchar(200) not null,
    Cod varchar(40),
    IdP integer,
    IdTipCheltuiala integer,
    IsActiv smallint not null default 1
);

create table _ActiuneDocument (
    IdActiuneDocument integer not null primary key,
    IdTipDocument integer,
    Denumire varchar(100) not null
);
create table _DocumentXActiune (
    IdSpatiu integer not null,
    IdDocumentActiune integer not null,
    IdDocPrimar integer not null,
    TipDoc varchar(10) not null,
    IdActiuneDocument integer,
    DataActiune timestamp(3),
    Val1 numeric(19,4),
    Val2 numeric(19,4),
    Val3 numeric(19,4),
    IdElemDocument integer,
    primary key (IdSpatiu, IdDocumentActiune)
);
create index IX_DocumentXActiune_Document on _DocumentXActiune (IdSpatiu, IdDocPrimar, TipDoc);

-- Line attributes name an attribute of the core's list (_Atribut).
create table _ElemDocumentXAtribut (
    IdElemDocumentXAtribut integer not null primary key,
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdAtribut integer,
    Valoare varchar(500),
    Cant integer
);
create table _Attribute (
    IdAttribute integer not null primary key,
    Nume varchar(200) not null,
    Cod varchar(20),
    Tip varchar(20),
    IdAttributeParam integer
);
create table _AttributeXTipDocument (
    IdAttribute integer not null,
    IdElemDic integer not null,
    primary key (IdAttribute, IdElemDic)
);
create table _DocumentXAttribute (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdAttribute integer not null,
    Valoare varchar(1000),
    primary key (IdSpatiu, IdDocument, IdAttribute)
);

create table _Explicatie (
    IdExplicatie integer not null primary key,
    Denumire varchar(100) not null,
    IsActiv smallint not null default 1
);
create table _ExplicatieXTipTran (
    IdExplicatie integer not null,
    IdTipTran integer not null,
    primary key (IdExplicatie, IdTipTran)
);
create table _Raft (
    IdSpatiu integer not null,
    IdRaft integer not null,
    Nume varchar(50),
    IsRezerva smallint not null default 0,
    primary key (IdSpatiu, IdRaft)
);
create table _ProdXRaft (
    IdSpatiu integer not null,
    IdRaft integer not null,
    IdProdus integer not null,
    primary key (IdSpatiu, IdRaft, IdProdus)
);
create table _TipDocumentXSubtip (
    IdTipDocument integer not null,
    IdSubTipDocument integer not null,
    primary key (IdTipDocument, IdSubTipDocument)
);

-- Stock by location, product, batch and best-before date. A batch of ''
-- and a null date are a row of their own.
create table _Stoc (
    IdStoc integer not null primary key,
    IdGestiune integer not null,
    IdProdus integer not null,
    Lot varchar(20) not null default '',
    BBD timestamp(3),
    Cant numeric(19,6) not null default 0,
    Pret numeric(19,4)
);
create index IX_Stoc_Produs on _Stoc (IdProdus, IdGestiune, Lot);

-- Every stock change a confirmed document made: a positive quantity went
-- in, a negative one out; Tip 'R' rows are reservations the confirmation
-- used up, Tip 'N' rows stock rows it made. Unconfirming plays them back
-- exactly.
create table _StocMiscare (
    IdMiscare integer primary key,
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdElemDocument integer not null,
    Tip varchar(1) not null,
    IdStoc integer,
    Cant numeric(19,6) not null,
    SessionId varchar(100)
);
create index IX_StocMiscare_Document on _StocMiscare (IdSpatiu, IdDocument);

-- Reservations of outgoing lines, owned by the session that made them: a
-- reservation of a session that is gone holds nothing. MARKEDFD marks one
-- for deletion at the next save (with the marking session and moment).
create table _ELEMSTOCREZERVAT (
    IdRezervare integer primary key,
    IDSPATIU integer not null,
    IDELEMDocument integer not null,
    IdDocument integer not null,
    IdStoc integer not null,
    Cant numeric(19,6) not null,
    SessionId varchar(100) not null,
    MARKEDFD smallint not null default 0,
    DATALOGINFD timestamp(3),
    SPIDFD varchar(100)
);
create index IX_ELEMSTOCREZERVAT_Line on _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument);
create index IX_ELEMSTOCREZERVAT_Stoc on _ELEMSTOCREZERVAT (IdStoc);

create table _ExportExternLOG (
    IdLog integer not null primary key,
    IdExport integer not null,
    IdSpatiu integer not null,
    IdDocument integer not null,
    Status varchar(10),
    Mesaj varchar(255),
    Final smallint not null default 0,
    Fisier varchar(500)
);

-- A print request exists once per document and kind: a company that asked
-- twice keeps its first request.
delete from _CererePrintare
where exists (select 1 from _CererePrintare o
              where o.IdSpatiu = _CererePrintare.IdSpatiu and o.IdDocument = _CererePrintare.IdDocument
                and o.IdTipTran = _CererePrintare.IdTipTran
                and o.IdCererePrintare < _CererePrintare.IdCererePrintare);
create unique index UX_CererePrintare_Document on _CererePrintare (IdSpatiu, IdDocument, IdTipTran);

alter table _Produs add column IsNecorporala smallint not null default 0;
