/*
 * Fills, prints and exports financial statements by evaluating small accounting formulas over
 * account balances. loadTrialBalance sums the note lines per account, FormulaReader works out a
 * formula from those sums and from rows already computed, and computeStatement rounds and stores
 * the results. Those stored values are the shared state: printing and the XML export read them
 * back and compute when there are none, or when printing is told to start again, so an edited
 * value lasts until then. returnStatement writes the update text for edited values and
 * IsStatementUpdate accepts only that shape, so the two must change together.
 */
#include "ledger/database/FinancialStatements.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "database/procedures/Procedures.h"
#include "ledger/database/Rounding.h"
#include "ledger/database/TaxReturnForms.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::ResultSet;

// Reads a database value as a number. A null counts as 0 with ok set to true; text that neither
// the number reading nor Money::parse understands also gives 0, but with ok set to false. Callers
// that pass no ok cannot tell such text from a real nought.
double AmountOf(const QVariant& v, bool* ok)
{
    if (ok)
        *ok = true;
    if (v.isNull())
        return 0;
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toDouble();
    // QVariant reads text with a point as the decimal sign, so other spellings fall through to
    // Money::parse below.
    bool read = false;
    const double d = v.toDouble(&read);
    if (read)
        return d;
    const auto m = Money::parse(v.toString());
    if (ok)
        *ok = m.has_value();
    return m ? m->toDouble() : 0;
}

namespace statements {


using TrialBalance = FormulaBalance;

// Sums the postings per account symbol, split at yearStart into the part before it and the part of
// the period. Both dates are whole days and end is included: the query compares with the start of
// the day after it, so for an end of 31 December a note of that day at 15:00 still counts.
TrialBalance loadTrialBalance(Connection& con, const QDate& yearStart, const QDate& end)
{
    TrialBalance tb;
    const auto p = params({{QStringLiteral("s"), yearStart.startOfDay()}, {QStringLiteral("e"), end.addDays(1).startOfDay()}});
    // Debit and credit accounts sit in separate columns of a note line, so one query runs per
    // side. The side becomes part of column names, which cannot be bound as parameters; it comes
    // from these two literals and nowhere else.
    for (const char* side : {"Debit", "Credit"}) {
        const ResultSet rs = con.select(
            QStringLiteral("select A.Symbol, sum(case when N.Data < :s then L.%1Value else 0 end), "
                           "sum(case when N.Data >= :s then L.%1Value else 0 end) "
                           "from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
                           "and N.IdAccountingNote = L.IdAccountingNote inner join _C_Account A on A.IdAccount = L.Id%1Account "
                           "where N.IdAccountSystem = 0 and N.State >= 0 and N.Data < :e group by A.Symbol")
                .arg(QLatin1String(side)),
            p);
        const bool debit = QLatin1String(side) == QLatin1String("Debit");
        for (const auto& r : rs.rows) {
            // The entry is made on first sight, so an account posted on one side only is in the
            // balance too. Symbols are trimmed before use as keys, and the sums are added rather
            // than assigned because two symbols may become equal that way.
            AccountSums& s = tb[r[0].toString().trimmed()];
            (debit ? s.debitBefore : s.creditBefore) += AmountOf(r[1]);
            (debit ? s.debitPeriod : s.creditPeriod) += AmountOf(r[2]);
        }
    }
    return tb;
}

// Adds up one balance function over the accounts whose symbol begins with prefix, so "4" takes in
// 401 as well as 4111. Each account is netted by itself before it is added: with 401 at 100 credit
// and 409 at 30 debit, SC(4) is 100 and SD(4) is 30, not a net 70. A name not listed below gives
// 0, so FormulaReader checks the name before it calls.
double termValue(const TrialBalance& tb, const QString& fn, const QString& prefix)
{
    double total = 0;
    for (auto it = tb.cbegin(); it != tb.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const AccountSums& s = it.value();
        // Balances are signed with debit positive. An opening of 100 with 50 debited and 180
        // credited closes at -30, which gives SD 0 and SC 30, while SID stays 100.
        const double opening = s.debitBefore - s.creditBefore;
        const double closing = opening + s.debitPeriod - s.creditPeriod;
        if (fn == QLatin1String("SD"))
            total += std::max(closing, 0.0);
        else if (fn == QLatin1String("SC"))
            total += std::max(-closing, 0.0);
        else if (fn == QLatin1String("SID"))
            total += std::max(opening, 0.0);
        else if (fn == QLatin1String("SIC"))
            total += std::max(-opening, 0.0);
        else if (fn == QLatin1String("RD"))
            total += s.debitPeriod;
        else if (fn == QLatin1String("RC"))
            total += s.creditPeriod;
    }
    return total;
}

// Recursive descent over the formula text.
class FormulaReader {
public:
    // The text is copied but the balance and the rows are kept by reference, so both must outlive
    // the reader. A reader serves one read(), since nothing sets the position back.
    FormulaReader(const QString& text, const TrialBalance& tb, const QHash<QString, double>& rows,
                  bool knownRowsOnly = false)
        : m_text(text), m_tb(tb), m_rows(rows), m_knownRowsOnly(knownRowsOnly) {}

