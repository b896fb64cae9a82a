-- Attributes of a declaration file that no field of its form's version
-- holds (another program writes more than the form asks): kept as they
-- were read and written back on the same element. A row is the element
-- (its name), the row it belongs to (IdAsigurat of a person, 0 for the
-- employer; IdRand the key of a section's row, 0 for the root, the employer
-- and the person element) and the attribute's place among those kept for
-- that element row (Ordine, from 1).
create table sv_AtributeAlte (
    IdFG integer not null,
    IdDeclaratie integer not null,
    IdAsigurat integer not null,
    Element varchar(50) not null,
    IdRand integer not null,
    Ordine integer not null,
    Atribut varchar(100) not null,
    Valoare text,
    primary key (IdFG, IdDeclaratie, IdAsigurat, Element, IdRand, Ordine)
);
