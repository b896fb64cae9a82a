-- A financial document's row among the primary documents is looked for by
-- the document at every save and posting; without an index of its own the
-- look-up walked every row of the work place.
create index if not exists IX_C_DocXDocument_Financiar on _C_DocXDocument (IdSpatiu, IdDocumentFinanciar);
