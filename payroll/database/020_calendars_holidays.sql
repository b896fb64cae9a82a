-- Work calendars: which weekdays are free, and the exception days (public
-- holidays, or working days on a weekend). Contracts name a calendar; the
-- timesheet reads it.
create table _HR_Calendar (
    IdCalendar integer not null primary key,
    Denumire varchar(100),
    IsSambataLiber smallint not null default 1,
    IsDuminicaLiber smallint not null default 1,
    IsActiv smallint not null default 1
);

create table _HR_CalendarExceptii (
    IdCalendar integer not null,
    Data timestamp(3) not null,
    IsLiber smallint not null default 1,
    Denumire varchar(100),
    primary key (IdCalendar, Data)
);

-- Romanian legal holidays as data. A row is either a fixed day of the year
-- (Luna, Zi) or a day counted from Orthodox Easter Sunday (FataDePaste, in
-- days: -2 Good Friday, 0 and 1 Easter, 49 and 50 Pentecost). DeLaAn /
-- PanaLaAn bound the years the law grants it (null: no bound). A change of
-- the law is a new row or a closed year range, never code.
create table _HR_SarbatoareLegala (
    IdSarbatoare integer not null primary key,
    Denumire varchar(100) not null,
    Luna integer,
    Zi integer,
    FataDePaste integer,
    DeLaAn integer,
    PanaLaAn integer
);

insert into _HR_SarbatoareLegala (IdSarbatoare, Denumire, Luna, Zi, FataDePaste, DeLaAn, PanaLaAn) values
(1, 'Anul Nou', 1, 1, null, null, null),
(2, 'A doua zi de Anul Nou', 1, 2, null, null, null),
(3, 'Boboteaza', 1, 6, null, 2024, null),
(4, 'Sfantul Ioan Botezatorul', 1, 7, null, 2024, null),
(5, 'Ziua Unirii Principatelor Romane', 1, 24, null, 2017, null),
(6, 'Vinerea Mare', null, null, -2, 2018, null),
(7, 'Pastele', null, null, 0, null, null),
(8, 'A doua zi de Paste', null, null, 1, null, null),
(9, 'Ziua Muncii', 5, 1, null, null, null),
(10, 'Ziua Copilului', 6, 1, null, 2017, null),
(11, 'Rusaliile', null, null, 49, null, null),
(12, 'A doua zi de Rusalii', null, null, 50, null, null),
(13, 'Adormirea Maicii Domnului', 8, 15, null, null, null),
(14, 'Sfantul Andrei', 11, 30, null, null, null),
(15, 'Ziua Nationala a Romaniei', 12, 1, null, null, null),
(16, 'Craciunul', 12, 25, null, null, null),
(17, 'A doua zi de Craciun', 12, 26, null, null, null);

-- The legal holidays of the years asked so far, one row a day (a day that
-- is two holidays at once is one row with the first name). Written by
-- spGetSarbatori from _HR_SarbatoareLegala the first time a year is asked,
-- so the timesheet and the calendars can join it.
create table _HR_Sarbatoare (
    Data timestamp(3) not null primary key,
    An integer not null,
    Denumire varchar(100) not null
);

create index IX_HR_Sarbatoare_An on _HR_Sarbatoare (An);
