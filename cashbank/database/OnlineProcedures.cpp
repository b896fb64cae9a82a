// The bank file of an online payment batch (_ExportPlataOnline): one line
// per payment of the batch, in the layout the bank's online service reads,
// and the name the file is proposed under. The export marks the batch
// exported (IsExportat), which a later save of the batch keeps.
#include "cashbank/database/CashBankProcedureGroups.h"

#include <QDateTime>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace onlinedb {

QString amountText(const QVariant& v)
{
    Money m;
    if (v.metaType() == QMetaType::fromType<Money>())
        m = v.value<Money>();
    else if (auto parsed = Money::parse(v.toString()))
        m = *parsed;
    else
        m = Money::fromDouble(v.toDouble());
    return m.toString(2);
}

// A field of a line: the separator and line breaks cannot be part of it.
QString field(const QVariant& v) { return v.toString().simplified().replace(QLatin1Char(';'), QLatin1Char(',')); }

// Layout: a head line "PO;<own account>;<currency>;<payments>;<total>",
// then per payment "<number>;<yyyyMMdd>;<amount>;<currency>;<partner
// account>;<partner>;<fiscal code>;<details>", in the order of the
// payments' dates and numbers.
void exportPlataOnline(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = db::params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                                       {QStringLiteral("p"), call.in(QStringLiteral("@IdPlataOnline"))}});
    const db::ResultSet head = con.select(
        QStringLiteral("select CB.NrCont, V.Nume from _PlataOnline P left join _ContBanca CB on CB.IdContBanca = P.IdContBanca "
                       "left join _Valuta V on V.IdValuta = P.IdValuta where P.IdSpatiu = :s and P.IdPlataOnline = :p"),
        key);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Plata online nu exista!"));
    const db::ResultSet rows = con.select(
        QStringLiteral("select D.Numar, D.Data, D.ValDocument, V.Nume, CB.NrCont, F.Nume, F.CodFiscal, D.Comment "
                       "from _PlataOnlineXDocPlata X "
                       "inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
                       "left join _Valuta V on V.IdValuta = D.IdValuta "
                       "left join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar "
                       "left join _ContBanca CB on CB.IdContBanca = B.IdContBanca "
                       "left join _Firma F on F.IdFirma = D.IdPartener "
                       "where X.IdSpatiu = :s and X.IdPlataOnline = :p order by D.Data, D.Numar, D.IdDocumentFinanciar"),
        key);
    Money total;
    QStringList lines;
    for (const auto& r : rows.rows) {
        // A payment the bank cannot make is not written: the file is refused.
        if (r[4].toString().trimmed().isEmpty())
            throw DbError(QStringLiteral("Plata nr. %1 nu are contul partenerului: fisierul nu se poate genera!")
                              .arg(r[0].toString()));
        const QString amount = amountText(r[2]);
        total += *Money::parse(amount);
        const QString details = r[7].toString().trimmed().isEmpty() ? QStringLiteral("Plata ") + r[0].toString() : r[7].toString();
        lines << QStringList{field(r[0]), r[1].toDateTime().date().toString(QStringLiteral("yyyyMMdd")), amount, field(r[3]),
                             field(r[4]).remove(QLatin1Char(' ')), field(r[5]), field(r[6]), field(details)}
                     .join(QLatin1Char(';'));
    }
    lines.prepend(QStringList{QStringLiteral("PO"), field(head.rows[0][0]).remove(QLatin1Char(' ')), field(head.rows[0][1]),
                              QString::number(rows.rowCount()), total.toString(2)}
                      .join(QLatin1Char(';')));
    con.execute(QStringLiteral("update _PlataOnline set IsExportat = 1 where IdSpatiu = :s and IdPlataOnline = :p"), key);
    call.setOut(QStringLiteral("@FileName"), QStringLiteral("PO%1.txt").arg(call.inInt(QStringLiteral("@IdPlataOnline"))));
    db::ResultSet out;
    out.columns = {{QStringLiteral("Linie"), db::FieldType::String}};
    for (const QString& l : lines)
        out.rows.append({l});
    call.setResult(out);
}

} // namespace onlinedb

void RegisterOnlineProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_ExportPlataOnline",
              {in("@IdSpatiu", FieldType::Integer), in("@IdPlataOnline", FieldType::Integer),
               {QStringLiteral("@FileName"), FieldType::String, ParamDirection::Output, 20, {}}},
              onlinedb::exportPlataOnline));
}

} // namespace pv::cashbank
