-- Core tables of every company database.

-- Named dictionaries (lists of values kept by name).
create table _Dictionar (
    IdDic integer not null primary key,
    Nume varchar(40) not null unique
);
