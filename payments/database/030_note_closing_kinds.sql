-- The promissory-note closings, rows of the payment and collection family
-- (payments/database/PaymentKinds.cpp): their names among the financial
-- document kinds (dictionary 23), their side, and the screen of their
-- transaction type.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -371 as IdElemDic, 'Inchidere BO client' as Nume, 'IBOC' as Cod
    union all select -372, 'Inchidere BO furnizor', 'IBOF'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic = -371 then 'I' else 'O' end, 'BO,', 1
from _ElemDictionar E
where E.IdElemDic in (-371, -372)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -371 as IdTipTran, 'TFFDocFinIncasareInchidereBO' as DenumireClasa
    union all select -372, 'TFFDocFinPlataInchidereBO') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- The closing documents of unallocated rests, by their transaction type.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -1022 as IdTipTran, 'TFFDocInchidereDocFinanciarIncasare' as DenumireClasa
    union all select -1019, 'TFFDocInchidereDocFinanciarPlata') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
