-- The links between documents (an invoice made from a delivery note, a
-- return from its invoice, ...): parent and child by location and id. The
-- document map and the dictionary's document lists walk them.
create table _DocumentXDocument (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdSpatiuChild integer not null,
    IdDocumentChild integer not null,
    primary key (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild)
);

create index IX_DocumentXDocument_Child on _DocumentXDocument (IdSpatiuChild, IdDocumentChild);
