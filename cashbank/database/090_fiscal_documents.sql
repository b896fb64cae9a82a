-- Debts to the state budget, the payments of fiscal receipts and similar
-- papers (by cash, by bank, and the fiscal receipts of a settlement) and
-- the expense documents of employees.

-- The rights row of the debts' screen (its tag is the debts' transaction
-- type).
insert into _Actiune (IdActiune, Nume, DelphiTag) select 7600, 'acDocumentStat', -110115
where not exists (select 1 from _Actiune where DelphiTag = -110115 or IdActiune = 7600);

-- The obligations a debt document names (explanations of its transaction
-- type); more are added on the screen "Tip plata buget de stat".
insert into _Explicatie (IdExplicatie, Denumire, IsActiv, Cod)
select T.IdExplicatie, T.Denumire, 1, T.Cod from (
    select -11011501 as IdExplicatie, 'Impozit pe profit' as Denumire, 'IP' as Cod
    union all select -11011502, 'TVA de plata', 'TVA'
    union all select -11011503, 'Contributii sociale', 'CAS'
    union all select -11011504, 'Impozit pe venitul din salarii', 'IVS'
) T
where not exists (select 1 from _Explicatie E where E.IdExplicatie = T.IdExplicatie);
insert into _ExplicatieXTipTran (IdExplicatie, IdTipTran)
select E.IdExplicatie, -110115 from _Explicatie E
where E.IdExplicatie in (-11011501, -11011502, -11011503, -11011504)
  and not exists (select 1 from _ExplicatieXTipTran X where X.IdExplicatie = E.IdExplicatie and X.IdTipTran = -110115);

-- The financial kinds of this side (dictionary 23).
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -110109 as IdElemDic, 'Alte plati bon fiscal' as Nume, 'BF' as Cod
    union all select -216810, 'Plati banca documente fiscale', 'PBF'
    union all select -120020, 'Plata document angajat', 'PDA'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

-- The operation of an employee's payment of a document he bought for the
-- firm.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -120021, 'Plata document de catre angajat', D.IdDic, 1, 'PDA' from _Dictionar D
where D.Nume = 'TipOperatiePlataSpreDecontare' and not exists (select 1 from _ElemDictionar E where E.IdElemDic = -120021);

-- The deductibility types of expense lines (dictionary -542); code "100"
-- is the default of a new line.
insert into _Dictionar (IdDic, Nume)
select -542, 'TipDeductibilitate' where not exists (select 1 from _Dictionar where IdDic = -542);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, -542, 1, T.Cod from (
    select -54201 as IdElemDic, 'Deductibil 100%' as Nume, '100' as Cod
    union all select -54202, 'Deductibil 50%', '50'
    union all select -54203, 'Nedeductibil', '0'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

-- The screens of the transaction types (document navigation).
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -110115 as IdTipTran, 'TFFDocumentPlataBuget' as DenumireClasa
    union all select -110109, 'TFFDocFinanciarPlataAlteDocCash'
    union all select -216810, 'TFFDocFinanciarPlataAlteDocBanca'
    union all select -120019, 'TFFDocAngajat'
) T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- The posting source of a debt to the state budget: one row per document
-- (it has no lines), the debt in lei.
create view _vw_C_Contare_D_PlataBuget as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument, D.Numar,
       D.Descriere, D.Comentariu, D.ValDocument, D.ValDocument * coalesce(D.Curs, 1) as ValoareLei, E.Cod as CodExplicatie
from _Document D
left join _Explicatie E on E.IdExplicatie = D.IdCauzaPV;

-- The posting source of the payments of fiscal papers: one row per line,
-- in lei, with the ledger account the money left from (the cash desk's
-- or the own bank account's; none when an employee paid and the
-- settlement carries it).
create view _vw_C_Contare_DF_AlteDocFiscale as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
       F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
       F.Comment as Comentariu, L.IdElemDocumentFinanciar, L.IdTipElement, L.Denumire,
       L.Valoare * coalesce(F.Curs, 1) as ValoareLei, L.ValTVA * coalesce(F.Curs, 1) as ValTVALei,
       L.ValPlata * coalesce(F.Curs, 1) as ValPlataLei,
       coalesce(C.SymbolCont, CB.SymbolCont) as ContBani
from _DocumentFinanciar F
inner join _ElemDocumentFinanciar L on L.IdSpatiu = F.IdSpatiu and L.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _DocumentCasa DC on DC.IdSpatiu = F.IdSpatiu and DC.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _Casa C on C.IdCasa = DC.IdCasa
left join _DocumentBanca DB on DB.IdSpatiu = F.IdSpatiu and DB.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _ContBanca CB on CB.IdContBanca = DB.IdContBancaProprie;

create index IX_ElemDocFin_Document on _ElemDocumentFinanciar (IdSpatiu, IdDocumentFinanciar);
