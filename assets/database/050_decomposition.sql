-- The decomposition PVs: a document group (head in _MF_DocumentMaster) with
-- the source card's row and one row per destination card, each of those
-- with its _MF_CompunereMF row. The rows' transaction types, named so the
-- cards' document lists show them.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200018, 'Descompunere mijloc fix: sursa', 1233, 1, 'DMFS');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-200019, 'Descompunere mijloc fix: rezultat', 1233, 1, 'DMFR');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-25001, 'Descompunere obiect inventar: sursa', 1233, 1, 'DOIS');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-25002, 'Descompunere obiect inventar: rezultat', 1233, 1, 'DOIR');

create index IX_MF_CompunereMF_Doc on _MF_CompunereMF (IdSpatiu, IdDocumentMF);
