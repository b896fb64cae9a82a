/*
 * Splits SQL text into code, quoted text and comments, so that colons, dashes and keywords are
 * only interpreted where they are code. ScannedSql cuts the text once into pieces that end at a
 * ":name" parameter, and render() joins them again with the placeholders an engine wants. EXEC
 * statements take another path: isExecStatement() recognises them by their first word, and
 * parseExecStatement() strips the comments and hands the rest to a small parser that reads the
 * procedure name and its arguments.
 */
#include "platform/db/SqlScanner.h"

#include <functional>

namespace pv::db {

namespace {

// A name cannot start with a digit, so the colon in an unquoted 10:30 stays plain text.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Length of the quoted run starting at i (quote char q, doubled quote
// escapes it). An unterminated run goes to the end.
int quotedLength(const QString& s, int i, QChar q)
{
    // Counts both quote marks. For 'a''b' j goes 1, 2, jumps over the pair to 4, then meets the
    // closing quote at 5, and the length is 6.
    int j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1 - i;
        }
        ++j;
    }
    return s.size() - i;
}

int lineCommentLength(const QString& s, int i)
{
    // Starts behind the two dashes. The line break is not counted, so it stays in the code and
    // still ends the line when the comment is removed.
    int j = i + 2;
    while (j < s.size() && s[j] != QLatin1Char('\n') && s[j] != QLatin1Char('\r'))
        ++j;
    return j - i;
}

int blockCommentLength(const QString& s, int i)
{
    int depth = 1;
    int j = i + 2;
    while (j < s.size() && depth > 0) {
        if (s[j] == QLatin1Char('*') && j + 1 < s.size() && s[j + 1] == QLatin1Char('/')) {
            --depth;
            j += 2;
        } else if (s[j] == QLatin1Char('/') && j + 1 < s.size() && s[j + 1] == QLatin1Char('*')) {
            ++depth;
            j += 2;
        } else {
            ++j;
        }
    }
    return j - i;
}

enum class Run { Code, Quoted, Comment };

// Walks the text, calling `visit` for every run of plain code, quoted text
// and comment.
void walk(const QString& s, const std::function<void(Run, int, int)>& visit)
{
    // The runs are visited in order, without gaps or overlaps, so joining them gives the text
    // back. codeStart marks code not yet reported; it is flushed before a quoted run or comment
    // and once more at the end.
    int i = 0, codeStart = 0;
    auto flush = [&](int end) {
        if (end > codeStart)
            visit(Run::Code, codeStart, end - codeStart);
    };
    while (i < s.size()) {
        const QChar c = s[i];
        int len = 0;
        Run kind = Run::Code;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            len = quotedLength(s, i, c);
            kind = Run::Quoted;
        } else if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
            len = lineCommentLength(s, i);
            kind = Run::Comment;
        } else if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
            len = blockCommentLength(s, i);
            kind = Run::Comment;
        }
        if (len > 0) {
            flush(i);
            visit(kind, i, len);
            i += len;
            codeStart = i;
        } else {
            ++i;
        }
    }
    flush(s.size());
}

} // namespace

ScannedSql::ScannedSql(const QString& sql) : m_source(sql)
{
    // Text gathered since the last piece. "a = :X or b = :x" becomes the pieces ("a = ", X), (" or
    // b = ", x) and an empty last one, with the single name X at position 1.
    QString pending;
    walk(sql, [&](Run kind, int start, int len) {
        if (kind != Run::Code) {
            // Comments are marked with a leading NUL-free tag so render()
            // can drop them; keep them as separate pieces of text.
            if (kind == Run::Comment) {
                // Text before the comment becomes a piece with an empty name, for which render()
                // asks no placeholder.
                m_pieces.append({pending, QString()});
                pending.clear();
                // The tag cannot clash with a parameter, because a name starts with a letter or an
                // underscore.
                m_pieces.append({sql.mid(start, len), QStringLiteral("--")});
            } else {
                pending += QStringView(sql).mid(start, len);
            }
            return;
        }
        const int end = start + len;
        int i = start;
        while (i < end) {
            const QChar c = sql[i];
            if (c == QLatin1Char(':')) {
                // PostgreSQL's cast sign. Both colons are consumed together; otherwise the second
                // one in x::int would start a parameter called int.
                if (i + 1 < end && sql[i + 1] == QLatin1Char(':')) {
                    pending += QStringLiteral("::");
                    i += 2;
                    continue;
                }
                if (i + 1 < end && isIdentStart(sql[i + 1])) {
                    int j = i + 2;
                    while (j < end && isIdentChar(sql[j]))
                        ++j;
                    const QString name = sql.mid(i + 1, j - i - 1);
                    m_pieces.append({pending, name});
                    pending.clear();
                    // Case is folded for the lookup, while the list keeps the spelling met first.
                    // The position is the list size after the append, so numbering starts at 1.
                    const QString key = name.toCaseFolded();
                    if (!m_positions.contains(key)) {
                        m_names.append(name);
                        m_positions.insert(key, int(m_names.size()));
                    }
                    i = j;
                    continue;
                }
            }
            pending += c;
            ++i;
        }
    });
    // Carries the text behind the last parameter or comment, which would otherwise be lost.
    m_pieces.append({pending, QString()});
}

