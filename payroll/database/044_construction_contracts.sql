-- A contract of work in construction (the employer's activity and the
-- job qualify for the sector's tax and contribution facilities): the
-- settlement applies the CONSTR_ salary parameters to its employee.
alter table _HR_AngajatContract add column IsConstructii smallint not null default 0;
