-- Own cash and bank operations: transfers between the firm's own accounts
-- and cash desks, cash deposit vouchers, employees' advance settlements
-- and the documents that move their money.

-- The side rows of financial documents (the cash desk of a cash document,
-- the employee of a staff document, the explanation and reference month)
-- are made by the payments' side; an own operation's employee may be left
-- out of the settlement.
alter table _DocumentFinanciarSalariat add column IsNotInDecont smallint not null default 0;
create index IX_DocFinSalariat_Persoana on _DocumentFinanciarSalariat (IdPersoana);

-- A master document is posted as a document of its own (kind DFM): its
-- confirmation follows its finalisation, and its notes are linked through
-- the primary documents' row by its own key (the ledger made its column).
alter table _DocumentFinanciarMaster add column IsConfirmat smallint not null default 0;
alter table _DocumentFinanciarMaster add column DataConfirmare timestamp(3);
create index IX_C_DocXDocument_Master on _C_DocXDocument (IdSpatiu, IdDocumentFinanciarMaster);
create index IX_DocFinMasterXDoc_Document on _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciar);

-- The posting source of a transfer (bank, cash, deposit voucher): the
-- ledger account of each leg (a cash desk's, else the own bank account's),
-- each leg's value in lei and the exchange difference between them.
create view _vw_C_Contare_DFM_Transfer as
select M.IdSpatiu, M.IdDocumentFinanciarMaster as IdDocument, M.IdTipDocument, M.Data as DataDocument,
       M.Numar as NumarDocument, M.Numar, M.Descriere as Comentariu, O.IdValuta,
       round(O.ValDocument * coalesce(O.Curs, 1), 2) as ValoareIesire,
       round(I.ValDocument * coalesce(I.Curs, 1), 2) as ValoareIntrare,
       case when round(I.ValDocument * coalesce(I.Curs, 1), 2) > round(O.ValDocument * coalesce(O.Curs, 1), 2)
            then round(I.ValDocument * coalesce(I.Curs, 1), 2) - round(O.ValDocument * coalesce(O.Curs, 1), 2)
            else 0 end as DifPozitiva,
       case when round(I.ValDocument * coalesce(I.Curs, 1), 2) < round(O.ValDocument * coalesce(O.Curs, 1), 2)
            then round(O.ValDocument * coalesce(O.Curs, 1), 2) - round(I.ValDocument * coalesce(I.Curs, 1), 2)
            else 0 end as DifNegativa,
       coalesce(CO.SymbolCont, BO.SymbolCont) as ContIesire,
       coalesce(CI.SymbolCont, BI.SymbolCont) as ContIntrare
from _DocumentFinanciarMaster M
inner join _DocumentFinanciarMasterXDoc XO on XO.IdSpatiu = M.IdSpatiu
    and XO.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster
inner join _DocumentFinanciar O on O.IdSpatiu = XO.IdSpatiu and O.IdDocumentFinanciar = XO.IdDocumentFinanciar
    and O.Sens = 'O'
inner join _DocumentFinanciarMasterXDoc XI on XI.IdSpatiu = M.IdSpatiu
    and XI.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster
inner join _DocumentFinanciar I on I.IdSpatiu = XI.IdSpatiu and I.IdDocumentFinanciar = XI.IdDocumentFinanciar
    and I.Sens = 'I'
left join _DocumentCasa DCO on DCO.IdSpatiu = O.IdSpatiu and DCO.IdDocumentFinanciar = O.IdDocumentFinanciar
left join _Casa CO on CO.IdCasa = DCO.IdCasa
left join _DocumentBanca DBO on DBO.IdSpatiu = O.IdSpatiu and DBO.IdDocumentFinanciar = O.IdDocumentFinanciar
left join _ContBanca BO on BO.IdContBanca = DBO.IdContBancaProprie
left join _DocumentCasa DCI on DCI.IdSpatiu = I.IdSpatiu and DCI.IdDocumentFinanciar = I.IdDocumentFinanciar
left join _Casa CI on CI.IdCasa = DCI.IdCasa
left join _DocumentBanca DBI on DBI.IdSpatiu = I.IdSpatiu and DBI.IdDocumentFinanciar = I.IdDocumentFinanciar
left join _ContBanca BI on BI.IdContBanca = DBI.IdContBancaProprie
where M.IdTipDocument in (-120011, -120012, -220001);

