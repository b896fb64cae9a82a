// The authority's validator run on the D394 file through the D112 runner,
// with a stand-in: a script in place of "java" that answers as the test
// sets (an error file of its choosing, or none) and records its arguments.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "d112/file/D112Programs.h"
#include "framework/data/QivError.h"
#include "ledger/returns/ReturnForms.h"

using namespace pv;

namespace {

class ReturnValidator : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("DUK/DUK")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("DUK/Declaratii")));
        write(m_dir.filePath(QStringLiteral("DUK/DUK/DUKIntegrator.jar")), "");
        write(m_dir.filePath(QStringLiteral("DUK/Declaratii/D394.xml")), "<declaratie394/>");
        const QString java = m_dir.filePath(QStringLiteral("java"));
        write(java, "#!/bin/sh\n"
                    "dir=$(dirname \"$2\")\n"
                    "printf '%s\\n' \"$@\" > \"$dir/args.txt\"\n"
                    "if [ -f \"$dir/answer.txt\" ]; then cp \"$dir/answer.txt\" \"$5.err.txt\"; fi\n"
                    "if [ \"$3\" = \"-p\" ]; then : > \"$(dirname \"$5\")/D394.pdf\"; fi\n"
                    "exit 0\n");
        QFile::setPermissions(java, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_settings = {java, m_dir.filePath(QStringLiteral("DUK/DUK/DUKIntegrator.jar"))};
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void answer(const QByteArray& lines) { write(m_dir.filePath(QStringLiteral("DUK/DUK/answer.txt")), lines); }
    QStringList arguments() const
    {
        QFile f(m_dir.filePath(QStringLiteral("DUK/DUK/args.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).trimmed().split(QLatin1Char('\n'));
    }
    QString errorText(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    QTemporaryDir m_dir;
    d112::ValidatorSettings m_settings;
};

TEST_F(ReturnValidator, OkOnTheFirstLineIsValidAnythingElseIsTheErrors)
{
    const QString file = m_dir.filePath(QStringLiteral("DUK/Declaratii/D394.xml"));
    // "ok" then other lines still counts as valid.
    answer("ok\r\nAvertisment: nimic grav\r\n");
    D394Verdict v = RunD394Validator(m_dir.path(), false, m_settings);
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(arguments(), (QStringList{QStringLiteral("-jar"), m_dir.filePath(QStringLiteral("DUK/DUK/DUKIntegrator.jar")),
                                        QStringLiteral("-v"), QStringLiteral("D394"), file}));

    answer("E: cui invalid\nE: suma gresita\n");
    v = RunD394Validator(m_dir.path(), false, m_settings);
    EXPECT_FALSE(v.valid);
    EXPECT_TRUE(v.errors.contains(QStringLiteral("suma gresita")));

    // Making the PDF: "-p", and the PDF beside the file.
    answer("ok\n");
    v = RunD394Validator(m_dir.path(), true, m_settings);
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(arguments().value(2), QStringLiteral("-p"));
    EXPECT_EQ(v.pdf, m_dir.filePath(QStringLiteral("DUK/Declaratii/D394.pdf")));
}

TEST_F(ReturnValidator, AStaleAnswerOrAValidatorThatDidNotRunIsNeverValid)
{
    // An "ok" left by an earlier run, and a validator that answers nothing.
    write(m_dir.filePath(QStringLiteral("DUK/Declaratii/D394.xml.err.txt")), "ok\n");
    EXPECT_TRUE(errorText([&] { RunD394Validator(m_dir.path(), false, m_settings); }).contains(QStringLiteral("nu a scris")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("DUK/Declaratii/D394.xml.err.txt"))));

    // No jar, or a Java program that cannot be started: said as such.
    QFile::remove(m_dir.filePath(QStringLiteral("DUK/DUK/DUKIntegrator.jar")));
    EXPECT_TRUE(errorText([&] { RunD394Validator(m_dir.path(), false, m_settings); }).contains(QStringLiteral("DUKIntegrator.jar")));
    write(m_dir.filePath(QStringLiteral("DUK/DUK/DUKIntegrator.jar")), "");
    m_settings.javaProgram = m_dir.filePath(QStringLiteral("no-java"));
    answer("ok\n");
    EXPECT_FALSE(errorText([&] { RunD394Validator(m_dir.path(), false, m_settings); }).isEmpty());
}

} // namespace