QString ScannedSql::render(const std::function<QString(int)>& placeholder, bool stripComments) const
{
    QString out;
    out.reserve(m_source.size() + 16);
    for (const Piece& p : m_pieces) {
        if (p.param == QLatin1String("--")) {
            // A comment: dropped, but it still separates tokens.
            if (stripComments)
                out += QLatin1Char(' ');
            else
                out += p.text;
            continue;
        }
        out += p.text;
        if (!p.param.isEmpty()) {
            // A repeated name asks for the same number each time. With a callback that writes "$"
            // and the number, "a = :X or b = :x" renders as "a = $1 or b = $1".
            out += placeholder(m_positions.value(p.param.toCaseFolded(), 0));
        }
    }
    return out;
}

QString stripSqlComments(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    walk(sql, [&](Run kind, int start, int len) {
        if (kind == Run::Comment)
            out += QLatin1Char(' ');
        else
            out += QStringView(sql).mid(start, len);
    });
    return out;
}

bool isExecStatement(const QString& sql)
{
    // Only the start of the text matters: skip white space and comments,
    // then look at the first word (this runs for every statement).
    int i = 0;
    const int n = sql.size();
    // Loops because spaces and comments can alternate before the first word. Each comment helper
    // moves i forward by at least two characters, so the loop ends.
    for (;;) {
        while (i < n && sql[i].isSpace())
            ++i;
        if (i + 1 < n && sql[i] == QLatin1Char('-') && sql[i + 1] == QLatin1Char('-'))
            i += lineCommentLength(sql, i);
        else if (i + 1 < n && sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*'))
            i += blockCommentLength(sql, i);
        else
            break;
    }
    int j = i;
    while (j < n && isIdentChar(sql[j]))
        ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    // White space or the end must follow the word: "EXEC _Save" counts, while "exec_log" is read
    // as one longer word and "EXEC(" is turned down.
    return (word.compare(QLatin1String("exec"), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String("execute"), Qt::CaseInsensitive) == 0)
        && (j == n || sql[j].isSpace());
}

namespace {

// Reads one EXEC statement from left to right, with pos as its only state. Where a word has to be
// tried first, pos is saved and put back if it does not fit. Errors leave through fail(), which
// throws, so no partly filled statement is returned.
class ExecParser {
public:
    explicit ExecParser(const QString& s) : s(s) {}

    ExecStatement parse()
    {
        ExecStatement st;
        skipSpace();
        const QString word = ident();
        if (word.compare(QLatin1String("exec"), Qt::CaseInsensitive) != 0
            && word.compare(QLatin1String("execute"), Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("EXEC expected"));
        skipSpace();
        st.procedure = qualifiedName();
        if (st.procedure.isEmpty())
            fail(QStringLiteral("procedure name expected"));
        skipSpace();
        if (atEnd())
            return st;
        for (;;) {
            skipSpace();
            ExecArgument a;
            if (peek() == QLatin1Char('@')) {
                // Tells "@Id = 5" from a bare "@Id". Without an equals sign pos returns to the
                // '@', where value() finds no argument it knows and reports that position.
                const int save = pos;
                ++pos;
                const QString n = ident();
                skipSpace();
                if (peek() == QLatin1Char('=')) {
                    ++pos;
                    a.name = QLatin1Char('@') + n;
                    skipSpace();
                } else {
                    pos = save;
                }
            }
            value(a);
            skipSpace();
            // The word after a value is optional. If it is neither OUTPUT nor OUT it is put back,
            // and the check for a comma below reports it at its own start.
            const int save = pos;
            const QString maybeOut = ident();
            if (maybeOut.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0
                || maybeOut.compare(QLatin1String("out"), Qt::CaseInsensitive) == 0)
                a.output = true;
            else
                pos = save;
            st.arguments.append(a);
            skipSpace();
            if (atEnd() || peek() == QLatin1Char(';')) {
                // One semicolon may close the argument list, with nothing but white space behind
                // it; a second statement is refused.
                if (peek() == QLatin1Char(';'))
                    ++pos;
                skipSpace();
                if (!atEnd())
                    fail(QStringLiteral("end of statement expected"));
                break;
            }
            if (peek() != QLatin1Char(','))
                fail(QStringLiteral("',' expected"));
            ++pos;
        }
        return st;
    }

private:
    // A reference, not a copy: the string must live as long as the parser.
    const QString& s;
    int pos = 0;

    bool atEnd() const { return pos >= s.size(); }
    // At the end this gives a null character, which matches none of the characters tested for, so
    // callers need no bounds check of their own.
    QChar peek() const { return atEnd() ? QChar() : s[pos]; }
    void skipSpace()
    {
        while (!atEnd() && s[pos].isSpace())
            ++pos;
    }
    QString ident()
    {
        const int start = pos;
        while (!atEnd() && isIdentChar(s[pos]))
            ++pos;
        return s.mid(start, pos - start);
    }
    QString qualifiedName()
    {
        // Parts are collected until no dot follows, and each dot throws away what came before:
        // dbo.[My Proc] first gives "dbo", is cleared, and ends as "My Proc". An empty result is
        // refused by parse().
        QString n;
        for (;;) {
            if (peek() == QLatin1Char('[')) {
                const int end = s.indexOf(QLatin1Char(']'), pos);
                if (end < 0)
                    fail(QStringLiteral("']' expected"));
                n += s.mid(pos + 1, end - pos - 1);
                pos = end + 1;
            } else if (peek() == QLatin1Char('"')) {
                const int len = quotedLength(s, pos, QLatin1Char('"'));
                n += s.mid(pos + 1, len - 2);
                pos += len;
            } else {
                n += ident();
            }
            if (peek() == QLatin1Char('.')) {
                n.clear(); // schema prefixes (dbo.) are not ours
                ++pos;
                continue;
            }
            return n;
        }
    }
    void value(ExecArgument& a)
    {
        const QChar c = peek();
        // Only the bare name is stored, without the colon.
        if (c == QLatin1Char(':') && pos + 1 < s.size() && isIdentStart(s[pos + 1])) {
            ++pos;
            a.kind = ExecArgument::Parameter;
            a.param = ident();
            return;
        }
        // The N prefix must be tested before words are read, or N'abc' would be taken for the
        // unknown word N.
        if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n'))
                                       && pos + 1 < s.size() && s[pos + 1] == QLatin1Char('\''))) {
            if (c != QLatin1Char('\''))
                ++pos;
            const int len = quotedLength(s, pos, QLatin1Char('\''));
            if (pos + len > s.size() || len < 2 || s[pos + len - 1] != QLatin1Char('\''))
                fail(QStringLiteral("unterminated string"));
            QString text = s.mid(pos + 1, len - 2);
            // Undoes the doubling only after the outer quotes are cut: 'it''s' becomes it's.
            text.replace(QStringLiteral("''"), QStringLiteral("'"));
            a.kind = ExecArgument::Literal;
            a.literal = text;
            pos += len;
            return;
        }
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) {
            const int start = pos;
            ++pos;
            while (!atEnd() && (s[pos].isDigit() || s[pos] == QLatin1Char('.')
                                || s[pos] == QLatin1Char('e') || s[pos] == QLatin1Char('E')))
                ++pos;
            const QString num = s.mid(start, pos - start);
            bool ok = false;
            // Whole numbers stay integers: 12 gives the integer 12, while 2.50 and 1e3 fail here
            // and are read as the doubles 2.5 and 1000. A whole number too large for 64 bits
            // becomes a double as well. Text such as 1.2.3 fails both ways and is refused.
            const qint64 i = num.toLongLong(&ok);
            if (ok) {
                a.literal = i;
            } else {
                const double d = num.toDouble(&ok);
                if (!ok)
                    fail(QStringLiteral("number expected"));
                a.literal = d;
            }
            a.kind = ExecArgument::Literal;
            return;
        }
        const int save = pos;
        const QString word = ident();
        if (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            a.kind = ExecArgument::Null;
            return;
        }
        if (word.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) {
            a.kind = ExecArgument::Null;
            return;
        }
        // Steps back so that the message points at the start of the word, not behind it.
        pos = save;
        fail(QStringLiteral("argument expected"));
    }
    [[noreturn]] void fail(const QString& what) const
    {
        // The position counts from 1 in the stripped and trimmed text, the one shown in the
        // message. Passing both strings in one arg() call keeps a "%3" inside them from being
        // replaced in turn.
        throw DbError(QStringLiteral("Cannot read the EXEC statement at position %1: %2\n%3")
                          .arg(pos + 1)
                          .arg(what, s));
    }
};

} // namespace

ExecStatement parseExecStatement(const QString& sql)
{
    // Each comment becomes a space beforehand, so the parser has to skip white space only. The
    // text is kept in a local variable because the parser refers to it.
    const QString s = stripSqlComments(sql).trimmed();
    ExecParser p(s);
    return p.parse();
}

} // namespace pv::db
