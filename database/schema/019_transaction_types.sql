-- The dictionary "TipTran" of transaction types: a document's type code
-- (TipDoc, the element's Cod) and name for the document map, and the key
-- by which the window of a document is found (_TipTranDelphiClass). An
-- element's id is the transaction type's id; the kinds that a family keeps
-- in a dictionary of its own (the financial kinds, the fixed-asset
-- movements) stay there, and the document services find a type by its id
-- in whichever dictionary holds it.
insert into _Dictionar (IdDic, Nume)
select 60, 'TipTran' where not exists (select 1 from _Dictionar where Nume = 'TipTran' or IdDic = 60);

-- The document base's own transaction type (a document of no other kind).
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select 351, 'Document', D.IdDic, 1, 'D' from _Dictionar D
where D.Nume = 'TipTran' and not exists (select 1 from _ElemDictionar E where E.IdElemDic = 351);
