-- The supplier invoices and their family (services and expenses,
-- sponsorships, supplier delivery notes, foreign invoices): the payments
-- typed on an invoice, the fixed-asset marks of a line, the link of an
-- invoice line to the supplier order line it bills, and the screen of each
-- transaction type.

-- A payment typed on the invoice (cash desk or bank account). A payment is
-- never negative: the database refuses it whatever the screen let through.
create table _FacturaXPlata (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdDocumentFinanciar integer not null,
    Valoare numeric(19,4) not null,
    IdTipDoc integer,
    IdContBanca integer,
    IdCasa integer,
    NumarDocument varchar(50),
    DataDocument timestamp(3),
    primary key (IdSpatiu, IdDocumentFinanciar),
    constraint CK_FacturaXPlata_Valoare check (Valoare >= 0)
);
create index IX_FacturaXPlata_Document on _FacturaXPlata (IdSpatiu, IdDocument);

-- What a line bought when it is a fixed asset or an inventory object.
create table _ElemDocumentMijlocFix (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IsObiectInventar smallint not null default 0,
    IsFunctiune smallint not null default 0,
    IsMFMultiplu smallint not null default 0,
    primary key (IdSpatiu, IdElemDocument)
);

-- An invoice line billing a supplier order line.
create table _ElemComandaFurnizorXElemFactura (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdElemComandaFurnizor integer not null,
    primary key (IdSpatiu, IdElemDocument)
);

-- The screen of each transaction type, so that the document map and the
-- notes open the document.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select 819 as IdTipTran, 'TFFFacturaIntrareAlte' as DenumireClasa
    union all select -11001000, 'TFFSponsorizari'
    union all select -12001, 'TFFAvizIntrareFurnizor'
    union all select -354, 'TFFFacturaIntrareExtern'
) T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
