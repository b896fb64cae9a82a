-- fnDaysBetween(from, to) for the sales views: the whole days from the day
-- of `from` to the day of `to`. The tax returns' side defines the same
-- function (ledger/database/postgres/242_days_between.sql) but comes after
-- the sales side, so the view of the clients held back from new order
-- lines (262) needs it here first; both texts are the same, whichever runs
-- last. Its SQLite twin is registered in C++ on every connection.
create or replace function fnDaysBetween(a timestamp, b timestamp) returns integer
language sql immutable strict as $$ select cast(b as date) - cast(a as date) $$;
