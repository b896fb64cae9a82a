/*
 * Turns the text of a row filter into a tree of conditions and tests dataset rows against that
 * tree. The text is first cut completely into tokens; a recursive-descent parser then builds the
 * nodes, and an error in either step is thrown as a FilterError carrying its position. A parsed
 * tree knows its fields only by name, so bind() must run before matches(): it looks the fields up
 * and converts literals to the types of the fields they are compared with. Results are plain true
 * or false, with no third state for null.
 */
#include "platform/dataset/FilterExpression.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/dataset/DataSet.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

namespace pv::ds {

namespace {

// Day serial 0 is 30 December 1899.
constexpr qint64 SerialEpochJulianDay = 2415019;
// Day serials beyond this many days either way (some 27 000 years) name no
// date a filter can mean; refusing them keeps the day arithmetic in range.
constexpr double MaxDaySerial = 1e7;
// Parentheses and "not" nested deeper than this are refused.
constexpr int MaxFilterNesting = 200;

using pv::db::isAsciiDigit;

// Comparison operators share the kind Op and are told apart by the token's text, while each
// keyword has a kind of its own. End closes the list, which lets the parser look at the current
// token without a bounds check.
enum class Tok { End, Ident, String, Number, LParen, RParen, Comma, Op, And, Or, Not, Like, Is, Null, True, False, In };

// The text is the content, not the source: quotes and brackets are gone and a doubled quote has
// become one. The position is the 0-based start in the source, so that an error can point there.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Runs over the whole text before any parsing starts, so a bad character near the end is reported
// ahead of a grammar error near the beginning.
class Lexer {
public:
    Lexer(const QString& text) : m_text(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        int i = 0;
        const int n = int(m_text.size());
        while (true) {
            while (i < n && m_text[i].isSpace())
                ++i;
            if (i >= n) {
                out.push_back({Tok::End, QString(), n});
                return out;
            }
            const QChar c = m_text[i];
            const int start = i;
            if (c == QLatin1Char('\'')) {
                QString s;
                ++i;
                bool closed = false;
                // A quote inside a string is written twice: 'it''s' gives it's. At each quote the
                // next character decides: a second quote adds one to the text and the scan goes
                // on, anything else ends the string.
                while (i < n) {
                    if (m_text[i] == QLatin1Char('\'')) {
                        if (i + 1 < n && m_text[i + 1] == QLatin1Char('\'')) {
                            s += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    s += m_text[i++];
                }
                if (!closed)
                    fail(QStringLiteral("unterminated string"), start);
                out.push_back({Tok::String, s, start});
            } else if (c == QLatin1Char('[')) {
                // Brackets allow names with spaces, and names that are keywords, because the word
                // test further down is skipped: [and] is a field name. The first ] ends the name,
                // so a name cannot contain one.
                const int close = int(m_text.indexOf(QLatin1Char(']'), i + 1));
                if (close < 0)
                    fail(QStringLiteral("missing ]"), start);
                out.push_back({Tok::Ident, m_text.mid(i + 1, close - i - 1).trimmed(), start});
                i = close + 1;
            } else if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(m_text[i + 1]))) {
                // Takes any run of digits and dots; "1.2.3" is one token here and is refused in
                // parseOperand(), where the conversion to a number fails. There is no exponent
                // form: "1e5" splits into the number 1 and the name e5.
                while (i < n && (isAsciiDigit(m_text[i]) || m_text[i] == QLatin1Char('.')))
                    ++i;
                out.push_back({Tok::Number, m_text.mid(start, i - start), start});
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                // Dots belong to the word, so a qualified name such as T.Name stays one token.
                while (i < n && (m_text[i].isLetterOrNumber() || m_text[i] == QLatin1Char('_') || m_text[i] == QLatin1Char('.')))
                    ++i;
                const QString word = m_text.mid(start, i - start);
                // Keywords are recognised in any case, but the token keeps the spelling as typed
                // for the field lookup and for messages.
                const QString lw = word.toLower();
                Tok k = Tok::Ident;
                if (lw == QLatin1String("and")) k = Tok::And;
                else if (lw == QLatin1String("or")) k = Tok::Or;
                else if (lw == QLatin1String("not")) k = Tok::Not;
                else if (lw == QLatin1String("like")) k = Tok::Like;
                else if (lw == QLatin1String("is")) k = Tok::Is;
                else if (lw == QLatin1String("null")) k = Tok::Null;
                else if (lw == QLatin1String("true")) k = Tok::True;
                else if (lw == QLatin1String("false")) k = Tok::False;
                else if (lw == QLatin1String("in")) k = Tok::In;
                out.push_back({k, word, start});
            } else if (c == QLatin1Char('(')) {
                out.push_back({Tok::LParen, QStringLiteral("("), i++});
            } else if (c == QLatin1Char(')')) {
                out.push_back({Tok::RParen, QStringLiteral(")"), i++});
            } else if (c == QLatin1Char(',')) {
                out.push_back({Tok::Comma, QStringLiteral(","), i++});
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
                QString op(c);
                ++i;
                if (i < n && (m_text[i] == QLatin1Char('=') || (c == QLatin1Char('<') && m_text[i] == QLatin1Char('>')))) {
                    op += m_text[i];
                    ++i;
                }
                if (op == QLatin1String("!"))
                    fail(QStringLiteral("unexpected '!'"), start);
                // Folding both spellings into one here means the later tests need to know only
                // "<>".
                if (op == QLatin1String("!="))
                    op = QStringLiteral("<>");
                out.push_back({Tok::Op, op, start});
            } else if (c == QLatin1Char('-') && i + 1 < n && (isAsciiDigit(m_text[i + 1]) || m_text[i + 1] == QLatin1Char('.'))) {
                // The grammar has no arithmetic, so a minus can only be the sign of a number and
                // must touch its first digit or dot. "X > -5" gives the number -5; "X > - 5" ends
                // in the error below.
                ++i;
                while (i < n && (isAsciiDigit(m_text[i]) || m_text[i] == QLatin1Char('.')))
                    ++i;
                out.push_back({Tok::Number, m_text.mid(start, i - start), start});
            } else {
                fail(QStringLiteral("unexpected '%1'").arg(c), start);
            }
        }
    }

