-- The posting templates the program ships for the transaction types whose
-- documents post and had none: a company gets each one unless its type
-- already has a template (docs/ledger-posting.md, "Shipped templates").
--   -120149  client service invoice return, 379 cancellation of a client
--            service invoice: 704 = 4111, 4427 = 4111
--   -110113  rest of an advance given back: 5311 (the desk) or 5121 (the
--            account) = 542
--   -110003  fixed asset to inventory object, -120040 back: the card's
--            value from its old asset account to its new one, its
--            depreciation against the asset account of the side that is
--            a fixed asset
--   -4000    product correction: the goods at cost from the old product's
--            stock account to the new one's
-- The sources of the last four are the kinds' own views (cash and bank,
-- fixed assets, stock). An account a template names is the company
-- chart's postable account for it (the account itself or its first
-- analytic; the clients 4111, else 411), else the standard chart's
-- symbol (a new company, whose chart is typed later).

-- The rows' keys keep 1000 clear above their counters: the first keys the
-- screens (and a company's own set-up) give stay free.
insert into _Counter (Nume, Valoare) select 'MachetaContare', 0
where not exists (select 1 from _Counter where lower(Nume) = 'machetacontare');
insert into _Counter (Nume, Valoare) select 'ElemMachetaContare', 0
where not exists (select 1 from _Counter where lower(Nume) = 'elemmachetacontare');
update _Counter set Valoare = (select max(IdMachetaContare) from _C_MachetaContare)
where lower(Nume) = 'machetacontare' and Valoare < (select coalesce(max(IdMachetaContare), 0) from _C_MachetaContare);
update _Counter set Valoare = (select max(IdElemMachetaContare) from _C_ElemMachetaContare)
where lower(Nume) = 'elemmachetacontare'
  and Valoare < (select coalesce(max(IdElemMachetaContare), 0) from _C_ElemMachetaContare);
update _Counter set Valoare = (select max(IdTipDocumentContabil) from _C_TipDocumentContabil)
where lower(Nume) = 'tipdocumentcontabil'
  and Valoare < (select coalesce(max(IdTipDocumentContabil), 0) from _C_TipDocumentContabil);

-- The accounting document types of the notes, as the other templates of
-- each kind have them: "Facturi" (invoices, money documents), "Gestiune"
-- (stock), "Mijloace fixe".
insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv)
select C.Valoare + 1000 + T.Nr, 'D', T.Denumire, 1 from _Counter C
cross join (select 1 as Nr, 'Facturi' as Denumire union all select 2, 'Gestiune' union all select 3, 'Mijloace fixe') T
where lower(C.Nume) = 'tipdocumentcontabil'
  and not exists (select 1 from _C_TipDocumentContabil X where X.Denumire = T.Denumire);
update _Counter set Valoare = (select max(IdTipDocumentContabil) from _C_TipDocumentContabil)
where lower(Nume) = 'tipdocumentcontabil'
  and Valoare < (select coalesce(max(IdTipDocumentContabil), 0) from _C_TipDocumentContabil);

-- The heads (Nr: the template's place after the counter) and their links.
insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, DocumentNumber, Comment, IdPartener, Grupare)
select C.Valoare + 1000 + T.Nr, T.Denumire, T.Tip, T.Obiect, 'NumarDocument', '''' || T.Denumire || '''', T.Partener, 1
from _Counter C
cross join (select 1 as Nr, -120149 as IdTipTran, 'Retur factura servicii client' as Denumire, 'D' as Tip,
                   '_vw_C_Contare_D_Document' as Obiect, 'IdPartener' as Partener
            union all select 2, -110113, 'Restituire rest avans', 'DF', '_vw_C_Contare_DF_OperatiuniProprii', null
            union all select 3, -110003, 'PV trecere in obiect de inventar', 'MF', '_vw_C_Contare_MF_SchimbareTip', null
            union all select 4, -120040, 'PV trecere in mijloc fix', 'MF', '_vw_C_Contare_MF_SchimbareTip', null
            union all select 5, -4000, 'PV modificare produs', 'D', '_vw_C_Contare_D_CorectieProdus', null
            union all select 6, 379, 'Anulare factura servicii client', 'D', '_vw_C_Contare_D_AnulareDocument',
                             'IdPartener') T
where lower(C.Nume) = 'machetacontare'
  and not exists (select 1 from _C_MachetaContareXTipTran X where X.IdTipTran = T.IdTipTran);

insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare)
select T.IdTipTran, M.IdMachetaContare
from _Counter C
cross join (select 1 as Nr, -120149 as IdTipTran union all select 2, -110113 union all select 3, -110003
            union all select 4, -120040 union all select 5, -4000 union all select 6, 379) T
inner join _C_MachetaContare M on M.IdMachetaContare = C.Valoare + 1000 + T.Nr
where lower(C.Nume) = 'machetacontare'
  and not exists (select 1 from _C_MachetaContareXTipTran X where X.IdTipTran = T.IdTipTran);

