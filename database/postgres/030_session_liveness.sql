-- A session is alive while its backend holds the advisory lock keyed by its
-- identity (taken when the connection opens; the client layer computes the
-- same key): the first 64 bits of the MD5 of the identity, shown in pg_locks
-- as classid (high half) and objid (low half). pg_locks shows every role's
-- locks to every role, where pg_stat_activity hides the start time of other
-- roles' backends, so another user's live session is never taken for dead.
create or replace function pv_session_alive(id varchar) returns integer
language sql stable as $$
    select case when count(*) > 0 then 1 else 0 end
    from pg_locks l,
         (select cast(cast('x' || substr(md5(id), 1, 16) as bit(64)) as bigint) as k) s
    where id like 'pg:%:%'
      and l.locktype = 'advisory' and l.granted and l.objsubid = 1
      and l.database = (select oid from pg_database where datname = current_database())
      and cast(l.classid as bigint) = (s.k >> 32) & 4294967295
      and cast(l.objid as bigint) = s.k & 4294967295
$$;
