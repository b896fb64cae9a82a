-- A financial document's link to its notes is read by the document's key on
-- every posting, unconfirmation and deletion: without an index each read
-- scanned every link of every document.
create index if not exists IX_C_DocXDocument_Financiar on _C_DocXDocument (IdSpatiu, IdDocumentFinanciar);
