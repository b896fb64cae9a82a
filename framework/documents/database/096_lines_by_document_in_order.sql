-- A document's lines are read in the order of their key ("where IdDocument =
-- :d order by IdElemDocument", on every document screen, report and step).
-- With the document's index alone SQLite chose the key's own index to
-- spare the sort and walked every line of the database for each document;
-- the key in the document's index serves both the search and the order.
drop index if exists IX_ElemDocument_Document;
create index IX_ElemDocument_Document on _ElemDocument (IdSpatiu, IdDocument, IdElemDocument);
