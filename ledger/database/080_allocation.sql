-- Allocation of payment notes to the invoice notes of the same partner, and
-- the partner view of the notes that allocation and compensation share.

-- The financial documents (receipts, payments, allocations, ...). An
-- allocation is one of kind -400040.
create table if not exists _DocumentFinanciar (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IsAnulat smallint not null default 0,
    Numar varchar(50),
    Data timestamp(3),
    ValDocument numeric(18,4),
    ValDisponibila numeric(18,4),
    MomentOperare timestamp(3),
    IdOperator integer,
    IdTipDocument integer,
    IsStornat smallint not null default 0,
    IdDocStornat integer,
    DataContabila timestamp(3),
    IdValuta integer,
    Curs numeric(18,4),
    DataConfirmare timestamp(3),
    SeContabilizeaza smallint,
    IsConfirmat smallint not null default 0,
    Sens char(1),
    Serie varchar(100),
    ProcTVA numeric(18,4),
    IdDocument integer,
    IsAlocat smallint not null default 0,
    IdPartener integer,
    IdPunctLucru integer,
    IsAvans smallint not null default 0,
    Comment varchar(500),
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- The header of an allocation: the payment note it shares out. The invoice
-- notes of its lines are notes of the same location (IdSpatiu).
create table _C_AccountingNote_Alocare (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdAccountingNoteFin integer not null,
    primary key (IdSpatiu, IdDocumentFinanciar)
);
create index IX_C_AccountingNote_Alocare_Fin on _C_AccountingNote_Alocare (IdSpatiu, IdAccountingNoteFin);

create table _C_AccountingNote_AlocareXDoc (
    IdSpatiu integer not null,
    IdAlocare integer not null,
    IdDocumentFinanciar integer not null,
    IdAccountingNoteDoc integer not null,
    ValoareAlocata numeric(18,4) not null,
    primary key (IdSpatiu, IdAlocare)
);
create index IX_C_AccountingNote_AlocareXDoc_Doc on _C_AccountingNote_AlocareXDoc (IdSpatiu, IdAccountingNoteDoc);
create index IX_C_AccountingNote_AlocareXDoc_Hdr on _C_AccountingNote_AlocareXDoc (IdSpatiu, IdDocumentFinanciar);

-- Compensation documents and their lines (_C_AccountingNoteMasterDetail is
-- the notes' own table): the invoice notes a compensation settles.
create table _C_AccountingNoteMaster (
    IdAccountingNoteMaster integer not null primary key,
    IdDocumentC integer not null,
    Valoare numeric(18,4),
    IdPersoana integer,
    IdSpatiu integer,
    MomentOperare timestamp(3),
    Comment varchar(500),
    IdAccountingNote integer
);
create index IX_C_AccountingNoteMaster_Doc on _C_AccountingNoteMaster (IdDocumentC);

create table _C_Compensare (
    IdAccountingNoteMaster integer not null primary key,
    IdPartener integer,
    IdValuta integer,
    ExchangeRate numeric(16,6)
);

-- The kind of an accounting document (compensations are kind -120009).
alter table _C_Document add column IdTipDocument integer;

-- The partner's notes are what both screens read first.
create index IX_C_AccountingNote_Partener on _C_AccountingNote_All (IdPartener);

-- What each note moves on partner accounts: suppliers (401, 404, 408) and
-- customers (411, 418). A supplier invoice credits a supplier account, its
-- payment debits one; a customer invoice debits a customer account, its
-- collection credits one. Previews and cancelled notes do not count.
create view _vw_C_NotaPartener as
select N.IdSpatiu, N.IdAccountingNote, N.IdPartener, coalesce(N.IdValuta, 0) as IdValuta,
       N.DocumentNumber, N.DocumentDate, N.IdTipDocumentContabil,
       sum(case when CC.Symbol like '401%' or CC.Symbol like '404%' or CC.Symbol like '408%'
                then D.CreditValue else 0 end) as FacturaFurnizor,
       sum(case when CD.Symbol like '401%' or CD.Symbol like '404%' or CD.Symbol like '408%'
                then D.DebitValue else 0 end) as PlataFurnizor,
       sum(case when CD.Symbol like '411%' or CD.Symbol like '418%' then D.DebitValue else 0 end) as FacturaClient,
       sum(case when CC.Symbol like '411%' or CC.Symbol like '418%' then D.CreditValue else 0 end) as IncasareClient,
       max(case when CC.Symbol like '401%' or CC.Symbol like '404%' or CC.Symbol like '408%'
                then D.IdCreditAccount end) as IdContFurnizorCredit,
       max(case when CD.Symbol like '411%' or CD.Symbol like '418%' then D.IdDebitAccount end) as IdContClientDebit
from _C_AccountingNote_All N
inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote
left join _C_AccountAll CD on CD.IdAccount = D.IdDebitAccount
left join _C_AccountAll CC on CC.IdAccount = D.IdCreditAccount
where N.State >= 0 and N.IdPartener is not null
group by N.IdSpatiu, N.IdAccountingNote, N.IdPartener, N.IdValuta, N.DocumentNumber, N.DocumentDate,
         N.IdTipDocumentContabil;

-- One row per invoice note (Tip 'F') and per payment note (Tip 'P') of a
-- partner, with its side (Sens 'F' supplier, 'C' customer), its value and
-- the partner account it moved (TipCont: the side of that account).
create view _vw_C_NotaPartenerTip as
select IdSpatiu, IdAccountingNote, IdPartener, IdValuta, DocumentNumber, DocumentDate, IdTipDocumentContabil,
       cast('F' as varchar(1)) as Tip, cast('F' as varchar(1)) as Sens, FacturaFurnizor as Valoare,
       IdContFurnizorCredit as IdAccount, cast('C' as varchar(1)) as TipCont
from _vw_C_NotaPartener where FacturaFurnizor > 0 and PlataFurnizor = 0
union all
select IdSpatiu, IdAccountingNote, IdPartener, IdValuta, DocumentNumber, DocumentDate, IdTipDocumentContabil,
       cast('F' as varchar(1)), cast('C' as varchar(1)), FacturaClient, IdContClientDebit, cast('D' as varchar(1))
from _vw_C_NotaPartener where FacturaClient > 0 and IncasareClient = 0
union all
select IdSpatiu, IdAccountingNote, IdPartener, IdValuta, DocumentNumber, DocumentDate, IdTipDocumentContabil,
       cast('P' as varchar(1)), cast('F' as varchar(1)), PlataFurnizor, null, cast('D' as varchar(1))
from _vw_C_NotaPartener where PlataFurnizor > 0 and FacturaFurnizor = 0
union all
select IdSpatiu, IdAccountingNote, IdPartener, IdValuta, DocumentNumber, DocumentDate, IdTipDocumentContabil,
       cast('P' as varchar(1)), cast('C' as varchar(1)), IncasareClient, null, cast('C' as varchar(1))
from _vw_C_NotaPartener where IncasareClient > 0 and FacturaClient = 0;

-- Invoice notes with what is settled of them: the lines of every allocation
-- that is not cancelled (confirmed or not: lines are saved as they are
-- added) and of every compensation that is not cancelled.
create view _vw_FacturiAlocare as
select T.IdSpatiu, T.IdAccountingNote, T.IdPartener, T.Sens, T.IdValuta, T.IdAccount, T.TipCont,
       T.IdTipDocumentContabil, T.DocumentNumber, T.DocumentDate, TD.Denumire as TipDocument, F.Nume as Partener,
       cast(null as timestamp) as DataScadenta,
       T.Valoare,
       S.Alocat + S.Compensat as ValoareAlocata,
       T.Valoare - S.Alocat - S.Compensat as ValoareNealocata
from _vw_C_NotaPartenerTip T
inner join (select I.IdSpatiu, I.IdAccountingNote,
                   coalesce((select sum(AX.ValoareAlocata) from _C_AccountingNote_AlocareXDoc AX
                             inner join _DocumentFinanciar M on M.IdSpatiu = AX.IdSpatiu
                               and M.IdDocumentFinanciar = AX.IdDocumentFinanciar
                             where AX.IdSpatiu = I.IdSpatiu and AX.IdAccountingNoteDoc = I.IdAccountingNote
                               and coalesce(M.IsAnulat, 0) = 0), 0) as Alocat,
                   coalesce((select sum(case when MD.Valoare < 0 then -MD.Valoare else MD.Valoare end)
                             from _C_AccountingNoteMasterDetail MD
                             inner join _C_AccountingNoteMaster A on A.IdAccountingNoteMaster = MD.IdAccountingNoteMaster
                             inner join _C_Document D on D.IdDocumentC = A.IdDocumentC
                             where MD.IdSpatiu = I.IdSpatiu and MD.IdAccountingNote = I.IdAccountingNote
                               and coalesce(D.IsAnulat, 0) = 0), 0) as Compensat
            from _vw_C_NotaPartenerTip I where I.Tip = 'F') S
  on S.IdSpatiu = T.IdSpatiu and S.IdAccountingNote = T.IdAccountingNote
left join _C_TipDocumentContabil TD on TD.IdTipDocumentContabil = T.IdTipDocumentContabil
left join _Firma F on F.IdFirma = T.IdPartener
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
