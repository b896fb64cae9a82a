-- Call-off stock rows the return fills from the period's delivery notes
-- (1) beside the ones typed on it (0): a recomputation rewrites only its
-- own.
alter table _C_Declaratia390_Cos add column IsDinDocumente smallint not null default 0;