-- The lines of the heads just made (Tpl: the head's Nr; Nr: the line's
-- place after the counter).
insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, IdTipDocumentContabil, NrLinie, Conditie,
                                   DebitAccount, CreditAccount, Value, Explicatie, IdDebitPartener, IdCreditPartener)
select E.Valoare + 1000 + L.Nr, M.IdMachetaContare,
       (select min(T.IdTipDocumentContabil) from _C_TipDocumentContabil T where T.Denumire = L.NoteType),
       L.NrLinie, L.Conditie, L.Debit, L.Credit, L.Valoare, L.Explicatie, L.Partener, L.Partener
from _Counter E
cross join _Counter C
cross join (
    -- The client service invoice's return and its cancellation: the
    -- invoice's note reversed, the client on both sides.
    select K.Tpl as Tpl, K.First + M.NrLinie as Nr, M.NrLinie as NrLinie, 'Facturi' as NoteType, M.Conditie as Conditie,
           M.Debit as Debit,
           '''' || coalesce((select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                             and (A.Symbol = '4111' or A.Symbol like '4111.%')),
                            (select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                             and (A.Symbol = '411' or A.Symbol like '411.%')), '4111') || '''' as Credit,
           M.Valoare as Valoare, case when M.NrLinie = 1 then K.Text else '''Stornare TVA colectata''' end as Explicatie,
           'IdPartener' as Partener
    from (select 1 as Tpl, 0 as First, '''Retur servicii '' + NumarDocument' as Text
          union all select 6, 11, '''Anulare '' + NumarDocumentAnulat') K
    cross join (select 1 as NrLinie, cast(null as varchar(1000)) as Conditie,
                       '''' || coalesce((select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                                         and (A.Symbol = '704' or A.Symbol like '704.%')), '704') || '''' as Debit,
                       'Valoare' as Valoare
                union all
                select 2, 'coalesce(ValTVA, 0) <> 0',
                       '''' || coalesce((select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                                         and (A.Symbol = '4427' or A.Symbol like '4427.%')), '4427') || '''',
                       'ValTVA') M
    union all
    select 2, 3, 1, 'Facturi', 'ContCasa is not null', 'ContCasa',
           '''' || coalesce((select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                             and (A.Symbol = '542' or A.Symbol like '542.%')), '542') || '''',
           'ValoareLei', '''Restituire rest avans''', null
    union all
    select 2, 4, 2, 'Facturi', 'ContCasa is null and ContBanca is not null', 'ContBanca',
           '''' || coalesce((select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                             and (A.Symbol = '542' or A.Symbol like '542.%')), '542') || '''',
           'ValoareLei', '''Restituire rest avans''', null
    union all
    -- Both directions of the fixed-asset transfers: the depreciation line
    -- of the side that is a fixed asset is the one that gives a value.
    select K.Tpl, K.Tpl * 3 - 5 + M.NrLinie, M.NrLinie, 'Mijloace fixe', M.Conditie, M.Debit, M.Credit, M.Valoare,
           '''' || M.Text || ''' + Denumire', null
    from (select 3 as Tpl union all select 4) K
    cross join (select 1 as NrLinie, 'AmortizareCumulata <> 0 and ContAmort <> ContMF' as Conditie, 'ContAmort' as Debit,
                       'ContMF' as Credit, 'AmortizareCumulata' as Valoare, 'Amortizare ' as Text
                union all select 2, 'CurrentValue <> 0', 'ContMFNou', 'ContMF', 'CurrentValue', 'Valoare ramasa '
                union all select 3, 'AmortizareCumulata <> 0 and ContAmortNou <> ContMFNou', 'ContMFNou', 'ContAmortNou',
                                 'AmortizareCumulata', 'Amortizare ') M
    union all
    select 5, 11, 1, 'Gestiune', null,
           'coalesce(ContStocNou, ''' || coalesce((select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                                                   and (A.Symbol = '371' or A.Symbol like '371.%')), '371') || ''')',
           'coalesce(ContStoc, ''' || coalesce((select min(A.Symbol) from _C_Account A where coalesce(A.HasAnalitics, 0) = 0
                                                and (A.Symbol = '371' or A.Symbol like '371.%')), '371') || ''')',
           'ValCost', '''Corectie produs '' + NumarDocument', null) L
inner join _C_MachetaContare M on M.IdMachetaContare = C.Valoare + 1000 + L.Tpl
inner join _C_MachetaContareXTipTran X on X.IdMachetaContare = M.IdMachetaContare
where lower(E.Nume) = 'elemmachetacontare' and lower(C.Nume) = 'machetacontare'
  and not exists (select 1 from _C_ElemMachetaContare Y where Y.IdMachetaContare = M.IdMachetaContare);

update _Counter set Valoare = (select max(IdMachetaContare) from _C_MachetaContare)
where lower(Nume) = 'machetacontare' and Valoare < (select coalesce(max(IdMachetaContare), 0) from _C_MachetaContare);
update _Counter set Valoare = (select max(IdElemMachetaContare) from _C_ElemMachetaContare)
where lower(Nume) = 'elemmachetacontare'
  and Valoare < (select coalesce(max(IdElemMachetaContare), 0) from _C_ElemMachetaContare);
