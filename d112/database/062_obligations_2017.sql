-- The obligations of 2017 and after as the authority's annex names them:
-- the employer's work accident contribution of 2017 is 416 (451 is the CAS
-- on intellectual-property income); the employer's CAS of 411 ends with
-- 2017, from 2018 its particular and special conditions are 481 and 482.
update _ElemDictionar set Cod = '416' where IdDic = 1123 and Cod = '451' and IdElemDic = 112311;
update sv_ObligatiiPerioade set Cod = '416' where Cod = '451';
update sv_ObligatiiPerioade set PanaLa = 201712 where Cod = '411';
update sv_socCreante set A_codOblig = 416
where A_codOblig = 451 and exists (select 1 from sv_soc S where S.IdFG = sv_socCreante.IdFG
                                   and S.IdDeclaratie = sv_socCreante.IdDeclaratie and S.An = 2017);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod, Alte)
select N.IdElemDic, N.Nume, 1123, 1, N.Cod, '5502XXXXXX' from (
    select 112312 as IdElemDic, 'Contributia de asigurari sociale datorata de angajator pentru conditii deosebite de munca' as Nume, '481' as Cod
    union all select 112313, 'Contributia de asigurari sociale datorata de angajator pentru conditii speciale de munca', '482'
) N
where not exists (select 1 from _ElemDictionar E where E.IdDic = 1123 and E.Cod = N.Cod)
  and not exists (select 1 from _ElemDictionar E where E.IdElemDic = N.IdElemDic);
insert into sv_ObligatiiPerioade (Cod, DeLa, PanaLa, CodBugetar)
select N.Cod, 201801, null, null from (select '481' as Cod union all select '482') N
where not exists (select 1 from sv_ObligatiiPerioade P where P.Cod = N.Cod);
