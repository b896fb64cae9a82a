-- An order's offers compare each band of its supplier with the same band of
-- the other suppliers (the product and the band's limits, a missing limit
-- as -1), the cheapest first: the bands of a product are found by that
-- very key, in price order, instead of every band of the product.
create index IX_ElemOfertaFurnizor_Banda on _ElemOfertaFurnizor
    (IdProdus, (coalesce(CantitateMin, -1)), (coalesce(CantitateMax, -1)), Pret);
