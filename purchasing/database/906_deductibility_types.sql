-- The deductibility types of purchase lines (dictionary -542), coded by the
-- deductible share: "100" (the type a new line takes), "50" and "0". Two
-- sides seeded the dictionary with the same ids: one coded its rows "D" and
-- "N", which left a company without the full type; those rows take the
-- codes the lines look for.
insert into _Dictionar (IdDic, Nume)
select -542, 'TipDeductibilitate' where not exists (select 1 from _Dictionar where IdDic = -542);
update _ElemDictionar set Cod = '100', Nume = 'Deductibil 100%' where IdElemDic = -54201 and IdDic = -542 and Cod = 'D';
update _ElemDictionar set Cod = '50', Nume = 'Deductibil 50%' where IdElemDic = -54202 and IdDic = -542 and Cod = 'N';
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, -542, 1, T.Cod from (
    select -54201 as IdElemDic, 'Deductibil 100%' as Nume, '100' as Cod
    union all select -54202, 'Deductibil 50%', '50'
    union all select -54203, 'Nedeductibil', '0'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic)
  and not exists (select 1 from _ElemDictionar E where E.IdDic = -542 and E.Cod = T.Cod);
