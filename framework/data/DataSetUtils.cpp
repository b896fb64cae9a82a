/*
 * Supplies the value, parameter, filter and copy helpers shared by code that works with client
 * datasets and SQL queries. RecordRef and DataSetRef let one routine serve both kinds of source.
 * Master-detail routines collect parameter values from the master, compare them through SameValue
 * and reopen the detail only when something differs. Sums and exclusion filters walk a cloned
 * cursor, so the caller's own position stays put, and arithmetic goes through AddValues and
 * MultiplyValues to keep money exact where it can be.
 */
#include "framework/data/DataSetUtils.h"

#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cmath>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/db/SqlScanner.h"

namespace pv {

using db::FieldType;

TIntArray SharedIdList;

TLookupQuery::~TLookupQuery()
{
    // The client dataset reads through the provider, the provider through
    // the query: let them go in that order.
    DataSet.reset();
    Provider.reset();
    Query.reset();
}

namespace {

const QString LengthMismatch = QStringLiteral("Numarul de campuri trebuie sa fie egale!");

void requireSameLength(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        RaiseError(LengthMismatch);
}

// Turns a null pointer into an invalid_argument naming the caller, so the adapters built on it can
// hold a pointer that is known to be set.
template <class T>
T& deref(T* p, const char* what)
{
    if (!p)
        throw std::invalid_argument(std::string(what) + ": no component given");
    return *p;
}

// Bool counts as an integer here, which makes true equal to 1 in SameValue and lets flags be added
// up. Code that must tell a bool apart has to test for it first, as typeOfValue does.
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isMoney(const QVariant& v)
{
    return v.typeId() == qMetaTypeId<pv::Money>();
}

bool isNumber(const QVariant& v)
{
    return isMoney(v) || isIntegerType(v.typeId()) || isFloatType(v.typeId());
}

bool isDateLike(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A value as money, exactly when it is money or an integer.
std::optional<Money> asMoney(const QVariant& v)
{
    if (isMoney(v))
        return v.value<Money>();
    if (isIntegerType(v.typeId()))
        return Money::fromInt(v.toLongLong());
    if (isFloatType(v.typeId()))
        return Money::fromDouble(v.toDouble());
    // Text and anything else is parsed, so the result is empty when it does not read as money.
    // FilterLiteral and the number-with-text branch of SameValue depend on that empty result.
    return Money::parse(v.toString());
}

double asDouble(const QVariant& v)
{
    return isMoney(v) ? v.value<Money>().toDouble() : v.toDouble();
}

QDateTime asDateTime(const QVariant& v)
{
    // A plain date becomes the start of its day, so it equals a date-time only when that one
    // stands at the same moment.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// Days counted from 30 December 1899, the form date filters are written in.
qint64 daySerial(const QVariant& v)
{
    static const QDate epoch(1899, 12, 30);
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    // The time of day is dropped: 1 January 1900 gives 2, at noon as at midnight.
    return epoch.daysTo(d);
}

// Chooses the type for FilterLiteral when the caller does not know the field's. Kinds with no case
// of their own are treated as text.
FieldType typeOfValue(const QVariant& v)
{
    if (isMoney(v))
        return FieldType::Money;
    switch (v.typeId()) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QString: return FieldType::String;
    default:
        if (isIntegerType(v.typeId()))
            return FieldType::LargeInt;
        if (isFloatType(v.typeId()))
            return FieldType::Float;
        return FieldType::String;
    }
}

// Doubles the quotes inside the text, so O'Brien becomes 'O''Brien' and the literal does not end
// early.
QString quoted(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// The value a parameter is to receive; collected before the detail closes
// so that a missing field or parameter fails before anything changes.
struct ParamAssignment {
    int index;
    QVariant value;
};

// Returns whether the detail was reopened.
bool reopenWhenChanged(const DataSetRef& detail, const QList<ParamAssignment>& assignments, bool force)
{
    db::Params& params = detail.params();
    // A closed detail is opened even when its parameters already match. With force set or the
    // detail closed, the loop below compares nothing.
    bool changed = force || !detail.isActive();
    for (const ParamAssignment& a : assignments) {
        if (changed)
            break;
        // Compared by value and not by variant type, so a parameter holding the integer 5 and a
        // master value of "5" do not cause a reload.
        changed = !SameValue(params[a.index].value, a.value);
    }
    if (!changed)
        return false;
    // The detail is closed before its parameters change and opened after, so the rows it shows are
    // read with the new values. Parameters without an assignment keep what they had.
    detail.close();
    // A null value leaves the parameter null whatever form of null it came
    // in (a null of a type, an invalid variant): one null for the layer.
    for (const ParamAssignment& a : assignments)
        params[a.index].value = isNull(a.value) ? QVariant() : a.value;
    detail.open();
    return true;
}

int requireParam(const db::Params& params, const QString& name)
{
    const int i = params.indexOf(name);
    if (i < 0)
        const_cast<db::Params&>(params).byName(name); // the layer's own "no such parameter" error
    return i;
}

// Procedure parameters carry a leading @ that field names lack: @IdClient looks for the field
// IdClient. One @ is removed, not several.
QString masterFieldName(const QString& paramName)
{
    return paramName.startsWith(QLatin1Char('@')) ? paramName.mid(1) : paramName;
}

// The wait cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor()
    {
        // Override cursors need a GUI application; in a console program or a test without one, the
        // object does nothing.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        // Qt keeps override cursors on a stack, so a restore without its own set would remove
        // somebody else's cursor. For the same reason the object cannot be copied.
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
private:
    bool m_set = false;
};

// Enables the dataset's controls again however the block ends.
class ControlsDisabled {
public:
    explicit ControlsDisabled(ds::DataSet& d) : m_d(d) { m_d.disableControls(); }
    ~ControlsDisabled() { m_d.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;
private:
    // Held by reference: the dataset must outlive the guard.
    ds::DataSet& m_d;
};

// FilterByMaster writes target field names straight into SQL text, where they cannot be bound as
// parameters. This lets IdClient or _x1 through and refuses 1x, a.b or a name with spaces.
bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Names of the dynamic properties in which FilterByMaster keeps, on the query itself, the SELECT
// it started from and the text it last set. Comparing the second with the current SQL tells
// whether the first is still valid.
const char* const FilterBaseProperty = "pv_filterBaseSql";
const char* const FilterSqlProperty = "pv_filterSql";

// Adds up one field over a clone of the source. Nulls are skipped, and with no values at all the
// result is the integer 0. The sum takes its type from what is added: whole numbers stay whole,
// the first money value turns it into money, and a float turns a whole sum into a double.
QVariant sumOver(ds::DataSet& source, const QString& fieldName, bool reset, bool copyFilter)
{
    ds::DataSet clone;
    clone.cloneCursor(source, reset, false);
    // The clone is given the source's filter explicitly, options and text first and the switch
    // last, so it is complete when it takes effect.
    if (copyFilter && source.filtered()) {
        clone.setFilterOptions(source.filterOptions());
        clone.setFilter(source.filter());
        clone.setFiltered(true);
    }
    const ds::Field* f = clone.fieldByName(fieldName);
    QVariant sum = 0;
    const int n = clone.recordCount();
    for (int row = 0; row < n; ++row) {
        const QVariant v = clone.value(row, f);
        if (!isNull(v))
            sum = AddValues(sum, v);
    }
    return sum;
}

} // namespace

// ====================================================================== values

bool SameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal whatever their types, and a null never equals a value, not even 0 or an
    // empty but non-null text.
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na && nb;
    if (isNumber(a) && isNumber(b)) {
        // One float is enough to compare both sides as doubles, without a tolerance. This test
        // comes before the money one, so money against a float is compared as doubles too.
        if (isFloatType(a.typeId()) || isFloatType(b.typeId()))
            return asDouble(a) == asDouble(b);
        if (isMoney(a) || isMoney(b))
            return *asMoney(a) == *asMoney(b);
        return a.toLongLong() == b.toLongLong();
    }
    if (isDateLike(a) && isDateLike(b)) {
        if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
            return a.toDate() == b.toDate();
        return asDateTime(a) == asDateTime(b);
    }
    if (isNumber(a) != isNumber(b)) {
        // A number and a text: equal when the text reads as that number.
        const QVariant& num = isNumber(a) ? a : b;
        const QString text = (isNumber(a) ? b : a).toString().trimmed();
        if (isMoney(num) || isIntegerType(num.typeId())) {
            // Parsed as money and not as a double, so decimals in the text are compared exactly.
            // Text that does not parse is simply unequal.
            const auto m = Money::parse(text);
            return m && *m == *asMoney(num);
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok && d == num.toDouble();
    }
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

// Money wins over the other types: if either side is money, the other is converted to it and the
// result is money. Otherwise a float or a text on either side gives a double, and two integers
// give a 64-bit integer.
QVariant AddValues(const QVariant& a, const QVariant& b)
{
    if (isMoney(a) || isMoney(b))
        return QVariant::fromValue(*asMoney(a) + *asMoney(b));
    if (isFloatType(a.typeId()) || isFloatType(b.typeId()) || !isNumber(a) || !isNumber(b))
        return asDouble(a) + asDouble(b);
    return QVariant(qint64(a.toLongLong() + b.toLongLong()));
}

// Follows the same order of types as AddValues, but the factor beside a money value is not itself
// turned into money unless it already is. A quantity such as 0.3333333 therefore keeps its digits
// until the product is rounded.
QVariant MultiplyValues(const QVariant& a, const QVariant& b)
{
    if (isMoney(a) || isMoney(b)) {
        const QVariant& m = isMoney(a) ? a : b;
        const QVariant& o = isMoney(a) ? b : a;
        const Money money = m.value<Money>();
        if (isMoney(o))
            return QVariant::fromValue(money * o.value<Money>());
        if (isIntegerType(o.typeId()))
            return QVariant::fromValue(money * o.toLongLong());
        // Money times a quantity: one rounding, at the end.
        const long double raw = static_cast<long double>(money.raw()) * static_cast<long double>(asDouble(o));
        return QVariant::fromValue(Money::fromRaw(static_cast<qint64>(std::llround(raw))));
    }
    if (isFloatType(a.typeId()) || isFloatType(b.typeId()) || !isNumber(a) || !isNumber(b))
        return asDouble(a) * asDouble(b);
    return QVariant(qint64(a.toLongLong() * b.toLongLong()));
}

// Writes a value as a literal for the filter language of client datasets. The field's type decides
// the form, and a value that does not fit that type falls back to quoted text in most branches.
// Unknown means the type is taken from the value.
QString FilterLiteral(const QVariant& value, FieldType type)
{
    if (isNull(value))
        return QStringLiteral("null");
    if (type == FieldType::Unknown)
        type = typeOfValue(value);
    switch (type) {
    case FieldType::Date:
    case FieldType::DateTime:
        // Written as a bare day number without the time, so two moments of the same day give the
        // same literal.
        if (isDateLike(value))
            return QString::number(daySerial(value));
        return quoted(value.toString());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Must come before the isNumber test, which also accepts floats: 2.5 against an integer
        // field has to stay 2.5 and not be cut to 2.
        if (isFloatType(value.typeId()))
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (isNumber(value))
            return QString::number(value.toLongLong());
        return quoted(value.toString());
    case FieldType::Money:
        if (const auto m = asMoney(value))
            return m->toPlainString();
        return quoted(value.toString());
    case FieldType::Float:
        if (isNumber(value))
            return QString::number(asDouble(value), 'g', QLocale::FloatingPointShortest);
        return quoted(value.toString());
    default:
        return quoted(value.toString());
    }
}

// ====================================================================== adapters

RecordRef::RecordRef(const ds::DataSet* dataSet) : m_dataSet(&deref(dataSet, "RecordRef")) {}
RecordRef::RecordRef(const db::Query* query) : m_query(&deref(query, "RecordRef")) {}

int RecordRef::fieldCount() const
{
    return m_dataSet ? m_dataSet->fieldCount() : m_query->fieldCount();
}

QString RecordRef::fieldName(int i) const
{
    return m_dataSet ? m_dataSet->field(i)->fieldName() : m_query->column(i).name;
}

FieldType RecordRef::fieldType(int i) const
{
    return m_dataSet ? m_dataSet->field(i)->dataType() : m_query->column(i).type;
}

QVariant RecordRef::value(int i) const
{
    return m_dataSet ? m_dataSet->field(i)->value() : m_query->value(i);
}

// Gives -1 for a name that is not there, for callers that can do without the field. requireIndex
// is the variant that throws.
int RecordRef::indexOf(const QString& name) const
{
    if (m_dataSet) {
        const ds::Field* f = m_dataSet->findField(name);
        return f ? f->index() : -1;
    }
    return m_query->fieldIndex(name);
}

int RecordRef::requireIndex(const QString& name) const
{
    if (m_dataSet)
        return m_dataSet->fieldByName(name)->index();
    const int i = m_query->fieldIndex(name);
    if (i < 0)
        throw db::DbError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

DataSetRef::DataSetRef(ds::DataSet* dataSet) : m_dataSet(&deref(dataSet, "DataSetRef")) {}

// The cast finds out once whether the query is a stored procedure; open() then uses openProc() for
// it. For an ordinary query m_proc stays null.
DataSetRef::DataSetRef(db::Query& query) : m_query(&query), m_proc(qobject_cast<db::StoredProc*>(&query)) {}

DataSetRef::DataSetRef(db::Query* query) : DataSetRef(deref(query, "DataSetRef")) {}

db::Params& DataSetRef::params() const
{
    return m_dataSet ? m_dataSet->params() : m_query->params();
}

bool DataSetRef::isActive() const
{
    return m_dataSet ? m_dataSet->isActive() : m_query->isActive();
}

void DataSetRef::close() const
{
    if (m_dataSet)
        m_dataSet->close();
    else
        m_query->close();
}

void DataSetRef::open() const
{
    if (m_dataSet)
        m_dataSet->open();
    else if (m_proc)
        m_proc->openProc();
    else
        m_query->open();
}

// ====================================================================== state

void EditIfBrowse(ds::DataSet& dataSet)
{
    if (dataSet.state() == ds::DataSetState::Browse)
        dataSet.edit();
}

void PostIfEditing(ds::DataSet& dataSet)
{
    if (dataSet.state() != ds::DataSetState::Browse)
        dataSet.post();
}

// Handles the datasets in list order, one completely before the next, so a dataset that depends on
// another belongs after it. Without closeFirst those already open are left as they are. An error
// stops the run and leaves the earlier ones open.
void ReopenDataSets(const QList<DataSetRef>& dataSets, bool closeFirst)
{
    WaitCursor wait;
    for (const DataSetRef& d : dataSets) {
        if (closeFirst)
            d.close();
        if (!d.isActive())
            d.open();
    }
}

void DeleteAllRecords(ds::DataSet& dataSet)
{
    if (!dataSet.isActive())
        return;
    // Asks isEmpty again after each deletion instead of counting, since every deletion changes
    // what remains.
    while (!dataSet.isEmpty())
        dataSet.deleteRecord();
}

// ====================================================================== parameters

void SyncParamsFromMaster(const RecordRef& master, const DataSetRef& detail, bool force)
{
    const db::Params& params = detail.params();
    QList<ParamAssignment> assignments;
    for (int i = 0; i < params.size(); ++i)
        assignments.append({i, master.value(master.requireIndex(masterFieldName(params[i].name)))});
    reopenWhenChanged(detail, assignments, force);
}

// The lists are paired by position: masterFields[0] feeds paramNames[0]. Parameters not listed
// keep their values and do not count when deciding whether to reopen.
void SyncParamsFromMasterByName(const RecordRef& master, const DataSetRef& detail, const QStringList& masterFields,
                                const QStringList& paramNames, bool force)
{
    requireSameLength(masterFields, paramNames);
    const db::Params& params = detail.params();
    QList<ParamAssignment> assignments;
    for (int i = 0; i < masterFields.size(); ++i)
        assignments.append({requireParam(params, paramNames[i]), master.value(master.requireIndex(masterFields[i]))});
    reopenWhenChanged(detail, assignments, force);
}

void SyncDetailWithMaster(const RecordRef& master, ds::DataSet& detail, bool force, bool keepPosition)
{
    const db::Params& params = detail.params();
    QList<ParamAssignment> assignments;
    for (int i = 0; i < params.size(); ++i) {
        const int f = master.indexOf(masterFieldName(params[i].name));
        // A parameter without a master field is left as the caller set it, which allows details
        // with extra parameters of their own.
        if (f >= 0)
            assignments.append({i, master.value(f)});
    }
    // Has to be read before the reopen, which closes the detail and loses the position. 0 stands
    // for a detail that was not open.
    const int recNo = detail.isActive() ? detail.recNo() : 0;
    const bool reopened = reopenWhenChanged(detail, assignments, force);
    if (!reopened || !keepPosition || detail.isEmpty())
        return;
    try {
        ControlsDisabled quiet(detail);
        // The new set may be shorter: from record 12 in a set that now has 8, the cursor goes to
        // 8. A target of 0 leaves it where the reopen put it.
        const int target = std::min(recNo, detail.recordCount());
        if (target > 0) {
            detail.first();
            while (detail.recNo() != target && !detail.eof())
                detail.next();
        }
    } catch (...) {
        // Standing on another record than before is no reason to fail the
        // reload that has already happened.
    }
}

void ReopenIfParamsChanged(const DataSetRef& query, const QStringList& paramNames, const QVariantList& values,
                           bool force)
{
    if (paramNames.size() != values.size())
        RaiseError(LengthMismatch);
    const db::Params& params = query.params();
    QList<ParamAssignment> assignments;
    for (int i = 0; i < paramNames.size(); ++i)
        assignments.append({requireParam(params, paramNames[i]), values[i]});
    reopenWhenChanged(query, assignments, force);
}

// ====================================================================== filter by master

QString MasterFilterText(const RecordRef& master, const QStringList& masterFields, const QStringList& targetFields)
{
    requireSameLength(masterFields, targetFields);
    QString text;
    for (int i = 0; i < masterFields.size(); ++i) {
        const int f = master.requireIndex(masterFields[i]);
        const QVariant v = master.value(f);
        // One null master value is enough to hide every row, whatever the other fields hold, since
        // a detail cannot belong to a master without a key. The overload for queries does the
        // opposite and shows all rows.
        if (isNull(v))
            return QStringLiteral(" 1 = 0 ");
        if (i > 0)
            text += QLatin1String(" and ");
        text += ds::filterValueCondition(targetFields[i], QStringLiteral("="), FilterLiteral(v, master.fieldType(f)));
    }
    return text;
}

void FilterByMaster(const RecordRef& master, ds::DataSet& target, const QStringList& masterFields,
                    const QStringList& targetFields)
{
    target.setFilter(MasterFilterText(master, masterFields, targetFields));
    target.setFiltered(true);
}

// Filters on the server by wrapping the query's SELECT in an outer one with bound parameters. For
// the field IdClient the condition is IdClient = :pv_filter_1. Without conditions the original
// SELECT is put back.
void FilterByMaster(const RecordRef& master, db::Query& target, const QStringList& masterFields,
                    const QStringList& targetFields)
{
    requireSameLength(masterFields, targetFields);
    QStringList conditions;
    QVariantList values;
    for (int i = 0; i < masterFields.size(); ++i) {
        if (!isIdentifier(targetFields[i]))
            RaiseError(QStringLiteral("Invalid field name: %1").arg(targetFields[i]));
        const int f = master.requireIndex(masterFields[i]);
        QVariant v = master.value(f);
        if (isNull(v)) {
            // No condition at all: every row shows.
            conditions.clear();
            values.clear();
            break;
        }
        // A date-time compares by its whole day, as the client filter does.
        if (master.fieldType(f) == FieldType::DateTime && isDateLike(v))
            v = asDateTime(v).date().startOfDay();
        // The number is the position in the list plus one. Nothing in the loop skips a single
        // field, so values[i] always belongs to pv_filter_(i + 1) when the parameters are set
        // below.
        conditions << QStringLiteral("%1 = :pv_filter_%2").arg(targetFields[i]).arg(i + 1);
        values << v;
    }

    // The query's own SELECT: the remembered one while the text is still
    // the one this routine set, else the text as it stands now.
    QString base = target.sql();
    // Starting from the remembered SELECT keeps repeated calls from wrapping the wrapper again. If
    // someone has set other SQL since, the texts differ and that new SQL becomes the base.
    if (target.property(FilterSqlProperty).toString() == base && target.property(FilterBaseProperty).isValid())
        base = target.property(FilterBaseProperty).toString();

    QString sql = base;
    // Raised only when there is something to filter by; with a null master value a procedure call
    // passes through unchanged.
    if (!conditions.isEmpty() && db::isExecStatement(base))
        throw db::DbError(QStringLiteral("A procedure call cannot be filtered"), base);
    if (!conditions.isEmpty()) {
        QString inner = base.trimmed();
        // A semicolon inside the parentheses would be a syntax error, so "select 1 ; ;" is reduced
        // to "select 1" one step at a time.
        while (inner.endsWith(QLatin1Char(';')))
            inner = inner.chopped(1).trimmed();
        // The line breaks keep a closing -- comment in the inner SELECT from swallowing the
        // parenthesis. Both texts go in through one arg call, so a %2 inside the SELECT is not
        // taken for a placeholder.
        sql = QStringLiteral("select * from (\n%1\n) pv_filter where %2").arg(inner, conditions.join(QLatin1String(" and ")));
    }

    const bool wasActive = target.isActive();
    target.setSql(sql);
    // Set after setSql because these parameter names occur only in the new text.
    for (int i = 0; i < values.size(); ++i)
        target.params().set(QStringLiteral("pv_filter_%1").arg(i + 1), values[i]);
    target.setProperty(FilterBaseProperty, base);
    target.setProperty(FilterSqlProperty, sql);
    if (wasActive) {
        target.close();
        target.open();
    }
}

// ====================================================================== copying

void CopyFieldValue(ds::Field& dest, const QVariant& sourceValue)
{
    if (isNull(sourceValue))
        dest.clear();
    else
        dest.setValue(sourceValue);
}

void CopyFieldValue(ds::Field& dest, const ds::Field& source)
{
    CopyFieldValue(dest, source.value());
}

void CopySameNamedFieldsExcept(ds::DataSet& dest, const RecordRef& source, const QStringList& exceptFields)
{
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QString name = source.fieldName(i);
        if (exceptFields.contains(name, Qt::CaseInsensitive))
            continue;
        ds::Field* d = dest.findField(name);
        if (!d)
            continue;
        // Called only once a matching field is found, so dest stays in Browse when the two records
        // share no field to copy. The record is not posted; that is left to the caller.
        EditIfBrowse(dest);
        CopyFieldValue(*d, source.value(i));
    }
}

void CopySameNamedFields(ds::DataSet& dest, const RecordRef& source)
{
    CopySameNamedFieldsExcept(dest, source, {});
}

// Pairs the lists by position and, unlike CopySameNamedFieldsExcept, does not switch dest to
// editing; the caller does that first. A name missing halfway leaves the earlier fields already
// copied.
void CopyFieldsByName(ds::DataSet& dest, const RecordRef& source, const QStringList& destFields,
                      const QStringList& sourceFields)
{
    requireSameLength(destFields, sourceFields);
    for (int i = 0; i < destFields.size(); ++i)
        CopyFieldValue(*dest.fieldByName(destFields[i]), source.value(source.requireIndex(sourceFields[i])));
}

void DuplicateRecord(ds::DataSet& dataSet, const QStringList& exceptFields)
{
    QVariantList saved;
    saved.reserve(dataSet.fieldCount());
    // Saved before append, which moves the cursor to the new record; from then on the fields show
    // that record's values.
    for (const ds::Field* f : dataSet.fields())
        saved << f->value();
    dataSet.append();
    for (int i = 0; i < dataSet.fieldCount() && i < saved.size(); ++i) {
        ds::Field* f = dataSet.field(i);
        // Excluded fields, typically keys, keep what append gave them, and fields that do not take
        // values are passed over. The new record stays unposted so the caller can complete it.
        if (exceptFields.contains(f->fieldName(), Qt::CaseInsensitive) || f->isCalculated() || f->readOnly()
            || f->dataReadOnly())
            continue;
        CopyFieldValue(*f, saved[i]);
    }
}

// ====================================================================== sums and filters

QVariant SumField(ds::DataSet& dataSet, const QString& fieldName, bool reset)
{
    return sumOver(dataSet, fieldName, reset, false);
}

// Chosen by the static type of the argument: the same dataset passed as a plain ds::DataSet takes
// the overload above, which does not copy the filter to the clone.
QVariant SumField(TQivClientDataSet& dataSet, const QString& fieldName, bool reset)
{
    return sumOver(dataSet, fieldName, reset, true);
}

QVariant SumOfProducts(ds::DataSet& dataSet, const QString& fieldA, const QString& fieldB, const QVariant& defaultA,
                       const QVariant& defaultB, bool reset)
{
    ds::DataSet clone;
    clone.cloneCursor(dataSet, reset, false);
    const ds::Field* fa = clone.fieldByName(fieldA);
    const ds::Field* fb = clone.fieldByName(fieldB);
    QVariant sum = 0;
    const int n = clone.recordCount();
    for (int row = 0; row < n; ++row) {
        QVariant a = clone.value(row, fa);
        QVariant b = clone.value(row, fb);
        // A default stands in for a null factor, and the row is dropped only if the factor is
        // still null. With defaultA 1, the rows (3, 2) and (null, 20) give 6 + 20 = 26; with a
        // null defaultA they give 6.
        if (isNull(a))
            a = defaultA;
        if (isNull(b))
            b = defaultB;
        if (isNull(a) || isNull(b))
            continue;
        sum = AddValues(sum, MultiplyValues(a, b));
    }
    return sum;
}

// Builds a filter that keeps out whatever matches the records of dataSet. Each record gives one
// group and all groups must hold, so a row passes only if it differs from every record in each
// listed expression. A dataset without records gives empty text.
QString BuildExclusionFilter(ds::DataSet& dataSet, const QStringList& fieldNames, const QStringList& expressions)
{
    requireSameLength(fieldNames, expressions);
    ds::DataSet clone;
    clone.cloneCursor(dataSet, true, false);
    QList<const ds::Field*> fields;
    for (const QString& name : fieldNames)
        fields << clone.fieldByName(name);
    QStringList groups;
    const int n = clone.recordCount();
    for (int row = 0; row < n; ++row) {
        QString group = QStringLiteral(" ( ");
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = clone.value(row, fields[i]);
            group += i == 0 ? QStringLiteral(" (") : QStringLiteral(" and (");
            // A null cannot be compared with <>, so a null in the record is matched by requiring
            // the expression to be not null.
            if (isNull(v))
                group += expressions[i] + QLatin1String(" is not null )");
            else
                group += ds::filterValueCondition(expressions[i], QStringLiteral("<>"),
                                                  FilterLiteral(v, fields[i]->dataType()))
                         + QLatin1String(" )");
        }
        group += QLatin1String(" ) ");
        groups << group;
    }
    return groups.join(QLatin1String(" and "));
}

// Moves to the first record whose field texts, joined without a separator, equal the text exactly:
// fields showing AB and 12 match AB12. All fields must belong to the dataset of the first one,
// since only that one is moved.
void LocateByText(const QString& text, const QList<ds::Field*>& fields)
{
    if (fields.isEmpty())
        return;
    ds::DataSet& d = *fields.first()->dataSet();
    bool found = false;
    {
        ControlsDisabled quiet(d);
        d.first();
        while (!d.eof()) {
            QString joined;
            for (const ds::Field* f : fields)
                joined += f->text();
            if (joined == text) {
                found = true;
                break;
            }
            d.next();
        }
    }
    // Runs after the inner block has enabled the controls again; a failed search ends on the first
    // record, not on the one the user had left.
    if (!found)
        d.first();
}

// ====================================================================== blobs and flags

void LoadBlobFromFile(ds::Field& field, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQivException(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure through its result, so a broken read would look like a shorter
    // file. Checking here keeps partial content out of the field.
    if (file.error() != QFileDevice::NoError)
        throw EQivException(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    field.setAsBytes(bytes);
}

void SaveBlobToFile(const ds::Field& field, const QString& fileName)
{
    // Fetched before the file is opened, because opening truncates it; if reading the field
    // throws, an existing file keeps its content.
    const QByteArray bytes = field.asBytes();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EQivException(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EQivException(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

QString FlagToText(const ds::Field& field)
{
    const QVariant v = field.value();
    bool set;
    if (field.dataType() == FieldType::Boolean)
        set = !isNull(v) && v.toBool();
    else
        set = SameValue(v, 1);
    return Translate(set ? QStringLiteral("DA") : QStringLiteral("nu"));
}

// Keeps a single record of totals: the first call creates the dataset and appends the record,
// later calls overwrite it.
void WriteSplitTotals(ds::DataSet& totals, const Money& split, const Money& rest)
{
    if (!totals.isActive())
        totals.createDataSet();
    if (totals.isEmpty())
        totals.append();
    else
        totals.edit();
    totals.fieldByName(QStringLiteral("DeBagat"))->setAsMoney(split);
    totals.fieldByName(QStringLiteral("Ramas"))->setAsMoney(rest);
    totals.post();
}

void TextToFlag(ds::Field& field, const QString& text)
{
    // Compares with the same translated word that FlagToText writes, ignoring case. Any other
    // text, empty included, counts as no and raises no error.
    const bool set = text.toUpper() == Translate(QStringLiteral("DA")).toUpper();
    if (field.dataType() == FieldType::Boolean)
        field.setValue(set);
    else
        field.setValue(set ? 1 : 0);
}

} // namespace pv
