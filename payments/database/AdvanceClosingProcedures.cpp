// The database side of advance closing documents: the rest an advance
// payment or collection still has after the closing documents that settle
// invoices from it.
#include "database/procedures/Procedures.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace advanceclosing {

Money amountOf(const QVariant& v)
{
    return v.isNull() ? Money() : Money::fromDouble(db::convertValue(v, FieldType::Float).toDouble()).rounded(4);
}

// _C_CalculInchidereAvans: the advance document named by a closing document
// (or the advance itself, when the document is not a closing one: a closing
// being deleted or unconfirmed hands its advance) gets as its available
// rest what its own allocations and its confirmed, not cancelled closings
// have left: a supplier advance in its invoices' currency (each closing's
// lines), a client advance in its own (each closing's value). A closing
// that would take more than is left (two closings of one advance) is
// refused. It runs at every save of a confirmed closing: it writes the
// rest again from the rows, never by difference.
void calculInchidereAvans(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    const db::ResultSet doc = con.select(
        QStringLiteral("select IdTipDocument, IdDocumentFinanciarRef from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :d"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    if (doc.isEmpty())
        return;
    const int type = doc.rows[0][0].toInt();
    const bool closing = type == TipInchidereAvansPlata || type == TipInchidereAvansIncasare;
    if (closing && doc.rows[0][1].isNull())
        return;
    const int advance = closing ? doc.rows[0][1].toInt() : document;
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("a"), advance}});
    // The advance's row lock first: two closings of one advance saved at
    // once are counted one after the other.
    con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = ValDisponibila where IdSpatiu = :s and IdDocumentFinanciar = :a"),
                key);
    const db::ResultSet head = con.select(
        QStringLiteral("select Sens, ValDocument, ValoareValutaFacturi, Numar from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :a"),
        key);
    if (head.isEmpty())
        return;
    const bool payment = head.rows[0][0].toString().trimmed() != QLatin1String("I");
    const PaymentSide& side = PaymentSideOf(payment ? 'O' : 'I');
    const QString allocations = QString::fromLatin1(side.allocationTable);
    const Money base = payment && !head.rows[0][2].isNull() ? amountOf(head.rows[0][2]) : amountOf(head.rows[0][1]);
    const Money own = amountOf(con.scalar(
        QStringLiteral("select coalesce(sum(Valoare), 0) from %1 where IdSpatiu = :s and IdDocumentFinanciar = :a").arg(allocations), key));
    const QString closings = QStringLiteral("from _DocumentFinanciar C where C.IdSpatiu = :s and C.IdDocumentFinanciarRef = :a "
                                            "and C.IdTipDocument in (%1, %2) and C.IsConfirmat = 1 and C.IsAnulat = 0")
                                 .arg(TipInchidereAvansPlata)
                                 .arg(TipInchidereAvansIncasare);
    const Money taken = amountOf(
        payment ? con.scalar(QStringLiteral("select coalesce(sum(A.Valoare), 0) from %1 A where A.IdSpatiu = :s and A.IdDocumentFinanciar "
                                            "in (select C.IdDocumentFinanciar %2)")
                                 .arg(allocations, closings),
                             key)
                : con.scalar(QStringLiteral("select coalesce(sum(C.ValDocument), 0) %1").arg(closings), key));
    const Money rest = base - own - taken;
    if (rest.toDouble() < -RestTolerance)
        throw DbError(QStringLiteral("Documentul avans %1 nu mai are disponibil pentru aceasta inchidere! Recititi documentele.")
                          .arg(head.rows[0][3].toString().trimmed()));
    con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = :r where IdSpatiu = :s and IdDocumentFinanciar = :a"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("a"), advance}, {QStringLiteral("r"), rest.toDouble()}}));
}

} // namespace advanceclosing

void RegisterAdvanceClosingProcedures()
{
    ProcedureRegistry::instance().add(def("_C_CalculInchidereAvans",
                                          {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
                                          advanceclosing::calculInchidereAvans));
}

} // namespace pv::payments
