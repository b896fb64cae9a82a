#include "platform/db/UserSql.h"

#include <algorithm>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::db {

namespace {

// Letters, digits, "_" and every character past ASCII continue a word on
// both engines.
bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 0x7f; }
bool IsWordChar(QChar c) { return IsWordStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }

// From the quote at i to its closing one (`q` doubled inside stays inside;
// `escapes`: a backslash takes the next character along).
SqlToken Quoted(const QString& s, int i, int from, SqlToken::Kind kind, QChar q, bool escapes)
{
    SqlToken t{kind, i};
    int j = from + 1;
    for (;; ++j) {
        if (j >= s.size()) {
            t.open = true;
            break;
        }
        if (s[j] == QLatin1Char('\\')) {
            t.backslash = true;
            if (escapes) {
                ++j;
                continue;
            }
        }
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) {
                ++j;
                continue;
            }
            ++j;
            break;
        }
    }
    t.len = j - i;
    if (kind == SqlToken::QuotedName && !t.open)
        t.text = s.mid(from + 1, j - from - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t;
}

} // namespace

QList<SqlToken> TokenizeSql(const QString& s)
{
    QList<SqlToken> out;
    int i = 0;
    const auto at = [&s](int k) { return k < s.size() ? s[k] : QChar(); };
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            ++i;
            continue;
        }
        SqlToken t{SqlToken::Symbol, i, 1};
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            int j = i;
            while (j < s.size() && s[j] != QLatin1Char('\n') && s[j] != QLatin1Char('\r'))
                ++j;
            t = {SqlToken::Comment, i, j - i};
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            int depth = 0, deepest = 0, j = i;
            while (j < s.size()) {
                if (s[j] == QLatin1Char('/') && at(j + 1) == QLatin1Char('*')) {
                    deepest = std::max(deepest, ++depth);
                    j += 2;
                } else if (s[j] == QLatin1Char('*') && at(j + 1) == QLatin1Char('/')) {
                    j += 2;
                    if (--depth == 0)
                        break;
                } else
                    ++j;
            }
            t = {SqlToken::Comment, i, j - i};
            t.open = depth > 0;
            t.nested = deepest > 1;
        } else if (c == QLatin1Char('\'')) {
            t = Quoted(s, i, i, SqlToken::String, c, false);
        } else if (c == QLatin1Char('"')) {
            t = Quoted(s, i, i, SqlToken::QuotedName, c, false);
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && at(i + 1) == QLatin1Char('\'')) {
            t = Quoted(s, i, i + 1, SqlToken::EString, QLatin1Char('\''), true);
        } else if (c == QLatin1Char('$') && (at(i + 1) == QLatin1Char('$') || IsWordStart(at(i + 1)))) {
            // $tag$ ... $tag$; "$1" and "$name" without a closing "$" stay a symbol.
            int j = i + 1;
            while (j < s.size() && IsWordChar(s[j]) && s[j] != QLatin1Char('$'))
                ++j;
            if (at(j) == QLatin1Char('$')) {
                const QString tag = s.mid(i, j - i + 1);
                const int close = s.indexOf(tag, j + 1);
                t = {SqlToken::DollarQuoted, i, close < 0 ? int(s.size()) - i : close + int(tag.size()) - i};
                t.open = close < 0;
            }
        } else if (c == QLatin1Char('@') && IsWordStart(at(i + 1))) {
            int j = i + 1;
            while (j < s.size() && IsWordChar(s[j]))
                ++j;
            t = {SqlToken::Param, i, j - i};
            t.text = s.mid(i + 1, j - i - 1);
        } else if (IsWordStart(c)) {
            int j = i;
            while (j < s.size() && IsWordChar(s[j]))
                ++j;
            t = {SqlToken::Word, i, j - i};
            t.text = s.mid(i, j - i);
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            int j = i;
            while (j < s.size() && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            if ((at(j) == QLatin1Char('e') || at(j) == QLatin1Char('E'))
                && (at(j + 1).isDigit() || ((at(j + 1) == QLatin1Char('+') || at(j + 1) == QLatin1Char('-')) && at(j + 2).isDigit())))
                for (j += 2; j < s.size() && s[j].isDigit();)
                    ++j;
            t = {SqlToken::Number, i, j - i};
        }
        if (t.kind == SqlToken::Symbol)
            t.text = c;
        out.append(t);
        i = t.pos + t.len;
    }
    return out;
}


