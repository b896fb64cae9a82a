-- The payments typed on a supplier invoice become financial documents of
-- two types of their own (a cash payment and a bank payment), so that they
-- are posted by templates of financial documents, apart from the
-- transaction types of the stock and commercial documents.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -819001 as IdElemDic, 'Plata numerar factura furnizor' as Nume, 'PNFF' as Cod
    union all select -819002, 'Plata banca factura furnizor', 'PBFF'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, 'O', case when E.IdElemDic = -819001 then 'Numerar,' else 'Banca,' end, 1
from _ElemDictionar E
where E.IdElemDic in (-819001, -819002)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

-- Payments typed before the types existed were kept as 1 (cash) and 2
-- (bank); they and the documents they made take the new types.
update _DocumentFinanciar set IdTipDocument = case when IdTipDocument = 2 then -819002 else -819001 end
where IdTipDocument in (1, 2) and Sens = 'O'
  and exists (select 1 from _FacturaXPlata P where P.IdSpatiu = _DocumentFinanciar.IdSpatiu
              and P.IdDocumentFinanciar = _DocumentFinanciar.IdDocumentFinanciar);
update _FacturaXPlata set IdTipDoc = case when IdTipDoc = 2 then -819002 else -819001 end
where IdTipDoc is null or IdTipDoc in (1, 2);
