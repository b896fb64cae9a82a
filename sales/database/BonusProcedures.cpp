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
#include <QDate>
#include <QHash>
#include <algorithm>
#include <tuple>
#include <vector>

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
    // Amounts read from SQLite come as numbers of at most four decimals.
    if (v.typeId() == QMetaType::Double)
        return Money::fromDouble(v.toDouble());
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return Money::fromInt(v.toLongLong());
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

// What a definition's lines refer to, read once per definition instead of
// with every line: the persons in the order of their names, the documents
// in the order of their dates and numbers (both ordered by the database, as
// the result is) with their agent, the products by the definition's rule
// with their names. A rank is shared by equal names, and by documents of
// equal date and number.
const char* const PersonsOfDefinition =
    "select X.IdPersoana, PE.Nume from _DefinireBonusXPersoana X "
    "inner join _Persoana PE on PE.IdPersoana = X.IdPersoana where X.IdDefinireBonus = :b order by PE.Nume";
const char* const DocumentsOfDefinition =
    "select D.IdSpatiu, D.IdDocument, D.DataDocument, D.NumarDocument, D.Partener, FO.IdAgentVanzari "
    "from _DefinireBonusXPersoana X "
    "inner join _FacturaOut FO on FO.IdAgentVanzari = X.IdPersoana "
    "inner join _Document D on D.IdSpatiu = FO.IdSpatiu and D.IdDocument = FO.IdDocument "
    "where X.IdDefinireBonus = :b and D.IsConfirmat = 1 and coalesce(D.IsAnulat, 0) = 0 "
    "and D.IdTipTran in (802, -1005, -120002) and %1 "
    "order by D.DataDocument, D.NumarDocument";
// The collections a collection definition pays on: the amount, the
// invoice's payable and the collection's date.
const char* const CollectionsOfDefinition =
    "select I.IdSpatiu, I.IdDocument, I.Valoare, F.ValDePlata, I.DataDocument "
    "from _DefinireBonusXPersoana X "
    "inner join _FacturaOut FO on FO.IdAgentVanzari = X.IdPersoana "
    "inner join _Document D on D.IdSpatiu = FO.IdSpatiu and D.IdDocument = FO.IdDocument "
    "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
    "inner join _FacturaXIncasare I on I.IdSpatiu = D.IdSpatiu and I.IdDocument = D.IdDocument "
    "where X.IdDefinireBonus = :b and D.IsConfirmat = 1 and coalesce(D.IsAnulat, 0) = 0 "
    "and D.IdTipTran in (802, -1005, -120002) and I.DataDocument >= :f and I.DataDocument < :t "
    "order by I.DataDocument";
// The lines of every definition in one pass (the definitions share most of
// their invoices, and a pass per definition read each line again): the
// value and cost of each line of an invoice some definition's person sold
// in the union of the periods. Which definitions a line belongs to is
// decided from the documents, persons and products read per definition.
// (IsAnulat is never null: compared plainly, the server's planner sees how
// many invoices pass and joins the lines' values by a hash, not a lookup
// per line.)
const char* const LinesOfDefinitions =
    "select ED.IdSpatiu, ED.IdDocument, ED.IdElemDocument, ED.IdProdus, "
    "coalesce(EDV.Valoare, 0) as Valoare, coalesce(EDV.ValCost, 0) as ValCost "
    "from _Document D "
    "inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
    "inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
    "left join _ElemDocumentValoare EDV on EDV.IdSpatiu = ED.IdSpatiu and EDV.IdElemDocument = ED.IdElemDocument "
    "where D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (802, -1005, -120002) "
    "and FO.IdAgentVanzari in (select X.IdPersoana from _DefinireBonusXPersoana X where X.IdDefinireBonus in (%1)) "
    "and (%2)";

struct Ranked {
    int rank = 0;
    QVariantList values;
};
using RankKey = std::pair<qint64, qint64>;

