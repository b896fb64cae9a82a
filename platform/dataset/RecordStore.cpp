/*
 * Keeps the rows of a dataset in memory, column by column: a column has one null flag per row and
 * one vector of values, picked by its field type, so a row is simply an index into them all. Rows
 * read from a database arrive in batches and go to the columns in their stored form; other values
 * come and go as QVariants and are converted when their type is not the column's. Beside the
 * columns stand the status, change number, dead flag and order number of each row, and these
 * vectors must grow in step with the columns. A row's natural place follows from its order number,
 * not from its index.
 */
#include "platform/dataset/RecordStore.h"

#include <limits>

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ds {

namespace {
constexpr qint64 MsPerDay = 86400000;
// The distance between the order numbers of neighbouring rows, 1048576 or 2 to the 20th. Each row
// placed before the same row halves the gap, so twenty fit there before the twenty-first forces a
// renumbering.
constexpr qint64 OrderGap = qint64(1) << 20;
}

qint64 dateToStored(const QDate& d) { return d.toJulianDay(); }
QDate storedToDate(qint64 v) { return QDate::fromJulianDay(v); }

// Stores the calendar day and clock time as the value shows them, without converting between time
// zones. 1 January 1970 06:00 is Julian day 2440588, so it becomes 2440588 * 86400000 + 21600000 =
// 210866824800000.
qint64 dateTimeToStored(const QDateTime& dt)
{
    // Milliseconds since the Julian epoch: a day beyond what they can count
    // is refused instead of wrapping into another date.
    const qint64 day = dt.date().toJulianDay();
    // One day less than the quotient, so that adding the time of day to the largest accepted day
    // still cannot overflow.
    constexpr qint64 MaxDay = std::numeric_limits<qint64>::max() / MsPerDay - 1;
    if (day > MaxDay || day < -MaxDay)
        throw DataSetError(QStringLiteral("The date %1 is out of range").arg(dt.date().toString(Qt::ISODate)));
    return day * MsPerDay + dt.time().msecsSinceStartOfDay();
}

// The result is in local time: the stored number holds only a day and a clock time, so the zone of
// the value that was put in does not come back.
QDateTime storedToDateTime(qint64 v)
{
    const qint64 day = v / MsPerDay;
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(v - day * MsPerDay)));
}

// Types sharing the integer form mean different things by it: a Date is a Julian day, a DateTime
// milliseconds, Money its raw count, a Boolean 0 or 1. Code that reads m_ints must therefore look
// at the field type too. Memo and Unknown fall to the text form.
ColumnStore::Storage ColumnStore::storageOf(FieldType t)
{
    switch (t) {
    case FieldType::Boolean: case FieldType::SmallInt: case FieldType::Integer:
    case FieldType::LargeInt: case FieldType::Money: case FieldType::Date:
    case FieldType::DateTime:
        return Storage::Int;
    case FieldType::Float: return Storage::Real;
    case FieldType::Blob: return Storage::Blob;
    default: return Storage::String;
    }
}

// Rows added here start as null. Only the vector of the column's own storage is sized; the other
// three stay unused.
void ColumnStore::resize(std::size_t n)
{
    m_null.resize(n, 1);
    switch (storage()) {
    case Storage::Int: m_ints.resize(n); break;
    case Storage::Real: m_reals.resize(n); break;
    case Storage::String: m_strings.resize(n); break;
    case Storage::Blob: m_blobs.resize(n); break;
    }
}

