-- Tracking of primary documents: the posting link says whether its
-- document is to be posted at all (every link written so far is), and the
-- document types the tracking list leaves out are kept in a table of
-- their own, read through _fn_NotInDocPrimar.
alter table _C_DocXDocument add column SeContabilizeaza smallint not null default 1;

create table _C_TipDocExclusUrmarire (
    IdTipDocument integer not null primary key
);

create view _fn_NotInDocPrimar as
select IdTipDocument from _C_TipDocExclusUrmarire;
