-- The return of a client service invoice: its screen by transaction type.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select -120149, 'TFFDocReturFacturaServiciiClient'
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = -120149);
-- A client service invoice is cancelled by a cancellation of its own
-- transaction type (the database keys each cancellation type to the one
-- type it takes; "Anulare document" 351 takes the supplier's service
-- invoice) and returned by its own return.
insert into _TipTranAnulareRetur (IdTipTran, IdTipTranSursa, Sens) select 379, -120002, 'A'
where not exists (select 1 from _TipTranAnulareRetur X where X.IdTipTran = 379);
insert into _TipTranAnulareRetur (IdTipTran, IdTipTranSursa, Sens) select -120149, -120002, 'R'
where not exists (select 1 from _TipTranAnulareRetur X where X.IdTipTran = -120149);
