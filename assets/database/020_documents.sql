-- The documents that act on cards: a document over one card (or the rows a
-- document over several cards holds for each card) keeps the card's history
-- row current when the card was chosen and the row the document makes
-- current; the split of a history row over cost centres; the values a
-- document changes; and what the ledger posts from them.

-- Both heads carry the moment they were confirmed (unconfirming clears it)
-- and the user who made them.
alter table _MF_Document add column DataConfirmare timestamp(3);
alter table _MF_DocumentMaster add column DataConfirmare timestamp(3);
alter table _MF_DocumentMaster add column IdOperator integer;
-- The location links of the documents over cards (a document over several
-- cards is linked by its own key, IdDocumentMFMaster).
create index IX_C_DocXDocument_MF on _C_DocXDocument (IdSpatiu, IdDocumentMF);
create index IX_C_DocXDocument_MFM on _C_DocXDocument (IdSpatiu, IdDocumentMFMaster);

-- The split of a history row over cost centres: the card's split
-- (_MF_FisaXCentruCost) as it was while that row was current, and the new
-- split a document proposes for the row it writes.
create table _MF_FisaIstoricXCentruCost (
    IdFisaIstoricXCentruCost integer not null primary key,
    IdSpatiu integer not null,
    IdFisaIstoric integer not null,
    IdFisaMF integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    IdTipCheltuiala integer,
    Procent numeric(9,4),
    check (Procent is null or (Procent >= 0 and Procent <= 100))
);
create index IX_MF_FisaIstoricXCentruCost_Istoric on _MF_FisaIstoricXCentruCost (IdSpatiu, IdFisaIstoric);

-- The new split of a cost-centre change document: one row per cost centre.
create table _MF_FisaIstoricXCentruCostDoc (
    IdSpatiu integer not null,
    IdDocumentMF integer not null,
    IdCentruCost integer not null,
    IdFisaMF integer,
    Procent numeric(9,4),
    IdCentruCost2 integer,
    primary key (IdSpatiu, IdDocumentMF, IdCentruCost),
    check (Procent is null or (Procent >= 0 and Procent <= 100))
);

-- A value a document changes: a revaluation's difference, or a month's
-- depreciation (negative) with the schedule date it executes.
create table _MF_Fisa_ModificareValoare (
    IdSpatiu integer not null,
    IdDocumentMF integer not null,
    Valoare numeric(19,4),
    ValoareOld numeric(19,4),
    ValoareNew numeric(19,4),
    DataAmortizare date,
    primary key (IdSpatiu, IdDocumentMF)
);

-- A destination card of a decomposition (or of a composition): the id the
-- card will take, its name, inventory number and quantity.
create table _MF_CompunereMF (
    IdSpatiu integer not null,
    IdFisaMFSursa integer not null,
    IdFisaMFDest integer not null,
    IdDocumentMF integer not null,
    NrInventar integer,
    Denumire varchar(500),
    CantSursa integer,
    CantDest integer,
    primary key (IdSpatiu, IdFisaMFSursa, IdFisaMFDest)
);

-- The names of the kinds' transaction types (the card's documents list
-- them) and the screens that open a document of each type.
insert into _Dictionar (IdDic, Nume) select 1233, 'TIPTRANMIJFIX'
where not exists (select 1 from _Dictionar where Nume = 'TIPTRANMIJFIX' or IdDic = 1233);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110001, 'PV punere in functiune', 1233, 1, 'PF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110002, 'PV punere in conservare', 1233, 1, 'PC');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110003, 'PV trecere in obiect de inventar', 1233, 1, 'TOI');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110004, 'PV repunere in functiune', 1233, 1, 'RF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110005, 'PV scoatere din uz', 1233, 1, 'SU');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110006, 'PV reevaluare', 1233, 1, 'RV');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-110008, 'Fisa amortizare lunara', 1233, 1, 'FAL');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120032, 'PV modificare centru cost', 1233, 1, 'MCC');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120038, 'PV scoatere din uz obiect inventar', 1233, 1, 'SUOI');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120039, 'PV modificare centru cost obiect inventar', 1233, 1, 'MCCOI');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120040, 'PV trecere in mijloc fix', 1233, 1, 'TMF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200011, 'PV descompunere mijloc fix', 1233, 1, 'DMF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200012, 'PV modificare mijloc fix', 1233, 1, 'MMF');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200013, 'PV modificare obiect inventar', 1233, 1, 'MOI');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200015, 'Amortizare lunara', 1233, 1, 'AL');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200024, 'Corectie amortizare', 1233, 1, 'CA');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-25000, 'PV descompunere obiect inventar', 1233, 1, 'DOI');

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110001, 'TFFMFPVPunereInFunctiune');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110002, 'TFFMFPVPunereInConservare');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110003, 'TFFMFPVPunereInObiectInventar');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110004, 'TFFMFPVRePunereInFunctiune');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110005, 'TFFMFPVScoatereUz');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110006, 'TFFPVMFReevaluare');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-110008, 'TFFFisaAmortizareLunara');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120032, 'TFFMFModificareCentruCost');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120038, 'TFFPVScoatereUzObInv');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120039, 'TFFModificareCentruCostObInv');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120040, 'TFFPVPunereInMF');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-200011, 'TFFPVMFDescompunere');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-200012, 'TFFDocumentMFModificare');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-200013, 'TFFDocumentObInvModificare');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-25000, 'TFFPVObInvDescompunere');

-- The ledger's sources. A document over one card: one row with the card's
-- values before the document (old history row) and after it (new row), its
-- changed value and the accounts of the card (the class's when the card
-- names none).
create view _vw_C_Contare_MF_Document as
select D.IdSpatiu, D.IdDocumentMF as IdDocument, D.IdTipTran, D.IdFisaMF, D.DataDocument, D.NumarDocument,
       D.Descriere, O.Denumire, O.NrInventar, O.InitialValue, O.CurrentValue,
       O.InitialValue - O.CurrentValue as AmortizareCumulata,
       N.InitialValue as InitialValueNew, N.CurrentValue as CurrentValueNew, V.Valoare,
       coalesce(X.IdContMF, C.ContMF, '2131') as ContMF, coalesce(X.IdContAmort, C.ContAmort, '2813') as ContAmort,
       coalesce(X.IdContChelt, C.ContChelt, '6811') as ContChelt
from _MF_Document D
inner join _MF_FisaIstoric O on O.IdSpatiu = D.IdSpatiu and O.IdFisaIstoric = D.IdFisaIstoricOld
left join _MF_FisaIstoric N on N.IdSpatiu = D.IdSpatiu and N.IdFisaIstoric = D.IdFisaIstoricNew
left join _MF_Fisa_ModificareValoare V on V.IdSpatiu = D.IdSpatiu and V.IdDocumentMF = D.IdDocumentMF
left join _MF_FisaEx X on X.IdSpatiu = O.IdSpatiu and X.IdFisaMF = O.IdFisaMF and X.IdFisaIstoric = O.IdFisaIstoric
left join _MF_Clasa C on C.IdClasaMF = O.IdClasaMF;

-- A document over several cards: a row per card, the month's depreciation
-- as a positive amount.
create view _vw_C_Contare_MFM_DocumentMaster as
select M.IdSpatiu, M.IdDocumentMFMaster as IdDocument, M.IdTipTran, M.DataDocument, M.NumarDocument,
       D.IdDocumentMF, D.IdFisaMF, D.IdTipTran as IdTipTranRand, O.Denumire, O.NrInventar,
       0 - coalesce(V.Valoare, 0) as Amortizare,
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
