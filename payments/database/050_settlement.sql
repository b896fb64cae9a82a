-- Settlements without money moving, and the maintenance of confirmed
-- documents: a client receivable assigned to a third party (the cession,
-- with its companion invoice to the assignee), the compensation of a client
-- invoice with a supplier invoice (two financial documents tied together),
-- the financial discounts and credit notes (a financial document that is
-- also an invoice, with the invoices it refers to), the cancellation record
-- of a financial document.

-- The explanation of a financial document (_DocumentFinanciarEx) is made by
-- the other payments' script.

-- A compensation: its supplier-side payment and its client-side collection.
create table _CompensareFacturiBarter (
    IdSpatiu integer not null,
    IdDocumentFinanciarFurnizor integer not null,
    IdDocumentFinanciarClient integer not null,
    primary key (IdSpatiu, IdDocumentFinanciarFurnizor)
);
create index IX_CompensareFacturiBarter_Client on _CompensareFacturiBarter (IdSpatiu, IdDocumentFinanciarClient);

-- Who cancelled a financial document, and when.
create table _AnulareDocFinanciar (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    DataAnulare timestamp(3),
    IdOperator integer,
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- The invoices a financial document refers to (a credit note's).
create table _DocumentFinanciarXDocument (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdDocument integer not null,
    primary key (IdSpatiu, IdDocumentFinanciar, IdDocument)
);

-- The kinds among the financial document kinds (dictionary 23), their side,
-- and the screens of their transaction types; the reversing document of a
-- payment (-253) is listed by the payment reversal screen.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -1021 as IdElemDic, 'Cesiune client' as Nume, 'CES' as Cod
    union all select 2035, 'Compensare facturi', 'CMP'
    union all select -251, 'Factura discount financiar client', 'FDC'
    union all select -255, 'Credit nota factura client', 'CNC'
    union all select -256, 'Factura discount financiar furnizor', 'FDF'
    union all select 2037, 'Credit nota factura furnizor', 'CNF'
    union all select -253, 'Stornare plata', 'STP'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic in (-1021, 2035, -251, -255) then 'I' else 'O' end, 'Diverse,', 1
from _ElemDictionar E
where E.IdElemDic in (-1021, 2035, -251, -255, -256, 2037, -253)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -1021 as IdTipTran, 'TFFDocFinanciarIncasareCesiune' as DenumireClasa
    union all select 2035, 'TFFDocFinanciarCompensare'
    union all select -251, 'TFFDocFinIncasareCreditNota'
    union all select -255, 'TFFDocFinIncasareCreditNotaFactura'
    union all select -256, 'TFFDocFinPlataCreditNota'
    union all select 2037, 'TFFDocFinPlataCreditNotaFactura') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
