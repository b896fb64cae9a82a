-- The salary months of each employer firm, with the overall state (closed
-- or open) and one finalised flag per monthly stage, each with a comment.
-- Flags are 0 / 1. The key is given by the insert statement of the month
-- lists (the next free number), so both engines number the same way.
create table _HR_LunaSalariu (
    IdLunaSalariu integer not null primary key,
    idFG integer,
    An integer,
    Luna integer,
    Stare smallint not null default 0,
    StarePontaj smallint not null default 0,
    StareAvans smallint not null default 0,
    StareLichidare smallint not null default 0,
    StareTichete smallint not null default 0,
    StareComment varchar(200),
    StarePontajComment varchar(200),
    StareAvansComment varchar(200),
    StareLichidareComment varchar(200),
    StareTicheteComment varchar(200)
);
create index IX_HR_LunaSalariu_Firma on _HR_LunaSalariu (idFG, An, Luna);

-- The stage locks of the salary months: one row per month and stage (the
-- stage's name, "Pontaj", "Avans", ...), held by the session that took it.
-- A row whose session is gone holds nothing and is taken over.
create table _HR_Lock (
    IdLunaSalariu integer not null,
    LockComment varchar(50) not null,
    SessionId varchar(100) not null,
    Utilizator varchar(100),
    DataBlocare timestamp,
    primary key (IdLunaSalariu, LockComment)
);
