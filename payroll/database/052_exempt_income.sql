-- The income an employee's month leaves untaxed under the construction
-- facilities and the tax it would have borne: the month's D112 declares
-- them (income and tax exempt under the fiscal code's art. 60 pt. 5).
alter table _HR_LichidareAngajat add column VenitScutit numeric(18,4) not null default 0;
alter table _HR_LichidareAngajat add column ImpozitScutit numeric(18,4) not null default 0;
