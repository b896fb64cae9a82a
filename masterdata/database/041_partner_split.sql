-- The split-VAT check writes its results under the batch of the opening
-- that made them, as the register check does: a save applies its own rows
-- only.
alter table _FirmaXAnafSplit add column IdLot integer;