    // Used by the lexer and the parser alike. Because it never returns, callers may end a branch
    // with it and give no value. The message counts positions from 1, the error object from 0.
    [[noreturn]] void fail(const QString& what, int pos) const
    {
        // A generated expression may run to many pages: the message shows
        // its start, the error keeps it whole.
        constexpr int shown = 200;
        const QString text = m_text.size() > shown ? m_text.left(shown) + QStringLiteral("...") : m_text;
        throw FilterError(QStringLiteral("Filter expression '%1' is not valid at position %2: %3")
                              .arg(text).arg(pos + 1).arg(what),
                          m_text, pos);
    }

private:
    // Only a reference: the string must outlive the lexer, since fail() still reads it while the
    // parser runs.
    const QString& m_text;
};

// ------------------------------------------------------------------ nodes

struct Operand {
    enum Kind { FieldRef, Literal } kind = Literal;
    enum Func { None, Upper, Lower, Trim } func = None; // a text function around the operand
    QString name;        // field name
    // Null until bindOperand() has run, and not owned: the tree must be bound again before use if
    // the dataset's Field objects are replaced.
    const Field* field = nullptr;
    QVariant literal;    // string, number (double or qint64), bool, null
    bool isString = false;

    QVariant value(const DataSet& ds, int rowId) const
    {
        // Null passes through before any function is applied, so "upper(X) is null" tests the same
        // as "X is null".
        QVariant v = kind == FieldRef ? ds.rowValue(rowId, field) : literal;
        if (func == None || v.isNull())
            return v;
        // A text function works on the field's edit text, so it can be put around a number or date
        // field too.
        const QString text = kind == FieldRef ? field->formatValue(v, false) : v.toString();
        switch (func) {
        case Upper: return text.toUpper();
        case Lower: return text.toLower();
        default: return text.trimmed();
        }
    }
    // The type the operand's values compare as.
    FieldType type() const
    {
        // A function always yields text, so upper(X) compares as a string even when X is a number.
        // Without one, any literal that is not a quoted string counts as Float, true, false and
        // null included.
        if (func != None)
            return FieldType::String;
        return kind == FieldRef ? field->dataType() : (isString ? FieldType::String : FieldType::Float);
    }
};

// A literal made ready to compare with a field of a given type.
QVariant literalFor(const Operand& lit, FieldType t)
{
    const QVariant& v = lit.literal;
    if (v.isNull())
        return v;
    switch (t) {
    case FieldType::Date:
    case FieldType::DateTime: {
        if (!lit.isString) {
            const double serial = v.toDouble();
            // Written as a negated "<=" so that NaN fails the test as well. A finite serial beyond
            // the limit is passed on as a double, which compareTyped() recognises; NaN and
            // infinity become null and match nothing.
            if (!(std::fabs(serial) <= MaxDaySerial)) // no such day: compared as a number of days
                return std::isfinite(serial) ? QVariant(serial) : QVariant();
            // Rounding down, not towards zero, keeps the time of day positive for days before the
            // epoch. 1.5 is day 1 plus 43200000 ms, 31 December 1899 12:00; -0.25 is day -1 plus
            // three quarters, 29 December 1899 18:00.
            const qint64 days = qint64(std::floor(serial));
            const QDate d = QDate::fromJulianDay(SerialEpochJulianDay + days);
            const int ms = int(qRound64((serial - double(days)) * 86400000.0));
            return t == FieldType::Date ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0).addMSecs(ms)));
        }
        const QString s = v.toString().trimmed();
        QDateTime dt = pv::db::parseStorageDateTime(s);
        // Tried in order only while nothing has matched yet. In all of these forms the day comes
        // before the month, so 05/03/2024 read here is 5 March.
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "dd.MM.yyyy", "d/M/yyyy", "d.M.yyyy"}) {
            if (dt.isValid())
                break;
            dt = QDateTime::fromString(s, QLatin1String(f));
        }
        // Text that is no date becomes null, and Compare then gives false for every operator, "<>"
        // included.
        if (!dt.isValid())
            return QVariant();
        return t == FieldType::Date ? QVariant(dt.date()) : QVariant(dt);
    }
    case FieldType::Money: {
        // A number goes through its text as well, so that 12.5 and '12.5' end as the same amount
        // and are compared exactly.
        const auto m = pv::Money::parse(v.toString());
        if (m)
            return QVariant::fromValue(*m);
        // A number beyond the range of amounts still compares, as a double.
        return lit.isString ? QVariant() : QVariant(v.toDouble());
    }
    case FieldType::Boolean:
        return pv::db::convertValue(v, FieldType::Boolean);
    case FieldType::Float:
        return v.toDouble();
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt: {
        // Compared as numbers: 2.5 must not equal 2.
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed().toDouble()) : QVariant(v.toDouble());
    }
    default:
        return v.toString();
    }
}

