-- The stock documents' own rows start here; the stock entries, reservations
-- and the documents' head and line tables belong to the document framework.
select 1;
