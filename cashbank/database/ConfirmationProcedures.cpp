// What the bank statement confirms of documents that wait for the bank:
// the own account's bank payments saved unconfirmed
// (_GetPlatiNeconfirmate, _ConfirmarePlata), the card collections
// (_GetCarduriNeconfirmate, _C_ConfirmareCard), the receipt borders agents
// deposited into the bank (_DoConfirmareBorderou), the salary taxes a salary
// note left to pay (spCreateDocFinanciarTaxeSalarii) and the client invoices it
// collects (_DoIncasareFacturi, a bank collection allocated to the
// invoice). Each confirmation runs the confirm road of a saved document
// (allocation check, invoice rests, the partner's balance, the posting),
// so its notes are there for the statement to take.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "cashbank/database/StoredAmounts.h"
#include "cashbank/database/CashBankProcedureGroups.h"
#include "cashbank/database/StatementImport.h"
#include "cashbank/database/StatementMakers.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/TransactionScope.h"

namespace pv::cashbank {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace confirmations {


// A day given as a date or as year-month-day text; null when none.
QVariant dayOf(const QVariant& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            throw DbError(QStringLiteral("Data %1 nu este valida!").arg(t));
        return QDateTime(d, QTime());
    }
    return QDateTime(v.toDateTime().date(), QTime());
}

// The account's bank payments saved unconfirmed, dated within the days
// given, and of the value given when there is one (a statement row's).
void listUnconfirmedPayments(ProcCall& call, const QVariant& from, const QVariant& value)
{
    const QVariant to = dayOf(call.in(QStringLiteral("@Data")));
    call.resultFromQuery(
        QStringLiteral(
            "select D.IdSpatiu, D.IdDocumentFinanciar, L.Denumire as Locatie, D.ValDocument, D.Data, "
            "cast(0 as smallint) as Selected, F.Nume as Furnizor, P.Nume as PunctLucruFurnizor, D.Numar, "
            "cast(coalesce(D.Numar, '') || ' - ' || coalesce(F.Nume, '') as varchar(66)) as DocumentFinanciar "
            "from _DocumentFinanciar D "
            "inner join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar "
            "left join _Locatie L on L.IdSpatiu = D.IdSpatiu "
            "left join _Firma F on F.IdFirma = D.IdPartener "
            "left join _PunctLucru P on P.IdPunctLucru = D.IdPunctLucru "
            "where B.IdContBancaProprie = :a and D.Sens = 'O' and D.IsConfirmat = 0 and D.IsAnulat = 0 "
            "and (cast(:f as timestamp) is null or D.Data >= :f) and (cast(:t as timestamp) is null or D.Data < :n) "
            "and (cast(:v as numeric(18,4)) is null or D.ValDocument = :v) "
            "order by D.Data, F.Nume, D.Numar, D.IdDocumentFinanciar"),
        params({{QStringLiteral("a"), call.in(QStringLiteral("@IdContBanca"))},
                {QStringLiteral("f"), from},
                {QStringLiteral("t"), to},
                {QStringLiteral("n"), to.isNull() ? QVariant() : QVariant(to.toDateTime().addDays(1))},
                {QStringLiteral("v"), value}}));
}

void unconfirmedPayments(ProcCall& call)
{
    listUnconfirmedPayments(call, dayOf(call.in(QStringLiteral("@DataInceput"))), QVariant());
}

void unconfirmedPaymentsOfRow(ProcCall& call)
{
    listUnconfirmedPayments(call, QVariant(), QVariant::fromValue(StoredAmount(call.in(QStringLiteral("@Valoare")))));
}

void runOn(Connection& con, const QString& name, qint64 spatiu, qint64 document,
           const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(name == QLatin1String("_C_ContareDocInTran") ? QStringLiteral("@IdDocument") : QStringLiteral("@IdDocumentFinanciar"),
          document);
    for (const auto& [key, value] : extra)
        p.set(key, value);
    con.callProcedure(name, p);
}

// The confirm road of a saved bank payment, at the statement's day (the
// day the bank moved the money becomes its date, so that its note stands
// in the statement that confirms it): its allocations checked and its invoices' rests taken, its partner's balance,
// its note.
void confirmPayment(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocumentFinanciar"));
    const QVariant day = dayOf(call.in(QStringLiteral("@Data")));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    // Claimed by one statement: two sessions confirming the same payment
    // make one confirmation, the other is told.
    db::Params claim = key;
    claim.set(QStringLiteral("c"), day.isNull() ? QVariant(con.serverTime()) : day);
    if (con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 1, DataConfirmare = :c, Data = :c, DataContabila = :c "
                                   "where IdSpatiu = :s and IdDocumentFinanciar = :d and IsConfirmat = 0 and IsAnulat = 0 "
                                   "and Sens = 'O'"),
                    claim)
        != 1) {
        const QVariant number =
            con.scalar(QStringLiteral("select Numar from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :d"), key);
        throw DbError(QStringLiteral("Plata %1 nu mai asteapta confirmarea (este confirmata, anulata sau stearsa)!")
                          .arg(number.toString()));
    }
    const payments::PaymentSide& side = payments::PaymentSideOf('O');
    const bool allocated =
        con.scalar(QStringLiteral("select count(*) from %1 where IdSpatiu = :s and IdDocumentFinanciar = :d")
                       .arg(QLatin1String(side.allocationTable)),
                   key)
            .toInt()
        > 0;
    if (allocated) {
        runOn(con, QStringLiteral("_VerificaAlocareFacturi"), spatiu, document);
        runOn(con, QStringLiteral("_AfterDocumentFinanciarTran"), spatiu, document);
    }
    payments::RefreshAvailableValue(con, int(spatiu), int(document));
    runOn(con, QStringLiteral("_SaveCreditDocumentIesire"), spatiu, document,
          {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QString::fromLatin1(side.balanceTip)}});
    // The flag follows the document's head (allocated or not, advance).
    runOn(con, QStringLiteral("_C_ContareDocInTran"), spatiu, document,
          {{QStringLiteral("@Tip"), QStringLiteral("DF")}, {QStringLiteral("@External"), 0}, {QStringLiteral("@Flag"), QVariant()}});
}

