// Server functions on SQLite connections, written in C++ and registered on
// every connection as it opens. Their PostgreSQL twins live in
// database/postgres/; a test holds the two to the same results.
#include <QDateTime>
#include <QSqlDriver>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>

#include "database/DatabaseSide.h"
#include "database/procedures/RowsDigest.h"
#include "platform/db/DbTypes.h"

namespace pv::database {

namespace {

sqlite3* handleOf(pv::db::Connection& con)
{
    const QVariant h = con.database().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.constData());
    throw pv::db::DbError(QStringLiteral("The SQLite handle of the connection is not available"));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// getdate(): the local clock as the statement began, one value for every
// row of a statement, as on the server (read per call, a statement that
// spans a tick of the clock stamped its rows with several times, and a
// `select distinct ..., getdate()` gave several rows where one was meant).
// The time is read at the first call of each statement and kept until the
// next statement starts; the statements of a trigger are a part of the one
// that fired it.
struct StatementClock {
    QByteArray text;
    bool read = false;
};

int onStatementStart(unsigned type, void* clock, void*, void* x)
{
    const char* sql = static_cast<const char*>(x);
    if (type == SQLITE_TRACE_STMT && !(sql && sql[0] == '-' && sql[1] == '-'))
        static_cast<StatementClock*>(clock)->read = false;
    return 0;
}

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* clock = static_cast<StatementClock*>(sqlite3_user_data(ctx));
    if (!clock->read) {
        clock->text = pv::db::formatStorageDateTime(QDateTime::currentDateTime()).toUtf8();
        clock->read = true;
    }
    sqlite3_result_text(ctx, clock->text.constData(), int(clock->text.size()), SQLITE_TRANSIENT);
}

// The session functions ask the connection itself: its identity is set after
// the open hooks have run, so it is read at call time, not at registration.
void fnSessionId(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* con = static_cast<pv::db::Connection*>(sqlite3_user_data(ctx));
    resultText(ctx, con->sessionId());
}

void fnSessionAlive(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* con = static_cast<pv::db::Connection*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const QString id = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    // The SQLite test is a file lock, no SQL: safe inside a running statement.
    sqlite3_result_int(ctx, con->isSessionAlive(id) ? 1 : 0);
}

// fnAppParamGet(code, column): Valoare, ValoareMin or ValoareMax ('VAL',
// 'VALMIN', 'VALMAX', any case) of the _AppParam row whose Cod is code (any
// case); null for another column or no row. Reads on the calling
// statement's own database handle.
void fnAppParamGet(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString col = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))).toUpper();
    const char* sql = nullptr;
    if (col == QLatin1String("VAL"))
        sql = "select Valoare from _AppParam where upper(Cod) = upper(?1) limit 1";
    else if (col == QLatin1String("VALMIN"))
        sql = "select ValoareMin from _AppParam where upper(Cod) = upper(?1) limit 1";
    else if (col == QLatin1String("VALMAX"))
        sql = "select ValoareMax from _AppParam where upper(Cod) = upper(?1) limit 1";
    if (!sql) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_finalize(st);
        return;
    }
    sqlite3_bind_value(st, 1, argv[0]);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    sqlite3_finalize(st);
}

