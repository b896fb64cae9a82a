-- One print request per document and kind: a second one is refused by
-- the database, whoever asks.
create unique index UX_CererePrintare_Doc on _CererePrintare (IdSpatiu, IdDocument, IdTipTran);