// A bank collection of the statement's account and day for one client
// invoice, of the amount given (at most the invoice's rest), allocated to
// it.
void collectInvoice(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 invoice = call.inInt(QStringLiteral("@IdDocument"));
    const Money value = StoredAmount(call.in(QStringLiteral("@Valoare")));
    const db::ResultSet inv = con.select(
        QStringLiteral("select D.IdPartener, D.NumarDocument, F.ValDePlata - coalesce(V.Alocate, 0), D.IsAnulat "
                       "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                       "left join _vwFacturaRestDePlataTotal V on V.IdSpatiu = D.IdSpatiu and V.IdDocument = D.IdDocument "
                       "where D.IdSpatiu = :s and D.IdDocument = :d and D.IdTipTran in (%1)")
            .arg(QLatin1String(payments::PaymentSideOf('I').invoiceTypes)),
        params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))}, {QStringLiteral("d"), invoice}}));
    if (inv.isEmpty() || inv.rows[0][3].toInt() != 0)
        throw DbError(QStringLiteral("Factura nu exista sau este anulata!"));
    const QString number = inv.rows[0][1].toString();
    if (value <= Money())
        throw DbError(QStringLiteral("Valoarea de incasat a facturii %1 trebuie sa fie pozitiva!").arg(number));
    if (value > StoredAmount(inv.rows[0][2]).rounded(2))
        throw DbError(QStringLiteral("Valoarea de incasat a facturii %1 depaseste restul ei de plata!").arg(number));
    StatementRow row;
    row.id = invoice;
    row.columns.insert(QStringLiteral("IdPartener"), inv.rows[0][0]);
    row.columns.insert(QStringLiteral("Credit"), QVariant::fromValue(value));
    row.columns.insert(QStringLiteral("Data"), dayOf(call.in(QStringLiteral("@Data"))));
    row.columns.insert(QStringLiteral("IdContBanca"), call.in(QStringLiteral("@IdContBanca")));
    row.columns.insert(QStringLiteral("Referinta"), QStringLiteral("OP-%1").arg(number));
    row.columns.insert(QStringLiteral("Comentariu"), QStringLiteral("Incasare factura %1").arg(number));
    MakeBankDocument(con, KindBankCollection, row, {{QVariant(invoice), value}});
}