// The whole day serial of a date or date-time value.
qint64 daySerial(const QVariant& v)
{
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.toJulianDay() - SerialEpochJulianDay;
}

// Three-way comparison of a field value with a prepared value; nullopt when
// they cannot be compared.
std::optional<int> compareTyped(const QVariant& a, const QVariant& b, FieldType t, bool ci)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    // literalFor() turns date literals into a date or null, so a double here is a serial beyond
    // MaxDaySerial. The value's own day serial is set against it: 1 January 2000 is 36526, so "X <
    // 20000000" holds.
    if ((t == FieldType::Date || t == FieldType::DateTime) && b.typeId() == QMetaType::Double)
        return sign(double(daySerial(a)), b.toDouble()); // a day serial beyond any date
    switch (t) {
    case FieldType::Money:
        // Amounts are compared by their raw values, without rounding through a double. The double
        // comparison below serves only numbers that did not fit an amount.
        if (b.typeId() == qMetaTypeId<pv::Money>())
            return sign(a.value<pv::Money>().raw(), b.value<pv::Money>().raw());
        return sign(a.value<pv::Money>().toDouble(), b.toDouble());
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        if (b.typeId() == QMetaType::Double)
            return sign(a.toDouble(), b.toDouble());
        // Reached when two fields of the same integer type are compared, as their values arrive
        // unconverted. In 64 bits, large values stay distinct that would round to the same double.
        return sign(a.toLongLong(), b.toLongLong());
    case FieldType::Float:
        return sign(a.toDouble(), b.toDouble());
    case FieldType::Boolean:
        return sign(int(a.toBool()), int(b.toBool()));
    case FieldType::Date: {
        // Only the calendar day counts for a Date field; a time part on either side is dropped.
        const QDate da = a.typeId() == QMetaType::QDateTime ? a.toDateTime().date() : a.toDate();
        const QDate db = b.typeId() == QMetaType::QDateTime ? b.toDateTime().date() : b.toDate();
        return sign(da.toJulianDay(), db.toJulianDay());
    }
    case FieldType::DateTime: {
        const QDateTime da = a.toDateTime();
        const QDateTime db = b.typeId() == QMetaType::QDate ? b.toDate().startOfDay() : b.toDateTime();
        return sign(da.toMSecsSinceEpoch(), db.toMSecsSinceEpoch());
    }
    default: {
        // Orders by character code and not by locale: when case counts, 'Z' comes before 'a'.
        const int c = QString::compare(a.toString(), b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return sign(c, 0);
    }
    }
}

