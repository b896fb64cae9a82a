-- A rate picked with "Alege contract" on a supplier invoice is billed by
-- its capital ("C") and its interest ("D") links on that invoice, which
-- together are the whole rate. The billed-rates view keeps its rule (a
-- "T" link, or an "R" and a "C" link, where "C" is the rate's CASCO); the
-- supplier invoice's rate lists also leave out a rate whose capital and
-- interest an invoice that no confirmed return took back bills already.
-- An interest link is made only with its capital on the same invoice, so
-- a "C" beside a "D" there is the capital.
create view _vw_C_ScadentaLeasingRataFacturata as
select B.IdSpatiu, B.IdContractLeasing, B.Numar from _vw_C_ScadentaLeasingFacturata B
union
select X.IdSpatiu, X.IdContractLeasing, X.Numar
from _C_ContractLeasingScadentarXFactura X
inner join _C_ContractLeasingScadentarXFactura Y on Y.IdSpatiu = X.IdSpatiu and Y.IdContractLeasing = X.IdContractLeasing
    and Y.Numar = X.Numar and Y.IdDocument = X.IdDocument and Y.Tip = 'D'
where X.Tip = 'C'
  and not exists (select 1 from _ReturDocument R inner join _Document RD on RD.IdSpatiu = R.IdSpatiu
                  and RD.IdDocument = R.IdDocument
                  where R.IdSpatiu = X.IdSpatiu and R.IdDocumentReturnat = X.IdDocument and RD.IsConfirmat = 1);
