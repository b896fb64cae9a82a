-- The settlement by the law of its month: dated rows for the rules the
-- earlier scripts had wrong or did not have. docs/payroll-parameters.md
-- names the act and article of each.

-- January 2017 alone had the ceiling of the CAS and CASS bases (5 average
-- gross salaries of 2,681 lei: 13,405); OUG 3/2017 removed both from 1
-- February 2017.
update _HR_ParametruValoare set PanaLa = '2017-01-31 00:00:00.000', Valoare = 13405
where IdParametru = 13 and DeLa = '2017-01-01 00:00:00.000';
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(13, '2017-02-01 00:00:00.000', '2017-12-31 00:00:00.000', 0);

insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(80, 'Plafonul bazei CASS datorat de angajat (lei)', 'CASS_PLAFON', null, 1),
(81, 'Concediu medical cod 02: indemnizatia scutita de CASS (0/1)', 'CM_SCUTIRE_CASS_02', null, 1),
(82, 'Concediu medical cod 03: indemnizatia scutita de CASS (0/1)', 'CM_SCUTIRE_CASS_03', null, 1),
(83, 'Concediu medical cod 04: indemnizatia scutita de CASS (0/1)', 'CM_SCUTIRE_CASS_04', null, 1),
(84, 'Concediu medical cod 01: indemnizatia scutita de CASS (0/1)', 'CM_SCUTIRE_CASS_01', null, 1),
(85, 'Concediu medical cod 07: indemnizatia scutita de CASS (0/1)', 'CM_SCUTIRE_CASS_07', null, 1),
(86, 'Concediu medical cod 10: indemnizatia scutita de CASS (0/1)', 'CM_SCUTIRE_CASS_10', null, 1),
(87, 'Concediu medical cod 01 de cel mult 7 zile (%)', 'CM_PROCENT_01_7', null, 1),
(88, 'Concediu medical cod 01 de cel mult 14 zile (%)', 'CM_PROCENT_01_14', null, 1),
(89, 'Concediu medical cod 07: zile platite de angajator', 'CM_ZILE_ANGAJATOR_07', null, 1),
(90, 'Concediu medical cod 08: zile platite de angajator', 'CM_ZILE_ANGAJATOR_08', null, 1),
(91, 'Concediu medical cod 09: zile platite de angajator', 'CM_ZILE_ANGAJATOR_09', null, 1),
(92, 'Concediu medical cod 10: zile platite de angajator', 'CM_ZILE_ANGAJATOR_10', null, 1),
(93, 'Concediu medical cod 11: zile platite de angajator', 'CM_ZILE_ANGAJATOR_11', null, 1),
(94, 'Concediu medical cod 15: zile platite de angajator', 'CM_ZILE_ANGAJATOR_15', null, 1),
(95, 'Timp partial: CAS si CASS ale angajatorului cel putin la salariul minim (0/1)', 'PT_MIN_ANGAJATOR', null, 1),
(96, 'Timp partial: CAS si CASS ale angajatului cel putin la salariul minim (0/1)', 'PT_MIN_ANGAJAT', null, 1),
(97, 'Somaj tehnic: indemnizatia (% din salariul de baza)', 'SOMAJ_TEHNIC_PROCENT', null, 1),
(98, 'Retineri: totalul lunar cel mult (% din salariul net)', 'RETINERI_PROCENT_MAX', null, 1),
(99, 'Popriri: cel mult salariul net impartit la (pentru alte datorii decat intretinerea)', 'POPRIRE_DIVIZOR', null, 1),
(63, 'Popriri pentru obligatia de intretinere: cel mult salariul net impartit la', 'POPRIRE_INTRETINERE_DIVIZOR', null, 1);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(80, '2017-01-01 00:00:00.000', '2017-01-31 00:00:00.000', 13405),
(80, '2017-02-01 00:00:00.000', null, 0),
(81, '2024-01-01 00:00:00.000', '2024-04-11 00:00:00.000', 1),
(82, '2024-01-01 00:00:00.000', '2024-04-11 00:00:00.000', 1),
(83, '2024-01-01 00:00:00.000', '2024-04-11 00:00:00.000', 1),
(84, '2024-04-12 00:00:00.000', null, 0),
(85, '2024-04-12 00:00:00.000', null, 0),
(86, '2024-04-12 00:00:00.000', null, 0),
(87, '2025-08-01 00:00:00.000', null, 55),
(88, '2025-08-01 00:00:00.000', null, 65),
(89, '2017-01-01 00:00:00.000', null, 0),
(90, '2017-01-01 00:00:00.000', null, 0),
(91, '2017-01-01 00:00:00.000', null, 0),
(92, '2017-01-01 00:00:00.000', null, 0),
(93, '2017-01-01 00:00:00.000', null, 0),
(94, '2017-01-01 00:00:00.000', null, 0),
(95, '2017-01-01 00:00:00.000', '2017-07-31 00:00:00.000', 0),
(95, '2017-08-01 00:00:00.000', '2017-12-31 00:00:00.000', 1),
(95, '2018-01-01 00:00:00.000', null, 0),
(96, '2017-01-01 00:00:00.000', '2017-12-31 00:00:00.000', 0),
(96, '2018-01-01 00:00:00.000', null, 1),
(97, '2017-01-01 00:00:00.000', null, 75),
(98, '2017-01-01 00:00:00.000', null, 50),
(99, '2017-01-01 00:00:00.000', null, 3),
(63, '2017-01-01 00:00:00.000', null, 2);

