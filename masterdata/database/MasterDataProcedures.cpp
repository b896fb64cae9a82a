// The procedures of the master data: the paths of the work categories and
// the range operations on pre-printed numbers.
#include "masterdata/database/MasterDataDatabase.h"
#include "database/Catalogue.h"

#include <QHash>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

namespace pv {

using db::Connection;
using db::FieldType;
using db::ParamDirection;
using db::ProcCall;
using db::ProcedureDef;
using db::ProcedureRegistry;
using db::ProcParamDef;

namespace {

ProcParamDef in(const char* name, FieldType type = FieldType::Integer)
{
    return {QString::fromLatin1(name), type, ParamDirection::Input, 0, QVariant()};
}

ProcParamDef inOut(const char* name)
{
    return {QString::fromLatin1(name), FieldType::Integer, ParamDirection::InputOutput, 0, QVariant()};
}

void add(const QString& name, QList<ProcParamDef> parameters, std::function<void(ProcCall&)> body)
{
    ProcedureDef def;
    def.name = name;
    def.params = std::move(parameters);
    def.body = std::move(body);
    ProcedureRegistry::instance().add(def);
}

// spUpdatePathCategorii: every category's path from its ancestors,
// "/<root id>/.../<own id>/". A parent that does not exist makes a root; a
// cycle is cut where it closes.
void updatePathCategorii(ProcCall& call)
{
    Connection& con = call.connection();
    QHash<int, int> parent;
    QHash<int, QString> stored;
    const db::ResultSet rows = con.select(
        QStringLiteral("select IdCategoriiLucrariFB as Id, IdParinte as P, Cale as C from _CategoriiLucrariFB"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int id = rows.value(r, QStringLiteral("Id")).toInt();
        parent.insert(id, rows.value(r, QStringLiteral("P")).isNull() ? 0 : rows.value(r, QStringLiteral("P")).toInt());
        stored.insert(id, rows.value(r, QStringLiteral("C")).toString());
    }
    QHash<int, QString> path;
    std::function<QString(int, int)> pathOf = [&](int id, int depth) -> QString {
        if (path.contains(id))
            return path.value(id);
        const int p = parent.value(id);
        const QString own = QString::number(id) + QLatin1Char('/');
        const QString result = (p != id && parent.contains(p) && depth < parent.size())
            ? QString(pathOf(p, depth + 1) + own)
            : QString(QLatin1Char('/') + own);
        path.insert(id, result);
        return result;
    };
    for (auto it = parent.cbegin(); it != parent.cend(); ++it)
        if (pathOf(it.key(), 0) != stored.value(it.key()))
            con.execute(QStringLiteral("update _CategoriiLucrariFB set Cale = :c where IdCategoriiLucrariFB = :id"),
                db::params({{QStringLiteral("c"), path.value(it.key())}, {QStringLiteral("id"), it.key()}}));
}

// The numbers of one kind of pre-printed form: its table and key column.
struct SeriesTable {
    QString table;
    QString key;
};

// The rows of a range: location, numbers, prefix and suffix (a null prefix
// or suffix counts as empty).
QString RangeWhere()
{
    return QStringLiteral(" where IdSpatiu = :s and Numar between :a and :b and coalesce(Prefix, '') = :p "
                          "and coalesce(Sufix, '') = :x");
}

db::Params RangeParams(ProcCall& call)
{
    return db::params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
        {QStringLiteral("a"), call.in(QStringLiteral("@FirstNumber"))},
        {QStringLiteral("b"), call.in(QStringLiteral("@LastNumber"))},
        {QStringLiteral("p"), call.inString(QStringLiteral("@Prefix"))},
        {QStringLiteral("x"), call.inString(QStringLiteral("@Sufix"))}});
}

// Inserts the numbers of the range that the location does not hold yet
// (with the same prefix and suffix; within `scope`, a column of `extra`,
// when given); `extra` are further integer columns and their values.
// Answers how many were made. Each batch of numbers is one statement: a
// sequence of the batch's numbers, those not held yet, each with the next
// id of the location.
int GenerateNumbers(ProcCall& call, const SeriesTable& t, const QList<QPair<QString, QVariant>>& extra,
    const QString& scope = QString())
{
    Connection& con = call.connection();
    const qint64 first = call.in(QStringLiteral("@FirstNumber")).toLongLong();
    const qint64 last = call.in(QStringLiteral("@LastNumber")).toLongLong();
    db::Params p = db::params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
        {QStringLiteral("p"), call.inString(QStringLiteral("@Prefix"))},
        {QStringLiteral("x"), call.inString(QStringLiteral("@Sufix"))}});
    QString columns = QStringLiteral("IdSpatiu, %1, Prefix, Numar, Sufix, IsAlocata, IsAnulata").arg(t.key);
    QString values = QStringLiteral("cast(:s as integer), cast(:id as integer) + row_number() over (order by n), "
                                    "cast(:p as varchar(20)), n, cast(:x as varchar(20)), 0, 0");
    for (const auto& [column, value] : extra) {
        columns += QStringLiteral(", ") + column;
        values += QStringLiteral(", cast(:%1 as integer)").arg(column);
        p.set(column, value);
    }
    const QString insert =
        QStringLiteral("insert into %1 (%2) with recursive seq(n) as (select cast(:a as integer) union all "
                       "select n + 1 from seq where n < cast(:b as integer)) "
                       "select %3 from seq where not exists (select 1 from %1 E "
                       "where E.IdSpatiu = cast(:s as integer) and E.Numar = seq.n "
                       "and coalesce(E.Prefix, '') = cast(:p as varchar(20)) "
                       "and coalesce(E.Sufix, '') = cast(:x as varchar(20))%4)")
            .arg(t.table, columns, values,
                scope.isEmpty() ? QString() : QStringLiteral(" and E.%1 = cast(:%1 as integer)").arg(scope));
    const QString nextId = QStringLiteral("select coalesce(max(%1), 0) from %2 where IdSpatiu = :s").arg(t.key, t.table);
    int made = 0;
    for (qint64 from = first; from <= last; from += SeriesBatchSize) {
        p.set(QStringLiteral("a"), from);
        p.set(QStringLiteral("b"), std::min(last, from + SeriesBatchSize - 1));
        p.set(QStringLiteral("id"), con.scalar(nextId, db::params({{QStringLiteral("s"), p.value(QStringLiteral("s"))}})));
        made += con.execute(insert, p);
    }
    return made;
}