    // Evaluates the whole text and refuses anything left over, so "1 2" fails at position 3
    // instead of passing as 1. A text of blanks counts as empty, which lets a cell without a
    // formula be evaluated like the others.
    double read()
    {
        skip();
        if (m_pos >= m_text.size())
            return 0; // an empty formula is nought
        const double v = expression();
        skip();
        if (m_pos < m_text.size())
            fail();
        return v;
    }

private:
    const QString m_text;
    const TrialBalance& m_tb;
    const QHash<QString, double>& m_rows;
    // Decides what R() does with a row missing from m_rows: true makes it an error, false makes it
    // 0.
    const bool m_knownRowsOnly;
    int m_pos = 0;

    // Reports the place where reading stopped, counted from 1, together with the formula text.
    [[noreturn]] void fail() const
    {
        throw DbError(QStringLiteral("Formula nu poate fi citita (pozitia %1): %2").arg(m_pos + 1).arg(m_text));
    }
    void skip()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Takes the character if it comes next. Blanks before it are skipped even when it does not
    // match, which is what allows spaces between the parts of a formula; otherwise a failed try
    // consumes nothing, so callers can test one character after another.
    bool accept(QChar c)
    {
        skip();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Joins terms from left to right, so 10-3-2 is 7-2 = 5. It returns at the first character that
    // is no plus or minus and leaves it to the caller, which expects a bracket, a separator or the
    // end.
    double expression()
    {
        double v = term();
        for (;;) {
            if (accept(QLatin1Char('+')))
                v += term();
            else if (accept(QLatin1Char('-')))
                v -= term();
            else
                return v;
        }
    }
    // Binds tighter than expression() and also works from left to right: 12/4*2 is 3*2 = 6.
    double term()
    {
        double v = factor();
        for (;;) {
            if (accept(QLatin1Char('*')))
                v *= factor();
            else if (accept(QLatin1Char('/'))) {
                // The divisor is read before it is tested, so the position moves past it even when
                // the result is nought. Only this term is affected: 5/0+3 gives 3.
                const double d = factor();
                v = d == 0 ? 0 : v / d; // a division by nought gives nought, as on the printed forms
            } else
                return v;
        }
    }
    // Reads one operand: a signed factor, a bracket, a number, MIN or MAX, or a balance or row
    // function. The minus calls factor() again and so belongs to the operand alone: -2*3 is
    // (-2)*3.
    double factor()
    {
        skip();
        if (accept(QLatin1Char('-')))
            return -factor();
        if (accept(QLatin1Char('('))) {
            const double v = expression();
            if (!accept(QLatin1Char(')')))
                fail();
            return v;
        }
        // Reached when an operand is due but the text has ended, as in "SD(4)+". Without this test
        // the next line would read past the end.
        if (m_pos >= m_text.size())
            fail();
        if (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')) {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            bool ok = false;
            const double v = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                fail();
            return v;
        }
        const int start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isLetter())
            ++m_pos;
        // Names are read in either case, so sd(4) works. When no letter stands here the name is
        // empty, which is not in the list below, and the formula is refused.
        const QString fn = m_text.mid(start, m_pos - start).toUpper();
        if (fn == QLatin1String("MIN") || fn == QLatin1String("MAX")) {
            // Two arguments, separated by ';' (',' reads as well).
            if (!accept(QLatin1Char('(')))
                fail();
            const double a = expression();
            if (!accept(QLatin1Char(';')) && !accept(QLatin1Char(',')))
                fail();
            const double b = expression();
            if (!accept(QLatin1Char(')')))
                fail();
            return fn == QLatin1String("MIN") ? std::min(a, b) : std::max(a, b);
        }
        static const QStringList known = {QStringLiteral("SD"),  QStringLiteral("SC"), QStringLiteral("SID"),
                                          QStringLiteral("SIC"), QStringLiteral("RD"), QStringLiteral("RC"),
                                          QStringLiteral("R")};
        if (!known.contains(fn) || !accept(QLatin1Char('(')))
            fail();
        skip();
        // The argument is raw text up to the next closing bracket, not an expression. Leading
        // zeros therefore count: R(01) and R(1) name different rows. Without a closing bracket the
        // loop runs to the end and the accept below fails.
        const int argStart = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char(')'))
            ++m_pos;
        const QString arg = m_text.mid(argStart, m_pos - argStart).trimmed();
        if (!accept(QLatin1Char(')')) || arg.isEmpty())
            fail();
        if (fn == QLatin1String("R")) {
            // Finds a row only if it is already in the map. While a statement is computed that
            // means rows evaluated earlier in the same column; a later row reads as 0.
            const auto it = m_rows.constFind(arg);
            if (it == m_rows.cend()) {
                if (m_knownRowsOnly)
                    throw DbError(QStringLiteral("Formula %1 foloseste randul %2, care nu exista").arg(m_text, arg));
                return 0;
            }
            return it.value();
        }
        return termValue(m_tb, fn, arg);
    }
};

