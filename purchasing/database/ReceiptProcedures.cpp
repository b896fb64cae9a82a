// The database side of the receipts: the incoming note between own
// locations takes its transfer note in once, the goods receipt note (NIR)
// never receives more of an invoice line than the invoice billed, and
// deleting a receipt removes the rows of its kind.
#include "purchasing/database/PurchasingProcedureGroups.h"
#include "purchasing/database/ReceiptDemo.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "purchasing/database/PurchasingTypes.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace {

// A stored number as the engines give it back (a fixed-point value or a
// plain number), at four decimals.
qint64 scaled(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().raw();
    return qRound64(v.toDouble() * 10000);
}

db::Params receiptKey(ProcCall& call)
{
    return params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}});
}

// _DoTranDocAvizIn: the transfer note the incoming note was taken from
// becomes processed (of two notes confirming the same transfer note the
// second is refused: the update that marks it is the lock), then the
// documents' own transaction step.
void doTranDocAvizIn(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = receiptKey(call);
    const db::ResultSet import = con.select(QStringLiteral("select IdSpatiuImport, IdAvizImport from _AvizIn "
                                                           "where IdSpatiu = :s and IdDocument = :d"),
                                            key);
    if (!import.isEmpty() && !import.rows[0][1].isNull()) {
        const db::Params note = params({{QStringLiteral("s"), import.rows[0][0]}, {QStringLiteral("a"), import.rows[0][1]}});
        const bool known = !con.scalar(QStringLiteral("select 1 from _AvizTransfer where IdSpatiu = :s and IdAviz = :a"), note)
                                .isNull();
        if (known
            && con.execute(QStringLiteral("update _AvizTransfer set IsPrelucrat = 1 where IdSpatiu = :s and IdAviz = :a "
                                          "and coalesce(IsPrelucrat, 0) = 0"),
                           note)
                == 0)
            throw DbError(QStringLiteral("Avizul de transfer a fost deja preluat de alt document!"));
    }
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    con.callProcedure(QStringLiteral("_DoTranDoc"), p);
}

// _VerificaReceptieNIR: every line of the NIR receives a line that a
// confirmed, not cancelled supplier invoice of the NIR's partner billed
// without putting it in stock, and no invoice line is received beyond what
// it billed, counting every NIR that receives it. Each invoice line is
// locked first (an update that changes nothing), in key order: of two
// sessions receiving the same line the second waits and then counts the
// first's quantity.
void verificaReceptieNIR(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = receiptKey(call);
    const db::ResultSet orphan = con.select(
        QStringLiteral("select E.IdElemDocument from _ElemDocument E where E.IdSpatiu = :s and E.IdDocument = :d "
                       "and not exists (select 1 from _ElemDocumentXElemDocument X where X.IdSpatiuChild = E.IdSpatiu "
                       "and X.IdElemDocumentChild = E.IdElemDocument) order by E.IdElemDocument"),
        key);
    if (!orphan.isEmpty())
        throw DbError(QStringLiteral("Linia %1 a NIR-ului nu primeste o linie de factura!").arg(orphan.rows[0][0].toString()));
    const db::ResultSet parents = con.select(
        QStringLiteral("select distinct X.IdSpatiu, X.IdElemDocument from _ElemDocumentXElemDocument X "
                       "inner join _ElemDocument E on E.IdSpatiu = X.IdSpatiuChild and E.IdElemDocument = X.IdElemDocumentChild "
                       "where E.IdSpatiu = :s and E.IdDocument = :d order by X.IdSpatiu, X.IdElemDocument"),
        key);
    for (const auto& row : parents.rows) {
        db::Params parent = key;
        parent.set(QStringLiteral("ps"), row[0]);
        parent.set(QStringLiteral("pe"), row[1]);
        con.execute(QStringLiteral("update _ElemDocument set IsNotStock = IsNotStock where IdSpatiu = :ps and IdElemDocument = :pe"),
                    parent);
        const db::ResultSet line = con.select(
            QStringLiteral(
                "select P.CantDoc, coalesce(P.IsNotStock, 0), F.IdTipTran, F.IsConfirmat, F.IsAnulat, F.IdPartener, "
                "(select N.IdPartener from _Document N where N.IdSpatiu = :s and N.IdDocument = :d), "
                "(select coalesce(sum(C.CantDoc), 0) from _ElemDocumentXElemDocument L inner join _ElemDocument C "
                " on C.IdSpatiu = L.IdSpatiuChild and C.IdElemDocument = L.IdElemDocumentChild "
                " inner join _Document CD on CD.IdSpatiu = C.IdSpatiu and CD.IdDocument = C.IdDocument "
                " where L.IdSpatiu = P.IdSpatiu and L.IdElemDocument = P.IdElemDocument and CD.IdTipTran = %1), "
                "(select count(*) from _AnulareDocument A where A.IdSpatiu = F.IdSpatiu and A.IdDocumentAnulat = F.IdDocument) "
                "from _ElemDocument P inner join _Document F on F.IdSpatiu = P.IdSpatiu and F.IdDocument = P.IdDocument "
                "where P.IdSpatiu = :ps and P.IdElemDocument = :pe")
                .arg(NirType),
            parent);
        if (line.isEmpty())
            throw DbError(QStringLiteral("Linia de factura %1 nu mai exista!").arg(row[1].toString()));
        const auto& r = line.rows[0];
        const int type = r[2].toInt();
        if (r[1].toInt() != 1 || (type != SupplierInvoiceType && type != ForeignInvoiceType) || r[3].toInt() != 1
            || r[4].toInt() == 1 || r[8].toInt() > 0 || r[5] != r[6])
            throw DbError(QStringLiteral("Linia de factura %1 nu poate fi receptionata: factura nu este confirmata, este "
                                         "anulata, este a altui furnizor sau linia a intrat deja in stoc!")
                              .arg(row[1].toString()));
        // Quantities are compared at four decimals, as they are stored.
        const qint64 billed = scaled(r[0]);
        const qint64 received = scaled(r[7]);
        if (received > billed)
            throw DbError(QStringLiteral("Cantitatea receptionata din linia de factura %1 depaseste cantitatea facturata!")
                              .arg(row[1].toString()));
    }
}

