// Legal holidays, working days of a work calendar and the salary
// parameters' look-up, with the procedures that give them to SQL callers.
#include "payroll/database/SetupProcedures.h"

#include <QHash>
#include <QSet>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payroll {

using namespace pv::database::procedures;

// Works the date out in the Julian calendar and only then shifts it to the Gregorian one. For
// 2024, a = 0, b = 1, c = 10, d = 25 and e = 6, so the sum is 145: month 145 / 31 = 4, day 145 %
// 31 + 1 = 22. April 22 plus 13 days is May 5, 2024.
QDate OrthodoxEaster(int year)
{
    // The Julian computus (Meeus), then the 13 days the Julian calendar
    // lags behind the Gregorian one from 1900 to 2099.
    const int a = year % 4;
    const int b = year % 7;
    const int c = year % 19;
    const int d = (19 * c + 15) % 30;
    // d is at most 29, so the 34 keeps the left side positive; % of a negative number would give a
    // negative e.
    const int e = (2 * a + 4 * b - d + 34) % 7;
    const int month = (d + e + 114) / 31;
    const int day = (d + e + 114) % 31 + 1;
    return QDate(year, month, day).addDays(13);
}

// Returns an invalid QDate for null or unreadable input, so callers test isValid() instead of
// catching an error. The time of day is dropped.
QDate dateOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Text goes through the storage format first; failing that, its first ten characters are read
    // as yyyy-MM-dd.
    const QString s = v.toString();
    const QDateTime dt = pv::db::parseStorageDateTime(s);
    if (dt.isValid())
        return dt.date();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

