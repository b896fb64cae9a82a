-- The payment term of a supplier invoice document (days after the invoice
-- date), when the document carries one of its own; the notes posted from
-- the document reach it through _C_DocXDocument. Without it a supplier
-- invoice is due after the supplier's own term (_Furnizor.TermenPlata).
create table if not exists _FacturaIn (
    IdSpatiu integer not null,
    IdDocument integer not null,
    TermenPlata integer,
    primary key (IdSpatiu, IdDocument)
);

-- A note's documents are looked up by the note's IdDoc.
create index if not exists IX_C_DocXDocument_IdDoc on _C_DocXDocument (IdDoc);
