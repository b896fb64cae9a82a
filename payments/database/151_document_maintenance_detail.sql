-- The detailed document maintenance: its lines are priced by quantity and
-- unit price and classified by up to three work categories
-- (_CategoriiLucrariFB).
alter table _DocumentXCentruCostFB add column PretUnitar numeric(19,4);
alter table _DocumentXCentruCostFB add column Cantitate numeric(19,4);
alter table _DocumentXCentruCostFB add column UM varchar(10);
alter table _DocumentXCentruCostFB add column CL1 integer;
alter table _DocumentXCentruCostFB add column CL2 integer;
alter table _DocumentXCentruCostFB add column CL3 integer;
