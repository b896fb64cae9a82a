-- The service invoices' posting source also says which lines are under
-- reverse charge (TaxareInversa 1: a VAT code beginning with "TI", as for
-- services bought abroad): their VAT is the buyer's own, which the invoice
-- leaves out of what the supplier is owed, so a template posts it 4426 =
-- 4427 and only the rest 4426 = 401.
drop view _vw_C_Contare_D_FacturaServFurnDataCont;
create view _vw_C_Contare_D_FacturaServFurnDataCont as
select V.*, coalesce(X.DataContabila, V.DataDocument) as DataContabila,
       case when upper(substr(trim(coalesce(EF.CodTVA, '')), 1, 2)) = 'TI' then 1 else 0 end as TaxareInversa
from _vw_C_Contare_D_FacturaServFurn V
left join _DocumentEx X on X.IdSpatiu = V.IdSpatiu and X.IdDocument = V.IdDocument
left join _ElemDocumentFactura EF on EF.IdSpatiu = V.IdSpatiu and EF.IdElemDocument = V.IdElemDocument;
