-- Loan contracts and their instalments. A saved contract has NumarRate
-- instalments and Valoare = the sum of their interest (Dobanda).
create table _ContracteImprumut (
    IdSpatiu integer not null,
    IdContractImprumut integer not null,
    Numar varchar(200),
    DataContract timestamp(3),
    DataIncepereContract timestamp(3),
    Stare integer not null default 0,
    IdContBanca integer,
    IdValuta integer,
    Descriere varchar(200),
    NumarRate integer,
    Valoare numeric(19,4),
    CalculDobanda varchar(200),
    primary key (IdSpatiu, IdContractImprumut)
);

create table _ContracteImprumut_Rate (
    IdSpatiu integer not null,
    IdRata integer not null,
    IdContractImprumut integer not null,
    NrCrt integer,
    Capital numeric(19,4),
    Dobanda numeric(19,4),
    DataScadenta timestamp(3),
    IdSpatiuDocFinanciar integer,
    IdDocumentFinanciar integer,
    primary key (IdSpatiu, IdContractImprumut, IdRata)
);
