-- A bank statement kept as a financial-document master: its account,
-- location and balances beside the master row, under the master's own keys
-- (the statements of the bank statement screen are note masters, in
-- _ExtrasCont). Its lines are _DocumentFinanciarMasterXDoc rows.
create table _ExtrasContFinanciar (
    IdSpatiu integer not null,
    IdDocumentFinanciarMaster integer not null,
    IdContBanca integer not null,
    IdLocatie integer,
    SoldInitial numeric(18,4),
    SoldFinal numeric(18,4),
    DataInitial timestamp(3),
    primary key (IdSpatiu, IdDocumentFinanciarMaster)
);
create index IX_ExtrasContFinanciar_Cont on _ExtrasContFinanciar (IdContBanca, DataInitial);
