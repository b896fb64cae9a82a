/*
 * Loads what a salary month's calculation starts from and records what it applied. LoadMonth
 * yields the checked MonthRow that the other loaders take their firm, year and first and last day
 * from. Annexes are cut to the month, WorkDays answers which days are worked, and leaves,
 * deductions and bonuses come back as plain structs. Planned deductions become amounts in
 * DeductionAmount and are then held to the month's caps by DeductionCaps, which counts what each
 * call takes. The Clear functions remove the rows of an earlier run, and the Write functions only
 * insert, so a repeated run clears first.
 */
#include "payroll/database/MonthData.h"

#include <charconv>

#include "payroll/database/MonthSalary.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Procedures.h"
#include "platform/db/Statement.h"

namespace pv::database::payroll {

// Takes the calendar day from whatever form a date column arrives in: date-time, date or stored
// text. Null gives an invalid QDate, which callers test with isValid() to mean that there is no
// date.
QDate DateOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.userType() == QMetaType::QDate)
        return v.toDate();
    return pv::db::parseStorageDateTime(v.toString()).date();
}

QString DayNumberOf(const pv::db::Connection& con, const QString& column)
{
    // SQLite's julianday counts from noon: half a day more, cut to a whole
    // number, is the day the stored text names, whatever its time.
    if (con.engine() == pv::db::Engine::SQLite)
        return QStringLiteral("cast(julianday(%1) + 0.5 as integer)").arg(column);
    // The difference of two dates is a whole number of days, and adding the Julian day of
    // 2000-01-01 (2451545) puts it on QDate's scale: 2000-01-02 gives 1 + 2451545 = 2451546. Both
    // branches must give the same number for the same day, because DateOfDayNumber reads either.
    return QStringLiteral("(cast(%1 as date) - date '2000-01-01' + %2)").arg(column).arg(QDate(2000, 1, 1).toJulianDay());
}

QDate DateOfDayNumber(const QVariant& v)
{
    // Null has to be caught before the conversion: toLongLong() would make it 0, which is a real,
    // very early Julian day and not an invalid date.
    return v.isNull() ? QDate() : QDate::fromJulianDay(v.toLongLong());
}

pv::db::ResultSet SelectTyped(pv::db::Connection& con, const QString& sql, const pv::db::Params& params,
                              const pv::db::ColumnTypeHints& computed)
{
    // The hints concern SQLite alone, so the other engines take the plain select and `computed`
    // goes unused.
    if (con.engine() != pv::db::Engine::SQLite)
        return con.select(sql, params);
    pv::db::Statement st(con, sql);
    st.setColumnTypeHints(computed);
    return pv::db::readAllRows(*st.run(params));
}

// Reads one month by its key and throws DbError when there is no such row or when its year or
// month is unusable, so a returned MonthRow always has a valid first() and last().
MonthRow LoadMonth(pv::db::Connection& con, int IdLunaSalariu)
{
    const auto rows = con.select(QStringLiteral("select IdLunaSalariu, idFG, An, Luna, Stare from _HR_LunaSalariu "
                                                "where IdLunaSalariu = :m"),
                                 pv::db::params({{QStringLiteral("m"), IdLunaSalariu}}));
    if (rows.isEmpty())
        throw pv::db::DbError(QStringLiteral("Luna salariala %1 nu exista.").arg(IdLunaSalariu));
    MonthRow m;
    m.IdLunaSalariu = rows.rows[0][0].toInt();
    m.idFG = rows.rows[0][1].toInt();
    m.An = rows.rows[0][2].toInt();
    m.Luna = rows.rows[0][3].toInt();
    m.closed = rows.rows[0][4].toInt() != 0;
    // A null year or month reads as 0 and fails here as well. Without this check first() would be
    // an invalid date, and every comparison with the month's bounds would go wrong further on.
    if (m.An < 1900 || m.Luna < 1 || m.Luna > 12)
        throw pv::db::DbError(QStringLiteral("Luna salariala %1 nu are anul si luna.").arg(IdLunaSalariu));
    return m;
}

