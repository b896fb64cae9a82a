-- The chart of accounts: what the ledger adds to the core's account tables
-- (statutory _C_Account, IFRS _C_AccountIFRS), the account systems, the
-- account classification, and the per-account settings (cost-centre types
-- and default split, attributes, revaluation accounts).

-- Type keeps the core's text column; it holds '0' (active), '1' (passive)
-- or '2' (bifunctional).
alter table _C_Account add column SymbolEx varchar(100);
alter table _C_Account add column IsReev integer not null default 0;
alter table _C_AccountIFRS add column SymbolEx varchar(100);
alter table _C_AccountIFRS add column IsReev integer not null default 0;

-- One symbol names one account within a chart.
create unique index IX_C_Account_UniqueSymbol on _C_Account (Symbol);
create unique index IX_C_AccountIFRS_UniqueSymbol on _C_AccountIFRS (Symbol);
create index IX_C_Account_IdParent on _C_Account (IdParent);
create index IX_C_AccountIFRS_IdParent on _C_AccountIFRS (IdParent);

-- Account systems: 0 the statutory chart, 1 the IFRS chart. Every system
-- other than 0 keeps its accounts in _C_AccountIFRS.
create table _C_AccountSystem (
    IdAccountSystem integer not null primary key,
    Code varchar(5) not null,
    Name varchar(60) not null
);
insert into _C_AccountSystem (IdAccountSystem, Code, Name) values (0, 'RAS', 'Plan de conturi general (RAS)');
insert into _C_AccountSystem (IdAccountSystem, Code, Name) values (1, 'IFRS', 'Plan de conturi IFRS');

-- Both charts as one list (the chart screen and the note lines read it), each row with the parent id (0 for a top
-- account) and the parent's symbol.
create view _C_AccountAll as
select A.IdAccount, coalesce(A.IdAccountSystem, 0) as IdAccountSystem, A.IdParent, coalesce(A.IdParent, 0) as IdP,
       P.Symbol as Parinte, A.Name, A.Type, A.IdClassification, A.Symbol, A.Level, A.IsCant, A.HasAnalitics,
       A.HasCostCenter, A.IdValuta, A.HasPartner, A.IdJurnal, A.SymbolEx, A.IsReev
from _C_Account A
left join _C_Account P on P.IdAccount = A.IdParent
union all
select A.IdAccount, coalesce(A.IdAccountSystem, 1) as IdAccountSystem, A.IdParent, coalesce(A.IdParent, 0) as IdP,
       P.Symbol as Parinte, A.Name, A.Type, A.IdClassification, A.Symbol, A.Level, A.IsCant, A.HasAnalitics,
       A.HasCostCenter, A.IdValuta, A.HasPartner, A.IdJurnal, A.SymbolEx, A.IsReev
from _C_AccountIFRS A
left join _C_AccountIFRS P on P.IdAccount = A.IdParent;

-- The parent list of the chart: symbols and names indented by level.
create view _vw_C_AccountTreeView as
select A.IdAccount, A.IdAccountSystem,
       substr('                              ', 1, 2 * (coalesce(A.Level, 1) - 1)) || A.Symbol as SymbolIdented,
       substr('                              ', 1, 2 * (coalesce(A.Level, 1) - 1)) || A.Name as NameIdented,
       A.Symbol || ' - ' || A.Name as SymbolName
from _C_AccountAll A;

-- The account classification ("Tip cont"), a dictionary of _ElemDictionar
-- with fixed ids of its own.
insert into _Dictionar (IdDic, Nume)
select -620, 'Tip cont'
where not exists (select 1 from _Dictionar where Nume = 'Tip cont' or IdDic = -620);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -62001, 'Bilant', D.IdDic, 1, 'B' from _Dictionar D where D.Nume = 'Tip cont';
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -62002, 'Cheltuieli', D.IdDic, 1, 'CH' from _Dictionar D where D.Nume = 'Tip cont';
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -62003, 'Venituri', D.IdDic, 1, 'V' from _Dictionar D where D.Nume = 'Tip cont';
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -62004, 'In afara bilantului', D.IdDic, 1, 'AB' from _Dictionar D where D.Nume = 'Tip cont';

-- Cost centres: the tree (IdP), the code and the expense kind the pickers
-- show.
alter table _C_CentruCost add column IdP integer;
alter table _C_CentruCost add column Cod varchar(50);
alter table _C_CentruCost add column IdTipCheltuiala integer;

-- The cost-centre types an account is split on, and its default split.
create table _C_AccountXTipCentruCost (
    IdAccount integer not null,
    IdTipCentruCost integer not null,
    primary key (IdAccount, IdTipCentruCost)
);

create table _C_AccountXCentruCost (
    IdAccount integer not null,
    IdCentruCost integer not null,
    Procent numeric(18,4),
    primary key (IdAccount, IdCentruCost)
);

-- Account attributes, their allowed values, and the attributes an account
-- carries with a default value.
create table _C_AccountAttribute (
    IdAttribute integer not null primary key,
    Name varchar(200) not null,
    IsActiv smallint not null default 1,
    Cod varchar(100),
    IsSystem smallint not null default 0
);

create table _C_AccountAttributeValue (
    IdAttribute integer not null,
    Value varchar(500) not null,
    primary key (IdAttribute, Value)
);

create table _C_AccountXAttribute (
    IdAccount integer not null,
    IdAttribute integer not null,
    IsActiv smallint not null default 1,
    ImplicitValue varchar(500),
    primary key (IdAccount, IdAttribute)
);

-- Accounts tied to an account: for a revalued account ('Reevaluare') the
-- expense (debit) and income (credit) accounts of the revaluation.
create table _C_AccountXAccount (
    TipRelatie varchar(30) not null,
    IdContPrincipal integer not null,
    IdContDebit integer,
    IdContCredit integer,
    primary key (TipRelatie, IdContPrincipal)
);
