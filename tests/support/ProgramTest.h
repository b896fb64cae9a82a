#pragma once
// Tests that need the running program's global data module: TFBCommon
// created and connected (through a Conn.udl in a temporary current
// directory) to a fresh test database, installed as the process-wide
// instance for the test's life.

#include <QTemporaryDir>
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
    QString programDir() const { return m_dir.path(); }
    // Ends the data module before the test does (to see what its end undoes).
    void destroyCommon();

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<pv::TFBCommon> m_common;
};

} // namespace pv::test