// The rows of `rows` by their first `keys` columns (one or two ids), ranked
// in their order, neighbours equal in the `ordered` columns after the keys
// sharing a rank; `values` keeps the columns after the keys.
QHash<RankKey, Ranked> ranked(const db::ResultSet& rows, int keys, int ordered)
{
    QHash<RankKey, Ranked> out;
    out.reserve(rows.rows.size());
    int rank = 0;
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        const auto& r = rows.rows[i];
        if (i == 0 || r.mid(keys, ordered) != rows.rows[i - 1].mid(keys, ordered))
            ++rank;
        out.insert({r[0].toLongLong(), keys > 1 ? r[1].toLongLong() : 0}, Ranked{rank, r.mid(keys)});
    }
    return out;
}

struct Collection {
    Money paid, payable;
    QVariant date;
};

// One bonus definition in force in the asked period, with what its lines
// are matched against.
struct Definition {
    QVariant id, tipBonus;
    bool onCollection = false;
    Money percent;
    QDate from, to;
    QHash<RankKey, Ranked> persons, documents;
    QHash<qint64, QVariant> productNames;
    QHash<RankKey, std::vector<Collection>> collections;
    // The rows in the order of the agent's name, the document's date and
    // number and the line.
    struct Row {
        int person, document;
        qint64 line;
        QVariantList values;
    };
    std::vector<Row> rows;
};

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
    const db::ResultSet definitionRows = con.select(QStringLiteral(
        "select B.IdDefinireBonus, B.IdProdus, B.IdCategorieProdus, B.Procent, B.DataInceput, B.DataSfarsit, "
        "B.IsBonusLaIncasare, T.Nume as TipBonus from _DefinireBonus B "
        "left join _ElemDictionar T on T.IdElemDic = B.IdTipBonus "
        "where coalesce(B.IsAnulat, 0) = 0 order by B.IdDefinireBonus"));
    std::vector<Definition> definitions;
    // The union of the periods, by invoice date and by collection date.
    QDate invoicedFrom, invoicedTo, collectedFrom, collectedTo;
    QStringList ids;
    for (const auto& d : definitionRows.rows) {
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
        Definition def;
        def.id = d[0];
        def.tipBonus = d[7];
        def.onCollection = d[6].toInt() == 1;
        def.percent = amount(d[3]);
        def.from = from;
        def.to = to;
        const db::Params p = params({{QStringLiteral("b"), d[0]},
                                     {QStringLiteral("p"), product.isNull() ? category : product},
                                     {QStringLiteral("f"), midnight(from)},
                                     {QStringLiteral("t"), midnight(to.addDays(1))}});
        const QString period = def.onCollection ? QStringLiteral("exists (select 1 from _FacturaXIncasare I where I.IdSpatiu = D.IdSpatiu "
                                                                 "and I.IdDocument = D.IdDocument and I.DataDocument >= :f "
                                                                 "and I.DataDocument < :t)")
                                                : QStringLiteral("D.DataDocument >= :f and D.DataDocument < :t");
        def.persons = ranked(con.select(QString::fromLatin1(PersonsOfDefinition), p), 1, 1);
        def.documents = ranked(con.select(QString::fromLatin1(DocumentsOfDefinition).arg(period), p), 2, 2);
        for (const auto& r : con.select(!product.isNull()
                                            ? QStringLiteral("select P.IdProdus, P.Nume from _Produs P where P.IdProdus = :p")
                                            : QStringLiteral("select P.IdProdus, P.Nume from _Produs P inner join _ProdusXCategorie PC "
                                                             "on PC.IdProdus = P.IdProdus where PC.IdProdusCategorie = :p"),
                                        p)
                                 .rows)
            def.productNames.insert(r[0].toLongLong(), r[1]);
        if (def.onCollection) {
            for (const auto& r : con.select(QString::fromLatin1(CollectionsOfDefinition), p).rows)
                def.collections[{r[0].toLongLong(), r[1].toLongLong()}].push_back({amount(r[2]), amount(r[3]), r[4]});
        }
        if (def.documents.isEmpty() || def.persons.isEmpty() || def.productNames.isEmpty())
            continue;
        QDate& lo = def.onCollection ? collectedFrom : invoicedFrom;
        QDate& hi = def.onCollection ? collectedTo : invoicedTo;
        if (!lo.isValid() || from < lo)
            lo = from;
        if (!hi.isValid() || to > hi)
            hi = to;
        ids << QString::number(d[0].toLongLong());
        definitions.push_back(std::move(def));
    }
    if (definitions.empty()) {
        call.setResult(std::move(out));
        return;
    }
    QStringList periods;
    db::Params linesParams;
    if (invoicedFrom.isValid()) {
        periods << QStringLiteral("D.DataDocument >= :fi and D.DataDocument < :ti");
        linesParams.set(QStringLiteral("fi"), midnight(invoicedFrom));
        linesParams.set(QStringLiteral("ti"), midnight(invoicedTo.addDays(1)));
    }
    if (collectedFrom.isValid()) {
        // Not a correlated "exists": beside the "or" the server ran it once
        // per line (minutes on PostgreSQL); the invoices collected in the
        // period are read once.
        periods << QStringLiteral("(D.IdSpatiu, D.IdDocument) in (select I.IdSpatiu, I.IdDocument from _FacturaXIncasare I "
                                  "where I.DataDocument >= :fc and I.DataDocument < :tc)");
        linesParams.set(QStringLiteral("fc"), midnight(collectedFrom));
        linesParams.set(QStringLiteral("tc"), midnight(collectedTo.addDays(1)));
    }
    const db::ResultSet lines = con.select(
        QString::fromLatin1(LinesOfDefinitions).arg(ids.join(QLatin1Char(',')), periods.join(QStringLiteral(" or "))),
        linesParams);
    const QString onInvoicing = QStringLiteral("La facturare"), onCollecting = QStringLiteral("La incasare");
    for (const auto& l : lines.rows) {
        const RankKey docKey{l[0].toLongLong(), l[1].toLongLong()};
        const qint64 productId = l[3].toLongLong();
        for (Definition& def : definitions) {
            const auto doc = def.documents.constFind(docKey);
            if (doc == def.documents.cend())
                continue;
            const auto name = def.productNames.constFind(productId);
            if (name == def.productNames.cend())
                continue;
            const QVariant& agent = doc->values[3];
            const auto person = def.persons.constFind({agent.toLongLong(), 0});
            if (person == def.persons.cend())
                continue;
            const Money value = amount(l[4]), cost = amount(l[5]);
            auto add = [&](const Money& v, const Money& c, const QVariant& collected) {
                def.rows.push_back({person->rank, doc->rank, l[2].toLongLong(),
                                    {l[1], doc->values[0], doc->values[1], doc->values[2], l[3], *name, agent,
                                     person->values[0], QVariant::fromValue(v), QVariant::fromValue(c), def.tipBonus,
                                     QVariant::fromValue(def.percent), QVariant::fromValue(PercentOf(v - c, def.percent)),
                                     collected, def.onCollection ? onCollecting : onInvoicing}});
            };
            if (!def.onCollection) {
                add(value, cost, QVariant());
                continue;
            }
            // The part of the line each collection paid.
            const auto paid = def.collections.constFind(docKey);
            if (paid == def.collections.cend())
                continue;
            for (const Collection& c : *paid) {
                if (c.payable == Money())
                    continue;
                add(value * c.paid / c.payable, cost * c.paid / c.payable, c.date);
            }
        }
    }
    for (Definition& def : definitions) {
        std::stable_sort(def.rows.begin(), def.rows.end(), [](const Definition::Row& a, const Definition::Row& b) {
            return std::tie(a.person, a.document, a.line) < std::tie(b.person, b.document, b.line);
        });
        for (Definition::Row& r : def.rows)
            out.rows.append(std::move(r.values));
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
