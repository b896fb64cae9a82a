-- The stage rows of a salary month: the timesheet (one row per employee,
-- contract annex and day), the advance and the settlement (per employee and
-- contract, with its cost-centre breakdown per annex and the employee's tax
-- data). The fetch procedures rewrite them; the screens correct them.
-- Hours are whole numbers; amounts are money (four decimals).
create table _HR_Pontaj (
    IdFG integer not null,
    IdLunaSalariu integer not null,
    IdAngajat integer not null,
    An integer not null,
    Luna integer not null,
    Zi integer not null,
    IdContractAditional integer not null,
    Data timestamp,
    OreLucrate integer not null default 0,
    OreSuplimentare100 integer not null default 0,
    OreNoapte integer not null default 0,
    OreNemotivate integer not null default 0,
    OreConcediuFaraPlata integer not null default 0,
    OreSomajTehnic integer not null default 0,
    OreConcediuOdihna integer not null default 0,
    OreConcediuBoala integer not null default 0,
    OreConcediuBoalaProf integer not null default 0,
    OreConcediuAccidentMunca integer not null default 0,
    OreConcediuMaternitate integer not null default 0,
    OreProgramRedusMat integer not null default 0,
    OreProgramRedusBoala integer not null default 0,
    OreNorma integer not null default 0,
    OreContract integer not null default 0,
    OrePlatite75 integer not null default 0,
    OreConcediuDecesRudaGR1 integer not null default 0,
    OreConcediuPaternal integer not null default 0,
    OreConcediuCasatorie integer not null default 0,
    OreSuplWeekend integer not null default 0,
    OreSuplSarbatori integer not null default 0,
    OreNoapteSarbatori integer not null default 0,
    OreConcediuCrestereCopil integer not null default 0,
    TipZi varchar(20),
    IsPremiuAvans integer not null default 0,
    IsPerioadaProba integer not null default 0,
    primary key (IdFG, IdLunaSalariu, IdAngajat, An, Luna, Zi, IdContractAditional)
);
create index IX_HR_Pontaj_Luna on _HR_Pontaj (IdLunaSalariu, IdAngajat);

create table _HR_AvansSalariu (
    IdAngajat integer not null,
    IdLunaSalariu integer not null,
    IdContract integer not null,
    Avans numeric(18,4) not null default 0,
    RetinereCAR numeric(18,4) not null default 0,
    AlteRetineri numeric(18,4) not null default 0,
    RestPlata numeric(18,4) not null default 0,
    PlataCard numeric(18,4) not null default 0,
    PlataCash numeric(18,4) not null default 0,
    primary key (IdAngajat, IdLunaSalariu, IdContract)
);
create index IX_HR_AvansSalariu_Luna on _HR_AvansSalariu (IdLunaSalariu);

-- The settlement of an employee's contract in a month.
create table _HR_LichidareG (
    IdLunaSalariu integer not null,
    An integer not null,
    Luna integer not null,
    IdAngajat integer not null,
    IdContract integer not null,
    SalariuBrutZL numeric(18,4) not null default 0,
    ProcRealizare numeric(18,4) not null default 100,
    DiferentaPlan numeric(18,4) not null default 0,
    IndemnizatieCO numeric(18,4) not null default 0,
    PremiiCO numeric(18,4) not null default 0,
    Salariu75 numeric(18,4) not null default 0,
    SalariuSupl numeric(18,4) not null default 0,
    SalariuOreNoapte numeric(18,4) not null default 0,
    OreWeekend numeric(18,4) not null default 0,
    OreSarbatori numeric(18,4) not null default 0,
    OreNoapteSarbatori numeric(18,4) not null default 0,
    AlteDrepturi numeric(18,4) not null default 0,
    Premii numeric(18,4) not null default 0,
    Penalizari numeric(18,4) not null default 0,
    TotalSalarii numeric(18,4) not null default 0,
    CMUnitate numeric(18,4) not null default 0,
    CMFNUASS numeric(18,4) not null default 0,
    VenitBrut numeric(18,4) not null default 0,
    RestPlata numeric(18,4) not null default 0,
    PlataCard numeric(18,4) not null default 0,
    PlataCash numeric(18,4) not null default 0,
    Popriri numeric(18,4) not null default 0,
    Garantii numeric(18,4) not null default 0,
    AlteRet numeric(18,4) not null default 0,
    RateAC numeric(18,4) not null default 0,
    AlteCAstiguri numeric(18,4) not null default 0,
    ValAvansCO numeric(18,4) not null default 0,
    primary key (IdLunaSalariu, IdAngajat, IdContract)
);

