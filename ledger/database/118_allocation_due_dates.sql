-- Invoices get their due date: a supplier invoice is due its payment term
-- after the invoice date, the term being the invoice document's own
-- (_FacturaIn) or else the supplier's; a customer invoice has none.
-- What is settled is read per invoice (the partner's rows only), not for
-- every invoice of the company before the partner is chosen.
drop view _vw_DocumenteDocAlocare;
drop view _vw_FacturiAlocare;

create view _vw_FacturiAlocare as
select X.IdSpatiu, X.IdAccountingNote, X.IdPartener, X.Sens, X.IdValuta, X.IdAccount, X.TipCont,
       X.IdTipDocumentContabil, X.DocumentNumber, X.DocumentDate, X.TipDocument, X.Partener,
       case when X.Sens = 'F' then fnAddDays(X.DocumentDate, coalesce(X.TermenFactura, X.TermenFurnizor)) end
         as DataScadenta,
       X.Valoare,
       X.Alocat + X.Compensat as ValoareAlocata,
       X.Valoare - X.Alocat - X.Compensat as ValoareNealocata
from (select T.IdSpatiu, T.IdAccountingNote, T.IdPartener, T.Sens, T.IdValuta, T.IdAccount, T.TipCont,
             T.IdTipDocumentContabil, T.DocumentNumber, T.DocumentDate, TD.Denumire as TipDocument,
             F.Nume as Partener, T.Valoare, Fu.TermenPlata as TermenFurnizor,
             (select min(FI.TermenPlata) from _C_AccountingNote_All NA
              inner join _C_DocXDocument DX on DX.IdDoc = NA.IdDoc
              inner join _FacturaIn FI on FI.IdSpatiu = DX.IdSpatiu and FI.IdDocument = DX.IdDocument
              where NA.IdSpatiu = T.IdSpatiu and NA.IdAccountingNote = T.IdAccountingNote) as TermenFactura,
             coalesce((select sum(AX.ValoareAlocata) from _C_AccountingNote_AlocareXDoc AX
                       inner join _DocumentFinanciar M on M.IdSpatiu = AX.IdSpatiu
                         and M.IdDocumentFinanciar = AX.IdDocumentFinanciar
                       where AX.IdSpatiu = T.IdSpatiu and AX.IdAccountingNoteDoc = T.IdAccountingNote
                         and coalesce(M.IsAnulat, 0) = 0), 0) as Alocat,
             coalesce((select sum(case when MD.Valoare < 0 then -MD.Valoare else MD.Valoare end)
                       from _C_AccountingNoteMasterDetail MD
                       inner join _C_AccountingNoteMaster A on A.IdAccountingNoteMaster = MD.IdAccountingNoteMaster
                       inner join _C_Document D on D.IdDocumentC = A.IdDocumentC
                       where MD.IdSpatiu = T.IdSpatiu and MD.IdAccountingNote = T.IdAccountingNote
                         and coalesce(D.IsAnulat, 0) = 0), 0) as Compensat
      from _vw_C_NotaPartenerTip T
      left join _C_TipDocumentContabil TD on TD.IdTipDocumentContabil = T.IdTipDocumentContabil
      left join _Firma F on F.IdFirma = T.IdPartener
      left join _Furnizor Fu on Fu.IdFirma = T.IdPartener
      where T.Tip = 'F') X;

create view _vw_DocumenteDocAlocare as
select * from _vw_FacturiAlocare where ValoareNealocata > 0;
