/*
 * Splits an SQL text into tokens, one current token at a time, and reads table and field names
 * back out of simple SELECT and UPDATE statements. The readers share the one position, token, text
 * and quoted flag that NextToken moves on, so each of them begins with Restart, and a caller's own
 * scan is lost after calling one. A text of another shape ends the reading early, with the names
 * found so far.
 */
#include "framework/data/SQLParser.h"

namespace pv {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

// The dot counts as part of a bare name, so t.Col is one Symbol with the text t.Col; only a
// trailing dot, as in t."Col", makes a Qualifier.
bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'.';
}

bool isValueChar(QChar c)
{
    return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

} // namespace

TSQLParser::TSQLParser(const QString& text) : m_source(text)
{
    NextToken();
}

void TSQLParser::Restart()
{
    m_pos = 0;
    NextToken();
}

// A quoted name never matches, so a column called "from" does not end a search for the clause.
bool TSQLParser::IsKeyword(const QString& keyword) const
{
    return m_token == SQLToken::Symbol && !m_quoted
        && m_text.compare(keyword, Qt::CaseInsensitive) == 0;
}

SQLToken TSQLParser::NextToken()
{
    const int n = int(m_source.size());
    // Every character below '!' (blanks, line breaks, control characters)
    // only separates tokens.
    while (m_pos < n && m_source[m_pos].unicode() < u'!')
        ++m_pos;
    m_text.clear();
    m_quoted = false;
    if (m_pos >= n)
        return m_token = SQLToken::End;

    const QChar c = m_source[m_pos];
    if (isNameStart(c)) {
        const int start = m_pos;
        while (m_pos < n && isNameChar(m_source[m_pos]))
            ++m_pos;
        m_text = m_source.mid(start, m_pos - start);
        return m_token = m_text.endsWith(u'.') ? SQLToken::Qualifier : SQLToken::Symbol;
    }
    // Both quote characters give a Symbol, so a string literal reads as a name too. A colon right
    // after the opening quote is dropped, and without a closing quote the token runs to the end of
    // the text.
    if (c == u'"' || c == u'\'') {
        ++m_pos;
        if (m_pos < n && m_source[m_pos] == u':')
            ++m_pos;
        const int start = m_pos;
        while (m_pos < n && m_source[m_pos] != c)
            ++m_pos;
        m_text = m_source.mid(start, m_pos - start);
        if (m_pos < n)
            ++m_pos; // the closing quote
        m_quoted = true;
        if (m_pos < n && m_source[m_pos] == u'.') {
            ++m_pos;
            m_text += u'.';
            return m_token = SQLToken::Qualifier;
        }
        return m_token = SQLToken::Symbol;
    }
    if (c == u'-' || c.isDigit()) {
        const int start = m_pos++;
        while (m_pos < n && isValueChar(m_source[m_pos]))
            ++m_pos;
        m_text = m_source.mid(start, m_pos - start);
        return m_token = SQLToken::Value;
    }
    ++m_pos;
    m_text = c;
    switch (c.unicode()) {
    case u',': return m_token = SQLToken::Comma;
    case u'=': return m_token = SQLToken::Equal;
    case u'(': return m_token = SQLToken::LParen;
    case u')': return m_token = SQLToken::RParen;
    default: return m_token = SQLToken::Other;
    }
}

bool TSQLParser::SkipTo(const QString& keyword)
{
    // The current token is tested before moving, so a parser already on the keyword stays there.
    while (m_token != SQLToken::End && !IsKeyword(keyword))
        NextToken();
    return m_token != SQLToken::End;
}

SQLToken TSQLParser::SkipToCommaOr(const QString& keyword)
{
    while (m_token != SQLToken::End) {
        if (m_token == SQLToken::Comma)
            return SQLToken::Comma;
        if (IsKeyword(keyword))
            return SQLToken::Symbol;
        NextToken();
    }
    return SQLToken::End;
}

QList<TSQLParser::TableName> TSQLParser::SelectTables()
{
    QList<TableName> tables;
    Restart();
    if (!IsKeyword(QStringLiteral("select")) || !SkipTo(QStringLiteral("from")))
        return tables;
    NextToken();
    while (m_token == SQLToken::Symbol) {
        tables.append({m_text, m_quoted});
        NextToken();
        // Any Symbol passes as an alias, WHERE included; what follows it is then no comma and the
        // list ends.
        if (m_token == SQLToken::Symbol)
            NextToken(); // an alias
        if (m_token != SQLToken::Comma)
            break;
        NextToken();
    }
    return tables;
}

QString TSQLParser::UpdateTable()
{
    Restart();
    if (!IsKeyword(QStringLiteral("update")))
        return QString();
    NextToken();
    return m_token == SQLToken::Symbol ? m_text : QString();
}

QStringList TSQLParser::UpdateFields()
{
    QStringList fields;
    Restart();
    if (!IsKeyword(QStringLiteral("update")) || !SkipTo(QStringLiteral("set")))
        return fields;
    for (;;) {
        NextToken();
        if (m_token == SQLToken::Qualifier)
            NextToken();
        if (m_token != SQLToken::Symbol)
            break;
        // Copied now because the next NextToken clears m_text; the name counts only once an equal
        // sign follows.
        const QString name = m_text;
        NextToken();
        if (m_token != SQLToken::Equal)
            break;
        fields.append(name);
        NextToken();
        // In SET "A" = :A, "B" = :B WHERE the comma leads on to B and WHERE ends the list, giving
        // A and B.
        if (SkipToCommaOr(QStringLiteral("where")) != SQLToken::Comma)
            break;
    }
    return fields;
}

QStringList TSQLParser::WhereFields()
{
    QStringList fields;
    Restart();
    if (!IsKeyword(QStringLiteral("update")) || !SkipTo(QStringLiteral("where")))
        return fields;
    for (;;) {
        NextToken();
        while (m_token == SQLToken::Qualifier || m_token == SQLToken::LParen)
            NextToken();
        if (m_token != SQLToken::Symbol)
            break;
        const QString name = m_text;
        NextToken();
        // Only equalities count: "ID" = :ID AND "Nr" IS NULL gives ID alone, since the scan ends
        // at IS.
        if (m_token != SQLToken::Equal)
            break;
        fields.append(name);
        NextToken();
        if (!SkipTo(QStringLiteral("and")))
            break;
    }
    return fields;
}

} // namespace pv
