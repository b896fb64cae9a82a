-- Formula attributes: a named, typed value that an administrator writes as
-- one SQL expression or one select over the company's tables, with typed
-- parameters written @Name. _C_DoAttrFunction checks a saved attribute and
-- keeps, in _C_AttributeFunction, the expression the reports and posting
-- formulas put in their statements in place of A[Cod(arguments)].
create table _C_Attribute (
    IdAttribute integer not null primary key,
    Denumire varchar(300),
    Formula varchar(4000),
    Cod varchar(50),
    Tabela varchar(300),
    AttributeType varchar(100)
);

create table _C_AttributeParam (
    ParamName varchar(100) not null,
    IdAttribute integer not null,
    ParamType varchar(100),
    primary key (ParamName, IdAttribute)
);

-- ParamNames: the parameters in the order calls give their arguments,
-- separated by commas.
create table _C_AttributeFunction (
    IdAttribute integer not null primary key,
    Cod varchar(50) not null,
    Expression varchar(4000) not null,
    ParamNames varchar(1000)
);
create index IX_C_AttributeFunction_Cod on _C_AttributeFunction (Cod);

insert into _Counter (Nume, Valoare)
select 'Attribute', coalesce((select max(IdAttribute) from _C_Attribute), 0)
where not exists (select 1 from _Counter where lower(Nume) = 'attribute');
