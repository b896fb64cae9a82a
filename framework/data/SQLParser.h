#pragma once
// A small scanner of SQL texts, enough to read back the table and the field
// names of the statements the update-statement generator writes (and of the
// SELECT a dataset reads with). It is not an SQL parser: each reader only
// follows the shape of one kind of statement and answers nothing when the
// text does not begin as expected.

#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

enum class SQLToken {
    Symbol,    // a name, bare or between quotes
    Qualifier, // a name followed by "." ("t." of "t.Col")
    Value,     // a number
    Comma,
    Equal,
    LParen,
    RParen,
    Other,     // any other character
    End,
};

class TSQLParser {
public:
    struct TableName {
        QString name;
        bool quoted = false;
    };

    // Reads the first token.
    explicit TSQLParser(const QString& text);

    SQLToken NextToken();
    // Back to the first token.
    void Restart();

    SQLToken Token() const { return m_token; }
    // The token's text; for a quoted name, without its quotes.
    const QString& TokenText() const { return m_text; }
    bool TokenQuoted() const { return m_quoted; }
    // The current token is a symbol equal to `keyword` ignoring case.
    bool IsKeyword(const QString& keyword) const;

    // SELECT ... FROM t1 [alias], t2 [alias] ...
    QList<TableName> SelectTables();
    // UPDATE t ...
    QString UpdateTable();
    // UPDATE t SET [q.]f1 = ..., [q.]f2 = ... WHERE ...
    QStringList UpdateFields();
    // UPDATE t SET ... WHERE [(][q.]f1 = ... AND [q.]f2 = ...
    QStringList WhereFields();

private:
    // Moves on until the current token is `keyword` (true) or the end.
    bool SkipTo(const QString& keyword);
    // Moves on until a comma or `keyword`; answers which (End: neither).
    SQLToken SkipToCommaOr(const QString& keyword);

    QString m_source;
    int m_pos = 0;
    SQLToken m_token = SQLToken::End;
    QString m_text;
    bool m_quoted = false;
};

} // namespace pv