// fnAddDays(date, days): the date moved by a whole number of days (a due
// date from a document date and a payment term); null when either is null.
// PostgreSQL's twin is the ledger's (ledger/database/postgres).
void fnAddDays(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 days = sqlite3_value_int64(argv[1]);
    // The stored form "yyyy-MM-dd..." is worked on as bytes: this runs for
    // every row of a list of due dates, where building and formatting a
    // string per row cost more than the rest of the row's reading.
    const auto* raw = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const auto digits = [raw](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (raw[i] < '0' || raw[i] > '9')
                return -1;
            v = v * 10 + (raw[i] - '0');
        }
        return v;
    };
    if (raw && size >= 10 && raw[4] == '-' && raw[7] == '-' && (size == 10 || raw[10] == ' ' || raw[10] == 'T')) {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        const QDate moved = y >= 0 && m >= 0 && d >= 0 ? QDate(y, m, d).addDays(days) : QDate();
        if (moved.isValid() && moved.year() >= 1 && moved.year() <= 9999) {
            // The moved day over the first ten bytes, the rest (a time of
            // day) kept; written digit by digit (a formatted print a row
            // was most of this function's time).
            char small[64];
            QByteArray large;
            char* out = small;
            if (size > int(sizeof small)) {
                large.resize(size);
                out = large.data();
            }
            std::memcpy(out, raw, std::size_t(size));
            const auto put = [out](int at, int count, int v) {
                for (int i = at + count - 1; i >= at; --i, v /= 10)
                    out[i] = char('0' + v % 10);
            };
            put(0, 4, moved.year());
            out[4] = '-';
            put(5, 2, moved.month());
            out[7] = '-';
            put(8, 2, moved.day());
            sqlite3_result_text(ctx, out, size, SQLITE_TRANSIENT);
            return;
        }
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(raw), size);
    // A stored date-time begins with its date: the day moves, the time of
    // day stays as written (no time-zone arithmetic per row).
    const QDate day = text.size() >= 10 ? QDate::fromString(text.left(10), Qt::ISODate) : QDate();
    if (day.isValid()) {
        resultText(ctx, day.addDays(days).toString(Qt::ISODate) + text.mid(10));
        return;
    }
    const QDateTime d = pv::db::parseStorageDateTime(text);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, pv::db::formatStorageDateTime(d.addDays(days)));
}

// fnDaysBetween(from, to): the whole days from the day of `from` to the day
// of `to` (negative when `to` is earlier; the times of day do not count);
// null when either is null or no date. PostgreSQL's twin is the ledger's.
void fnDaysBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    QDate days[2];
    for (int i = 0; i < 2; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])));
        days[i] = text.size() >= 10 ? QDate::fromString(text.left(10), Qt::ISODate) : QDate();
        if (!days[i].isValid())
            days[i] = pv::db::parseStorageDateTime(text).date();
        if (!days[i].isValid()) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    sqlite3_result_int64(ctx, days[0].daysTo(days[1]));
}

// ------------------------------------------------------------------ money
//
// sum() and total() in place of SQLite's own, which add doubles and drift
// from the exact amount after some thousands of rows. Every value is rounded
// to four decimals and added as a scaled integer; money never has more.

using Int128 = __int128;
constexpr qint64 MoneyScale = 10000;
// Beyond this a double has no exact fourth decimal any more.
constexpr double ExactLimit = 1e14;

// SQLite hands out aggregate memory aligned to 8 bytes only: the 128-bit sum
// is kept as bytes and copied in and out.
struct MoneySum {
    unsigned char scaledBytes[sizeof(Int128)]; // the sum of the exact values, times 10^4
    qint64 count = 0;      // non-null values
    qint64 reals = 0;      // values that were not integers
    qint64 inexact = 0;    // values too large or not finite to be exact
    double fallback = 0;   // plain double sum of the inexact ones

    Int128 scaled() const
    {
        Int128 v;
        std::memcpy(&v, scaledBytes, sizeof v);
        return v;
    }
    void addScaled(Int128 d)
    {
        const Int128 v = scaled() + d;
        std::memcpy(scaledBytes, &v, sizeof v);
    }
};

void addValue(MoneySum* s, sqlite3_value* v, int sign)
{
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    s->count += sign;
    if (type == SQLITE_INTEGER) {
        s->addScaled(Int128(sign) * Int128(sqlite3_value_int64(v)) * MoneyScale);
        return;
    }
    s->reals += sign;
    const double d = sqlite3_value_double(v);
    if (!std::isfinite(d) || std::fabs(d) >= ExactLimit) {
        s->inexact += sign;
        s->fallback += sign * d;
        return;
    }
    s->addScaled(Int128(sign) * Int128(std::llround(d * double(MoneyScale))));
}

void moneyStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, sizeof(MoneySum)));
    if (s)
        addValue(s, argv[0], 1);
    else
        sqlite3_result_error_nomem(ctx);
}

void moneyInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, sizeof(MoneySum)));
    if (s)
        addValue(s, argv[0], -1);
}

// The exact decimal text of a scaled sum: "-1234.5" , "12".
QByteArray scaledText(Int128 v)
{
    const bool negative = v < 0;
    unsigned __int128 u = negative ? static_cast<unsigned __int128>(-v) : static_cast<unsigned __int128>(v);
    const unsigned long long frac = static_cast<unsigned long long>(u % MoneyScale);
    u /= MoneyScale;
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    if (negative)
        digits.prepend('-');
    if (frac != 0) {
        QByteArray f = QByteArray::number(frac).rightJustified(4, '0');
        while (f.endsWith('0'))
            f.chop(1);
        digits += '.' + f;
    }
    return digits;
}

void moneyResult(sqlite3_context* ctx, bool isTotal)
{
    auto* s = static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) {
        if (isTotal)
            sqlite3_result_double(ctx, 0.0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    const Int128 scaled = s->scaled();
    if (s->inexact > 0) {
        sqlite3_result_double(ctx, double(scaled) / double(MoneyScale) + s->fallback);
        return;
    }
    if (s->reals == 0 && !isTotal) {
        const Int128 units = scaled / MoneyScale;
        if (units > Int128(std::numeric_limits<qint64>::max()) || units < Int128(std::numeric_limits<qint64>::min())) {
            sqlite3_result_error(ctx, "integer overflow", -1);
            return;
        }
        sqlite3_result_int64(ctx, qint64(units));
        return;
    }
    // A double when it reads back as the same four decimals; else the exact
    // text, which the client's money conversion reads without loss.
    const double d = double(scaled) / double(MoneyScale);
    if (std::fabs(d) < 9e14 && Int128(std::llround(d * double(MoneyScale))) == scaled) {
        sqlite3_result_double(ctx, d);
        return;
    }
    const QByteArray text = scaledText(scaled);
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// group_sums(n, k1, ..., kn, v1, ..., vm): the money sums of v1..vm (as
// sum() adds them, to four decimals exactly) for each distinct k1..kn, as
// one JSON text: [[k1, ..., kn, "sum1", ..., "summ"], ...], the groups in
// the order they first came, a sum null when its values were all null and
// a decimal text otherwise. SQLite groups by sorting every row, which for a
// few groups of many rows (the month's invoice lines by kind, rate and VAT
// code) cost more than reading the rows; this keeps the groups in a short
// list instead. Keys compare as GROUP BY compares them, a whole real equal
// to its integer.
struct GroupKey {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;

    bool operator==(const GroupKey& o) const
    {
        if (type != o.type)
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            return integer == o.integer;
        case SQLITE_FLOAT:
            return real == o.real;
        case SQLITE_NULL:
            return true;
        default:
            return text == o.text;
        }
    }
};

GroupKey groupKeyOf(sqlite3_value* v)
{
    GroupKey k;
    k.type = sqlite3_value_type(v);
    switch (k.type) {
    case SQLITE_INTEGER:
        k.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        k.real = sqlite3_value_double(v);
        if (std::isfinite(k.real) && std::fabs(k.real) < 9e15 && k.real == std::trunc(k.real)) {
            k.type = SQLITE_INTEGER;
            k.integer = qint64(k.real);
        }
        break;
    case SQLITE_NULL:
        break;
    default:
        k.text = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        break;
    }
    return k;
}

struct SumGroup {
    QList<GroupKey> keys;
    QList<MoneySum> sums;
};

struct GroupSums {
    QList<SumGroup> groups;
    int last = -1; // the group the previous row went to
    int keyCount = -1;
    int valueCount = -1;
};

struct GroupSumsSlot {
    GroupSums* state;
};

// Whether `v` is the key `k`, without copying its text.
bool isKey(const GroupKey& k, sqlite3_value* v)
{
    int type = sqlite3_value_type(v);
    if (type == SQLITE_FLOAT || k.type == SQLITE_FLOAT) {
        if (type == SQLITE_TEXT || type == SQLITE_BLOB || type == SQLITE_NULL)
            return false;
        return groupKeyOf(v) == k;
    }
    if (type != k.type)
        return false;
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) == k.integer;
    case SQLITE_NULL:
        return true;
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int size = sqlite3_value_bytes(v);
        return size == k.text.size() && std::memcmp(t, k.text.constData(), size_t(size)) == 0;
    }
    }
}

