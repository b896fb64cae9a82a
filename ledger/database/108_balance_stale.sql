-- The months whose balances may no longer follow the notes: a note written,
-- changed or removed in a month, or a month's balances recomputed, leaves a
-- row here with the first day of the month from which the balances of the
-- chart (IdAccountSystem 0 statutory, 1 IFRS) are to be recomputed; they
-- are recomputed when they are next read. Rows are only added and removed,
-- never updated, so writers in parallel do not wait for each other.
create table _C_Account_BalanceStale (
    IdAccountSystem integer not null,
    StaleFrom timestamp(3) not null
);
create index IX_C_Account_BalanceStale on _C_Account_BalanceStale (IdAccountSystem, StaleFrom);
