-- The attributes of the form of 2024-2025 (the authority's schema of October
-- 2024) that the earlier forms had not: the secondary seat of the employer,
-- the employees of art. 146 alin. (11^1), the detachment's payment mark, the
-- totals of section E4, the marks of a non-resident and of a Ukrainian
-- citizen, the new lines of sections B3, B4, C, E1 and E3.
alter table sv_soc add column cifS numeric(13,0);
alter table sv_socSecB add column nrSal1_111 integer;
alter table sv_socSecB add column nrSal2_111 integer;
alter table sv_socSecB add column nrSal3_111 integer;
alter table sv_socSecB add column bazaCAS_111 numeric(15,0);
alter table sv_socSecB add column CAS_111 numeric(15,0);
alter table sv_socAsigurat add column plata34 integer;
alter table sv_socAsigurat add column Timp_E3 numeric(15,0);
alter table sv_socAsigurat add column Tcota_E4 numeric(4,2);
alter table sv_socAsigurat add column Tsuma_E4 numeric(15,0);
alter table sv_socAsigurat add column bifa_plataNerezident integer;
alter table sv_socAsigurat add column bifa_ucraina integer;
alter table sv_AsigB234 add column B3_7S numeric(15,0);
alter table sv_AsigB234 add column B3_7C numeric(15,0);
alter table sv_AsigB234 add column B4_7S numeric(15,0);
alter table sv_AsigB234 add column B4_7C numeric(15,0);
alter table sv_AsigB234 add column B4_1s integer;
alter table sv_AsigB234 add column B4_1r integer;
alter table sv_AsigC add column C_20 integer;
alter table sv_AsigC add column C_21 numeric(15,0);
alter table sv_AsigC add column C_22 numeric(15,0);
alter table sv_AsigC add column C_23 numeric(15,0);
alter table sv_AsigC add column C_24 numeric(15,0);
alter table sv_AsigC add column C_25 numeric(15,0);
alter table sv_AsigC add column C_26 numeric(15,0);
alter table sv_AsigC add column C_27 numeric(15,0);
alter table sv_AsigC add column C_28 numeric(15,0);
alter table sv_AsigE12 add column E1_41 numeric(15,0);
alter table sv_AsigE12 add column E1_42 numeric(15,0);
alter table sv_AsigE12 add column E1_421 numeric(15,0);
alter table sv_AsigE12 add column E1_422 numeric(15,0);
alter table sv_AsigE3 add column E3_45 numeric(15,0);
alter table sv_AsigE3 add column E3_46 numeric(15,0);
alter table sv_AsigE3 add column E3_47 numeric(15,0);
alter table sv_AsigE3 add column E3_48 numeric(15,0);
alter table sv_AsigE3 add column E3_49 numeric(15,0);
alter table sv_AsigE3 add column E3_50 numeric(15,0);
alter table sv_AsigE3 add column E3_51 numeric(15,0);
alter table sv_AsigE3 add column E3_70 numeric(15,0);
alter table sv_AsigE3 add column E3_82 numeric(15,0);
alter table sv_AsigE3 add column E3_83 numeric(15,0);
alter table sv_AsigE3 add column E3_84 numeric(15,0);
alter table sv_AsigE3 add column E3_85 numeric(15,0);
alter table sv_AsigE3 add column E3_86 numeric(15,0);
alter table sv_AsigE3 add column E3_88 numeric(15,0);
alter table sv_AsigE3 add column E3_89 numeric(15,0);
alter table sv_AsigE3 add column E3_90 numeric(15,0);
alter table sv_AsigE3 add column E3_91 numeric(15,0);
alter table sv_AsigE3 add column E3_93 numeric(15,0);
alter table sv_AsigE3 add column E3_80 varchar(7);
alter table sv_AsigE3 add column E3_81 integer;
alter table sv_AsigE3 add column E3_92 integer;
