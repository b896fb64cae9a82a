// The database side of the closing documents of unallocated rests: the
// closing procedure of each kind (the rests taken from the financial
// documents, refused when another document took them meanwhile) and what
// unconfirming and deleting a closing document give back.
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "payments/database/ClosingKinds.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace closingdb {

db::Params closingKey(int spatiu, int document)
{
    return params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
}

const ClosingKind* kindOfDocument(Connection& con, int spatiu, int document)
{
    const QVariant type = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                                     closingKey(spatiu, document));
    return type.isNull() ? nullptr : ClosingKindByType(type.toInt());
}

// The closed documents' rests move by the lines' values (sign -1 closes,
// +1 gives back). Closing locks each financial document's row first (a
// statement of its own), so that a second closing of the same rest waits
// and then sees what the first one took.
void moveRests(Connection& con, const ClosingKind& kind, int spatiu, int document, int sign)
{
    const QString table = QLatin1String(PaymentSideOf(kind.sens).allocationTable);
    const db::ResultSet lines = con.select(
        QStringLiteral("select A.IdDocumentFinanciar, A.Valoare from %1 A where A.IdSpatiu = :s and A.IdDocument = :d "
                       "order by A.IdDocumentFinanciar")
            .arg(table),
        closingKey(spatiu, document));
    for (const auto& row : lines.rows) {
        db::Params p = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), row[0]}});
        p.set(QStringLiteral("v"), row[1]);
        const QString where = QStringLiteral(" where IdSpatiu = :s and IdDocumentFinanciar = :f");
        if (con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = ValDisponibila") + where, p) == 0)
            throw DbError(QStringLiteral("Documentul financiar %1 nu mai exista! Recititi datele.").arg(row[0].toString()));
        if (sign > 0) {
            con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = coalesce(ValDisponibila, 0) + :v") + where, p);
            continue;
        }
        const db::ResultSet head = con.select(
            QStringLiteral("select Numar, IsConfirmat, IsAnulat, coalesce(ValDisponibila, 0) - :v from _DocumentFinanciar") + where, p);
        const QString number = head.rows[0][0].toString();
        if (head.rows[0][1].toInt() != 1 || head.rows[0][2].toInt() != 0)
            throw DbError(QStringLiteral("Documentul financiar %1 nu mai este confirmat sau a fost anulat! Recititi datele.")
                              .arg(number));
        if (db::convertValue(head.rows[0][3], FieldType::Float).toDouble() < -RestTolerance)
            throw DbError(QStringLiteral("Restul documentului financiar %1 a fost inchis intre timp de alt document! "
                                         "Recititi datele.")
                              .arg(number));
        con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = coalesce(ValDisponibila, 0) - :v") + where, p);
    }
}

void doClosing(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocument")));
    const ClosingKind* kind = kindOfDocument(con, spatiu, document);
    if (!kind)
        throw DbError(QStringLiteral("Documentul %1 nu este un document de inchidere!").arg(document));
    moveRests(con, *kind, spatiu, document, -1);
}

// Unconfirming a confirmed, not cancelled closing document gives the rests
// back and takes its credit out of the queue; deleting it removes its lines
// (a confirmed one is unconfirmed first, by the documents' side).
void reverseClosing(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (doc.kind.letter.compare(QStringLiteral("D"), Qt::CaseInsensitive) != 0)
        return;
    const ClosingKind* kind = kindOfDocument(con, doc.idSpatiu, doc.idDocument);
    if (!kind)
        return;
    const db::Params key = closingKey(doc.idSpatiu, doc.idDocument);
    const PaymentSide& side = PaymentSideOf(kind->sens);
    if (what == documents::Reversal::Unconfirm) {
        const db::ResultSet head =
            con.select(QStringLiteral("select IsConfirmat, IsAnulat from _Document where IdSpatiu = :s and IdDocument = :d"), key);
        if (!head.isEmpty() && head.rows[0][0].toInt() == 1 && head.rows[0][1].toInt() == 0)
            moveRests(con, *kind, doc.idSpatiu, doc.idDocument, +1);
        db::Params credit = key;
        credit.set(QStringLiteral("t"), QString::fromLatin1(kind->creditTip));
        con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :s and IdDocument = :d and Tip = :t"), credit);
        return;
    }
    for (const char* table : {side.momentTable, side.allocationTable})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocument = :d").arg(QLatin1String(table)), key);
}

} // namespace closingdb

void RegisterClosingProcedures()
{
    auto& r = ProcedureRegistry::instance();
    for (const ClosingKind& k : ClosingKinds())
        r.add(def(k.closingProcedure, documentKeyParams(), closingdb::doClosing));
    documents::registerReversalStep(QStringLiteral("closing of unallocated rests"), closingdb::reverseClosing);
}

} // namespace pv::payments