// The card collections with something left to confirm, dated within the
// days given.
void unconfirmedCards(ProcCall& call)
{
    const QVariant from = dayOf(call.in(QStringLiteral("@DataInceput")));
    const QVariant to = dayOf(call.in(QStringLiteral("@Data")));
    call.resultFromQuery(
        QStringLiteral("select V.Data, V.IdSpatiu, V.IdAccountingNote, cast(0 as smallint) as Selected, V.Valoare, "
                       "V.ValoareDisponibila, cast(0 as numeric(18,4)) as ValoareAlocata, V.DocumentNumber "
                       "from _vw_CarduriDeConfirmat V "
                       "where V.ValoareDisponibila > 0 "
                       "and (cast(:f as timestamp) is null or V.Data >= :f) and (cast(:t as timestamp) is null or V.Data < :n) "
                       "order by V.Data, V.DocumentNumber, V.IdAccountingNote"),
        params({{QStringLiteral("f"), from},
                {QStringLiteral("t"), to},
                {QStringLiteral("n"), to.isNull() ? QVariant() : QVariant(to.toDateTime().addDays(1))}}));
}

// The note type of the confirmations, made the first time one is written.
constexpr int CardNoteType = -1000130;

// A card collection confirmed by the statement of the account at its day:
// the amount given (else all that is left of it) moves from 5125 to the
// account's ledger account.
void confirmCard(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 card = call.inInt(QStringLiteral("@IdAccountingNote"));
    const QVariant day = dayOf(call.in(QStringLiteral("@Data")));
    // The card's row lock first: a second session confirming the same card
    // waits here and then reads what the first one left.
    con.execute(QStringLiteral("update _C_AccountingNote_All set List = List where IdSpatiu = :s and IdAccountingNote = :n"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), card}}));
    const db::ResultSet c = con.select(QStringLiteral("select ValoareDisponibila, IdAccount, DocumentNumber "
                                                      "from _vw_CarduriDeConfirmat where IdSpatiu = :s and IdAccountingNote = :n"),
                                       params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), card}}));
    if (c.isEmpty())
        throw DbError(QStringLiteral("Nota %1 nu este o incasare cu card!").arg(card));
    const Money left = StoredAmount(c.rows[0][0]);
    const QString number = c.rows[0][2].toString();
    const Money value = call.isNull(QStringLiteral("@ValAlocat")) ? left : StoredAmount(call.in(QStringLiteral("@ValAlocat")));
    if (left <= Money())
        throw DbError(QStringLiteral("Incasarea card %1 este deja confirmata!").arg(number));
    if (value <= Money() || value > left)
        throw DbError(QStringLiteral("Valoarea confirmata a incasarii card %1 trebuie sa fie pozitiva si cel mult %2!")
                          .arg(number, left.toString(2)));
    const QVariant symbol = con.scalar(QStringLiteral("select SymbolCont from _ContBanca where IdContBanca = :a"),
                                       params({{QStringLiteral("a"), call.in(QStringLiteral("@IdContBanca"))}}));
    const QVariant bank = con.scalar(QStringLiteral("select min(IdAccount) from _C_AccountAll where Symbol = :y"),
                                     params({{QStringLiteral("y"), symbol}}));
    if (bank.isNull())
        throw DbError(QStringLiteral("Contul bancar nu are cont contabil!"));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "select :id, 'NC', 'Incasari card confirmate', 1 where not exists (select 1 from "
                               "_C_TipDocumentContabil where IdTipDocumentContabil = :id)"),
                params({{QStringLiteral("id"), CardNoteType}}));
    ledger::NoteHeader h;
    h.IdSpatiu = int(spatiu);
    h.Data = day.isNull() ? con.serverTime().date() : day.toDateTime().date();
    h.DocumentNumber = number;
    h.IdTipDocumentContabil = CardNoteType;
    h.Comment = QStringLiteral("Confirmare incasare card %1").arg(number);
    ledger::NoteLine l;
    l.IdDebitAccount = bank.toInt();
    l.IdCreditAccount = c.rows[0][1].toInt();
    l.Value = value;
    l.Explicatie = h.Comment;
    const int note = ledger::NoteWriter(con).Write(h, {l});
    con.execute(QStringLiteral("insert into _CardConfirmat (IdCardConfirmat, IdSpatiu, IdAccountingNoteCard, IdAccountingNote, "
                               "IdContBanca, Data, Valoare) values (:id, :s, :c, :n, :a, :d, :v)"),
                params({{QStringLiteral("id"), ledger::NextCounterId(con, QStringLiteral("CardConfirmat"))},
                        {QStringLiteral("s"), spatiu},
                        {QStringLiteral("c"), card},
                        {QStringLiteral("n"), note},
                        {QStringLiteral("a"), call.in(QStringLiteral("@IdContBanca"))},
                        {QStringLiteral("d"), QDateTime(h.Data, QTime())},
                        {QStringLiteral("v"), QVariant::fromValue(value)}}));
}