class Node : public FilterExpression {
public:
    void bind(const DataSet&) override {}
};

// A run of conditions joined by the same "and" or "or", held side by side:
// a long generated list (one group per row) stays one level deep.
class BoolOp : public Node {
public:
    BoolOp(bool isAnd, std::vector<std::shared_ptr<FilterExpression>> terms) : m_and(isAnd), m_terms(std::move(terms)) {}
    void bind(const DataSet& ds) override
    {
        for (const auto& t : m_terms)
            t->bind(ds);
    }
    bool matches(const DataSet& ds, int row, FilterOptions o) const override
    {
        // Stops at the first term that settles the result. For "and" that is a false term, for
        // "or" a true one: each differs from m_and, and the answer is then the opposite of m_and.
        // If no term does, "and" gives true and "or" gives false.
        for (const auto& t : m_terms)
            if (t->matches(ds, row, o) != m_and)
                return !m_and;
        return m_and;
    }
private:
    bool m_and;
    std::vector<std::shared_ptr<FilterExpression>> m_terms;
};

// A plain inversion of the result. As a comparison with null is false, "not (X = 1)" is true for a
// row where X is null, whereas "X <> 1" is false there.
class NotOp : public Node {
public:
    explicit NotOp(std::shared_ptr<FilterExpression> e) : m_e(std::move(e)) {}
    void bind(const DataSet& ds) override { m_e->bind(ds); }
    bool matches(const DataSet& ds, int row, FilterOptions o) const override { return !m_e->matches(ds, row, o); }
private:
    std::shared_ptr<FilterExpression> m_e;
};

// Literals need no lookup and are left alone, so callers can pass either kind of operand.
void bindOperand(Operand& op, const DataSet& ds)
{
    if (op.kind == Operand::FieldRef)
        op.field = ds.fieldByName(op.name);
}

