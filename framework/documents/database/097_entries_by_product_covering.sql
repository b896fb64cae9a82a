-- The entries of a product in a location are summed on every read of an
-- outgoing document's lines (the stock on hand shown beside each line) and
-- for the weighted costs of a confirmation. The product's index now carries
-- the entry's key and cost, so those sums read the index and the quantity
-- left, not every entry's row as well (a 2,000-line document over 50
-- entries a product read 100,000 entry rows each time it was shown).
drop index if exists IX_ElemTranzactie_Produs;
create index IX_ElemTranzactie_Produs on _ElemTranzactie (IdProdus, IdGestiune, IdSpatiu, IdElemTran, Cost);
