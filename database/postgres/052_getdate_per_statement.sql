-- The server's local clock, to the millisecond, as the statement began: one
-- value for every row of a statement, as the scripts and procedures written
-- for it expect. Read per call, a statement over many rows could stamp them
-- with several times (a `select distinct ..., getdate()` then gives several
-- rows where one was meant).
create or replace function getdate() returns timestamp(3)
language sql stable as $$ select cast(statement_timestamp() as timestamp(3)) $$;