// Dates are bound to SQL as midnight. Ranges are therefore written as Data >= startOf(from) and
// Data < startOf(to + 1 day), which keeps rows of the last day that carry a time.
static QDateTime startOf(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Turns the holiday definitions into the dates of one year without writing anything. Null DeLaAn
// or PanaLaAn leaves that side of a definition's validity open.
static QList<Holiday> computeHolidays(pv::db::Connection& con, int year)
{
    const auto rs =
        con.select(QStringLiteral("select Denumire, Luna, Zi, FataDePaste from _HR_SarbatoareLegala "
                                  "where (DeLaAn is null or DeLaAn <= :y) and (PanaLaAn is null or PanaLaAn >= :y) "
                                  "order by IdSarbatoare"),
            params({{QStringLiteral("y"), year}}));
    const QDate easter = OrthodoxEaster(year);
    QMap<QDate, QString> days;
    for (const auto& r : rs.rows) {
        QDate d;
        // A set FataDePaste is a number of days from Easter and takes precedence over Luna and Zi:
        // 1 gives May 6 in 2024.
        if (!r[3].isNull())
            d = easter.addDays(r[3].toInt());
        else
            d = QDate(year, r[1].toInt(), r[2].toInt());
        // Skips dates that do not exist, such as February 29 in a common year, and offsets that
        // leave the year. When two definitions fall on one day the lower IdSarbatoare wins, since
        // the rows come in that order.
        if (d.isValid() && d.year() == year && !days.contains(d))
            days.insert(d, r[0].toString());
    }
    QList<Holiday> out;
    // QMap iterates by key, which gives the list its date order.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

// Computes the year afresh on each call and compares it with the stored rows, so a changed
// definition reaches _HR_Sarbatoare at the next call. A call that looks like a read may therefore
// write.
QList<Holiday> LegalHolidays(pv::db::Connection& con, int year)
{
    const QList<Holiday> days = computeHolidays(con, year);
    // Keep the year's rows of _HR_Sarbatoare as the definitions give them.
    const auto kept = con.select(QStringLiteral("select Data, Denumire from _HR_Sarbatoare where An = :y"),
        params({{QStringLiteral("y"), year}}));
    QHash<QDate, QString> have;
    for (const auto& r : kept.rows)
        have.insert(dateOf(r[0]), r[1].toString());
    // Equal sizes plus every computed day found under the same name means the two sets match. The
    // default "\x01" makes a missing day differ even from a holiday whose name is empty.
    bool same = have.size() == days.size();
    for (const Holiday& h : days)
        same = same && have.value(h.date, QStringLiteral("\x01")) == h.name;
    if (!same) {
        // The delete removes days that are no longer defined; the upsert below also takes over a
        // date already stored under another An.
        con.execute(QStringLiteral("delete from _HR_Sarbatoare where An = :y"), params({{QStringLiteral("y"), year}}));
        for (const Holiday& h : days)
            con.execute(QStringLiteral("insert into _HR_Sarbatoare (Data, An, Denumire) values (:d, :y, :n) "
                                       "on conflict (Data) do update set Denumire = :n, An = :y"),
                params({{QStringLiteral("d"), startOf(h.date)}, {QStringLiteral("y"), year},
                    {QStringLiteral("n"), h.name}}));
    }
    return days;
}

namespace {

// Which days of [from, to] are worked under a calendar.
QList<QDate> workedDays(pv::db::Connection& con, int idCalendar, const QDate& from, const QDate& to)
{
    QList<QDate> out;
    // A missing bound or a reversed range gives no days, not an error; the voucher code relies on
    // this when a clipped period turns out empty.
    if (!from.isValid() || !to.isValid() || to < from)
        return out;
    // These defaults stand when the calendar row is missing, as with id 0. When it exists, just
    // the value 1 makes the day free.
    bool satFree = true, sunFree = true;
    const auto cal =
        con.select(QStringLiteral("select IsSambataLiber, IsDuminicaLiber from _HR_Calendar where IdCalendar = :c"),
            params({{QStringLiteral("c"), idCalendar}}));
    if (!cal.isEmpty()) {
        satFree = cal.rows[0][0].toInt() == 1;
        sunFree = cal.rows[0][1].toInt() == 1;
    }
    // Holds both kinds of exception: IsLiber = 1 frees a day, any other value makes it worked,
    // even on a weekend.
    QHash<QDate, bool> exceptions;
    const auto ex = con.select(QStringLiteral("select Data, IsLiber from _HR_CalendarExceptii "
                                              "where IdCalendar = :c and Data >= :f and Data < :t"),
        params({{QStringLiteral("c"), idCalendar}, {QStringLiteral("f"), startOf(from)},
            {QStringLiteral("t"), startOf(to.addDays(1))}}));
    for (const auto& r : ex.rows)
        exceptions.insert(dateOf(r[0]), r[1].toInt() == 1);
    QSet<QDate> holidays;
    // A range over New Year needs the holidays of both years.
    for (int y = from.year(); y <= to.year(); ++y)
        for (const Holiday& h : LegalHolidays(con, y))
            holidays.insert(h.date);
    // The first rule that applies decides, so legal holidays count from Monday to Friday only.
    // With free weekends and holidays on May 1 and May 6, the range May 1 to 7, 2024 gives May 2,
    // 3 and 7.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        bool free;
        if (exceptions.contains(d))
            free = exceptions.value(d);
        else if (d.dayOfWeek() == Qt::Saturday)
            free = satFree;
        else if (d.dayOfWeek() == Qt::Sunday)
            free = sunFree;
        else
            free = holidays.contains(d);
        if (!free)
            out.append(d);
    }
    return out;
}

} // namespace

bool IsWorkingDay(pv::db::Connection& con, int idCalendar, const QDate& day)
{
    // An invalid day gives an empty list and so counts as not worked.
    return !workedDays(con, idCalendar, day, day).isEmpty();
}

// Both ends are included; a reversed or invalid range counts 0.
int WorkingDays(pv::db::Connection& con, int idCalendar, const QDate& from, const QDate& to)
{
    return int(workedDays(con, idCalendar, from, to).size());
}

// The operands are pasted in as SQL text, so a raw value must be passed as a parameter name or a
// quoted literal. PanaLa is inclusive. The firm is ranked before the date: a firm value from 2020
// that still holds beats a general one from 2024. If the firm has no value for that day, the
// general one is found.
QString ParamValueSql(const QString& codeSql, const QString& daySql, const QString& fgSql)
{
    // A firm's own parameter first (IdFG not null sorts before null), then
    // the general one.
    return QStringLiteral("(select PV.Valoare from _HR_Parametru P "
                          "join _HR_ParametruValoare PV on PV.IdParametru = P.IdParametru "
                          "where P.Cod = %1 and (P.IdFG is null or P.IdFG = %3) "
                          "and PV.DeLa <= %2 and (PV.PanaLa is null or PV.PanaLa >= %2) "
                          "order by case when P.IdFG is null then 1 else 0 end, PV.DeLa desc limit 1)")
        .arg(codeSql, daySql, fgSql);
}

// The day is bound at midnight, so a value whose PanaLa is stored as midnight of its last day
// still holds on that day.
QVariant ParamValue(pv::db::Connection& con, const QString& cod, const QDate& day, int idFG)
{
    return con.scalar(QStringLiteral("select ")
            + ParamValueSql(QStringLiteral(":cod"), QStringLiteral(":day"), QStringLiteral(":fg")),
        params({{QStringLiteral("cod"), cod}, {QStringLiteral("day"), startOf(day)}, {QStringLiteral("fg"), idFG}}));
}

// Takes a Money value as it is and converts anything else through double. ParamNotSet is not
// filtered out here: a stored -1000000 comes back as an amount, and the caller has to compare.
std::optional<pv::Money> ParamAmount(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType().id() == qMetaTypeId<pv::Money>())
        return v.value<pv::Money>();
    return pv::Money::fromDouble(v.toDouble());
}

