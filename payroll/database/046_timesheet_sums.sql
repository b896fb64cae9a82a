-- The settlement sums a month's timesheet per employee and contract annex
-- and reads its medical days: an index holding those columns answers both
-- without reading the wide timesheet rows.
create index IX_HR_Pontaj_Sume on _HR_Pontaj (IdLunaSalariu, IdAngajat, IdContractAditional, OreLucrate,
    OreSuplimentare100, OreConcediuOdihna, OreNoapte, OreSuplWeekend, OreSuplSarbatori, OreNoapteSarbatori,
    OreConcediuBoala, Data);
