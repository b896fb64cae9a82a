-- User-defined accounting documents: a document kind defined by the user as
-- a list of typed fields and linked to posting models whose elements take
-- formulas over those fields; its documents post to notes.
--
-- A definition's fields are rows of _C_DocumentDefField under the
-- definition's own IdDocumentDefVersion (taken from the counter
-- "DocumentDefVersion", so they never mix with a model's version), and a
-- document's values are rows of _C_DocumentFieldValue read by the generic
-- view: no table is created per definition.
create table _C_DocumentDef (
    IdDocumentCont integer not null primary key,
    Denumire varchar(200) not null,
    IsActiv smallint not null default 1,
    IdDocumentDefVersion integer not null
);

-- The posting models a definition posts its documents with.
create table _C_DocumentDefXModelContare (
    IdDocumentCont integer not null,
    IdModelContare integer not null,
    primary key (IdDocumentCont, IdModelContare)
);

-- The value formula of a model element for the documents of one
-- definition (an expression over the definition's field codes).
create table _C_DocumentDefXElemModel (
    IdDocumentCont integer not null,
    IdElemModelContare integer not null,
    Formula varchar(2000),
    primary key (IdDocumentCont, IdElemModelContare)
);

-- The notes made from a document.
create table _C_DocumentXAccountingNote (
    IdSpatiu integer not null,
    IdAccountingNote integer not null,
    IdDocumentC integer not null,
    IdModelContare integer not null,
    IdDocumentCont integer not null,
    primary key (IdSpatiu, IdAccountingNote)
);
create index IX_C_DocumentXAccountingNote_Doc on _C_DocumentXAccountingNote (IdDocumentC);

-- A document names its definition (its fields' version is stored beside it).
alter table _C_Document add column IdDocumentCont integer;
create index IX_C_Document_Def on _C_Document (IdDocumentCont);