// Appends one value, taking it over when it already has the column's form. The direct cases below
// skip the conversion; the rest goes through setValue, with its checks.
void ColumnStore::appendTaken(QVariant&& v)
{
    if (v.isNull() || !v.isValid()) {
        appendNull();
        return;
    }
    const int id = v.typeId();
    switch (m_type) {
    case FieldType::String: case FieldType::Memo: case FieldType::Unknown:
        if (id == QMetaType::QString) {
            m_null.push_back(0);
            // data() detaches the variant first, so moving the text out cannot empty another
            // variant that shares it.
            m_strings.push_back(std::move(*static_cast<QString*>(v.data())));
            return;
        }
        break;
    case FieldType::Integer: case FieldType::SmallInt:
        // Only a 32-bit value is taken directly; a 64-bit one goes on to setValue, which checks
        // that it fits.
        if (id == QMetaType::Int) {
            m_null.push_back(0);
            m_ints.push_back(*static_cast<const int*>(v.constData()));
            return;
        }
        break;
    case FieldType::Money:
        if (id == qMetaTypeId<pv::Money>()) {
            m_null.push_back(0);
            m_ints.push_back(static_cast<const pv::Money*>(v.constData())->raw());
            return;
        }
        break;
    default: break;
    }
    // setValue writes into a row that exists, so the row is appended as null first and then
    // filled.
    appendNull();
    setValue(size() - 1, std::move(v));
}

// Appends one value in the cursor's form. A kind that fits the column is pushed and returns at
// once; a kind that does not fit leaves the first switch and is converted in the second. Text and
// variants are moved out, so the caller must not use the value again.
void ColumnStore::appendStored(pv::db::StoredValue& v)
{
    using Kind = pv::db::StoredValue::Kind;
    switch (v.kind) {
    case Kind::Null:
        appendNull();
        return;
    case Kind::Int:
        // Date and DateTime are kept out although they are stored as integers: a plain number
        // would otherwise be taken for a Julian day or a count of milliseconds.
        if (storage() == Storage::Int && m_type != FieldType::Date && m_type != FieldType::DateTime) {
            m_null.push_back(0);
            m_ints.push_back(m_type == FieldType::Boolean ? (v.i != 0 ? 1 : 0) : v.i);
            return;
        }
        break;
    case Kind::Real:
        if (storage() == Storage::Real) {
            m_null.push_back(0);
            m_reals.push_back(v.d);
            return;
        }
        break;
    case Kind::Text:
        if (m_type == FieldType::String || m_type == FieldType::Memo || m_type == FieldType::Unknown) {
            m_null.push_back(0);
            m_strings.push_back(std::move(v.text));
            return;
        }
        break;
    case Kind::DayTime:
        if (m_type == FieldType::DateTime || m_type == FieldType::Date) {
            m_null.push_back(0);
            // A date column keeps the day only.
            m_ints.push_back(m_type == FieldType::Date ? v.i / MsPerDay : v.i);
            return;
        }
        // For a column that is neither date nor date-time, the number is turned back into a
        // date-time first, so that the conversion sees a moment and not a bare count.
        appendTaken(QVariant(storedToDateTime(v.i)));
        return;
    case Kind::Variant:
        appendTaken(std::move(v.variant));
        return;
    }
    // A reader whose column type differs from the cursor's: as a QVariant
    // of the cursor's form, converted as any value is. An integer form
    // cannot tell an amount's raw count from a whole number, so the store
    // never meets one here: readers build their columns from the cursor's.
    switch (v.kind) {
    case Kind::Int: appendTaken(QVariant(v.i)); break;
    case Kind::Real: appendTaken(QVariant(v.d)); break;
    default: appendTaken(QVariant(std::move(v.text))); break;
    }
}

