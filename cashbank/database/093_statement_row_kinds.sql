-- Kinds a row of the bank's file may take besides those of the documents'
-- screens: a transfer between the company's own accounts and a cash
-- withdrawal (the rows dialog completes them with the other account or the
-- cash desk).
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -120017 as IdElemDic, 'Transfer intre conturi proprii' as Nume, 'TCP' as Cod
    union all select -10006, 'Retragere numerar', 'RN'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);
