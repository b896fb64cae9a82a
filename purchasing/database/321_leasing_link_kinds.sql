-- A leasing rate's link may also be its interest ("D"): a rate picked in a
-- supplier invoice's schedule becomes its capital ("C") and its interest,
-- each carried by a line of its own. The table is made again with the
-- wider kind check and its rows kept; the view of billed rates reads it.
drop view _vw_C_ScadentaLeasingFacturata;

create table _C_ContractLeasingScadentarXFactura_K (
    IdSpatiu integer not null,
    IdContractLeasing integer not null,
    Numar integer not null,
    IdDocument integer not null,
    Tip varchar(10) not null,
    Valoare numeric(19,4),
    IdElemDocument integer,
    primary key (IdSpatiu, IdContractLeasing, Numar, IdDocument, Tip),
    constraint CK_ContractLeasingScadentarXFactura_Tip check (Tip in ('R', 'C', 'T', 'D')),
    constraint CK_ContractLeasingScadentarXFactura_Valoare check (coalesce(Valoare, 0) >= 0)
);
insert into _C_ContractLeasingScadentarXFactura_K (IdSpatiu, IdContractLeasing, Numar, IdDocument, Tip, Valoare, IdElemDocument)
select IdSpatiu, IdContractLeasing, Numar, IdDocument, Tip, Valoare, IdElemDocument from _C_ContractLeasingScadentarXFactura;
drop table _C_ContractLeasingScadentarXFactura;
alter table _C_ContractLeasingScadentarXFactura_K rename to _C_ContractLeasingScadentarXFactura;
create index IX_ContractLeasingScadentarXFactura_Doc on _C_ContractLeasingScadentarXFactura (IdSpatiu, IdDocument);

-- The rates billed: by a "T" link, or by both an "R" and a "C" link, on
-- invoices that no confirmed return took back.
create view _vw_C_ScadentaLeasingFacturata as
select X.IdSpatiu, X.IdContractLeasing, X.Numar
from _C_ContractLeasingScadentarXFactura X
where not exists (select 1 from _ReturDocument R inner join _Document RD on RD.IdSpatiu = R.IdSpatiu
                  and RD.IdDocument = R.IdDocument
                  where R.IdSpatiu = X.IdSpatiu and R.IdDocumentReturnat = X.IdDocument and RD.IsConfirmat = 1)
group by X.IdSpatiu, X.IdContractLeasing, X.Numar
having sum(case when X.Tip = 'T' then 1 else 0 end) > 0
    or (sum(case when X.Tip = 'R' then 1 else 0 end) > 0 and sum(case when X.Tip = 'C' then 1 else 0 end) > 0);