// Deletes, cancels or changes the numbers of a range not used by a
// document; `also` narrows further (a receipt book); answers the count.
int ChangeRange(ProcCall& call, const SeriesTable& t, const QString& action, const QString& also = QString(),
    const QList<QPair<QString, QVariant>>& more = {})
{
    db::Params p = RangeParams(call);
    for (const auto& [name, value] : more)
        p.set(name, value);
    return call.connection().execute(
        action.arg(t.table) + RangeWhere() + QStringLiteral(" and IsAlocata = 0") + also, p);
}

void addFormSeries(const QString& word, const SeriesTable& t)
{
    const QList<ProcParamDef> range = {in("@IdSpatiu"), in("@FirstNumber"), in("@LastNumber"),
        in("@Prefix", FieldType::String), in("@Sufix", FieldType::String)};
    // Generating answers the count of numbers made as well.
    add(QStringLiteral("_GenerateSerii") + word,
        range + QList<ProcParamDef>{in("@IdPunctPrintare"), inOut("@NumarSerii")}, [t](ProcCall& call) {
            call.setOut(QStringLiteral("@NumarSerii"),
                GenerateNumbers(
                    call, t, {{QStringLiteral("IdPunctPrintare"), call.in(QStringLiteral("@IdPunctPrintare"))}}));
        });
    add(QStringLiteral("_DeleteSerii") + word, range + QList<ProcParamDef>{inOut("@NumarSerii")}, [t](ProcCall& call) {
        call.setOut(QStringLiteral("@NumarSerii"), ChangeRange(call, t, QStringLiteral("delete from %1")));
    });
    add(QStringLiteral("_AnuleazaSerii") + word, range + QList<ProcParamDef>{inOut("@NumarSerii")},
        [t](ProcCall& call) {
            call.setOut(
                QStringLiteral("@NumarSerii"), ChangeRange(call, t, QStringLiteral("update %1 set IsAnulata = 1")));
        });
    add(QStringLiteral("_PunctPrintareSerii") + word,
        range + QList<ProcParamDef>{in("@IdPunctPrintare"), inOut("@NumarSerii")}, [t](ProcCall& call) {
            call.setOut(QStringLiteral("@NumarSerii"),
                ChangeRange(call, t, QStringLiteral("update %1 set IdPunctPrintare = :pp"), QString(),
                    {{QStringLiteral("pp"), call.in(QStringLiteral("@IdPunctPrintare"))}}));
        });
}

