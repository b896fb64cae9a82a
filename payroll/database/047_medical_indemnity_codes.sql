-- The medical-leave indemnity by the certificate's indemnity code: its
-- percentage of the calculation base. A code without a row of its own is
-- paid at CM_PROCENT (CM_ACCIDENT_PROCENT for a work accident or an
-- occupational disease, codes 03 and 04, which keep their own parameter).
-- docs/payroll-parameters.md names the legal source of each value.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(48, 'Concediu medical cod 01, boala obisnuita (%)', 'CM_PROCENT_01', null, 1),
(49, 'Concediu medical cod 02, accident in timpul deplasarii la/de la locul de munca (%)', 'CM_PROCENT_02', null, 1),
(50, 'Concediu medical cod 05, boala infectocontagioasa din grupa A (%)', 'CM_PROCENT_05', null, 1),
(51, 'Concediu medical cod 06, urgenta medico-chirurgicala (%)', 'CM_PROCENT_06', null, 1),
(52, 'Concediu medical cod 07, carantina (%)', 'CM_PROCENT_07', null, 1),
(53, 'Concediu medical cod 08, sarcina si lauzie (%)', 'CM_PROCENT_08', null, 1),
(54, 'Concediu medical cod 09, ingrijirea copilului bolnav (%)', 'CM_PROCENT_09', null, 1),
(55, 'Concediu medical cod 10, reducerea cu 1/4 a duratei timpului de munca (%)', 'CM_PROCENT_10', null, 1),
(56, 'Concediu medical cod 11, trecerea temporara in alt loc de munca (%)', 'CM_PROCENT_11', null, 1),
(57, 'Concediu medical cod 12, tuberculoza (%)', 'CM_PROCENT_12', null, 1),
(58, 'Concediu medical cod 13, boala cardiovasculara (%)', 'CM_PROCENT_13', null, 1),
(59, 'Concediu medical cod 14, neoplazii, SIDA (%)', 'CM_PROCENT_14', null, 1),
(60, 'Concediu medical cod 15, risc maternal (%)', 'CM_PROCENT_15', null, 1);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(48, '2017-01-01 00:00:00.000', null, 75),
(49, '2017-01-01 00:00:00.000', null, 75),
(50, '2017-01-01 00:00:00.000', null, 100),
(51, '2017-01-01 00:00:00.000', null, 100),
(52, '2017-01-01 00:00:00.000', null, 75),
(53, '2017-01-01 00:00:00.000', null, 85),
(54, '2017-01-01 00:00:00.000', null, 85),
(55, '2017-01-01 00:00:00.000', null, 25),
(56, '2017-01-01 00:00:00.000', null, 25),
(57, '2017-01-01 00:00:00.000', null, 100),
(58, '2017-01-01 00:00:00.000', null, 75),
(59, '2017-01-01 00:00:00.000', null, 100),
(60, '2017-01-01 00:00:00.000', null, 75);
