// The database side of multiple payments: the confirmation that makes a
// payment document for every line of a confirmed batch, the unconfirming,
// emptying and deleting of a batch with the documents it made, and the
// lines of the bank's payment file.
#include <QSet>
#include <algorithm>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace multiplepay {

QVariant orNull(const QVariant& v) { return v.isNull() || v.toInt() == 0 ? QVariant() : v; }

// A batch's head by its id.
struct Batch {
    int spatiu = 0;
    int id = 0;
    QVariant day;
    QVariant ownAccount;
    int state = 0;
};

bool readBatch(Connection& con, int idPlata, int spatiu, Batch& b)
{
    const db::ResultSet rs = con.select(
        QStringLiteral("select IdSpatiu, IdPlata, Data, IdContBanca, Stare from _PlataMultipla where IdPlata = :p%1")
            .arg(spatiu != 0 ? QStringLiteral(" and IdSpatiu = :s") : QString()),
        params({{QStringLiteral("p"), idPlata}, {QStringLiteral("s"), spatiu}}));
    if (rs.isEmpty())
        return false;
    b.spatiu = rs.rows[0][0].toInt();
    b.id = rs.rows[0][1].toInt();
    b.day = rs.rows[0][2];
    b.ownAccount = rs.rows[0][3];
    b.state = rs.rows[0][4].toInt();
    return true;
}

// One payment document made by the confirmation.
struct Payment {
    int id = 0;
    int type = TipPlataBanca;
    QVariant partner, point, currency, amount, partnerAccount, explanation, comment, number;
    int invoice = 0; // allocated to this invoice, when set
    int isTva = 0;
    bool advance = false;
};

// Whether the confirmation posts the payment (a bank payment): its
// posting writes the document's location row together with the link to
// its note, so the row is not written first and updated after.
bool postedPayment(const Payment& p) { return p.type == TipPlataBanca; }

// The location rows of the documents given (a row with no note yet).
void writeLocations(Connection& con, int spatiu, const QList<int>& documents)
{
    if (documents.isEmpty())
        return;
    qint64 x = takeIdsOfCounters(con, {{QStringLiteral("_C_DocXDocument"), documents.size()}})[0];
    QList<QVariantList> locations;
    for (int id : documents)
        locations.append({x++, spatiu, id, spatiu});
    con.insertRows(QStringLiteral("_C_DocXDocument"),
                   {QStringLiteral("IdDocXDoc"), QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"),
                    QStringLiteral("IdLocatie")},
                   locations);
}

// The rows of the payment documents, written table by table in one step
// each: the head (a payment to an invoice is allocated whole; a proforma's
// or another payment's value stays available, an advance to settle later),
// its bank row, its link to the batch and, for an invoice, the allocation
// and its date. The location rows of the documents that are not posted.
void writePayments(Connection& con, const Batch& b, const QList<Payment>& payments)
{
    const QDateTime now = con.serverTime();
    QList<QVariantList> heads, banks, links, allocations, moments;
    QList<int> unposted;
    for (const Payment& p : payments) {
        const bool allocated = p.invoice != 0;
        heads.append({b.spatiu, p.id, 0, p.number, b.day, b.day, p.amount, allocated ? QVariant(0) : p.amount, now, 1, p.type, 0,
                      p.currency, 1, now, 1, 1, QStringLiteral("O"), allocated ? 1 : 0, p.partner, p.point, p.advance ? 1 : 0,
                      p.currency, 1, p.amount, p.explanation, p.comment});
        banks.append({b.spatiu, p.id, orNull(p.partnerAccount), b.ownAccount, TipDocBancaOrdinPlata});
        if (!postedPayment(p))
            unposted.append(p.id);
        links.append({b.spatiu, b.id, p.id, allocated ? QVariant(p.invoice) : QVariant(), p.isTva});
        if (allocated) {
            allocations.append({b.spatiu, p.id, p.invoice, p.amount});
            moments.append({b.spatiu, p.id, p.invoice, b.day});
        }
    }
    const auto names = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); };
    con.insertRows(QStringLiteral("_DocumentFinanciar"),
                   names("IdSpatiu,IdDocumentFinanciar,IsAnulat,Numar,Data,DataContabila,ValDocument,ValDisponibila,MomentOperare,"
                         "IdOperator,IdTipDocument,IsStornat,IdValuta,Curs,DataConfirmare,SeContabilizeaza,IsConfirmat,Sens,IsAlocat,"
                         "IdPartener,IdPunctLucru,IsAvans,IdValutaAlocare,CursValutarAlocare,ValoareValutaFacturi,IdExpl,Comment"),
                   heads);
    con.insertRows(QStringLiteral("_DocumentBanca"), names("IdSpatiu,IdDocumentFinanciar,IdContBanca,IdContBancaProprie,IdTipDocBanca"),
                   banks);
    writeLocations(con, b.spatiu, unposted);
    con.insertRows(QStringLiteral("_PlataMultiplaXDocPlata"), names("IdSpatiu,IdPlataMultipla,IdDocumentFinanciar,IdDocument,IsTVA"),
                   links);
    con.insertRows(QStringLiteral("_DocPlataXFactIn"), names("IdSpatiu,IdDocumentFinanciar,IdDocument,Valoare"), allocations);
    con.insertRows(QStringLiteral("_DocPlataXFactInMomentOperare"), names("IdSpatiu,IdDocumentFinanciar,IdDocument,MomentOperare"),
                   moments);
}

