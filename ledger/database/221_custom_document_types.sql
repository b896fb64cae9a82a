-- User-defined document types with frozen numbered versions. A version's
-- fields become the columns of two tables made for it when the type is
-- saved (ZZZ_Cust_C_Document_<version> for the header,
-- ZZZ_Cust_C_ElemDocument_<version> for the lines); a field's code is a
-- checked identifier and its type one of a fixed list before any table is
-- made.
alter table _C_TipDocumentCustom add column IdTipDocumentContabil integer;
alter table _C_TipDocumentCustom add column IsActiv smallint not null default 1;

create table _C_TipDocumentCustomVersion (
    IdTipDocumentCustom integer not null,
    Version integer not null,
    DataVersion timestamp(3),
    IsCurrent smallint not null default 0,
    ProceduraContare varchar(300),
    primary key (IdTipDocumentCustom, Version)
);

create table _C_DocumentCustomField (
    IdField integer not null primary key,
    IdTipDocumentCustom integer not null,
    Version integer not null,
    Nume varchar(100),
    Cod varchar(100),
    Tip varchar(100),
    Lungime integer,
    LookupId integer,
    IsMultiplu smallint not null default 0,
    IsMandatory smallint not null default 1
);
create index IX_C_DocumentCustomField_Version on _C_DocumentCustomField (IdTipDocumentCustom, Version);

-- The type and version a document was made with.
create table _C_DocumentCustom (
    IdDocumentC integer not null primary key,
    IdTipDocumentCustom integer not null,
    Version integer not null
);
create index IX_C_DocumentCustom_Tip on _C_DocumentCustom (IdTipDocumentCustom);
