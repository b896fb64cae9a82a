-- Accounting document types: how the primary documents of one kind are
-- posted (which template posts each primary document type, inside its save
-- or not), whether their notes are validated at once and shown after the
-- save; and the posting settings of the primary document types.

alter table _C_TipDocumentContabil add column Cod varchar(50);
alter table _C_TipDocumentContabil add column IsAutoValid integer not null default 1;
alter table _C_TipDocumentContabil add column ShowNC integer not null default 1;

-- The kind codes of primary documents; posting templates, accounting
-- document types and the posting views are tied together by them.
create table _C_TipDoc (
    TipDoc varchar(20) not null primary key,
    Denumire varchar(100) not null
);
insert into _C_TipDoc (TipDoc, Denumire) values ('D', 'Documente de stoc si comerciale');
insert into _C_TipDoc (TipDoc, Denumire) values ('DF', 'Documente financiare');
insert into _C_TipDoc (TipDoc, Denumire) values ('DFM', 'Documente financiare multiple');
insert into _C_TipDoc (TipDoc, Denumire) values ('MF', 'Mijloace fixe');
insert into _C_TipDoc (TipDoc, Denumire) values ('MFM', 'Miscari mijloace fixe');

-- The primary document types of an accounting document type, each with the
-- posting template that turns it into a note.
create table _C_TipDocumentContabilXTipDocument (
    IdTipDocumentContabil integer not null,
    IdElemDic integer not null,
    IsInTranCont smallint not null default 1,
    IdMachetaContare integer,
    primary key (IdTipDocumentContabil, IdElemDic)
);
create index IX_C_TipDocumentContabilXTipDocument_Elem on _C_TipDocumentContabilXTipDocument (IdElemDic);

-- Documents of a primary type are posted at all or not.
alter table _C_TipDocPrimar add column SeContabilizeaza smallint not null default 0;

-- Counters whose table is not named after them continue above the rows
-- already present (a company that had types, attributes or accounts before
-- the ledger's screens).
insert into _Counter (Nume, Valoare)
select 'TipDocumentContabil', coalesce((select max(IdTipDocumentContabil) from _C_TipDocumentContabil), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'tipdocumentcontabil');
insert into _Counter (Nume, Valoare)
select 'AccountAttribute', coalesce((select max(IdAttribute) from _C_AccountAttribute), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'accountattribute');
insert into _Counter (Nume, Valoare)
select 'Account', coalesce((select max(IdAccount) from _C_AccountAll), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'account');
