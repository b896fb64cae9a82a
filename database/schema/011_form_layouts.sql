-- Window positions, splitter positions and grid column layouts of the
-- forms, kept per user and screen size. The forms also create these tables
-- themselves when they are missing, with the same text; hence "if not exists".
create table if not exists metFORMS (
    ID integer not null,
    NUME varchar(200) not null,
    FLEFT integer,
    FTOP integer,
    FWIDTH integer,
    FHEIGHT integer,
    constraint PK_FORMS primary key (ID)
);
create unique index if not exists INDEX_NUME on metFORMS (NUME);
create table if not exists metGRIDS (
    FORMNAME varchar(100) not null,
    GRIDNAME varchar(100) not null,
    COLUMNNAME varchar(100) not null,
    INDEXID integer,
    WIDTH integer,
    constraint PK_GRID primary key (FORMNAME, GRIDNAME, COLUMNNAME)
);
create index if not exists INDEX_1 on metGRIDS (FORMNAME, GRIDNAME);
create table if not exists metIDTABLE (
    NUME varchar(100) not null,
    NEXTID integer,
    constraint PK_IDTABLE primary key (NUME)
);
