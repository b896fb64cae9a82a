-- The cancellations of client returns: of a goods invoice return (807) and
-- of a service invoice return (-120149), each a type of its own so that
-- neither is taken for the other nor for the supplier invoice's
-- cancellation (374).
insert into _TipTranAnulareRetur (IdTipTran, IdTipTranSursa, Sens)
select T.IdTipTran, T.IdTipTranSursa, T.Sens from (
    select 377 as IdTipTran, 807 as IdTipTranSursa, 'A' as Sens
    union all select 378, -120149, 'A') T
where not exists (select 1 from _TipTranAnulareRetur X where X.IdTipTran = T.IdTipTran);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select 377 as IdTipTran, 'TFFDocAnulareReturIesire' as DenumireClasa
    union all select 378, 'TFFDocAnulareReturIesireServici') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- A cancelled return's credit: kept, marked cancelled, nothing left to
-- allocate.
