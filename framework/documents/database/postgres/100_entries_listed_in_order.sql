-- The picker lists one product's entries in a location by their best-before
-- date (the undated last, as the server sorts them anyway) and then in the
-- order they came in. The product's index now has that order right after the
-- location, so the list of one product reads its entries in that order and
-- the server sorts nothing. The sums by product and location still read a
-- range of it.
drop index if exists IX_ElemTranzactie_Produs;
create index IX_ElemTranzactie_Produs on _ElemTranzactie (IdProdus, IdGestiune, BBD, IdElemTran, IdSpatiu, Cost)
    include (Lot, IdCelula, IdRaft, Data);
