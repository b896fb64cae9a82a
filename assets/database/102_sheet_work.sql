-- The lines of a monthly depreciation sheet while its confirmation applies
-- them: a row per line with the history rows it goes from and to, its
-- amount and the schedule date it executes, in rounds (the n-th line of a
-- card is in round n). The confirmation writes them, applies every round
-- to all its cards with one statement per table, and removes them again.
create table _MF_AmortizareLucru (
    IdSpatiu integer not null,
    IdDocumentMFMaster integer not null,
    Runda integer not null,
    IdFisaMF integer not null,
    IdDocumentMF integer not null,
    IdFisaIstoricOld integer not null,
    IdFisaIstoricNew integer not null,
    Valoare numeric(19,4) not null,
    Data date not null,
    Tip integer not null,
    primary key (IdSpatiu, IdFisaMF, IdDocumentMFMaster, Runda)
);
create unique index IX_MF_AmortizareLucru_Doc on _MF_AmortizareLucru (IdSpatiu, IdDocumentMF);

-- A history row's accounts are found by the row alone (the confirmations
-- carry them to the next row, the cancellations remove them): without this
-- index each such step read every card's accounts.
create index IX_MF_FisaEx_Istoric on _MF_FisaEx (IdSpatiu, IdFisaIstoric);
