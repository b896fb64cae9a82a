-- The part of an employee's monthly income tax he asks the employer to
-- direct to a non-profit entity (Tip 1: Denumire, CodFiscal) or to a private
-- scholarship contract (Tip 2: CNPBeneficiar, NrContract, DataContract), at
-- Cota percent of the tax, for the months from DeLa to PanaLa. The month's
-- D112 declares each row in the employee's section E.4 and their totals in
-- the employer's. The shares of one month never exceed REDIR_IMPOZIT_PROCENT.
create table _HR_AngajatRedirectionare (
    IdRedirectionare integer not null primary key,
    IdAngajat integer not null,
    Tip smallint not null default 1,
    Denumire varchar(50),
    CodFiscal varchar(15),
    CNPBeneficiar varchar(13),
    NrContract varchar(30),
    DataContract timestamp,
    Cota numeric(4,2) not null,
    DeLa timestamp not null,
    PanaLa timestamp
);
create index IX_HR_AngajatRedirectionare on _HR_AngajatRedirectionare (IdAngajat);

-- docs/payroll-parameters.md names the legal source.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(62, 'Redirectionare impozit prin angajator: cota maxima din impozitul lunar (%)', 'REDIR_IMPOZIT_PROCENT', null, 1);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(62, '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
(62, '2023-01-01 00:00:00.000', null, 3.5);
