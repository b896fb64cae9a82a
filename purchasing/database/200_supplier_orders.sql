-- Supplier orders and supplier offers, and the link of a supplier invoice's
-- lines to the order lines they bill.
--
-- An offer is a kind of the order: the same head and lines, a validity
-- period instead of totals and forecast inputs, a quantity band per line.

create table _ComandaFurnizor (
    IdSpatiu integer not null,
    IdComandaFurnizor integer not null,
    IdFurnizor integer,
    IdPLFurnizor integer,
    Numar integer,
    Data timestamp(3),
    MomentOperare timestamp(3),
    IdOperator integer,
    IsLansata smallint not null default 0,
    IsConfirmata smallint not null default 0,
    IsAnulata smallint not null default 0,
    IdTip integer,
    IdValuta integer,
    BazaImpozitare numeric(18,4),
    ValTVA numeric(18,4),
    ValTotal numeric(18,4),
    NrZileMedie integer,
    ZileAprovizionare integer,
    Marja integer,
    IdAprobareComandaAprovizionare integer,
    primary key (IdSpatiu, IdComandaFurnizor)
);

create table _ElemComandaFurnizor (
    IdSpatiu integer not null,
    IdElemComandaFurnizor integer not null,
    IdComandaFurnizor integer not null,
    IdProdus integer not null,
    CantUV numeric(18,4),
    CantUVConfirm numeric(18,4),
    Pret numeric(18,4),
    Valoare numeric(18,4),
    StocExistent numeric(18,4),
    ProcTVA numeric(18,4),
    PretVanzare numeric(18,4),
    primary key (IdSpatiu, IdElemComandaFurnizor)
);
create index IX_ElemComandaFurnizor_Comanda on _ElemComandaFurnizor (IdSpatiu, IdComandaFurnizor);

create table _OfertaFurnizor (
    IdSpatiu integer not null,
    IdOfertaFurnizor integer not null,
    IdFurnizor integer,
    IdPLFurnizor integer,
    Numar integer,
    Data timestamp(3),
    MomentOperare timestamp(3),
    IdOperator integer,
    IsConfirmata smallint not null default 0,
    IsAnulata smallint not null default 0,
    IdValuta integer,
    DeLa timestamp(3),
    PanaLa timestamp(3),
    primary key (IdSpatiu, IdOfertaFurnizor)
);

create table _ElemOfertaFurnizor (
    IdSpatiu integer not null,
    IdElemOfertaFurnizor integer not null,
    IdOfertaFurnizor integer not null,
    IdProdus integer not null,
    CantitateMin numeric(18,4),
    CantitateMax numeric(18,4),
    Pret numeric(18,4),
    ProcTVA numeric(18,4),
    Valoare numeric(18,4),
    StocExistent numeric(18,4),
    PretVanzare numeric(18,4),
    primary key (IdSpatiu, IdElemOfertaFurnizor)
);
create index IX_ElemOfertaFurnizor_Produs on _ElemOfertaFurnizor (IdProdus);

-- The invoice lines that bill an order line are found from the order line.
create index IX_ElemComandaFurnizorXElemFactura_Comanda
    on _ElemComandaFurnizorXElemFactura (IdSpatiu, IdElemComandaFurnizor);

-- The supply order from forecast opens on its own screen.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select -351, 'TFFForecast'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = -351);
