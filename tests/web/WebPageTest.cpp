// The embedded browser's page against a site on the loopback address: a
// page loads, runs a script and is read; a wait ends on its time limit, on
// stop() and on a site that cannot be reached. The engine installed before
// the application object, as the program does, makes no OpenGL context
// until the first page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/web/WebPage.h"
#include "tests/web/LocalSite.h"

using namespace pv;

namespace {

// The program installs the engine before its application object exists
// (app/main.cpp). A child run of this program does the same, before main,
// when PV_WEB_INSTALL_EARLY is set.
const bool installedBeforeTheApplication = [] {
    if (!qEnvironmentVariableIsSet("PV_WEB_INSTALL_EARLY"))
        return false;
    test::useWebEngine();
    return true;
}();

TEST(WebEngineStart, TheSharedOpenGLContextIsCreatedForTheFirstPageNotAtStart)
{
    if (!installedBeforeTheApplication) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PV_WEB_INSTALL_EARLY"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WebEngineStart.*")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test."))) << out.toStdString();
        return;
    }
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->isValid());
    // Whether this platform gives OpenGL contexts at all.
    QOpenGLContext probe;
    const bool gl = probe.create();

    QWidget host;
    test::LocalSite site;
    site.answer = [](const QUrl&) -> std::optional<QByteArray> {
        return QByteArray("<html><body><p>Pagina</p></body></html>");
    };
    web::WebPage* page = web::createWebPage(&host);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(QOpenGLContext::globalShareContext(), shared);
    EXPECT_EQ(shared->isValid(), gl);
    page->load(QUrl(site.base() + QStringLiteral("/pagina")));
    ASSERT_EQ(page->waitLoaded(20000), web::LoadResult::Loaded);
    EXPECT_EQ(page->bodyText(5000), std::optional<QString>(QStringLiteral("Pagina")));
}

class WebPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::useWebEngine(); }
    void SetUp() override
    {
        page = web::createWebPage(&host);
        ASSERT_NE(page, nullptr);
        site.answer = [](const QUrl& target) -> std::optional<QByteArray> {
            if (target.path() == QLatin1String("/tacut"))
                return std::nullopt;
            // A site's dialog never holds the page.
            return QByteArray("<html><head><title>T</title></head><body><p>Salut <b>lume</b></p>"
                              "<script>var n = 41; alert('Atentie');</script></body></html>");
        };
    }

    QWidget host;
    web::WebPage* page = nullptr;
    test::LocalSite site;
};

TEST_F(WebPageTest, APageLoadsRunsAScriptAndIsRead)
{
    page->load(QUrl(site.base() + QStringLiteral("/pagina")));
    EXPECT_TRUE(page->isLoading());
    ASSERT_EQ(page->waitLoaded(20000), web::LoadResult::Loaded);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->url().path(), QStringLiteral("/pagina"));
    // An idle page answers at once, as its last load ended.
    EXPECT_EQ(page->waitLoaded(0), web::LoadResult::Loaded);

    EXPECT_EQ(page->bodyText(5000), std::optional<QString>(QStringLiteral("Salut lume")));
    const std::optional<QVariant> sum = page->evaluate(QStringLiteral("n + 1"), 5000);
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(sum->toInt(), 42);
    const std::optional<QString> html = page->html(5000);
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->contains(QLatin1String("<b>lume</b>"))) << html->toStdString();
}

TEST_F(WebPageTest, AWaitEndsOnItsTimeLimitOnStopAndOnAnUnreachableSite)
{
    page->load(QUrl(site.base() + QStringLiteral("/tacut")));
    EXPECT_EQ(page->waitLoaded(400), web::LoadResult::TimedOut);
    EXPECT_TRUE(page->isLoading()); // the load goes on after the wait gave up
    QTimer::singleShot(50, page, [this] { page->stop(); });
    EXPECT_EQ(page->waitLoaded(20000), web::LoadResult::Stopped);
    EXPECT_FALSE(page->isLoading());
    // The end of the stopped load, reported late by the engine, is not
    // taken for the end of the next one.
    page->load(QUrl(site.base() + QStringLiteral("/tacut")));
    EXPECT_EQ(page->waitLoaded(400), web::LoadResult::TimedOut);
    page->stop();
    page->load(QUrl(site.base() + QStringLiteral("/pagina")));
    EXPECT_EQ(page->waitLoaded(20000), web::LoadResult::Loaded);
    EXPECT_EQ(page->bodyText(5000), std::optional<QString>(QStringLiteral("Salut lume")));

    // A port nobody listens on.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    page->load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
    EXPECT_EQ(page->waitLoaded(20000), web::LoadResult::Failed);
    EXPECT_EQ(page->waitLoaded(0), web::LoadResult::Failed);
}

} // namespace
