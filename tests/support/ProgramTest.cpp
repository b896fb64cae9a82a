/*
 * Runs each test against a live TFBCommon: SetUp writes the test database's connection string to
 * Conn.udl, then creates and installs the module; TearDown undoes this in reverse order.
 */
#include "tests/support/ProgramTest.h"

#include <QDir>
#include <QFile>

#include "platform/db/Query.h"

namespace pv::test {

void ProgramDbTest::SetUp()
{
    DbTest::SetUp();
    // A fatal assertion or skip in the base SetUp only returns from that function, so it is
    // checked here before database() is used.
    if (HasFatalFailure() || IsSkipped())
        return;
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    QFile udl(QDir(m_dir.path()).filePath(QStringLiteral("Conn.udl")));
    ASSERT_TRUE(udl.open(QIODevice::WriteOnly));
    udl.write(database().connectionString().toUtf8());
    udl.close();
    startProgram();
}

void ProgramDbTest::startProgram()
{
    m_common = std::make_unique<pv::TFBCommon>();
    m_common->setProgramDir(m_dir.path());
    ASSERT_TRUE(m_common->DataModuleCreate());
    pv::setFBCommon(m_common.get());
}

void ProgramDbTest::restartProgram()
{
    // Conn.udl from SetUp stays in place, so the new module reads the same database.
    destroyCommon();
    startProgram();
}

void ProgramDbTest::destroyCommon()
{
    // Unregistered before the reset so FBCommon() never dangles; a different installed instance is
    // left alone.
    if (pv::FBCommon() == m_common.get())
        pv::setFBCommon(nullptr);
    m_common.reset();
}

QStringList ProgramDbTest::rows(const QString& sql)
{
    QStringList out;
    pv::db::Query q(&programConnection());
    q.setSql(sql);
    q.open();
    for (; !q.eof(); q.next()) {
        QStringList cols;
        for (int i = 0; i < q.fieldCount(); ++i)
            cols << q.value(i).toString();
        out << cols.join(u'|');
    }
    return out;
}

void ProgramDbTest::TearDown()
{
    destroyCommon();
    // Empty when SetUp returned before changing directory.
    if (!m_oldCwd.isEmpty())
        QDir::setCurrent(m_oldCwd);
    DbTest::TearDown();
}

} // namespace pv::test
