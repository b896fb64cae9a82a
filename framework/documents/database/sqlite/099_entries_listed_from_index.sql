-- A stock list narrowed to a product reads that product's entries with
-- their batch, date, cell, shelf and day. A product's entries come in over
-- months, between every other product's, so each of its entries is a seek
-- into another part of the table: the product's index now carries those
-- columns too (after its former key, so every read that used the key reads
-- it as before), and the list reads the entries from the index alone.
drop index if exists IX_ElemTranzactie_Produs;
create index IX_ElemTranzactie_Produs on _ElemTranzactie (IdProdus, IdGestiune, IdSpatiu, IdElemTran, Cost, Lot, BBD,
    IdCelula, IdRaft, Data);
