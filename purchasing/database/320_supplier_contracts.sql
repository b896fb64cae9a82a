-- Contracts with partners (supplier contracts have IsClient 0), their
-- service lines, and the invoices generated from them. The client
-- contracts may keep theirs in the same tables (IsClient 1).

create table _ContractPartener (
    IdSpatiu integer not null,
    IdContract integer not null,
    Numar varchar(100),
    StartDate timestamp(3),
    EndDate timestamp(3),
    IdPartener integer,
    IdPunctLucru integer,
    IdValuta integer,
    Curs numeric(19,4),
    TermenPlata integer,
    ProcDiscFact numeric(19,4),
    IsDiscInPret smallint not null default 0,
    IsDiscFactInPret smallint not null default 0,
    BazaImpozitare numeric(19,4),
    ValTVA numeric(19,4),
    ValDePlata numeric(19,4),
    ValDiscTot numeric(19,4),
    IdTipTranFactura integer,
    IdAgentLivrari integer,
    IsAnulat smallint not null default 0,
    Comentariu varchar(1000),
    IsClient smallint not null default 0,
    primary key (IdSpatiu, IdContract),
    constraint CK_ContractPartener_Curs check (Curs is null or Curs > 0)
);

create table _ElemContractPartener (
    IdSpatiu integer not null,
    IdElemContract integer not null,
    IdContract integer not null,
    IdProdus integer,
    CantDoc numeric(19,6),
    PretDoc numeric(19,4),
    ProcDisc numeric(19,4),
    ProcTVA numeric(19,4),
    CodTVA varchar(100),
    IdTipArticol integer,
    PretFaraDisc numeric(19,4),
    PretCuDisc numeric(19,4),
    IdGestiune integer,
    BBD timestamp(3),
    Lot varchar(100),
    Descriere varchar(1000),
    IdValuta integer,
    primary key (IdSpatiu, IdElemContract)
);
create index IX_ElemContractPartener_Contract on _ElemContractPartener (IdSpatiu, IdContract);

-- The invoices generated from a contract, each once per contract and date.
create table _ContractPartenerXFactura (
    IdSpatiu integer not null,
    IdContract integer not null,
    IdDocument integer not null,
    DataFactura timestamp(3) not null,
    primary key (IdSpatiu, IdDocument),
    constraint UQ_ContractPartenerXFactura unique (IdSpatiu, IdContract, DataFactura)
);
