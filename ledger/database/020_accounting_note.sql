-- Accounting notes (journal entries). A note is a header with lines; every
-- line carries one debit account, one credit account and one value, so the
-- credit value of a line always equals its debit value.

-- The document row of a note (the justifying document); a primary document
-- that was posted points at the same IdDoc from _C_DocXDocument.
create table if not exists _C_Doc (
    IdDoc integer not null primary key,
    IdTipDocumentContabil integer,
    DocumentDate timestamp(3),
    DocumentNumber varchar(25)
);

create table _C_AccountingNote_All (
    IdSpatiu integer not null,
    IdAccountingNote integer not null,
    IdPeriod integer,
    IdAccountPeriod integer,
    IdAccountSystem integer not null default 0,
    Number varchar(100),
    Data timestamp(3),
    DocumentNumber varchar(25),
    DocumentDate timestamp(3),
    IdTipDocumentContabil integer,
    IdPersoana integer,
    InternalTime timestamp(3),
    State integer not null default 0,
    IdExplicatie integer,
    Comment varchar(255),
    IdValuta integer,
    ExchangeRate numeric(18,4),
    IsGenerated smallint not null default 0,
    IdPartener integer,
    IdBanca integer,
    IdJurnal integer,
    IdDoc integer,
    IdLocatie integer,
    List smallint not null default 1,
    primary key (IdSpatiu, IdAccountingNote)
);
create index IX_C_AccountingNote_Doc on _C_AccountingNote_All (IdDoc);
create index IX_C_AccountingNote_Data on _C_AccountingNote_All (Data);

-- Every note, previews (State -2) included: what readers by id use.
create view _C_AccountingNote as
select * from _C_AccountingNote_All;

create table _C_AccountingNote_Ex (
    IdSpatiu integer not null,
    IdAccountingNote integer not null,
    IdModelContare integer,
    IsBlocked integer not null default 0,
    primary key (IdSpatiu, IdAccountingNote)
);

create table _C_AccountingNoteDetail (
    IdSpatiu integer not null,
    IdAccountingNoteDetail integer not null,
    IdAccountingNote integer not null,
    CodTVA varchar(50),
    ModelCompId integer,
    IdDebitAccount integer,
    DebitValue numeric(18,4),
    IdValutaDebit integer,
    DebitExchangeRate numeric(18,4),
    IdPartenerDebit integer,
    RefDebitValue numeric(18,4),
    IdCreditAccount integer,
    CreditValue numeric(18,4),
    IdValutaCredit integer,
    CreditExchangeRate numeric(18,4),
    IdPartenerCredit integer,
    RefCreditValue numeric(18,4),
    Explicatie varchar(255),
    IdJurnalDebit integer,
    IdJurnalCredit integer,
    primary key (IdSpatiu, IdAccountingNoteDetail)
);
create index IX_C_AccountingNoteDetail_Note on _C_AccountingNoteDetail (IdSpatiu, IdAccountingNote);

create table _C_AccountingNoteDetail_Ex (
    IdSpatiu integer not null,
    IdAccountingNoteDetail integer not null,
    Cod varchar(50),
    Formula varchar(1000),
    ValoareBaza numeric(18,4),
    IdAccountingNoteDetailMaster integer,
    Jurnal varchar(100),
    primary key (IdSpatiu, IdAccountingNoteDetail)
);

create table _C_AccountingNoteDetail_Values (
    IdSpatiu integer not null,
    IdAccountingNoteDetail integer not null,
    ValoareDeductibila numeric(18,4),
    primary key (IdSpatiu, IdAccountingNoteDetail)
);

-- Where a line comes from (Tip 'Alocare': an allocation of the note to
-- documents; such lines cannot be edited on the note).
create table _C_AccountingNoteDetailSursa (
    IdSpatiu integer not null,
    IdAccountingNoteDetail integer not null,
    Tip varchar(20) not null,
    IdSpatiuSursa integer,
    IdDocumentSursa integer,
    primary key (IdSpatiu, IdAccountingNoteDetail, Tip)
);

-- The split of a line's debit or credit account over cost centres.
create table _C_AccountingNoteDetailXCentruCost (
    IdSpatiu integer not null,
    IdAccountingXCentruCost integer not null,
    IdAccountingNoteDetail integer not null,
    IdAccount integer,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    IdTipCheltuiala integer,
    Valoare numeric(18,4),
    NrComanda varchar(20),
    Explicatie varchar(200),
    primary key (IdSpatiu, IdAccountingXCentruCost)
);
create index IX_C_AccountingNoteDetailXCentruCost_Line
    on _C_AccountingNoteDetailXCentruCost (IdSpatiu, IdAccountingNoteDetail);