bool sameKeys(const SumGroup& g, int n, sqlite3_value** keys)
{
    for (int i = 0; i < n; ++i)
        if (!isKey(g.keys[i], keys[i]))
            return false;
    return true;
}

void groupSumsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* slot = static_cast<GroupSumsSlot*>(sqlite3_aggregate_context(ctx, sizeof(GroupSumsSlot)));
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const qint64 n = sqlite3_value_int64(argv[0]);
    if (n < 0 || n > argc - 1) {
        sqlite3_result_error(ctx, "group_sums: the count of keys is out of range", -1);
        return;
    }
    if (!slot->state)
        slot->state = new GroupSums;
    GroupSums& s = *slot->state;
    sqlite3_value** keys = argv + 1;
    const int keyCount = int(n), valueCount = argc - 1 - keyCount;
    if (s.keyCount < 0) {
        s.keyCount = keyCount;
        s.valueCount = valueCount;
    } else if (s.keyCount != keyCount || s.valueCount != valueCount) {
        sqlite3_result_error(ctx, "group_sums: the count of keys changed between rows", -1);
        return;
    }
    int at = s.last;
    if (at < 0 || !sameKeys(s.groups[at], keyCount, keys)) {
        at = -1;
        for (int g = 0; g < s.groups.size() && at < 0; ++g)
            if (g != s.last && sameKeys(s.groups[g], keyCount, keys))
                at = g;
        if (at < 0) {
            SumGroup g;
            for (int i = 0; i < keyCount; ++i)
                g.keys << groupKeyOf(keys[i]);
            g.sums.resize(valueCount);
            for (MoneySum& m : g.sums)
                std::memset(m.scaledBytes, 0, sizeof m.scaledBytes);
            s.groups << g;
            at = int(s.groups.size()) - 1;
        }
        s.last = at;
    }
    SumGroup& g = s.groups[at];
    for (int i = 0; i < valueCount; ++i)
        addValue(&g.sums[i], keys[keyCount + i], 1);
}

