-- One row per employer and month whose declaration a fill or an import is
-- building: the row is locked for the rest of the transaction, so two
-- sessions making the declaration of a new month make one, not two.
create table sv_LunaDeclaratie (
    IdFG integer not null,
    An integer not null,
    Luna integer not null,
    primary key (IdFG, An, Luna)
);

-- The fingerprint of the declaration's rows as its last fill from the
-- payroll left them: rows that differ from it were corrected by hand and a
-- new fill asks before replacing them. Null: never filled from the payroll.
alter table sv_soc_M add column AmprentaCompletare varchar(64);
