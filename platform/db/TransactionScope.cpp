#include "platform/db/TransactionScope.h"

#include <QDebug>
#include <exception>

#include "platform/db/Connection.h"

namespace pv::db {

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
        m_tran = std::make_unique<TransactionScope>(m_con);
        // Allowed at any level before the first query of the level; a
        // read-write mode cannot be set again inside it.
        m_con.executeDirect(QStringLiteral("set local transaction_read_only = on"));
        m_con.beginSingleStatements();
        return;
    }
    m_wasQueryOnly = m_con.scalar(QStringLiteral("pragma query_only")).toInt() != 0;
    if (!m_wasQueryOnly)
        m_con.executeDirect(QStringLiteral("pragma query_only = 1"));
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
    try {
        m_con.executeDirect(QStringLiteral("pragma query_only = 0"));
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The connection could not be made writable again:")
                             << QString::fromUtf8(e.what());
    }
}

} // namespace pv::db
