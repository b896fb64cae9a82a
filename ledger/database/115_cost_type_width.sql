-- A cost centre's cost type ("Tip cost", CodIntern) holds the id of an
-- element of the expense dictionary as text: five characters do not hold
-- every id (-70001 already takes six). The column is widened, its values
-- kept.
alter table _C_CentruCost add column CodInternLat varchar(20);
update _C_CentruCost set CodInternLat = CodIntern;
alter table _C_CentruCost drop column CodIntern;
alter table _C_CentruCost rename column CodInternLat to CodIntern;

alter table _C_CentruCostIstoric add column CodInternLat varchar(20);
update _C_CentruCostIstoric set CodInternLat = CodIntern;
alter table _C_CentruCostIstoric drop column CodIntern;
alter table _C_CentruCostIstoric rename column CodInternLat to CodIntern;
