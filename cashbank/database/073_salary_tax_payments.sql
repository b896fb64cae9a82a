-- Payments of the salary taxes a salary note (accounting document type 48)
-- left on the "4" accounts it credits: each payment is a bank payment of
-- kind -220011 of the statement's account, tied to the note and the
-- account it pays (_C_AccountingNoteXDocumentFinanciar), which tells what
-- of the account is left to pay.
create table _C_AccountingNoteXDocumentFinanciar (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdAccountingNote integer not null,
    IdAccount integer not null,
    Valoare numeric(18,4) not null,
    primary key (IdSpatiu, IdDocumentFinanciar)
);
create index IX_C_AccountingNoteXDocFin_Note on _C_AccountingNoteXDocumentFinanciar (IdSpatiu, IdAccountingNote, IdAccount);

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -220011, 'Plata taxe salarii', 23, 1, 'PTS'
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = -220011);
insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select -220011, 'Plata taxe salarii', 'Plata taxe salarii', 'O', 'Banca,', 0
where not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = -220011);

-- The posting source of a salary-tax payment: the tax account it pays and
-- the statement account's ledger account.
create view _vw_C_Contare_DF_TaxeSalarii as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
       F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs,
       F.Comment as Comentariu, F.ValDocument * coalesce(F.Curs, 1) as ValoareLei,
       A.Symbol as ContTaxa, CB.SymbolCont as ContBanca
from _DocumentFinanciar F
inner join _C_AccountingNoteXDocumentFinanciar X on X.IdSpatiu = F.IdSpatiu and X.IdDocumentFinanciar = F.IdDocumentFinanciar
inner join _C_AccountAll A on A.IdAccount = X.IdAccount
left join _DocumentBanca B on B.IdSpatiu = F.IdSpatiu and B.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _ContBanca CB on CB.IdContBanca = B.IdContBancaProprie;