void callOn(Connection& con, const QString& procedure, int spatiu, int document,
            const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocumentFinanciar"), document);
    for (const auto& [name, value] : extra)
        p.set(name, value);
    con.callProcedure(procedure, p);
}

// _PlataMultiplaAfterUpdates: a confirmed batch gets one confirmed bank
// payment for each of its lines that has none yet (it runs at every save of
// a confirmed batch: the lines already paid are left alone). An invoice
// line's payment is allocated to the invoice (the VAT line of a split-VAT
// invoice pays into the partner's VAT account), a proforma's is an advance
// and another payment carries its explanation. Each is posted and moves
// the supplier's balance; the rests of the invoices are checked as any
// payment's are, so a batch cannot pay more than an invoice still owes.
void plataMultiplaAfterUpdates(ProcCall& call)
{
    Connection& con = call.connection();
    Batch b;
    if (!readBatch(con, int(call.inInt(QStringLiteral("@IdPlata"))), 0, b) || b.state != 1)
        return;
    if (b.ownAccount.isNull())
        throw DbError(QStringLiteral("Alegeti contul bancar din care se face plata!"));
    const db::Params key = params({{QStringLiteral("s"), b.spatiu}, {QStringLiteral("p"), b.id}});
    const QVariant currency =
        con.scalar(QStringLiteral("select IdValuta from _ContBanca where IdContBanca = :a"), params({{QStringLiteral("a"), b.ownAccount}}));
    QList<Payment> payments;
    const db::ResultSet invoices = con.select(
        QStringLiteral("select X.IdDocument, X.IsTVA, X.Valoare, X.IdContBanca, D.IdPartener, D.IdPunctLucru, D.IdValuta, "
                       "D.NumarDocument from _PlataMultiplaXFactura X inner join _Document D on D.IdSpatiu = X.IdSpatiu "
                       "and D.IdDocument = X.IdDocument where X.IdSpatiu = :s and X.IdPlata = :p and not exists (select 1 "
                       "from _PlataMultiplaXDocPlata L where L.IdSpatiu = X.IdSpatiu and L.IdPlataMultipla = X.IdPlata "
                       "and L.IdDocument = X.IdDocument and L.IsTVA = X.IsTVA) order by X.IdDocument, X.IsTVA"),
        key);
    for (const auto& r : invoices.rows) {
        Payment p;
        p.invoice = r[0].toInt();
        p.isTva = r[1].toInt();
        p.amount = r[2];
        p.partnerAccount = r[3];
        p.partner = r[4];
        p.point = r[5];
        p.currency = r[6].isNull() ? currency : r[6];
        p.comment = QString((p.isTva ? QStringLiteral("TVA factura ") : QStringLiteral("Plata factura ")) + r[7].toString());
        payments << p;
    }
    const db::ResultSet others = con.select(
        QStringLiteral("select X.IdDocumentFinanciar, X.IdTipDocument, X.Valoare, X.IdContBanca, X.IdPartener, X.IdTipDocEx, "
                       "X.Comment, X.NumarDocument from _PlataMultiplaXProforma X where X.IdSpatiu = :s and X.IdPlata = :p "
                       "and not exists (select 1 from _DocumentFinanciar F where F.IdSpatiu = X.IdSpatiu "
                       "and F.IdDocumentFinanciar = X.IdDocumentFinanciar) order by X.IdDocumentFinanciar"),
        key);
    for (const auto& r : others.rows) {
        Payment p;
        p.id = r[0].toInt();
        p.type = r[1].isNull() ? TipPlataBanca : r[1].toInt();
        p.amount = r[2];
        p.partnerAccount = r[3];
        p.partner = r[4];
        p.currency = currency;
        p.explanation = r[5];
        p.comment = r[6].isNull() ? r[7] : r[6];
        p.advance = p.type == TipPlataBanca;
        payments << p;
    }
    if (payments.isEmpty())
        return;
    // The new documents' ids.
    int need = 0;
    for (const Payment& p : payments)
        need += p.id == 0 ? 1 : 0;
    qint64 next = need > 0 ? takeIdsOfCounters(con, {{QStringLiteral("DocumentFinanciar"), need}})[0] : 0;
    int n = int(con.scalar(QStringLiteral("select count(*) from _PlataMultiplaXDocPlata where IdSpatiu = :s and IdPlataMultipla = :p"),
                           key)
                    .toInt());
    QSet<int> partners;
    for (Payment& p : payments) {
        if (p.id == 0)
            p.id = int(next++);
        p.number = QStringLiteral("PM%1-%2").arg(b.id).arg(++n);
        if (!p.partner.isNull())
            partners.insert(p.partner.toInt());
    }
    writePayments(con, b, payments);
    // A large batch changes what the planner should expect of the batch's
    // tables at once (the lines were written by the same save): without
    // it, PostgreSQL reads the lines back by scanning every link for every
    // line.
    if (payments.size() >= 500 && con.engine() == db::Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze _PlataMultiplaXFactura, _PlataMultiplaXDocPlata, _DocPlataXFactIn"));
    // The rests of the batch's invoices, under their row locks, in two
    // statements (the lock first: a second writer waits, then reads what
    // the first committed). SQLite has one writer at a time: the save's
    // transaction already holds the database's write lock.
    const QString mine = QStringLiteral("_Factura.IdSpatiu = :s and _Factura.IdDocument in (select X.IdDocument from "
                                        "_PlataMultiplaXFactura X where X.IdSpatiu = :s and X.IdPlata = :p)");
    if (con.engine() == db::Engine::PostgreSQL)
        con.execute(QStringLiteral("update _Factura set RestDePlata = RestDePlata where ") + mine, key);
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata - coalesce((select V.Alocate from "
                               "_vwFacturaFurnRestDePlataTotal V where V.IdSpatiu = _Factura.IdSpatiu and V.IdDocument = "
                               "_Factura.IdDocument), 0) where ")
                    + mine,
                key);
    // The bank payments are posted together, as each one's own posting
    // would (the ledger's posting of many documents in one pass).
    QList<ledger::DocumentToPost> posted;
    QList<int> postedIds;
    for (const Payment& p : payments)
        if (postedPayment(p)) {
            posted.append({b.spatiu, p.id, p.invoice != 0 ? 101 : 110});
            postedIds.append(p.id);
        }
    ledger::postDocumentsInTran(con, documents::requireDocumentKind(QStringLiteral("DF")), posted);
    // A posting that wrote no note (a kind queued for a posting run) wrote
    // no link either: those documents get their location row here.
    if (!postedIds.isEmpty()) {
        const auto [lo, hi] = std::minmax_element(postedIds.constBegin(), postedIds.constEnd());
        const db::ResultSet linked =
            con.select(QStringLiteral("select IdDocumentFinanciar from _C_DocXDocument where IdSpatiu = :s and "
                                      "IdDocumentFinanciar between :lo and :hi"),
                       params({{QStringLiteral("s"), b.spatiu}, {QStringLiteral("lo"), *lo}, {QStringLiteral("hi"), *hi}}));
        QSet<int> have;
        for (const auto& r : linked.rows)
            have.insert(r[0].toInt());
        QList<int> missing;
        for (int id : postedIds)
            if (!have.contains(id))
                missing.append(id);
        writeLocations(con, b.spatiu, missing);
    }
    const PaymentSide& side = PaymentSideOf('O');
    // No invoice may be paid past what it owes (another document, or two
    // lines of this batch).
    const QVariant overdrawn = con.scalar(
        QStringLiteral("select min(D.NumarDocument) from _Factura F inner join _Document D on D.IdSpatiu = F.IdSpatiu "
                       "and D.IdDocument = F.IdDocument where F.RestDePlata < -%1 and F.IdSpatiu = :s and F.IdDocument in "
                       "(select X.IdDocument from _PlataMultiplaXFactura X where X.IdSpatiu = :s and X.IdPlata = :p)")
            .arg(RestTolerance),
        key);
    if (!overdrawn.isNull())
        throw DbError(QStringLiteral("Restul de plata al facturii %1 a fost alocat intre timp de alt document! Recititi facturile.")
                          .arg(overdrawn.toString()));
    for (int partner : partners)
        RecomputePartnerBalance(con, side, partner);
}

// _PlataMultiplaDeconfirmare: the documents a batch made are deleted (each
// through _DeleteDocumentFinanciar, which gives the invoices their rests
// back) unless one of them is in a finalised bank statement. @Mod 0 puts
// the batch back in work, 1 empties it (its lines go; its total and state
// follow: nothing to pay, in work), 2 deletes it.
void plataMultiplaDeconfirmare(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int batch = int(call.inInt(QStringLiteral("@IdPlataMultipla")));
    const int mode = int(call.inInt(QStringLiteral("@Mod")));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("p"), batch}});
    if (con.tableExists(QStringLiteral("_ExtrasCont"))
        && con.scalar(QStringLiteral("select count(*) from _PlataMultiplaXDocPlata L inner join _C_DocXDocument X "
                                     "on X.IdSpatiu = L.IdSpatiu and X.IdDocumentFinanciar = L.IdDocumentFinanciar "
                                     "inner join _C_AccountingNote N on N.IdDoc = X.IdDoc "
                                     "inner join _C_AccountingNoteMasterDetail MD on MD.IdSpatiu = N.IdSpatiu "
                                     "and MD.IdAccountingNote = N.IdAccountingNote "
                                     "inner join _ExtrasCont E on E.IdAccountingNoteMaster = MD.IdAccountingNoteMaster "
                                     "where L.IdSpatiu = :s and L.IdPlataMultipla = :p and E.IsConfirmat = 1"),
                      key)
                   .toInt()
            > 0)
        throw DbError(QStringLiteral("Documentele financiare se regasesc intr-un extras de cont finalizat !!!"));
    const db::ResultSet docs = con.select(QStringLiteral("select IdDocumentFinanciar from _PlataMultiplaXDocPlata "
                                                         "where IdSpatiu = :s and IdPlataMultipla = :p order by IdDocumentFinanciar"),
                                          key);
    for (const auto& r : docs.rows)
        callOn(con, QStringLiteral("_DeleteDocumentFinanciar"), spatiu, r[0].toInt());
    con.execute(QStringLiteral("delete from _PlataMultiplaXDocPlata where IdSpatiu = :s and IdPlataMultipla = :p"), key);
    if (mode == 0) {
        con.execute(QStringLiteral("update _PlataMultipla set Stare = 0 where IdSpatiu = :s and IdPlata = :p"), key);
        return;
    }
    con.execute(QStringLiteral("delete from _PlataMultiplaXProforma where IdSpatiu = :s and IdPlata = :p"), key);
    con.execute(QStringLiteral("delete from _PlataMultiplaXFactura where IdSpatiu = :s and IdPlata = :p"), key);
    if (mode == 1)
        con.execute(QStringLiteral("update _PlataMultipla set Stare = 0, ValoarePlata = 0 where IdSpatiu = :s and IdPlata = :p"), key);
    else
        con.execute(QStringLiteral("delete from _PlataMultipla where IdSpatiu = :s and IdPlata = :p"), key);
}

