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
