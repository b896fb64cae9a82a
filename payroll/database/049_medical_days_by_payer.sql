-- The medical-leave days of a settlement row by who bears them, as the
-- settlement counted them certificate by certificate: the income history of a
-- closed month keeps the split the next medical-leave bases read.
alter table _HR_LichidareG add column ZileCMUnitate integer not null default 0;
alter table _HR_LichidareG add column ZileCMFNUASS integer not null default 0;
