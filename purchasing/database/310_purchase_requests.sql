-- Purchase requests: the request's state and approving person, the state
-- of each line, the approvers and the supplier offers per line.

create table _CerereAchizitie (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdStare smallint not null default 0,
    IdPersoanaAprobare integer,
    ObservatiiAprobare varchar(1000),
    primary key (IdSpatiu, IdDocument),
    constraint CK_CerereAchizitie_Stare check (IdStare between -1 and 4)
);

create table _ElemCerereAchizitie (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdStareElement smallint not null default 0,
    Observatii varchar(1000),
    primary key (IdSpatiu, IdElemDocument)
);

-- An approver of a request: 0 waiting, 1 approved, -1 not approved.
create table _CerereAchizitieXPersoanaAchizitie (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdPersoana integer not null,
    IdStare smallint not null default 0,
    Observatii varchar(1000),
    primary key (IdSpatiu, IdDocument, IdPersoana),
    constraint CK_CerereAchizitieXPersoana_Stare check (IdStare between -1 and 1)
);

-- A supplier offer's price and quantity for a request line.
create table _CerereAchizitieXOferta (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdElemDocument integer not null,
    IdOferta integer not null,
    Pret numeric(19,4),
    Cant numeric(19,4),
    Observatii varchar(1000),
    primary key (IdSpatiu, IdElemDocument, IdOferta),
    constraint CK_CerereAchizitieXOferta_Valori check (coalesce(Pret, 0) >= 0 and coalesce(Cant, 0) >= 0)
);
create index IX_CerereAchizitieXOferta_Doc on _CerereAchizitieXOferta (IdSpatiu, IdDocument);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select -400041, 'TFFCerereAchizitie'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = -400041);
