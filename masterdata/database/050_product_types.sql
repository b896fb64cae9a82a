-- The default product type (-1001 "Marfa"), which a new product takes, is
-- part of every company, with or without the demo: the product types'
-- dictionary comes from 030.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv)
select -1001, 'Marfa', (select IdDic from _Dictionar where lower(Nume) = 'tipprodus'), 1
where not exists (select 1 from _ElemDictionar where IdElemDic = -1001);
