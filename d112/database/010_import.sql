-- The payroll files' import and the split of a declaration file into them.

-- One line of the payroll file being loaded (Id: its line number) by a
-- session. Every file is staged alone: the session's rows are removed
-- before each.
create table CSVVelmora_impD112 (
    Sesiune varchar(200) not null,
    Id integer not null,
    Continut text not null,
    primary key (Sesiune, Id)
);

-- The lines of the ten files a session filed for its import (Slot 1 .. 10
-- = PVP11201 .. PVP11210), until the processing has used them. Two users
-- importing at once keep their files apart.
create table sv_ImpCSVLinii (
    Sesiune varchar(200) not null,
    Slot integer not null,
    NrLinie integer not null,
    Fisier varchar(260) not null,
    Continut text,
    primary key (Sesiune, Slot, NrLinie)
);

-- What the processing reports, newest last.
create table LOG_Salvenorika (
    Id integer not null primary key,
    Mesaj varchar(800)
);

-- The one declaration file being split.
create table xx_XML (
    XMLBody text
);

-- The ten files of the split; the processing gives each the columns of the
-- file's version (IdRand keeps the order of the lines and is not written).
create table impD112_PVP11201 (IdRand integer not null);
create table impD112_PVP11202 (IdRand integer not null);
create table impD112_PVP11203 (IdRand integer not null);
create table impD112_PVP11204 (IdRand integer not null);
create table impD112_PVP11205 (IdRand integer not null);
create table impD112_PVP11206 (IdRand integer not null);
create table impD112_PVP11207 (IdRand integer not null);
create table impD112_PVP11208 (IdRand integer not null);
create table impD112_PVP11209 (IdRand integer not null);
create table impD112_PVP11210 (IdRand integer not null);
