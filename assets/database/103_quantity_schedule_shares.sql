-- The share of each month still to come that units taken out of management
-- took from their card's schedules (Tip 0 the programmed schedule, 1 the
-- real one): unconfirming the document gives each month back exactly.
create table _MF_CantitateAmortizare (
    IdSpatiu integer not null,
    IdDocumentMF integer not null,
    Tip smallint not null,
    Data date not null,
    Amortizare numeric(19,4) not null,
    primary key (IdSpatiu, IdDocumentMF, Tip, Data)
);

-- The posting source of the quantity documents (keyed by their stock
-- document): what the units taken out of management took from their card,
-- from the card's history row before the document and the one it made:
-- their value (ValoareIesita), the depreciation done on them
-- (AmortizareIesita) and their net book value (ValoareRamasaIesita), with
-- the card's accounts as the other asset sources read them.
create view _vw_C_Contare_D_CantitateMF as
select D.IdSpatiu, D.IdDocument, D.IdDocumentMF, D.IdTipTran, D.IdFisaMF, D.DataDocument, D.NumarDocument, D.Descriere,
       O.Denumire, O.NrInventar,
       O.InitialValue - N.InitialValue as ValoareIesita,
       (O.InitialValue - O.CurrentValue) - (N.InitialValue - N.CurrentValue) as AmortizareIesita,
       O.CurrentValue - N.CurrentValue as ValoareRamasaIesita,
       coalesce(X.IdContMF, C.ContMF, I.ContMF) as ContMF, coalesce(X.IdContAmort, C.ContAmort, I.ContAmort) as ContAmort,
       coalesce(X.IdContChelt, C.ContChelt, I.ContChelt) as ContChelt
from _MF_Document D
inner join _MF_FisaIstoric O on O.IdSpatiu = D.IdSpatiu and O.IdFisaIstoric = D.IdFisaIstoricOld
inner join _MF_FisaIstoric N on N.IdSpatiu = D.IdSpatiu and N.IdFisaIstoric = D.IdFisaIstoricNew
left join _MF_FisaEx X on X.IdSpatiu = O.IdSpatiu and X.IdFisaMF = O.IdFisaMF and X.IdFisaIstoric = O.IdFisaIstoric
left join _MF_Clasa C on C.IdClasaMF = O.IdClasaMF
left join _MF_ConturiImplicite I on I.IsObiectInventar = coalesce(O.IsObiectInventar, 0)
where D.IdDocument is not null;
