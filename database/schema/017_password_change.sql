-- A password an administrator set on a user's behalf (a reset) opens the
-- program only once: at that login the user must choose his own.
alter table _Utilizator add column SchimbaParola smallint not null default 0;