// Reads every annex of the firm, or of one employee, whatever its dates, and does the cutting to
// the month in the loop below. The statement's order matters: the step that lets a later annex end
// the earlier one looks only at the last annex added, so annexes of a contract must come together
// and by start.
QList<Annex> LoadAnnexes(pv::db::Connection& con, const MonthRow& m, int IdAngajat)
{
    // The dates as day numbers, typed as such (see SelectTyped).
    const auto rows = SelectTyped(
        con,
        QStringLiteral("select X.IdAngajat, X.IdContract, X.IdContractAditional, %1 as XDeLa, %2 as XPanaLa, "
                       "%3 as CDeLa, %4 as CPanaLa, X.SalIncadrare, X.OreLucruZi, X.Avans, X.IsAvansProcentual, "
                       "C.IdCalendar, %5 as AIncetare, C.IsConstructii, X.IsFunctieBaza, C.IsAgroalimentar, C.IsIT "
                       "from _HR_AngajatContractAditional X "
                       "join _HR_AngajatContract C on C.IdContract = X.IdContract "
                       "join _HR_Angajat A on A.IdAngajat = X.IdAngajat "
                       "where A.IdFG = :fg and (:a = 0 or X.IdAngajat = :a) "
                       "order by X.IdAngajat, X.IdContract, X.DeLa, X.IdContractAditional")
            .arg(DayNumberOf(con, QStringLiteral("X.DeLa")), DayNumberOf(con, QStringLiteral("X.PanaLa")),
                 DayNumberOf(con, QStringLiteral("C.DeLa")), DayNumberOf(con, QStringLiteral("C.PanaLa")),
                 DayNumberOf(con, QStringLiteral("A.DataIncetare"))),
        pv::db::params({{QStringLiteral("fg"), m.idFG}, {QStringLiteral("a"), IdAngajat}}),
        {{QStringLiteral("xdela"), pv::db::FieldType::LargeInt},
         {QStringLiteral("xpanala"), pv::db::FieldType::LargeInt},
         {QStringLiteral("cdela"), pv::db::FieldType::LargeInt},
         {QStringLiteral("cpanala"), pv::db::FieldType::LargeInt},
         {QStringLiteral("aincetare"), pv::db::FieldType::LargeInt}});
    QList<Annex> out;
    for (const auto& r : rows.rows) {
        const QDate annexFrom = DateOfDayNumber(r[3]), annexTo = DateOfDayNumber(r[4]);
        const QDate contractFrom = DateOfDayNumber(r[5]), contractTo = DateOfDayNumber(r[6]);
        const QDate ended = DateOfDayNumber(r[12]);
        // The start only moves later and the end only earlier, and a missing date leaves its side
        // open. For March, an annex from 10 March without an end, under a contract that ends on 20
        // March, covers 10 to 20 March.
        QDate from = std::max(m.first(), annexFrom.isValid() ? annexFrom : m.first());
        QDate to = annexTo.isValid() ? std::min(m.last(), annexTo) : m.last();
        if (contractFrom.isValid())
            from = std::max(from, contractFrom);
        if (contractTo.isValid())
            to = std::min(to, contractTo);
        if (ended.isValid())
            to = std::min(to, ended);
        // No day of the month is left, so the annex was not in force in it. Skipping it here also
        // keeps it from cutting short the annex before it.
        if (from > to)
            continue;
        Annex a;
        a.IdAngajat = r[0].toInt();
        a.IdContract = r[1].toInt();
        a.IdContractAditional = r[2].toInt();
        a.from = from;
        a.to = to;
        a.salariu = MoneyOf(r[7]);
        const double ore = MoneyOf(r[8]).toDouble();
        // Hours are rounded to the nearest whole number, 7.5 to 8 and 6.4 to 6; a missing, zero or
        // negative value counts as 8 hours.
        a.oreZi = ore <= 0 ? 8 : int(ore + 0.5);
        a.avans = MoneyOf(r[9]);
        a.avansProcentual = r[10].toInt() != 0;
        a.idCalendar = r[11].toInt();
        a.construction = r[13].toInt() != 0;
        // A flag that was never filled in counts as the base function; only a stored 0 says
        // otherwise.
        a.baseFunction = r[14].isNull() || r[14].toInt() != 0;
        a.agriculture = r[15].toInt() != 0;
        // The earlier of the contract's end and the employee's leaving is what counts: a contract
        // to 31 March and a leaving on 15 March give 15 March. It is kept only when it falls in
        // this month, and the annex's own end plays no part, since another annex may follow it.
        QDate ends = contractTo;
        if (ended.isValid() && (!ends.isValid() || ended < ends))
            ends = ended;
        if (ends.isValid() && ends >= m.first() && ends <= m.last())
            a.ends = ends;
        a.it = r[16].toInt() != 0;
        // A later annex of the same contract ends the earlier one.
        if (!out.isEmpty() && out.last().IdContract == a.IdContract && out.last().to >= a.from)
            out.last().to = a.from.addDays(-1);
        // The cut can leave the earlier annex without days. Two open annexes of one contract that
        // both began before March both start on 1 March here; the first is then cut to end on the
        // last day of February and is dropped, so the later one stands for the whole month.
        if (!out.isEmpty() && out.last().from > out.last().to)
            out.removeLast();
        out << a;
    }
    return out;
}

