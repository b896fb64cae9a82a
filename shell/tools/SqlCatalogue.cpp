#include "shell/tools/SqlCatalogue.h"

#include <QRegularExpression>

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/TransactionScope.h"
#include "platform/db/UserSql.h"

namespace pv::sqltools {

namespace {

using db::Engine;

QStringList catalogueColumn(db::Connection& con, const QString& sql)
{
    QStringList out;
    try {
        const db::ResultSet rs = con.select(sql);
        for (const auto& row : rs.rows)
            out << row.value(0).toString();
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

void sortNamesNoCase(QStringList& names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    names.removeDuplicates();
}

QString procedureDirectionText(db::ParamDirection d)
{
    switch (d) {
    case db::ParamDirection::Input:
        return QStringLiteral("input");
    case db::ParamDirection::Output:
        return QStringLiteral("output");
    case db::ParamDirection::InputOutput:
        return QStringLiteral("input output");
    case db::ParamDirection::ReturnValue:
        return QStringLiteral("return");
    }
    return QString();
}

QString procedureText(const db::ProcedureDef& def)
{
    QStringList lines;
    lines << QStringLiteral("-- %1: a stored procedure of the program, written in C++ and registered by name")
                 .arg(def.name)
          << QStringLiteral("-- when the program starts (database/procedures and each subsystem's database side).")
          << QStringLiteral("-- Its body is compiled into the program: the database holds no text for it.")
          << QStringLiteral("exec %1").arg(def.name);
    for (int i = 0; i < def.params.size(); ++i) {
        const db::ProcParamDef& p = def.params[i];
        QString type = db::fieldTypeName(p.type);
        if (p.size > 0)
            type += QStringLiteral("(%1)").arg(p.size);
        lines << QStringLiteral("    %1 %2 %3%4")
                     .arg(p.name, type, procedureDirectionText(p.direction), i + 1 < def.params.size() ? QStringLiteral(",")
                                                                                             : QString());
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace

QStringList tableAndViewNames(db::Connection& con)
{
    QStringList names;
    if (con.engine() == Engine::SQLite)
        names = catalogueColumn(con, QStringLiteral("select name from sqlite_master where type in ('table', 'view') "
                                                "and name not like 'sqlite%' order by name"));
    else
        names = catalogueColumn(con, QStringLiteral("select table_name from information_schema.tables "
                                                "where table_schema = current_schema() order by table_name"));
    sortNamesNoCase(names);
    return names;
}

QStringList objectNames(db::Connection& con)
{
    QStringList names;
    if (con.engine() == Engine::SQLite) {
        names = catalogueColumn(con, QStringLiteral("select name from sqlite_master where type = 'view'"));
    } else {
        names = catalogueColumn(con, QStringLiteral("select table_name from information_schema.views "
                                                "where table_schema = current_schema()"));
        names += catalogueColumn(con, QStringLiteral("select p.proname from pg_proc p join pg_namespace n "
                                                 "on n.oid = p.pronamespace where n.nspname = current_schema()"));
    }
    names += db::ProcedureRegistry::instance().names();
    sortNamesNoCase(names);
    return names;
}

QString objectSource(db::Connection& con, const QString& name)
{
    const db::Params p = db::params({{QStringLiteral("n"), name}});
    try {
        if (con.engine() == Engine::SQLite) {
            const QVariant sql = con.scalar(
                QStringLiteral("select sql from sqlite_master where type = 'view' and lower(name) = lower(:n)"), p);
            if (!sql.isNull() && !sql.toString().isEmpty())
                return sql.toString() + u'\n';
        } else {
            const QVariant view = con.scalar(
                QStringLiteral("select pg_get_viewdef(c.oid, true) from pg_class c join pg_namespace n "
                               "on n.oid = c.relnamespace where n.nspname = current_schema() "
                               "and c.relkind = 'v' and lower(c.relname) = lower(:n)"),
                p);
            if (!view.isNull() && !view.toString().isEmpty())
                return QStringLiteral("create view %1 as\n").arg(name) + view.toString() + u'\n';
            const db::ResultSet functions = con.select(
                QStringLiteral("select pg_get_functiondef(p.oid) from pg_proc p join pg_namespace n "
                               "on n.oid = p.pronamespace where n.nspname = current_schema() "
                               "and p.prokind = 'f' and lower(p.proname) = lower(:n)"),
                p);
            QStringList texts;
            for (const auto& row : functions.rows)
                texts << row.value(0).toString();
            if (!texts.isEmpty())
                return texts.join(u'\n');
        }
    } catch (const std::exception&) {
        // An unreadable catalogue shows nothing, as an unknown name does.
    }
    if (const db::ProcedureDef* def = db::ProcedureRegistry::instance().find(name))
        return procedureText(*def);
    return QString();
}

StatementResult runStatement(db::Connection& con, const QString& text)
{
    StatementResult r;
    try {
        r.rows = con.select(text);
        r.hasRows = r.rows.columnCount() > 0;
        if (!r.hasRows)
            r.message = QStringLiteral("Rulat");
    } catch (const db::DbError& e) {
        r.failed = true;
        r.message = e.message().isEmpty() ? QStringLiteral("Rulat") : e.message();
    }
    return r;
}

namespace {

// The text without its comments and with every quoted string or name
// emptied, so that what is left shows the statement's own words and
// separators, read as the engine reads it. PostgreSQL: a string after E (or
// e) takes backslash escapes, so E'\'' ; ... is one string only up to its
// third quote; a dollar quote ($$...$$, $tag$...$tag$) runs to its closing
// tag; block comments nest. SQLite: none of these. A quote or comment left
// open runs to the end.
QString withoutCommentsAndQuotes(const QString& text, bool postgres)
{
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    QString out;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        const QChar before = i > 0 ? text[i - 1] : QChar();
        if (c == u'-' && next == u'-') {
            while (i < n && text[i] != u'\n')
                ++i;
            out += u' ';
        } else if (c == u'/' && next == u'*') {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (postgres && text[i] == u'/' && i + 1 < n && text[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (text[i] == u'*' && i + 1 < n && text[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            --i;
            out += u' ';
        } else if (c == u'\'' || c == u'"') {
            // An E-string: the E stands alone before the quote (not the end
            // of a longer word).
            const bool escapes = postgres && c == u'\'' && (before == u'e' || before == u'E')
                && (i < 2 || !wordChar(text[i - 2]));
            int j = i + 1;
            while (j < n) {
                if (escapes && text[j] == u'\\') {
                    j += 2;
                    continue;
                }
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) { // doubled: part of the text
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = std::min(j, n);
            out += QStringLiteral(" '' ");
        } else if (postgres && c == u'$' && !wordChar(before)) {
            // $tag$ with a tag of letters, digits and _ not starting with a
            // digit ($1 is a parameter, not a quote).
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_') && !(j == i + 1 && text[j].isDigit()))
                ++j;
            if (j < n && text[j] == u'$') {
                const QString tag = text.mid(i, j - i + 1);
                const int close = text.indexOf(tag, j + 1);
                i = close < 0 ? n : close + int(tag.size()) - 1;
                out += QStringLiteral(" '' ");
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

StatementResult runReadOnlySelect(db::Connection& con, const QString& text)
{
    StatementResult r;
    QString words = withoutCommentsAndQuotes(text, con.engine() == db::Engine::PostgreSQL).trimmed();
    if (words.endsWith(u';'))
        words.chop(1);
    static const QRegularExpression select(QStringLiteral("^select\\b"), QRegularExpression::CaseInsensitiveOption);
    // One statement: no separator outside quotes and comments. On
    // PostgreSQL the read-only block also sends it so that the server runs
    // one statement of the text at most.
    if (words.contains(u';') || !select.match(words).hasMatch()) {
        r.failed = true;
        r.message = QStringLiteral("Cu dreptul de vizualizare se poate rula doar o singura comanda select!");
        return r;
    }
    if (con.inTransaction()) {
        r.failed = true;
        r.message = QStringLiteral("Conexiunea este intr-o tranzactie; comanda nu a fost rulata");
        return r;
    }
    // Nothing the select runs is kept (a function it calls may try to
    // write), it calls no function outside the list and runs under the
    // reader role.
    try {
        db::UserSqlScope userText(con, text);
        return runStatement(con, text);
    } catch (const db::DbError& e) {
        r.failed = true;
        r.message = e.message();
        return r;
    }
}

QSet<QString> liveSessions(db::Connection& con)
{
    // Through the sessions' own liveness mark: on PostgreSQL a role without
    // the statistics right sees no other role's backend start, so ids made
    // from pg_stat_activity would show those sessions as gone.
    QSet<QString> out;
    const db::ResultSet rs = con.select(QStringLiteral("select distinct SessionId from _ConnectedUsers"));
    for (const auto& row : rs.rows) {
        const QString session = row.value(0).toString();
        if (con.isSessionAlive(session))
            out.insert(session);
    }
    return out;
}

} // namespace pv::sqltools
