-- The values of a line that the postings read, under the names the
-- purchasing and sales documents use: Valoare (the line's value without
-- VAT), ValTVA (its VAT), ValCost (its value at cost) and ValAmanunt (its
-- value at retail price). The document bases write them on every save. The
-- VAT kept so far under ValoareTVA moves to ValTVA; the old column goes once
-- the ledger's posting view no longer reads it (ledger script 150).
alter table _ElemDocumentValoare add column ValTVA numeric(19,4);
alter table _ElemDocumentValoare add column ValCost numeric(19,4);
alter table _ElemDocumentValoare add column ValAmanunt numeric(19,4);
update _ElemDocumentValoare set ValTVA = ValoareTVA;