-- The medical-leave indemnity's CASS: in 2017 not withheld from the
-- employee (the health fund bore it), exempt 2018-2023, due on every code
-- but the work accidents from 1 January 2024 (OUG 115/2023), and from 12
-- April 2024 again exempt but for codes 01, 07 and 10 (the rows above).
update _HR_ParametruValoare set Valoare = 1 where IdParametru = 41 and DeLa = '2017-01-01 00:00:00.000';
update _HR_ParametruValoare set PanaLa = '2023-12-31 00:00:00.000'
where IdParametru = 41 and DeLa = '2018-01-01 00:00:00.000';
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(41, '2024-01-01 00:00:00.000', '2024-04-11 00:00:00.000', 0),
(41, '2024-04-12 00:00:00.000', null, 1);

-- A work accident's indemnity (codes 02, 03, 04) is borne by the accident
-- insurance from the first day of incapacity; an accident on the way to or
-- from work (02) is a work accident, paid at its 80 %.
update _HR_ParametruValoare set Valoare = 0 where IdParametru = 47;
update _HR_ParametruValoare set Valoare = 80 where IdParametru = 49;

-- The construction facilities cover the part of the gross up to the ceiling
-- from 22 July 2019 (OUG 43/2019), not only from 2023.
update _HR_ParametruValoare set PanaLa = '2019-07-21 00:00:00.000'
where IdParametru = 61 and DeLa = '2017-01-01 00:00:00.000';
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(61, '2019-07-22 00:00:00.000', '2022-12-31 00:00:00.000', 1);

-- Why a part-time employee owes no contributions at the minimum wage: the
-- D112's reason codes (dictionary "motivExc": 1 pupil or student, 2 a
-- person with a disability, 3 an old-age pensioner; 0 none).
alter table _HR_Angajat add column MotivExceptie smallint not null default 0;

-- The part of a contract's medical-leave indemnity that bears CASS, as the
-- settlement counted it certificate by certificate and day by day (none on
-- the rows of the years that exempt it whole).
alter table _HR_LichidareG add column CMCuCASS numeric(18,4) not null default 0;

-- What the employer pays on top of a part-time employee's own CAS and CASS
-- to reach those of the minimum wage for the days worked.
alter table _HR_LichidareAngajat add column CASDiferenta numeric(18,4) not null default 0;
alter table _HR_LichidareAngajat add column CASSDiferenta numeric(18,4) not null default 0;
-- The employee's base function is with this employer (the personal
-- deduction and the minimum-wage relief are granted there only).
alter table _HR_LichidareAngajat add column IsFunctieBaza smallint not null default 1;
