-- The purchasing documents' own rows. The invoice rows (_Factura, the
-- supplier invoice's _FacturaIn) belong to the document framework and the
-- ledger; the customs declaration's rows are ours.
create table _DocumentVamal (
    IdSpatiu integer not null,
    IdDocument integer not null,
    ValTotFacturi numeric(19,4) not null default 0,
    ValTransport numeric(19,4) not null default 0,
    ComisionVamal numeric(19,4) not null default 0,
    TaxeVamale numeric(19,4) not null default 0,
    primary key (IdSpatiu, IdDocument)
);

create table _ElemDocumentVamal (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    ProcTaxaVamala numeric(9,3),
    ProcComisionVamal numeric(9,3),
    PretCalculMinister numeric(19,4),
    ProcAdaosImp numeric(9,3),
    CIP numeric(19,4),
    ProcAdaosMedicament numeric(9,3),
    primary key (IdSpatiu, IdElemDocument)
);
