-- A salary month is a primary document of the ledger (posting kind L),
-- keyed by its employer firm (idFG, in the place of a document's location)
-- and its number. Its settlement is its confirmation: the month posts while
-- the settlement stage is finalised (StareLichidare), on the last day of
-- the month, by the template of its transaction type.
create view _vw_HR_LunaSalariuDocument as
select L.idFG as IdSpatiu, L.IdLunaSalariu, L.StareLichidare as IsConfirmat, 0 as IsAnulat,
       -130001 as IdTipTran,
       cast(L.An as varchar(4)) || '-' || case when L.Luna < 10 then '0' else '' end || cast(L.Luna as varchar(2))
         || '-' || cast(case when L.Luna = 2 then
                               case when L.An % 4 = 0 and (L.An % 100 <> 0 or L.An % 400 = 0) then 29 else 28 end
                             when L.Luna in (4, 6, 9, 11) then 30 else 31 end as varchar(2)) as DataDocument
from _HR_LunaSalariu L;

-- The posting source: one row per employee and contract of the month's
-- settlement, with the cost centre of the contract's latest annex of the
-- month (none when the annex names none). The amounts of the contract come
-- from its settlement row and its advance; the employee's contributions,
-- tax and meal vouchers (computed for all his contracts together) stand on
-- the row of his first contract only. Every amount is the settlement's, in
-- whole bani.
create view _vw_C_Contare_L_LunaSalariu as
select H.IdSpatiu, G.IdLunaSalariu as IdDocument, H.DataDocument,
       case when G.Luna < 10 then '0' else '' end || cast(G.Luna as varchar(2)) || '/' || cast(G.An as varchar(4))
         as NumarDocument,
       G.IdAngajat, P.Nume as Angajat, G.IdContract,
       (select A.IdCentruCost from _HR_AngajatContractAditional A
        where A.IdContractAditional = (select max(X.IdContractAditional) from _HR_Lichidare X
                                       where X.IdLunaSalariu = G.IdLunaSalariu and X.IdAngajat = G.IdAngajat
                                         and X.IdContract = G.IdContract)) as IdCentruCost,
       G.TotalSalarii, G.CMUnitate, G.CMFNUASS, G.VenitBrut, G.RestPlata,
       G.Popriri, G.Garantii, G.AlteRet, G.RateAC,
       coalesce((select V.Avans from _HR_AvansSalariu V where V.IdLunaSalariu = G.IdLunaSalariu
                 and V.IdAngajat = G.IdAngajat and V.IdContract = G.IdContract), 0) as Avans,
       case when F.IdContract is null then 0 else T.CAS end as CAS,
       case when F.IdContract is null then 0 else T.CASS end as CASS,
       case when F.IdContract is null then 0 else T.Somaj end as Somaj,
       case when F.IdContract is null then 0 else T.Impozit end as Impozit,
       case when F.IdContract is null then 0 else T.CAM end as CAM,
       case when F.IdContract is null then 0 else T.CASDiferenta end as CASDiferenta,
       case when F.IdContract is null then 0 else T.CASSDiferenta end as CASSDiferenta,
       case when F.IdContract is null then 0 else T.ValoareTichete end as Tichete
from _HR_LichidareG G
inner join _vw_HR_LunaSalariuDocument H on H.IdLunaSalariu = G.IdLunaSalariu
left join _HR_Angajat E on E.IdAngajat = G.IdAngajat
left join _Persoana P on P.IdPersoana = E.IdPersoana
left join _HR_LichidareAngajat T on T.IdLunaSalariu = G.IdLunaSalariu and T.IdAngajat = G.IdAngajat
left join (select IdLunaSalariu, IdAngajat, min(IdContract) as IdContract from _HR_LichidareG
           group by IdLunaSalariu, IdAngajat) F
  on F.IdLunaSalariu = G.IdLunaSalariu and F.IdAngajat = G.IdAngajat and F.IdContract = G.IdContract;

-- The accounting note type of the salary notes: the bank statement's
-- salary-tax payments list the notes of this type.
insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv)
select 48, 'L', 'Note salarii', 1
where not exists (select 1 from _C_TipDocumentContabil where IdTipDocumentContabil = 48);
update _Counter set Valoare = 48 where lower(Nume) = 'tipdocumentcontabil' and Valoare < 48;