// One comparison between two operands. The costly part, converting a literal to the field's type,
// is done once in bind(); matches() then only reads the row's value and compares.
class Compare : public Node {
public:
    Compare(QString op, Operand l, Operand r) : m_op(std::move(op)), m_l(std::move(l)), m_r(std::move(r))
    {
        // Keep the field on the left: "5 < X" is "X > 5".
        if (m_l.kind == Operand::Literal && m_r.kind == Operand::FieldRef) {
            // Only the direction of the operator changes; "=" and "<>" read the same both ways.
            // Afterwards a field and literal pair always has the field on the left, the one
            // arrangement bind() prepares.
            std::swap(m_l, m_r);
            if (m_op == QLatin1String("<")) m_op = QStringLiteral(">");
            else if (m_op == QLatin1String(">")) m_op = QStringLiteral("<");
            else if (m_op == QLatin1String("<=")) m_op = QStringLiteral(">=");
            else if (m_op == QLatin1String(">=")) m_op = QStringLiteral("<=");
        }
    }
    void bind(const DataSet& ds) override
    {
        bindOperand(m_l, ds);
        bindOperand(m_r, ds);
        // Cleared first so that the same tree can be bound again, perhaps to a field of another
        // type, without keeping an earlier result.
        m_prepared = QVariant();
        m_prefix = false;
        if (m_l.kind == Operand::FieldRef && m_r.kind == Operand::Literal) {
            const FieldType t = m_l.type();
            QVariant lit = m_r.literal;
            const bool stringField = t == FieldType::String || t == FieldType::Memo;
            // 'abc*' compares the start of a string, unless switched off.
            if (stringField && m_r.isString && lit.toString().endsWith(QLatin1Char('*'))
                && (m_op == QLatin1String("=") || m_op == QLatin1String("<>"))) {
                // The star is cut off here although partial comparison may be off, because the
                // options are only known in matches(). That method puts the star back when it
                // needs the full text.
                m_prefix = true;
                lit = lit.toString().chopped(1);
            }
            Operand o = m_r;
            o.literal = lit;
            m_prepared = literalFor(o, t);
        }
    }
    bool matches(const DataSet& ds, int row, FilterOptions opts) const override
    {
        const bool ci = opts.testFlag(FilterOption::CaseInsensitive);
        const QVariant a = m_l.value(ds, row);
        // A null on the left fails every operator, "<>" included.
        if (a.isNull())
            return false;
        QVariant b;
        FieldType t;
        if (m_l.kind == Operand::FieldRef) {
            t = m_l.type();
            if (m_r.kind == Operand::Literal) {
                b = m_prepared;
            } else {
                // With a field on the right nothing can be prepared, so its value is wrapped as a
                // literal for each row. It is converted to the left field's type only if the types
                // differ.
                Operand tmp;
                tmp.literal = m_r.value(ds, row);
                tmp.isString = tmp.literal.typeId() == QMetaType::QString;
                if (tmp.literal.isNull())
                    return false;
                b = m_r.type() == t ? tmp.literal : literalFor(tmp, t);
            }
        } else {
            // Two literals.
            b = m_r.literal;
            // If either literal is text, both are compared as text; otherwise both as numbers.
            t = (m_l.type() == FieldType::String || m_r.type() == FieldType::String) ? FieldType::String
                                                                                      : FieldType::Float;
        }
        // Covers "X = null" as well as literals that could not be converted. Both "X = null" and
        // "X <> null" therefore match no row; "is null" is the test for that.
        if (b.isNull() || !b.isValid())
            return false;
        if (m_prefix && !opts.testFlag(FilterOption::NoPartialCompare)) {
            // For X = 'abc*' the prepared text is "abc": "abcdef" matches and "xabc" does not.
            // With "<>" the answer is reversed, but null values were already turned away above.
            const bool starts = a.toString().startsWith(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return m_op == QLatin1String("=") ? starts : !starts;
        }
        if (m_prefix) // partial compare off: the '*' is part of the text
            b = QVariant(b.toString() + QLatin1Char('*'));
        const std::optional<int> c = compareTyped(a, b, t, ci);
        if (!c)
            return false;
        if (m_op == QLatin1String("=")) return *c == 0;
        if (m_op == QLatin1String("<>")) return *c != 0;
        if (m_op == QLatin1String("<")) return *c < 0;
        if (m_op == QLatin1String(">")) return *c > 0;
        if (m_op == QLatin1String("<=")) return *c <= 0;
        return *c >= 0;
    }
private:
    QString m_op;
    Operand m_l, m_r;
    QVariant m_prepared;
    bool m_prefix = false;
};

// Looks at the value directly, since Compare gives false whenever one side is null.
class IsNull : public Node {
public:
    IsNull(Operand e, bool negate) : m_e(std::move(e)), m_negate(negate) {}
    void bind(const DataSet& ds) override { bindOperand(m_e, ds); }
    bool matches(const DataSet& ds, int row, FilterOptions) const override
    {
        const QVariant v = m_e.value(ds, row);
        const bool isNull = v.isNull() || !v.isValid();
        return m_negate ? !isNull : isNull;
    }
private:
    Operand m_e;
    bool m_negate;
};

// Matches text against a pattern in which % stands for any run of characters and _ for exactly
// one. There is no way to escape these two, and a star has no special meaning here.
class Like : public Node {
public:
    Like(Operand e, QString pattern, bool negate) : m_e(std::move(e)), m_pattern(std::move(pattern)), m_negate(negate)
    {
        QString rx;
        for (const QChar c : m_pattern) {
            // Other characters are escaped so that they stand for themselves: 'a.b%' becomes
            // a\.b.* and matches "a.bc" but not "axbc".
            if (c == QLatin1Char('%')) rx += QStringLiteral(".*");
            else if (c == QLatin1Char('_')) rx += QLatin1Char('.');
            else rx += QRegularExpression::escape(QString(c));
        }
        // Anchored, because the pattern must cover the whole text, and the dot includes line
        // breaks so that % can span the lines of a memo. Both case variants are compiled now, as
        // the option arrives only with each call of matches().
        m_rx = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                  QRegularExpression::DotMatchesEverythingOption);
        m_rxCi = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                    QRegularExpression::DotMatchesEverythingOption
                                        | QRegularExpression::CaseInsensitiveOption);
    }
    void bind(const DataSet& ds) override { bindOperand(m_e, ds); }
    bool matches(const DataSet& ds, int row, FilterOptions o) const override
    {
        const QVariant v = m_e.value(ds, row);
        // A null value matches neither "like" nor "not like".
        if (v.isNull())
            return false;
        // A bare field is matched by its edit text, so numbers and dates can be searched too. With
        // a function around it, value() has already returned text.
        const QString s = m_e.kind == Operand::FieldRef && m_e.func == Operand::None
                              ? m_e.field->formatValue(v, false)
                              : v.toString();
        const bool hit = (o.testFlag(FilterOption::CaseInsensitive) ? m_rxCi : m_rx).match(s).hasMatch();
        return m_negate ? !hit : hit;
    }
