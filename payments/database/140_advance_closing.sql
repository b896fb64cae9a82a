-- Advance closing documents: a financial document that settles a partner's
-- open invoices from the unallocated rest of an earlier confirmed payment to
-- a supplier (-12003) or collection from a client (-12004), the advance
-- document it names in IdDocumentFinanciarRef. Their kinds, the screens of
-- their transaction types and their number counters.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -12003 as IdElemDic, 'Inchidere avans plata' as Nume, 'IAP' as Cod
    union all select -12004, 'Inchidere avans incasare', 'IAI'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic = -12004 then 'I' else 'O' end, 'Inchidere,', 1
from _ElemDictionar E
where E.IdElemDic in (-12003, -12004)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -12003 as IdTipTran, 'TFFDocFinanciarPlataAlocareAvans' as DenumireClasa
    union all select -12004, 'TFFDocFinanciarIncasareAlocareAvans') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

insert into _CounterNrDoc (Nume, Valoare)
select 'NrInchidereAvansPlata', 0 where not exists (select 1 from _CounterNrDoc where Nume = 'NrInchidereAvansPlata');
insert into _CounterNrDoc (Nume, Valoare)
select 'NrInchidereAvansIncasare', 0 where not exists (select 1 from _CounterNrDoc where Nume = 'NrInchidereAvansIncasare');

create index IX_DocumentFinanciar_Ref on _DocumentFinanciar (IdSpatiu, IdDocumentFinanciarRef);
