-- The agents' bonuses: which persons earn which percent on a product or a
-- product category over a period (on the invoiced or the collected
-- value), and the bonus lists computed from them for a period.
insert into _Dictionar (IdDic, Nume) select -10000001, 'Tip bonus'
where not exists (select 1 from _Dictionar where IdDic = -10000001);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values
    (-10000011, 'Bonus vanzari', -10000001, 1, 'BV'),
    (-10000012, 'Bonus agent nou', -10000001, 1, 'BN');

create table _DefinireBonus (
    IdDefinireBonus integer not null primary key,
    IdProdus integer,
    IdCategorieProdus integer,
    Procent numeric(19,4),
    IdTipBonus integer,
    DataInceput timestamp(3),
    DataSfarsit timestamp(3),
    Descriere varchar(4000),
    IsBonusLaIncasare smallint not null default 0,
    IsConfirmat smallint not null default 0,
    IsAnulat smallint not null default 0
);

create table _DefinireBonusXPersoana (
    IdDefinireBonus integer not null,
    IdPersoana integer not null,
    primary key (IdDefinireBonus, IdPersoana)
);

create table _AcordareBonus (
    IdAcordareBonus integer not null primary key,
    DataInceput timestamp(3),
    DataSfarsit timestamp(3),
    Descriere varchar(100),
    IsConfirmat smallint not null default 0,
    IsAnulat smallint not null default 0
);

create table _AcordareBonusDetail (
    IdAcordareBonusDetail integer not null primary key,
    IdAcordareBonus integer not null,
    IdDocument integer,
    DataDocument timestamp(3),
    NumarDocument varchar(50),
    Partener varchar(254),
    IdProdus integer,
    Produs varchar(254),
    IdPersoana integer,
    Persoana varchar(254),
    ValoareIncasata numeric(19,4),
    ValoareCost numeric(19,4),
    TipBonus varchar(50),
    Procent numeric(19,4),
    ValoareBonus numeric(19,4),
    DataIncasare timestamp(3),
    Acordare varchar(50)
);
create index IX_AcordareBonusDetail_Lista on _AcordareBonusDetail (IdAcordareBonus);

-- The agent of the invoices a bonus reads.
create index IX_FacturaOut_AgentVanzari on _FacturaOut (IdAgentVanzari);
