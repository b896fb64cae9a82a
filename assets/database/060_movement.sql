-- The movement vouchers of fixed assets and inventory objects: the head's
-- source cost centre and receiver, and the destination split of the head
-- in percentages (a row per combination of cost centres, summing to 100).
create table _MF_DocumentMasterMutare (
    IdSpatiu integer not null,
    IdDocumentMFMaster integer not null,
    IdCentruCostSursa integer,
    IdCentruCostDest integer,
    IdCentruCostDest2 integer,
    IdPersoanaDest integer,
    primary key (IdSpatiu, IdDocumentMFMaster)
);

create table _MF_DocumentMasterMutareCC (
    IdSpatiu integer not null,
    IdDocumentMFMasterCC integer not null,
    IdDocumentMFMaster integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    Procent integer,
    primary key (IdSpatiu, IdDocumentMFMasterCC),
    check (Procent is null or (Procent >= 0 and Procent <= 100))
);
create index IX_MF_DocumentMasterMutareCC_Doc on _MF_DocumentMasterMutareCC (IdSpatiu, IdDocumentMFMaster);

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110007, 'Bon de miscare mijloace fixe', 1233, 1, 'BMMF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120036, 'Bon de miscare obiecte de inventar', 1233, 1, 'BMOI');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110007, 'TFFBonMiscareMF');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120036, 'TFFBonMiscareObInv');

-- The scrapping PV of several inventory objects and its rows.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200021, 'PV scoatere din uz obiecte de inventar', 1233, 1, 'SUOIM');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-200021, 'TFFPVScoatereUzObInvMaster');

-- The documents over several cards post also what a card held: its value
-- and the depreciation done, from the row the document started from.
drop view _vw_C_Contare_MFM_DocumentMaster;
create view _vw_C_Contare_MFM_DocumentMaster as
select M.IdSpatiu, M.IdDocumentMFMaster as IdDocument, M.IdTipTran, M.DataDocument, M.NumarDocument,
       D.IdDocumentMF, D.IdFisaMF, D.IdTipTran as IdTipTranRand, O.Denumire, O.NrInventar,
       0 - coalesce(V.Valoare, 0) as Amortizare, O.CurrentValue, O.InitialValue - O.CurrentValue as AmortizareCumulata,
       coalesce(X.IdContMF, C.ContMF, '2131') as ContMF, coalesce(X.IdContAmort, C.ContAmort, '2813') as ContAmort,
       coalesce(X.IdContChelt, C.ContChelt, '6811') as ContChelt
from _MF_DocumentMaster M
inner join _MF_DocumentMasterXDocument L on L.IdSpatiu = M.IdSpatiu and L.IdDocumentMFMaster = M.IdDocumentMFMaster
inner join _MF_Document D on D.IdSpatiu = L.IdSpatiu and D.IdDocumentMF = L.IdDocumentMF and D.IsAnulat = 0
inner join _MF_Fisa F on F.IdSpatiu = D.IdSpatiu and F.IdFisaMF = D.IdFisaMF
left join _MF_FisaIstoric O on O.IdSpatiu = D.IdSpatiu and O.IdFisaIstoric = coalesce(D.IdFisaIstoricOld, F.IdFisaIstoric)
left join _MF_Fisa_ModificareValoare V on V.IdSpatiu = D.IdSpatiu and V.IdDocumentMF = D.IdDocumentMF
left join _MF_FisaEx X on X.IdSpatiu = O.IdSpatiu and X.IdFisaMF = O.IdFisaMF and X.IdFisaIstoric = O.IdFisaIstoric
left join _MF_Clasa C on C.IdClasaMF = O.IdClasaMF;

-- The consumption voucher of inventory objects: each line's deductibility
-- type, and the vouchers' types (head and rows).
create table _MF_DocumentEx (
    IdSpatiu integer not null,
    IdDocumentMF integer not null,
    IdTipDeductibilitate integer,
    primary key (IdSpatiu, IdDocumentMF)
);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200014, 'Bon consum obiecte de inventar', 1233, 1, 'BCOI');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200016, 'Bon consum obiect de inventar: rand', 1233, 1, 'BCOIR');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-200014, 'TFFBonMiscareConsumObInv');
-- The deductibility types a consumption line names (the dictionary the
-- document framework lists them from), when the company has none.
insert into _Dictionar (IdDic, Nume) select -542, 'TipDeductibilitate'
where not exists (select 1 from _Dictionar where IdDic = -542);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) select -54201, 'Deductibil', -542, 1, 'D'
where not exists (select 1 from _ElemDictionar where IdDic = -542);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) select -54202, 'Nedeductibil', -542, 1, 'N'
where not exists (select 1 from _ElemDictionar where IdDic = -542 and IdElemDic <> -54201);

-- The composition PV and its two kinds of rows.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-216683, 'PV compunere mijloace fixe', 1233, 1, 'CMF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-216681, 'Mijloc fix modernizat', 1233, 1, 'CMFM');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-216682, 'Mijloc fix inglobat', 1233, 1, 'CMFI');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-216683, 'TFFPVMFCompunere');

-- The fixed-asset reception PV.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120007, 'Receptie mijloace fixe', 1233, 1, 'RMF');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120007, 'TFFDocPVReceptieMF');

-- The quantity documents (a card's stock taken out of management).
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110010, 'Scoatere din gestiune mijloc fix', 1233, 1, 'SGMF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120037, 'Scoatere din gestiune obiect inventar', 1233, 1, 'SGOI');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110010, 'TFFDocumentMFConsum');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120037, 'TFFDocumentObInvConsum');

-- The cancellation of a fixed-asset reception PV, a cancellation of the
-- receptions' type.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120151, 'Anulare PV receptie mijloc fix', 1233, 1, 'ARMF');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120151, 'TFFMFAnulareReceptie');
insert into _TipTranAnulareRetur (IdTipTran, IdTipTranSursa, Sens) values (-120151, -120007, 'A');
