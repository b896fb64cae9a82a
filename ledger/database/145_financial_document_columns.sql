-- The ledger owns the financial documents (_DocumentFinanciar), their kinds
-- (_TipDocumentFinanciar) and the supplier invoice side row (_FacturaIn):
-- the allocation and the partner accounts read them, and the payments, cash
-- and bank documents and the purchasing documents that write them stand on
-- the ledger. Here they get every column those documents keep, so that no
-- other side ever makes or widens these tables.

-- A financial document: the allocation's currency and rate, the document it
-- corrects, its due date, its explanation, what its invoices amount to in the
-- allocation currency, how it is paid, its transaction and the advance
-- account of a settlement.
alter table _DocumentFinanciar add column CursValutarAlocare double precision;
alter table _DocumentFinanciar add column IdDocumentFinanciarRef integer;
alter table _DocumentFinanciar add column DataScadenta timestamp(3);
alter table _DocumentFinanciar add column IdValutaAlocare integer;
alter table _DocumentFinanciar add column IdExpl integer;
alter table _DocumentFinanciar add column ValoareValutaFacturi numeric(18,4);
alter table _DocumentFinanciar add column IdModalitatePlata integer;
alter table _DocumentFinanciar add column IdTipTranzactie integer;
alter table _DocumentFinanciar add column IdAccountAvans integer;
create index IX_DocumentFinanciar_Document on _DocumentFinanciar (IdSpatiu, IdDocument);
create index IX_DocumentFinanciar_Tip on _DocumentFinanciar (IdTipDocument);

-- A supplier invoice: its customs declaration and order, series, transport
-- (value, currency and rate), the amount due in lei, the delegate, the
-- reception sheet's number and date, the kind of foreign supplier and the
-- VAT payment kind.
alter table _FacturaIn add column IdDocumentVamal integer;
alter table _FacturaIn add column IdComandaFurnizor integer;
alter table _FacturaIn add column Serie varchar(20);
alter table _FacturaIn add column ValTransport numeric(18,4);
alter table _FacturaIn add column ValDePlataN numeric(18,4);
alter table _FacturaIn add column NumeDelegat varchar(100);
alter table _FacturaIn add column AutoDelegat varchar(20);
alter table _FacturaIn add column BIDelegat varchar(50);
alter table _FacturaIn add column NrPVReceptie varchar(50);
alter table _FacturaIn add column IdTipFurnizorExtern integer;
alter table _FacturaIn add column IdTipPlataTVA integer;
alter table _FacturaIn add column DataNIR timestamp(3);
alter table _FacturaIn add column IdValutaTransport integer;
alter table _FacturaIn add column CursTransport numeric(18,4);