-- The salary month's template (docs/payroll-month.md, "The month in the
-- books"), in every company that has none for the month's transaction type.
insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, DocumentNumber, Comment, Grupare)
select -130001, 'Lichidare salarii', 'L', '_vw_C_Contare_L_LunaSalariu', 'NumarDocument',
       '''Stat de salarii '' + NumarDocument', 1
where not exists (select 1 from _C_MachetaContareXTipTran where IdTipTran = -130001);

insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, IdTipDocumentContabil, NrLinie, Conditie,
                                   DebitAccount, CreditAccount, Value, Explicatie)
select T.IdElem, -130001, 48, T.NrLinie, T.Conditie, T.Debit, T.Credit, T.Valoare, T.Explicatie
from (select -13000101 as IdElem, 1 as NrLinie, 'IdCentruCost is not null' as Conditie, '''641''' as Debit,
             '''421''' as Credit, 'TotalSalarii' as Valoare, '''Salarii brute''' as Explicatie
      union all select -13000102, 2, 'IdCentruCost is null', '''641''', '''421''', 'TotalSalarii', '''Salarii brute'''
      union all select -13000103, 3, 'IdCentruCost is not null', '''641''', '''421''', 'CMUnitate',
                       '''Concedii medicale suportate de angajator'''
      union all select -13000104, 4, 'IdCentruCost is null', '''641''', '''421''', 'CMUnitate',
                       '''Concedii medicale suportate de angajator'''
      union all select -13000105, 5, '', '''4382''', '''423''', 'CMFNUASS', '''Concedii medicale suportate din FNUASS'''
      union all select -13000106, 6, '', '''423''', '''421''', 'CMFNUASS', '''Concedii medicale FNUASS cuvenite'''
      union all select -13000107, 7, '', '''421''', '''4312''', 'CAS', '''CAS retinut'''
      union all select -13000108, 8, '', '''421''', '''4314''', 'CASS', '''CASS retinut'''
      union all select -13000109, 9, '', '''421''', '''4372''', 'Somaj', '''Somaj retinut'''
      union all select -13000110, 10, '', '''421''', '''444''', 'Impozit', '''Impozit pe salarii'''
      union all select -13000111, 11, '', '''646''', '''436''', 'CAM', '''Contributia asiguratorie pentru munca'''
      union all select -13000112, 12, '', '''645''', '''4312''', 'CASDiferenta',
                       '''CAS datorat de angajator pana la salariul minim'''
      union all select -13000113, 13, '', '''645''', '''4314''', 'CASSDiferenta',
                       '''CASS datorat de angajator pana la salariul minim'''
      union all select -13000114, 14, '', '''642''', '''5328''', 'Tichete', '''Tichete de masa acordate'''
      union all select -13000115, 15, '', '''421''', '''425''', 'Avans', '''Avans salarii'''
      union all select -13000116, 16, '', '''421''', '''427''', 'Popriri + Garantii + AlteRet + RateAC',
                       '''Retineri din salarii''') T
where exists (select 1 from _C_MachetaContare where IdMachetaContare = -130001)
  and not exists (select 1 from _C_MachetaContareXTipTran where IdTipTran = -130001);

-- The gross pay and the employer's medical leave go to the cost centre of
-- their contract.
insert into _C_ElemMachetaContareXCentruCost (IdElemMachetaContareXCentruCost, IdMachetaContare,
                                              IdElemMachetaContare, IdCentruCost1, Procent)
select T.IdCc, -130001, T.IdElem, 'IdCentruCost', '100'
from (select -13000101 as IdCc, -13000101 as IdElem union all select -13000103, -13000103) T
where exists (select 1 from _C_MachetaContare where IdMachetaContare = -130001)
  and not exists (select 1 from _C_MachetaContareXTipTran where IdTipTran = -130001);

insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare)
select -130001, -130001
where exists (select 1 from _C_MachetaContare where IdMachetaContare = -130001)
  and not exists (select 1 from _C_MachetaContareXTipTran where IdTipTran = -130001);
