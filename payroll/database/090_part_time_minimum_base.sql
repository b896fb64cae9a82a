-- The minimum-wage top-up of a part-time employee: the part of the minimum
-- wage for his days worked that his pay did not reach, on which the
-- employer pays the CAS and CASS (from 2018 the insured's, in 2017 from
-- August his own). The D112 declares the bases the contributions were
-- computed on, so it needs this part beside the amounts.
alter table _HR_LichidareAngajat add column BazaDiferenta numeric(18,4) not null default 0;
