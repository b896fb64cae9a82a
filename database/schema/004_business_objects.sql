-- What every business object relies on: the attachment list of documents
-- and the application parameters that its queries read through
-- fnAppParamGet.

-- Links (paths or addresses) attached to a document, keyed by the document
-- kind, its location and its id. The id is given by the database.
create table _Atasamente (
    IdAtasament integer not null primary key,
    Link varchar(1000),
    IdTipDocument integer,
    IdSpatiu integer,
    IdDocument integer
);

create index IX_Atasamente_Document on _Atasamente (IdTipDocument, IdSpatiu, IdDocument);

-- Application parameters: a value with its minimum and maximum, as texts.
create table if not exists _AppParam (
    Cod varchar(50) not null primary key,
    Valoare varchar(255),
    ValoareMin varchar(255),
    ValoareMax varchar(255)
);
