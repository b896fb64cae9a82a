-- The query designer: declared views (or tables) with their columns, join
-- hierarchies of them, and report definitions over one hierarchy with their
-- fields and saved filters.

create table Rep_View (
    IdView integer not null primary key,
    Name varchar(200) not null,
    DBName varchar(200) not null
);

create table Rep_ViewField (
    IdField integer not null primary key,
    IdView integer not null,
    DBName varchar(200) not null,
    IsVisible smallint not null default 1,
    Caption varchar(200),
    Type varchar(50)
);
create index IX_Rep_ViewField_View on Rep_ViewField (IdView);

-- A node of a join hierarchy: a root has no parent, IdMasterLink its own id
-- and ParentHistory ";<id>"; a child the parent's IdMasterLink and the
-- parent's history + ";<id>". LinkSQL joins it to its parent ([p]. a column
-- of the parent, [c]. one of this node).
create table Rep_ViewLink (
    IdViewLink integer not null primary key,
    IdView integer not null,
    IdViewLinkParent integer,
    IsChildMandatory smallint not null default 0,
    LinkSQL varchar(2000),
    ParentHistory varchar(500),
    Alias varchar(100),
    IdMasterLink integer
);

create table Rep_Category (
    IdCategory integer not null primary key,
    Name varchar(200) not null
);

create table Rep_Report (
    IdReport integer not null primary key,
    Name varchar(200),
    IdOperator integer,
    IdCategory integer
);

create table Rep_ReportField (
    IdRepField integer not null primary key,
    IdReport integer not null,
    IdField integer not null,
    IdViewLink integer not null,
    Caption varchar(200),
    Aggregate varchar(10)
);
create index IX_Rep_ReportField_Report on Rep_ReportField (IdReport);

create table Rep_Filter (
    IdFilter integer not null primary key,
    IdReport integer not null,
    Name varchar(200),
    Value varchar(4000)
);

create table Rep_Operator (
    IdOperator integer not null primary key,
    Name varchar(100) not null,
    Operand varchar(20) not null
);

create table Rep_FilterField (
    IdFilterField integer not null primary key,
    IdField integer not null,
    IdViewLink integer not null,
    IdFilter integer not null,
    IdOperator integer,
    OrderNr integer,
    GroupNr integer,
    FieldValue varchar(1000)
);
create index IX_Rep_FilterField_Filter on Rep_FilterField (IdFilter);

insert into Rep_Operator (IdOperator, Name, Operand) values
    (1, 'egal', '='), (2, 'diferit', '<>'), (3, 'mai mare', '>'), (4, 'mai mare sau egal', '>='),
    (5, 'mai mic', '<'), (6, 'mai mic sau egal', '<='), (7, 'ca (like)', 'like');

-- Declaring views, their links and free filter texts is the designer's right.
insert into _Actiune (IdActiune, Nume, DelphiTag) select 7201, 'acRapoarteDesigner', -4361 where not exists (select 1 from _Actiune where DelphiTag = -4361 or IdActiune = 7201);
