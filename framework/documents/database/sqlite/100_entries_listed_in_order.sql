-- The picker lists one product's entries in a location by their best-before
-- date (the undated last) and then in the order they came in, at every name
-- typed and after every line picked. The product's index now has that order
-- right after the location, and carries the columns the list shows, so
-- SQLite reads a product's entries from the index alone and already in the
-- list's order: no row of the table and no sort of the wide rows for each
-- list. The sums by product and location still read a range of it. It
-- replaces the index of before: every stock move writes one index of it as
-- before, a wider one.
drop index if exists IX_ElemTranzactie_Produs;
create index IX_ElemTranzactie_Produs on _ElemTranzactie (IdProdus, IdGestiune, (case when BBD is null then 1 else 0 end),
    BBD, IdElemTran, IdSpatiu, Cost, Lot, IdCelula, IdRaft, Data);
