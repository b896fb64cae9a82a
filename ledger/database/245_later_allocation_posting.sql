-- A supplier payment's later allocations are posted one by one: each
-- change of what the payment pays on one invoice, made after the payment
-- was confirmed, is a _DocFinAlocare row (the invoice, the amount, negative
-- when the allocation was taken back) with a posting link of its own
-- carrying its IdAlocare and the transaction type below, whose template
-- turns it into a note.
alter table _DocFinAlocare add column IdDocument integer;

insert into _Dictionar (IdDic, Nume) select 1391, 'TipTranAlocareUlterioara'
where not exists (select 1 from _Dictionar where Nume = 'TipTranAlocareUlterioara' or IdDic = 1391);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -11000245, 'Alocare ulterioara plata furnizor', (select IdDic from _Dictionar where Nume = 'TipTranAlocareUlterioara'),
       1, 'DFA'
where not exists (select 1 from _ElemDictionar where IdElemDic = -11000245);

-- The head the posting reads for the kind DFA: a later allocation stands
-- while its payment is confirmed and not cancelled.
create view _vw_DocFinAlocare as
select A.IdSpatiu, A.IdAlocare, A.IdDocumentFinanciar, A.IdDocument, -11000245 as IdTipDocument,
       A.MomentOperare as Data, F.IsConfirmat, F.IsAnulat
from _DocFinAlocare A
inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu and F.IdDocumentFinanciar = A.IdDocumentFinanciar;

-- The posting source: one row per later allocation. Paid at another rate
-- than the invoice was booked at (same currency), the difference is the
-- allocation's own: DifPozitiva a loss (paid dearer), DifNegativa a gain
-- (paid cheaper). An allocation taken back keeps the side of the rates
-- with a negative amount, so its note reverses the first one's.
create view _vw_C_Contare_DFA_AlocariFacturiFurnizor as
select S.IdSpatiu, S.IdDocument, S.IdDocumentFinanciar, S.IdFactura, S.IdPartener, S.IdValuta, S.DataDocument,
       S.NumarDocument, S.NumarFactura, S.ValoareAlocata, S.Curs, S.CursFactura, S.IsAvans, S.ValoareLei,
       case when S.DifCurs > 0 then S.Dif else 0 end as DifPozitiva,
       case when S.DifCurs < 0 then -S.Dif else 0 end as DifNegativa,
       S.ValoareLei - S.Dif as ValoareFaraDif
from (
    select A.IdSpatiu, A.IdAlocare as IdDocument, A.IdDocumentFinanciar, A.IdDocument as IdFactura, F.IdPartener,
           F.IdValuta, A.MomentOperare as DataDocument, F.Numar as NumarDocument, D.NumarDocument as NumarFactura,
           A.ValoareAlocata, F.Curs, D.Curs as CursFactura, F.IsAvans,
           A.ValoareAlocata * coalesce(F.Curs, 1) as ValoareLei,
           case when coalesce(F.IdValuta, 0) = coalesce(D.IdValuta, 0)
                then coalesce(F.Curs, 1) - coalesce(D.Curs, 1) else 0 end as DifCurs,
           case when coalesce(F.IdValuta, 0) = coalesce(D.IdValuta, 0)
                then A.ValoareAlocata * (coalesce(F.Curs, 1) - coalesce(D.Curs, 1)) else 0 end as Dif
    from _DocFinAlocare A
    inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu and F.IdDocumentFinanciar = A.IdDocumentFinanciar
    left join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
) S;
