#pragma once
// A transaction that lasts as long as a block: the constructor begins it,
// commit() keeps its work, and leaving the block any other way (an error,
// an early return) rolls it back.
//
//   TransactionScope tran(con);
//   ... statements ...
//   tran.commit();
//
// Scopes nest the way the connection's levels do: a scope opened inside a
// transaction is a savepoint of it, so its rollback undoes only its own work
// and its commit hands that work to the enclosing level.
//
// A scope owns its level and everything begun above it: its rollback goes
// back to its own savepoint, also past levels that code inside it began and
// never ended, so the connection is left at the level it had before the
// scope. Its commit refuses while such a level is still open (the inner
// work's fate was never decided), and so does either when its own level was
// already ended by somebody else: the caller's level is never touched.
//
// One error policy for every user: the first error is the one that
// propagates. The destructor never throws; a rollback that fails there (the
// connection is gone, the server refuses) is logged and swallowed, so it
// never replaces the error that is already on its way out. A failed
// commit() throws and leaves the scope open: the destructor then rolls the
// level back.

#include <QString>
#include <functional>
#include <memory>

namespace pv::db {

class Connection;

class TransactionScope {
public:
    // Begins a transaction (or a savepoint) on the connection; a failure to
    // begin throws and leaves nothing to undo.
    explicit TransactionScope(Connection& connection);
    ~TransactionScope();

    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // Commits this level; afterwards the scope has nothing left to undo.
    void commit();
    // Rolls this level back now. Afterwards the scope is done whether or not
    // the rollback succeeded (the connection's level goes down either way);
    // a failure throws, since nothing else is propagating yet.
    void rollback();

    // Rolls this level back while an error is in hand (a handler that
    // reports it and goes on): a failure is logged, never thrown, so it does
    // not replace that error. The destructor does the same.
    void rollbackAfterError() noexcept;

    // True until commit() or a rollback has ended this level.
    bool isOpen() const { return m_open; }
    // The level this scope began (1 for a transaction, above for a savepoint).
    int level() const { return m_level; }

protected:
    // How another owner of the transactions begins, commits and rolls back
    // (the program's data module goes through its registered hooks).
    struct Actions {
        std::function<int()> begin;
        std::function<void()> commit;
        std::function<void()> rollback;
        // The connection's current level; without it the scope trusts the
        // levels above its own to be ended by whoever began them.
        std::function<int()> level;
    };
    explicit TransactionScope(Actions actions);

private:
    // Rolls back the levels left open above this scope's, then its own.
    void rollbackOwnLevel();

    Actions m_actions;
    int m_level = 0;
    bool m_open = false;
};

// A block in which the connection reads and never writes: SQL that users
// wrote and this program only evaluates (formula attributes, the report
// designer's filters, the SQL runner's view level; see UserSql.h) runs
// inside one, so that whatever it holds cannot change the database or
// reach another session.
//
// PostgreSQL: a transaction (or, inside one, a savepoint) made read-only,
// with a statement timeout, under the company's reader role (SELECT on the
// company's tables and views, nothing else: database/ReaderRole.h), always
// rolled back at the end, which also undoes the role and every setting
// changed in it; a database without its reader role refuses the block.
// SQLite: the connection refuses every write (query_only) and an
// authorizer refuses writes, attached files, settings and extensions
// until the block ends, inside or outside a transaction; reads take no
// write lock. Blocks nest; the destructor never throws.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(Connection& connection);
    ~ReadOnlyScope();

    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    Connection& m_con;
    std::unique_ptr<TransactionScope> m_tran; // PostgreSQL
    bool m_wasQueryOnly = false;              // SQLite
};

} // namespace pv::db
