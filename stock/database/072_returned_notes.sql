-- The screens that open the documents of these types from the document
-- map and the notes.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select 814, 'TFFDocAvizIntrareRetur'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = 814);
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select -355, 'TFFDocForecastAprobare'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = -355);
