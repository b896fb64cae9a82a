-- Posting transactions: the database procedures that post a kind of
-- transaction, named for the automatic posting.
create table _C_ContareTranzactii (
    IdContareTran integer not null primary key,
    Denumire varchar(300),
    Procedura varchar(300)
);