// Appends this column's part of a batch laid out row after row. `values` points at the column's
// value in the first row and `stride` is the number of columns: in a batch of three columns, the
// second one reads positions 1, 4, 7 and so on.
void ColumnStore::appendStoredRun(pv::db::StoredValue* values, std::size_t stride, int rows)
{
    // The kinds a column mostly meets (nulls and values of its own form)
    // in one loop per storage; anything else as appendStored takes it.
    using Kind = pv::db::StoredValue::Kind;
    // Room for the run at once (growing by doubling, as pushing would): a
    // list read row by row otherwise grew each column's vectors value by
    // value, several reallocations a column for a list of fifty rows.
    if (const std::size_t need = m_null.size() + std::size_t(rows); m_null.capacity() < need)
        reserve(std::max(need, 2 * m_null.capacity()));
    const bool ints = storage() == Storage::Int && m_type != FieldType::Date && m_type != FieldType::DateTime;
    const bool texts = m_type == FieldType::String || m_type == FieldType::Memo || m_type == FieldType::Unknown;
    if (ints) {
        const bool boolean = m_type == FieldType::Boolean;
        for (int r = 0; r < rows; ++r) {
            pv::db::StoredValue& v = values[std::size_t(r) * stride];
            if (v.kind == Kind::Null) {
                m_null.push_back(1);
                // A null still takes a place in the value vector, or all later rows of the column
                // would read their neighbour's value.
                m_ints.push_back(0);
            } else if (v.kind == Kind::Int) {
                m_null.push_back(0);
                m_ints.push_back(boolean ? (v.i != 0 ? 1 : 0) : v.i);
            } else {
                appendStored(v);
            }
        }
        return;
    }
    if (texts) {
        for (int r = 0; r < rows; ++r) {
            pv::db::StoredValue& v = values[std::size_t(r) * stride];
            if (v.kind == Kind::Null) {
                m_null.push_back(1);
                m_strings.emplace_back();
            } else if (v.kind == Kind::Text) {
                m_null.push_back(0);
                m_strings.push_back(std::move(v.text));
            } else {
                appendStored(v);
            }
        }
        return;
    }
    // Floats, blobs, dates and date-times go one by one, into the room already reserved above.
    for (int r = 0; r < rows; ++r)
        appendStored(values[std::size_t(r) * stride]);
}

void ColumnStore::reserve(std::size_t n)
{
    m_null.reserve(n);
    switch (storage()) {
    case Storage::Int: m_ints.reserve(n); break;
    case Storage::Real: m_reals.reserve(n); break;
    case Storage::String: m_strings.reserve(n); break;
    case Storage::Blob: m_blobs.reserve(n); break;
    }
}

QVariant ColumnStore::value(std::size_t row) const
{
    // The flag must be asked first: the slot of a null row may still hold an earlier number,
    // because setValue leaves it there.
    if (m_null[row])
        return QVariant();
    switch (m_type) {
    case FieldType::Boolean: return QVariant(m_ints[row] != 0);
    case FieldType::SmallInt:
    case FieldType::Integer: return QVariant(int(m_ints[row]));
    case FieldType::LargeInt: return QVariant(m_ints[row]);
    case FieldType::Money: return QVariant::fromValue(pv::Money::fromRaw(m_ints[row]));
    case FieldType::Date: return QVariant(storedToDate(m_ints[row]));
    case FieldType::DateTime: return QVariant(storedToDateTime(m_ints[row]));
    case FieldType::Float: return QVariant(m_reals[row]);
    case FieldType::Blob: return QVariant(m_blobs[row]);
    default: return QVariant(m_strings[row]);
    }
}

// Moves a string into a text column instead of copying it; an empty string is stored as a value,
// not as null. Everything else goes to the overload below.
void ColumnStore::setValue(std::size_t row, QVariant&& in)
{
    if (in.typeId() == QMetaType::QString && storage() == Storage::String
        && (m_type == FieldType::String || m_type == FieldType::Memo || m_type == FieldType::Unknown)) {
        m_strings[row] = std::move(*static_cast<QString*>(in.data()));
        m_null[row] = 0;
        return;
    }
    setValue(row, std::as_const(in));
}

