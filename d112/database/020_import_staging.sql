-- The staged lines of the payroll files without a key: a session's lines
-- are written, read once in order and removed within one transaction, and
-- the table holds at most one file of each importing session, so an index
-- would only double the work of every line of a month's thirty thousand.
drop table CSVVelmora_impD112;
create table CSVVelmora_impD112 (
    Sesiune varchar(200) not null,
    Id integer not null,
    Continut text not null
);

-- sv_ImpCSVLinii keeps, from here on, one row a filed file: its lines as one
-- text (line breaks LF, the first line numbered NrLinie = 1), read back
-- whole by the processing.