-- The posting source of a settlement: what the employee received in lei
-- (advance lines) and what he spent (settled lines), and the difference.
create view _vw_C_Contare_DFM_Decont as
select M.IdSpatiu, M.IdDocumentFinanciarMaster as IdDocument, M.IdTipDocument, M.Data as DataDocument,
       M.Numar as NumarDocument, M.Numar, M.Descriere as Comentariu, M.IdPersoana, M.IdValuta,
       coalesce((select sum(round(D.ValDocument * coalesce(D.Curs, 1), 2)) from _DocumentFinanciarMasterXDoc X
                 inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar
                 where X.IdSpatiu = M.IdSpatiu and X.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster
                   and X.Tip = 'A' and D.IsConfirmat = 1 and D.IsAnulat = 0), 0) as ValoareAvans,
       coalesce((select sum(round(D.ValDocument * coalesce(D.Curs, 1), 2)) from _DocumentFinanciarMasterXDoc X
                 inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar
                 where X.IdSpatiu = M.IdSpatiu and X.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster
                   and X.Tip = 'D' and D.IsConfirmat = 1 and D.IsAnulat = 0), 0) as ValoareDecont,
       M.ValoareTotala
from _DocumentFinanciarMaster M
where M.IdTipDocument = -120018;

-- The operation types of the advance payments and collections and the
-- kinds of the documents of this side, among the financial kinds.
insert into _Dictionar (IdDic, Nume)
select -120030, 'TipOperatiePlataSpreDecontare'
where not exists (select 1 from _Dictionar where Nume = 'TipOperatiePlataSpreDecontare');
insert into _Dictionar (IdDic, Nume)
select -120031, 'TipOperatieIncasareSpreDecontare'
where not exists (select 1 from _Dictionar where Nume = 'TipOperatieIncasareSpreDecontare');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, D.IdDic, 1, T.Cod from _Dictionar D
cross join (select -120140 as IdElemDic, 'Avans spre decontare' as Nume, 'AD' as Cod, 'TipOperatiePlataSpreDecontare' as Dic
            union all select -120141, 'Diferenta avans spre decontare', 'DAD', 'TipOperatiePlataSpreDecontare'
            union all select -120142, 'Restituire rest avans', 'DI', 'TipOperatieIncasareSpreDecontare') T
where D.Nume = T.Dic and not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

-- The kinds of this side among the financial document kinds (dictionary
-- 23) and the screens of their transaction types (document navigation).
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -120011 as IdElemDic, 'Transfer interbancar' as Nume, 'TB' as Cod
    union all select -120012, 'Transfer intre case', 'TC'
    union all select -120013, 'Transfer iesire', 'TI'
    union all select -120014, 'Transfer intrare', 'TN'
    union all select -220001, 'Foaie de varsamant', 'FV'
    union all select -220000, 'Depunere numerar banca', 'DN'
    union all select -120018, 'Decont avans', 'DA'
    union all select 4400, 'Dobanda bancara', 'DB'
    union all select 4401, 'Comision bancar', 'CB'
    union all select -110110, 'Dispozitie de plata', 'DP'
    union all select -110113, 'Restituire rest avans', 'RA'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic in (-120014, -220000, -110113) then 'I' else 'O' end,
       case when E.IdElemDic in (-110110, -110113) then 'Casa,Banca,' else 'Banca,' end, 0
from _ElemDictionar E
where E.IdElemDic in (-120013, -120014, -220000, 4400, 4401, -110110, -110113)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -120011 as IdTipTran, 'TFFDocFinanciarTransferBanca' as DenumireClasa
    union all select -120012, 'TFFDocFinanciarTransferCasa'
    union all select -220001, 'TFFDocFinanciarPropriuDepunere'
    union all select -120018, 'TFFDocFinanciarAvansDecontare'
    union all select 4400, 'TFFDocFinanciarPropriuDobanda'
    union all select 4401, 'TFFDocFinanciarPropriuComision'
    union all select -110110, 'TFFDocFinanciarPlataAvansDecontare'
    union all select -110113, 'TFFDocFinanciarIncasareRestDecontare') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- The payment types of employees' payments (the code is the ledger account
-- of the type).
insert into _Dictionar (IdDic, Nume)
select -120032, 'TipOperatieSalIesire'
where not exists (select 1 from _Dictionar where Nume = 'TipOperatieSalIesire');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, D.IdDic, 1, T.Cod from _Dictionar D
cross join (select -120050 as IdElemDic, 'Plata salarii' as Nume, '421' as Cod
            union all select -120051, 'Prime', '421') T
where D.Nume = 'TipOperatieSalIesire' and not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select -110104, 'TFFDocFinanciarPlataAngajat'
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = -110104);
