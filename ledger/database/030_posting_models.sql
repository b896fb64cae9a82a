-- Posting models: named patterns of note lines for one accounting document
-- type, their elements with formulas and cost centres, the versioned
-- document definitions of models with fields, and the lookup fields a
-- definition field may point to.

create table _C_ModelContare (
    IdModelContare integer not null primary key,
    Denumire varchar(100) not null,
    IsActiv smallint not null default 1,
    IdValuta integer,
    IdTipDocumentContabil integer,
    IdJurnal integer,
    HasFields smallint not null default 0
);
create index IX_C_ModelContare_Tip on _C_ModelContare (IdTipDocumentContabil, HasFields, IsActiv);

create table _C_ElemModelContare (
    IdElemModelContare integer not null primary key,
    IdModelContare integer not null,
    CodTVA varchar(50),
    Cod varchar(50),
    DebitAccountSymbol varchar(200),
    CreditAccountSymbol varchar(200),
    IdLocatie integer,
    Explicatie varchar(255),
    IdJurnalDebit integer,
    IdJurnalCredit integer,
    IdPartenerDebit integer,
    IdPartenerCredit integer
);
create index IX_C_ElemModelContare_Model on _C_ElemModelContare (IdModelContare);

-- The formulas of an element, one row per element (written with it).
create table _C_DocumentFieldXElement (
    IdElemModelContare integer not null primary key,
    FormulaValoare varchar(1000),
    FormulaDebit varchar(1000),
    FormulaCredit varchar(1000),
    FormulaValuta varchar(1000),
    FormulaCodTVA varchar(1000),
    FormulaCurs varchar(1000),
    FormulaJurnalDebit varchar(1000),
    FormulaJurnalCredit varchar(1000)
);

create table _C_ElemModelContareXCentruCost (
    IdElemModelContareNoteDetail integer not null,
    IdModelContare integer not null,
    Tip varchar(1) not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    primary key (IdElemModelContareNoteDetail, Tip)
);
create index IX_C_ElemModelContareXCentruCost_Model on _C_ElemModelContareXCentruCost (IdModelContare);

-- A version of a model's document definition; one active version a model.
create table _C_DocumentDefVersion (
    IdDocumentDefVersion integer not null primary key,
    IdModelContare integer not null,
    IsActiv smallint not null default 0,
    Data timestamp(3),
    Tabel varchar(100)
);
create index IX_C_DocumentDefVersion_Model on _C_DocumentDefVersion (IdModelContare, IsActiv);

create table _C_DocumentDefField (
    IdField integer not null,
    IdDocumentDefVersion integer not null,
    LookupId integer,
    Tip varchar(100),
    Nume varchar(100),
    Cod varchar(100),
    IsMultiplu smallint not null default 0,
    IsMandatory smallint not null default 1,
    Lungime integer,
    primary key (IdField, IdDocumentDefVersion)
);

-- The lookup fields (_C_FieldLookup) are the core's.

-- The model document of a note (header and lines) and the values its
-- fields hold. A version's fields are rows, not columns: no table is
-- created when a definition changes, and no name a user types ever becomes
-- part of a statement. A header value has IdElemDocumentC 0.
create table _C_Document (
    IdDocumentC integer not null primary key,
    Data timestamp(3),
    Numar varchar(100),
    IsAnulat smallint not null default 0,
    IsConfirmat smallint not null default 0,
    IdTipDocumentContabil integer,
    IdDocumentDefVersion integer
);

create table _C_ElemDocument (
    IdElemDocumentC integer not null primary key,
    IdDocumentC integer not null
);
create index IX_C_ElemDocument_Document on _C_ElemDocument (IdDocumentC);

create table _C_DocumentFieldValue (
    IdDocumentC integer not null,
    IdElemDocumentC integer not null default 0,
    IdField integer not null,
    Valoare varchar(1000),
    primary key (IdDocumentC, IdElemDocumentC, IdField)
);

-- The generic reading of the values: one row per value with its field's
-- definition, so that every version is read by the same statement.
create view _vw_C_DocumentFieldValue as
select V.IdDocumentC, V.IdElemDocumentC, D.IdDocumentDefVersion, F.IdField, F.Cod, F.Nume, F.Tip, F.Lungime,
       F.IsMultiplu, F.IsMandatory, F.LookupId, V.Valoare
from _C_DocumentFieldValue V
inner join _C_Document D on D.IdDocumentC = V.IdDocumentC
inner join _C_DocumentDefField F on F.IdField = V.IdField and F.IdDocumentDefVersion = D.IdDocumentDefVersion;
