-- Profit-tax computations: a computation covers a period, takes over the
-- trial balance at the period's end and evaluates the template's lines group
-- by group (one group per step of the screen). A line's value is the
-- database's until the user types one (IsManual 1), which a later evaluation
-- keeps.
create table _C_CalculImpozit (
    IdCalculImpozit integer not null primary key,
    DataStart timestamp(3),
    DataEnd timestamp(3),
    State integer not null default 0,
    Step integer not null default 0
);

-- The template's lines. Formula: numbers, + - * / and parentheses,
-- MIN(a; b) and MAX(a; b), and over the computation's trial balance
-- SD(p) / SC(p) final debit / credit balances, SID(p) / SIC(p) the year's
-- opening ones, RD(p) / RC(p) the year's debit / credit turnover of the
-- accounts whose symbol begins with p; R(cod) the value of another line.
create table _C_CalculImpozit_TemplateDetail (
    IdTemplateDetail integer not null primary key,
    IdTemplate integer not null default 1,
    Cod varchar(100),
    Nume varchar(1000),
    Formula varchar(1000),
    Grup varchar(500),
    NrGrup integer not null default 0,
    NrIteratieGrup integer not null default 1
);

create table _C_CalculImpozit_Sume (
    IdCalculImpozit integer not null,
    IdTemplateDetail integer not null,
    Value numeric(18,4),
    IsManual smallint not null default 0,
    primary key (IdCalculImpozit, IdTemplateDetail)
);

create table _C_CalculImpozit_Balanta (
    IdCalculImpozit integer not null,
    IdAccount integer not null,
    SoldInitialAnDebit numeric(18,4) not null default 0,
    SoldInitialAnCredit numeric(18,4) not null default 0,
    RulajLunarDebit numeric(18,4) not null default 0,
    RulajLunarCredit numeric(18,4) not null default 0,
    TotalSumeAnterioareDebit numeric(18,4) not null default 0,
    TotalSumeAnterioareCredit numeric(18,4) not null default 0,
    TotalSumeDebit numeric(18,4) not null default 0,
    TotalSumeCredit numeric(18,4) not null default 0,
    SoldFinalDebit numeric(18,4) not null default 0,
    SoldFinalCredit numeric(18,4) not null default 0,
    primary key (IdCalculImpozit, IdAccount)
);

-- The template the law gives: the accounting result (group 0), the
-- deduction limit of social-protection expenses (5% of the salaries), of
-- protocol expenses (2% of the result before them) and the sponsorship
-- credited against the tax (the least of 0.75% of the revenues and 20% of
-- the tax), at the 16% rate. The profit-tax expense (691) is no expense of
-- the base.
insert into _C_CalculImpozit_TemplateDetail (IdTemplateDetail, IdTemplate, Cod, Nume, Formula, Grup, NrGrup, NrIteratieGrup) values
(1, 1, 'VEN', 'Venituri totale', 'RC(7)', 'Rezultat contabil', 0, 1),
(2, 1, 'CHE', 'Cheltuieli totale (fara impozitul pe profit)', 'RD(6) - RD(691)', 'Rezultat contabil', 0, 1),
(3, 1, 'RCT', 'Rezultat contabil', 'R(VEN) - R(CHE)', 'Rezultat contabil', 0, 2),
(4, 1, 'CSP', 'Cheltuieli sociale (6458)', 'RD(6458)', '6458 - Deducere protectie sociala', 1, 1),
(5, 1, 'FSL', 'Fond de salarii (641)', 'RD(641)', '6458 - Deducere protectie sociala', 1, 1),
(6, 1, 'LSP', 'Limita deductibila 5% din fondul de salarii', 'R(FSL) * 0.05', '6458 - Deducere protectie sociala', 1, 2),
(7, 1, 'NSP', 'Cheltuieli sociale nedeductibile', 'MAX(R(CSP) - R(LSP); 0)', '6458 - Deducere protectie sociala', 1, 3),
(8, 1, 'CPR', 'Cheltuieli de protocol (623)', 'RD(623)', '623 - Protocol', 2, 1),
(9, 1, 'LPR', 'Limita deductibila 2% din rezultatul fara protocol', 'MAX((R(RCT) + R(CPR)) * 0.02; 0)', '623 - Protocol', 2, 2),
(10, 1, 'NPR', 'Cheltuieli de protocol nedeductibile', 'MAX(R(CPR) - R(LPR); 0)', '623 - Protocol', 2, 3),
(11, 1, 'SPO', 'Sponsorizari (6582)', 'RD(6582)', '6582 - Deductibilitate sponsorizare', 3, 1),
(12, 1, 'PIM', 'Profit impozabil', 'MAX(R(RCT) + R(NSP) + R(NPR) + R(SPO); 0)', '6582 - Deductibilitate sponsorizare', 3, 2),
(13, 1, 'IBR', 'Impozit pe profit 16%', 'R(PIM) * 0.16', '6582 - Deductibilitate sponsorizare', 3, 3),
(14, 1, 'LSS', 'Limita sponsorizare', 'MIN(R(VEN) * 0.0075; R(IBR) * 0.2)', '6582 - Deductibilitate sponsorizare', 3, 4),
(15, 1, 'SSC', 'Sponsorizare scazuta din impozit', 'MIN(R(SPO); R(LSS))', '6582 - Deductibilitate sponsorizare', 3, 5),
(16, 1, 'IMP', 'Impozit pe profit datorat', 'MAX(R(IBR) - R(SSC); 0)', '6582 - Deductibilitate sponsorizare', 3, 6);

-- Lines the user adds continue above the template's own.
insert into _Counter (Nume, Valoare)
select 'CalculImpozitTemplateDetail', coalesce((select max(IdTemplateDetail) from _C_CalculImpozit_TemplateDetail), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'calculimpozittemplatedetail');