// Writes a value into an existing row: null first, then values already in the column's form, and
// last whatever needs converting.
void ColumnStore::setValue(std::size_t row, const QVariant& in)
{
    if (in.isNull() || !in.isValid()) {
        m_null[row] = 1;
        // Text and blobs are replaced to let go of their memory; a number may stay, since the null
        // flag hides it.
        switch (storage()) {
        case Storage::String: m_strings[row] = QString(); break;
        case Storage::Blob: m_blobs[row] = QByteArray(); break;
        default: break;
        }
        return;
    }
    // Fast paths for values already of the column's representation.
    const int id = in.typeId();
    switch (m_type) {
    case FieldType::String: case FieldType::Memo: case FieldType::Unknown:
        if (id == QMetaType::QString) { m_strings[row] = in.toString(); m_null[row] = 0; return; }
        break;
    case FieldType::Integer: case FieldType::SmallInt: case FieldType::LargeInt:
        // A 64-bit value into a 32-bit column goes through the checked
        // conversion below unless it fits.
        if (id == QMetaType::Int
            || (id == QMetaType::LongLong
                && (m_type == FieldType::LargeInt
                    || (in.toLongLong() >= std::numeric_limits<int>::min()
                        && in.toLongLong() <= std::numeric_limits<int>::max())))) {
            m_ints[row] = in.toLongLong();
            m_null[row] = 0;
            return;
        }
        break;
    case FieldType::Float:
        if (id == QMetaType::Double) { m_reals[row] = in.toDouble(); m_null[row] = 0; return; }
        break;
    case FieldType::Money:
        if (id == qMetaTypeId<pv::Money>()) {
            m_ints[row] = static_cast<const pv::Money*>(in.constData())->raw();
            m_null[row] = 0;
            return;
        }
        break;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime) {
            m_ints[row] = dateTimeToStored(*static_cast<const QDateTime*>(in.constData()));
            m_null[row] = 0;
            return;
        }
        break;
    case FieldType::Date:
        if (id == QMetaType::QDate) {
            m_ints[row] = dateToStored(*static_cast<const QDate*>(in.constData()));
            m_null[row] = 0;
            return;
        }
        break;
    default: break;
    }
    const QVariant v = pv::db::convertValue(in, m_type == FieldType::Unknown ? FieldType::String : m_type);
    if (v.isNull() || !v.isValid()) {
        // A non-empty value that does not convert is refused rather than
        // stored as null behind the caller's back.
        if (!(in.typeId() == QMetaType::QString && in.toString().trimmed().isEmpty()))
            throw DataSetError(QStringLiteral("'%1' is not a valid %2 value")
                                   .arg(in.toString(), pv::db::fieldTypeName(m_type)));
        // Only blank text gets here: a number or date field that is emptied, or filled with
        // spaces, becomes null.
        m_null[row] = 1;
        return;
    }
    m_null[row] = 0;
    switch (m_type) {
    case FieldType::Boolean: m_ints[row] = v.toBool() ? 1 : 0; break;
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        m_ints[row] = v.toLongLong(); break;
    case FieldType::Money: m_ints[row] = v.value<pv::Money>().raw(); break;
    // A date-time gives its day and loses its time; in the next case a bare date becomes the start
    // of that day in local time.
    case FieldType::Date:
        m_ints[row] = dateToStored(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
        break;
    case FieldType::DateTime:
        m_ints[row] = dateTimeToStored(v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime());
        break;
    case FieldType::Float: m_reals[row] = v.toDouble(); break;
    case FieldType::Blob: m_blobs[row] = v.toByteArray(); break;
    default: m_strings[row] = v.toString(); break;
    }
}

// The converted values are collected in a new column that replaces this one only after the last
// row, so a value that cannot be converted throws with the column as it was.
void ColumnStore::convertTo(FieldType type)
{
    if (type == m_type)
        return;
    ColumnStore out(type);
    const std::size_t n = size();
    out.resize(n);
    // Values pass as QVariants and not as stored integers, since the same integer means a day in a
    // Date column and milliseconds in a DateTime column.
    for (std::size_t r = 0; r < n; ++r)
        out.setValue(r, value(r));
    *this = std::move(out);
}

