-- Expense reports imported from a workbook: the import document is a
-- _Document of transaction type -2026672, its rows _IMP_Decont, one per
-- row of the workbook's sheet _IMP_Decont. Every column the sheet carries
-- is kept (the contract columns of the second set and the VAT-exclusive
-- value and VAT percent too); an empty date cell is stored as null.
create table _IMP_Decont (
    IdImport integer not null primary key,
    IdDocument integer not null,
    IdSpatiu integer not null,
    No integer,
    PARINTE varchar(255),
    CENTRU_DE_COST varchar(255),
    CONTRACT varchar(255),
    ACT_ADITIONAL varchar(255),
    PROCES_VERBAL varchar(255),
    Oras varchar(255),
    Judet varchar(255),
    Regiune varchar(255),
    REPER varchar(255),
    SUBCONTRACTORI varchar(255),
    Tip_Furnizor varchar(255),
    CONTRACT1 varchar(255),
    ACT_ADITIONAL_1 varchar(255),
    PROCES_VERBAL_1 varchar(255),
    TIP_DOCUMENT varchar(255),
    NR_FACTURA varchar(255),
    DATA_FACTURA timestamp(3),
    Generator varchar(255),
    Alocata varchar(255),
    data_curenta timestamp(3),
    nr_zile varchar(255),
    CURS_EURO double precision,
    VALOARE_IESIRE_RON_inclusiv_TVA numeric(19,4),
    VALOARE_IESIRE_RON_fara_TVA numeric(19,4),
    Procent_TVA double precision,
    VALOARE_IESIRE_EUR_fara_TVA numeric(19,4),
    VALOARE_ACHITATA_RON_inclusiv_TVA numeric(19,4),
    VALOARE_ACHITATA_EURO_fara_TVA numeric(19,4),
    DIFERENTA_PLATA_RON_inclusiv_TVA numeric(19,4),
    DATA_PLATA_1 timestamp(3),
    VALOARE_PLATA_1 numeric(19,4),
    TIP_PLATA_1 varchar(255)
);
create index IX_IMP_Decont_Document on _IMP_Decont (IdSpatiu, IdDocument, No);
