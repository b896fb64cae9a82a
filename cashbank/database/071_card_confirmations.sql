-- Card collections confirmed by bank statements. A card collection is a
-- note that puts money on the sums in transit (5125): the cards' takings
-- of a day, waiting for the bank. A statement confirms them, whole or in
-- part (an amount typed by the user), with a note of its own that moves
-- the amount from 5125 to the statement's bank account; what is left of a
-- card collection waits for the next statement.
create table _CardConfirmat (
    IdCardConfirmat integer not null primary key,
    IdSpatiu integer not null,
    IdAccountingNoteCard integer not null,
    IdAccountingNote integer,
    IdContBanca integer,
    Data timestamp(3),
    Valoare numeric(18,4) not null
);
create index IX_CardConfirmat_Card on _CardConfirmat (IdSpatiu, IdAccountingNoteCard);

-- Every card collection with its value, its 5125 account and what the
-- statements have not confirmed of it yet.
create view _vw_CarduriDeConfirmat as
select N.IdSpatiu, N.IdAccountingNote, coalesce(N.DocumentDate, N.Data) as Data, N.DocumentNumber, S.Valoare,
       S.IdAccount,
       S.Valoare - coalesce((select sum(C.Valoare) from _CardConfirmat C where C.IdSpatiu = N.IdSpatiu
                             and C.IdAccountingNoteCard = N.IdAccountingNote), 0) as ValoareDisponibila
from _C_AccountingNote N
inner join (select D.IdSpatiu, D.IdAccountingNote, sum(D.DebitValue) as Valoare, min(D.IdDebitAccount) as IdAccount
            from _C_AccountingNoteDetail D
            inner join _C_AccountAll A on A.IdAccount = D.IdDebitAccount
            where A.Symbol like '5125%'
            group by D.IdSpatiu, D.IdAccountingNote) S
  on S.IdSpatiu = N.IdSpatiu and S.IdAccountingNote = N.IdAccountingNote
where N.State >= 0;
