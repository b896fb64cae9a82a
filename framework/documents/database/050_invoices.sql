-- Invoices: the invoice row beside _Document that every supplier and client
-- invoice keeps (values, discounts, VAT, what is left to pay), the client
-- invoice's own row, the side rows (accounting date, payment restriction,
-- VAT split by rate) and the line templates of the invoice screens. The
-- purchasing, sales, payments and tax-return sides read and write them; the
-- supplier invoice's own row (_FacturaIn) is the ledger's.
create table _Factura (
    IdSpatiu integer not null,
    IdDocument integer not null,
    ProcDiscFact numeric(9,3) not null default 0,
    ValDiscTot numeric(19,4) not null default 0,
    ValTVA numeric(19,4) not null default 0,
    BazaImpozitare numeric(19,4) not null default 0,
    ValDePlata numeric(19,4) not null default 0,
    IsDiscInPret smallint not null default 0,
    IsDiscFactInPret smallint not null default 0,
    RestDePlata numeric(19,4),
    HasCreditNote smallint not null default 0,
    ProcPenalizare numeric(9,3),
    IdTipUE integer,
    primary key (IdSpatiu, IdDocument)
);

create table _FacturaOut (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdSerieFactura integer,
    IdAgentVanzari integer,
    IdAgentLivrari integer,
    DataLivrare timestamp(3),
    TermenPlata integer,
    DataPlataLim timestamp(3),
    IsExpres smallint not null default 0,
    IsAnulata smallint not null default 0,
    IsNotificat1 smallint not null default 0,
    IsNotificat2 smallint not null default 0,
    IsNotificat3 smallint not null default 0,
    Ambalare varchar(100),
    NrGreseli integer,
    IdCulegator integer,
    IdComandaClient integer,
    IdSerieAviz integer,
    Motiv varchar(200),
    TiparireExpl varchar(1000),
    primary key (IdSpatiu, IdDocument)
);
create index IX_FacturaOut_Comanda on _FacturaOut (IdComandaClient);

create table _FacturaEx (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IsRestrictiePlata smallint not null default 0,
    primary key (IdSpatiu, IdDocument)
);

create table _DocumentEx (
    IdSpatiu integer not null,
    IdDocument integer not null,
    DataContabila timestamp(3),
    primary key (IdSpatiu, IdDocument)
);

create table _DocumentTVA (
    IdSpatiu integer not null,
    IdDocument integer not null,
    ProcTVA numeric(9,3) not null,
    ValDiscFact numeric(19,4) not null default 0,
    ValDiscProduse numeric(19,4) not null default 0,
    primary key (IdSpatiu, IdDocument, ProcTVA)
);

create table _MachetaDocument (
    IdMachetaDoc integer not null primary key,
    Denumire varchar(100) not null,
    IsActiv smallint not null default 1,
    IdTipDocument integer not null
);
create index IX_MachetaDocument_Tip on _MachetaDocument (IdTipDocument);

create table _ElemMachetaDocument (
    IdElemMachetaDoc integer not null primary key,
    IdMachetaDoc integer not null,
    IdProdus integer,
    CantDoc integer,
    PretDoc numeric(19,4),
    ProcTVA integer,
    Descriere varchar(1000),
    Cod varchar(50)
);
create index IX_ElemMachetaDocument_Macheta on _ElemMachetaDocument (IdMachetaDoc);
