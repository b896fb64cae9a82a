-- The service invoices' posting source with each invoice's posting date
-- (DataContabila; the invoice's own date where it keeps none), so that a
-- template may post an invoice on its posting date. The source before it
-- is read as it is: its rows and columns stay one definition.
create view _vw_C_Contare_D_FacturaServFurnDataCont as
select V.*, coalesce(X.DataContabila, V.DataDocument) as DataContabila
from _vw_C_Contare_D_FacturaServFurn V
left join _DocumentEx X on X.IdSpatiu = V.IdSpatiu and X.IdDocument = V.IdDocument;