// Gathers the holidays once, at construction; calendars are read later, when first asked for. The
// connection is held by reference and must outlive the object.
WorkDays::WorkDays(pv::db::Connection& con, const MonthRow& m) : m_con(con), m_month(m)
{
    // The legal holidays come from the set-up's list of them (computed from
    // their rules, Easter and Pentecost included) when it is there, and
    // from the stored holidays of the year otherwise.
    auto& registry = pv::db::ProcedureRegistry::instance();
    if (registry.find(QStringLiteral("spGetSarbatoriLista"))) {
        pv::db::Params p;
        p.set(QStringLiteral("@DeLa"), QDateTime(m.first(), QTime(0, 0)));
        p.set(QStringLiteral("@PanaLa"), QDateTime(m.last(), QTime(0, 0)));
        const pv::db::ResultSet rows = con.callProcedure(QStringLiteral("spGetSarbatoriLista"), p);
        // The column is looked up by name, and a result without it adds no holidays.
        const int data = rows.columnIndex(QStringLiteral("Data"));
        for (const auto& r : rows.rows)
            if (data >= 0)
                m_holidays.insert(DateOf(r[data]));
    }
    // The stored holidays of the whole year are read in either case and join the same set, where a
    // day given by both sources counts once.
    const auto rows = con.select(QStringLiteral("select Data from _HR_Sarbatoare where An = :a"),
                                 pv::db::params({{QStringLiteral("a"), m.An}}));
    for (const auto& r : rows.rows)
        m_holidays.insert(DateOf(r[0]));
}

// Reads a calendar at its first use and keeps it. The reference points into m_calendars, and
// loading another calendar may move the entries, so it should not be held across another call.
const WorkDays::Calendar& WorkDays::calendar(int idCalendar)
{
    auto it = m_calendars.find(idCalendar);
    if (it != m_calendars.end())
        return *it;
    // A key without a calendar row, such as 0 from an annex that names none, keeps the defaults:
    // Saturday and Sunday free.
    Calendar c;
    const auto head = m_con.select(QStringLiteral("select IsSambataLiber, IsDuminicaLiber from _HR_Calendar "
                                                  "where IdCalendar = :c"),
                                   pv::db::params({{QStringLiteral("c"), idCalendar}}));
    if (!head.isEmpty()) {
        c.saturdayFree = head.rows[0][0].toInt() != 0;
        c.sundayFree = head.rows[0][1].toInt() != 0;
    }
    const auto ex = m_con.select(QStringLiteral("select Data, IsLiber from _HR_CalendarExceptii where IdCalendar = :c"),
                                 pv::db::params({{QStringLiteral("c"), idCalendar}}));
    for (const auto& r : ex.rows)
        c.exceptions.insert(DateOf(r[0]), r[1].toInt() != 0);
    return *m_calendars.insert(idCalendar, c);
}

// The first rule that knows the day decides: the calendar's exception, then the legal holiday,
// then the weekend. The order is what lets an exception turn a Sunday or a legal holiday into a
// work day, or free an ordinary Tuesday.
bool WorkDays::isWorkDay(const QDate& d, int idCalendar)
{
    const Calendar& c = calendar(idCalendar);
    // The stored flag says that the day is free, so it is turned round for the answer.
    if (auto it = c.exceptions.constFind(d); it != c.exceptions.constEnd())
        return !*it;
    if (m_holidays.contains(d))
        return false;
    // Qt numbers the days from Monday as 1, so 6 is Saturday and 7 is Sunday.
    if (d.dayOfWeek() == 6)
        return !c.saturdayFree;
    if (d.dayOfWeek() == 7)
        return !c.sundayFree;
    return true;
}

int WorkDays::workDaysInMonth(int idCalendar)
{
    // Asked once per employee: counted once per calendar.
    const auto known = m_monthDays.constFind(idCalendar);
    if (known != m_monthDays.constEnd())
        return *known;
    int n = 0;
    // Both ends are included. March 2024 has 31 days, of which 5 are Saturdays and 5 Sundays, so a
    // calendar that frees both gives 21 work days before holidays and exceptions.
    for (QDate d = m_month.first(); d <= m_month.last(); d = d.addDays(1))
        n += isWorkDay(d, idCalendar) ? 1 : 0;
    m_monthDays.insert(idCalendar, n);
    return n;
}

