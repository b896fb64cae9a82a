-- The sales documents' own rows start here; the invoice rows (_Factura,
-- _FacturaOut) belong to the document framework, the delivery notes' rows
-- to the stock documents.
select 1;
