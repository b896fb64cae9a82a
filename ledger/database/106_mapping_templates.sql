-- A primary type's mapping to an accounting document type names the
-- template its transactions are posted by: mappings saved without one take
-- it from the type's transactions' links (the lowest, when they differ).
update _C_TipDocumentContabilXTipDocument
set IdMachetaContare = (select min(X.IdMachetaContare) from _C_MachetaContareXTipTran X
                        inner join _C_TipTranXTipDocPrimar T on T.IdTipTran = X.IdTipTran
                        where T.IdTipDocument = _C_TipDocumentContabilXTipDocument.IdElemDic)
where IdMachetaContare is null;
