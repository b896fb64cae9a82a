// The agents' bonuses: _spCalculeazaBonus (@DataStart, @DataEnd).
//
// For every bonus definition that is not cancelled and whose period meets
// the asked one, every person of the definition earns its percent on the
// lines of the confirmed, not cancelled client invoices (goods 802 and
// -1005, services -120002) whose sales agent (_FacturaOut.IdAgentVanzari)
// the person is, for the definition's product or for the products of its
// category (_ProdusXCategorie):
//   - on invoicing ("La facturare"): the invoices dated in both periods,
//     a row per line with its value and its cost;
//   - on collection ("La incasare"): the collections of the invoices
//     (_FacturaXIncasare) dated in both periods, a row per line and
//     collection, with the line's value and cost in the share of the
//     invoice's payable value the collection paid, and its date.
// The bonus is (value - cost) x percent / 100, at four decimals.
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::database::procedures::def;
using pv::database::procedures::in;
using pv::db::Connection;
using pv::db::FieldType;
using pv::db::ProcCall;
using pv::db::params;

namespace bonusdb {

Money amount(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

QDate dayOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QDate();
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate();
    QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        dt = db::parseStorageDateTime(v.toString());
    return dt.date();
}

QVariant midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The lines of one definition, by the agent and the product rule; the
// selected columns are those of the result, the value and cost of the
// whole line, and for a collection its amount and the invoice's payable.
const char* const LinesOfDefinition =
    "select D.IdDocument, D.DataDocument, D.NumarDocument, D.Partener, ED.IdProdus, P.Nume as Produs, "
    "X.IdPersoana, PE.Nume as Agent, coalesce(EDV.Valoare, 0) as Valoare, coalesce(EDV.ValCost, 0) as ValCost, %1 "
    "from _DefinireBonusXPersoana X "
    "inner join _Persoana PE on PE.IdPersoana = X.IdPersoana "
    "inner join _FacturaOut FO on FO.IdAgentVanzari = X.IdPersoana "
    "inner join _Document D on D.IdSpatiu = FO.IdSpatiu and D.IdDocument = FO.IdDocument "
    "inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
    "inner join _Produs P on P.IdProdus = ED.IdProdus "
    "left join _ElemDocumentValoare EDV on EDV.IdSpatiu = ED.IdSpatiu and EDV.IdElemDocument = ED.IdElemDocument "
    "%2 "
    "where X.IdDefinireBonus = :b and D.IsConfirmat = 1 and coalesce(D.IsAnulat, 0) = 0 "
    "and D.IdTipTran in (802, -1005, -120002) and %3 and %4 "
    "order by PE.Nume, D.DataDocument, D.NumarDocument, ED.IdElemDocument";

void calculeazaBonus(ProcCall& call)
{
    Connection& con = call.connection();
    const QDate start = dayOf(call.in(QStringLiteral("@DataStart")));
    const QDate end = dayOf(call.in(QStringLiteral("@DataEnd")));
    db::ResultSet out;
    const struct {
        const char* name;
        FieldType type;
    } columns[] = {{"IdDocument", FieldType::Integer},   {"DataDocument", FieldType::DateTime},
                   {"NumarDocument", FieldType::String}, {"Partener", FieldType::String},
                   {"IdProdus", FieldType::Integer},     {"Produs", FieldType::String},
                   {"IdPersoana", FieldType::Integer},   {"Agent", FieldType::String},
                   {"ValoareIncasata", FieldType::Money},  {"ValoareCost", FieldType::Money},
                   {"TipBonus", FieldType::String},      {"Procent", FieldType::Money},
                   {"ValoareBonus", FieldType::Money},     {"DataIncasare", FieldType::DateTime},
                   {"Acordare", FieldType::String}};
    for (const auto& c : columns)
        out.columns.append(db::ResultColumn{QLatin1String(c.name), c.type});
    if (!start.isValid() || !end.isValid() || end < start) {
        call.setResult(std::move(out));
        return;
    }
    const db::ResultSet definitions = con.select(QStringLiteral(
        "select B.IdDefinireBonus, B.IdProdus, B.IdCategorieProdus, B.Procent, B.DataInceput, B.DataSfarsit, "
        "B.IsBonusLaIncasare, T.Nume as TipBonus from _DefinireBonus B "
        "left join _ElemDictionar T on T.IdElemDic = B.IdTipBonus "
        "where coalesce(B.IsAnulat, 0) = 0 order by B.IdDefinireBonus"));
    for (const auto& d : definitions.rows) {
        const QVariant product = d[1], category = d[2];
        if (product.isNull() && category.isNull())
            continue;
        // Both periods, as whole days: from the later start up to the
        // midnight after the earlier end.
        QDate from = start, to = end;
        if (const QDate s = dayOf(d[4]); s.isValid() && s > from)
            from = s;
        if (const QDate e = dayOf(d[5]); e.isValid() && e < to)
            to = e;
        if (to < from)
            continue;
        const bool onCollection = d[6].toInt() == 1;
        const QString productRule =
            !product.isNull() ? QStringLiteral("ED.IdProdus = :p")
                              : QStringLiteral("exists (select 1 from _ProdusXCategorie PC where PC.IdProdus = ED.IdProdus "
                                               "and PC.IdProdusCategorie = :p)");
        const QString sql =
            onCollection
                ? QString::fromLatin1(LinesOfDefinition)
                      .arg(QStringLiteral("I.Valoare as Incasat, F.ValDePlata as DePlata, I.DataDocument as DataIncasare"),
                           QStringLiteral("inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                          "inner join _FacturaXIncasare I on I.IdSpatiu = D.IdSpatiu and "
                                          "I.IdDocument = D.IdDocument"),
                           QStringLiteral("I.DataDocument >= :f and I.DataDocument < :t"), productRule)
                : QString::fromLatin1(LinesOfDefinition)
                      .arg(QStringLiteral("cast(null as integer) as Incasat, cast(null as integer) as DePlata, "
                                          "cast(null as integer) as DataIncasare"),
                           QString(), QStringLiteral("D.DataDocument >= :f and D.DataDocument < :t"), productRule);
        const db::ResultSet lines =
            con.select(sql, params({{QStringLiteral("b"), d[0]},
                                    {QStringLiteral("p"), product.isNull() ? category : product},
                                    {QStringLiteral("f"), midnight(from)},
                                    {QStringLiteral("t"), midnight(to.addDays(1))}}));
        const Money percent = amount(d[3]);
        const QString acordare = onCollection ? QStringLiteral("La incasare") : QStringLiteral("La facturare");
        for (const auto& l : lines.rows) {
            Money value = amount(l[8]), cost = amount(l[9]);
            if (onCollection) {
                // The part of the line the collection paid.
                const Money paid = amount(l[10]), payable = amount(l[11]);
                if (payable == Money())
                    continue;
                value = value * paid / payable;
                cost = cost * paid / payable;
            }
            out.rows.append({l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], QVariant::fromValue(value),
                             QVariant::fromValue(cost), d[7], QVariant::fromValue(percent),
                             QVariant::fromValue(PercentOf(value - cost, percent)),
                             onCollection ? l[12] : QVariant(), acordare});
        }
    }
    call.setResult(std::move(out));
}

} // namespace bonusdb

void RegisterBonusProcedures()
{
    db::ProcedureRegistry::instance().add(
        def("_spCalculeazaBonus", {in("@DataStart", FieldType::DateTime), in("@DataEnd", FieldType::DateTime)},
            bonusdb::calculeazaBonus));
}

} // namespace pv::sales