-- The settlement split by the cost centres of the contract's annexes.
create table _HR_Lichidare (
    IdLunaSalariu integer not null,
    IdAngajat integer not null,
    IdContractAditional integer not null,
    IdContract integer not null,
    SalariuBrutZL numeric(18,4) not null default 0,
    ProcRealizare numeric(18,4) not null default 100,
    DiferentaPlan numeric(18,4) not null default 0,
    IndemnizatieCO numeric(18,4) not null default 0,
    PremiiCO numeric(18,4) not null default 0,
    Salariu75 numeric(18,4) not null default 0,
    AlteDrepturi numeric(18,4) not null default 0,
    SalariuSupl numeric(18,4) not null default 0,
    OreWeekend numeric(18,4) not null default 0,
    SalariuOreNoapte numeric(18,4) not null default 0,
    OreSarbatori numeric(18,4) not null default 0,
    OreNoapteSarbatori numeric(18,4) not null default 0,
    Premii numeric(18,4) not null default 0,
    Penalizari numeric(18,4) not null default 0,
    TotalSalarii numeric(18,4) not null default 0,
    CMUnitate numeric(18,4) not null default 0,
    CMFNUASS numeric(18,4) not null default 0,
    VenitBrut numeric(18,4) not null default 0,
    RestPlata numeric(18,4) not null default 0,
    PlataCard numeric(18,4) not null default 0,
    PlataCash numeric(18,4) not null default 0,
    primary key (IdLunaSalariu, IdAngajat, IdContractAditional)
);

-- The employee's tax data of the month (all contracts together).
create table _HR_LichidareAngajat (
    IdLunaSalariu integer not null,
    IdAngajat integer not null,
    IsPensionar integer not null default 0,
    IsAngajatH integer not null default 0,
    IsMembruCA integer not null default 0,
    NrPersIntretinere integer not null default 0,
    VenitBrut numeric(18,4) not null default 0,
    ValoareTichete numeric(18,4) not null default 0,
    CAS numeric(18,4) not null default 0,
    CASS numeric(18,4) not null default 0,
    Somaj numeric(18,4) not null default 0,
    VenitNET numeric(18,4) not null default 0,
    BazaCalculReducere numeric(18,4) not null default 0,
    DeducereAcordata numeric(18,4) not null default 0,
    BazaCalculImpozit numeric(18,4) not null default 0,
    Impozit numeric(18,4) not null default 0,
    SalariuNET numeric(18,4) not null default 0,
    BazaContributii numeric(18,4) not null default 0,
    CAM numeric(18,4) not null default 0,
    CASAngajator numeric(18,4) not null default 0,
    CASSAngajator numeric(18,4) not null default 0,
    SomajAngajator numeric(18,4) not null default 0,
    FGCS numeric(18,4) not null default 0,
    CCI numeric(18,4) not null default 0,
    Accidente numeric(18,4) not null default 0,
    primary key (IdLunaSalariu, IdAngajat)
);

-- What the employer owes the state for the month, one row per obligation
-- (written by _HR_CalculDariLichidare from the settlement).
create table _HR_DariLichidare (
    IdLunaSalariu integer not null,
    Cod varchar(20) not null,
    Denumire varchar(200) not null,
    Baza numeric(18,4) not null default 0,
    Suma numeric(18,4) not null default 0,
    primary key (IdLunaSalariu, Cod)
);
