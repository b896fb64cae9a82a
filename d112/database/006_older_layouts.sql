-- Columns of the declaration forms of 2017 and 2018 that the later forms
-- dropped: the unemployment contribution of the insured person (A_10, B4_4)
-- and the employer's section C lines of the health-benefit settlement, the
-- unemployment exemption, the unemployment contribution and the wage
-- guarantee fund. Declarations of later months leave them empty.
alter table sv_AsigA add column A_10 numeric(15,0);
alter table sv_AsigB234 add column B4_4 numeric(15,0);
alter table sv_socSecC add column C2_7 numeric(15,0);
alter table sv_socSecC add column C2_8 numeric(15,0);
alter table sv_socSecC add column C2_9 numeric(15,0);
alter table sv_socSecC add column C2_110 numeric(15,0);
alter table sv_socSecC add column C2_120 numeric(15,0);
alter table sv_socSecC add column C2_130 numeric(15,0);
alter table sv_socSecC add column C4_scutitaSo numeric(15,0);
alter table sv_socSecC add column C6_baza numeric(15,0);
alter table sv_socSecC add column C6_ct numeric(15,0);
alter table sv_socSecC add column C7_baza numeric(15,0);
alter table sv_socSecC add column C7_ct numeric(15,0);
