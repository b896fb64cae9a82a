-- The cancellations of incoming documents and the returns to the supplier.
--
-- Which document type each cancellation type takes ('A'; the returns to the
-- supplier check theirs in their own procedures):
-- the database checks a cancellation against it whatever the screen
-- offered. Each cancellation kind has a type of its own: the supplier
-- invoice's 374, the supplier service invoice's 351, the cancellation of a
-- service invoice return 376.
insert into _TipTranAnulareRetur (IdTipTran, IdTipTranSursa, Sens)
select T.IdTipTran, T.IdTipTranSursa, T.Sens from (
    select 374 as IdTipTran, 819 as IdTipTranSursa, 'A' as Sens
    union all select 351, -120001, 'A'
    union all select 376, -200020, 'A') T
where not exists (select 1 from _TipTranAnulareRetur X where X.IdTipTran = T.IdTipTran);

-- The screens that open each kind's documents.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select 374 as IdTipTran, 'TFFDocAnulareFacturaIntrare' as DenumireClasa
    union all select 351, 'TFFDocAnulareFacturaServiciiFurnizor'
    union all select 376, 'TFFDocAnulareReturFacturaServiciiFurnizor'
    union all select 827, 'TFFDocReturFacturaFurnizor'
    union all select 360, 'TFFDocAvizReturFacturaFurnizor'
    union all select 380, 'TFFDocReturAvizIntrare'
    union all select -200020, 'TFFDocReturFacturaServiciiFurnizor') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- The posting source of the supplier return invoices: the document's lines
-- and values as for every document, and whether the invoice was made from
-- a return note (DinAviz 1: the goods already left with the note, so the
-- invoice moves them from the goods to be invoiced, not from stock).
create view _vw_C_Contare_D_ReturFurnizor as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt,
       case when exists (select 1 from _DocumentXDocument X inner join _Document N on N.IdSpatiu = X.IdSpatiuChild
                         and N.IdDocument = X.IdDocumentChild
                         where X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument and N.IdTipTran = 360)
            then 1 else 0 end as DinAviz
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument;
