-- The employee file: the person columns the payroll keeps on the shared
-- persons table, the employee record and its dated details.
alter table _Persoana add column NumeFamilie varchar(100);
alter table _Persoana add column Prenume varchar(100);
alter table _Persoana add column CNP varchar(15);
alter table _Persoana add column Cod varchar(6);
alter table _Persoana add column CarteIdentitate varchar(15);
alter table _Persoana add column DataNasterii timestamp;
alter table _Persoana add column Sex char(1);
alter table _Persoana add column LoculNasterii varchar(100);
alter table _Persoana add column TipActIdentitate varchar(100);
alter table _Persoana add column SerieActIdentitate varchar(100);
alter table _Persoana add column NumarActIdentitate varchar(50);
alter table _Persoana add column IdVehicul integer;
alter table _Persoana add column IsSofer smallint not null default 0;
alter table _Persoana add column IsGestionar smallint not null default 0;
alter table _Persoana add column IsOperatorFinanciar smallint not null default 0;
alter table _Persoana add column IsOperatorIncasari smallint not null default 0;
alter table _Persoana add column IsSalariat smallint not null default 0;

create table _HR_Angajat (
    IdAngajat integer not null primary key,
    IdPersoana integer not null unique,
    IdFG integer,
    NumeTata varchar(100),
    PrenumeTata varchar(100),
    NumeMama varchar(100),
    PrenumeMama varchar(100),
    NumeUrgenta varchar(100),
    ContactUrgenta varchar(100),
    NumeAnterior varchar(100),
    IsFumator smallint not null default 0,
    Altele varchar(1000),
    IdLimbaPreferata integer,
    IdStare integer,
    IdAdresa integer,
    DataPrimaAngajare timestamp,
    IsPensionar integer not null default 0,
    IsAsigurat integer not null default 0,
    IsPensionarCazBoala integer not null default 0,
    IdTipAsigConformCM integer,
    DataIncetare timestamp
);
create index IX_HR_Angajat_IdFG on _HR_Angajat (IdFG);

create table _HR_AngajatStareCivila (
    IdStareCivila integer not null primary key,
    IdPersoana integer not null,
    IdTipStare integer,
    Data timestamp,
    IsActiv smallint not null default 1,
    Observatii varchar(1000),
    IdSot integer
);
create index IX_HR_AngajatStareCivila on _HR_AngajatStareCivila (IdPersoana);

create table _HR_AngajatPersoanaIntretinere (
    IdIntretinator integer not null,
    IdPersoanaIntretinere integer not null,
    IdPersoana integer not null,
    IdTipRuda integer,
    AngajatInComp smallint not null default 0,
    DeLa timestamp,
    PanaLa timestamp,
    IsCoasigurat smallint not null default 1,
    primary key (IdIntretinator, IdPersoanaIntretinere)
);

create table _HR_AngajatContract (
    IdContract integer not null primary key,
    IdAngajat integer not null,
    NrContract varchar(100),
    DataContract timestamp,
    DeLa timestamp,
    PanaLa timestamp,
    IdModAngajare integer,
    IdCategoriePost integer,
    IdGrupaMunca integer,
    IdLocatie integer,
    IdTipAngajare integer,
    IsActiv smallint not null default 1,
    NrMarca integer,
    IdTipVenitFisaFiscala integer,
    IdCalendar integer,
    AreTichet smallint not null default 0,
    cuiLocatie integer,
    IdMeserie integer,
    PerioadaPreavizZileLuc integer,
    PerioadaProbaZileCal integer,
    TipNorma integer,
    TipSalarizare integer,
    ZileConcediuAn integer
);
create index IX_HR_AngajatContract on _HR_AngajatContract (IdAngajat);

-- Contract annexes: the pay terms of a period (salary, hours, function,
-- cost centre).
create table _HR_AngajatContractAditional (
    IdContractAditional integer not null primary key,
    IdAngajat integer not null,
    IdContract integer not null,
    IdTipAct integer,
    Numar varchar(100),
    Data timestamp,
    DeLa timestamp,
    PanaLa timestamp,
    SalIncadrare numeric(18,4),
    IsSalariuNet smallint not null default 1,
    IdValuta integer,
    OreLucruZi numeric(18,4),
    OreBazaProgramRedus numeric(18,4),
    OreSaptamanale numeric(18,4),
    IdCentruCost integer,
    Avans numeric(18,4),
    IsAvansProcentual smallint not null default 0,
    IsProgramRedusBoala smallint not null default 0,
    IsProgramRedusMaternitate smallint not null default 0,
    IdFunctie integer,
    IsFunctieBaza smallint not null default 1,
    Comentariu varchar(200),
    AreTichet smallint not null default 0,
    TipSalarizare integer,
    TipNorma integer,
    cuiLocatie integer,
    IdFunctieInterna integer,
    SalValuta numeric(18,4),
    CursFixValuta numeric(18,4)
);
create index IX_HR_AngajatContractAditional on _HR_AngajatContractAditional (IdAngajat, IdContract);

create table _HR_AngajatFunctie (
    IdAngajatFunctie integer not null primary key,
    IdAngajat integer not null,
    IdFG integer,
    Eticheta varchar(50),
    IdFunctie integer,
    IdMeserie integer,
    IdCategorieFunctie integer,
    IdTipOperational integer,
    IdCodCOR integer,
    IdGrupFunctie integer,
    DenumireAlternativa varchar(200),
    DeLa timestamp,
    PanaLa timestamp,
    IsActiv smallint not null default 1,
    IdLocatie integer,
    IdRaporteazaLa integer,
    IdDepartament integer
);
create index IX_HR_AngajatFunctie on _HR_AngajatFunctie (IdAngajat);

