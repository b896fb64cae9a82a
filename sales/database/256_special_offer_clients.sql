-- The clients a sales offer is restricted to: the table is named for what
-- its rows hold, as the offer screen and the client orders read it; the
-- rows stay as they were.
alter table _OfertaVanzareXFirma rename to _OfertaVanzareXClient;
