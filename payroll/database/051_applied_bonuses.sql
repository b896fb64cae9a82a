-- The months in which a planned bonus of the payments list was paid: one row
-- per row of _HR_AngajatBonus and salary month, written by the settlement
-- that paid it (its bonus lists read them).
create table _HR_Bonus (
    IdBonus integer not null,
    IdLunaSalariu integer not null,
    Valoare numeric(18,4),
    primary key (IdBonus, IdLunaSalariu)
);