private:
    Operand m_e;
    QString m_pattern;
    bool m_negate;
    QRegularExpression m_rx, m_rxCi;
};

// Treated as a series of "=" comparisons, one for each item, so the items follow the rules of
// Compare: 'ab*' in a list matches by its start unless partial comparison is off.
class InList : public Node {
public:
    InList(Operand e, std::vector<Operand> items, bool negate) : m_e(std::move(e)), m_items(std::move(items)), m_negate(negate) {}
    void bind(const DataSet& ds) override
    {
        bindOperand(m_e, ds);
        // Rebuilt at each bind(), otherwise a second one would add the items again.
        m_compares.clear();
        for (const Operand& it : m_items) {
            auto c = std::make_shared<Compare>(QStringLiteral("="), m_e, it);
            c->bind(ds);
            m_compares.push_back(c);
        }
    }
    bool matches(const DataSet& ds, int row, FilterOptions o) const override
    {
        bool hit = false;
        for (const auto& c : m_compares)
            if (c->matches(ds, row, o)) { hit = true; break; }
        // A null value equals no item, so "not in" is true for it, unlike "not like".
        return m_negate ? !hit : hit;
    }
private:
    Operand m_e;
    std::vector<Operand> m_items;
    bool m_negate;
    std::vector<std::shared_ptr<Compare>> m_compares;
};

// ----------------------------------------------------------------- parser
// expr    := and ('or' and)*
// and     := unary ('and' unary)*
// unary   := 'not' unary | primary
// primary := '(' expr ')' | operand tail
// tail    := op operand | ['not'] 'like' string | 'is' ['not'] 'null' | ['not'] 'in' '(' list ')'
class Parser {
public:
    Parser(const QString& text) : m_text(text), m_lexer(m_text), m_toks(m_lexer.run()) {}

