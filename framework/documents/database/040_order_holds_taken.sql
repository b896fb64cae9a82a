-- An outgoing element that took goods a saved document held for one of its
-- lines (an invoice line taking from its order's reservation) names that
-- line, so that unconfirming or deleting the taking document gives the
-- order its hold back, entry by entry, instead of leaving it free.
alter table _ElemTranzactie add column IdElemDocumentRezervat integer;
