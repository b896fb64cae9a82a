-- The stock elements of one document line: the posting of a client invoice
-- reads the cost of what each line took by its line.
create index IX_ElemTranzactie_Line on _ElemTranzactie (IdSpatiu, IdElemDocument);
