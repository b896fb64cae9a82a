-- Pharmacy collection documents: for a period, one line per sales act of a
-- pharmacy (a work point of the company) with its gross sales per VAT rate
-- and the amount collected by card; each line gets its accounting note.
create table _C_DocIncasareFarmacii (
    IdDocFarm integer not null primary key,
    NrDocIncasareF integer,
    DataStart timestamp(3),
    DataSfarsit timestamp(3),
    Comentariu varchar(300),
    IsFinalizat integer not null default 0,
    IdPunctLucru integer,
    IdLocatie integer,
    DataOperare timestamp(3),
    DataFinalizare timestamp(3),
    IdPersoana integer
);

create table _C_ElemDocIncasareFarmacii (
    IdDocFarm integer not null,
    IdElemDocFarm integer not null,
    IdPunctLucru integer,
    NrAct varchar(20),
    DataStart timestamp(3),
    Valoare0 numeric(19,4),
    Valoare9 numeric(19,4),
    Valoare19 numeric(19,4),
    Valoare20 numeric(19,4),
    Valoare24 numeric(19,4),
    ValPeCard numeric(19,4),
    Total numeric(19,4),
    Comentariu varchar(300),
    IdLocatie integer,
    IdFirma integer,
    IdAccountingNote integer,
    primary key (IdDocFarm, IdElemDocFarm)
);
