-- Payments and collections: the allocation of a financial document to the
-- invoices it pays or collects, the link of a bank document to its
-- accounts, the netting of two financial documents, and what each partner
-- owes or is owed.

-- A payment's allocation to supplier invoices (one row per invoice), and
-- the date each allocation counts from.
create table _DocPlataXFactIn (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer not null,
    Valoare numeric(18,4) not null,
    EchivalentValuta numeric(18,4),
    primary key (IdSpatiu, IdDocumentFinanciar, IdDocument)
);
create index IX_DocPlataXFactIn_Factura on _DocPlataXFactIn (IdSpatiu, IdDocument);

create table _DocPlataXFactInMomentOperare (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer not null,
    MomentOperare timestamp(3),
    primary key (IdSpatiu, IdDocumentFinanciar, IdDocument)
);

-- A collection's allocation to client invoices.
create table _DocIncasareXFactOut (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer not null,
    Valoare numeric(18,4) not null,
    EchivalentValuta numeric(18,4),
    primary key (IdSpatiu, IdDocumentFinanciar, IdDocument)
);
create index IX_DocIncasareXFactOut_Factura on _DocIncasareXFactOut (IdSpatiu, IdDocument);

create table _DocIncasareXFactOutMomentOperare (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer not null,
    MomentOperare timestamp(3),
    primary key (IdSpatiu, IdDocumentFinanciar, IdDocument)
);

-- A payment netted with a collection of the same partner.
create table _DocFinCompensare (
    IdSpatiu integer not null,
    IdDocFinPlata integer not null,
    IdDocFinIncasare integer not null,
    Valoare numeric(18,4) not null,
    primary key (IdSpatiu, IdDocFinPlata, IdDocFinIncasare)
);

-- The bank side of a bank document: the partner's account, the firm's own
-- account and the kind of bank document (-100 a promissory note).
create table _DocumentBanca (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdContBanca integer,
    IdContBancaProprie integer,
    IdTipDocBanca integer,
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- What a partner owes (Tip 'C', a client) or is owed (Tip 'F', a supplier)
-- after its confirmed invoices and its confirmed payments or collections;
-- kept by the confirmation and the unconfirmation of financial documents.
create table _SoldPartener (
    IdPartener integer not null,
    Tip varchar(10) not null,
    ValFacturi numeric(18,4) not null default 0,
    ValPlati numeric(18,4) not null default 0,
    Sold numeric(18,4) not null default 0,
    DataCalcul timestamp(3),
    primary key (IdPartener, Tip)
);

-- What has been allocated of each invoice: the allocations of the
-- financial documents that are not cancelled, and the payments or
-- collections typed on the invoice itself. An invoice's rest is its
-- ValDePlata minus this, whoever reads it. One row per invoice, its sums
-- read through the indexes of the invoice, so that a reader of one
-- invoice reads only that invoice's rows.
create view _vwFacturaFurnRestDePlataTotal as
select F.IdSpatiu, F.IdDocument,
       coalesce((select sum(A.Valoare) from _DocPlataXFactIn A
                 inner join _DocumentFinanciar D on D.IdSpatiu = A.IdSpatiu and D.IdDocumentFinanciar = A.IdDocumentFinanciar
                 where A.IdSpatiu = F.IdSpatiu and A.IdDocument = F.IdDocument and D.IsAnulat = 0), 0)
       + coalesce((select sum(P.Valoare) from _FacturaXPlata P
                   where P.IdSpatiu = F.IdSpatiu and P.IdDocument = F.IdDocument), 0) as Alocate
from _Factura F;

create view _vwFacturaRestDePlataTotal as
select F.IdSpatiu, F.IdDocument,
       coalesce((select sum(A.Valoare) from _DocIncasareXFactOut A
                 inner join _DocumentFinanciar D on D.IdSpatiu = A.IdSpatiu and D.IdDocumentFinanciar = A.IdDocumentFinanciar
                 where A.IdSpatiu = F.IdSpatiu and A.IdDocument = F.IdDocument and D.IsAnulat = 0), 0)
       + coalesce((select sum(I.Valoare) from _FacturaXIncasare I
                   where I.IdSpatiu = F.IdSpatiu and I.IdDocument = F.IdDocument), 0) as Alocate
from _Factura F;

-- The default kind of bank document of a new bank document, and the
-- promissory note.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, D.IdDic, 1, T.Cod from _Dictionar D
cross join (select 1602 as IdElemDic, 'Ordin de plata' as Nume, 'OP' as Cod
            union all select -100, 'Bilet la ordin', 'BO') T
where D.Nume = 'ModPlata' and not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);
