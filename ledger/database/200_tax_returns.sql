-- The tax returns: one header row per return of any type (_C_Declaratie,
-- its kind in Tip: 394, 300, 390, 100, 392), the D394 transaction lines and
-- side tables, the D300 form cells (one row per return), the D390
-- intra-community lines and the D100 obligations. The content is computed
-- by the returns' procedures from the invoices; every table may be
-- corrected by hand before the file is written.

create table _C_Declaratie (
    IdDeclaratie integer not null primary key,
    Tip varchar(10) not null,
    Perioada varchar(1),
    StartDate timestamp(3),
    EndDate timestamp(3),
    CodFiscal varchar(100),
    Societate varchar(100),
    DomiciliuFiscal varchar(100),
    Telefon varchar(100),
    Fax varchar(100),
    Email varchar(100),
    Nume varchar(100),
    Prenume varchar(100),
    Functie varchar(100),
    xmlfile text,
    Banca varchar(200),
    ContBanca varchar(100),
    ProRataDeducere numeric(19,4),
    CodCAEN varchar(10),
    BifaCereale smallint not null default 0,
    BifaRambursTVA smallint not null default 0,
    BifaOpInterne smallint not null default 0,
    BifaRectificativa smallint not null default 0,
    CifR varchar(100),
    AdresaR varchar(100),
    TipIntocmit varchar(100),
    DenIntocmit varchar(100),
    CifIntocmit varchar(100),
    CalitateIntocmit varchar(100),
    FunctieIntocmit varchar(100),
    Optiune integer,
    SchimbOptiune integer
);
create index IX_C_Declaratie_Tip on _C_Declaratie (Tip, StartDate);

-- A D394 line: one document and VAT rate (a document whose lines at one
-- rate mix reverse charge and ordinary VAT counts as reverse charge).
create table _C_Declaratia394_Facturi (
    IdDeclaratie integer not null,
    TipTranzactie varchar(1),
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdTipTran integer,
    TipDoc varchar(200),
    Partener varchar(200),
    RO varchar(100),
    ValTot numeric(19,4),
    BazaImp numeric(19,4),
    ValTVA numeric(19,4),
    IdAccountingNote integer,
    ProcTVA integer not null,
    TipPartener integer,
    IdFirma integer,
    CodTVA varchar(100),
    Comment varchar(300),
    Nr varchar(100),
    primary key (IdDeclaratie, IdSpatiu, IdDocument, ProcTVA)
);

create table _C_Declaratia394PlajaSeriiFacturi (
    IdDeclaratie integer not null,
    Seria varchar(100) not null,
    Dela integer not null,
    Panala integer,
    primary key (IdDeclaratie, Seria, Dela)
);

create table _C_Declaratia394AlocariSeriiFacturi (
    IdDeclaratie integer not null,
    Seria varchar(100) not null,
    Dela integer not null,
    Panala integer,
    primary key (IdDeclaratie, Seria, Dela)
);

create table _C_Declaratia394ASeriiFacturiAnulate (
    IdDeclaratie integer not null,
    Seria varchar(100) not null,
    Numar integer not null,
    Tip varchar(1),
    primary key (IdDeclaratie, Seria, Numar)
);

create table _C_Declaratia394VanzariAMEF (
    IdDeclaratie integer not null,
    SeriaAMEF varchar(100) not null,
    NrAmefuri integer,
    NrBonuri integer,
    primary key (IdDeclaratie, SeriaAMEF)
);

create table _C_Declaratia394VanzariAMEFDetail (
    IdDeclaratie integer not null,
    SeriaAMEF varchar(100) not null,
    CotaTVA numeric(19,4) not null,
    Baza numeric(19,4),
    ValTVA numeric(19,4),
    primary key (IdDeclaratie, SeriaAMEF, CotaTVA)
);

create table _C_Declaratia394AlteValori (
    IdDeclaratie integer not null primary key,
    NrFacturiL_PF integer,
    NrFacturiL_LS_PF integer,
    NrFacturi_Terti integer,
    NrFacturi_Benef integer,
    Val_LS_PF numeric(19,4)
);

create table _C_Declaratia394TVAColectata (
    IdDeclaratie integer not null,
    CotaTVA numeric(19,4) not null,
    ValTVA numeric(19,4),
    primary key (IdDeclaratie, CotaTVA)
);

create table _C_Declaratia394TVADeductibila (
    IdDeclaratie integer not null,
    CotaTVA numeric(19,4) not null,
    ValTVA numeric(19,4),
    primary key (IdDeclaratie, CotaTVA)
);

