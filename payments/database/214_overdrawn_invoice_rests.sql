-- Every save of a payment or collection looks for an invoice of the
-- document whose allocations now pass what it is owed (its rest, written
-- again by the save, below the tolerance). Such an invoice is rare and the
-- save is then refused: indexing only those lets the look-up read none
-- instead of every invoice the document allocates.
create index IX_Factura_RestDepasit on _Factura (IdSpatiu, IdDocument) where RestDePlata < -0.005;
