-- The performance-pay data set's own dictionaries: its units, its staff and
-- free categories with their elements.
create table _S_Dictionar (
    IdDic integer not null primary key,
    Categorie varchar(50)
);

create table _S_ElemDictionar (
    IdElemDic integer not null primary key,
    IdDic integer not null,
    Nume varchar(50)
);

create table _S_Unitate (
    IdUnitate integer not null primary key,
    Nume varchar(100),
    CUI varchar(20),
    IsActiv smallint not null default 1,
    IdTipUnitate integer
);

create table _S_Salariat (
    IdSalariat integer not null primary key,
    Nume varchar(30),
    Prenume varchar(30),
    CNP varchar(15),
    Marca varchar(30),
    SalBaza double precision,
    IdFunctie integer,
    LocMunca varchar(100),
    DataAct timestamp,
    CIBank varchar(50),
    IdElemDic integer,
    IdUnitate integer
);
