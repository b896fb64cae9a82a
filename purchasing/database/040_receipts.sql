-- Receipts: the goods purchase invoice, the incoming note between own
-- locations, the goods receipt note (NIR) and the customs declaration.

-- (A line's fixed-asset side, _ElemDocumentMijlocFix, comes with the supplier
-- invoices' script.)

-- The screens that open a document of each receipt type.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -300004 as IdTipTran, 'TFFFacturaIntrare' as DenumireClasa
    union all select 814, 'TFFAvizIntrare'
    union all select -356, 'TFFNIR'
    union all select -353, 'TFFDVI'
) T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
