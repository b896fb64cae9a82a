-- A saved document's line whose hold was given up (the user let the goods
-- go rather than cancelling the document). The release deletes the hold; this
-- row remembers it, so that unconfirming or deleting an invoice that had
-- taken part of the hold before the release does not hand the line its hold
-- back. A line released once stays released.
create table _ElemDocumentRezervareEliberata (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdDocument integer not null,
    DataEliberare timestamp(3) not null,
    primary key (IdSpatiu, IdElemDocument)
);
create index IX_ElemDocumentRezervareEliberata_Document on _ElemDocumentRezervareEliberata (IdSpatiu, IdDocument);
