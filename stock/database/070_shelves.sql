-- Shelves of a warehouse: their limits, the big shelf that holds them and
-- the split of their cost over cost centres.
alter table _Raft add column NivMinUmplere integer;
alter table _Raft add column NivMaxUmplere integer;
alter table _Raft add column IsRestrictSell smallint not null default 0;
alter table _Raft add column NivMinimRezerva integer;
alter table _Raft add column IdRaftMare integer;
alter table _Raft add column IdCelula integer;

-- Two shelves of a location never share their coordinates.
create unique index UI_Raft on _Raft (IdSpatiu, IdZonaRaft, Rand, Picior, Nivel, Compartiment);

-- A big shelf: the frame whose width the shelves on it share.
create table _RaftMare (
    IdSpatiu integer not null,
    IdRaftMare integer not null,
    IdZonaRaft integer not null,
    Rand varchar(10),
    Picior varchar(10),
    Nivel varchar(10),
    Latime integer,
    Inaltime integer,
    Adancime integer,
    Volum integer,
    IsRezerva smallint not null default 0,
    IsAllProd smallint not null default 0,
    IsRestrictSell smallint not null default 0,
    primary key (IdSpatiu, IdRaftMare)
);

create table _RaftXCentruCost (
    IdSpatiu integer not null,
    IdRaft integer not null,
    IdCentruCost integer not null,
    ProcAlocat integer,
    primary key (IdSpatiu, IdRaft, IdCentruCost)
);
