-- Counters, document series, and the tables of the company itself (firm,
-- own locations, financial periods, users, settings).

-- Id counters (_GetNextId): the last value given for each name.
create table _Counter (
    Nume varchar(32) not null primary key,
    Valoare bigint not null
);

-- Named document-number counters (_GetNextNrDoc).
create table _CounterNrDoc (
    Nume varchar(32) not null primary key,
    Valoare bigint not null
);

-- The running number of each document series (_GetNextNrDocMax with a series).
create table _CounterSerie (
    IdSerieDocument integer not null primary key,
    Valoare bigint not null
);

-- The running number of a document type in a year, for documents without a
-- series (_GetNextNrDocMax without one).
create table _CounterTipDocument (
    Tip varchar(10) not null,
    IdTipDocument integer not null,
    An integer not null,
    Valoare bigint not null,
    primary key (Tip, IdTipDocument, An)
);

-- Numbering series of documents and the document types each one serves.
create table _SerieDocument (
    IdSerieDocument integer not null primary key,
    Seria varchar(100),
    DataInceput timestamp(3),
    DataSfarsit timestamp(3),
    NumarMinim integer,
    NumarMaxim integer,
    IsPretiparit smallint not null default 0,
    IsActiv smallint not null default 1,
    FormatNr varchar(100),
    IdLocatie integer
);

create table _SerieDocumentXTipDocument (
    IdSerieDocument integer not null,
    IdTipDocument integer not null,
    primary key (IdSerieDocument, IdTipDocument)
);

-- Settings of the company database by name.
create table _Initializari (
    Nume varchar(100) not null primary key,
    Valoare varchar(255)
);

create table _Firma (
    IdFirma integer not null primary key,
    Nume varchar(255) not null,
    CodFiscal varchar(50),
    RegCom varchar(50),
    IdAdresa integer,
    IsActiv smallint not null default 1,
    IsFurnizor smallint not null default 0,
    IsProducator smallint not null default 0
);

-- Periods of a firm (VAT status and the like) by kind.
create table _FirmaXPerioada (
    IdFirma integer not null,
    Tip varchar(20) not null,
    DeLa timestamp(3) not null,
    PanaLa timestamp(3),
    primary key (IdFirma, Tip, DeLa)
);

-- The company's own locations.
create table _PunctLucruPropriu (
    IdSpatiu integer not null primary key,
    Nume varchar(100) not null,
    NumeDB varchar(100),
    IdPunctLucru integer
);

-- Financial years and their accounting months.
create table _C_Period (
    IdPeriod integer not null primary key,
    Name varchar(50) not null,
    Year integer not null,
    IsFirst smallint not null default 0,
    State smallint not null default 1,
    FirstDay timestamp(3) not null
);

create table _C_AccountPeriod (
    IdAccountPeriod integer not null primary key,
    IdPeriod integer not null,
    Name varchar(50) not null,
    Month integer not null,
    State smallint not null default 1,
    StartDate timestamp(3) not null,
    EndDate timestamp(3) not null
);

create table _Persoana (
    IdPersoana integer not null primary key,
    Nume varchar(100) not null,
    IsActiv smallint not null default 1,
    NivAccesConta integer not null default 0,
    IsAgentLivrari smallint not null default 0
);

-- Login accounts. Parola holds a salted password hash, never the password.
create table _Utilizator (
    IdPersoana integer not null primary key,
    NumeUtilizator varchar(40) not null unique,
    Parola varchar(255),
    Limba varchar(10),
    WindowsUsers varchar(255)
);

create table _Grup (
    IdGrup integer not null primary key,
    Nume varchar(100) not null
);

-- Membership of a user in a group at a location.
create table _GrupXUtilizator (
    IdGrup integer not null,
    IdPersoana integer not null,
    IdSpatiu integer not null,
    AlegereLocatie smallint not null default 1,
    primary key (IdGrup, IdPersoana, IdSpatiu)
);
