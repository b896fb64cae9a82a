#pragma once
// SQL that users write and the program only reads by: a formula attribute,
// a free filter of the report designer, the SQL runner's select at the view
// level. Such a text is read token by token as both engines' lexers read
// it, and it may call only the functions of one list (aggregates, values,
// the program's own readers): nothing that sleeps, ends or signals
// sessions, takes or drops advisory locks, reads the server's files or
// settings, or runs SQL text. It then runs inside a ReadOnlyScope, which
// on PostgreSQL also takes the company's reader role (SELECT only) and a
// statement timeout; on SQLite it refuses writes and attached files.

#include <QList>
#include <QSet>
#include <QString>

#include "platform/db/DbTypes.h"
#include "platform/db/TransactionScope.h"

namespace pv::db {

class Connection;

// One token of SQL as both engines' lexers read it: strings with doubled
// quotes, E'...' strings with backslash escapes, quoted identifiers, $tag$
// dollar quotes, nested and line comments, parameters @Name, words,
// numbers and one-character symbols.
struct SqlToken {
    enum Kind { Word, Number, String, EString, DollarQuoted, QuotedName, Comment, Param, Symbol };
    SqlToken(Kind k, int p, int l = 0) : kind(k), pos(p), len(l) {}
    Kind kind;
    int pos = 0, len = 0;
    bool open = false;      // a quote or comment left unclosed
    bool backslash = false; // a string holding a backslash
    bool nested = false;    // a comment holding another (PostgreSQL nests them, SQLite does not)
    QString word() const { return text.toLower(); }
    QString text;           // Word: as written; Param: the name; QuotedName: the name unquoted
};

QList<SqlToken> TokenizeSql(const QString& sql);

// Reads U&"..." [UESCAPE '...'] as the one name PostgreSQL sees: the tokens
// are replaced by one QuotedName holding the decoded name. False, with
// `error` set to `quoting`, when the form is one the reader cannot follow
// (U&'...' strings, a bad escape, UESCAPE anywhere else).
bool ReadUnicodeNames(const QString& text, QList<SqlToken>& tokens, QString& error, const QString& quoting);

// The functions a user-written text may call (lower case).
const QSet<QString>& CallableSqlFunctions();
// Words of the language that stand before "(" without being a call.
const QSet<QString>& SqlKeywordsBeforeParenthesis();

// Whether the token at `k` calls a function outside the list (a keyword
// before "(" is none; a quoted name is a function's name, never a keyword).
bool IsRefusedSqlCall(const QList<SqlToken>& tokens, int k);
// The first such call in the tokens, as written; empty when there is none.
QString RefusedSqlCall(const QList<SqlToken>& tokens);

// Why a user-written read-only text may not run on the engine (the user's
// message), or empty: one statement (a final ';' aside), no call outside
// the list. The tokens are PostgreSQL's; on SQLite, which reads E'...',
// $$...$$, nested comments, [..] and `..` otherwise, those are refused.
QString UserSqlRefusal(const QString& sql, Engine engine);

// The one road for a user-written read-only text: the text is checked
// (a refusal throws DbError with the user's message, before anything
// reaches the server), then it runs in a ReadOnlyScope for the scope's life.
class UserSqlScope {
public:
    UserSqlScope(Connection& connection, const QString& sql);

    UserSqlScope(const UserSqlScope&) = delete;
    UserSqlScope& operator=(const UserSqlScope&) = delete;

private:
    struct Checked {
        Checked(const QString& sql, Engine engine);
    } m_checked;
    ReadOnlyScope m_readOnly;
};

} // namespace pv::db