// A confirmed, allocated bank document of the firm's own (no partner, no
// invoice) on the account at the day: head, bank row and own-location row.
struct OwnBankDocument {
    qint64 spatiu = 1;
    int kind = 0;
    const char* sens = "O";
    QString number;
    QVariant day;
    Money value;
    QVariant account;
    QVariant operatorId;
    QString comment;
};

qint64 writeOwnBankDocument(Connection& con, const OwnBankDocument& doc)
{
    OwnDocument d;
    d.spatiu = doc.spatiu;
    d.id = ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar"));
    d.kind = doc.kind;
    d.sens = doc.sens;
    d.day = doc.day;
    d.value = doc.value;
    d.currency = con.scalar(QStringLiteral("select IdValuta from _ContBanca where IdContBanca = :a"),
        params({{QStringLiteral("a"), doc.account}}));
    d.rate = Money::fromInt(1);
    d.posted = 1;
    d.operatorId = doc.operatorId;
    d.confirmed = doc.day;
    con.insertRows(QStringLiteral("_DocumentFinanciar"), OwnDocumentColumns(),
        {OwnDocumentRow(d, doc.number, con.serverTime(), doc.comment)});
    InsertOwnBankRow(con, doc.spatiu, d.id, doc.account, payments::TipDocBancaOrdinPlata);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) "
                               "values (:x, :s, :d, :s)"),
        params({{QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
            {QStringLiteral("s"), doc.spatiu}, {QStringLiteral("d"), d.id}}));
    return d.id;
}

void postAllocated(Connection& con, qint64 spatiu, qint64 id)
{
    runOn(con, QStringLiteral("_C_ContareDocInTran"), spatiu, id,
          {{QStringLiteral("@Tip"), QStringLiteral("DF")}, {QStringLiteral("@External"), 0}, {QStringLiteral("@Flag"), 101}});
}

constexpr int KindBorderDeposit = -220010;
constexpr int KindReceiptBorder = -2026711;

// A receipt border the agent deposited into the bank, confirmed by the
// statement of the account at its day: a collection of the border's total
// on the account, linked to the border ('BI') and posted. A border is
// taken in once.
void confirmBorder(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 border = call.inInt(QStringLiteral("@IdDocumentFinanciarMaster"));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("m"), border}});
    // The border's row lock first: a second session waits, then finds it
    // taken in.
    con.execute(QStringLiteral("update _DocumentFinanciarMaster set ValoareTotala = ValoareTotala "
                               "where IdSpatiu = :s and IdDocumentFinanciarMaster = :m"),
                key);
    const db::ResultSet b = con.select(
        QStringLiteral("select M.Numar, M.ValoareTotala, M.IsFinalizat, coalesce(M.IsAnulat, 0), coalesce(E.Cod, ''), "
                       "(select count(*) from _DocumentFinanciarMasterXDoc X where X.IdSpatiu = M.IdSpatiu and "
                       "X.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster and X.Tip = 'BI') "
                       "from _DocumentFinanciarMaster M "
                       "left join _BorderouChitante B on B.IdSpatiu = M.IdSpatiu and B.IdDocumentFinanciarMaster = "
                       "M.IdDocumentFinanciarMaster "
                       "left join _Explicatie E on E.IdExplicatie = B.IdExplicatie "
                       "where M.IdSpatiu = :s and M.IdDocumentFinanciarMaster = :m and M.IdTipDocument = %1")
            .arg(KindReceiptBorder),
        key);
    if (b.isEmpty())
        throw DbError(QStringLiteral("Borderoul nu exista!"));
    const auto& r = b.rows[0];
    const QString number = r[0].toString();
    if (r[2].toInt() != 1 || r[3].toInt() != 0)
        throw DbError(QStringLiteral("Borderoul %1 nu este confirmat sau este anulat!").arg(number));
    if (r[4].toString().trimmed().compare(QLatin1String("TAC"), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("Borderoul %1 se depune in casa, nu in banca!").arg(number));
    if (r[5].toInt() > 0)
        throw DbError(QStringLiteral("Borderoul %1 a fost deja depus in banca!").arg(number));
    const Money total = StoredAmount(r[1]);
    if (total <= Money())
        throw DbError(QStringLiteral("Borderoul %1 nu are valoare!").arg(number));
    OwnBankDocument doc;
    doc.spatiu = spatiu;
    doc.kind = KindBorderDeposit;
    doc.sens = "I";
    doc.number = QStringLiteral("BRD-%1").arg(number);
    doc.day = dayOf(call.in(QStringLiteral("@Data")));
    doc.value = total;
    doc.account = call.in(QStringLiteral("@IdContBanca"));
    doc.comment = QStringLiteral("Depunere borderou chitante");
    const qint64 id = writeOwnBankDocument(con, doc);
    con.execute(QStringLiteral("insert into _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciarMaster, "
                               "IdDocumentFinanciar, Tip, ValAlocata) values (:s, :m, :d, 'BI', :v)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("m"), border}, {QStringLiteral("d"), id},
                        {QStringLiteral("v"), QVariant::fromValue(total)}}));
    postAllocated(con, spatiu, id);
}

