-- The days worked in Romania and abroad, which the form of November 2023 to
-- December 2024 declares in section A beside the days worked.
alter table sv_AsigA add column A_8r integer;
alter table sv_AsigA add column A_8s integer;