// Reads the leaves of the firm's employees whatever their dates and keeps those of a known kind
// that touch the month. Their dates stay whole and are not cut to the month as the annexes are, so
// a leave may begin before it or end after it.
QList<Leave> LoadLeaves(pv::db::Connection& con, const MonthRow& m, int IdAngajat)
{
    const auto rows = con.select(
        QStringLiteral("select C.IdConcediu, C.IdAngajat, E.Cod, C.DeLa, C.PanaLa, B.IsContinuare, K.Cod "
                       "from _HR_AngajatConcediu C "
                       "join _HR_Angajat A on A.IdAngajat = C.IdAngajat "
                       "left join _ElemDictionar E on E.IdElemDic = C.IdTipConcediu "
                       "left join _HR_AngajatConcediuBoala B on B.IdConcediu = C.IdConcediu "
                       "left join _ElemDictionar K on K.IdElemDic = B.IdCodIndemnizatie "
                       "where A.IdFG = :fg and (:a = 0 or C.IdAngajat = :a) order by C.IdAngajat, C.DeLa"),
        pv::db::params({{QStringLiteral("fg"), m.idFG}, {QStringLiteral("a"), IdAngajat}}));
    QList<Leave> out;
    for (const auto& r : rows.rows) {
        Leave l;
        l.IdConcediu = r[0].toInt();
        l.IdAngajat = r[1].toInt();
        // Codes are compared trimmed and in upper case. One that is not in the list below, or is
        // missing, gives LeaveKind::None, and the leave is then left out.
        const QString cod = r[2].toString().trimmed().toUpper();
        l.kind = cod == QLatin1String("CO")    ? LeaveKind::Annual
                 : cod == QLatin1String("CM")  ? LeaveKind::Medical
                 : cod == QLatin1String("CFP") ? LeaveKind::Unpaid
                 : cod == QLatin1String("ST") || cod == QLatin1String("STB") ? LeaveKind::TechnicalUnemployment
                                                                                    : LeaveKind::None;
        l.stateBorne = cod == QLatin1String("STB");
        l.from = DateOf(r[3]);
        l.to = DateOf(r[4]);
        l.continuation = r[5].toInt() != 0;
        const QString indemnity = r[6].toString().trimmed();
        if (l.kind == LeaveKind::Medical)
            l.indemnityCode = indemnity;
        // An accident on the way to or from work (02) is a work accident too
        // (Legea 319/2006 art. 30), paid and declared as 03 and 04.
        l.accident = l.kind == LeaveKind::Medical &&
                     (indemnity == QLatin1String("02") || indemnity == QLatin1String("03") ||
                      indemnity == QLatin1String("04"));
        // Two periods overlap when each starts no later than the other ends: a leave from 28
        // February to 3 March touches March, since 3 March is not before the 1st and 28 February
        // is not after the 31st. A leave without both dates is left out.
        if (l.kind == LeaveKind::None || !l.from.isValid() || !l.to.isValid() || l.to < m.first() ||
            l.from > m.last())
            continue;
        out << l;
    }
    return out;
}

// The batch size asked for is raised to at least 5000 rows: the default 100 becomes 5000, while
// 8000 stays 8000. The connection is held by reference and must still be open when the object is
// destroyed, because the destructor may write.
BatchInsert::BatchInsert(pv::db::Connection& con, const QString& table, const QStringList& columns, int batch)
    : m_con(con),
      m_table(table),
      m_columnNames(columns),
      // The rows go to the server bound (no statement text to parse), so a
      // batch is bounded only by the memory it holds.
      m_batch(std::max(batch, 5000))
{
}

// Destructors do not let exceptions out by default, and a failed last write would end the program;
// noexcept(false) lets the error reach the caller instead. When an error is already passing
// through, the rows still held are dropped, as a second exception would end the program too.
BatchInsert::~BatchInsert() noexcept(false)
{
    // What is left is written unless an error is already on its way.
    if (std::uncaught_exceptions() == 0)
        flush();
}

// Holds one row, its values in the order of the constructor's columns, and writes the batch once
// it is full. The whole row is checked before it is held, so a refused row is never partly kept.
void BatchInsert::add(const QVariantList& values)
{
    // Only values of the kinds the stage procedures compute are written;
    // anything else is refused rather than guessed.
    // Checked by kind first: a fill writes tens of thousands of rows, and
    // the kinds allowed need no look at whether the value is null.
    const int moneyKind = qMetaTypeId<Money>();
    for (const QVariant& v : values) {
        switch (const int kind = v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Bool: case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QString:
            continue;
        default:
            // Money gets its type number at run time and so cannot be a case label above. A null
            // passes whatever its kind, while a plain double ends at the error.
            if (kind == moneyKind || v.isNull())
                continue;
            throw pv::db::DbError(QStringLiteral("Valoare nepermisa la scrierea randurilor lunii salariale."));
        }
    }
    m_rows << values;
    if (m_rows.size() >= m_batch)
        flush();
}

void BatchInsert::flush()
{
    if (m_rows.isEmpty())
        return;
    // The held rows are moved out before the write. If insertRows throws, m_rows is already empty,
    // and the destructor does not try the same rows a second time.
    const QList<QVariantList> rows = std::exchange(m_rows, {});
    m_con.insertRows(m_table, m_columnNames, rows);
}

