-- The supplier service invoices, their not-yet-received forms and the
-- leasing contracts whose schedule rates the invoices bill.

-- A leasing contract with a leasing supplier and its payment schedule.
create table _C_ContractLeasing (
    IdSpatiu integer not null,
    IdContractLeasing integer not null,
    Numar varchar(100),
    Data timestamp(3),
    Stare smallint not null default 0,
    Comment varchar(1000),
    Cont varchar(50),
    IdValuta integer,
    IdTVA integer,
    TermenPlata integer,
    ValCasco numeric(19,4),
    ValoareRamasa numeric(19,4),
    ValoareContract numeric(19,4),
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    IdFisaMF integer,
    ProcDeduc numeric(9,4),
    IdPartener integer,
    primary key (IdSpatiu, IdContractLeasing),
    constraint CK_ContractLeasing_Stare check (Stare in (-1, 0, 1))
);

-- One row per rate. Amounts are never negative, whatever a screen or an
-- import let through.
create table _C_ContractLeasingScadentar (
    IdSpatiu integer not null,
    IdContractLeasing integer not null,
    Numar integer not null,
    Data timestamp(3),
    Capital numeric(19,4),
    Dobanda numeric(19,4),
    Casco numeric(19,4),
    ProcTVA numeric(9,4),
    DataScadentaFactura timestamp(3),
    DataFactura timestamp(3),
    primary key (IdSpatiu, IdContractLeasing, Numar),
    constraint CK_ContractLeasingScadentar_Valori check (coalesce(Capital, 0) >= 0 and coalesce(Dobanda, 0) >= 0
        and coalesce(Casco, 0) >= 0 and coalesce(ProcTVA, 0) >= 0)
);

-- A rate billed by an invoice line: R the rate, C its CASCO, T both.
create table _C_ContractLeasingScadentarXFactura (
    IdSpatiu integer not null,
    IdContractLeasing integer not null,
    Numar integer not null,
    IdDocument integer not null,
    Tip varchar(10) not null,
    Valoare numeric(19,4),
    IdElemDocument integer,
    primary key (IdSpatiu, IdContractLeasing, Numar, IdDocument, Tip),
    constraint CK_ContractLeasingScadentarXFactura_Tip check (Tip in ('R', 'C', 'T')),
    constraint CK_ContractLeasingScadentarXFactura_Valoare check (coalesce(Valoare, 0) >= 0)
);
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

-- The posting source of the service invoices: the document's lines and
-- values, and whether the invoice is the final one of a not-yet-received
-- invoice (DinNesosit 1: the expense was booked by that invoice against
-- the invoices to receive, which this one now settles).
create view _vw_C_Contare_D_FacturaServFurn as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt,
       case when exists (select 1 from _DocumentXDocument X inner join _Document N on N.IdSpatiu = X.IdSpatiu
                         and N.IdDocument = X.IdDocument
                         where X.IdSpatiuChild = D.IdSpatiu and X.IdDocumentChild = D.IdDocument and N.IdTipTran = -400005)
            then 1 else 0 end as DinNesosit
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument;

-- The screens of the service invoice and of the not-yet-received invoice.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -120001 as IdTipTran, 'TFFFacturaIntrareServ' as DenumireClasa
    union all select -400005, 'TFFFacturaIntrareServNesosite'
) T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
