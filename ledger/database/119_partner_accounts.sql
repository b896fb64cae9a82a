-- Which accounts are partner accounts, and of which side, is a table the
-- installation may change instead of symbols written into the views and
-- the procedures: an account whose symbol begins with a prefix of the
-- table is a supplier account (Sens 'F': an invoice credits it, a payment
-- debits it) or a customer account (Sens 'C': an invoice debits it, a
-- collection credits it). Prefixes of the two sides must not overlap.
create table _C_ContPartenerAlocare (
    Prefix varchar(20) not null primary key,
    Sens char(1) not null
);
insert into _C_ContPartenerAlocare (Prefix, Sens) values ('401', 'F');
insert into _C_ContPartenerAlocare (Prefix, Sens) values ('404', 'F');
insert into _C_ContPartenerAlocare (Prefix, Sens) values ('408', 'F');
insert into _C_ContPartenerAlocare (Prefix, Sens) values ('411', 'C');
insert into _C_ContPartenerAlocare (Prefix, Sens) values ('418', 'C');

-- The notes of one partner at one location are what both screens read, in
-- the order of their key (the views group by it).
create unique index IX_C_AccountingNote_PartenerSpatiu on _C_AccountingNote_All (IdPartener, IdSpatiu,
    IdAccountingNote);
drop index if exists IX_C_AccountingNote_Partener;

drop view _vw_DocFinanciareAlocare;
drop view _vw_DocumenteDocAlocare;
drop view _vw_FacturiAlocare;
drop view _vw_C_NotaPartenerTip;
drop view _vw_C_NotaPartener;

-- The partner accounts of the chart with their side.
create view _vw_C_ContPartener as
select A.IdAccount, min(P.Sens) as Sens
from _C_AccountAll A
inner join _C_ContPartenerAlocare P on A.Symbol like P.Prefix || '%'
group by A.IdAccount;

-- What each note of a partner moves on partner accounts. Previews and
-- cancelled notes do not count.
create view _vw_C_NotaPartener as
select N.IdSpatiu, N.IdAccountingNote, N.IdPartener, coalesce(N.IdValuta, 0) as IdValuta,
       N.DocumentNumber, N.DocumentDate, N.IdTipDocumentContabil, N.IdDoc,
       sum(case when PC.Sens = 'F' then D.CreditValue else 0 end) as FacturaFurnizor,
       sum(case when PD.Sens = 'F' then D.DebitValue else 0 end) as PlataFurnizor,
       sum(case when PD.Sens = 'C' then D.DebitValue else 0 end) as FacturaClient,
       sum(case when PC.Sens = 'C' then D.CreditValue else 0 end) as IncasareClient,
       max(case when PC.Sens = 'F' then D.IdCreditAccount end) as IdContFurnizorCredit,
       max(case when PD.Sens = 'C' then D.IdDebitAccount end) as IdContClientDebit
from _C_AccountingNote_All N
inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote
left join _vw_C_ContPartener PD on PD.IdAccount = D.IdDebitAccount
left join _vw_C_ContPartener PC on PC.IdAccount = D.IdCreditAccount
where N.State >= 0 and N.IdPartener is not null
group by N.IdSpatiu, N.IdAccountingNote, N.IdPartener, N.IdValuta, N.DocumentNumber, N.DocumentDate,
         N.IdTipDocumentContabil, N.IdDoc;

-- One row per invoice note (Tip 'F') and per payment note (Tip 'P') of a
-- partner, with its side (Sens 'F' supplier, 'C' customer), its value and
-- the partner account it moved (TipCont: the side of that account). An
-- invoice also gets what the lines of allocations and compensations that
-- are not cancelled settled of it (Decontat, confirmed or not: lines are
-- saved as they are added) and the payment term of the invoice document it
-- was posted from (TermenFactura). They are read here, in the arms of the
-- union, so that a reader that uses them several times reads them once.
create view _vw_C_NotaPartenerTip as
select V.IdSpatiu, V.IdAccountingNote, V.IdPartener, V.IdValuta, V.DocumentNumber, V.DocumentDate,
       V.IdTipDocumentContabil, cast('F' as varchar(1)) as Tip, cast('F' as varchar(1)) as Sens,
       V.FacturaFurnizor as Valoare, V.IdContFurnizorCredit as IdAccount, cast('C' as varchar(1)) as TipCont,
       coalesce((select sum(AX.ValoareAlocata) from _C_AccountingNote_AlocareXDoc AX
                 inner join _DocumentFinanciar M on M.IdSpatiu = AX.IdSpatiu
                   and M.IdDocumentFinanciar = AX.IdDocumentFinanciar
                 where AX.IdSpatiu = V.IdSpatiu and AX.IdAccountingNoteDoc = V.IdAccountingNote
                   and coalesce(M.IsAnulat, 0) = 0), 0)
       + coalesce((select sum(case when MD.Valoare < 0 then -MD.Valoare else MD.Valoare end)
                   from _C_AccountingNoteMasterDetail MD
                   inner join _C_AccountingNoteMaster A on A.IdAccountingNoteMaster = MD.IdAccountingNoteMaster
                   inner join _C_Document CD on CD.IdDocumentC = A.IdDocumentC
                   where MD.IdSpatiu = V.IdSpatiu and MD.IdAccountingNote = V.IdAccountingNote
                     and coalesce(CD.IsAnulat, 0) = 0), 0) as Decontat,
       (select min(FI.TermenPlata) from _C_DocXDocument DX
        inner join _FacturaIn FI on FI.IdSpatiu = DX.IdSpatiu and FI.IdDocument = DX.IdDocument
        where DX.IdDoc = V.IdDoc) as TermenFactura
