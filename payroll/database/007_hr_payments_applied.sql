-- The months in which a payment or deduction of the payments list was
-- applied: one row per row of _HR_AngajatRetinere and salary month, written
-- by the stage (advance or settlement) that applied it. A row applied once
-- can no longer be changed, only ended.
create table _HR_Retinere (
    IdRetinere integer not null,
    IdLunaSalariu integer not null,
    Valoare numeric(18,4),
    primary key (IdRetinere, IdLunaSalariu)
);
