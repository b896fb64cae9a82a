-- The printed return delivery note holds as many lines as its form has
-- rows; the company may change the number in "Initializari".
insert into _Initializari (Nume, Valoare) select 'NrMaxPozAviz', '20'
where not exists (select 1 from _Initializari where upper(Nume) = 'NRMAXPOZAVIZ');
