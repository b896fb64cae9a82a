-- Payments per cost centre: a supplier payment (-1000132) allocated to the
-- cost-centre lines of the supplier's open invoices. Each allocation line
-- names an invoice and one of its cost-centre lines; the save groups them
-- back onto the invoices (_DocPlataXFactIn), where the invoices' rests read
-- them.
create table _DocumentFinanciarXDocumentCentruCost (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer not null,
    IdElemDocumentXCentruCost integer not null,
    ValoareAlocata numeric(18,4) not null,
    EchivalentValuta numeric(18,4),
    CursValuta numeric(18,4),
    primary key (IdSpatiu, IdDocumentFinanciar, IdDocument, IdElemDocumentXCentruCost)
);
create index IX_DocFinXDocCentruCost_Linie on _DocumentFinanciarXDocumentCentruCost (IdSpatiu, IdElemDocumentXCentruCost);

-- An invoice's cost-centre lines: the line's value with its VAT, the names
-- and ids of its first four cost centres.
create view _vw_DocumentCentruCost as
select CC.IdSpatiu, ED.IdDocument, CC.IdElemDocumentXCentruCost, CC.IdElemDocument,
       CC.Valoare * (1 + coalesce(ED.ProcTVA, 0) / 100) as ValoareTVA,
       C1.Name as CentruCost1, C2.Name as CentruCost2, C3.Name as CentruCost3, C4.Name as CentruCost4,
       CC.IdCentruCost1, CC.IdCentruCost2, CC.IdCentruCost3, CC.IdCentruCost4
from _ElemDocumentXCentruCost CC
inner join _ElemDocument ED on ED.IdSpatiu = CC.IdSpatiu and ED.IdElemDocument = CC.IdElemDocument
left join _C_CentruCost C1 on C1.IdCentruCost = CC.IdCentruCost1
left join _C_CentruCost C2 on C2.IdCentruCost = CC.IdCentruCost2
left join _C_CentruCost C3 on C3.IdCentruCost = CC.IdCentruCost3
left join _C_CentruCost C4 on C4.IdCentruCost = CC.IdCentruCost4;

-- What has been allocated of each cost-centre line by documents not
-- cancelled.
create view _vwFacturaRestDePlataCentruCost as
select A.IdSpatiu, A.IdElemDocumentXCentruCost, sum(A.ValoareAlocata) as AlocateCC
from _DocumentFinanciarXDocumentCentruCost A
inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu and F.IdDocumentFinanciar = A.IdDocumentFinanciar
where F.IsAnulat = 0
group by A.IdSpatiu, A.IdElemDocumentXCentruCost;

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -1000132, 'Plata pe centre de cost', 23, 1, 'PCC'
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = -1000132);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select -1000132, 'Plata pe centre de cost', 'Plata pe centre de cost', 'O', 'Banca,', 1
where not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = -1000132);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select -1000132, 'TFFDocFinanciarPlataCentruCost'
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = -1000132);
