#include "platform/web/WebEnginePage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWebEnginePage>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <unistd.h>

// QtGui's own setter of the global shared OpenGL context (declared in its
// private headers, exported by the library).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace pv::web {

namespace {

// The shared OpenGL context the engine draws with. Qt WebEngine makes and
// creates one as the application object is built whenever the engine is
// linked, and creating it (a software OpenGL on most desktops here) cost
// the program's start about 55 MB and 50 ms of processor time for a
// browser few users open. The program hands Qt this one instead, not yet
// created; it is created before the first page is made.
QOpenGLContext* deferredShareContext = nullptr;

void dropShareContext()
{
    if (QOpenGLContext::globalShareContext() == deferredShareContext)
        qt_gl_set_global_share_context(nullptr);
    delete deferredShareContext;
    deferredShareContext = nullptr;
}

void createShareContext()
{
    if (!deferredShareContext || deferredShareContext->isValid())
        return;
    deferredShareContext->setFormat(QSurfaceFormat::defaultFormat());
    deferredShareContext->setScreen(QGuiApplication::primaryScreen());
    deferredShareContext->create();
}

// The engine's error for a load it gave up because it was stopped or
// another load took its place (Chromium's ERR_ABORTED).
constexpr int AbortedError = -3;

// A silent page: the site's script messages and its dialogs (an alert in
// the middle of a run would hold it until someone answers) are kept to
// itself; a question the site asks is answered "no".
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
};

} // namespace

WebEnginePage::WebEnginePage(QWidget* parent) : WebPage(parent), m_view(new QWebEngineView(parent))
{
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    m_view->setPage(new QuietPage(m_view));
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // The engine tells the end of a stopped or superseded load late,
        // often after the next load has begun: that load ended when it was
        // stopped, and its report must not end the next one.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus
            || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
            || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() == AbortedError))
            return;
        if (isLoading())
            finishLoad(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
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
    // The wait that asked for the stop ends now, whatever the engine
    // reports of the stopped load later.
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
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        if (!QOpenGLContext::globalShareContext() && !qEnvironmentVariableIsSet("PV_EAGER_GL")) {
            deferredShareContext = new QOpenGLContext;
            qt_gl_set_global_share_context(deferredShareContext);
            qAddPostRoutine(dropShareContext);
        }
    }
    setWebPageFactory([](QWidget* parent) -> WebPage* {
        createShareContext();
        return new WebEnginePage(parent);
    });
}

} // namespace pv::web

#include "moc_WebEnginePage.cpp"