// Maps the period kind to its last day: 1 is the half-year to 30 June, any other value the full
// year to 31 December.
QDate periodEnd(int year, int sel) { return sel == 1 ? QDate(year, 6, 30) : QDate(year, 12, 31); }

struct Form {
    QVariant id;
    // Kept between 0 and 4 by readForm, in line with the four decimals in which values are stored.
    int decimals = 0;
    RoundingKind rounding = RoundingKind::HalfEven;
    QString name, code;
    int kind = 0;
};

// Loads the form's settings and throws when the id is unknown, so callers need not check for an
// empty form.
Form readForm(Connection& con, const QVariant& id)
{
    const ResultSet rs = con.select(QStringLiteral("select NrZecimale, Denumire, CodMF, Tip, TipRotunjire from _SituatiiFinanciare "
                                                   "where ID_SituatiiFinanciare = :id"),
                                    params({{QStringLiteral("id"), id}}));
    if (rs.rows.isEmpty())
        throw DbError(QStringLiteral("Formularul %1 nu exista").arg(id.toString()));
    Form f;
    f.id = id;
    // A null reads as 0 decimals, and a setting outside the range is brought to its edge: 6
    // becomes 4.
    f.decimals = std::clamp(rs.rows[0][0].toInt(), 0, 4);
    f.name = rs.rows[0][1].toString();
    f.code = rs.rows[0][2].toString();
    f.kind = rs.rows[0][3].toInt();
    f.rounding = RoundingKindOf(rs.rows[0][4]);
    return f;
}

// Returns the columns that hold values (TipColoana 2), leaving out other kinds. Computing,
// printing, editing and the export all take their columns from here, so they agree on the set and
// its order; the id settles equal NrOrdine values.
ResultSet valueColumns(Connection& con, const QVariant& form)
{
    return con.select(QStringLiteral("select ID_SituatiiFinanciareColoane, NrOrdine, CodMF from _SituatiiFinanciareColoane "
                                     "where ID_SituatiiFinanciare = :id and TipColoana = 2 order by NrOrdine, "
                                     "ID_SituatiiFinanciareColoane"),
                      params({{QStringLiteral("id"), form}}));
}

