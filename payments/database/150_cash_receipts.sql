-- The cash receipt (2031) and the payment of invoices by receipt (-333):
-- their names among the financial document kinds (dictionary 23), their
-- side, the screen of their transaction type, and the document series a
-- receipt is numbered from when the receipts are numbered by series (the
-- fiscal receipt row keeps the agent's pre-printed number, which one
-- receipt only may use).
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select 2031 as IdElemDic, 'Chitanta casa' as Nume, 'CC' as Cod
    union all select -333, 'Plata chitanta', 'PC'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic = 2031 then 'I' else 'O' end, 'Casa,', 1
from _ElemDictionar E
where E.IdElemDic in (2031, -333)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select 2031 as IdTipTran, 'TFFDocFinIncasareChitanta' as DenumireClasa
    union all select -333, 'TFFDocFinanciarPlataChitanta') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

create table _ChitantaSerieDocument (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdSerieDocument integer not null,
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- The receipts' types (the border types, explanations of the receipts'
-- kind) are explanations of financial documents.
update _Explicatie set EsteDocFin = 1 where IdExplicatie in (-2031001, -2031002);
