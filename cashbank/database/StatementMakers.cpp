// The statement rows that become bank collections and bank payments: one
// confirmed bank document of the row's amount, date, own account and
// partner, allocated to the invoices the user chose for the row
// (_ExtrasOnlineDetail), checked against the invoices' rests, moving the
// partner's balance and posted, as a confirming save of the document does.
#include "cashbank/database/StatementMakers.h"

#include <QDateTime>

#include "cashbank/database/StatementImport.h"
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using pv::db::Connection;
using pv::db::DbError;

namespace statementmakers {

Money amountOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

void runProcedure(Connection& con, const QString& name, qint64 document, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(name == QLatin1String("_C_ContareDocInTran") ? QStringLiteral("@IdDocument") : QStringLiteral("@IdDocumentFinanciar"),
          document);
    for (const auto& [key, value] : extra)
        p.set(key, value);
    con.callProcedure(name, p);
}

QString rowLabel(const StatementRow& row)
{
    return QStringLiteral("%1 %2")
        .arg(row.columns.value(QStringLiteral("Data")).toDateTime().toString(QStringLiteral("dd/MM/yyyy")),
             row.columns.value(QStringLiteral("Referinta")).toString());
}

// The document's number: the owner's reference of the bank line when it
// fits the number column whole, else the row's own id (never a cut text).
QString numberOf(const StatementRow& row)
{
    QString ref = row.columns.value(QStringLiteral("Referinta")).toString();
    const int split = ref.indexOf(QLatin1String("//"));
    if (split >= 0)
        ref = ref.left(split);
    ref = ref.trimmed();
    if (ref.isEmpty() || ref.compare(QLatin1String("NONREF"), Qt::CaseInsensitive) == 0 || ref.size() > 50)
        return QStringLiteral("EXT%1").arg(row.id);
    return ref;
}

qint64 makeBankDocument(Connection& con, const StatementRow& row, int kindType)
{
    const payments::PaymentKind* kind = payments::PaymentKindByType(kindType);
    const payments::PaymentSide& side = payments::PaymentSideOf(kind->sens);
    const QVariant partner = row.columns.value(QStringLiteral("IdPartener"));
    if (partner.isNull() || partner.toLongLong() == 0)
        throw DbError(QStringLiteral("Randul din %1 nu are partener!").arg(rowLabel(row)));
    const Money amount = amountOf(row.columns.value(QStringLiteral("Credit"))) + amountOf(row.columns.value(QStringLiteral("Debit")));
    const QVariant account = row.columns.value(QStringLiteral("IdContBanca"));
    const QDateTime day(row.columns.value(QStringLiteral("Data")).toDateTime().date(), QTime());
    const db::ResultSet allocations = con.select(
        QStringLiteral("select A.IdDocument, A.Valoare, D.IdPunctLucru, D.IdPartener from _ExtrasOnlineDetail A "
                       "left join _Document D on D.IdSpatiu = 1 and D.IdDocument = A.IdDocument "
                       "where A.IdExtrasOnline = :Id order by A.IdExtrasOnlineDetail"),
        db::params({{QStringLiteral("Id"), row.id}}));
    Money allocated;
    QVariant workPoint;
    for (const auto& r : allocations.rows) {
        if (r[3].toLongLong() != partner.toLongLong())
            throw DbError(QStringLiteral("Randul din %1 aloca o factura a altui partener!").arg(rowLabel(row)));
        allocated += amountOf(r[1]);
        if (workPoint.isNull())
            workPoint = r[2];
    }
    // What the user allocated cannot exceed the money the bank moved.
    if (allocated > amount)
        throw DbError(QStringLiteral("Randul din %1 aloca %2, mai mult decat valoarea sa (%3)!")
                          .arg(rowLabel(row), allocated.toString(2), amount.toString(2)));
    if (workPoint.isNull())
        workPoint = con.scalar(QStringLiteral("select min(IdPunctLucru) from _PunctLucru where IdFirma = :p"),
                               db::params({{QStringLiteral("p"), partner}}));
    const QVariant currency = con.scalar(QStringLiteral("select IdValuta from _ContBanca where IdContBanca = :c"),
                                         db::params({{QStringLiteral("c"), account}}));
    const qint64 id = ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar"));
    const bool whole = allocated == amount;
    const db::Params p = db::params({{QStringLiteral("f"), id},
                                     {QStringLiteral("n"), numberOf(row)},
                                     {QStringLiteral("t"), kind->idTipTran},
                                     {QStringLiteral("sens"), QString(QLatin1Char(kind->sens))},
                                     {QStringLiteral("v"), QVariant::fromValue(amount)},
                                     {QStringLiteral("rest"), QVariant::fromValue(amount - allocated)},
                                     {QStringLiteral("aloc"), whole ? 1 : 0},
                                     {QStringLiteral("p"), partner},
                                     {QStringLiteral("pl"), workPoint},
                                     {QStringLiteral("val"), currency},
                                     {QStringLiteral("day"), day},
                                     {QStringLiteral("acc"), account},
                                     {QStringLiteral("tb"), payments::TipDocBancaOrdinPlata},
                                     {QStringLiteral("c"), row.columns.value(QStringLiteral("Comentariu"))},
                                     {QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))}});
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                               "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IdPunctLucru, IsAvans, "
                               "IdValutaAlocare, CursValutarAlocare, ValoareValutaFacturi, Comment) values (1, :f, 0, :n, :day, "
                               ":day, :v, :rest, getdate(), 1, :t, 0, :val, 1, :day, 1, 1, :sens, :aloc, :p, :pl, 0, :val, 1, "
                               ":v, :c)"),
                p);
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                               "IdTipDocBanca) values (1, :f, null, :acc, :tb)"),
                p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) "
                               "values (:x, 1, :f, 1)"),
                p);
    for (const auto& r : allocations.rows) {
        const db::Params a = db::params({{QStringLiteral("f"), id},
                                         {QStringLiteral("d"), r[0]},
                                         {QStringLiteral("v"), QVariant::fromValue(amountOf(r[1]))},
                                         {QStringLiteral("day"), day}});
        con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare, EchivalentValuta) "
                                   "values (1, :f, :d, :v, null)")
                        .arg(QLatin1String(side.allocationTable)),
                    a);
        con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, MomentOperare) "
                                   "values (1, :f, :d, :day)")
                        .arg(QLatin1String(side.momentTable)),
                    a);
    }
    // Another document may have taken an invoice's rest meanwhile: refused.
    runProcedure(con, QStringLiteral("_VerificaAlocareFacturi"), id);
    if (!workPoint.isNull())
        runProcedure(con, QStringLiteral("_SaveCreditDocumentIesire"), id,
                     {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QString::fromLatin1(side.balanceTip)}});
    runProcedure(con, QStringLiteral("_C_ContareDocInTran"), id,
                 {{QStringLiteral("@Tip"), QStringLiteral("DF")},
                  {QStringLiteral("@External"), 0},
                  {QStringLiteral("@Flag"), allocations.isEmpty() ? 100 : 101}});
    return id;
}

} // namespace statementmakers

void RegisterBankDocumentMakers()
{
    using namespace statementmakers;
    for (const int kind : {KindBankCollection, KindBankPayment})
        RegisterStatementRowMaker(kind, [kind](Connection& con, const StatementRow& row) {
            return makeBankDocument(con, row, kind);
        });
}

} // namespace pv::cashbank