QString moneyText(const QVariant& v)
{
    return Money::fromDouble(db::convertValue(v, FieldType::Float).toDouble()).rounded(2).toString(2);
}

// The fields of the bank file and how wide each may be: a line of the file
// is at most 254 characters, so every field has its own room. The names and
// the payment details are shortened within their own field; a fiscal code,
// an account, an amount or a count never is: one that does not fit refuses
// the file.
constexpr int FileLineWidth = 254;
constexpr int NameWidth = 70;
constexpr int DetailsWidth = 100;
constexpr int FiscalCodeWidth = 20;
constexpr int AccountWidth = 34;
constexpr int BankCodeWidth = 20;

// Our bank file: one semicolon-separated line per payment that has the
// beneficiary's account, after a head line (the bank's code, the paying
// account, the day, the payer, the number of lines and their total); the
// bank's export code names the file. Texts keep their letters (the file is
// written in the bank's code page by the program); a ';' inside a text
// becomes ','.
void exportPlataMultipla(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int batch = int(call.inInt(QStringLiteral("@IdPlataMultipla")));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("p"), batch}});
    const db::ResultSet head = con.select(
        QStringLiteral("select P.Data, CB.NrCont, trim(B.CodExport), F.Nume, F.CodFiscal from _PlataMultipla P "
                       "left join _ContBanca CB on CB.IdContBanca = P.IdContBanca left join _Banca B on B.IdBanca = CB.IdBanca "
                       "left join _Firma F on F.IdFirma = CB.IdFirma where P.IdSpatiu = :s and P.IdPlata = :p"),
        key);
    db::ResultSet rs;
    rs.columns.append({QStringLiteral("Linie"), FieldType::String, 254});
    rs.columns.append({QStringLiteral("FileName"), FieldType::String, 254});
    if (head.isEmpty()) {
        call.setResult(std::move(rs));
        return;
    }
    const auto clean = [](const QVariant& v) {
        return v.toString().simplified().replace(QLatin1Char(';'), QLatin1Char(','));
    };
    const QDate day = db::convertValue(head.rows[0][0], FieldType::DateTime).toDateTime().date();
    const QString fileName = QStringLiteral("PM_%1_%2_%3.txt").arg(clean(head.rows[0][2]), QString::number(batch),
                                                                   day.toString(QStringLiteral("yyyyMMdd")));
    const db::ResultSet lines = con.select(
        QStringLiteral("select Fi.Nume, Fi.CodFiscal, CB.NrCont, L.Valoare, L.Detalii from ("
                       " select X.IdDocument as Ordine, X.IsTVA, D.IdPartener, X.IdContBanca, X.Valoare, "
                       "  case when X.IsTVA = 1 then 'TVA factura ' else 'Plata factura ' end || coalesce(D.NumarDocument, '') as Detalii "
                       " from _PlataMultiplaXFactura X inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                       " where X.IdSpatiu = :s and X.IdPlata = :p "
                       " union all select X.IdDocumentFinanciar, 0, X.IdPartener, X.IdContBanca, X.Valoare, "
                       "  coalesce(X.Comment, X.NumarDocument, '') "
                       " from _PlataMultiplaXProforma X where X.IdSpatiu = :s and X.IdPlata = :p) L "
                       "inner join _ContBanca CB on CB.IdContBanca = L.IdContBanca "
                       "inner join _Firma Fi on Fi.IdFirma = L.IdPartener "
                       "order by L.Ordine, L.IsTVA"),
        key);
    // A field that must be written whole.
    const auto whole = [&](const QString& text, int width, const QString& what) {
        if (text.size() > width)
            throw DbError(QStringLiteral("%1 \"%2\" are %3 caractere, mai mult decat %4 cat are campul sau in fisierul "
                                         "bancii! Fisierul de plata nu se va genera!")
                              .arg(what, text)
                              .arg(text.size())
                              .arg(width));
        return text;
    };
    const auto shortened = [](const QString& text, int width) { return text.left(width).trimmed(); };
    Money total;
    QStringList body;
    for (const auto& r : lines.rows) {
        const QString amount = moneyText(r[3]);
        total += *Money::parse(amount);
        body << QStringLiteral("P;%1;%2;%3;%4;%5;%6")
                    .arg(QString::number(body.size() + 1), shortened(clean(r[0]), NameWidth),
                         whole(clean(r[1]), FiscalCodeWidth, QStringLiteral("Codul fiscal")),
                         whole(clean(r[2]).remove(QLatin1Char(' ')), AccountWidth, QStringLiteral("Contul")), amount,
                         shortened(clean(r[4]), DetailsWidth));
    }
    const QString headLine = QStringLiteral("H;%1;%2;%3;%4;%5;%6")
                                 .arg(whole(clean(head.rows[0][2]), BankCodeWidth, QStringLiteral("Codul de export")),
                                      whole(clean(head.rows[0][1]).remove(QLatin1Char(' ')), AccountWidth, QStringLiteral("Contul")),
                                      day.toString(QStringLiteral("yyyyMMdd")), shortened(clean(head.rows[0][3]), NameWidth),
                                      QString::number(body.size()), total.toString(2));
    for (const QString& line : QStringList{headLine} + body) {
        // The widths above keep every line inside the bank's; a line that
        // still would not fit is never cut.
        if (line.size() > FileLineWidth)
            throw DbError(QStringLiteral("Linia \"%1\" depaseste %2 caractere! Fisierul de plata nu se va genera!")
                              .arg(line)
                              .arg(FileLineWidth));
        rs.rows.append({QVariant(line), QVariant(fileName)});
    }
    call.setResult(std::move(rs));
}

} // namespace multiplepay

void RegisterMultiplePaymentProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_PlataMultiplaAfterUpdates", {in("@IdPlata", FieldType::Integer)}, multiplepay::plataMultiplaAfterUpdates));
    r.add(def("_PlataMultiplaDeconfirmare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdPlataMultipla", FieldType::Integer), in("@Mod", FieldType::Integer)},
              multiplepay::plataMultiplaDeconfirmare));
    r.add(def("_ExportPlataMultipla", {in("@IdSpatiu", FieldType::Integer), in("@IdPlataMultipla", FieldType::Integer)},
              multiplepay::exportPlataMultipla));
}

} // namespace pv::payments