constexpr int KindSalaryTaxPayment = -220011;

// A bank payment of a salary note's tax account: @Valoare of the account
// @Symbol that the note @IdAccountingNote credits, from the statement's
// account at its day, numbered @Numar, tied to the note and the account
// and posted (the account debited, the bank credited). More than what is
// left to pay of the account is refused.
void salaryTaxPayment(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 note = call.inInt(QStringLiteral("@IdAccountingNote"));
    const QString symbol = call.inString(QStringLiteral("@Symbol"));
    const Money value = StoredAmount(call.in(QStringLiteral("@Valoare")));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), note}, {QStringLiteral("y"), symbol}});
    // The note's row lock first: two sessions paying it take turns.
    con.execute(QStringLiteral("update _C_AccountingNote_All set List = List where IdSpatiu = :s and IdAccountingNote = :n"),
                key);
    const db::ResultSet acc = con.select(
        QStringLiteral("select A.IdAccount, sum(D.DebitValue) - coalesce((select sum(X.Valoare) from "
                       "_C_AccountingNoteXDocumentFinanciar X where X.IdSpatiu = :s and X.IdAccountingNote = :n "
                       "and X.IdAccount = A.IdAccount), 0) "
                       "from _C_AccountingNoteDetail D inner join _C_AccountAll A on A.IdAccount = D.IdCreditAccount "
                       "where D.IdSpatiu = :s and D.IdAccountingNote = :n and A.Symbol = :y group by A.IdAccount"),
        key);
    if (acc.isEmpty())
        throw DbError(QStringLiteral("Nota nu crediteaza contul %1!").arg(symbol));
    if (value <= Money() || value > StoredAmount(acc.rows[0][1]))
        throw DbError(QStringLiteral("Valoarea de plata a contului %1 trebuie sa fie pozitiva si cel mult restul de plata!")
                          .arg(symbol));
    const QString explanation = call.inString(QStringLiteral("@Explicatie"));
    OwnBankDocument doc;
    doc.spatiu = spatiu;
    doc.kind = KindSalaryTaxPayment;
    doc.number = call.in(QStringLiteral("@Numar")).toString();
    doc.day = dayOf(call.in(QStringLiteral("@Data")));
    doc.value = value;
    doc.account = call.in(QStringLiteral("@IdContBanca"));
    doc.operatorId = call.in(QStringLiteral("@IdPersoana"));
    doc.comment = explanation.isEmpty() ? QStringLiteral("Plata taxe salarii %1").arg(symbol) : explanation;
    const qint64 id = writeOwnBankDocument(con, doc);
    con.execute(QStringLiteral("insert into _C_AccountingNoteXDocumentFinanciar (IdSpatiu, IdDocumentFinanciar, "
                               "IdAccountingNote, IdAccount, Valoare) values (:s, :d, :n, :acc, :v)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id}, {QStringLiteral("n"), note},
                        {QStringLiteral("acc"), acc.rows[0][0]}, {QStringLiteral("v"), QVariant::fromValue(value)}}));
    postAllocated(con, spatiu, id);
}