// Computes and stores the statement (replacing what was stored).
void computeStatement(Connection& con, const Form& f, int year, int sel)
{
    // The old values of this form, year and period go first, because the loop below only inserts.
    // Values edited by hand are lost with them.
    const auto key = params({{QStringLiteral("id"), f.id}, {QStringLiteral("an"), year}, {QStringLiteral("sel"), sel}});
    con.execute(QStringLiteral("delete from _SituatiiFinanciareValori where ID_SituatiiFinanciare = :id and An = :an "
                               "and Sel = :sel"),
                key);
    const TrialBalance tb = loadTrialBalance(con, QDate(year, 1, 1), periodEnd(year, sel));
    // Evaluation follows OrdineEvaluare, not the printed order. A row that uses R(05) must come
    // after row 05 here, or it silently reads 0.
    const ResultSet rows = con.select(
        QStringLiteral("select ID_SituatiiFinanciareRanduri, NrRand from _SituatiiFinanciareRanduri "
                       "where ID_SituatiiFinanciare = :id order by OrdineEvaluare, Pozitie, ID_SituatiiFinanciareRanduri"),
        params({{QStringLiteral("id"), f.id}}));
    const ResultSet cols = valueColumns(con, f.id);
    const ResultSet formulas = con.select(
        QStringLiteral("select F.ID_SituatiiFinanciareRanduri, F.ID_SituatiiFinanciareColoane, F.Formula "
                       "from _SituatiiFinanciareFormule F inner join _SituatiiFinanciareRanduri R "
                       "on R.ID_SituatiiFinanciareRanduri = F.ID_SituatiiFinanciareRanduri where R.ID_SituatiiFinanciare = :id"),
        params({{QStringLiteral("id"), f.id}}));
    // Formulas are keyed by row id and column id, so the loops below can look up a cell without
    // another query.
    QHash<QPair<qint64, qint64>, QString> formulaOf;
    for (const auto& r : formulas.rows)
        formulaOf.insert({r[0].toLongLong(), r[1].toLongLong()}, r[2].toString());
    for (const auto& c : cols.rows) {
        // Starts empty for each column, so R() in one column never picks up a figure of another.
        QHash<QString, double> done;
        for (const auto& r : rows.rows) {
            // A cell without a formula gives an empty text, which evaluates to 0 and is stored
            // like the others.
            const QString formula = formulaOf.value({r[0].toLongLong(), c[0].toLongLong()});
            const double raw = FormulaReader(formula, tb, done).read();
            // The amount is rounded before later rows can use it, so totals agree with the printed
            // figures. At 0 decimals, rows of 10.4 and 10.4 are kept as 10 and 10 and their total
            // is 20, where the raw sum would have rounded to 21.
            const Money value = RoundAmount(Money::fromDouble(raw), f.decimals, f.rounding);
            // A row without a number is still stored, but no formula can refer to it.
            if (!r[1].toString().trimmed().isEmpty())
                done.insert(r[1].toString().trimmed(), value.toDouble());
            con.execute(QStringLiteral("insert into _SituatiiFinanciareValori (ID_SituatiiFinanciare, An, Sel, "
                                       "ID_SituatiiFinanciareRanduri, ID_SituatiiFinanciareColoane, Valoare) "
                                       "values (:id, :an, :sel, :r, :c, :v)"),
                        params({{QStringLiteral("id"), f.id},
                                {QStringLiteral("an"), year},
                                {QStringLiteral("sel"), sel},
                                {QStringLiteral("r"), r[0]},
                                {QStringLiteral("c"), c[0]},
                                {QStringLiteral("v"), value.toString(4)}}));
        }
    }
}

// Any stored value for the form, year and period counts as a statement. A form with no rows or no
// value columns stores nothing, so it is computed again at each request.
bool hasStatement(Connection& con, const QVariant& form, int year, int sel)
{
    return con.scalar(QStringLiteral("select count(*) from _SituatiiFinanciareValori where ID_SituatiiFinanciare = :id "
                                     "and An = :an and Sel = :sel"),
                      params({{QStringLiteral("id"), form}, {QStringLiteral("an"), year}, {QStringLiteral("sel"), sel}}))
               .toLongLong() > 0;
}

// The statement as rows (ordered by Pozitie) and its value columns.
struct Statement {
    ResultSet rows;  // id, Denumire, NrRand, SeCumuleaza, CodMF, Pozitie
    ResultSet cols;  // id, NrOrdine, CodMF
    // Keyed by row id and column id. A pair that was never stored reads as a null variant, which
    // is kept apart from a stored 0.
    QHash<QPair<qint64, qint64>, QVariant> values;
};

