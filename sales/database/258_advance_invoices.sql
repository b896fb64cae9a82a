-- Advance invoices. A product marked IsAvans is billed as an advance: an
-- invoice line of it with a positive quantity bills the advance, a line of
-- it with a negative quantity on a later invoice of the same client
-- reverses (regularises) it. Each reversing line is tied to the advance
-- invoices it regularises, oldest first, with the net amount taken from
-- each; an advance invoice's open amount for the product is what it billed
-- less what these rows took.
alter table _Produs add column IsAvans smallint not null default 0;

create table _FacturaAvansRegularizare (
    IdSpatiu integer not null,
    IdElemDocument integer not null,
    IdDocument integer not null,
    IdSpatiuAvans integer not null,
    IdDocumentAvans integer not null,
    Valoare numeric(19,4) not null,
    primary key (IdSpatiu, IdElemDocument, IdSpatiuAvans, IdDocumentAvans)
);
create index IX_FacturaAvansRegularizare_Factura on _FacturaAvansRegularizare (IdSpatiu, IdDocument);
create index IX_FacturaAvansRegularizare_Avans on _FacturaAvansRegularizare (IdSpatiuAvans, IdDocumentAvans);