namespace {
// The two conditions split the deductions without overlap: 1 belongs to the advance, and
// everything else, a missing value included, to the settlement. The text expects
// _HR_AngajatRetinere under the alias R in the statement it is added to.
QString deductionStageFilter(DeductionStage stage)
{
    return stage == DeductionStage::Advance ? QStringLiteral("coalesce(R.laAvansOrLichidare, 2) = 1")
                                            : QStringLiteral("coalesce(R.laAvansOrLichidare, 2) <> 1");
}
} // namespace

QHash<int, QList<Deduction>> LoadDeductions(pv::db::Connection& con, const MonthRow& m, int IdAngajat,
                                            DeductionStage stage)
{
    // The key year * 12 + month runs on across years: December 2023 is 24288 and January 2024 is
    // 24289. Only months strictly before this one count towards what was already taken, so a
    // repeated run does not see its own earlier rows as paid debt. The last day is bound at
    // 23:59:59, so a deduction that starts during that day is still included.
    const auto rows = con.select(
        QStringLiteral("select R.IdRetinere, R.IdAngajat, coalesce(R.SumaLunara, R.Valoare, 0), "
                       "coalesce(R.retValOrProc, 1), coalesce(R.dinBrutOrNet, 2), coalesce(R.SumaTotala, 0), "
                       "coalesce((select sum(X.Valoare) from _HR_Retinere X join _HR_LunaSalariu L on "
                       "L.IdLunaSalariu = X.IdLunaSalariu where X.IdRetinere = R.IdRetinere "
                       "and L.An * 12 + L.Luna < :key), 0), coalesce(R.LimitaLunara, 0), R.IsLimitaProcent, D.Nume, E.Cod "
                       "from _HR_AngajatRetinere R "
                       "left join _ElemDictionar E on E.IdElemDic = R.IdTipRetinere "
                       "left join _Dictionar D on D.IdDic = E.IdDic "
                       "join _HR_Angajat A on A.IdAngajat = R.IdAngajat "
                       "where A.IdFG = :fg and (:a = 0 or R.IdAngajat = :a) and R.IsActiv = 1 "
                       "and (R.DataInceput is null or R.DataInceput <= :last) "
                       "and (R.DataSfarsit is null or R.DataSfarsit >= :first) and ") +
            deductionStageFilter(stage) + QStringLiteral(" order by R.IdAngajat, R.IdRetinere"),
        pv::db::params({{QStringLiteral("fg"), m.idFG},
                        {QStringLiteral("a"), IdAngajat},
                        {QStringLiteral("first"), QDateTime(m.first(), QTime(0, 0))},
                        {QStringLiteral("last"), QDateTime(m.last(), QTime(23, 59, 59))},
                        {QStringLiteral("key"), m.An * 12 + m.Luna}}));
    QHash<int, QList<Deduction>> out;
    // The braces fill Deduction by position, so the selected columns, this list and the order of
    // the struct's fields must change together.
    for (const auto& r : rows.rows)
        out[r[1].toInt()].append({r[0].toInt(), r[1].toInt(), MoneyOf(r[2]), r[3].toInt() == 2, r[4].toInt() == 1,
                                  MoneyOf(r[5]), MoneyOf(r[6]), MoneyOf(r[7]), r[8].toInt() != 0,
                                  r[9].toString() == QLatin1String("Popriri"),
                                  r[9].toString() == QLatin1String("Popriri") &&
                                      r[10].toString().trimmed().toUpper() == QLatin1String("PA")});
    return out;
}

// The limits apply one after the other, and the smallest wins. With 25 % of a net of 3000 the
// amount is 750; a monthly limit of 500 brings it to 500; a debt of 10000 with 9700 already taken
// leaves 300, which is the result. The law's caps are not applied here but in DeductionCaps::take.
Money DeductionAmount(const Deduction& d, Money gross, Money net)
{
    Money amount = d.valoare;
    if (d.percent) {
        // A percentage of a zero or negative base takes nothing, instead of giving a negative
        // deduction.
        const Money base = d.ofGross ? gross : net;
        amount = base <= Money() ? Money() : (base * d.valoare / Money::fromInt(100)).rounded(2);
    }
    // Zero means no limit. A percentage limit is always taken of the net, even when the deduction
    // itself is a percentage of the gross.
    if (d.limitaLunara > Money()) {
        const Money limit =
            d.limitaProcent ? (std::max(net, Money()) * d.limitaLunara / Money::fromInt(100)).rounded(2) : d.limitaLunara;
        amount = std::min(amount, limit);
    }
    // When earlier months took as much as the debt or more, the rest is held at zero and the
    // deduction stops.
    if (d.sumaTotala > Money())
        amount = std::min(amount, std::max(d.sumaTotala - d.aplicat, Money()));
    return std::max(amount, Money());
}

