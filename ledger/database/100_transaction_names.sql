-- The transaction types of a primary document type carry a name and a code
-- of their own, edited with their posting template on "Contare documente
-- primare"; new ones take their id from the counter "TipTranzactie", which
-- continues above the transaction types already present.
alter table _C_TipTranXTipDocPrimar add column Nume varchar(200);
alter table _C_TipTranXTipDocPrimar add column Cod varchar(10);
create index IX_C_TipTranXTipDocPrimar_Doc on _C_TipTranXTipDocPrimar (IdTipDocument);

insert into _Counter (Nume, Valoare)
select 'TipTranzactie', coalesce((select max(IdTipTran) from _C_TipTranXTipDocPrimar), 0)
    + (select coalesce(max(IdTipTran), 0) from _C_MachetaContareXTipTran) + 10000
where not exists (select 1 from _Counter where lower(Nume) = 'tiptranzactie');
