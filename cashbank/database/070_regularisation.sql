-- Regularisations of invoices through accounting notes: an accounting
-- document (_C_Document, kind -120008) whose allocation master
-- (_C_AccountingNoteMaster, IdAccountingNote = the payment note being
-- allocated) shares that note's amount out to invoice notes of the same
-- partner and currency (_C_AccountingNoteMasterDetail). Its own note is
-- the database's, linked to the document through _C_DocXDocument.

create table _C_Regularizare (
    IdAccountingNoteMaster integer not null primary key,
    IdPartener integer,
    IdValuta integer,
    ExchangeRate numeric(16,6)
);

-- What a payment note has left to allocate: its value less its allocations
-- that are not cancelled and less the lines of its confirmed
-- regularisations that are not cancelled. A regularisation being typed
-- takes nothing of the note until it is confirmed.
create view _vw_C_AccountingNoteValDeAlocat as
select P.IdSpatiu, P.IdAccountingNote, P.IdPartener, P.Sens, P.Valoare,
       P.ValoareNealocata - coalesce(R.Regularizat, 0) as DeAlocat
from _vw_DocFinanciareAlocare P
left join (select A.IdSpatiu, A.IdAccountingNote, sum(MD.Valoare) as Regularizat
           from _C_AccountingNoteMaster A
           inner join _C_Document D on D.IdDocumentC = A.IdDocumentC
           inner join _C_AccountingNoteMasterDetail MD on MD.IdAccountingNoteMaster = A.IdAccountingNoteMaster
           where D.IdTipDocument = -120008 and D.IsConfirmat = 1 and coalesce(D.IsAnulat, 0) = 0
           group by A.IdSpatiu, A.IdAccountingNote) R
  on R.IdSpatiu = P.IdSpatiu and R.IdAccountingNote = P.IdAccountingNote;

create index IX_C_AccountingNoteMaster_Nota on _C_AccountingNoteMaster (IdSpatiu, IdAccountingNote);
