-- The bank side of a receipt border that an agent deposits into the bank
-- ("TAB"): a collection of the statement's account of the border's total,
-- linked to the border with Tip 'BI', made when the statement confirms
-- the border.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -220010, 'Depunere borderou banca', 23, 1, 'DBB'
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = -220010);
insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select -220010, 'Depunere borderou banca', 'Depunere borderou banca', 'I', 'Banca,', 0
where not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = -220010);
