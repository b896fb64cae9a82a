-- A counter's name is one key whatever its case. Earlier builds looked the
-- name up without regard to case but kept it as first written, so two first
-- calls at once with the same name in different case could each add a row
-- and hand out the same values. The rows of one name merge into the one
-- first in order, keeping the highest value (no value is given twice), and a
-- unique index on the lower-cased name makes the next value one statement
-- (insert ... on conflict on that index) for any spelling.

update _Counter set Valoare = (
    select max(c.Valoare) from _Counter c where lower(c.Nume) = lower(_Counter.Nume));
delete from _Counter where exists (
    select 1 from _Counter c where lower(c.Nume) = lower(_Counter.Nume) and c.Nume < _Counter.Nume);
create unique index _Counter_NumeKey on _Counter (lower(Nume));

update _CounterNrDoc set Valoare = (
    select max(c.Valoare) from _CounterNrDoc c where lower(c.Nume) = lower(_CounterNrDoc.Nume));
delete from _CounterNrDoc where exists (
    select 1 from _CounterNrDoc c where lower(c.Nume) = lower(_CounterNrDoc.Nume) and c.Nume < _CounterNrDoc.Nume);
create unique index _CounterNrDoc_NumeKey on _CounterNrDoc (lower(Nume));
