-- Posting templates: how a primary document of one kind becomes an
-- accounting note. Every text column but Denumire and Tip is an expression
-- over the columns of the template's source view, or an object name.

create table _C_MachetaContare (
    IdMachetaContare integer not null primary key,
    Denumire varchar(100),
    Tip varchar(10),
    ObiectMacheta varchar(300),
    ObiectCentruCost varchar(1000),
    ProceduraGrupare varchar(300),
    ProceduraValidare varchar(200),
    Conditie varchar(300),
    DataContabila varchar(300),
    DocumentNumber varchar(300),
    DocumentDate varchar(300),
    Comment varchar(300),
    IdValuta varchar(300),
    IdPartener varchar(300),
    IdLocatie varchar(300),
    Validare varchar(300),
    Grupare smallint not null default 0
);

create table _C_ElemMachetaContare (
    IdElemMachetaContare integer not null primary key,
    IdMachetaContare integer not null,
    IdTipDocumentContabil integer,
    DataContabila varchar(300),
    NrLinie integer,
    NrParinte integer,
    Conditie varchar(1000),
    Jurnal varchar(1000),
    CodTVA varchar(1000),
    Value varchar(1000),
    Baza varchar(1000),
    Explicatie varchar(1000),
    DebitAccount varchar(1000),
    IdDebitValuta varchar(1000),
    DebitValoareValuta varchar(1000),
    DebitExchangeRate varchar(1000),
    IdDebitPartener varchar(1000),
    CreditAccount varchar(1000),
    IdCreditValuta varchar(1000),
    CreditValoareValuta varchar(1000),
    CreditExchangeRate varchar(1000),
    IdCreditPartener varchar(1000)
);
create index IX_C_ElemMachetaContare_Macheta on _C_ElemMachetaContare (IdMachetaContare, NrLinie);

create table _C_ElemMachetaContareXCentruCost (
    IdElemMachetaContareXCentruCost integer not null primary key,
    IdMachetaContare integer not null,
    IdElemMachetaContare integer not null,
    IdCentruCost1 varchar(1000),
    IdCentruCost2 varchar(1000),
    IdCentruCost3 varchar(1000),
    IdCentruCost4 varchar(1000),
    Procent varchar(1000),
    Procedura varchar(1000)
);
create index IX_C_ElemMachetaContareXCentruCost_Elem on _C_ElemMachetaContareXCentruCost (IdElemMachetaContare);

-- Which template posts the documents of a transaction type.
create table _C_MachetaContareXTipTran (
    IdTipTran integer not null primary key,
    IdMachetaContare integer not null
);

-- The source of the templates of kind "D": one row per line of a stock or
-- commercial document, with its head's columns. Plain columns only: their
-- declared types keep the amounts exact on every engine (a computed column
-- has no declared type on SQLite).
create view _vw_C_Contare_D_Document as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.PretDoc, E.ProcTVA, V.Valoare, V.ValoareTVA
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument;
