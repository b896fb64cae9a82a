-- "Plata salariat" (transaction type -110104) posts: the payment type's
-- ledger account (the code of its element of "TipOperatieSalIesire", 421
-- when the type names none) against the cash desk's or the own bank
-- account's account, for the payment's value in lei. The source names the
-- employee, the type's account and the two money accounts.
create view _vw_C_Contare_DF_PlataSalariat as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.Data as DataDocument,
       F.Numar as NumarDocument, F.Numar, F.ValDocument, F.Curs, F.Comment as Comentariu,
       F.ValDocument * coalesce(F.Curs, 1) as ValoareLei,
       S.IdPersoana, P.Nume as Salariat,
       case when trim(coalesce(E.Cod, '')) = '' then null else trim(E.Cod) end as ContTip,
       (select CB.SymbolCont from _DocumentBanca B inner join _ContBanca CB on CB.IdContBanca = B.IdContBancaProprie
        where B.IdSpatiu = F.IdSpatiu and B.IdDocumentFinanciar = F.IdDocumentFinanciar) as ContBanca,
       (select K.SymbolCont from _DocumentCasa DC inner join _Casa K on K.IdCasa = DC.IdCasa
        where DC.IdSpatiu = F.IdSpatiu and DC.IdDocumentFinanciar = F.IdDocumentFinanciar) as ContCasa
from _DocumentFinanciar F
inner join _DocumentFinanciarSalariat S on S.IdSpatiu = F.IdSpatiu and S.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _Persoana P on P.IdPersoana = S.IdPersoana
left join _ElemDictionar E on E.IdElemDic = S.IdTipOperatie;

-- Its template, in every company (a company whose type has a template
-- keeps it): the payment from the bank account, else from the cash desk,
-- in whole bani, on a note type of its own ("Plati salariati", numbered
-- after the company's types, its counter following).
insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv)
select N.Id, 'DF', 'Plati salariati', 1
from (select coalesce(max(IdTipDocumentContabil), 0) + 1 as Id from _C_TipDocumentContabil) N
where not exists (select 1 from _C_TipDocumentContabil where Denumire = 'Plati salariati');
update _Counter set Valoare = (select max(IdTipDocumentContabil) from _C_TipDocumentContabil)
where lower(Nume) = 'tipdocumentcontabil' and Valoare < (select max(IdTipDocumentContabil) from _C_TipDocumentContabil);

insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, DocumentNumber, Comment, Grupare)
select -110104, 'Plata salariat', 'DF', '_vw_C_Contare_DF_PlataSalariat', 'NumarDocument',
       '''Plata salariat '' + coalesce(Salariat, '''')', 1
where not exists (select 1 from _C_MachetaContareXTipTran where IdTipTran = -110104);

insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, IdTipDocumentContabil, NrLinie, Conditie,
                                   DebitAccount, CreditAccount, Value, Explicatie)
select T.IdElem, -110104, (select min(IdTipDocumentContabil) from _C_TipDocumentContabil
                          where Denumire = 'Plati salariati'), T.NrLinie, T.Conditie, 'coalesce(ContTip, ''421'')', T.Credit,
       'round(ValoareLei, 2)', '''Plata salariat '' + coalesce(Salariat, '''')'
from (select -11010401 as IdElem, 1 as NrLinie, 'ContBanca is not null' as Conditie, 'ContBanca' as Credit
      union all select -11010402, 2, 'ContBanca is null and ContCasa is not null', 'ContCasa') T
where exists (select 1 from _C_MachetaContare where IdMachetaContare = -110104)
  and not exists (select 1 from _C_MachetaContareXTipTran where IdTipTran = -110104);

insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare)
select -110104, -110104
where exists (select 1 from _C_MachetaContare where IdMachetaContare = -110104)
  and not exists (select 1 from _C_MachetaContareXTipTran where IdTipTran = -110104);
