-- A VAT option's code takes 50 characters and its name 300: the table is
-- made again with those widths and its rows kept.
create table _TVAEx_Lat (
    Cod varchar(50) not null primary key,
    IdTVA integer not null,
    IsActiv smallint not null default 1,
    Denumire varchar(300)
);
insert into _TVAEx_Lat (Cod, IdTVA, IsActiv, Denumire) select Cod, IdTVA, IsActiv, Denumire from _TVAEx;
drop table _TVAEx;
alter table _TVAEx_Lat rename to _TVAEx;
