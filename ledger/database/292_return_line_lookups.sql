-- The returns read every invoice line of their month with its VAT code
-- (reverse charge or not) and count the month's invoices. Through the
-- tables' keys alone each line's code cost a seek in the key index and
-- another for the row, and each invoice's kind, state and partner a seek
-- for its row: on SQLite a third of a busy month's VAT return. These two
-- indexes carry what the returns read, so the rows are not visited.
create index IX_ElemDocumentFactura_CodTVA on _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA);
create index IX_Document_TipTranStare on _Document (IdTipTran, DataDocument, IsConfirmat, IsAnulat, IdPartener, IdSpatiu, IdDocument);
