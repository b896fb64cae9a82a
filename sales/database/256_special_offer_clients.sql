-- The clients a special offer is restricted to, under the name the offer
-- screen and the client orders read; the rows stay as they were.
alter table _OfertaVanzareXFirma rename to _OfertaVanzareXClient;