from _vw_C_NotaPartener V where V.FacturaFurnizor > 0 and V.PlataFurnizor = 0
union all
select V.IdSpatiu, V.IdAccountingNote, V.IdPartener, V.IdValuta, V.DocumentNumber, V.DocumentDate,
       V.IdTipDocumentContabil, cast('F' as varchar(1)), cast('C' as varchar(1)), V.FacturaClient,
       V.IdContClientDebit, cast('D' as varchar(1)),
       coalesce((select sum(AX.ValoareAlocata) from _C_AccountingNote_AlocareXDoc AX
                 inner join _DocumentFinanciar M on M.IdSpatiu = AX.IdSpatiu
                   and M.IdDocumentFinanciar = AX.IdDocumentFinanciar
                 where AX.IdSpatiu = V.IdSpatiu and AX.IdAccountingNoteDoc = V.IdAccountingNote
                   and coalesce(M.IsAnulat, 0) = 0), 0)
       + coalesce((select sum(case when MD.Valoare < 0 then -MD.Valoare else MD.Valoare end)
                   from _C_AccountingNoteMasterDetail MD
                   inner join _C_AccountingNoteMaster A on A.IdAccountingNoteMaster = MD.IdAccountingNoteMaster
                   inner join _C_Document CD on CD.IdDocumentC = A.IdDocumentC
                   where MD.IdSpatiu = V.IdSpatiu and MD.IdAccountingNote = V.IdAccountingNote
                     and coalesce(CD.IsAnulat, 0) = 0), 0) as Decontat,
       (select min(FI.TermenPlata) from _C_DocXDocument DX
        inner join _FacturaIn FI on FI.IdSpatiu = DX.IdSpatiu and FI.IdDocument = DX.IdDocument
        where DX.IdDoc = V.IdDoc) as TermenFactura
from _vw_C_NotaPartener V where V.FacturaClient > 0 and V.IncasareClient = 0
union all
select IdSpatiu, IdAccountingNote, IdPartener, IdValuta, DocumentNumber, DocumentDate, IdTipDocumentContabil,
       cast('P' as varchar(1)), cast('F' as varchar(1)), PlataFurnizor, null, cast('D' as varchar(1)), 0, null
from _vw_C_NotaPartener where PlataFurnizor > 0 and FacturaFurnizor = 0
union all
select IdSpatiu, IdAccountingNote, IdPartener, IdValuta, DocumentNumber, DocumentDate, IdTipDocumentContabil,
       cast('P' as varchar(1)), cast('C' as varchar(1)), IncasareClient, null, cast('C' as varchar(1)), 0, null
from _vw_C_NotaPartener where IncasareClient > 0 and FacturaClient = 0;

-- Invoice notes with what is settled of them and their due date: a
-- supplier invoice is due its payment term after its date, the term being
-- the invoice document's own or else the supplier's; a customer invoice
-- has none.
create view _vw_FacturiAlocare as
select T.IdSpatiu, T.IdAccountingNote, T.IdPartener, T.Sens, T.IdValuta, T.IdAccount, T.TipCont,
       T.IdTipDocumentContabil, T.DocumentNumber, T.DocumentDate, TD.Denumire as TipDocument, F.Nume as Partener,
       case when T.Sens = 'F' then fnAddDays(T.DocumentDate, coalesce(T.TermenFactura, Fu.TermenPlata)) end
         as DataScadenta,
       T.Valoare,
       T.Decontat as ValoareAlocata,
       T.Valoare - T.Decontat as ValoareNealocata
from _vw_C_NotaPartenerTip T
left join _C_TipDocumentContabil TD on TD.IdTipDocumentContabil = T.IdTipDocumentContabil
left join _Firma F on F.IdFirma = T.IdPartener
left join _Furnizor Fu on Fu.IdFirma = T.IdPartener
where T.Tip = 'F';

-- The invoices an allocation may still take.
create view _vw_DocumenteDocAlocare as
select * from _vw_FacturiAlocare where ValoareNealocata > 0;

-- The payment notes that may be allocated, with what their allocations
-- (those not cancelled) have taken of them.
create view _vw_DocFinanciareAlocare as
select P.IdSpatiu, P.IdAccountingNote, P.IdPartener, P.Sens, P.DocumentNumber, P.DocumentDate,
       TD.Denumire as TipDocument, F.Nume as Partener, P.Valoare,
       coalesce(A.Alocat, 0) as ValoareAlocata,
       P.Valoare - coalesce(A.Alocat, 0) as ValoareNealocata
from _vw_C_NotaPartenerTip P
left join (select H.IdSpatiu, H.IdAccountingNoteFin, sum(AX.ValoareAlocata) as Alocat
           from _C_AccountingNote_Alocare H
           inner join _DocumentFinanciar M on M.IdSpatiu = H.IdSpatiu and M.IdDocumentFinanciar = H.IdDocumentFinanciar
           inner join _C_AccountingNote_AlocareXDoc AX on AX.IdSpatiu = H.IdSpatiu
             and AX.IdDocumentFinanciar = H.IdDocumentFinanciar
           where coalesce(M.IsAnulat, 0) = 0
           group by H.IdSpatiu, H.IdAccountingNoteFin) A
  on A.IdSpatiu = P.IdSpatiu and A.IdAccountingNoteFin = P.IdAccountingNote
left join _C_TipDocumentContabil TD on TD.IdTipDocumentContabil = P.IdTipDocumentContabil
left join _Firma F on F.IdFirma = P.IdPartener
where P.Tip = 'P';
