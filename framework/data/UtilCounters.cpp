/*
 * Hands out ids, document numbers and application parameters by way of a service registered at run
 * time, and builds SQL text for queries and run-time tables. A single mutex-guarded slot holds the
 * service and its owner; the routines copy the service out and call it after the lock is released.
 * A service must therefore be registered before ids, numbers or parameters are asked for,
 * otherwise the request raises an error. Parameters are read through the service's connection into
 * a cache that later lookups share. The statement builders use none of this state: they append
 * lines to a caller's list and share the prefix, where and field-list helpers.
 */
#include "framework/data/UtilCounters.h"

#include <QHash>
#include <QPointer>
#include <array>
#include <mutex>

#include "framework/data/QivError.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"

namespace pv {

namespace {

// A null owner means that no service is registered; the checks test owner and not the callbacks.
// Both fields change together under mutex.
struct ServiceSlot {
    std::mutex mutex;
    const void* owner = nullptr;
    CounterService service;
};

// The function-local static is built on first use, so a registration made during static
// initialisation already finds a constructed slot.
ServiceSlot& slot()
{
    static ServiceSlot s;
    return s;
}

// Returns a copy made while the lock is held. The mutex is not recursive, so running a callback
// under it would deadlock as soon as that callback came back to a routine that takes the lock.
CounterService currentService()
{
    std::lock_guard lock(slot().mutex);
    if (!slot().owner)
        RaiseError(QStringLiteral("Modulul de date global nu este creat"));
    return slot().service;
}

// The rows of _AppParam, read once per connection: upper-cased Cod ->
// (Valoare, ValoareMin, ValoareMax).
struct AppParamCache {
    // A QPointer turns null when its connection is destroyed, so a new connection that happens to
    // get the same address is not mistaken for the one the rows came from.
    QPointer<pv::db::Connection> con;
    bool loaded = false;
    QHash<QString, std::array<QVariant, 3>> rows;
};

AppParamCache& appParams()
{
    static AppParamCache c;
    return c;
}

// Does nothing when the rows already belong to con; otherwise it reads the whole table again.
void loadAppParams(pv::db::Connection* con)
{
    AppParamCache& cache = appParams();
    if (cache.loaded && cache.con == con)
        return;
    // The cache is marked unloaded before the query runs and loaded only after the last row. If
    // reading raises midway, the next call starts afresh instead of using half a table.
    cache.rows.clear();
    cache.loaded = false;
    pv::db::Query q(con);
    q.setSql(QStringLiteral("select * from _AppParam"));
    q.open();
    const int cod = q.fieldIndex(QStringLiteral("Cod"));
    const int cols[3] = {q.fieldIndex(QStringLiteral("Valoare")), q.fieldIndex(QStringLiteral("ValoareMin")),
                         q.fieldIndex(QStringLiteral("ValoareMax"))};
    while (!q.eof()) {
        const QString key = q.value(cod).toString().toUpper();
        // The first row of a code wins, as a locate from the start would find it.
        if (!cache.rows.contains(key)) {
            std::array<QVariant, 3> values;
            // A column the table lacks has a negative index and is kept as a null value, which
            // GetAppParam later returns as empty text.
            for (int i = 0; i < 3; ++i)
                values[i] = cols[i] < 0 ? QVariant() : q.value(cols[i]);
            cache.rows.insert(key, values);
        }
        q.next();
    }
    q.close();
    cache.con = con;
    cache.loaded = true;
}

} // namespace

void RegisterCounterService(const void* owner, CounterService service)
{
    std::lock_guard lock(slot().mutex);
    slot().owner = owner;
    slot().service = std::move(service);
}

// The owner test matters when registrations overlap: if A registers, then B, and A withdraws last,
// B's service stays in place.
void UnregisterCounterService(const void* owner)
{
    std::lock_guard lock(slot().mutex);
    if (slot().owner != owner)
        return;
    slot().owner = nullptr;
    slot().service = CounterService();
}

bool HasCounterService()
{
    std::lock_guard lock(slot().mutex);
    return slot().owner != nullptr;
}

pv::db::Connection* CounterServiceConnection()
{
    // The copy is taken in an inner scope so that the lock is gone before the connection callback
    // runs.
    CounterService s;
    {
        std::lock_guard lock(slot().mutex);
        if (!slot().owner)
            return nullptr;
        s = slot().service;
    }
    return s.connection ? s.connection() : nullptr;
}

int GetNextId(const QString& TableName)
{
    const CounterService s = currentService();
    const int id = s.nextId(TableName);
    // The data module already refuses a zero; a service that does not must
    // not hand one out as a key either.
    if (id == 0)
        RaiseError(QString::asprintf("Cannot generate Id for %s", TableName.toUtf8().constData()));
    return id;
}

// Callers must read Count back before using the ids. Asking for 5 from a service without nextIds
// returns one id and sets Count to 1; a Count of zero or below also takes one id.
int GetNextIds(const QString& TableName, int& Count)
{
    const CounterService s = currentService();
    if (Count <= 1 || !s.nextIds) {
        Count = 1;
        return GetNextId(TableName);
    }
    const int id = s.nextIds(TableName, Count);
    if (id == 0)
        RaiseError(QString::asprintf("Cannot generate Id for %s", TableName.toUtf8().constData()));
    return id;
}

int GetNextDocNumber(const QString& Name)
{
    return currentService().nextDocNumber(Name);
}

void GetNextMaxDocNumber(const QString& Tip, int IdTipDocument, QString& Numar, const QDateTime& DataDoc)
{
    // Set before the call, so "1" remains when the service leaves Numar untouched. The 0 passed
    // below is the document series id, meaning no series.
    Numar = QStringLiteral("1");
    currentService().nextMaxDocNumber(Tip, IdTipDocument, DataDoc, 0, Numar);
}

QVariant GetAppParam(const QString& Code, const QString& Column, const QVariant& Default)
{
    const QString column = Column.toUpper();
    int index = -1;
    if (column == QLatin1String("VAL"))
        index = 0;
    else if (column == QLatin1String("VALMIN"))
        index = 1;
    else if (column == QLatin1String("VALMAX"))
        index = 2;

    pv::db::Connection* con = currentService().connection();
    if (!con)
        RaiseError(QStringLiteral("Modulul de date global nu are o conexiune"));
    // Loading comes before the column check, so even an unknown column needs a registered service
    // with a connection.
    loadAppParams(con);
    if (index < 0)
        return Default;
    const auto it = appParams().rows.constFind(Code.toUpper());
    if (it == appParams().rows.cend())
        return Default;
    const QVariant& v = (*it)[index];
    // A row that exists with a null value gives empty text, not Default; Default is kept for an
    // unknown column or a missing row.
    return QVariant(v.isNull() ? QString() : v.toString());
}

void ResetAppParamCache()
{
    appParams() = AppParamCache();
}

// Chooses the literal's form by the type the variant holds, not by how its text looks: the string
// "12" becomes '12' in apostrophes, while the integer 12 stays bare.
QString SqlMacroLiteral(const QVariant& Value)
{
    if (Value.isNull() || !Value.isValid())
        return QStringLiteral("null");
    auto quoted = [](QString s) -> QString {
        // This step precedes the doubling, so the apostrophes doubled are those of the final text:
        // O'Neil is written 'O''Neil'.
        s = pv::db::wellFormedText(s);
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    };
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return pv::db::sqlNumberText(QString::number(Value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for a double to read back as exactly the same
        // value.
        return pv::db::sqlNumberText(QString::number(Value.toDouble(), 'g', 17));
    case QMetaType::QDate:
        return quoted(Value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        return quoted(Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    default:
        break;
    }
    // Money is a registered custom type whose id is not a compile-time constant, so it cannot be a
    // case of the switch; it is written with four decimals.
    if (Value.metaType() == QMetaType::fromType<pv::Money>())
        return pv::db::sqlNumberText(Value.value<pv::Money>().toString(4));
    return quoted(Value.toString());
}

void ReplaceSQLMacro(pv::db::Query& Query, const QString& Name, const QVariant& Value)
{
    QString sql = Query.sql();
    sql.replace(QLatin1Char('#') + Name + QLatin1Char('#'), SqlMacroLiteral(Value), Qt::CaseSensitive);
    Query.setSql(sql);
}

void SetQueryParam(pv::db::Query& Query, const QString& Name, const QVariant& Value)
{
    for (auto& p : Query.params())
        if (pv::db::Params::sameName(p.name, Name))
            p.value = Value;
}

void SetCommandParam(pv::db::Command& Command, const QString& Name, const QVariant& Value)
{
    for (auto& p : Command.params())
        if (pv::db::Params::sameName(p.name, Name))
            p.value = Value;
}

// Quote only decides whether there is a prefix; the table name itself is not quoted. Table T gives
// "T." with a quote character and nothing without one.
QString QualifiedTablePrefix(const QString& TableName, const QString& Quote)
{
    return Quote.isEmpty() ? QString() : TableName + QLatin1Char('.');
}

// Appends to SQL without clearing it, since the callers have already written the start of the
// statement. The keys are compared with OLD_ parameters, which must be given the values the row
// had before editing. Unquoted keys Id and Nr give "where", "  Id = :OLD_Id and", "  Nr =
// :OLD_Nr".
void BuildWhereClause(const QString& Prefix, const QString& Quote, const QStringList& KeyFields, QStringList& SQL)
{
    SQL.append(QStringLiteral("where"));
    for (int i = 0; i < KeyFields.size(); ++i) {
        const QString& f = KeyFields[i];
        QString line = QLatin1String("  ") + Prefix + Quote + f + Quote + QLatin1String(" = :") + Quote
                       + QLatin1String("OLD_") + f + Quote;
        if (i < KeyFields.size() - 1)
            line += QLatin1String(" and");
        SQL.append(line);
    }
}

void BuildDeleteSQL(const QString& TableName, const QString& Quote, const QStringList& KeyFields, QStringList& SQL)
{
    SQL.clear();
    SQL.append(QLatin1String("delete from ") + TableName);
    BuildWhereClause(QualifiedTablePrefix(TableName, Quote), Quote, KeyFields, SQL);
}

// Writes one bracketed list, serving both the columns (with Prefix) and their parameters (with
// Marker ":").
void BuildFieldList(const QString& Prefix, const QString& Marker, const QString& Quote, const QStringList& Fields,
                    QStringList& SQL)
{
    QString line = QStringLiteral("  (");
    for (int i = 0; i < Fields.size(); ++i) {
        const bool last = i == Fields.size() - 1;
        line += Prefix + Marker + Quote + Fields[i] + Quote;
        if (!last)
            line += QLatin1String(", ");
        // The length is tested after a field is added, so a line may run past 70 characters by
        // that field. The last field never causes a break, which keeps the closing bracket on its
        // line.
        if (line.size() > 70 && !last) {
            SQL.append(line);
            line = QStringLiteral("   ");
        }
    }
    SQL.append(line + QLatin1Char(')'));
}

// Both lists come from the same Fields in the same order, which is what pairs columns with values.
// Unquoted fields A and B of T give "insert into T", "  (A, B)", "values", "  (:A, :B)".
void BuildInsertSQL(const QString& TableName, const QString& Quote, const QStringList& Fields, QStringList& SQL)
{
    SQL.clear();
    SQL.append(QLatin1String("insert into ") + TableName);
    BuildFieldList(QualifiedTablePrefix(TableName, Quote), QString(), Quote, Fields, SQL);
    SQL.append(QStringLiteral("values"));
    BuildFieldList(QString(), QStringLiteral(":"), Quote, Fields, SQL);
}

// A key column may itself be updated: its new value is bound as :Id in the set part and its former
// value as :OLD_Id in the where part, so the two do not collide.
void BuildModifySQL(const QString& TableName, const QString& Quote, const QStringList& KeyFields,
                    const QStringList& UpdateFields, QStringList& SQL)
{
    SQL.clear();
    const QString prefix = QualifiedTablePrefix(TableName, Quote);
    SQL.append(QLatin1String("update ") + TableName);
    SQL.append(QStringLiteral("set"));
    for (int i = 0; i < UpdateFields.size(); ++i) {
        const QString& f = UpdateFields[i];
        QString line = QLatin1String("  ") + prefix + Quote + f + Quote + QLatin1String(" = :") + Quote + f + Quote;
        if (i < UpdateFields.size() - 1)
            line += QLatin1Char(',');
        SQL.append(line);
    }
    BuildWhereClause(prefix, Quote, KeyFields, SQL);
}

} // namespace pv
