-- Contracts with partners and their lines: supplier contracts (IsClient 0)
-- and client contracts (IsClient 1) share these tables, so they belong to
-- the documents both sides stand on. The money columns default to 0 and
-- the rate to 1; a side that writes none of them leaves them null.

create table _ContractPartener (
    IdSpatiu integer not null,
    IdContract integer not null,
    Numar varchar(100),
    StartDate timestamp(3),
    EndDate timestamp(3),
    IsAnulat smallint not null default 0,
    IdPartener integer,
    IdPunctLucru integer,
    IdValuta integer,
    Curs numeric(19,4) default 1,
    Comentariu varchar(1000),
    TermenPlata integer default 0,
    ProcDiscFact numeric(19,4) default 0,
    IsDiscInPret smallint not null default 0,
    IsDiscFactInPret smallint not null default 0,
    ValDiscTot numeric(19,4) default 0,
    ValTVA numeric(19,4) default 0,
    BazaImpozitare numeric(19,4) default 0,
    ValDePlata numeric(19,4) default 0,
    IdTipTranFactura integer,
    IdAgentLivrari integer,
    IsClient smallint not null default 0,
    DataIncepereFacturare timestamp(3),
    Frecventa integer,
    ZiFacturare integer,
    DataContract timestamp(3),
    primary key (IdSpatiu, IdContract),
    constraint CK_ContractPartener_Curs check (Curs is null or Curs > 0)
);
create index IX_ContractPartener_Partener on _ContractPartener (IdPartener);

create table _ElemContractPartener (
    IdSpatiu integer not null,
    IdElemContract integer not null,
    IdContract integer not null,
    IdProdus integer,
    CantDoc numeric(19,6),
    PretDoc numeric(19,4),
    BBD timestamp(3),
    Lot varchar(100),
    ProcDisc numeric(19,4),
    ProcTVA numeric(19,4),
    PretFaraDisc numeric(19,4),
    PretCuDisc numeric(19,4),
    IdGestiune integer,
    Descriere varchar(1000),
    CodTVA varchar(100),
    IdTipArticol integer,
    IdValuta integer,
    DataInceput timestamp(3),
    DataSfarsit timestamp(3),
    Valoare numeric(19,4),
    ValTVA numeric(19,4),
    ValDisc numeric(19,4),
    TermenPlata integer,
    Frecventa integer,
    ZiFacturare integer,
    primary key (IdSpatiu, IdElemContract)
);
create index IX_ElemContractPartener_Contract on _ElemContractPartener (IdSpatiu, IdContract);
