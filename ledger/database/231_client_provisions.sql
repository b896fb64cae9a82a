-- Provisions for overdue client invoices: a provision document is a
-- _Document of its own transaction type; each line names one invoice with
-- its unpaid amount and the deductible share of the provision.
create table _ProvizionFacturaClient (
    IdProvizionFacturaClient integer not null primary key,
    IdSpatiu integer not null,
    IdDocumentProvizion integer not null,
    IdDocument integer not null,
    ZileIntarziere integer,
    ValoareRestDePlata numeric(19,4),
    ProcentDeductibil numeric(19,4),
    ValoareDeductibil numeric(19,4),
    ProcentNedeductibil numeric(19,4),
    ValoareNedeductibil numeric(19,4),
    ValoareAlocata numeric(19,4),
    DataScadenta timestamp(3)
);
-- An invoice appears once on a provision document, whoever adds it.
create unique index UX_ProvizionFacturaClient_Doc on _ProvizionFacturaClient (IdSpatiu, IdDocumentProvizion, IdDocument);
create index IX_ProvizionFacturaClient_Factura on _ProvizionFacturaClient (IdDocument);

insert into _Dictionar (IdDic, Nume) select 1390, 'TipTranProvizion'
where not exists (select 1 from _Dictionar where Nume = 'TipTranProvizion' or IdDic = 1390);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -11000132, 'Provizion client', (select IdDic from _Dictionar where Nume = 'TipTranProvizion'), 1, 'PRV'
where not exists (select 1 from _ElemDictionar where IdElemDic = -11000132);
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select -11000132, 'TFFConstituireProvizioane'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = -11000132);

-- The posting source of a provision document: one row per invoice line
-- with the invoice's partner.
create view _vw_C_Contare_D_ProvizionClient as
select P.IdSpatiu, P.IdDocumentProvizion as IdDocument, D.IdTipTran, D.DataDocument, D.NumarDocument, D.Numar,
       D.Comentariu, F.IdPartener, F.NumarDocument as NumarFactura, P.ZileIntarziere, P.ValoareRestDePlata,
       P.ValoareDeductibil, P.ValoareNedeductibil
from _ProvizionFacturaClient P
inner join _Document D on D.IdSpatiu = P.IdSpatiu and D.IdDocument = P.IdDocumentProvizion
inner join _Document F on F.IdSpatiu = P.IdSpatiu and F.IdDocument = P.IdDocument;
