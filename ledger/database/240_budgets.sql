-- Budget centres: a classification of their own beside the cost centres,
-- kept as a tree in dated versions (every version holds its own copy of each
-- centre), with the history of parent changes.
create table _C_TipCentruBuget (
    IdTipCentruBuget integer not null primary key,
    Name varchar(200) not null,
    IsActiv smallint not null default 1
);

create table _C_CentruBuget (
    IdCentruBuget integer not null primary key,
    Name varchar(100),
    IsActiv smallint,
    IdTipCentruBuget integer,
    IdParinte integer,
    Cod varchar(20),
    CodIntern varchar(5),
    CodTotal varchar(4000),
    DataModifParinte timestamp(3)
);

create table _C_CentruBugetVersiune (
    IdVersiune integer not null primary key,
    IdOperator integer,
    DataInceput timestamp(3),
    DataSfarsit timestamp(3),
    IsCurrent smallint not null default 0
);

create table _C_CentruBugetIstoric (
    IdCentruBuget integer not null,
    IdVersiune integer not null,
    Name varchar(100),
    IsActiv smallint,
    IdTipCentruBuget integer,
    IdParinte integer,
    Cod varchar(20),
    CodIntern varchar(5),
    CodTotal varchar(4000),
    DataModifParinte timestamp(3),
    primary key (IdCentruBuget, IdVersiune)
);

create table _C_CentruBugetModificare (
    IdCentruBuget integer not null,
    MomentOperare timestamp(3) not null,
    IdParinteNou integer,
    IdOperator integer,
    primary key (IdCentruBuget, MomentOperare)
);

-- Budgets over the cost centres of one type: versions (the initial plan and
-- its supplements), value rows per cost centre, and the accounts a value row
-- is tied to. ValoareAlocata is written only by _C_BugetareRefreshValoriAlocate.
create table _C_Bugetare (
    IdBugetare integer not null primary key,
    Denumire varchar(200),
    DataStart timestamp(3),
    DataEnd timestamp(3),
    IsActiv smallint,
    ValoareBuget numeric(18,4),
    IdOperator integer,
    MomentOperare timestamp(3),
    IdValuta integer,
    IdTipCentruCost integer,
    IsValidareBuget smallint
);

create table _C_BugetareValori (
    IdBugetareValori integer not null primary key,
    IdBugetare integer not null,
    DataBugetare timestamp(3),
    MomentOperare timestamp(3),
    ValoareBugetSupl numeric(18,4),
    IdOperator integer,
    Comentariu varchar(2000),
    IsInitial integer,
    IsValidareBuget integer
);
create index IX_C_BugetareValori_Bugetare on _C_BugetareValori (IdBugetare);

create table _C_BugetareValoriXCentruCost (
    IdBugetareValoriXCentruCost integer not null primary key,
    IdBugetareValori integer not null,
    IdCentruCost integer,
    Valoare numeric(18,4),
    Descriere varchar(100),
    ValoareAlocata numeric(18,4)
);
create index IX_C_BugetareValoriXCentruCost_Versiune on _C_BugetareValoriXCentruCost (IdBugetareValori);

create table _C_BugetareValoriXCentruCostXCont (
    IdBugetareValoriXCentruCost integer not null,
    IdAccount integer not null,
    IdBugetare integer,
    ValoareAlocata numeric(18,4),
    primary key (IdBugetareValoriXCentruCost, IdAccount)
);

-- Budgets per cost centre: a value per combination of up to four cost
-- centres, one per cost-centre level.
create table _C_Buget (
    IdBuget integer not null primary key,
    Denumire varchar(200),
    DataStart timestamp(3),
    DataEnd timestamp(3),
    IsActiv smallint,
    ValoareBuget numeric(18,4),
    IdOperator integer,
    MomentOperare timestamp(3),
    IdValuta integer
);

create table _C_BugetDetail (
    IdBugetDetail integer not null primary key,
    IdBuget integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    Valoare numeric(18,4)
);
create index IX_C_BugetDetail_Buget on _C_BugetDetail (IdBuget);

-- The cost types: a dictionary kept through the generic dictionary screen.
insert into _Dictionar (IdDic, Nume) select -741, 'Tip centru cost'
where not exists (select 1 from _Dictionar where Nume = 'Tip centru cost' or IdDic = -741);

-- Report templates (numbered rows with a formula and a level) and their
-- monthly budgets per year; level 0 marks the rows that take values.
create table QIV_REP_MACHETA (
    CodMacheta varchar(100) not null primary key,
    Denumire varchar(200),
    Descriere varchar(2000)
);

create table QIV_REP_MACHETADETAIL (
    CodMacheta varchar(100) not null,
    Rnd integer not null,
    Denumire varchar(200),
    Formula varchar(1000),
    Descriere varchar(2000),
    Nivel integer,
    primary key (CodMacheta, Rnd)
);

create table QIV_REP_MACHETA_BUGETAT (
    CodMacheta varchar(100) not null,
    An varchar(100) not null,
    primary key (CodMacheta, An)
);

create table QIV_REP_MACHETADETAIL_BUGETAT (
    CodMacheta varchar(100) not null,
    An varchar(100) not null,
    Rnd integer not null,
    Luna integer not null,
    Bugetat numeric(18,4),
    primary key (CodMacheta, An, Rnd, Luna)
);
