-- The kinds of the payment and collection family (payments/database/
-- PaymentKinds.cpp): their names among the financial document kinds
-- (dictionary 23), their side, and the screen of their transaction type.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select 2032 as IdElemDic, 'Plata banca' as Nume, 'PB' as Cod
    union all select -250, 'Incasare banca', 'IB'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic = -250 then 'I' else 'O' end, 'Banca,', 1
from _ElemDictionar E
where E.IdElemDic in (2032, -250)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select 2032 as IdTipTran, 'TFFDocFinPlataBanca' as DenumireClasa
    union all select -250, 'TFFDocFinIncasareBanca') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- The posting source of payments and collections: the document in lei,
-- and the exchange difference of what it allocates to invoices of its own
-- currency booked at another rate (positive: the document's rate is the
-- higher). The templates post the money account against the partner for
-- the value without the difference, and the difference to 665 or 765.
create view _vw_C_Contare_DF_PlataIncasare as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
       F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
       F.Comment as Comentariu,
       F.ValDocument * coalesce(F.Curs, 1) as ValoareLei,
       case when coalesce(X.Dif, 0) > 0 then X.Dif else 0 end as DifPozitiva,
       case when coalesce(X.Dif, 0) < 0 then -X.Dif else 0 end as DifNegativa,
       F.ValDocument * coalesce(F.Curs, 1) - case when coalesce(X.Dif, 0) > 0 then X.Dif else 0 end as ValoareFaraDif
from _DocumentFinanciar F
left join (select A.IdSpatiu, A.IdDocumentFinanciar, sum(A.Valoare * (coalesce(FF.Curs, 1) - coalesce(D.Curs, 1))) as Dif
           from (select IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare from _DocPlataXFactIn
                 union all select IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare from _DocIncasareXFactOut) A
           inner join _DocumentFinanciar FF on FF.IdSpatiu = A.IdSpatiu and FF.IdDocumentFinanciar = A.IdDocumentFinanciar
           inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
           where coalesce(FF.IdValuta, 0) = coalesce(D.IdValuta, 0)
           group by A.IdSpatiu, A.IdDocumentFinanciar) X
  on X.IdSpatiu = F.IdSpatiu and X.IdDocumentFinanciar = F.IdDocumentFinanciar;

-- An invoice's rest reads the payments typed on it by the invoice.
create index IX_FacturaXPlata_Factura on _FacturaXPlata (IdSpatiu, IdDocument);
