-- The cancellations of incoming documents and the returns to the supplier.
--
-- Which document type each cancellation ('A') or return ('R') type takes:
-- the database checks a cancellation against it whatever the screen
-- offered. Each cancellation kind has a type of its own: the supplier
-- invoice's 374, the supplier service invoice's 351, the cancellation of a
-- service invoice return 376.
insert into _TipTranAnulareRetur (IdTipTran, IdTipTranSursa, Sens)
select T.IdTipTran, T.IdTipTranSursa, T.Sens from (
    select 374 as IdTipTran, 819 as IdTipTranSursa, 'A' as Sens
    union all select 351, -120001, 'A'
    union all select 376, -200020, 'A'
    union all select 827, 819, 'R'
    union all select 360, 819, 'R'
    union all select 380, 814, 'R'
    union all select -200020, -120001, 'R') T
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
