-- The code lists of the authority's schema: the health insurance house of
-- Bucharest is "_B" (the list had "B_", which no form accepts), and the
-- house of the transport ministry's staff ("_T") joins the list.
update _ElemDictionar set Cod = '_B' where IdDic = 1121 and Cod = 'B_';
update sv_soc set casaAng = '_B' where casaAng = 'B_';
update sv_socAsigurat set casaSn = '_B' where casaSn = 'B_';
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod, Alte)
select 112150, 'Casa Asigurarilor de Sanatate a Ministerului Transporturilor', 1121, 1, '_T', null
where not exists (select 1 from _ElemDictionar E where E.IdDic = 1121 and E.Cod = '_T')
  and not exists (select 1 from _ElemDictionar E where E.IdElemDic = 112150);

-- The budget codes of section A: the taxes on income (602 on salaries and
-- the other income taxes of the list) take the budget classification of
-- the income tax, 20470101XX; every contribution takes the single account
-- of contributions, 5502XXXXXX (the list had 5503XXXXXX for the tax and
-- 5511XXXXXX for CAM, which the schema refuses). Declarations already
-- stored follow.
update _ElemDictionar set Alte = case when Cod in ('602', '611', '619', '622', '623', '624', '625')
                                      then '20470101XX' else '5502XXXXXX' end
where IdDic = 1123;
update sv_ObligatiiPerioade set CodBugetar = null;
update sv_socCreante set A_codBugetar = case when A_codOblig in (602, 611, 619, 622, 623, 624, 625)
                                             then '20470101XX' else '5502XXXXXX' end;
