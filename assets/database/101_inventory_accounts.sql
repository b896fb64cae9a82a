-- The accounts a card posts on when neither the card nor its class names
-- them, per kind of card: fixed assets 2131 / 2813 / 6811, inventory
-- objects 303 / 303 / 603 (their value is used up on their own account,
-- the expense is 603). An installation changes its defaults here.
create table _MF_ConturiImplicite (
    IsObiectInventar smallint not null primary key,
    ContMF varchar(20) not null,
    ContAmort varchar(20) not null,
    ContChelt varchar(20) not null
);
insert into _MF_ConturiImplicite (IsObiectInventar, ContMF, ContAmort, ContChelt) values (0, '2131', '2813', '6811');
insert into _MF_ConturiImplicite (IsObiectInventar, ContMF, ContAmort, ContChelt) values (1, '303', '303', '603');

-- The ledger's sources read the card's accounts, else its class's, else the
-- defaults of its kind (an inventory object no longer posts on the fixed
-- assets' accounts).
drop view _vw_C_Contare_MF_Document;
create view _vw_C_Contare_MF_Document as
select D.IdSpatiu, D.IdDocumentMF as IdDocument, D.IdTipTran, D.IdFisaMF, D.DataDocument, D.NumarDocument,
       D.Descriere, O.Denumire, O.NrInventar, O.InitialValue, O.CurrentValue,
       O.InitialValue - O.CurrentValue as AmortizareCumulata,
       N.InitialValue as InitialValueNew, N.CurrentValue as CurrentValueNew, V.Valoare,
       coalesce(X.IdContMF, C.ContMF, I.ContMF) as ContMF, coalesce(X.IdContAmort, C.ContAmort, I.ContAmort) as ContAmort,
       coalesce(X.IdContChelt, C.ContChelt, I.ContChelt) as ContChelt
from _MF_Document D
inner join _MF_FisaIstoric O on O.IdSpatiu = D.IdSpatiu and O.IdFisaIstoric = D.IdFisaIstoricOld
left join _MF_FisaIstoric N on N.IdSpatiu = D.IdSpatiu and N.IdFisaIstoric = D.IdFisaIstoricNew
left join _MF_Fisa_ModificareValoare V on V.IdSpatiu = D.IdSpatiu and V.IdDocumentMF = D.IdDocumentMF
left join _MF_FisaEx X on X.IdSpatiu = O.IdSpatiu and X.IdFisaMF = O.IdFisaMF and X.IdFisaIstoric = O.IdFisaIstoric
left join _MF_Clasa C on C.IdClasaMF = O.IdClasaMF
left join _MF_ConturiImplicite I on I.IsObiectInventar = coalesce(O.IsObiectInventar, 0);

drop view _vw_C_Contare_MFM_DocumentMaster;
create view _vw_C_Contare_MFM_DocumentMaster as
select M.IdSpatiu, M.IdDocumentMFMaster as IdDocument, M.IdTipTran, M.DataDocument, M.NumarDocument,
       D.IdDocumentMF, D.IdFisaMF, D.IdTipTran as IdTipTranRand, O.Denumire, O.NrInventar,
       0 - coalesce(V.Valoare, 0) as Amortizare, O.CurrentValue, O.InitialValue - O.CurrentValue as AmortizareCumulata,
       coalesce(X.IdContMF, C.ContMF, I.ContMF) as ContMF, coalesce(X.IdContAmort, C.ContAmort, I.ContAmort) as ContAmort,
       coalesce(X.IdContChelt, C.ContChelt, I.ContChelt) as ContChelt
from _MF_DocumentMaster M
inner join _MF_DocumentMasterXDocument L on L.IdSpatiu = M.IdSpatiu and L.IdDocumentMFMaster = M.IdDocumentMFMaster
inner join _MF_Document D on D.IdSpatiu = L.IdSpatiu and D.IdDocumentMF = L.IdDocumentMF and D.IsAnulat = 0
inner join _MF_Fisa F on F.IdSpatiu = D.IdSpatiu and F.IdFisaMF = D.IdFisaMF
left join _MF_FisaIstoric O on O.IdSpatiu = D.IdSpatiu and O.IdFisaIstoric = coalesce(D.IdFisaIstoricOld, F.IdFisaIstoric)
left join _MF_Fisa_ModificareValoare V on V.IdSpatiu = D.IdSpatiu and V.IdDocumentMF = D.IdDocumentMF
left join _MF_FisaEx X on X.IdSpatiu = O.IdSpatiu and X.IdFisaMF = O.IdFisaMF and X.IdFisaIstoric = O.IdFisaIstoric
left join _MF_Clasa C on C.IdClasaMF = O.IdClasaMF
left join _MF_ConturiImplicite I on I.IsObiectInventar = coalesce(O.IsObiectInventar, 0);

drop view _vw_C_Contare_MFM_CompunereMF;
create view _vw_C_Contare_MFM_CompunereMF as
select M.IdSpatiu, M.IdDocumentMFMaster as IdDocument, M.IdTipTran, M.DataDocument, M.NumarDocument,
       D.IdDocumentMF, D.IdFisaMF, D.IdTipTran as IdTipTranRand, R.Denumire, R.NrInventar,
       R.InitialValue as Valoare, R.InitialValue - R.CurrentValue as AmortizareCumulata,
       case when D.IdTipTran = -216682 then coalesce(XP.IdContMF, CP.ContMF, IP.ContMF)
            else coalesce(XR.IdContMF, CR.ContMF, IR.ContMF) end as ContMFIn,
       case when D.IdTipTran = -216682 then coalesce(XR.IdContMF, CR.ContMF, IR.ContMF)
            else coalesce(XP.IdContMF, CP.ContMF, IP.ContMF) end as ContMFOut,
       case when D.IdTipTran = -216682 then coalesce(XP.IdContAmort, CP.ContAmort, IP.ContAmort)
            else coalesce(XR.IdContAmort, CR.ContAmort, IR.ContAmort) end as ContAmortIn,
       case when D.IdTipTran = -216682 then coalesce(XR.IdContAmort, CR.ContAmort, IR.ContAmort)
            else coalesce(XP.IdContAmort, CP.ContAmort, IP.ContAmort) end as ContAmortOut
from _MF_DocumentMaster M
inner join _MF_DocumentMasterXDocument L on L.IdSpatiu = M.IdSpatiu and L.IdDocumentMFMaster = M.IdDocumentMFMaster
inner join _MF_Document D on D.IdSpatiu = L.IdSpatiu and D.IdDocumentMF = L.IdDocumentMF and D.IsAnulat = 0
    and D.IdTipTran in (-216682, -200019, -25002)
inner join _MF_FisaIstoric R on R.IdSpatiu = D.IdSpatiu
    and R.IdFisaIstoric = case when D.IdTipTran = -216682 then D.IdFisaIstoricOld else D.IdFisaIstoricNew end
inner join _MF_DocumentMasterXDocument PL on PL.IdSpatiu = M.IdSpatiu and PL.IdDocumentMFMaster = M.IdDocumentMFMaster
inner join _MF_Document PD on PD.IdSpatiu = PL.IdSpatiu and PD.IdDocumentMF = PL.IdDocumentMF and PD.IsAnulat = 0
    and PD.IdTipTran in (-216681, -200018, -25001)
inner join _MF_FisaIstoric P on P.IdSpatiu = PD.IdSpatiu and P.IdFisaIstoric = PD.IdFisaIstoricOld
left join _MF_FisaEx XR on XR.IdSpatiu = R.IdSpatiu and XR.IdFisaMF = R.IdFisaMF and XR.IdFisaIstoric = R.IdFisaIstoric
left join _MF_Clasa CR on CR.IdClasaMF = R.IdClasaMF
left join _MF_ConturiImplicite IR on IR.IsObiectInventar = coalesce(R.IsObiectInventar, 0)
left join _MF_FisaEx XP on XP.IdSpatiu = P.IdSpatiu and XP.IdFisaMF = P.IdFisaMF and XP.IdFisaIstoric = P.IdFisaIstoric
left join _MF_Clasa CP on CP.IdClasaMF = P.IdClasaMF
left join _MF_ConturiImplicite IP on IP.IsObiectInventar = coalesce(P.IsObiectInventar, 0);
