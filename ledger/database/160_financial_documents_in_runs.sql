-- The posting runs see financial documents as they see stock documents:
-- their number, date, primary type (through their transaction type) and
-- state come from their head, so that a run offers them once confirmed and
-- not cancelled, and names them on its lines.
drop view _vw_C_DocXDocumentContare;
create view _vw_C_DocXDocumentContare as
select X.IdDocXDoc, X.IdDoc, X.IdSpatiu, X.IdDocumentFinanciar, X.IdDocument, X.IdDocumentMF, X.IdDocumentC,
       X.IdLocatie, X.IdDocumentFinanciarMaster, X.IdDocumentMFMaster, X.IdAlocare,
       coalesce(X.Numar, D.NumarDocument, D.Numar, F.Numar) as Numar,
       coalesce(X.Data, D.DataDocument, F.Data) as Data,
       coalesce(X.IdTipDocument, M.IdTipDocument, MF.IdTipDocument) as IdTipDocument,
       coalesce(D.IsConfirmat, F.IsConfirmat) as IsConfirmat,
       coalesce(D.IsAnulat, F.IsAnulat) as IsAnulat
from _C_DocXDocument X
left join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument
left join _C_TipTranXTipDocPrimar M on M.IdTipTran = D.IdTipTran
left join _DocumentFinanciar F on F.IdSpatiu = X.IdSpatiu and F.IdDocumentFinanciar = X.IdDocumentFinanciar
left join _C_TipTranXTipDocPrimar MF on MF.IdTipTran = F.IdTipDocument;