    std::shared_ptr<FilterExpression> parse()
    {
        // parseOr() stops at the first token it cannot use. In "A = 1 B = 2" that is B, and
        // without the check below the rest of the text would be silently ignored.
        auto e = parseOr();
        if (peek().kind != Tok::End)
            m_lexer.fail(QStringLiteral("unexpected '%1'").arg(peek().text), peek().pos);
        return e;
    }

private:
    const Token& peek() const { return m_toks[m_i]; }
    // The End token is never taken, which keeps m_i inside the list.
    Token take() { return m_toks[m_i++]; }
    bool accept(Tok k)
    {
        if (peek().kind != k)
            return false;
        ++m_i;
        return true;
    }
    void expect(Tok k, const QString& what)
    {
        if (!accept(k))
            m_lexer.fail(QStringLiteral("%1 expected").arg(what), peek().pos);
    }

    // Each parenthesis or "not" opens a level; the parse, the checks of a
    // row and the release of the tree go one call deeper for each, so the
    // levels are limited well below what the stack holds.
    struct Level {
        // Counts a level for as long as the object lives, so the depth drops again on leaving a
        // group. Groups side by side do not add up; only nested ones do.
        Parser& p;
        Level(Parser& parser, int pos) : p(parser)
        {
            if (++p.m_depth > MaxFilterNesting)
                p.m_lexer.fail(QStringLiteral("nested more than %1 levels deep").arg(MaxFilterNesting), pos);
        }
        ~Level() { --p.m_depth; }
    };

    std::shared_ptr<FilterExpression> parseOr()
    {
        // "and" binds tighter because each term is a whole parseAnd(): "A = 1 or B = 2 and C = 3"
        // becomes an "or" of A = 1 and the pair B = 2, C = 3. A single term is returned as it is,
        // without a node around it.
        std::vector<std::shared_ptr<FilterExpression>> terms{parseAnd()};
        while (accept(Tok::Or))
            terms.push_back(parseAnd());
        return terms.size() == 1 ? terms.front() : std::make_shared<BoolOp>(false, std::move(terms));
    }
    std::shared_ptr<FilterExpression> parseAnd()
    {
        std::vector<std::shared_ptr<FilterExpression>> terms{parseUnary()};
        while (accept(Tok::And))
            terms.push_back(parseUnary());
        return terms.size() == 1 ? terms.front() : std::make_shared<BoolOp>(true, std::move(terms));
    }
    std::shared_ptr<FilterExpression> parseUnary()
    {
        // Taken before the "not" is consumed, so that a nesting error points at the "not" itself.
        const int pos = peek().pos;
        if (accept(Tok::Not)) {
            Level level(*this, pos);
            // Applies to the next condition only: "not A = 1 and B = 2" means (not A = 1) and B =
            // 2.
            return std::make_shared<NotOp>(parseUnary());
        }
        return parsePrimary();
    }
    std::shared_ptr<FilterExpression> parsePrimary()
    {
        const int pos = peek().pos;
        // A parenthesis here always opens a group of conditions, never a single operand: "(A) = 1"
        // is refused because A alone is no condition.
        if (accept(Tok::LParen)) {
            Level level(*this, pos);
            auto e = parseOr();
            expect(Tok::RParen, QStringLiteral("')'"));
            return e;
        }
        Operand l = parseOperand();
        // Stays on the token after the left operand even when the parser moves on, as the token
        // list no longer changes. The error at the end of this method relies on that.
        const Token& t = peek();
        if (t.kind == Tok::Op) {
            const QString op = take().text;
            return std::make_shared<Compare>(op, l, parseOperand());
        }
        bool negate = false;
        // This is the "not" after an operand, as in "X not like 'a%'"; a leading one was handled
        // in parseUnary().
        if (t.kind == Tok::Not) {
            take();
            negate = true;
            if (peek().kind != Tok::Like && peek().kind != Tok::In)
                m_lexer.fail(QStringLiteral("'like' or 'in' expected"), peek().pos);
        }
        if (accept(Tok::Like)) {
            // The pattern must be a quoted string, as Like compiles it when the node is built.
            const Token p = peek();
            if (p.kind != Tok::String)
                m_lexer.fail(QStringLiteral("pattern string expected"), p.pos);
            take();
            return std::make_shared<Like>(l, p.text, negate);
        }
        if (accept(Tok::In)) {
            expect(Tok::LParen, QStringLiteral("'('"));
            std::vector<Operand> items;
            // At least one item is required, so "X in ()" is an error.
            do {
                items.push_back(parseOperand());
            } while (accept(Tok::Comma));
            expect(Tok::RParen, QStringLiteral("')'"));
            return std::make_shared<InList>(l, std::move(items), negate);
        }
        if (accept(Tok::Is)) {
            const bool isNot = accept(Tok::Not);
            expect(Tok::Null, QStringLiteral("'null'"));
            return std::make_shared<IsNull>(l, isNot);
        }
        m_lexer.fail(t.kind == Tok::End ? QStringLiteral("comparison expected at the end")
                                        : QStringLiteral("comparison expected before '%1'").arg(t.text),
                     t.pos);
    }
    Operand parseOperand()
    {
        const Token t = peek();
        Operand o;
        switch (t.kind) {
        case Tok::Ident:
            take();
            // A name followed by a parenthesis is a function call; otherwise it is a field.
            if (accept(Tok::LParen)) {
                const QString fn = t.text.toLower();
                Operand::Func f;
                if (fn == QLatin1String("upper")) f = Operand::Upper;
                else if (fn == QLatin1String("lower")) f = Operand::Lower;
                else if (fn == QLatin1String("trim")) f = Operand::Trim;
                else m_lexer.fail(QStringLiteral("unknown function '%1'").arg(t.text), t.pos);
                // The function is stored on the inner operand itself, which has room for just one.
                // That is why upper(lower(X)) is refused.
                Operand inner = parseOperand();
                if (inner.func != Operand::None)
                    m_lexer.fail(QStringLiteral("nested functions are not supported"), t.pos);
                expect(Tok::RParen, QStringLiteral("')'"));
                inner.func = f;
                return inner;
            }
            o.kind = Operand::FieldRef;
            o.name = t.text;
            return o;
        case Tok::String:
            take();
            o.literal = t.text;
            o.isString = true;
            return o;
        case Tok::Number: {
            take();
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            if (!ok)
                m_lexer.fail(QStringLiteral("bad number '%1'").arg(t.text), t.pos);
            o.literal = d;
            return o;
        }
        case Tok::True: take(); o.literal = true; return o;
        case Tok::False: take(); o.literal = false; return o;
        // An empty QVariant, which makes any comparison with it false.
        case Tok::Null: take(); o.literal = QVariant(); return o;
        default:
            m_lexer.fail(t.kind == Tok::End ? QStringLiteral("operand expected at the end")
                                            : QStringLiteral("operand expected before '%1'").arg(t.text),
                         t.pos);
        }
    }

