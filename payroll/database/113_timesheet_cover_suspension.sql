-- The declaration's reads of a month's timesheet (hours per employee and
-- annex, the hours a contract stood suspended, the days worked and of
-- technical unemployment) are answered from the same covering index as the
-- settlement's: the suspension hours join it, so no read of the month
-- fetches the wide timesheet rows.
drop index IX_HR_Pontaj_Acoperire;
create index IX_HR_Pontaj_Acoperire on _HR_Pontaj (IdLunaSalariu, IdAngajat, IdContractAditional, OreLucrate,
    OreSuplimentare100, OreConcediuOdihna, OreNoapte, OreSuplWeekend, OreSuplSarbatori, OreNoapteSarbatori,
    OreSomajTehnic, OreSomajTehnicBuget, OreConcediuBoala, Zi, Data, OreConcediuFaraPlata,
    OreConcediuCrestereCopil, OreNemotivate);
