-- Receipt borders of sales agents: a financial master document of type
-- -2026711 (_DocumentFinanciarMaster: IdPersoana the agent, Numar the
-- border's number in the agent's own series, IsFinalizat confirmed), its
-- type and the cash desk that receives the money (_BorderouChitante), and
-- its receipts (_DocumentFinanciarMasterXDoc rows of Tip 'C'; a bank
-- collection that takes the border in is linked with Tip 'BI').
create table _BorderouChitante (
    IdSpatiu integer not null,
    IdDocumentFinanciarMaster integer not null,
    IdExplicatie integer,
    IdCasaVarsamant integer,
    primary key (IdSpatiu, IdDocumentFinanciarMaster)
);

-- The border's own indexes on the financial master documents are made by
-- the cash-and-bank side, which owns those tables and comes after this one.

-- The border types: explanations allowed for the receipts' transaction
-- type (2031); "TAC" deposits the money into a cash desk, "TAB" waits for
-- the bank statement.
insert into _Explicatie (IdExplicatie, Denumire, IsActiv, Cod)
select T.IdExplicatie, T.Denumire, 1, T.Cod from (
    select -2031001 as IdExplicatie, 'Depunere agent in casa' as Denumire, 'TAC' as Cod
    union all select -2031002, 'Depunere agent in banca', 'TAB'
) T
where not exists (select 1 from _Explicatie E where E.IdExplicatie = T.IdExplicatie);
insert into _ExplicatieXTipTran (IdExplicatie, IdTipTran)
select E.IdExplicatie, 2031 from _Explicatie E
where E.IdExplicatie in (-2031001, -2031002)
  and not exists (select 1 from _ExplicatieXTipTran X where X.IdExplicatie = E.IdExplicatie and X.IdTipTran = 2031);