// Reads the rows in printed order, which may differ from the order in which computeStatement
// evaluated them.
Statement readStatement(Connection& con, const QVariant& form, int year, int sel)
{
    Statement s;
    s.rows = con.select(QStringLiteral("select ID_SituatiiFinanciareRanduri, Denumire, NrRand, SeCumuleaza, CodMF, Pozitie "
                                       "from _SituatiiFinanciareRanduri where ID_SituatiiFinanciare = :id "
                                       "order by Pozitie, ID_SituatiiFinanciareRanduri"),
                        params({{QStringLiteral("id"), form}}));
    s.cols = valueColumns(con, form);
    const ResultSet v = con.select(QStringLiteral("select ID_SituatiiFinanciareRanduri, ID_SituatiiFinanciareColoane, Valoare "
                                                  "from _SituatiiFinanciareValori where ID_SituatiiFinanciare = :id "
                                                  "and An = :an and Sel = :sel"),
                                   params({{QStringLiteral("id"), form}, {QStringLiteral("an"), year}, {QStringLiteral("sel"), sel}}));
    for (const auto& r : v.rows)
        s.values.insert({r[0].toLongLong(), r[1].toLongLong()}, r[2]);
    return s;
}

// Names a column after its NrOrdine, so 2 gives "C2". The printed result and the parameters of the
// update text both use this name; if they differed, an edited value would not bind.
QString columnName(const QVariant& nrOrdine) { return QStringLiteral("C") + QString::number(nrOrdine.toLongLong()); }

// Returns the statement as one result row per form row. Stored values are shown as they are, edits
// included; they are computed afresh when @del is 1 or nothing is stored yet.
void printStatement(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@ID_SituatiiFinanciare"));
    const int year = int(call.inInt(QStringLiteral("@An")));
    // Any value but 1 becomes 0, so the same full-year statement is not stored under several keys.
    const int sel = int(call.inInt(QStringLiteral("@sel"))) == 1 ? 1 : 0;
    const Form f = readForm(con, id);
    if (call.inInt(QStringLiteral("@del")) == 1 || !hasStatement(con, id, year, sel))
        computeStatement(con, f, year, sel);
    const Statement s = readStatement(con, id, year, sel);
    using pv::db::FieldType;
    // The columns are declared in the same order in which the loop below appends values: five
    // fixed ones, the value columns, then four closing ones. A change to one list needs the same
    // change in the other.
    ResultSet out;
    out.columns << pv::db::ResultColumn{QStringLiteral("ID_SituatiiFinanciareRanduri"), FieldType::Integer, 0}
                << pv::db::ResultColumn{QStringLiteral("Denumire"), FieldType::String, 1000}
                << pv::db::ResultColumn{QStringLiteral("Numar"), FieldType::String, 15}
                << pv::db::ResultColumn{QStringLiteral("Evidentiat"), FieldType::Integer, 0}
                << pv::db::ResultColumn{QStringLiteral("CodMF"), FieldType::String, 50};
    for (const auto& c : s.cols.rows)
        out.columns << pv::db::ResultColumn{columnName(c[1]), FieldType::Money, 0};
    out.columns << pv::db::ResultColumn{QStringLiteral("ID_SituatiiFinanciare"), FieldType::Integer, 0}
                << pv::db::ResultColumn{QStringLiteral("An"), FieldType::Integer, 0}
                << pv::db::ResultColumn{QStringLiteral("Sel"), FieldType::Integer, 0}
                << pv::db::ResultColumn{QStringLiteral("Pozitie"), FieldType::Integer, 0};
    for (const auto& r : s.rows.rows) {
        QVector<QVariant> line{r[0], r[1], r[2], r[3].toInt() == 1 ? 1 : 0, r[4]};
        for (const auto& c : s.cols.rows) {
            // A missing value stays null instead of turning into 0.
            const QVariant v = s.values.value({r[0].toLongLong(), c[0].toLongLong()});
            line << (v.isNull() ? QVariant() : QVariant::fromValue(Money::fromDouble(AmountOf(v))));
        }
        // The form, year and period are repeated on each row under the names that the update text
        // of returnStatement binds.
        line << id << year << sel << r[5];
        out.rows << line;
    }
    call.setResult(std::move(out));
}

// Builds the update text for an edited preview row, one statement per value column, and runs
// nothing itself. For NrOrdine 2 and column id 17 the statement sets Valoare = :C2 where the
// column is 17. The "!\n" between statements is what IsStatementUpdate splits on. A form without
// value columns gives an empty text, which that check refuses.
void returnStatement(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@ID_SituatiiFinanciare"));
    QStringList parts;
    for (const auto& c : valueColumns(con, id).rows)
        parts << QStringLiteral("update _SituatiiFinanciareValori set Valoare = :%1 where ID_SituatiiFinanciare = "
                                ":ID_SituatiiFinanciare and An = :An and Sel = :Sel and ID_SituatiiFinanciareRanduri = "
                                ":OLD_ID_SituatiiFinanciareRanduri and ID_SituatiiFinanciareColoane = %2")
                     .arg(columnName(c[1]))
                     .arg(c[0].toLongLong());
    ResultSet out;
    out.columns << pv::db::ResultColumn{QStringLiteral("sql"), pv::db::FieldType::Memo, 0};
    out.rows << QVector<QVariant>{parts.join(QStringLiteral("!\n"))};
    call.setResult(std::move(out));
}

