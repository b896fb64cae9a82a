-- The salary months (kind L) are primary documents of the ledger too: the
-- link of a month's notes names the month, and the list of a note's primary
-- documents tells a month by its kind code, so that a month's "Nota
-- contabila" finds the notes its posting wrote.
alter table _C_DocXDocument add column IdLunaSalariu integer;
create index IX_C_DocXDocument_LunaSalariu on _C_DocXDocument (IdSpatiu, IdLunaSalariu);

drop view _vw_C_DocumenteContabile;
create view _vw_C_DocumenteContabile as
select N.IdSpatiu, N.IdAccountingNote,
       coalesce(X.IdDocument, X.IdDocumentFinanciar, X.IdDocumentMF, X.IdLunaSalariu, X.IdDocumentC) as IdDocument,
       cast(case when X.IdDocument is not null then 'D'
                 when X.IdDocumentFinanciar is not null then 'DF'
                 when X.IdDocumentMF is not null then 'MF'
                 when X.IdLunaSalariu is not null then 'L'
                 else 'C' end as varchar(20)) as TipDocument,
       T.Denumire as TranContabil,
       N.Data
from _C_AccountingNote_All N
inner join _C_DocXDocument X on X.IdDoc = N.IdDoc
left join _C_TipDocumentContabil T on T.IdTipDocumentContabil = N.IdTipDocumentContabil;
