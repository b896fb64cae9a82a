#include "platform/web/WebEnginePage.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

namespace pv::web {

namespace {

// A page that keeps the site's script messages to itself: the screens show
// the page, not its console.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

} // namespace

WebEnginePage::WebEnginePage(QWidget* parent) : WebPage(parent), m_view(new QWebEngineView(parent))
{
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    m_view->setPage(new QuietPage(m_view));
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // A page loads again by itself (a redirect, a reload of its own):
        // only the end of a load asked for here is reported.
        if (isLoading())
            finishLoad(ok);
    });
}

QWidget* WebEnginePage::view() const { return m_view; }

QUrl WebEnginePage::url() const { return m_view->url(); }

void WebEnginePage::runScript(const QString& script, std::function<void(const QVariant&)> done)
{
    m_view->page()->runJavaScript(script, [done = std::move(done)](const QVariant& v) { done(v); });
}

void WebEnginePage::readHtml(std::function<void(const QString&)> done)
{
    m_view->page()->toHtml([done = std::move(done)](const QString& html) { done(html); });
}

void WebEnginePage::startLoad(const QUrl& url) { m_view->load(url); }

void WebEnginePage::stopLoad()
{
    m_view->stop();
    // The engine may report nothing for a load it stopped before an answer.
    if (isLoading())
        finishLoad(false);
}

void installWebEngine()
{
    // Chromium refuses to start as root while its sandbox is on. The
    // browser only shows the tax authority's own pages, so a program run
    // as root (a container, a kiosk) runs it without the sandbox; any other
    // user keeps it.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    setWebPageFactory([](QWidget* parent) -> WebPage* { return new WebEnginePage(parent); });
}

} // namespace pv::web
