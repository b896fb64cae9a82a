-- The premium of overtime hours on the hour rate, in percent, by period.
-- The general value is the labour code's floor; a firm that pays more (or
-- its collective contract says so) adds its own value, which wins.
-- docs/payroll-parameters.md names the legal source.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(45, 'Spor pentru orele suplimentare (%)', 'SPOR_SUPL', null, 1);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(45, '2017-01-01 00:00:00.000', null, 75);