bool isType(Connection& con, const pv::documents::DocumentRef& doc, std::initializer_list<int> types)
{
    const int t = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                             params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}}))
                      .toInt();
    for (int x : types)
        if (x == t)
            return true;
    return false;
}

// Unconfirming an incoming note gives its transfer note back to be
// confirmed again; deleting it also frees the transfer lines it took and
// removes its own row. A deleted goods invoice's rows go with the
// purchasing rows of every deleted document.
void reverseReceipt(Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what)
{
    if (doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive) != 0)
        return;
    const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
    if (isType(con, doc, {IncomingNoteType})) {
        const db::ResultSet import = con.select(QStringLiteral("select IdSpatiuImport, IdAvizImport from _AvizIn "
                                                               "where IdSpatiu = :s and IdDocument = :d"),
                                                key);
        if (!import.isEmpty() && !import.rows[0][1].isNull()) {
            const db::Params note = params({{QStringLiteral("s"), import.rows[0][0]}, {QStringLiteral("a"), import.rows[0][1]}});
            con.execute(QStringLiteral("update _AvizTransfer set IsPrelucrat = 0 where IdSpatiu = :s and IdAviz = :a"), note);
            if (what == pv::documents::Reversal::Delete)
                con.execute(QStringLiteral("update _ElemAvizTransfer set IdSpatiuIntrare = null, IdElemDocumentIntrare = null "
                                           "where IdSpatiu = :s and IdAviz = :a"),
                            note);
        }
        if (what == pv::documents::Reversal::Delete)
            con.execute(QStringLiteral("delete from _AvizIn where IdSpatiu = :s and IdDocument = :d"), key);
        return;
    }
    // A goods invoice's rows go with the purchasing rows of every deleted
    // document (PurchaseInvoiceProcedures).
}

} // namespace

void RegisterReceiptProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_DoTranDocAvizIn", documentKeyParams(), doTranDocAvizIn));
    r.add(def("_VerificaReceptieNIR", documentKeyParams(), verificaReceptieNIR));
    pv::documents::registerReversalStep(QStringLiteral("_Receptii"), reverseReceipt);
}

void LoadReceiptDemo(Connection& con) { loadReceiptDemo(con); }

} // namespace pv::purchasing
