-- The settlement's two reads of a month's timesheet (the hours per employee
-- and annex, technical unemployment included, and the days worked) are
-- answered from one index that holds every column they use, so neither
-- fetches the wide timesheet rows. It replaces the narrower index of the
-- same purpose.
drop index IX_HR_Pontaj_Sume;
create index IX_HR_Pontaj_Acoperire on _HR_Pontaj (IdLunaSalariu, IdAngajat, IdContractAditional, OreLucrate,
    OreSuplimentare100, OreConcediuOdihna, OreNoapte, OreSuplWeekend, OreSuplSarbatori, OreNoapteSarbatori,
    OreSomajTehnic, OreSomajTehnicBuget, OreConcediuBoala, Zi, Data);
