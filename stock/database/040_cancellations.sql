-- The cancellations and returns of outgoing documents.
--
-- Which document type each cancellation or return kind takes ('A' cancels,
-- 'R' returns): the database checks a cancellation or a return against it,
-- whatever the screen offered.
create table _TipTranAnulareRetur (
    IdTipTran integer not null primary key,
    IdTipTranSursa integer not null,
    Sens varchar(1) not null
);
insert into _TipTranAnulareRetur (IdTipTran, IdTipTranSursa, Sens) values
    (831, -1005, 'A'), (370, -110114, 'A'), (373, 360, 'A'), (371, 816, 'A'), (372, 815, 'A'), (375, -110116, 'A'),
    (807, -1005, 'R'), (361, -110114, 'R'), (810, 816, 'R'), (809, 815, 'R'), (-110118, -110116, 'R');

-- A return of a client invoice is a credit invoice: its taxable base and
-- VAT beside its total (ValDocument = BazaImpozitare + ValTVA), and the
-- invoice discount it was made with.
alter table _ReturDocument add column BazaImpozitare numeric(18,4);
alter table _ReturDocument add column ValTVA numeric(18,4);
alter table _ReturDocument add column ProcDiscFact numeric(18,4);

-- The posting source of the cancellations: the cancelled document's lines
-- and values under the cancellation's own key, type, partner, date and
-- number (a cancellation has no lines of its own).
create view _vw_C_Contare_D_AnulareDocument as
select A.IdSpatiu, A.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument, D.Numar,
       D.Descriere, D.Comentariu, D.ValDocument, A.IdDocumentAnulat, DA.NumarDocument as NumarDocumentAnulat,
       E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc, E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA,
       V.ValCost, V.ValAmanunt
from _AnulareDocument A
inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
inner join _Document DA on DA.IdSpatiu = A.IdSpatiu and DA.IdDocument = A.IdDocumentAnulat
inner join _ElemDocument E on E.IdSpatiu = DA.IdSpatiu and E.IdDocument = DA.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument;

-- The screens that open each kind's documents.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select 831 as IdTipTran, 'TFFDocAnulareFacturaClient' as DenumireClasa
    union all select 370, 'TFFDocAnulareAvizIesire'
    union all select 373, 'TFFDocAnulareAvizRetur'
    union all select 371, 'TFFDocAnulareAvizMostre'
    union all select 372, 'TFFDocAnulareAvizProtocol'
    union all select 375, 'TFFDocAnulareBonConsum'
    union all select 807, 'TFFDocReturFacturaClient'
    union all select 361, 'TFFDocReturAvizIesire'
    union all select 810, 'TFFDocReturAvizMostre'
    union all select 809, 'TFFDocReturAvizProtocol'
    union all select -110118, 'TFFDocReturBonConsum') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- The supplier-return note cancellation gets a rights tag of its own (it
-- shared one with the supplier returns), and cancelling a document
-- confirmed on an earlier day is a right of its own.
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5461, 'acAnulareAvizRetur', -12401
where not exists (select 1 from _Actiune where DelphiTag = -12401 or IdActiune = 5461);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5462, 'Anulare documente din zile anterioare', -12402
where not exists (select 1 from _Actiune where DelphiTag = -12402 or IdActiune = 5462);
update _Actiune set Nume = 'acReturFurnizor, acReturFurnizordinAviz' where DelphiTag = 1008
and Nume = 'acReturFurnizor, acAnulareAvizRetur, acReturFurnizordinAviz';
-- Unconfirming a client invoice return is a right of its own.
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5463, 'acDeconfirmare TFFDocReturFacturaClient', -12403
where not exists (select 1 from _Actiune where DelphiTag = -12403 or IdActiune = 5463);
