-- The yearly D392: one row of values per return (variant A for firms
-- registered for VAT, B for the others); its key is the database's (the
-- next free number when the row is inserted).
create table _C_Declaratia392_Detail (
    IdDetaliu integer not null primary key,
    IdDeclaratie integer not null,
    IsTipA smallint,
    CifraAfaceri bigint,
    Livrari1Val bigint,
    Livrari1TVA bigint,
    Livrari2Val bigint,
    Livrari2TVA bigint,
    Achizitii1Val bigint,
    Achizitii1TVA bigint,
    Achizitii2Val bigint
);
create index IX_C_Declaratia392_Detail on _C_Declaratia392_Detail (IdDeclaratie);
