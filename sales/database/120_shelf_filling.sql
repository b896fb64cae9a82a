-- What a confirmed order leaves on the sales shelves: a filling request per
-- shelf and product whose free quantity fell below the shelf's minimum,
-- for what brings it back to its maximum out of the reserve shelves. The
-- requests of one document are written anew at each of its saves; a done
-- request stays as it was.
create table _UmplereRaft (
    IdSpatiu integer not null,
    IdUmplereRaft integer not null,
    IdDocument integer not null,
    IdRaft integer not null,
    IdProdus integer not null,
    CantUV numeric(19,4) not null,
    Data timestamp(3) not null,
    IsEfectuat smallint not null default 0,
    primary key (IdSpatiu, IdUmplereRaft)
);
create unique index UI_UmplereRaft on _UmplereRaft (IdSpatiu, IdDocument, IdRaft, IdProdus);