QByteArray jsonString(const QByteArray& utf8)
{
    QByteArray out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

QByteArray jsonNumber(double d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

void groupSumsValue(sqlite3_context* ctx)
{
    auto* slot = static_cast<GroupSumsSlot*>(sqlite3_aggregate_context(ctx, 0));
    std::unique_ptr<GroupSums> s(slot ? slot->state : nullptr);
    if (slot)
        slot->state = nullptr;
    QByteArray out = "[";
    if (s)
        for (const SumGroup& g : std::as_const(s->groups)) {
            if (out.size() > 1)
                out += ',';
            out += '[';
            for (int i = 0; i < g.keys.size(); ++i) {
                if (i)
                    out += ',';
                const GroupKey& k = g.keys[i];
                if (k.type == SQLITE_INTEGER)
                    out += QByteArray::number(k.integer);
                else if (k.type == SQLITE_FLOAT)
                    out += std::isfinite(k.real) ? jsonNumber(k.real) : QByteArray("null");
                else if (k.type == SQLITE_NULL)
                    out += "null";
                else
                    out += jsonString(k.text);
            }
            for (const MoneySum& m : g.sums) {
                out += ',';
                if (m.count == 0)
                    out += "null";
                else if (m.inexact > 0)
                    out += '"' + jsonNumber(double(m.scaled()) / double(MoneyScale) + m.fallback) + '"';
                else
                    out += '"' + scaledText(m.scaled()) + '"';
            }
            out += ']';
        }
    out += ']';
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// bit_or(integer): the bits of the group's values together, as PostgreSQL's
// aggregate of the same name; null over no value.
struct BitOr {
    sqlite3_int64 bits;
    int any;
};

void bitOrStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* s = static_cast<BitOr*>(sqlite3_aggregate_context(ctx, sizeof(BitOr)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    s->bits |= sqlite3_value_int64(argv[0]);
    s->any = 1;
}

void bitOrValue(sqlite3_context* ctx)
{
    const auto* s = static_cast<BitOr*>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->any)
        sqlite3_result_int64(ctx, s->bits);
    else
        sqlite3_result_null(ctx);
}

// row_hash(v1, ..., vn): the rows' hashes of the values given (each row's
// values in their order, each with its storage class) XORed together, as
// PostgreSQL's bit_xor(hashint8extended(hash_record_extended(T, 0), 0))
// does with its own hash of the table's rows; 0 over no row. A fixed
// function of the stored values: a digest kept by one run of the program is
// the one the next computes, also on a copy of the database file.
struct RowHash {
    sqlite3_uint64 bits;
};

void rowHashStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* s = static_cast<RowHash*>(sqlite3_aggregate_context(ctx, sizeof(RowHash)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    procedures::SqliteRowHash h;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER:
            h.addInteger(sqlite3_value_int64(argv[i]));
            break;
        case SQLITE_FLOAT:
            h.addReal(sqlite3_value_double(argv[i]));
            break;
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
            h.addText(t, sqlite3_value_bytes(argv[i]));
            break;
        }
        case SQLITE_BLOB: {
            const auto* b = static_cast<const char*>(sqlite3_value_blob(argv[i]));
            h.addText(b, sqlite3_value_bytes(argv[i]), procedures::SqliteRowHash::Blob);
            break;
        }
        default:
            h.addNull();
            break;
        }
    }
    s->bits ^= h.value();
}

void rowHashValue(sqlite3_context* ctx)
{
    const auto* s = static_cast<RowHash*>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_int64(ctx, s ? sqlite3_int64(s->bits) : 0);
}

void sumValue(sqlite3_context* ctx) { moneyResult(ctx, false); }
void totalValue(sqlite3_context* ctx) { moneyResult(ctx, true); }

} // namespace

void registerSqliteFunctions(pv::db::Connection& con)
{
    sqlite3* db = handleOf(con);
    const int flags = SQLITE_UTF8;
    auto* clock = new StatementClock;
    sqlite3_create_function_v2(db, "getdate", 0, flags, clock, fnGetDate, nullptr, nullptr,
                               [](void* c) { delete static_cast<StatementClock*>(c); });
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatementStart, clock);
    sqlite3_create_function_v2(db, "pv_session_id", 0, flags, &con, fnSessionId, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "pv_session_alive", 1, flags, &con, fnSessionAlive, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "fnAppParamGet", 2, flags, nullptr, fnAppParamGet, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "fnAddDays", 2, flags | SQLITE_DETERMINISTIC, nullptr, fnAddDays, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "fnDaysBetween", 2, flags | SQLITE_DETERMINISTIC, nullptr, fnDaysBetween, nullptr,
                               nullptr, nullptr);
    const int aggFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_window_function(db, "sum", 1, aggFlags, nullptr, moneyStep, sumValue, sumValue,
                                            moneyInverse, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(db, "total", 1, aggFlags, nullptr, moneyStep, totalValue, totalValue,
                                            moneyInverse, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "bit_or", 1, aggFlags, nullptr, nullptr, bitOrStep, bitOrValue, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "group_sums", -1, aggFlags, nullptr, nullptr, groupSumsStep, groupSumsValue,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "row_hash", -1, aggFlags, nullptr, nullptr, rowHashStep, rowHashValue,
                                        nullptr);
    if (rc != SQLITE_OK)
        throw pv::db::DbError(QStringLiteral("Cannot register the aggregates on SQLite: %1")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace pv::database
