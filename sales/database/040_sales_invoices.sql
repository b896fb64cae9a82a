-- The client invoice family: the source proforma and the contract of a
-- client invoice, the collections entered on an invoice, the screens of
-- the family's transaction types.
alter table _FacturaOut add column IdDocProforma integer;
alter table _FacturaOut add column IdContractClient integer;
-- One invoice per proforma: of two sessions generating from the same
-- proforma the database lets one win.
create unique index UX_FacturaOut_Proforma on _FacturaOut (IdDocProforma);

-- Collections entered on the invoice itself (cash desk or bank account).
create table _FacturaXIncasare (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdDocumentFinanciar integer not null,
    Valoare numeric(19,4) not null default 0,
    IdTipDoc integer,
    IdCasa integer,
    IdContBanca integer,
    NumarDocument varchar(50),
    DataDocument timestamp(3),
    primary key (IdSpatiu, IdDocument, IdDocumentFinanciar)
);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -1005 as IdTipTran, 'TFFFacturaIesireAlte' as DenumireClasa
    union all select -12002, 'TFFAvizIesireClient'
    union all select -400031, 'TFFFacturaIesireProforma'
    union all select -2026700, 'TFFComandaClienti') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
