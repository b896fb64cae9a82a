-- The report catalogue: categories, reports (each a registered procedure
-- named _rpt__...), the filters of each report and the actions on a result
-- row; the keys chosen in multi-select filters and the run log.

create table QIV_REP_COUNTER (
    Nume varchar(32) not null primary key,
    NextId integer not null
);

create table QIV_REP_REPORTCATEGORY (
    REPORTCATEGORYID integer not null primary key,
    NAME varchar(200) not null
);

create table QIV_REP_REPORT (
    REPORTID integer not null primary key,
    REPORTCATEGORYID integer,
    NAME varchar(200),
    PROCEDURENAME varchar(200),
    ISCRYSTAL smallint not null default 0,
    CRYSTALFILE varchar(200),
    Description text,
    CheckActive integer not null default 0,
    IsActiv integer not null default 1,
    IsNotSort integer not null default 0
);
create index IX_QIV_REP_REPORT_Category on QIV_REP_REPORT (REPORTCATEGORYID);

create table QIV_REP_PARAM (
    PARAMID integer not null primary key,
    REPORTID integer not null,
    NAME varchar(200),
    PARAMNAME varchar(200),
    ISMULTIPLE smallint not null default 0,
    ISDATETIME smallint not null default 0,
    LOOKUPNAME varchar(200),
    LOOKUPTABLE varchar(200),
    LOOKUPFIELD varchar(200),
    KEYFIELD varchar(200),
    ORDERFIELD varchar(200),
    WHERECLAUSE varchar(200),
    DependentParameters varchar(2000),
    ISTREE smallint not null default 0,
    PARENTID varchar(100),
    DefaultValue varchar(500),
    IsCheck integer not null default 0,
    CheckVal varchar(100),
    UnCheckVal varchar(100),
    Width integer not null default 0,
    CheckActiveClause varchar(800),
    IsInvisible integer not null default 0,
    IsMandatory integer not null default 0
);
create index IX_QIV_REP_PARAM_Report on QIV_REP_PARAM (REPORTID);

create table QIV_REP_REPORT_ACTION (
    ReportActionId integer not null primary key,
    ReportId integer not null,
    Name varchar(300) not null,
    ProcedureName varchar(300) not null,
    ParameterValues varchar(300) not null
);

create table QIV_REP_REPORT_USER_NOTVISIBLE (
    REPORTID integer not null,
    IDPERSOANA integer not null,
    primary key (REPORTID, IDPERSOANA)
);

-- The keys chosen in a multi-select filter, under the filter's own session
-- number (one per filter of each open report form).
create table qiv_rep_Keys (
    Session integer not null,
    KeyId varchar(200) not null,
    LoginDate timestamp(3),
    SPID integer
);
create index IX_qiv_rep_Keys_Session on qiv_rep_Keys (Session);

create table LOG_Report (
    IdLog integer not null primary key,
    ReportName varchar(500),
    ProcedureName varchar(500),
    Filters varchar(1000),
    Result varchar(500),
    IdPersoana integer
);

create table LOG_QIV_REP_KEYS (
    SESSION integer not null,
    KEYID varchar(200) not null,
    LOGINDATE timestamp(3) not null,
    SPID integer not null,
    IDLOG integer,
    primary key (SESSION, KEYID, LOGINDATE, SPID)
);

-- Editing the catalogue (its SQL runs for every user) is a right of its own.
insert into _Actiune (IdActiune, Nume, DelphiTag) select 7200, 'acRaportCatalog', -4360 where not exists (select 1 from _Actiune where DelphiTag = -4360 or IdActiune = 7200);
