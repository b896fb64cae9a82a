-- Server functions of PostgreSQL; their SQLite twins are registered in C++
-- on every connection (database/SqliteFunctions.cpp).

-- The server's local clock, to the millisecond, at the moment of the call.
create or replace function getdate() returns timestamp(3)
language sql volatile as $$ select cast(clock_timestamp() as timestamp(3)) $$;

-- The session identity of this connection, as the client layer computes it.
create or replace function pv_session_id() returns varchar
language sql stable as $$
    select 'pg:' || cast(pid as varchar) || ':'
        || cast(cast(extract(epoch from backend_start) * 1000000 as bigint) as varchar)
    from pg_stat_activity where pid = pg_backend_pid()
$$;

-- 1 while the session with that identity is still connected, else 0.
create or replace function pv_session_alive(id varchar) returns integer
language sql stable as $$
    select case when count(*) > 0 then 1 else 0 end
    from pg_stat_activity
    where id like 'pg:%:%'
      and 'pg:' || cast(pid as varchar) || ':'
          || cast(cast(extract(epoch from backend_start) * 1000000 as bigint) as varchar) = id
$$;

-- total(): the sum that is 0 over no rows, as on SQLite.
create aggregate total(numeric) (sfunc = numeric_add, stype = numeric, initcond = '0');