// Returns -1, 0 or 1. Null sorts before every value and equals another null. Dates, times and
// amounts compare correctly as integers because both rows share one column; `caseInsensitive`
// matters for text only.
int ColumnStore::compare(std::size_t a, std::size_t b, bool caseInsensitive) const
{
    const bool na = m_null[a], nb = m_null[b];
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (storage()) {
    case Storage::Int: return m_ints[a] < m_ints[b] ? -1 : (m_ints[a] > m_ints[b] ? 1 : 0);
    case Storage::Real: return m_reals[a] < m_reals[b] ? -1 : (m_reals[a] > m_reals[b] ? 1 : 0);
    case Storage::String: {
        const int c = QString::compare(m_strings[a], m_strings[b],
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Storage::Blob: {
        const int c = m_blobs[a].compare(m_blobs[b]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

RecordStore::RecordStore(QList<ColumnDef> columns) : m_defs(std::move(columns))
{
    m_cols.reserve(std::size_t(m_defs.size()));
    // Column i of m_cols belongs to definition i, and code below relies on the two lists matching.
    // The loop reads m_defs because `columns` has been moved from.
    for (const ColumnDef& d : m_defs)
        m_cols.emplace_back(d.type);
}

// Ignores case and returns the first match, or -1 when no column has the name.
int RecordStore::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecordStore::setColumnType(int c, FieldType t)
{
    m_defs[c].type = t;
    m_cols[std::size_t(c)].convertTo(t);
}

int RecordStore::appendRow()
{
    for (ColumnStore& c : m_cols)
        c.appendNull();
    return appendRowState();
}

// Takes rows * n values laid out row after row, n being the number of columns, and leaves them
// moved from. The row state is added once the columns have their values.
void RecordStore::appendRowsStored(pv::db::StoredValue* values, int rows)
{
    const std::size_t n = m_cols.size();
    if (const std::size_t need = m_status.size() + std::size_t(rows); m_status.capacity() < need) {
        // Reserving just what is needed would reallocate at each batch. With room for 128 rows and
        // 192 needed, 256 are reserved.
        const std::size_t room = std::max(need, 2 * m_status.capacity());
        m_status.reserve(room);
        m_seq.reserve(room);
        m_order.reserve(room);
        m_dead.reserve(room);
    }
    for (std::size_t c = 0; c < n; ++c)
        m_cols[c].appendStoredRun(values + c, n, rows);
    for (int r = 0; r < rows; ++r)
        appendRowState();
}

// Adds the part of a row that lies outside the columns and returns its index. The new row is
// unmodified, has no change number (0) and comes last in natural order.
int RecordStore::appendRowState()
{
    const std::size_t n = m_status.size() + 1;
    m_status.push_back(UpdateStatus::Unmodified);
    m_dead.push_back(0);
    m_seq.push_back(0);
    m_maxOrder += OrderGap;
    m_order.push_back(m_maxOrder);
    return int(n - 1);
}

void RecordStore::reserve(int rows)
{
    for (ColumnStore& c : m_cols)
        c.reserve(std::size_t(rows));
    m_status.reserve(std::size_t(rows));
    m_seq.reserve(std::size_t(rows));
    m_order.reserve(std::size_t(rows));
    m_dead.reserve(std::size_t(rows));
}

// A row gets its change number when it first leaves Unmodified and keeps it through later
// statuses, so the numbers tell the order in which rows were first touched. A row numbered 5 when
// modified is still 5 when deleted; set back to Unmodified it drops to 0, and its next change
// takes a new number.
void RecordStore::setStatus(int row, UpdateStatus s)
{
    if (s == UpdateStatus::Unmodified)
        m_seq[std::size_t(row)] = 0;
    else if (m_status[std::size_t(row)] == UpdateStatus::Unmodified || m_seq[std::size_t(row)] == 0)
        m_seq[std::size_t(row)] = m_nextSeq++;
    m_status[std::size_t(row)] = s;
}

// Moves a row in natural order by giving it the number halfway between `before` and the row
// preceding that. Between 1048576 and 2097152 it gets 1572864. A negative `before`, or the row
// itself, puts it last.
void RecordStore::placeBefore(int row, int before)
{
    if (before < 0 || before == row) {
        m_maxOrder += OrderGap;
        m_order[std::size_t(row)] = m_maxOrder;
        return;
    }
    // The row just before `before` in natural order, among the other rows.
    auto previousKey = [this, row, before]() {
        // Stays 0 when no other row comes earlier, which works as a lower bound because order
        // numbers begin above it. The moved row is left out, as its own number is about to be
        // replaced.
        qint64 prev = 0;
        const qint64 limit = m_order[std::size_t(before)];
        for (std::size_t r = 0; r < m_order.size(); ++r)
            if (int(r) != row && m_order[r] < limit && m_order[r] > prev)
                prev = m_order[r];
        return prev;
    };
    qint64 prev = previousKey();
    // With a difference of 1 the half would be 0, and the row would share its number with the one
    // before it.
    if (m_order[std::size_t(before)] - prev < 2) {
        // No room left between the two: number every row again, gaps restored.
        std::vector<int> rows(m_order.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            rows[r] = int(r);
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return m_order[std::size_t(a)] < m_order[std::size_t(b)]; });
        qint64 k = 0;
        for (int r : rows)
            m_order[std::size_t(r)] = (k += OrderGap);
        // Rows appended later count on from here, so this must be the highest number given out.
        m_maxOrder = k;
        // The renumbering changed every key, so the earlier answer no longer holds; the gap is now
        // at least OrderGap.
        prev = previousKey();
    }
    m_order[std::size_t(row)] = prev + (m_order[std::size_t(before)] - prev) / 2;
    m_reordered = true;
}

std::vector<QVariant> RecordStore::rowValues(int row) const
{
    std::vector<QVariant> v;
    v.reserve(m_cols.size());
    for (const ColumnStore& c : m_cols)
        v.push_back(c.value(std::size_t(row)));
    return v;
}

void RecordStore::setRowValues(int row, const std::vector<QVariant>& values)
{
    // The shorter list decides: surplus values are ignored, and columns without a value keep what
    // they have.
    for (std::size_t c = 0; c < m_cols.size() && c < values.size(); ++c)
        m_cols[c].setValue(std::size_t(row), values[c]);
}

// Null when no original is kept for the row. The pointer leads into the store's own map, so it
// must not be held across clear() or restoreRows().
const std::vector<QVariant>* RecordStore::original(int row) const
{
    auto it = m_original.find(row);
    return it == m_original.end() ? nullptr : &it->second;
}

int RecordStore::changeCount() const
{
    int n = 0;
    // Dead rows are left out whatever their status says.
    for (std::size_t r = 0; r < m_status.size(); ++r)
        if (!m_dead[r] && m_status[r] != UpdateStatus::Unmodified)
            ++n;
    return n;
}

std::shared_ptr<const RecordStore> RecordStore::copyRows() const
{
    auto copy = std::make_shared<RecordStore>(*this);
    // The copy is a snapshot of the rows, so the datasets attached to this store are not attached
    // to it.
    copy->m_cursors.clear();
    return copy;
}

void RecordStore::restoreRows(const RecordStore& saved)
{
    // The assignment below overwrites everything, so the attached datasets and the version are
    // saved first. The version ends above both: with 7 here and 4 in the saved copy it becomes 8,
    // so whoever remembers 7 can tell that the rows changed.
    const std::vector<DataSet*> cursors = m_cursors;
    const quint64 version = std::max(m_version, saved.m_version);
    *this = saved;
    m_cursors = cursors;
    m_version = version + 1;
}

// Drops the rows but keeps the column definitions and the attached datasets. Indexes start again
// at 0, while change numbers go on from where they were.
void RecordStore::clear()
{
    for (ColumnStore& c : m_cols)
        c = ColumnStore(c.type());
    m_status.clear();
    m_dead.clear();
    m_seq.clear();
    m_order.clear();
    m_maxOrder = 0;
    m_reordered = false;
    m_original.clear();
    touch();
}

// A dataset is listed once however often it attaches, so a single detach removes it. The store
// does not own it.
void RecordStore::attach(DataSet* ds)
{
    if (std::find(m_cursors.begin(), m_cursors.end(), ds) == m_cursors.end())
        m_cursors.push_back(ds);
}

void RecordStore::detach(DataSet* ds)
{
    m_cursors.erase(std::remove(m_cursors.begin(), m_cursors.end(), ds), m_cursors.end());
}

} // namespace pv::ds