    // Must stay declared ahead of m_lexer, which refers to it, and m_lexer ahead of m_toks, which
    // is filled by running it: members are initialised in the order of declaration.
    QString m_text;
    Lexer m_lexer;
    std::vector<Token> m_toks;
    std::size_t m_i = 0;
    int m_depth = 0;
};

} // namespace

// The result is not bound yet. It keeps its own copies of names and literals, so it may outlive
// both the parser and the text.
std::shared_ptr<FilterExpression> FilterExpression::parse(const QString& text)
{
    Parser p(text);
    return p.parse();
}

// Builds the text of a condition that compares with the exact value, even if the value ends in a
// star. Name and literal are inserted as given, so the caller supplies the brackets and quotes.
QString filterValueCondition(const QString& name, const QString& op, const QString& literal)
{
    const bool prefixForm = literal.size() >= 3 && literal.startsWith(QLatin1Char('\''))
                            && literal.endsWith(QLatin1String("*'"));
    if (!prefixForm || (op != QLatin1String("=") && op != QLatin1String("<>")))
        return name + QLatin1Char(' ') + op + QLatin1Char(' ') + literal;
    // The same comparison with the operators that never compare a start.
    if (op == QLatin1String("="))
        return QLatin1Char('(') + name + QLatin1String(" >= ") + literal + QLatin1String(" and ") + name
               + QLatin1String(" <= ") + literal + QLatin1Char(')');
    return QLatin1Char('(') + name + QLatin1String(" < ") + literal + QLatin1String(" or ") + name
           + QLatin1String(" > ") + literal + QLatin1Char(')');
}

} // namespace pv::ds
