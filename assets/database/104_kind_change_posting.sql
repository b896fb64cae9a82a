-- The posting source of a card that changes kind (a fixed asset becomes an
-- inventory object, -110003, or back, -120040): its value and depreciation
-- before the change, with its accounts before (ContMF, ContAmort) and after
-- (ContMFNou, ContAmortNou) it, each the card's own, else its class's, else
-- its kind's.
create view _vw_C_Contare_MF_SchimbareTip as
select D.IdSpatiu, D.IdDocumentMF as IdDocument, D.IdTipTran, D.IdFisaMF, D.DataDocument, D.NumarDocument,
       D.Descriere, O.Denumire, O.NrInventar, O.InitialValue, O.CurrentValue,
       O.InitialValue - O.CurrentValue as AmortizareCumulata,
       coalesce(X.IdContMF, C.ContMF, I.ContMF) as ContMF, coalesce(X.IdContAmort, C.ContAmort, I.ContAmort) as ContAmort,
       coalesce(XN.IdContMF, CN.ContMF, IDN.ContMF) as ContMFNou,
       coalesce(XN.IdContAmort, CN.ContAmort, IDN.ContAmort) as ContAmortNou
from _MF_Document D
inner join _MF_FisaIstoric O on O.IdSpatiu = D.IdSpatiu and O.IdFisaIstoric = D.IdFisaIstoricOld
inner join _MF_FisaIstoric N on N.IdSpatiu = D.IdSpatiu and N.IdFisaIstoric = D.IdFisaIstoricNew
left join _MF_FisaEx X on X.IdSpatiu = O.IdSpatiu and X.IdFisaMF = O.IdFisaMF and X.IdFisaIstoric = O.IdFisaIstoric
left join _MF_Clasa C on C.IdClasaMF = O.IdClasaMF
left join _MF_ConturiImplicite I on I.IsObiectInventar = coalesce(O.IsObiectInventar, 0)
left join _MF_FisaEx XN on XN.IdSpatiu = N.IdSpatiu and XN.IdFisaMF = N.IdFisaMF and XN.IdFisaIstoric = N.IdFisaIstoric
left join _MF_Clasa CN on CN.IdClasaMF = N.IdClasaMF
left join _MF_ConturiImplicite IDN on IDN.IsObiectInventar = coalesce(N.IsObiectInventar, 0);