// Walks back from one certificate to the next until it meets one that is not a continuation or
// finds none earlier. The result points into `others`, so the list must outlive it.
const ChainCertificate* ChainStartAmong(const QList<ChainCertificate>& others, const QDate& from, bool continuation,
                                        const QString& serieInitial, const QString& numarInitial)
{
    // Blank texts never match, not even each other; otherwise certificates without a series or
    // number would all seem to name one another.
    const auto same = [](const QString& a, const QString& b) {
        return !a.trimmed().isEmpty() && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const ChainCertificate* first = nullptr;
    QDate start = from;
    QString serie = serieInitial, numar = numarInitial;
    // Each step moves to an earlier certificate, so the walk ends.
    for (int guard = 0; continuation && start.isValid() && guard <= others.size(); ++guard) {
        const ChainCertificate* named = nullptr;
        const ChainCertificate* before = nullptr;
        for (const ChainCertificate& c : others) {
            if (!c.from.isValid() || c.from >= start)
                continue;
            if (same(serie, c.serie) && same(numar, c.numar))
                named = &c;
            // The certificate it continues ends before it starts (a weekend
            // between them is allowed: the closest earlier one).
            if (c.to.isValid() && c.to < start && (!before || c.to > before->to))
                before = &c;
        }
        // The named certificate wins over the closest one by date. Take a continuation from 11
        // March that names none, after an initial certificate of 1 to 5 March and a continuation
        // of 6 to 8 March: the first step finds the one ending on the 8th, the second the one
        // ending on the 5th, and the walk stops there because that one is initial.
        const ChainCertificate* next = named ? named : before;
        if (!next)
            break;
        first = next;
        start = next->from;
        // From here on the walk follows the certificate just found: its own flag decides whether
        // to go on, and its own named initial certificate is the one looked for.
        continuation = next->continuation;
        serie = next->serieInitial;
        numar = next->numarInitial;
    }
    return first;
}

// Returns `from` itself for an initial certificate, for an invalid date and when no earlier
// certificate fits, so the caller always gets a usable start if it gave one.
QDate MedicalChainStart(pv::db::Connection& con, int IdAngajat, int IdTipConcediu, const QDate& from,
                        bool continuation, int self)
{
    if (!continuation || !from.isValid())
        return from;
    const auto rows = con.select(
        QStringLiteral("select C.IdConcediu, C.DeLa, C.PanaLa, coalesce(B.IsContinuare, 0), B.SerieCertificat, "
                       "B.NrCertificat, B.SeriaCertificatInitial, B.NrCertificatInitial "
                       "from _HR_AngajatConcediu C left join _HR_AngajatConcediuBoala B on B.IdConcediu = C.IdConcediu "
                       "where C.IdAngajat = :a and C.IdTipConcediu = :t and C.DeLa < :s"),
        pv::db::params({{QStringLiteral("a"), IdAngajat},
                        {QStringLiteral("t"), IdTipConcediu},
                        {QStringLiteral("s"), QDateTime(from, QTime(0, 0))}}));
    QList<ChainCertificate> others;
    for (const auto& r : rows.rows) {
        // The stored row of the certificate itself may carry an earlier start than the `from`
        // being asked about, and it must not be found as its own predecessor.
        if (self > 0 && r[0].toInt() == self)
            continue;
        others << ChainCertificate{DateOf(r[1]), DateOf(r[2]), r[3].toInt() != 0, r[4].toString(),
                                   r[5].toString(), r[6].toString(), r[7].toString()};
    }
    // For a certificate not yet stored the series and number stay blank, so its first step back
    // goes by dates alone.
    QString serie, numar;
    if (self > 0) {
        const auto own = con.select(QStringLiteral("select SeriaCertificatInitial, NrCertificatInitial from "
                                                   "_HR_AngajatConcediuBoala where IdConcediu = :c"),
                                    pv::db::params({{QStringLiteral("c"), self}}));
        if (!own.isEmpty()) {
            serie = own.rows[0][0].toString();
            numar = own.rows[0][1].toString();
        }
    }
    const ChainCertificate* first = ChainStartAmong(others, from, true, serie, numar);
    return first ? first->from : from;
}

// m_room is what this stage may still take, with the earlier stage already subtracted from the
// percentage cap. The garnishment caps are for the whole month, and m_taken starts from `before`
// so that they are measured against both stages.
DeductionCaps::DeductionCaps(const SalaryParams& p, Money net, Money payable, DeductionsTaken before)
    : m_before(before), m_taken(before)
{
    const Money hundred = Money::fromInt(100);
    const Money positive = std::max(net, Money());
    // A divisor of zero or less sets no smaller share: the cap is then the whole positive net.
    auto part = [&](int divisor) { return divisor > 0 ? (positive / Money::fromInt(divisor)).rounded(2) : positive; };
    // With a 50 % cap, a net of 3000 and 400 taken before, the room is 1500 - 400 = 1100, or
    // `payable` when that is less. `payable` is used as given, without subtracting `before`. The
    // room can fall below zero, and take() then gives nothing.
    m_room = std::min((positive * p.retineriProcentMax / hundred).rounded(2) - before.total, payable);
    m_garnishAll = part(p.poprireIntretinereDivizor);
    m_garnishOrdinary = part(p.poprireDivizor);
}

// Grants as much of `wanted` as the caps leave and counts it at once, so the order of the calls
// decides who gets the money. With caps of 1000 for ordinary and 1500 for all garnishments, and
// enough room, an ordinary one wanting 1200 gets 1000, and a maintenance one wanting 800 then gets
// 500.
Money DeductionCaps::take(const Deduction& d, Money wanted)
{
    // The total includes the earlier stage, which m_room has already given up; subtracting
    // m_before keeps it from being counted twice.
    Money amount = std::min(wanted, m_room - (m_taken.total - m_before.total));
    if (d.garnishment) {
        amount = std::min(amount, m_garnishAll - m_taken.garnished);
        if (!d.maintenance)
            amount = std::min(amount, m_garnishOrdinary - m_taken.garnishedOrdinary);
    }
    if (amount <= Money())
        return Money();
    m_taken.total += amount;
    if (d.garnishment)
        m_taken.garnished += amount;
    if (d.garnishment && !d.maintenance)
        m_taken.garnishedOrdinary += amount;
    return amount;
}

// Sums the recorded rows into the three totals that DeductionCaps expects as `before`. An employee
// with no recorded deduction has no entry. Stage and type are read from the planned deduction as
// it stands now, and the test for garnishments must agree with the one in LoadDeductions.
QHash<int, DeductionsTaken> TakenAtAdvance(pv::db::Connection& con, const MonthRow& m, int IdAngajat)
{
    const auto rows = con.select(
        QStringLiteral("select R.IdAngajat, X.Valoare, D.Nume, E.Cod from _HR_Retinere X "
                       "join _HR_AngajatRetinere R on R.IdRetinere = X.IdRetinere "
                       "left join _ElemDictionar E on E.IdElemDic = R.IdTipRetinere "
                       "left join _Dictionar D on D.IdDic = E.IdDic "
                       "where X.IdLunaSalariu = :m and (:a = 0 or R.IdAngajat = :a) and ") +
            deductionStageFilter(DeductionStage::Advance),
        pv::db::params({{QStringLiteral("m"), m.IdLunaSalariu}, {QStringLiteral("a"), IdAngajat}}));
    QHash<int, DeductionsTaken> out;
    for (const auto& r : rows.rows) {
        DeductionsTaken& t = out[r[0].toInt()];
        const Money v = MoneyOf(r[1]);
        t.total += v;
        if (r[2].toString() == QLatin1String("Popriri")) {
            t.garnished += v;
            if (r[3].toString().trimmed().toUpper() != QLatin1String("PA"))
                t.garnishedOrdinary += v;
        }
    }
    return out;
}

// Deletes only the rows whose planned deduction belongs to the stage, so clearing the settlement
// leaves the advance's rows for TakenAtAdvance to read.
void ClearAppliedDeductions(pv::db::Connection& con, const MonthRow& m, int IdAngajat, DeductionStage stage)
{
    con.execute(QStringLiteral("delete from _HR_Retinere where IdLunaSalariu = :m and IdRetinere in "
                               "(select R.IdRetinere from _HR_AngajatRetinere R where (:a = 0 or R.IdAngajat = :a) and ") +
                    deductionStageFilter(stage) + QStringLiteral(")"),
                pv::db::params({{QStringLiteral("m"), m.IdLunaSalariu}, {QStringLiteral("a"), IdAngajat}}));
}

// Inserts without looking for an existing row; ClearAppliedDeductions has to come first when a
// stage is run again.
void WriteAppliedDeduction(pv::db::Connection& con, const MonthRow& m, int IdRetinere, Money valoare)
{
    con.execute(QStringLiteral("insert into _HR_Retinere (IdRetinere, IdLunaSalariu, Valoare) values (:r, :m, :v)"),
                pv::db::params({{QStringLiteral("r"), IdRetinere},
                                {QStringLiteral("m"), m.IdLunaSalariu},
                                {QStringLiteral("v"), QVariant::fromValue(valoare)}}));
}

// The statement picks the bonuses whose period touches the month, and the loop then applies their
// frequency, which depends on the month they start in.
QHash<int, QList<Bonus>> LoadBonuses(pv::db::Connection& con, const MonthRow& m, int IdAngajat)
{
    const auto rows = con.select(
        QStringLiteral("select B.IdBonus, B.IdAngajat, B.SumaLei, D.Nume, F.Cod, B.DataInceput "
                       "from _HR_AngajatBonus B join _HR_Angajat A on A.IdAngajat = B.IdAngajat "
                       "join _ElemDictionar E on E.IdElemDic = B.IdTipBonus join _Dictionar D on D.IdDic = E.IdDic "
                       "left join _ElemDictionar F on F.IdElemDic = B.IdTipFrecv "
                       "where A.IdFG = :fg and (:a = 0 or B.IdAngajat = :a) and B.IsActiv = 1 "
                       "and B.IsSumaBruta = 1 and B.IsNatura = 0 and (B.IdValuta is null or B.IdValuta = 0) "
                       "and B.DataInceput <= :last and (B.DataSfarsit is null or B.DataSfarsit >= :first) "
                       "and D.Nume in ('Premii', 'AlteDrepturi') "
                       "order by B.IdAngajat, B.IdBonus"),
        pv::db::params({{QStringLiteral("fg"), m.idFG},
                        {QStringLiteral("a"), IdAngajat},
                        {QStringLiteral("first"), QDateTime(m.first(), QTime(0, 0))},
                        {QStringLiteral("last"), QDateTime(m.last(), QTime(23, 59, 59))}}));
    QHash<int, QList<Bonus>> out;
    for (const auto& r : rows.rows) {
        const QString frequency = r[4].toString().trimmed().toUpper();
        const QDate start = DateOf(r[5]);
        // A bonus starting on 15 May 2022 is paid only in May 2022 when its code is U, and every
        // May while its period lasts when it is A. Any other code, or none, pays in each month of
        // the period.
        const bool once = frequency == QLatin1String("U"), yearly = frequency == QLatin1String("A");
        if (once && (start.year() != m.An || start.month() != m.Luna))
            continue;
        if (yearly && start.month() != m.Luna)
            continue;
        const Money suma = MoneyOf(r[2]);
        if (suma.isZero())
            continue;
        out[r[1].toInt()].append({r[0].toInt(), r[1].toInt(), suma, r[3].toString() == QLatin1String("AlteDrepturi")});
    }
    return out;
}

// The sums have to be read before the delete, which removes the very rows they come from. Both
// statements share the same parameters and so cover the same month and employee.
QHash<int, QPair<Money, Money>> ClearAppliedBonuses(pv::db::Connection& con, const MonthRow& m, int IdAngajat)
{
    const pv::db::Params key = pv::db::params({{QStringLiteral("m"), m.IdLunaSalariu}, {QStringLiteral("a"), IdAngajat}});
    const auto rows = con.select(
        QStringLiteral("select B.IdAngajat, D.Nume, X.Valoare from _HR_Bonus X "
                       "join _HR_AngajatBonus B on B.IdBonus = X.IdBonus "
                       "left join _ElemDictionar E on E.IdElemDic = B.IdTipBonus "
                       "left join _Dictionar D on D.IdDic = E.IdDic "
                       "where X.IdLunaSalariu = :m and (:a = 0 or B.IdAngajat = :a)"),
        key);
    QHash<int, QPair<Money, Money>> paid;
    for (const auto& r : rows.rows) {
        // Only the AlteDrepturi dictionary goes to the second sum; everything else, a bonus whose
        // type is no longer found included, goes to the first.
        QPair<Money, Money>& p = paid[r[0].toInt()];
        (r[1].toString() == QLatin1String("AlteDrepturi") ? p.second : p.first) += MoneyOf(r[2]);
    }
    con.execute(QStringLiteral("delete from _HR_Bonus where IdLunaSalariu = :m and IdBonus in "
                               "(select B.IdBonus from _HR_AngajatBonus B where :a = 0 or B.IdAngajat = :a)"),
                key);
    return paid;
}

// Adds one row without checking for an earlier one, so ClearAppliedBonuses comes before it when
// the month is calculated again.
void WriteAppliedBonus(pv::db::Connection& con, const MonthRow& m, int IdBonus, Money valoare)
{
    con.execute(QStringLiteral("insert into _HR_Bonus (IdBonus, IdLunaSalariu, Valoare) values (:b, :m, :v)"),
                pv::db::params({{QStringLiteral("b"), IdBonus},
                                {QStringLiteral("m"), m.IdLunaSalariu},
                                {QStringLiteral("v"), QVariant::fromValue(valoare)}}));
}

} // namespace pv::database::payroll
