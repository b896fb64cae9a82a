-- The product's name upper-cased, kept by the server beside the name. The
-- pickers look products up by a part of their name whatever its case, a
-- pattern no index serves: every name is compared at each search, and
-- upper-casing two thousand names at every name typed cost four times the
-- comparison itself. SQLite's like already ignores the case its upper folds.
alter table _Produs add column NumeMajuscule varchar(100) generated always as (upper(Nume)) stored;
