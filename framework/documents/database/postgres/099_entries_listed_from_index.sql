-- A stock list narrowed to a product reads that product's entries with
-- their batch, date, cell, shelf and day. A product's entries come in over
-- months, between every other product's, so its fifty entries lie on fifty
-- pages of the table: the product's index now carries those columns too
-- (beside its key, not in it), and the list reads the entries from the
-- index alone once the table's pages are marked all-visible by vacuum.
drop index if exists IX_ElemTranzactie_Produs;
create index IX_ElemTranzactie_Produs on _ElemTranzactie (IdProdus, IdGestiune, IdSpatiu, IdElemTran, Cost)
    include (Lot, BBD, IdCelula, IdRaft, Data);