// A processed row of card settlements confirms the card collections the
// user chose for it, each of its amount, at the row's day, into the row's
// account; it makes notes, no financial document. Cards of more than the
// bank moved are refused.
qint64 confirmRowCards(Connection& con, const StatementRow& row)
{
    const db::ResultSet cards = con.select(QStringLiteral("select IdSpatiu, IdAccountingNote, Valoare from _ExtrasOnlineCarduri "
                                                          "where IdExtrasOnline = :r order by IdExtrasOnlineCarduri"),
                                           params({{QStringLiteral("r"), row.id}}));
    const QString label = row.columns.value(QStringLiteral("Data")).toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (cards.isEmpty())
        throw DbError(QStringLiteral("Nu aveti carduri alocate! (randul din %1)").arg(label));
    Money total;
    for (const auto& c : cards.rows)
        total += StoredAmount(c[2]);
    const Money amount = StoredAmount(row.columns.value(QStringLiteral("Credit")));
    if (total > amount)
        throw DbError(QStringLiteral("Randul din %1 confirma carduri de %2, mai mult decat valoarea sa (%3)!")
                          .arg(label, total.toString(2), amount.toString(2)));
    for (const auto& c : cards.rows) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), c[0]);
        p.set(QStringLiteral("@IdAccountingNote"), c[1]);
        p.set(QStringLiteral("@Data"), row.columns.value(QStringLiteral("Data")));
        p.set(QStringLiteral("@IdContBanca"), row.columns.value(QStringLiteral("IdContBanca")));
        p.set(QStringLiteral("@ValAlocat"), c[2]);
        con.callProcedure(QStringLiteral("_C_ConfirmareCard"), p);
    }
    return 0;
}

