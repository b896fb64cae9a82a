-- The few timesheet lines of a month that hold technical unemployment, a
-- suspension (unpaid leave, child-raising leave, unjustified absence),
-- hours below zero or a day number outside the month's masks, indexed on
-- their own: the declaration sums them in a pass of its own, which then
-- reads these lines only instead of scanning the month's hundreds of
-- thousands. A line of plain work is not in this index, so writing the
-- timesheet adds next to nothing. The condition is the declaration's own,
-- word for word: the engine takes a partial index only for a query that
-- states its condition.
create index IX_HR_Pontaj_Rare on _HR_Pontaj (IdLunaSalariu, IdAngajat, IdContractAditional, OreSomajTehnic, Zi,
    OreConcediuFaraPlata, OreConcediuCrestereCopil, OreNemotivate, OreLucrate)
    where OreSomajTehnic <> 0 or OreConcediuFaraPlata <> 0 or OreConcediuCrestereCopil <> 0 or OreNemotivate <> 0
    or Zi < 0 or Zi > 62 or OreLucrate < 0;
