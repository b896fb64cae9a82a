-- Every save of a note counts up its version: a save that starts from a
-- version another session has saved over since it was read is refused,
-- so two sessions saving one note never lose a change silently.
alter table _C_AccountingNote_All add column Versiune integer not null default 0;