namespace {

// A name written U&"..." (optionally followed by UESCAPE 'c') as
// PostgreSQL reads it: the escape character (a backslash unless UESCAPE
// names another) followed by four hexadecimal digits, or by "+" and six,
// is that code point; doubled, it stands for itself. Nothing when the
// escapes are malformed or the code point is no character.
std::optional<QString> DecodeUnicodeName(const QString& quoted, QChar escape)
{
    QString out;
    for (int i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        if (c != escape) {
            out += c;
            continue;
        }
        if (i + 1 < quoted.size() && quoted[i + 1] == escape) {
            out += escape;
            ++i;
            continue;
        }
        const bool six = i + 1 < quoted.size() && quoted[i + 1] == QLatin1Char('+');
        const int digits = six ? 6 : 4;
        const int from = i + (six ? 2 : 1);
        if (from + digits > quoted.size())
            return std::nullopt;
        bool ok = false;
        const uint code = quoted.mid(from, digits).toUInt(&ok, 16);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        const char32_t one = code;
        out += QString::fromUcs4(&one, 1);
        i = from + digits - 1;
    }
    return out;
}

// Reads U&"..." [UESCAPE '...'] as the one name PostgreSQL sees (SQLite
// reads the same text as "u & name", which no formula needs): the tokens
// are replaced by one QuotedName holding the decoded name. False, with the
// reason, when the form is one the check cannot read (U&'...' strings, a
// bad escape, UESCAPE anywhere else).
} // namespace

bool ReadUnicodeNames(const QString& text, QList<SqlToken>& tokens, QString& error, const QString& quoting)
{
    QList<SqlToken> out;
    for (int k = 0; k < tokens.size(); ++k) {
        const SqlToken& t = tokens[k];
        const bool prefix = t.kind == SqlToken::Word && t.word() == QLatin1String("u") && k + 2 < tokens.size()
                            && tokens[k + 1].kind == SqlToken::Symbol && tokens[k + 1].text == QLatin1String("&")
                            && tokens[k + 1].pos == t.pos + 1 && tokens[k + 2].pos == t.pos + 2
                            && (tokens[k + 2].kind == SqlToken::QuotedName || tokens[k + 2].kind == SqlToken::String);
        if (t.kind == SqlToken::Word && t.word() == QLatin1String("uescape")) {
            error = quoting;
            return false;
        }
        if (!prefix) {
            out.append(t);
            continue;
        }
        const SqlToken& quoted = tokens[k + 2];
        if (quoted.kind == SqlToken::String) {
            error = quoting;
            return false;
        }
        QChar escape = QLatin1Char('\\');
        int last = k + 2;
        if (k + 4 < tokens.size() && tokens[k + 3].kind == SqlToken::Word && tokens[k + 3].word() == QLatin1String("uescape")) {
            const SqlToken& e = tokens[k + 4];
            const QString inner = e.kind == SqlToken::String ? text.mid(e.pos + 1, e.len - 2) : QString();
            // One character that is no hexadecimal digit, "+", quote or space.
            if (inner.size() != 1 || QStringView(u"0123456789abcdefABCDEF+'\" \t\r\n").contains(inner[0])) {
                error = quoting;
                return false;
            }
            escape = inner[0];
            last = k + 4;
        }
        const std::optional<QString> name = DecodeUnicodeName(quoted.text, escape);
        if (!name) {
            error = quoting;
            return false;
        }
        SqlToken merged{SqlToken::QuotedName, t.pos, tokens[last].pos + tokens[last].len - t.pos};
        merged.text = *name;
        out.append(merged);
        k = last;
    }
    tokens = out;
    return true;
}

