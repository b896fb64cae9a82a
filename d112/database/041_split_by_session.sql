-- The split of a declaration file belongs to the session that runs it: two
-- users splitting files at once each keep their own file and their own
-- ten files. The file is one row a session; the ten files are kept as their
-- comma-separated lines (IdRand 0: the header), since each version of the
-- form gives them other columns.
drop table xx_XML;
create table xx_XML (
    Sesiune varchar(200) not null,
    XMLBody text,
    primary key (Sesiune)
);
drop table if exists impD112_PVP11201;
drop table if exists impD112_PVP11202;
drop table if exists impD112_PVP11203;
drop table if exists impD112_PVP11204;
drop table if exists impD112_PVP11205;
drop table if exists impD112_PVP11206;
drop table if exists impD112_PVP11207;
drop table if exists impD112_PVP11208;
drop table if exists impD112_PVP11209;
drop table if exists impD112_PVP11210;
create table impD112_Linii (
    Sesiune varchar(200) not null,
    Slot integer not null,
    IdRand integer not null,
    CSV text,
    primary key (Sesiune, Slot, IdRand)
);
