-- The collections typed on a client invoice become incoming financial
-- documents of the client: each kind of collection is a financial document
-- type of its own (posted by the templates of financial documents), and
-- the kinds the invoice offers take those ids.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -819101 as IdElemDic, 'Incasare numerar factura client' as Nume, 'INFC' as Cod
    union all select -819102, 'Incasare ordin de plata factura client', 'IOFC'
    union all select -819103, 'Incasare card factura client', 'ICFC'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, 'I', case when E.IdElemDic = -819101 then 'Numerar,' else 'Banca,' end, 1
from _ElemDictionar E
where E.IdElemDic in (-819101, -819102, -819103)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipIncasare (IdTipDoc, Denumire, IsDefault)
select T.IdTipDoc, T.Denumire, T.IsDefault from (
    select -819101 as IdTipDoc, 'Chitanta' as Denumire, 1 as IsDefault
    union all select -819102, 'Ordin de plata', 0
    union all select -819103, 'Card', 0
) T
where not exists (select 1 from _TipIncasare X where X.IdTipDoc = T.IdTipDoc);

-- Collections typed before kept the kinds 1 (receipt), 2 (payment order)
-- and 3 (card), or none (the default, a receipt).
update _FacturaXIncasare set IdTipDoc = case when IdTipDoc = 2 then -819102 when IdTipDoc = 3 then -819103 else -819101 end
where IdTipDoc is null or IdTipDoc in (1, 2, 3);
delete from _TipIncasare where IdTipDoc in (1, 2, 3);
