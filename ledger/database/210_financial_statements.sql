-- Financial statements: form definitions (rows, value columns and a formula
-- per row and column) and the statements computed from them, one value per
-- form, year, period kind, row and column. The values are what the preview
-- shows and what the user corrects; the export writes them.
create table _SituatiiFinanciare (
    ID_SituatiiFinanciare integer not null primary key,
    Denumire varchar(254),
    NrZecimale integer not null default 0,
    Stare smallint not null default 1,
    Tip integer,
    CodMF varchar(50),
    TipRotunjire integer not null default 0
);

create table _SituatiiFinanciareRanduri (
    ID_SituatiiFinanciareRanduri integer not null primary key,
    ID_SituatiiFinanciare integer not null,
    Nr varchar(15),
    NrRand varchar(15),
    Denumire varchar(1000),
    IsCont integer not null default 0,
    SeCumuleaza integer not null default 0,
    Pozitie integer not null default 0,
    OrdineEvaluare integer not null default 0,
    CodMF varchar(50)
);
create index IX_SituatiiFinanciareRanduri on _SituatiiFinanciareRanduri (ID_SituatiiFinanciare);

-- TipColoana 2: a value column (the others describe the form's captions).
create table _SituatiiFinanciareColoane (
    ID_SituatiiFinanciareColoane integer not null primary key,
    ID_SituatiiFinanciare integer not null,
    NrOrdine integer not null default 0,
    TipColoana integer not null default 2,
    Denumire varchar(254),
    CodMF varchar(50)
);
create index IX_SituatiiFinanciareColoane on _SituatiiFinanciareColoane (ID_SituatiiFinanciare);

create table _SituatiiFinanciareFormule (
    ID_SituatiiFinanciareRanduri integer not null,
    ID_SituatiiFinanciareColoane integer not null,
    Formula varchar(4000),
    primary key (ID_SituatiiFinanciareRanduri, ID_SituatiiFinanciareColoane)
);

-- Sel: 0 the year, 1 the first half-year.
create table _SituatiiFinanciareValori (
    ID_SituatiiFinanciare integer not null,
    An integer not null,
    Sel integer not null,
    ID_SituatiiFinanciareRanduri integer not null,
    ID_SituatiiFinanciareColoane integer not null,
    Valoare numeric(18,4),
    primary key (ID_SituatiiFinanciare, An, Sel, ID_SituatiiFinanciareRanduri, ID_SituatiiFinanciareColoane)
);