create table _HR_AngajatCardBancar (
    IdCard integer not null primary key,
    IdAngajat integer not null,
    IdBanca integer,
    NrCont varchar(40),
    DataExpirare timestamp,
    IsActiv smallint not null default 1,
    NrCard varchar(40)
);
create index IX_HR_AngajatCardBancar on _HR_AngajatCardBancar (IdAngajat);

create table _HR_AngajatAsigurare (
    IdAsigurare integer not null primary key,
    IdAngajat integer not null,
    DeLa timestamp,
    PanaLa timestamp,
    IdTipAsigurare integer,
    IsActiv smallint not null default 1,
    IdFirma integer
);
create index IX_HR_AngajatAsigurare on _HR_AngajatAsigurare (IdAngajat);

create table _HR_AngajatStudiu (
    IdStudiu integer not null primary key,
    IdPersoana integer not null,
    IdTipStudiu integer,
    Denumire varchar(2000),
    DeLa timestamp,
    PanaLa timestamp,
    Institutia varchar(200)
);
create index IX_HR_AngajatStudiu on _HR_AngajatStudiu (IdPersoana);

create table _HR_AngajatActe (
    IdAct integer not null primary key,
    IdPersoana integer not null,
    Denumire varchar(100),
    IdTipAct integer,
    IsActiv smallint not null default 1,
    Continut text,
    StartDate timestamp,
    EndDate timestamp
);
create index IX_HR_AngajatActe on _HR_AngajatActe (IdPersoana);

-- Extra data of an employee: each company adds the columns it needs; the
-- screen builds its statements from the table's own columns and key.
create table _HR_AngajatEx (
    IdAngajat integer not null primary key,
    Observatii varchar(1000)
);

-- Meal-voucher entitlements: a period in which an employee receives a number
-- of vouchers of a type. The person is kept beside the employee so the
-- entitlements list can be keyed by the person it shows.
create table _HR_AngajatXTichet (
    IdAngajat integer,
    IdPersoana integer,
    IdTipTichet integer not null,
    DeLa timestamp not null,
    PanaLa timestamp,
    Valoare numeric(18,4),
    Cant integer
);
create index IX_HR_AngajatXTichet on _HR_AngajatXTichet (IdAngajat);
create index IX_HR_AngajatXTichet_Pers on _HR_AngajatXTichet (IdPersoana, IdTipTichet, DeLa);

create table _HR_AngajatOreSpeciale (
    IdOraSpeciala integer not null primary key,
    IdAngajat integer not null,
    IdTipOraSpeciala integer,
    DeLa timestamp,
    PanaLa timestamp,
    Comentariu varchar(1000),
    NrOreZi numeric(18,4)
);
create index IX_HR_AngajatOreSpeciale on _HR_AngajatOreSpeciale (IdAngajat);

-- Planned deductions, and the one-off or scheduled payments and deductions of
-- the payments list, in one table keyed by IdRetinere (the key that both
-- screens read and write).
create table _HR_AngajatRetinere (
    IdRetinere integer not null primary key,
    IdAngajat integer not null,
    IdTipRetinere integer,
    DataInceput timestamp,
    DataSfarsit timestamp,
    Observatii varchar(2000),
    SumaTotala numeric(18,4),
    SumaLunara numeric(18,4),
    LimitaLunara numeric(18,4),
    IsLimitaProcent smallint not null default 0,
    IdValuta integer,
    IdBeneficiar integer,
    IsActiv smallint not null default 1,
    Valoare numeric(18,4),
    IsProgramata smallint not null default 0,
    laAvansOrLichidare smallint,
    retValOrProc smallint,
    dinBrutOrNet smallint
);
create index IX_HR_AngajatRetinere on _HR_AngajatRetinere (IdAngajat);

create table _HR_AngajatBonus (
    IdBonus integer not null primary key,
    IdAngajat integer not null,
    IdTipBonus integer,
    IdTipFrecv integer,
    DataInceput timestamp,
    DataSfarsit timestamp,
    Observatii varchar(2000),
    SumaLei numeric(18,4),
    SumaValuta numeric(18,4),
    IdValuta integer,
    IsSumaBruta smallint not null default 1,
    IsNatura smallint not null default 0,
    IsActiv smallint not null default 1
);
create index IX_HR_AngajatBonus on _HR_AngajatBonus (IdAngajat);

-- Income of past months, the base of medical leaves for months before the
-- payroll kept its own settlements (CanEdit 1); settled months are written by
-- the settlement (CanEdit 0).
create table _HR_AngajatIstoricVenituri (
    IdAngajat integer not null,
    An integer not null,
    Luna integer not null,
    ZileLucratoare integer,
    ZileLucrate integer,
    ZileCM_Unitate integer,
    ZileCM_FNUASS integer,
    TotalSalariu numeric(18,4),
    IndCM_Unitate numeric(18,4),
    IndCM_FNUASS numeric(18,4),
    VenitBrut numeric(18,4),
    VenitNet numeric(18,4),
    CanEdit numeric(18,4),
    primary key (IdAngajat, An, Luna)
);

-- Job functions with their occupation code.
create table _HR_Functie (
    IdFunctie integer not null primary key,
    Denumire varchar(200),
    IdCategorieFunctie integer,
    IdGrupFunctie integer,
    IsActiv smallint not null default 1,
    CodCOR integer
);

-- Kind of each general dictionary ('HR' for the payroll's code lists) and
-- whether its elements are fixed by the program.
create table _DictionarType (
    IdDic integer not null primary key,
    Tip varchar(10) not null,
    IsSystem smallint not null default 0
);
