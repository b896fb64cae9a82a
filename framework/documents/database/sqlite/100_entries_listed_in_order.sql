-- The picker lists one product's entries in a location in the order they
-- came in, at every name typed and after every line picked. The product's
-- index now has the entry's key right after the location, and carries the
-- columns the list shows, so SQLite reads a product's entries from the
-- index alone and already in the list's order: no row of the table and no
-- sort of the wide rows for each list. The stock on hand, summed by
-- product, location and own location, still reads a range of it (a
-- location's entries are those of one own location). It replaces the index
-- of before: every stock move writes one index of it as before, a wider one.
drop index if exists IX_ElemTranzactie_Produs;
create index IX_ElemTranzactie_Produs on _ElemTranzactie (IdProdus, IdGestiune, IdElemTran, IdSpatiu, Cost, Lot, BBD,
    IdCelula, IdRaft, Data);
