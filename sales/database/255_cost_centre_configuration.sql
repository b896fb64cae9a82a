-- Which column of a line's cost-centre row (IdCentruCost1..4) each
-- cost-centre type fills when the client invoices give a line its default
-- cost centres (the location's type and the product's type of the
-- settings CENTRU_LOCATIE and CENTRU_PRODUS). Kept apart from the types'
-- own order, which arranges the cost-centre screens. A database that
-- already has types starts with their order, so its invoices keep the
-- columns they used.
create table _C_ConfigurareCentruCost (
    IdTipCentruCost integer not null primary key,
    IsMandatory smallint not null default 0,
    Ordine integer not null,
    Nume varchar(100)
);
insert into _C_ConfigurareCentruCost (IdTipCentruCost, IsMandatory, Ordine, Nume)
select T.IdTipCentruCost, T.IsMandatory, T.Ordine, T.Name from _C_TipCentruCost T
where T.IsActiv = 1 and T.Ordine between 1 and 4;
