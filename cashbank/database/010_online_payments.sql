-- Online payment batches: unconfirmed bank payments of one own account
-- gathered into one file for the bank's online service. IsExportat is the
-- database's: the export marks the batch, a save of the batch leaves it.
create table _PlataOnline (
    IdSpatiu integer not null,
    IdPlataOnline integer not null,
    IdValuta integer,
    IdBanca integer,
    IdContBanca integer,
    IdOperator integer,
    MomentOperare timestamp(3),
    IsExportat smallint,
    primary key (IdSpatiu, IdPlataOnline)
);

create table _PlataOnlineXDocPlata (
    IdSpatiu integer not null,
    IdPlataOnline integer not null,
    IdDocumentFinanciar integer not null,
    primary key (IdSpatiu, IdPlataOnline, IdDocumentFinanciar)
);
create index IX_PlataOnlineXDocPlata_Doc on _PlataOnlineXDocPlata (IdDocumentFinanciar);
