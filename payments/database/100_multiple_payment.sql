-- Multiple payments: a batch of payments from one of the firm's own bank
-- accounts. Its invoice lines (one per invoice, two for an invoice under
-- split VAT: the ordinary part and the VAT part), its proforma and other
-- payment lines, and the payment documents its confirmation made.
create table _PlataMultipla (
    IdSpatiu integer not null,
    IdPlata integer not null,
    Data timestamp(3),
    IdOperator integer,
    IdContBanca integer,
    ValoareProgramata numeric(18,4),
    ValoarePlata numeric(18,4),
    Stare integer not null default 0,
    PersoanaAprobare varchar(200),
    DataAprobare timestamp(3),
    primary key (IdSpatiu, IdPlata)
);

create table _PlataMultiplaXFactura (
    IdSpatiu integer not null,
    IdPlata integer not null,
    IdDocument integer not null,
    IsTVA smallint not null default 0,
    Valoare numeric(18,4) not null,
    IdContBanca integer,
    ValoareAprobata numeric(18,4),
    primary key (IdSpatiu, IdPlata, IdDocument, IsTVA)
);
create index IX_PlataMultiplaXFactura_Factura on _PlataMultiplaXFactura (IdSpatiu, IdDocument);

create table _PlataMultiplaXProforma (
    IdSpatiu integer not null,
    IdPlata integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer,
    Valoare numeric(18,4) not null,
    IdPartener integer,
    DataDocument timestamp(3),
    NumarDocument varchar(200),
    ValDocument numeric(18,4),
    IdContBanca integer,
    Comment varchar(500),
    IdTipDocEx integer,
    IdTipDocument integer,
    ValoareAprobata numeric(18,4),
    primary key (IdSpatiu, IdDocumentFinanciar)
);
create index IX_PlataMultiplaXProforma_Plata on _PlataMultiplaXProforma (IdSpatiu, IdPlata);

-- The payment documents the confirmation of a batch made (one per line).
-- Line: the invoice line (IdDocument, IsTVA) or, for a proforma or other
-- payment line, its reserved IdDocumentFinanciar.
create table _PlataMultiplaXDocPlata (
    IdSpatiu integer not null,
    IdPlataMultipla integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer,
    IsTVA smallint not null default 0,
    primary key (IdSpatiu, IdDocumentFinanciar)
);
create index IX_PlataMultiplaXDocPlata_Linie on _PlataMultiplaXDocPlata (IdSpatiu, IdPlataMultipla, IdDocument, IsTVA);

-- The kinds of line a batch offers.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -110120, 'Alte plati', 23, 1, 'AP'
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = -110120);

create view _vw_TipDocPlataMultipla as
select IdElemDic, Nume from _ElemDictionar where IdElemDic in (2032, -110120);

insert into _Counter (Nume, Valoare)
select 'PlataMultipla', 0 where not exists (select 1 from _Counter where Nume = 'PlataMultipla');
