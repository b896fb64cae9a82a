-- The bank's fees, its interest and cash taken out, as the bank's file
-- codes them, are proposed as the documents that book them: a bank fee
-- (4401, to 627), bank interest (4400, to 766 when paid in, from 666 when
-- taken) and a cash withdrawal into a desk (-10006, through 581). Rows read
-- before and not yet processed take the same kinds.
update _SwiftTipDocument set IdTipDocument = 4401 where Cod in ('NCHG', 'NCOM', 'FCHG') and Tip = 'D';
update _SwiftTipDocument set IdTipDocument = 4400 where Cod = 'NINT';
update _SwiftTipDocument set IdTipDocument = -10006 where Cod = 'NCSH' and Tip = 'D';
insert into _SwiftTipDocument (Cod, Tip, IdTipDocument)
select 'NINT', 'D', 4400
where not exists (select 1 from _SwiftTipDocument S where S.Cod = 'NINT' and S.Tip = 'D');
update _ExtrasOnline set IdTipDocument = case IdTipDocument when -9996 then 4401 when -9995 then 4400 else -10006 end
where IdTipDocument in (-9996, -9995, -9993) and coalesce(Prelucrat, 0) = 0 and IdDocumentFinanciar is null;