void addReceiptSeries()
{
    const SeriesTable t{QStringLiteral("_SerieChitanta"), QStringLiteral("IdSerieChitanta")};
    const QList<ProcParamDef> range = {in("@IdSpatiu"), in("@FirstNumber"), in("@LastNumber"),
        in("@Prefix", FieldType::String), in("@Sufix", FieldType::String)};
    add(QStringLiteral("_GenerateSeriiChitanta"),
        range + QList<ProcParamDef>{in("@IdAgent"), in("@IdChitantier"), inOut("@NumarSerii")}, [t](ProcCall& call) {
            // A book without an agent takes the one its numbers are made for.
            if (!call.isNull(QStringLiteral("@IdAgent")))
                call.connection().execute(
                    QStringLiteral("update _Chitantier set IdAgent = :a where IdChitantier = :b and IdAgent is null"),
                    db::params({{QStringLiteral("a"), call.in(QStringLiteral("@IdAgent"))},
                        {QStringLiteral("b"), call.in(QStringLiteral("@IdChitantier"))}}));
            call.setOut(QStringLiteral("@NumarSerii"),
                GenerateNumbers(call, t,
                    {{QStringLiteral("IdAgent"), call.in(QStringLiteral("@IdAgent"))},
                        {QStringLiteral("IdChitantier"), call.in(QStringLiteral("@IdChitantier"))}},
                    QStringLiteral("IdChitantier")));
        });
    // Deleting and cancelling keep to the receipt book named: another
    // book's numbers with the same prefix, suffix and range stay.
    const QString ofBook = QStringLiteral(" and IdChitantier = :book");
    add(QStringLiteral("_DeleteSeriiChitanta"), range + QList<ProcParamDef>{in("@IdChitantier"), inOut("@NumarSerii")},
        [t, ofBook](ProcCall& call) {
            call.setOut(QStringLiteral("@NumarSerii"),
                ChangeRange(call, t, QStringLiteral("delete from %1"), ofBook,
                    {{QStringLiteral("book"), call.in(QStringLiteral("@IdChitantier"))}}));
        });
    add(QStringLiteral("_AnuleazaSeriiChitanta"),
        range + QList<ProcParamDef>{in("@IdChitantier"), inOut("@NumarSerii")}, [t, ofBook](ProcCall& call) {
            call.setOut(QStringLiteral("@NumarSerii"),
                ChangeRange(call, t, QStringLiteral("update %1 set IsAnulata = 1"), ofBook,
                    {{QStringLiteral("book"), call.in(QStringLiteral("@IdChitantier"))}}));
        });
    add(QStringLiteral("_AgentSeriiChitanta"), {in("@IdAgent"), inOut("@NumarSerii"), in("@IdChitantier")},
        [](ProcCall& call) {
            Connection& con = call.connection();
            const db::Params p = db::params({{QStringLiteral("a"), call.in(QStringLiteral("@IdAgent"))},
                {QStringLiteral("b"), call.in(QStringLiteral("@IdChitantier"))}});
            con.execute(QStringLiteral("update _Chitantier set IdAgent = :a where IdChitantier = :b"), p);
            call.setOut(QStringLiteral("@NumarSerii"),
                con.execute(QStringLiteral("update _SerieChitanta set IdAgent = :a where IdChitantier = :b"), p));
        });
}

// _CatalogTables: name, id and alias (the name without a leading "_") of
// every user table and view. _CatalogColumns @Tabela: the table's columns.
void catalogTables(ProcCall& call)
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("name"), FieldType::String, 200}, {QStringLiteral("id"), FieldType::Integer, 0},
        {QStringLiteral("alias"), FieldType::String, 200}};
    int id = 0;
    for (const QString& name : CatalogueTables(call.connection()))
        rs.rows.append({name, ++id, name.startsWith(QLatin1Char('_')) ? name.mid(1) : name});
    call.setResult(rs);
}

void catalogColumns(ProcCall& call)
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("name"), FieldType::String, 200}};
    for (const QString& name : CatalogueColumns(call.connection(), call.inString(QStringLiteral("@Tabela"))))
        rs.rows.append({name});
    call.setResult(rs);
}

} // namespace

void RegisterMasterDataProcedures()
{
    add(QStringLiteral("_CatalogTables"), {}, catalogTables);
    add(QStringLiteral("_CatalogColumns"), {in("@Tabela", FieldType::String)}, catalogColumns);
    add(QStringLiteral("spUpdatePathCategorii"), {}, updatePathCategorii);
    addFormSeries(QStringLiteral("Aviz"), {QStringLiteral("_SerieAviz"), QStringLiteral("IdSerieAviz")});
    addFormSeries(QStringLiteral("Factura"), {QStringLiteral("_SerieFactura"), QStringLiteral("IdSerieFactura")});
    addReceiptSeries();
}

} // namespace pv