-- Attribute values of a line's accounts.
create table _C_AccountingNoteDetailXAttribute (
    IdAccount integer not null,
    IdAttribute integer not null,
    IdSpatiu integer not null,
    IdAccountingNoteDetail integer not null,
    Value varchar(500),
    IdAccountingNote integer,
    primary key (IdAccount, IdAttribute, IdSpatiu, IdAccountingNoteDetail)
);
create index IX_C_AccountingNoteDetailXAttribute_Note
    on _C_AccountingNoteDetailXAttribute (IdSpatiu, IdAccountingNote);

-- A payment line tied to the invoice line whose VAT it settles.
create table _C_AccountingNoteDetail_TVA (
    IdSpatiu integer not null,
    IdAccountingNoteDetailFactura integer not null,
    IdAccountingNoteDetailPlata integer not null,
    primary key (IdSpatiu, IdAccountingNoteDetailFactura, IdAccountingNoteDetailPlata)
);
create index IX_C_AccountingNoteDetail_TVA_Plata on _C_AccountingNoteDetail_TVA (IdSpatiu, IdAccountingNoteDetailPlata);

-- Compensation lines: invoice notes settled by a compensation document.
-- They belong to the compensation, not to the note: saving a note keeps
-- them.
create table if not exists _C_AccountingNoteMasterDetail (
    IdSpatiu integer not null,
    IdAccountingNote integer not null,
    IdAccountingNoteMaster integer not null,
    Valoare numeric(18,4),
    IdAccount integer,
    TipCont char(1),
    primary key (IdSpatiu, IdAccountingNote, IdAccountingNoteMaster)
);

-- Which notes the connected user may see (Acces = 1): those whose operator
-- has an accounting access level not above the user's. A note without an
-- operator (generated by the database) counts as level 0; a session without
-- a logged-in user counts as level 0 too. The list and the one-note query
-- both read this view.
create view vw_NCAcces as
select N.IdSpatiu, N.IdAccountingNote,
       case when coalesce(PO.NivAccesConta, 0) <= coalesce(U.Niv, 0) then 1 else 0 end as Acces
from _C_AccountingNote_All N
left join _Persoana PO on PO.IdPersoana = N.IdPersoana
left join (select max(P.NivAccesConta) as Niv
           from _ConnectedUsers C
           inner join _Persoana P on P.IdPersoana = C.IdUser
           where C.SessionId = pv_session_id()) U on 1 = 1;

-- The notes as the documents' lookups read them; a note of a type that
-- is not to be shown (ShowNC 0), or a preview, shows only on request.
drop view _vw_C_NotaContabila;
create view _vw_C_NotaContabila as
select N.IdSpatiu, N.IdAccountingNote,
       (select sum(D.DebitValue) from _C_AccountingNoteDetail D
        where D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote) as Valoare,
       cast(case when N.State = -2 then 0 else coalesce(T.ShowNC, 1) end as smallint) as ShowNC
from _C_AccountingNote_All N
left join _C_TipDocumentContabil T on T.IdTipDocumentContabil = N.IdTipDocumentContabil;

-- The primary documents behind each note, one row per document and note;
-- TipDocument is the kind code of the document (D stock and commercial, DF
-- financial, MF fixed assets, C accounting).
drop view _vw_C_DocumenteContabile;
create view _vw_C_DocumenteContabile as
select N.IdSpatiu, N.IdAccountingNote,
       coalesce(X.IdDocument, X.IdDocumentFinanciar, X.IdDocumentMF, X.IdDocumentC) as IdDocument,
       cast(case when X.IdDocument is not null then 'D'
                 when X.IdDocumentFinanciar is not null then 'DF'
                 when X.IdDocumentMF is not null then 'MF'
                 else 'C' end as varchar(20)) as TipDocument,
       T.Denumire as TranContabil,
       N.Data
from _C_AccountingNote_All N
inner join _C_DocXDocument X on X.IdDoc = N.IdDoc
left join _C_TipDocumentContabil T on T.IdTipDocumentContabil = N.IdTipDocumentContabil;
