-- Locations of the ledger's set-up. The key is chosen by the user, not
-- taken from a counter.
create table _Locatie (
    IdSpatiu integer not null primary key,
    IsActiv integer not null default 1,
    Tip varchar(20),
    Denumire varchar(200)
);
