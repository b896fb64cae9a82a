-- fnAddDays(date, days): the date moved by a whole number of days; null when
-- either is null. Its SQLite twin is registered in C++ on every connection
-- (database/SqliteFunctions.cpp).
create or replace function fnAddDays(d timestamp, n integer) returns timestamp(3)
language sql immutable strict as $$ select cast(d + n * interval '1 day' as timestamp(3)) $$;
