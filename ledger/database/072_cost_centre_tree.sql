-- The cost-centre tree with versions: every version holds its own copy of
-- every cost centre (name, codes, parent); a new version is derived from an
-- existing one at a date (_C_CreateNewCCTree).
alter table _C_CentruCost add column IdGestiune integer;
alter table _C_CentruCost add column IdParinte integer;
alter table _C_CentruCost add column CodIntern varchar(5);
alter table _C_CentruCost add column CodTotal varchar(4000);
alter table _C_CentruCost add column DataModifParinte timestamp(3);

alter table _C_CentruCostIstoric add column IdTipCentruCost integer;
alter table _C_CentruCostIstoric add column IdGestiune integer;
alter table _C_CentruCostIstoric add column IdParinte integer;
alter table _C_CentruCostIstoric add column CodIntern varchar(5);
alter table _C_CentruCostIstoric add column CodTotal varchar(4000);
alter table _C_CentruCostIstoric add column DataModifParinte timestamp(3);
create unique index UX_C_CentruCostIstoric_Versiune on _C_CentruCostIstoric (IdCentruCost, IdVersiune);

alter table _C_CentruCostVersiune add column IdOperator integer;
alter table _C_CentruCostVersiune add column IsCurrent smallint not null default 0;

-- The parent changes of a cost centre.
create table _C_CentruCostModificare (
    IdCentruCost integer not null,
    MomentOperare timestamp(3) not null,
    IdParinteNou integer,
    IdOperator integer,
    primary key (IdCentruCost, MomentOperare)
);

create table _C_CentruCostXAttribute (
    IdCentruCost integer not null,
    IdAttribute integer not null,
    Valoare varchar(1000),
    primary key (IdCentruCost, IdAttribute)
);
