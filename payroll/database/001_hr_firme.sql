-- The payroll's own columns of its employer firms (the table itself stands
-- on the D112 side, which reports for these firms): short name, whether the
-- firm grants meal vouchers and an advance (1, 0, or -1 for not set), and
-- the days of the month on which the advance and the settlement are paid.
alter table _HR_Firme add column Denumire varchar(10);
alter table _HR_Firme add column AreTicheteMasa smallint not null default -1;
alter table _HR_Firme add column AreAvans smallint not null default -1;
alter table _HR_Firme add column ZiAvans integer;
alter table _HR_Firme add column ZiLichidare integer;
