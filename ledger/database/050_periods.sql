-- Financial years and their months: the IFRS state of a month, the balances
-- of every account per month (computed from the notes by the closing
-- procedures; the opening amounts of the first working month are entered by
-- hand), the month's close actions and what was run for a month.

-- The IFRS state of a month: closed, and the first IFRS month.
alter table _C_AccountPeriod add column IsIFRSClosed integer;
alter table _C_AccountPeriod add column IsIFRSFirst integer;

-- Balances of an account in a month, one row per partner and currency
-- (0 where none). IdAccountSystem 0 is the statutory chart (_C_Account),
-- any other the IFRS chart (_C_AccountIFRS): the two charts number their
-- accounts independently.
create table _C_Account_Balance_All (
    IdAccount integer not null,
    IdAccountPeriod integer not null,
    IdValuta integer not null default 0,
    IdPartener integer not null default 0,
    IdAccountSystem integer not null default 0,
    InitialDebitBalance numeric(18,4) not null default 0,
    InitialCreditBalance numeric(18,4) not null default 0,
    DebitMovement numeric(18,4) not null default 0,
    CreditMovement numeric(18,4) not null default 0,
    FinalDebitBalance numeric(18,4) not null default 0,
    FinalCreditBalance numeric(18,4) not null default 0,
    InitialDebitBalanceValuta numeric(18,4) not null default 0,
    InitialCreditBalanceValuta numeric(18,4) not null default 0,
    DebitMovementValuta numeric(18,4) not null default 0,
    CreditMovementValuta numeric(18,4) not null default 0,
    FinalDebitBalanceValuta numeric(18,4) not null default 0,
    FinalCreditBalanceValuta numeric(18,4) not null default 0,
    primary key (IdAccountSystem, IdAccountPeriod, IdAccount, IdValuta, IdPartener)
);

-- Balances of an account in a month in lei: the sum of its partner rows,
-- and for a synthetic account the sum of its analytic accounts.
create table _C_Account_Balance (
    IdAccount integer not null,
    IdAccountPeriod integer not null,
    IdAccountSystem integer not null default 0,
    InitialDebitBalance numeric(18,4) not null default 0,
    InitialCreditBalance numeric(18,4) not null default 0,
    DebitMovement numeric(18,4) not null default 0,
    CreditMovement numeric(18,4) not null default 0,
    FinalDebitBalance numeric(18,4) not null default 0,
    FinalCreditBalance numeric(18,4) not null default 0,
    primary key (IdAccountSystem, IdAccountPeriod, IdAccount)
);

-- The month's close actions: stored procedures run, in ExecuteOrder and
-- then by name, when a month is closed or on request.
create table _C_AccountPeriodCloseAction (
    IdCloseAction integer not null primary key,
    ActionName varchar(500) not null,
    ActionProcedure varchar(500) not null,
    ExecuteOrder integer not null,
    IsActiv smallint not null default 1
);

-- What was run for a month.
create table _C_AccountPeriodClose (
    IdAccountPeriod integer not null,
    IdCloseAction integer not null,
    ExecuteOrder integer,
    Executed smallint not null default 0,
    primary key (IdAccountPeriod, IdCloseAction)
);

-- The notes that closing a month generated ("Vezi note inchidere").
create table _C_AccountPeriodCloseNote (
    IdAccountPeriod integer not null,
    IdSpatiu integer not null,
    IdAccountingNote integer not null,
    IdCloseAction integer,
    primary key (IdAccountPeriod, IdSpatiu, IdAccountingNote)
);

-- Statutory notes carried over to the IFRS books: the statutory note and
-- the IFRS note made from it.
create table _C_AccountingNoteIFRS (
    IdSpatiu integer not null,
    IdAccountingNote integer not null,
    IdSpatiuIFRS integer not null,
    IdAccountingNoteIFRS integer not null,
    primary key (IdSpatiu, IdAccountingNote)
);

-- The right to make a month the first working month of the books.
insert into _Actiune (IdActiune, Nume, DelphiTag)
select 7500, 'acExercitiuPrimaLuna', -2026500
where not exists (select 1 from _Actiune where DelphiTag = -2026500 or IdActiune = 7500);
