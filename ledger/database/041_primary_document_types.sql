-- The primary document types are the stock document types (the dictionary
-- "TipDocument", their code being their kind code) and the financial
-- document types (dictionary 23, kind code "DF"): templates, series and
-- posting models of financial documents choose among the latter.
drop view if exists _vw_C_TipDocumentPrimar;
create view _vw_C_TipDocumentPrimar as
select E.IdElemDic, E.Nume, case when E.IdDic = 23 then 'DF' else E.Cod end as TipDoc
from _ElemDictionar E left join _Dictionar D on D.IdDic = E.IdDic
where D.Nume = 'TipDocument' or E.IdDic = 23;
