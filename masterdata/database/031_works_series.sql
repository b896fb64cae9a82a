-- Work categories: a tree kept with a materialised path. Cale is
-- "/root/child/.../id/", each id closed by "/", so that a category's path
-- is a prefix of exactly its own subtree ("/1/2/" is no prefix of "/1/23/").
create table _CategoriiLucrariFB (
    IdCategoriiLucrariFB integer not null primary key,
    IdParinte integer,
    Nume varchar(254),
    Cale varchar(1000)
);

-- Pre-printed numbers of delivery notes and invoices, one row per number.
create table _SerieAviz (
    IdSpatiu integer not null,
    IdSerieAviz integer not null,
    Prefix varchar(20),
    Numar integer not null,
    Sufix varchar(20),
    IsAlocata smallint not null default 0,
    IsAnulata smallint not null default 0,
    IdPunctPrintare integer,
    primary key (IdSpatiu, IdSerieAviz)
);

create table _SerieFactura (
    IdSpatiu integer not null,
    IdSerieFactura integer not null,
    IdPunctPrintare integer,
    Prefix varchar(20),
    Numar integer not null,
    Sufix varchar(20),
    IsAlocata smallint not null default 0,
    IsAnulata smallint not null default 0,
    primary key (IdSpatiu, IdSerieFactura)
);

-- Receipt books handed to collection agents and their numbers.
create table _Chitantier (
    IdChitantier integer not null primary key,
    IdAgent integer
);

create table _SerieChitanta (
    IdSpatiu integer not null,
    IdSerieChitanta integer not null,
    IdAgent integer,
    Prefix varchar(20),
    Numar integer not null,
    Sufix varchar(20),
    IsAlocata smallint not null default 0,
    IsAnulata smallint not null default 0,
    IdChitantier integer,
    primary key (IdSpatiu, IdSerieChitanta)
);
create index IX_SerieChitanta_Chitantier on _SerieChitanta (IdChitantier);

-- The work points of each delivery route.
create table _RutaLivrareXPunctLucru (
    IdSpatiu integer not null,
    IdRutaLivrare integer not null,
    IdPunctLucru integer not null,
    primary key (IdSpatiu, IdRutaLivrare, IdPunctLucru)
);
