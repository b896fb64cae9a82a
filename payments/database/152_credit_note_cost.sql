-- What a supplier's credit note on an invoice (2037) takes off the cost of
-- the invoices it is attached to: its taxable base spread over them in
-- proportion to their values, one row per credit note and invoice. Written
-- again at every save of the confirmed credit note; unconfirming or
-- deleting it removes its rows.
create table _FacturaReducereCost (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdDocumentFinanciar integer not null,
    Valoare numeric(18,4) not null,
    primary key (IdSpatiu, IdDocument, IdDocumentFinanciar)
);
create index IX_FacturaReducereCost_Doc on _FacturaReducereCost (IdSpatiu, IdDocumentFinanciar);
