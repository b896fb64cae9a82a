#pragma once
// Tests that need the running program's global data module: TFBCommon
// created and connected (through a Conn.udl in a temporary current
// directory) to a fresh test database, installed as the process-wide
// instance for the test's life.

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "shell/FBCommon.h"
#include "tests/support/TestDatabase.h"

namespace pv::test {

class ProgramDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    pv::TFBCommon& common() { return *m_common; }
    // The program's connection (not DbTest's own connection()).
    pv::db::Connection& programConnection() { return *m_common->Con(); }
    // The first value of a statement on the program's connection.
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }
    // Every row of a statement on the program's connection, its values
    // joined by '|'.
    QStringList rows(const QString& sql);
    QString programDir() const { return m_dir.path(); }
    // Ends the data module before the test does (to see what its end undoes).
    void destroyCommon();
    // Ends the program and starts it again on the same database: a new
    // connection, a new session.
    void restartProgram();

private:
    void startProgram();
    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<pv::TFBCommon> m_common;
};

} // namespace pv::test
