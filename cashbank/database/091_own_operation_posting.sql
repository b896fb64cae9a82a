-- The posting source of the own bank operations (bank interest, bank fees,
-- cash withdrawals): the document in lei, the ledger account of its own
-- bank account and, for a withdrawal into a desk, the desk's account.
create view _vw_C_Contare_DF_OperatiuniProprii as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
       F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
       F.Comment as Comentariu, F.ValDocument * coalesce(F.Curs, 1) as ValoareLei,
       CB.SymbolCont as ContBanca, C.SymbolCont as ContCasa
from _DocumentFinanciar F
left join _DocumentBanca B on B.IdSpatiu = F.IdSpatiu and B.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _ContBanca CB on CB.IdContBanca = B.IdContBancaProprie
left join _DocumentCasa DC on DC.IdSpatiu = F.IdSpatiu and DC.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _Casa C on C.IdCasa = DC.IdCasa
where F.IdTipDocument in (4400, 4401, -10006);
