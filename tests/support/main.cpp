// Test entry point: a QApplication (offscreen in CI) so that widget tests
// and database tests share one runner.
//
// The tests of several folders share one program (tests/CMakeLists.txt);
// --pv-test-folder=tests/platform/db keeps only the tests written in that
// folder, unless a --gtest_filter of one's own picks the tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// The filter naming every test whose source file sits in the folder.
std::string folderFilter(const QString& folder)
{
    const QString suffix = QDir::cleanPath(QLatin1Char('/') + folder);
    QStringList names;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            const QString dir = QFileInfo(QString::fromUtf8(info.file())).absolutePath();
            if (dir.endsWith(suffix))
                names << QString::fromUtf8(info.test_suite_name()) + QLatin1Char('.')
                            + QString::fromUtf8(info.name());
        }
    }
    return names.join(QLatin1Char(':')).toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString folder;
    bool ownFilter = !qEnvironmentVariableIsEmpty("GTEST_FILTER");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--pv-test-folder="))) {
            folder = arg.mid(int(qstrlen("--pv-test-folder=")));
            continue;
        }
        if (arg.startsWith(QLatin1String("--gtest_filter=")))
            ownFilter = true;
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!folder.isEmpty() && !ownFilter) {
        const std::string chosen = folderFilter(folder);
        // A folder whose tests are not found (a misspelt folder, source
        // paths the filter cannot see) fails instead of passing with none run.
        if (chosen.empty()) {
            std::fprintf(stderr, "no tests found in the folder %s\n", folder.toLocal8Bit().constData());
            return 1;
        }
        GTEST_FLAG_SET(filter, chosen);
    }
    return RUN_ALL_TESTS();
}
