-- The screen that opens the returned-goods notes from the document map and
-- the notes.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select 814, 'TFFDocAvizIntrareRetur'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = 814);
