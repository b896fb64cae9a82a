-- The own operations' posting source takes the rest of an advance that an
-- employee gives back (-110113, into a desk or an account), which its
-- template posts against the advances account.
drop view _vw_C_Contare_DF_OperatiuniProprii;
create view _vw_C_Contare_DF_OperatiuniProprii as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
       case when F.IdTipDocument = -10006 then coalesce(F.DataContabila, F.Data) else F.Data end as DataDocument,
       F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
       F.Comment as Comentariu, F.ValDocument * coalesce(F.Curs, 1) as ValoareLei,
       CB.SymbolCont as ContBanca, C.SymbolCont as ContCasa
from _DocumentFinanciar F
left join _DocumentBanca B on B.IdSpatiu = F.IdSpatiu and B.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _ContBanca CB on CB.IdContBanca = B.IdContBancaProprie
left join _DocumentCasa DC on DC.IdSpatiu = F.IdSpatiu and DC.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _Casa C on C.IdCasa = DC.IdCasa
where F.IdTipDocument in (4400, 4401, -10006, -110110, -110113);