create table _C_Declaratia394ValoriCoteTVA (
    IdDeclaratie integer not null,
    Tip varchar(20) not null,
    CotaTVA numeric(19,4) not null,
    BazaImpozitare bigint,
    ValTVA bigint,
    primary key (IdDeclaratie, Tip, CotaTVA)
);

-- The D300 form: one row of cells (whole lei) per return.
create table _C_Declaratia300_Detail (
    IdDeclaratie integer not null primary key,
    R1_1 bigint,
    R2_1 bigint,
    R3_1 bigint,
    R3_1_1 bigint,
    R4_1 bigint,
    R5_1 bigint,
    R5_2 bigint,
    R5_1_1 bigint,
    R5_1_2 bigint,
    R6_1 bigint,
    R6_2 bigint,
    R7_1 bigint,
    R7_2 bigint,
    R7_1_1 bigint,
    R7_1_2 bigint,
    R8_1 bigint,
    R8_2 bigint,
    R9_1 bigint,
    R9_2 bigint,
    R10_1 bigint,
    R10_2 bigint,
    R11_1 bigint,
    R11_2 bigint,
    R12_1 bigint,
    R12_2 bigint,
    R12_1_1 bigint,
    R12_1_2 bigint,
    R12_2_1 bigint,
    R12_2_2 bigint,
    R13_1 bigint,
    R14_1 bigint,
    R15_1 bigint,
    R16_1 bigint,
    R16_2 bigint,
    R17_1 bigint,
    R17_2 bigint,
    R18_1 bigint,
    R18_2 bigint,
    R18_1_1 bigint,
    R18_1_2 bigint,
    R19_1 bigint,
    R19_2 bigint,
    R20_1 bigint,
    R20_2 bigint,
    R20_1_1 bigint,
    R20_1_2 bigint,
    R21_1 bigint,
    R21_2 bigint,
    R22_1 bigint,
    R22_2 bigint,
    R23_1 bigint,
    R23_2 bigint,
    R25_1 bigint,
    R25_2 bigint,
    R25_1_1 bigint,
    R25_1_2 bigint,
    R25_2_1 bigint,
    R25_2_2 bigint,
    R43_2 bigint,
    R44_2 bigint,
    R26_1 bigint,
    R26_1_1 bigint,
    R27_1 bigint,
    R27_2 bigint,
    R28_2 bigint,
    R29_2 bigint,
    R30_1 bigint,
    R30_2 bigint,
    R31_2 bigint,
    R32_2 bigint,
    R33_2 bigint,
    R34_2 bigint,
    R35_2 bigint,
    R36_2 bigint,
    R37_2 bigint,
    R38_2 bigint,
    R39_2 bigint,
    R40_2 bigint,
    R41_2 bigint,
    R42_2 bigint,
    nr_facturi bigint,
    baza bigint,
    tva bigint,
    nr_facturi_primite bigint,
    baza_primite bigint,
    tva_primite bigint,
    valoare_a bigint,
    valoare_a1 bigint,
    tva_a bigint,
    tva_a1 bigint,
    valoare_b bigint,
    valoare_b1 bigint,
    tva_b bigint,
    tva_b1 bigint,
    nr_fact_emise bigint,
    total_baza bigint,
    total_tva bigint,
    R64_1 bigint,
    R64_2 bigint,
    R65_1 bigint,
    R65_2 bigint,
    total_precedent bigint,
    total_curent bigint,
    R12_3_1 bigint,
    R12_3_2 bigint,
    R24_1 bigint,
    R24_2 bigint,
    R25_3_1 bigint,
    R25_3_2 bigint
);

-- The D390 lines: one per operation kind and partner; the key is the
-- database's (the next free number when a line is inserted).
create table _C_Declaratia390_Detail (
    IdDetaliu integer not null primary key,
    IdDeclaratie integer not null,
    TipOperatiune varchar(1),
    IdTara integer,
    CodOperator varchar(20),
    DenumireOperator varchar(200),
    BazaImpozitare bigint
);
create index IX_C_Declaratia390_Detail on _C_Declaratia390_Detail (IdDeclaratie);

create table _C_Declaratia100_Detail (
    IdDeclaratie integer not null,
    Tip_oblig integer not null,
    Cod_oblig varchar(20),
    Cod_bugetar varchar(10),
    Scadenta timestamp(3),
    Nr_evid varchar(23),
    Suma_dat numeric(19,4),
    Suma_ded numeric(19,4),
    Suma_plata numeric(19,4),
    Suma_rest numeric(19,4),
    primary key (IdDeclaratie, Tip_oblig)
);
