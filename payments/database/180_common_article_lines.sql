-- The common document's article kinds: money paid or collected for
-- articles rather than invoices ("PD" / "ID"); their lines are the articles
-- with their VAT (_ElemDocumentFinanciar), whose sum is the document value.

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -3092 as IdElemDic, 'Plata directa' as Nume, 'PD' as Cod
    union all select -3094, 'Incasare directa', 'ID'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic = -3094 then 'I' else 'O' end, 'B,C,D,BO,A,', 0
from _ElemDictionar E
where E.IdElemDic in (-3092, -3094)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranzactieDocumentFinanciar (IdTipTranzactie, IdTipDocumentFinanciar, Nume, Cod)
select T.IdTipTranzactie, T.IdTipDocumentFinanciar, T.Nume, T.Cod from (
    select -309201 as IdTipTranzactie, -3092 as IdTipDocumentFinanciar, 'Plata articole' as Nume, 'PAR' as Cod
    union all select -309401, -3094, 'Incasare articole', 'IAR'
) T
where not exists (select 1 from _TipTranzactieDocumentFinanciar X where X.IdTipTranzactie = T.IdTipTranzactie);

-- Documents of these kinds open on the common document's screen of their side.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -3092 as IdTipTran, 'TFFDocFinanciarCommonPlata' as DenumireClasa
    union all select -3094, 'TFFDocFinanciarCommonIncasare') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- The posting of the article lines, in lei: each line's value without VAT
-- and its VAT, and whether the money moved through a bank account.
create view _vw_C_Contare_DF_ArticoleCommon as
select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
       F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
       F.Comment as Comentariu, L.IdElemDocumentFinanciar, L.IdTipElement, L.Denumire,
       L.Valoare * coalesce(F.Curs, 1) as ValoareLei, L.ValTVA * coalesce(F.Curs, 1) as ValTVALei,
       L.ValPlata * coalesce(F.Curs, 1) as ValPlataLei,
       case when DB.IdContBancaProprie is null then 0 else 1 end as IsBanca
from _DocumentFinanciar F
inner join _ElemDocumentFinanciar L on L.IdSpatiu = F.IdSpatiu and L.IdDocumentFinanciar = F.IdDocumentFinanciar
left join _DocumentBanca DB on DB.IdSpatiu = F.IdSpatiu and DB.IdDocumentFinanciar = F.IdDocumentFinanciar;
