-- The types of a cash withdrawal ("Tip retragere", dictionary -100): what
-- the cash taken out of the bank is for. A withdrawal's type is also its
-- employee operation. A withdrawal into a desk keeps the id its documents
-- already carry (-400003).
insert into _Dictionar (IdDic, Nume)
select -100, 'TipRetragere'
where not exists (select 1 from _Dictionar where IdDic = -100 or Nume = 'TipRetragere');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, D.IdDic, 1, T.Cod from _Dictionar D
cross join (select -400003 as IdElemDic, 'Retragere in casa' as Nume, 'RC' as Cod
            union all select -400010, 'Retragere pentru avans spre decontare', 'RA'
            union all select -400011, 'Retragere pentru plata salariilor', 'RS') T
where D.Nume = 'TipRetragere' and not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);
