-- The payments typed on a supplier invoice open, from the invoice's
-- "Vezi alocari" and from wherever a document is opened by its type, in the
-- payments' allocation screen: it shows any payment by its key and makes no
-- new document, so these types are offered on no screen where documents are
-- typed (the invoice makes them).
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, 'TFFDocFinanciarPlataAlocare' from (
    select -819001 as IdTipTran
    union all select -819002) T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
