-- The quantity and value on hand per product and location, which SQLite
-- keeps current by triggers for the confirmation's weighted cost. Here the
-- server sums the entries itself (a row shared by every move of a product
-- would make two documents moving it wait for each other), so the table
-- stays empty: it exists so that both engines have the same tables, and a
-- merge of two products, which moves every column that names a product,
-- finds it on either.
create table _StocGestiune (
    IdProdus integer not null,
    IdGestiune integer not null,
    IdSpatiu integer not null,
    Cant bigint not null default 0,
    Valoare bigint not null default 0,
    primary key (IdProdus, IdGestiune, IdSpatiu)
);
