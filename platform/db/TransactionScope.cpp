#include "platform/db/TransactionScope.h"

#include <QDebug>
#include <QRegularExpression>
#include <cstring>
#include <exception>
#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace pv::db {

namespace {

// How long one statement of a read-only block may run on PostgreSQL: a
// select a user wrote that runs away is ended, not left holding the
// session.
constexpr int ReadOnlyStatementSeconds = 120;

// The company's reader role on PostgreSQL (database/ReaderRole.h makes it
// and the database's pv_reader_role() names it), read once per database a
// connection opens.
QString readerRole(Connection& con)
{
    const QString key = con.describe();
    const QStringList cached = con.property("pvReaderRole").toStringList();
    if (cached.size() == 2 && cached[0] == key)
        return cached[1];
    QString name;
    try {
        name = con.scalar(QStringLiteral("select pv_reader_role()")).toString();
    } catch (const DbError&) {
        name.clear();
    }
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("Baza de date nu are rolul de citire pentru comenzile scrise de utilizatori: "
                                     "rulati \"porvento-db upgrade\" pe ea cu un utilizator al serverului care poate "
                                     "crea roluri."));
    con.setProperty("pvReaderRole", QStringList{key, name});
    return name;
}

// SQLite: what a statement prepared inside a read-only block may do. It
// reads; it may not write, attach or detach a file, change a setting or
// load code. The program's own savepoints pass, and the block's own look
// at query_only.
int readOnlyAuthorizer(void*, int action, const char* first, const char* second, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        for (const char* refused : {"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer"})
            if (second && sqlite3_stricmp(second, refused) == 0)
                return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        return first && sqlite3_stricmp(first, "query_only") == 0 && !second ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

void setAuthorizer(Connection& con, bool on)
{
    if (const auto statements = con.sqliteStatements())
        sqlite3_set_authorizer(statements->db, on ? readOnlyAuthorizer : nullptr, nullptr);
}

} // namespace

TransactionScope::TransactionScope(Connection& connection)
    : TransactionScope(Actions{[&connection] { return connection.beginTrans(); },
                               [&connection] { connection.commitTrans(); },
                               [&connection] { connection.rollbackTrans(); },
                               [&connection] { return connection.transLevel(); }})
{
}

TransactionScope::TransactionScope(Actions actions) : m_actions(std::move(actions))
{
    m_level = m_actions.begin();
    m_open = true;
}

TransactionScope::~TransactionScope()
{
    rollbackAfterError();
}

void TransactionScope::rollbackAfterError() noexcept
{
    if (!m_open)
        return;
    m_open = false;
    try {
        rollbackOwnLevel();
    } catch (const std::exception& e) {
        // The error that brought us here is what the caller must see; this
        // one is only worth a line in the log.
        qWarning().noquote() << QStringLiteral("The rollback of transaction level %1 failed:").arg(m_level)
                             << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << QStringLiteral("The rollback of transaction level %1 failed").arg(m_level);
    }
}

void TransactionScope::rollbackOwnLevel()
{
    if (m_actions.level) {
        const int now = m_actions.level();
        if (now < m_level)
            throw DbError(QStringLiteral("Transaction level %1 was already ended").arg(m_level));
        // Levels begun inside this scope and never ended (an error skipped
        // their own rollback) go with it.
        for (int level = now; level > m_level; --level)
            m_actions.rollback();
    }
    m_actions.rollback();
}

void TransactionScope::commit()
{
    if (!m_open)
        throw DbError(QStringLiteral("The transaction of this scope is already ended"));
    if (m_actions.level) {
        const int now = m_actions.level();
        if (now > m_level)
            throw DbError(QStringLiteral("Transaction level %1 cannot commit: level %2 begun inside it is still open")
                              .arg(m_level)
                              .arg(now));
        if (now < m_level)
            throw DbError(QStringLiteral("Transaction level %1 was already ended").arg(m_level));
    }
    m_actions.commit();
    m_open = false;
}

void TransactionScope::rollback()
{
    if (!m_open)
        throw DbError(QStringLiteral("The transaction of this scope is already ended"));
    m_open = false;
    rollbackOwnLevel();
}

ReadOnlyScope::ReadOnlyScope(Connection& connection) : m_con(connection)
{
    if (m_con.engine() == Engine::PostgreSQL) {
        const QString role = readerRole(m_con);
        m_tran = std::make_unique<TransactionScope>(m_con);
        // Allowed at any level before the first query of the level; a
        // read-write mode cannot be set again inside it.
        m_con.executeDirect(QStringLiteral("set local transaction_read_only = on"));
        m_con.executeDirect(QStringLiteral("set local statement_timeout = '%1s'").arg(ReadOnlyStatementSeconds));
        // The reader role reads the company's tables and views and nothing
        // else: no other role's session can be signalled or ended from it,
        // no file of the server read. Undone with the block's rollback.
        try {
            m_con.executeDirect(QStringLiteral("set local role \"%1\"").arg(role));
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Utilizatorul serverului nu poate lua rolul de citire %1 (un administrator "
                                         "al serverului: grant %1 to <utilizator>): %2")
                              .arg(role, e.message()));
        }
        m_con.beginSingleStatements();
        return;
    }
    m_wasQueryOnly = m_con.scalar(QStringLiteral("pragma query_only")).toInt() != 0;
    if (!m_wasQueryOnly) {
        m_con.executeDirect(QStringLiteral("pragma query_only = 1"));
        setAuthorizer(m_con, true);
    }
}

ReadOnlyScope::~ReadOnlyScope()
{
    if (m_tran) {
        m_con.endSingleStatements();
        m_tran->rollbackAfterError();
        return;
    }
    if (m_wasQueryOnly)
        return;
    setAuthorizer(m_con, false);
    try {
        m_con.executeDirect(QStringLiteral("pragma query_only = 0"));
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The connection could not be made writable again:")
                             << QString::fromUtf8(e.what());
    }
}

} // namespace pv::db
