-- The stock documents' posting source with the line values as the
-- document bases write them (Valoare, ValTVA, ValCost, ValAmanunt);
-- ValoareTVA stays as the name templates written before used for the VAT.
drop view _vw_C_Contare_D_Document;
create view _vw_C_Contare_D_Document as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt, V.ValTVA as ValoareTVA
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument;

-- Nothing reads the VAT under its old column name any more (its values
-- were copied to ValTVA by the documents' side).
alter table _ElemDocumentValoare drop column ValoareTVA;

-- The financial documents' posting source: one row per document (its key
-- under the name every posting source shares, IdDocument).
create view _vw_C_Contare_DF_DocumentFinanciar as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
       F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
       F.Comment as Comentariu
from _DocumentFinanciar F;
