-- Translations of the program's texts and the event log.

-- One row per Romanian text; EN is its translation (null: not translated
-- yet). Texts the program asked for and found missing are added with a
-- null EN, so translators see what is left to do.
create table LNG_Translation (
    Original varchar(900) not null primary key,
    EN varchar(1000)
);

-- Errors and audit entries. TableName holds the audited table's name, or
-- the error text beginning "Error:"; Flag 1 = reported by the user.
create table LOG_LOG (
    Id integer not null primary key,
    TableName varchar(1000),
    SPID integer,
    Login_time timestamp(3),
    SessionId varchar(100),
    data timestamp(3) not null,
    Flag smallint not null default 0
);
