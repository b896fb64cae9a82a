-- The global dictionary: rights of actions, settings of every kind, the
-- connected sessions and their working location, currencies and their rates,
-- the user's recent commands and the outgoing e-mail queue.

-- Commands that carry rights: DelphiTag is the rights key of the program's
-- action (its tag).
create table _Actiune (
    IdActiune integer not null primary key,
    Nume varchar(200) not null,
    DelphiTag integer not null
);
create index IX_Actiune_DelphiTag on _Actiune (DelphiTag);

-- Right levels: Rang 0, 1, 2 show a command; -1 and -100 hide it; any other
-- level leaves it as the program designed it.
create table _Drept (
    IdDrept integer not null primary key,
    Nume varchar(100) not null,
    Rang integer not null
);

-- The right of a group for a command.
create table _GrupXActiuneXDrept (
    IdGrup integer not null,
    IdActiune integer not null,
    IdDrept integer not null,
    primary key (IdGrup, IdActiune)
);

-- Typed configuration values (Tip: ptInteger, ptString, ptReal, ptBoolean,
-- ptDate); reals are written with '.' and dates as dd/mm/yyyy.
create table _ConfigurationParams (
    Name varchar(100) not null primary key,
    Valoare varchar(300),
    Tip varchar(50)
);

-- Application parameters: the columns the settings window edits.
alter table _AppParam add column IdParametru integer;
alter table _AppParam add column Nume varchar(255);
alter table _AppParam add column EsteVizibil smallint not null default 1;
alter table _AppParam add column Tip varchar(50);
alter table _AppParam add column EsteGlobal smallint not null default 1;
alter table _AppParam add column Descriere varchar(255);
alter table _AppParam add column IdCategorie integer;

-- A VAT period of a firm may say it does not pay VAT.
alter table _FirmaXPerioada add column IsNeplatitorTVA smallint not null default 0;

-- Settings: the editor's kind of value.
alter table _Initializari add column Tip varchar(50);

-- Definitions of attribute parameters and the lookup each one offers.
-- LookupTable, KeyField, LookupField, WhereClause and OrderField are SQL
-- written by administrators.
create table _AttributeParam (
    IdAttributeParam integer not null primary key,
    Name varchar(100) not null,
    IsDateTime smallint not null default 0,
    LookupName varchar(100),
    LookupTable varchar(255),
    LookupField varchar(100),
    KeyField varchar(100),
    OrderField varchar(255),
    WhereClause varchar(1000),
    IsTree smallint not null default 0,
    ParentId varchar(100),
    DefaultValue varchar(255),
    IsCheck smallint not null default 0,
    CheckVal varchar(50),
    UncheckVal varchar(50),
    Width integer,
    TreeKey varchar(100)
);

-- Personal parameters: one value per name and person.
create table _PersonalParam (
    Name varchar(100) not null,
    IdPersoana integer not null,
    Valoare varchar(1000),
    primary key (Name, IdPersoana)
);

-- One row per login: the session (SessionId, as pv_session_id() gives it)
-- and who logged in through it. Locks and reservations name the session.
create table _ConnectedUsers (
    IdConnection integer not null primary key,
    SessionId varchar(100) not null,
    SPID integer,
    Login_time timestamp(3),
    HostName varchar(255),
    IP varchar(100),
    Net_Address varchar(100),
    IdUser integer,
    Versiune varchar(50)
);
create index IX_ConnectedUsers_Session on _ConnectedUsers (SessionId);

-- The working location of each connected session.
create table _UserLocation (
    SessionId varchar(100) not null primary key,
    Login_Time timestamp(3),
    IdLocation integer not null
);

-- Accounting months closed for operations (documents) while still open for
-- the ledger.
alter table _C_AccountPeriod add column IsOperationalClosed smallint not null default 0;

-- Currencies and their exchange rates by day.
create table _Valuta (
    IdValuta integer not null primary key,
    Nume varchar(10) not null unique,
    CursVamal numeric(18,4),
    NumeLung varchar(100)
);

create table _CursValutar (
    IdValuta integer not null,
    Data timestamp(3) not null,
    Curs numeric(18,4) not null,
    primary key (IdValuta, Data)
);

-- The user's recent commands (Meniu: the action's name).
create table _LatestMenus (
    IdPersoana integer not null,
    Meniu varchar(300) not null,
    Data timestamp(3) not null,
    Caption varchar(300),
    primary key (IdPersoana, Meniu)
);

-- Modules switched off by the caption of their top-level menu.
create table CONF_Modules (
    Name varchar(1000) not null primary key,
    IsDisabled smallint not null default 0
);

-- Outgoing e-mails; the server sends them and stamps DataTrimitere.
create table _Alert_Mail (
    IdAlertMail integer not null primary key,
    email varchar(1000),
    Text text,
    Subject varchar(1000),
    DataPostare timestamp(3),
    Attachment varchar(4000),
    profilename varchar(255),
    copy_recipients varchar(1000),
    blind_copy_recipients varchar(1000),
    DataTrimitere timestamp(3)
);

-- The form class that shows a transaction type.
create table _TipTranDelphiClass (
    IdTipTran integer not null primary key,
    DenumireClasa varchar(300) not null
);

-- User-defined document kinds offered as commands of their own.
create table _C_TipDocumentCustom (
    IdTipDocumentCustom integer not null primary key,
    IdTipDocument integer not null
);
