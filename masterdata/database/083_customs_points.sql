-- The customs offices a company's imports and exports clear through, by
-- the office's code and name ("Puncte vamale").
create table _PunctVamal (
    IdPunctVamal integer not null primary key,
    Cod varchar(10),
    Nume varchar(100)
);
