-- fnDaysBetween(from, to): the whole days from the day of `from` to the day
-- of `to` (negative when `to` is earlier; times of day do not count); null
-- when either is null. Its SQLite twin is registered in C++ on every
-- connection (database/SqliteFunctions.cpp).
create or replace function fnDaysBetween(a timestamp, b timestamp) returns integer
language sql immutable strict as $$ select cast(b as date) - cast(a as date) $$;
