-- A financial document's allocations made after it was confirmed (its
-- later allocations to invoices): each one is a posting of its own, tied
-- to its notes through a _C_DocXDocument row carrying its IdAlocare, and
-- tracked with the primary documents as kind "DFA".
create table _DocFinAlocare (
    IdSpatiu integer not null,
    IdAlocare integer not null,
    IdDocumentFinanciar integer not null,
    ValoareAlocata numeric(18,4),
    IsAlocat smallint not null default 0,
    IdOperator integer,
    MomentOperare timestamp(3),
    primary key (IdSpatiu, IdAlocare)
);
create index IX_DocFinAlocare_Document on _DocFinAlocare (IdSpatiu, IdDocumentFinanciar);
