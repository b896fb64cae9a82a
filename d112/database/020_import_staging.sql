-- The staged lines of the payroll files without a key: a session's lines
-- are written, read once in order and removed within one transaction, and
-- the table holds at most one file of each importing session, so an index
-- would only double the work of every line of a month's thirty thousand.
drop table CSVVelmora_impD112;
create table CSVVelmora_impD112 (
    Sesiune varchar(200) not null,
    Id integer not null,
    Continut text not null
);

-- The filed files: one row a file of a session's import (Slot 1 .. 10 =
-- PVP11201 .. PVP11210), its lines as one UTF-8 text (line breaks LF, the
-- first line numbered NrLinie = 1) compressed: a month's files of mostly
-- empty columns shrink to a few hundredths and are read back whole by the
-- processing, so writing them out line by line would only cost pages.
drop table sv_ImpCSVLinii;
create table sv_ImpCSVLinii (
    Sesiune varchar(200) not null,
    Slot integer not null,
    NrLinie integer not null,
    Fisier varchar(260) not null,
    Continut bytea,
    primary key (Sesiune, Slot)
);
