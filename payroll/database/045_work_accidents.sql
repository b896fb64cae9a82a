-- The indemnity of a medical leave for a work accident or an occupational
-- disease (certificate indemnity codes 03 and 04), by period: its
-- percentage of the calculation base and the work days the employer pays
-- before the accident insurance takes over.
-- docs/payroll-parameters.md names the legal source of each value.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(46, 'Accident de munca: indemnizatia (%)', 'CM_ACCIDENT_PROCENT', null, 1),
(47, 'Accident de munca: zile platite de angajator', 'CM_ACCIDENT_ZILE_ANGAJATOR', null, 1);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(46, '2017-01-01 00:00:00.000', null, 80),
(47, '2017-01-01 00:00:00.000', null, 3);