// A null gives an empty text, so the export can tell a missing value from a nought.
QString amountText(const QVariant& v, int decimals)
{
    return v.isNull() ? QString() : Money::fromDouble(AmountOf(v)).toString(decimals);
}

// Writes the forms whose Stare is not 0 into one XML document, returned one line per result row. A
// form not yet computed for the year and period is computed and stored on the way; a stored one is
// exported as it stands, edits included.
void statementXml(ProcCall& call)
{
    Connection& con = call.connection();
    // The year arrives as text here. Text that is no number reads as 0 and is refused by the range
    // check below.
    const int year = call.inString(QStringLiteral("@An")).trimmed().toInt();
    const int sel = int(call.inInt(QStringLiteral("@sel"))) == 1 ? 1 : 0;
    if (year < 1900 || year > 9999)
        throw DbError(QStringLiteral("Anul %1 nu este valid").arg(call.inString(QStringLiteral("@An"))));
    QStringList xml{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                    QStringLiteral("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"),
                    QStringLiteral("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">"),
                    QStringLiteral("<xfa:data>"),
                    QStringLiteral("<bilant an=\"%1\" perioada=\"%2\">").arg(year).arg(sel == 1 ? QStringLiteral("S") : QStringLiteral("A"))};
    const ResultSet forms = con.select(QStringLiteral("select ID_SituatiiFinanciare from _SituatiiFinanciare where Stare <> 0 "
                                                      "order by Tip, ID_SituatiiFinanciare"));
    for (const auto& fr : forms.rows) {
        const Form f = readForm(con, fr[0]);
        if (!hasStatement(con, f.id, year, sel))
            computeStatement(con, f, year, sel);
        const Statement s = readStatement(con, f.id, year, sel);
        const QString record = QStringLiteral("Formularul %1").arg(f.code);
        xml << QStringLiteral("<formular cod=\"%1\" tip=\"%2\" denumire=\"%3\">")
                   .arg(XmlAttributeText(f.code, record, QStringLiteral("cod")))
                   .arg(f.kind)
                   .arg(XmlAttributeText(f.name, record, QStringLiteral("denumire")));
        for (const auto& r : s.rows.rows) {
            const QString row = QStringLiteral("Formularul %1, randul %2").arg(f.code, r[2].toString());
            QString line = QStringLiteral("<rand nr=\"%1\" cod=\"%2\"").arg(XmlAttributeText(r[2].toString(), row, QStringLiteral("nr")),
                                                                           XmlAttributeText(r[4].toString(), row, QStringLiteral("cod")));
            for (const auto& c : s.cols.rows) {
                // The attribute takes the column's CodMF, or its positional name such as "C2" when
                // the code is blank.
                const QString attr = c[2].toString().trimmed().isEmpty() ? columnName(c[1]) : c[2].toString().trimmed();
                // A column code that is no XML name is written under its position.
                static const QRegularExpression nameRx(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
                // Both texts go in through one arg() call, so a percent sign in the first cannot
                // be taken for the place of the second.
                line += QStringLiteral(" %1=\"%2\"")
                            .arg(nameRx.match(attr).hasMatch() ? attr : columnName(c[1]),
                                 amountText(s.values.value({r[0].toLongLong(), c[0].toLongLong()}), f.decimals));
            }
            xml << line + QStringLiteral("/>");
        }
        xml << QStringLiteral("</formular>");
    }
    xml << QStringLiteral("</bilant>") << QStringLiteral("</xfa:data>") << QStringLiteral("</xfa:datasets>")
        << QStringLiteral("</xdp:xdp>");
    ResultSet out;
    out.columns << pv::db::ResultColumn{QStringLiteral("XML"), pv::db::FieldType::Memo, 0};
    for (const QString& l : xml)
        out.rows << QVector<QVariant>{l};
    call.setResult(std::move(out));
}

// Takes the next id of the named counter from _GetNextId, which hands it back through the @NextId
// parameter.
qint64 statementCounter(Connection& con, const QString& counter)
{
    pv::db::Params n;
    n.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextId"), n);
    return n.value(QStringLiteral("@NextId")).toLongLong();
}

} // namespace statements

// Evaluates one formula against the posted notes. The trial balance is loaded anew on every call,
// so for many formulas over the same dates EvaluateBalanceFormula with a balance at hand costs far
// less. A row missing from rows counts as 0.
double EvaluateStatementFormula(Connection& con, const QString& formula, const QDate& yearStart, const QDate& end,
                                const QHash<QString, double>& rows)
{
    const statements::TrialBalance tb = statements::loadTrialBalance(con, yearStart, end);
    return statements::FormulaReader(formula, tb, rows).read();
}

// Works on balances the caller supplies and needs no connection. Unlike EvaluateStatementFormula,
// it throws when the formula names a row that rows does not hold.
double EvaluateBalanceFormula(const QString& formula, const FormulaBalance& balance, const QHash<QString, double>& rows)
{
    return statements::FormulaReader(formula, balance, rows, true).read();
}

bool IsStatementUpdate(const QString& sql)
{
    // One or more statements, each exactly the shape fn_return_statement
    // writes: a single value of the statement's own table, keyed by the
    // preview row's form, year, period kind, row and a column number.
    static const QRegularExpression one(QStringLiteral(
        "^\\s*update\\s+_SituatiiFinanciareValori\\s+set\\s+Valoare\\s*=\\s*:[A-Za-z][A-Za-z0-9_]*\\s+"
        "where\\s+ID_SituatiiFinanciare\\s*=\\s*:ID_SituatiiFinanciare\\s+and\\s+An\\s*=\\s*:An\\s+and\\s+Sel\\s*=\\s*:Sel\\s+"
        "and\\s+ID_SituatiiFinanciareRanduri\\s*=\\s*:OLD_ID_SituatiiFinanciareRanduri\\s+"
        "and\\s+ID_SituatiiFinanciareColoane\\s*=\\s*[0-9]+\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Splits where returnStatement joins. Every part must match the whole pattern, so one foreign
    // statement, or the empty part left by a trailing separator, refuses the entire text.
    const QStringList parts = sql.split(QStringLiteral("!\n"));
    if (sql.trimmed().isEmpty())
        return false;
    for (const QString& p : parts)
        if (!one.match(p).hasMatch())
            return false;
    return true;
}

void RegisterFinancialStatementProcedures()
{
    using namespace statements;
    auto& r = ProcedureRegistry::instance();
    // Builds the form parameter anew for each definition that needs it.
    const auto form = [] { return in("@ID_SituatiiFinanciare", FieldType::Integer); };
    r.add(def("_PrintSituatieFinanciara",
              {form(), in("@An", FieldType::Integer), in("@sel", FieldType::Integer), in("@del", FieldType::Integer)},
              printStatement));
    r.add(def("fn_return_statement", {form(), in("@An", FieldType::Integer), in("@sel", FieldType::Integer)},
              returnStatement));
    // @An is a text of four characters here, while the two procedures above take it as an integer.
    r.add(def("_GenereazaXMLBilant_new", {in("@An", FieldType::String, 4), in("@sel", FieldType::Integer)}, statementXml));
}

// Creates a small balance sheet with an opening and a closing column, then computes it for the
// current year. The form comes first, then columns and rows, then formulas, because each step uses
// the ids drawn before it.
void LoadFinancialStatementsDemo(Connection& con)
{
    using namespace statements;
    const qint64 form = statementCounter(con, QStringLiteral("_SituatiiFinanciare"));
    con.execute(QStringLiteral("insert into _SituatiiFinanciare (ID_SituatiiFinanciare, Denumire, NrZecimale, Stare, Tip, "
                               "CodMF, TipRotunjire) values (:id, 'Bilant prescurtat microentitati', 0, 1, 1005, "
                               "'S1005', 0)"),
                params({{QStringLiteral("id"), form}}));
    struct Col {
        int nr;
        const char* name;
        const char* code;
    };
    const Col cols[] = {{1, "Sold la inceputul anului", "C1"}, {2, "Sold la sfarsitul perioadei", "C2"}};
    // Kept in the order of cols, opening first; the formula loop below relies on these positions.
    QList<qint64> colIds;
    for (const Col& c : cols) {
        const qint64 id = statementCounter(con, QStringLiteral("_SituatiiFinanciareColoane"));
        colIds << id;
        con.execute(QStringLiteral("insert into _SituatiiFinanciareColoane (ID_SituatiiFinanciareColoane, "
                                   "ID_SituatiiFinanciare, NrOrdine, TipColoana, Denumire, CodMF) values (:id, :f, :nr, 2, :d, :c)"),
                    params({{QStringLiteral("id"), id},
                            {QStringLiteral("f"), form},
                            {QStringLiteral("nr"), c.nr},
                            {QStringLiteral("d"), QString::fromLatin1(c.name)},
                            {QStringLiteral("c"), QString::fromLatin1(c.code)}}));
    }
    // Rows: caption, number, total flag, and the closing-balance formula
    // (the opening one is the same over the opening balances).
    struct Row {
        const char* nr;
        const char* name;
        int total;
        const char* formula;
    };
    // The order matters, since pos becomes both the printed position and the evaluation order, and
    // totals may use only rows above them. With rows 02 to 04 at 100, 50 and 25, row 05 is 175;
    // less 75 in row 06, row 07 is 100; with 300 in row 01, row 08 is 400.
    const Row rows[] = {
        {"01", "A. Active imobilizate", 0, "SD(20)+SD(21)+SD(23)+SD(26)-SC(28)-SC(29)"},
        {"02", "B. Active circulante: stocuri", 0, "SD(30)+SD(33)+SD(34)+SD(35)+SD(37)+SD(38)-SC(39)"},
        {"03", "   creante", 0, "SD(4)-SC(49)"},
        {"04", "   casa si conturi la banci", 0, "SD(51)+SD(53)+SD(54)"},
        {"05", "Total active circulante", 1, "R(02)+R(03)+R(04)"},
        {"06", "C. Datorii care trebuie platite intr-o perioada de pana la un an", 0, "SC(4)+SC(519)"},
        {"07", "D. Active circulante nete / datorii curente nete", 1, "R(05)-R(06)"},
        {"08", "E. Total active minus datorii curente", 1, "R(01)+R(07)"},
        {"09", "F. Capital si rezerve", 0, "SC(10)-SD(10)+SC(11)-SD(11)+SC(12)-SD(12)"},
    };
    int pos = 0;
    for (const Row& r : rows) {
        ++pos;
        const qint64 id = statementCounter(con, QStringLiteral("_SituatiiFinanciareRanduri"));
        con.execute(QStringLiteral("insert into _SituatiiFinanciareRanduri (ID_SituatiiFinanciareRanduri, "
                                   "ID_SituatiiFinanciare, Nr, NrRand, Denumire, IsCont, SeCumuleaza, Pozitie, OrdineEvaluare, "
                                   "CodMF) values (:id, :f, :nr, :nr, :d, 0, :t, :p, :p, :c)"),
                    params({{QStringLiteral("id"), QVariant(id)},
                            {QStringLiteral("f"), QVariant(form)},
                            {QStringLiteral("nr"), QVariant(QString::fromLatin1(r.nr))},
                            {QStringLiteral("d"), QVariant(QString::fromLatin1(r.name))},
                            {QStringLiteral("t"), QVariant(r.total)},
                            {QStringLiteral("p"), QVariant(pos)},
                            {QStringLiteral("c"), QVariant(QStringLiteral("R") + QString::fromLatin1(r.nr))}}));
        const QString closing = QString::fromLatin1(r.formula);
        QString opening = closing;
        // Turns closing balances into opening ones by name: SD(20)-SC(28) becomes SID(20)-SIC(28).
        // R() terms stay as they are, because they already read the rows of their own column.
        opening.replace(QRegularExpression(QStringLiteral("\\bS([DC])\\(")), QStringLiteral("SI\\1("));
        for (int i = 0; i < 2; ++i)
            con.execute(QStringLiteral("insert into _SituatiiFinanciareFormule (ID_SituatiiFinanciareRanduri, "
                                       "ID_SituatiiFinanciareColoane, Formula) values (:r, :c, :f)"),
                        params({{QStringLiteral("r"), id},
                                {QStringLiteral("c"), colIds[i]},
                                {QStringLiteral("f"), i == 0 ? opening : closing}}));
    }
    // Computes the full year by the server's date, so the demo form has stored values at once.
    computeStatement(con, readForm(con, form), con.serverTime().date().year(), 0);
}

} // namespace pv::ledger
