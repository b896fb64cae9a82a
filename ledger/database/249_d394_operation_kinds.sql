-- A D394 line's operation takes two letters: "AI" a purchase from a
-- supplier on VAT at collection, "AS" a simplified invoice (a receipt
-- bearing the buyer's code). The column is widened, its values kept.
alter table _C_Declaratia394_Facturi add column TipTranzactieLat varchar(2);
update _C_Declaratia394_Facturi set TipTranzactieLat = TipTranzactie;
alter table _C_Declaratia394_Facturi drop column TipTranzactie;
alter table _C_Declaratia394_Facturi rename column TipTranzactieLat to TipTranzactie;

-- A supplier invoice that is a simplified invoice (a fiscal receipt with
-- the buyer's fiscal code on it), marked by the user on the invoice.
alter table _FacturaIn add column IsFacturaSimplificata smallint not null default 0;

-- A product's category among the goods and services under the domestic
-- reverse charge the D394 declares apart (its codes 21 to 36: cereals,
-- wood, scrap, electricity, mobile phones, ...), as the form codes it
-- (the goods code 22 to 36, or the tariff code of a cereal: 1001, ...);
-- empty for the others.
alter table _Produs add column CodTaxareInversa varchar(10);

-- A customs declaration whose import VAT was postponed at customs (a
-- deferment certificate): declared under reverse charge, not paid.
alter table _DocumentVamal add column IsTVAAmanat smallint not null default 0;