// What a formula may call: the aggregates, the scalar functions a value
// needs (numbers, texts, dates, nulls) on both engines, and the program's
// own server functions that only read. Everything else (functions that run
// SQL text, change settings, sleep, end sessions, read files) is refused,
// whatever its name looks like.
const QSet<QString>& CallableSqlFunctions()
{
    static const QSet<QString> names = {
        // aggregates
        QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("min"), QStringLiteral("max"),
        QStringLiteral("avg"), QStringLiteral("total"),
        // nulls and choices
        QStringLiteral("coalesce"), QStringLiteral("nullif"), QStringLiteral("ifnull"), QStringLiteral("greatest"),
        QStringLiteral("least"),
        // numbers
        QStringLiteral("abs"), QStringLiteral("round"), QStringLiteral("floor"), QStringLiteral("ceil"),
        QStringLiteral("ceiling"), QStringLiteral("sign"), QStringLiteral("mod"), QStringLiteral("power"),
        QStringLiteral("sqrt"), QStringLiteral("trunc"),
        // texts
        QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("trim"), QStringLiteral("ltrim"),
        QStringLiteral("rtrim"), QStringLiteral("substr"), QStringLiteral("substring"), QStringLiteral("length"),
        QStringLiteral("replace"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("concat"),
        QStringLiteral("lpad"), QStringLiteral("rpad"), QStringLiteral("instr"), QStringLiteral("strpos"),
        QStringLiteral("position"),
        // dates
        QStringLiteral("date"), QStringLiteral("extract"), QStringLiteral("date_part"),
        // the program's server functions
        QStringLiteral("getdate"), QStringLiteral("fnadddays"), QStringLiteral("fndaysbetween"),
        QStringLiteral("fnappparamget"), QStringLiteral("fndata"),
    };
    return names;
}

// Words of the language that stand before "(" without being a call, and
// the types whose size follows them in a cast (their conversion is all a
// call of such a name does).
const QSet<QString>& SqlKeywordsBeforeParenthesis()
{
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("and"),
        QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("in"), QStringLiteral("exists"),
        QStringLiteral("cast"), QStringLiteral("case"), QStringLiteral("when"), QStringLiteral("then"),
        QStringLiteral("else"), QStringLiteral("end"), QStringLiteral("on"), QStringLiteral("as"),
        QStringLiteral("join"), QStringLiteral("between"), QStringLiteral("like"), QStringLiteral("is"),
        QStringLiteral("any"), QStringLiteral("all"), QStringLiteral("some"), QStringLiteral("distinct"),
        QStringLiteral("by"), QStringLiteral("having"), QStringLiteral("using"), QStringLiteral("over"),
        QStringLiteral("filter"), QStringLiteral("partition"), QStringLiteral("limit"), QStringLiteral("offset"),
        // types with their size, in a cast
        QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("varchar"), QStringLiteral("char"),
        QStringLiteral("character"), QStringLiteral("varying"), QStringLiteral("nvarchar"),
    };
    return words;
}


bool IsRefusedSqlCall(const QList<SqlToken>& tokens, int k)
{
    if (k < 0 || k + 1 >= tokens.size())
        return false;
    const SqlToken& t = tokens[k];
    const SqlToken& next = tokens[k + 1];
    if (next.kind != SqlToken::Symbol || next.text != QLatin1String("("))
        return false;
    if (t.kind != SqlToken::Word && t.kind != SqlToken::QuotedName)
        return false;
    const QString name = t.kind == SqlToken::Word ? t.word() : t.text.toLower();
    if (t.kind == SqlToken::Word && SqlKeywordsBeforeParenthesis().contains(name))
        return false;
    return !CallableSqlFunctions().contains(name);
}

QString RefusedSqlCall(const QList<SqlToken>& tokens)
{
    for (int k = 0; k < tokens.size(); ++k)
        if (IsRefusedSqlCall(tokens, k))
            return tokens[k].text;
    return QString();
}

QString UserSqlRefusal(const QString& sql, Engine engine)
{
    const bool sqlite = engine == Engine::SQLite;
    const QString quoting =
        QStringLiteral("Textul poate scrie un text doar intre apostrofuri ('...') si un nume doar intre ghilimele!");
    QList<SqlToken> tokens = TokenizeSql(sql);
    // A final ';' ends the one statement; any other separates two.
    while (!tokens.isEmpty() && tokens.last().kind == SqlToken::Comment && !tokens.last().nested)
        tokens.removeLast();
    if (!tokens.isEmpty() && tokens.last().kind == SqlToken::Symbol && tokens.last().text == QLatin1String(";"))
        tokens.removeLast();
    for (const SqlToken& t : tokens) {
        if (sqlite && (t.kind == SqlToken::EString || t.kind == SqlToken::DollarQuoted))
            return quoting;
        if (sqlite && t.kind == SqlToken::Comment && t.nested)
            return QStringLiteral("Textul nu poate contine comentarii imbricate!");
        if (t.kind == SqlToken::Symbol) {
            const QChar c = t.text.isEmpty() ? QChar() : t.text[0];
            if (c == QLatin1Char(';'))
                return QStringLiteral("Textul poate contine o singura comanda!");
            if (sqlite && (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('`')))
                return quoting;
        }
    }
    QString error;
    if (!ReadUnicodeNames(sql, tokens, error, quoting))
        return error;
    const QString refused = RefusedSqlCall(tokens);
    if (!refused.isEmpty())
        return QStringLiteral("Comanda nu poate apela functia %1!").arg(refused);
    return QString();
}

UserSqlScope::Checked::Checked(const QString& sql, Engine engine)
{
    const QString refusal = UserSqlRefusal(sql, engine);
    if (!refusal.isEmpty())
        throw DbError(refusal);
}

UserSqlScope::UserSqlScope(Connection& connection, const QString& sql)
    : m_checked(sql, connection.engine()), m_readOnly(connection)
{
}

} // namespace pv::db
