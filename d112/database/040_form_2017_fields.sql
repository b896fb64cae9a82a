-- Attributes of the declaration form of 2017 that the later forms dropped:
-- the employer's work-accident tariff, the special-conditions lines of
-- section C1, the counts of section D, the contribution of section E1, the
-- settlement lines of section E2 and the insured person's A_20. A file of
-- 2017 keeps them through its split, import and generation.
alter table sv_soc add column tRisc varchar(15);
alter table sv_socSecC add column C1_41 numeric(15,0);
alter table sv_socSecC add column C1_42 numeric(15,0);
alter table sv_socSecC add column C1_6 numeric(15,0);
alter table sv_socSecD add column D1 integer;
alter table sv_socSecD add column D4 numeric(15,0);
alter table sv_socSecE add column E1_ct numeric(15,0);
alter table sv_socSecE add column E2_7 numeric(15,0);
alter table sv_socSecE add column E2_8 numeric(15,0);
alter table sv_socSecE add column E2_9 numeric(15,0);
alter table sv_socSecE add column E2_110 numeric(15,0);
alter table sv_socSecE add column E2_120 numeric(15,0);
alter table sv_socSecE add column E2_130 numeric(15,0);
alter table sv_AsigA add column A_20 numeric(15,0);