// Many payments' confirmation road at once, for the statement's "confirm
// the ticked payments": the same claims, rests, checks, available values,
// partner balances and notes as _ConfirmarePlata leaves for each of them in
// turn, in set-based steps (a few statements for the lot, the notes by the
// ledger's posting of many documents). Returns false, having written
// nothing the caller keeps, when any payment would be refused on its own
// (not waiting any more, an invoice's rest taken meanwhile, a posting
// refused): the caller then runs each payment's own road, which refuses at
// the same payment with the same message.
bool confirmTogether(Connection& con, const QList<QPair<qint64, qint64>>& docs, const QVariant& day)
{
    constexpr int Chunk = 500;
    // The conditions on `column` that name exactly the ids: one range when
    // they are every id of it (payments saved one after another), else
    // lists of a few hundred (integers, written into the texts). A range is
    // one statement for the lot, planned once.
    auto lists = [](const QList<qint64>& ids, const QString& column) {
        QStringList out;
        if (ids.isEmpty())
            return out;
        const auto [lo, hi] = std::minmax_element(ids.constBegin(), ids.constEnd());
        if (*hi - *lo + 1 == ids.size() && QSet<qint64>(ids.constBegin(), ids.constEnd()).size() == ids.size()) {
            out << QStringLiteral("%1 between %2 and %3").arg(column).arg(*lo).arg(*hi);
            return out;
        }
        for (int from = 0; from < ids.size(); from += Chunk) {
            QStringList part;
            for (int i = from; i < std::min<int>(from + Chunk, int(ids.size())); ++i)
                part << QString::number(ids[i]);
            out << QStringLiteral("%1 in (%2)").arg(column, part.join(QLatin1Char(',')));
        }
        return out;
    };
    const QString F = QStringLiteral("IdDocumentFinanciar");
    QHash<qint64, QList<qint64>> bySpace;
    QList<qint64> spaces;
    QSet<QPair<qint64, qint64>> seen;
    for (const auto& d : docs) {
        if (seen.contains(d))
            return false; // the second confirmation of a payment is refused
        seen.insert(d);
        if (!bySpace.contains(d.first))
            spaces << d.first;
        bySpace[d.first].append(d.second);
    }
    const QString waiting = QStringLiteral("IsConfirmat = 0 and IsAnulat = 0 and Sens = 'O'");
    struct Head {
        QVariant partner;
        int flag = 100;
    };
    QHash<QPair<qint64, qint64>, Head> heads;
    for (const qint64 s : spaces)
        for (const QString& ids : lists(bySpace.value(s), F)) {
            const auto rs = con.select(
                QStringLiteral("select IdDocumentFinanciar, IdPartener, IsAvans, IsAlocat from _DocumentFinanciar "
                               "where IdSpatiu = :s and %1 and %2")
                    .arg(ids, waiting),
                params({{QStringLiteral("s"), s}}));
            for (const auto& r : rs.rows)
                heads.insert({s, r[0].toLongLong()},
                             {r[1], (r[2].toInt() == 1 ? 110 : 100) + (r[3].toInt() == 1 ? 1 : 0)});
        }
    if (heads.size() != docs.size())
        return false;
    int claimed = 0;
    for (const qint64 s : spaces)
        for (const QString& ids : lists(bySpace.value(s), F))
            claimed += con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 1, DataConfirmare = :c, Data = :c, "
                                                  "DataContabila = :c where IdSpatiu = :s and %1 and %2")
                                       .arg(ids, waiting),
                                   params({{QStringLiteral("s"), s}, {QStringLiteral("c"), day}}));
    if (claimed != docs.size())
        return false;

    const payments::PaymentSide& side = payments::PaymentSideOf('O');
    for (const qint64 s : spaces) {
        // The allocated invoices take their rests under their row locks, and
        // none may be paid past what it owes.
        QList<qint64> invoices;
        QSet<qint64> known;
        for (const QString& ids : lists(bySpace.value(s), F))
            for (const auto& r : con.select(QStringLiteral("select IdDocument from %1 where IdSpatiu = :s and %2")
                                                .arg(QLatin1String(side.allocationTable), ids),
                                            params({{QStringLiteral("s"), s}}))
                                     .rows)
                if (!known.contains(r[0].toLongLong())) {
                    known.insert(r[0].toLongLong());
                    invoices << r[0].toLongLong();
                }
        const db::Params space = params({{QStringLiteral("s"), s}});
        for (const QString& ids : lists(invoices, QStringLiteral("IdDocument"))) {
            const QString mine = QStringLiteral("IdSpatiu = :s and %1").arg(ids);
            if (con.engine() == db::Engine::PostgreSQL)
                con.execute(QStringLiteral("update _Factura set RestDePlata = RestDePlata where ") + mine, space);
            con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata - coalesce((select V.Alocate from %1 V "
                                       "where V.IdSpatiu = _Factura.IdSpatiu and V.IdDocument = _Factura.IdDocument), 0) where ")
                                .arg(QLatin1String(side.allocatedView))
                            + mine,
                        space);
            if (con.scalar(QStringLiteral("select count(*) from _Factura where RestDePlata < -%1 and ").arg(payments::RestTolerance) + mine,
                           space)
                    .toInt()
                > 0)
                return false;
        }
        // What each payment has left to allocate, as RefreshAvailableValue
        // works it out; written where it changed.
        for (const QString& ids : lists(bySpace.value(s), QStringLiteral("F.IdDocumentFinanciar"))) {
            const auto rs = con.select(
                QStringLiteral("select F.IdDocumentFinanciar, F.ValDisponibila, case when F.Sens = 'O' and F.ValoareValutaFacturi is "
                               "not null then F.ValoareValutaFacturi else F.ValDocument end, "
                               "(select coalesce(sum(A.Valoare), 0) from _DocPlataXFactIn A where A.IdSpatiu = F.IdSpatiu "
                               "and A.IdDocumentFinanciar = F.IdDocumentFinanciar), "
                               "(select coalesce(sum(A.Valoare), 0) from _DocIncasareXFactOut A where A.IdSpatiu = F.IdSpatiu "
                               "and A.IdDocumentFinanciar = F.IdDocumentFinanciar), "
                               "(select coalesce(sum(C.Valoare), 0) from _DocFinCompensare C where C.IdSpatiu = F.IdSpatiu "
                               "and (C.IdDocFinPlata = F.IdDocumentFinanciar or C.IdDocFinIncasare = F.IdDocumentFinanciar)) "
                               "from _DocumentFinanciar F where F.IdSpatiu = :s and %1")
                    .arg(ids),
                space);
            for (const auto& r : rs.rows) {
                const auto figure = [](const QVariant& v) {
                    return v.isNull() ? 0.0 : db::convertValue(v, db::FieldType::Float).toDouble();
                };
                const Money value = Money::fromDouble(figure(r[2]) - figure(r[3]) - figure(r[4]) - figure(r[5])).rounded(4);
                if (!r[1].isNull() && Money::fromDouble(figure(r[1])).rounded(4) == value)
                    continue;
                con.executePrepared(QStringLiteral("update _DocumentFinanciar set ValDisponibila = :v where IdSpatiu = :s "
                                                   "and IdDocumentFinanciar = :d"),
                                    params({{QStringLiteral("v"), value.toDouble()}, {QStringLiteral("s"), s},
                                            {QStringLiteral("d"), r[0]}}));
            }
        }
    }
    // Each partner's balance once, in the order the payments first name them.
    QList<int> partners;
    for (const auto& d : docs) {
        const QVariant partner = heads.value(d).partner;
        if (!partner.isNull() && !partners.contains(partner.toInt()))
            partners << partner.toInt();
    }
    for (const int partner : partners)
        payments::RecomputePartnerBalance(con, side, partner);
    // The notes, with the flag each payment's head gives.
    QList<ledger::DocumentToPost> posted;
    posted.reserve(docs.size());
    for (const auto& d : docs)
        posted.append({int(d.first), int(d.second), heads.value(d).flag});
    ledger::postDocumentsInTran(con, documents::requireDocumentKind(QStringLiteral("DF")), posted);
    return true;
}

} // namespace confirmations

