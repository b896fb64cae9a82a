-- Performance-pay data of warehouses and pharmacies, per data month, apart
-- from the payroll proper. IdTip tells pharmacy months (1) from warehouse
-- months (0); each screen gives its new months its own kind.
create table _S_DateMaster (
    IdDateMaster integer not null primary key,
    An integer,
    Luna integer,
    Comentariu varchar(500),
    IdTip integer not null default 0
);

create table _S_DateDepozite (
    IdDateDepozit integer not null primary key,
    IdDateMaster integer not null,
    IdSalariat integer,
    An integer,
    Luna integer,
    SalariuBrut double precision,
    V_PlanPlanificat double precision,
    V_PlanRealizat double precision,
    V_ProcRealizat double precision,
    V_Pondere double precision,
    V_ProcentCfPondere double precision,
    I_PlanPlanificat double precision,
    I_PlanRealizat double precision,
    I_ProcentRealizat double precision,
    I_Pondere double precision,
    I_ProcentCfPondere double precision,
    PP_PlanPlanificat double precision,
    PP_PlanRealizat double precision,
    PP_ProcentRealizat double precision,
    PP_Pondere double precision,
    PP_ProcentCfPondere double precision,
    Total_ProcentRealizConfPonderi double precision,
    ZileLucratoare double precision,
    ZileLucrate double precision,
    CO double precision,
    CM double precision,
    SalariuBrutAferentZileLucrate double precision,
    SalariuAjustatCuProcRealizare double precision,
    IndemnizatieCO double precision,
    IndemnizatieCM double precision,
    AlteDrepturi double precision,
    SalBrutRealizat double precision,
    SalNetAferentBrutuluiRealizat double precision,
    Tel_BugetAlocat double precision,
    Tel_Consumat double precision,
    Tel_DifDeRetinut double precision,
    Comb_KMInteresPersonal double precision,
    Comb_ValDeRetinut double precision,
    AlteRetineri double precision
);

create index IX_S_DateDepozite_Master on _S_DateDepozite (IdDateMaster);

-- Vanzari_Producator1 / Vanzari_Producator2 are the sales of the two
-- partner manufacturers whose shares earn their own percentages.
create table _S_DateFarmacii (
    IdDateFarmacii integer not null primary key,
    IdDateMaster integer not null,
    An integer,
    Luna integer,
    IdUnitate integer,
    FGVanzariBaza double precision,
    FGVanzari double precision,
    FGTva double precision,
    VanzariPromoBaza double precision,
    Promotii double precision,
    VanTVAFaraPromo double precision,
    Programe double precision,
    ProgrameTVA double precision,
    ProgrameFaraTVA double precision,
    Productie double precision,
    Altele double precision,
    Altele_1 double precision,
    Altele_2 double precision,
    Vanzari_Producator1 double precision,
    RX_total double precision,
    Vanzari_Producator2 double precision,
    RX_AB double precision,
    RX_1 double precision,
    RX_2 double precision,
    Proc_15 double precision,
    Proc_25 double precision,
    Proc_12 double precision,
    Proc_17 double precision,
    Proc_15_1 double precision,
    Proc_4 double precision,
    Proc_8 double precision,
    Proc_7 double precision,
    Proc_9 double precision,
    FSN double precision,
    FSN_FN double precision,
    Procent double precision,
    FS double precision,
    FSN_FIX double precision
);

create index IX_S_DateFarmacii_Master on _S_DateFarmacii (IdDateMaster);

-- Definitions of the performance-pay parameters.
create table _S_Parametrii (
    IdParametru integer not null primary key,
    IsActiv smallint not null default 1,
    IdTip integer,
    IsObligatoriu smallint not null default 0,
    Nume varchar(100),
    ValImplicita numeric(18,4),
    Formula varchar(1000),
    Descriere bytea,
    Ordine integer
);
