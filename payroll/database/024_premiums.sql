-- Premiums on the hour rate of the timesheet's hours of special kinds, in
-- percent, by period: night hours, weekend hours, legal-holiday hours (a
-- night hour of a legal holiday takes both the night and the holiday one).
-- docs/payroll-parameters.md names the legal source of each value.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(42, 'Spor pentru munca de noapte (%)', 'SPOR_NOAPTE', null, 1),
(43, 'Spor pentru munca in zilele de sarbatoare legala (%)', 'SPOR_SARBATORI', null, 1),
(44, 'Spor pentru munca in zilele de repaus saptamanal (%)', 'SPOR_WEEKEND', null, 0);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(42, '2017-01-01 00:00:00.000', null, 25),
(43, '2017-01-01 00:00:00.000', null, 100),
(44, '2017-01-01 00:00:00.000', null, 0);