namespace {

QDate inDate(ProcCall& call, const char* name) { return dateOf(call.in(QString::fromLatin1(name))); }

// spGetSarbatori: ZileSarbatori, the legal holidays of [@DeLa, @PanaLa]
// that fall from Monday to Friday (the days a leave does not count).
void getSarbatori(ProcCall& call)
{
    auto& con = call.connection();
    const QDate from = inDate(call, "@DeLa");
    const QDate to = inDate(call, "@PanaLa");
    int n = 0;
    // With a missing date the count stays 0 and the caller still gets its one row.
    if (from.isValid() && to.isValid())
        for (int y = from.year(); y <= to.year(); ++y)
            for (const Holiday& h : LegalHolidays(con, y))
                if (h.date >= from && h.date <= to && h.date.dayOfWeek() <= Qt::Friday)
                    ++n;
    call.resultFromQuery(
        QStringLiteral("select cast(:n as integer) as ZileSarbatori"), params({{QStringLiteral("n"), n}}));
}

// spGetSarbatoriLista: the legal holidays of [@DeLa, @PanaLa], Data and
// Denumire by date.
void getSarbatoriLista(ProcCall& call)
{
    auto& con = call.connection();
    const QDate from = inDate(call, "@DeLa");
    const QDate to = inDate(call, "@PanaLa");
    // Called for its side effect: it brings _HR_Sarbatoare up to date for every year in the range
    // before the query below reads that table.
    if (from.isValid() && to.isValid())
        for (int y = from.year(); y <= to.year(); ++y)
            LegalHolidays(con, y);
    call.resultFromQuery(QStringLiteral("select Data, Denumire from _HR_Sarbatoare where Data >= :f and Data < :t "
                                        "order by Data"),
        params({{QStringLiteral("f"), startOf(from)}, {QStringLiteral("t"), startOf(to.addDays(1))}}));
}

// _HR_GetZileLucratoare: ZileLucratoare, the working days of
// [@DeLa, @PanaLa] under the calendar @IdCalendar.
void getZileLucratoare(ProcCall& call)
{
    const int n = WorkingDays(call.connection(), int(call.inInt(QStringLiteral("@IdCalendar"))), inDate(call, "@DeLa"),
        inDate(call, "@PanaLa"));
    call.resultFromQuery(
        QStringLiteral("select cast(:n as integer) as ZileLucratoare"), params({{QStringLiteral("n"), n}}));
}

// fhrGetParam: Valoare, the parameter @Cod on @Data for the firm @IdFG
// (null when none holds); also in the output @Valoare.
void getParam(ProcCall& call)
{
    const QVariant v = ParamValue(call.connection(), call.inString(QStringLiteral("@Cod")), inDate(call, "@Data"),
        int(call.inInt(QStringLiteral("@IdFG"))));
    call.setOut(QStringLiteral("@Valoare"), v);
    // Runs the same expression again as a query, so the result set and @Valoare follow the same
    // rule.
    call.resultFromQuery(QStringLiteral("select ")
            + ParamValueSql(QStringLiteral(":cod"), QStringLiteral(":day"), QStringLiteral(":fg"))
            + QStringLiteral(" as Valoare"),
        params({{QStringLiteral("cod"), call.inString(QStringLiteral("@Cod"))},
            {QStringLiteral("day"), startOf(inDate(call, "@Data"))},
            {QStringLiteral("fg"), call.inInt(QStringLiteral("@IdFG"))}}));
}

} // namespace

// The parameter names declared here must match the strings the handlers ask for, such as "@DeLa"
// in inDate().
void registerCalendarProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(
        def("spGetSarbatori", {in("@DeLa", FieldType::DateTime), in("@PanaLa", FieldType::DateTime)}, getSarbatori));
    reg.add(def("spGetSarbatoriLista", {in("@DeLa", FieldType::DateTime), in("@PanaLa", FieldType::DateTime)},
        getSarbatoriLista));
    reg.add(def("_HR_GetZileLucratoare",
        {in("@IdCalendar", FieldType::Integer), in("@DeLa", FieldType::DateTime), in("@PanaLa", FieldType::DateTime)},
        getZileLucratoare));
    // Built by hand because in() is used for input parameters, while getParam() writes this one
    // back.
    pv::db::ProcParamDef out{QStringLiteral("@Valoare"), FieldType::Money, pv::db::ParamDirection::InputOutput, 0, {}};
    reg.add(def("fhrGetParam",
        {in("@Cod", FieldType::String, 50), in("@Data", FieldType::DateTime), in("@IdFG", FieldType::Integer), out},
        getParam));
}

} // namespace pv::payroll
