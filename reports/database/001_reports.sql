-- The reports' own tables start here.
select 1;
