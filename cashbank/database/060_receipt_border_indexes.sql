-- Receipt borders of sales agents (made by the payments side) on the
-- financial master documents.
-- A receipt stands on one border only, and an agent's border numbers are
-- unique: two sessions confirming borders of one agent at once cannot take
-- the same number.
create unique index UX_BorderouChitante_Chitanta on _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciar)
    where Tip = 'C';
create unique index UX_BorderouChitante_Numar on _DocumentFinanciarMaster (IdPersoana, Numar)
    where IdTipDocument = -2026711 and Numar is not null;