void ConfirmPayments(Connection& con, const QList<QPair<qint64, qint64>>& docs, const QVariant& day)
{
    if (docs.isEmpty())
        return;
    const QVariant claimDay = confirmations::dayOf(day);
    {
        db::TransactionScope together(con);
        bool done = false;
        try {
            done = confirmations::confirmTogether(con, docs, claimDay.isNull() ? QVariant(con.serverTime()) : claimDay);
        } catch (const DbError&) {
            // Refused on the way (a posting's template, a closed month): each
            // payment's own road below says which one and why.
            done = false;
        }
        if (done) {
            together.commit();
            return;
        }
    }
    for (const auto& [spatiu, document] : docs) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocumentFinanciar"), document);
        p.set(QStringLiteral("@Data"), day);
        con.callProcedure(QStringLiteral("_ConfirmarePlata"), p);
    }
}

void RegisterConfirmationProcedures()
{
    using namespace confirmations;
    using FT = FieldType;
    auto& r = ProcedureRegistry::instance();
    r.add(def("_GetPlatiNeconfirmate",
              {in("@IdContBanca", FT::Integer), in("@Data", FT::String, 30), in("@DataInceput", FT::String, 30)},
              unconfirmedPayments));
    r.add(def("_GetPlatiNeconfirmateFisier",
              {in("@IdContBanca", FT::Integer), in("@Data", FT::String, 30), in("@Valoare", FT::Money)},
              unconfirmedPaymentsOfRow));
    r.add(def("_ConfirmarePlata",
              {in("@IdSpatiu", FT::Integer), in("@IdDocumentFinanciar", FT::Integer), in("@Data", FT::DateTime)},
              confirmPayment));
    r.add(def("_GetCarduriNeconfirmate",
              {in("@IdContBanca", FT::Integer), in("@Data", FT::String, 30), in("@DataInceput", FT::String, 30)},
              unconfirmedCards));
    r.add(def("_C_ConfirmareCard",
              {in("@IdSpatiu", FT::Integer), in("@IdAccountingNote", FT::Integer), in("@Data", FT::DateTime),
               in("@IdContBanca", FT::Integer), in("@ValAlocat", FT::Money)},
              confirmCard));
    r.add(def("_DoConfirmareBorderou",
              {in("@IdSpatiu", FT::Integer), in("@IdDocumentFinanciarMaster", FT::Integer), in("@Data", FT::String, 30),
               in("@IdContBanca", FT::Integer)},
              confirmBorder));
    r.add(def("spCreateDocFinanciarTaxeSalarii",
              {in("@IdSpatiu", FT::Integer), in("@IdPersoana", FT::Integer), in("@IdContBanca", FT::Integer),
               in("@Valoare", FT::Money), in("@Data", FT::DateTime), in("@Symbol", FT::String, 100),
               in("@Explicatie", FT::String, 255), in("@IdAccountingNote", FT::Integer), in("@Numar", FT::String, 50)},
              salaryTaxPayment));
    RegisterStatementRowMaker(KindCardCollections, confirmRowCards);
    r.add(def("_DoIncasareFacturi",
              {in("@IdSpatiu", FT::Integer), in("@IdDocument", FT::Integer), in("@Data", FT::DateTime),
               in("@IdContBanca", FT::Integer), in("@Valoare", FT::Money)},
              collectInvoice));
}

} // namespace pv::cashbank
