-- The header line of exported and printed report results (the company's
-- name and address as the user wants them over a report).
insert into _Initializari (Nume, Valoare) select 'Antet', '' where not exists (select 1 from _Initializari where Nume = 'Antet');
