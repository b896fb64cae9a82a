#include "platform/web/WebPage.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace pv::web {

namespace {

WebPageFactory& factory()
{
    static WebPageFactory f;
    return f;
}

// Runs the event loop until `quit` is called, the time is over or the
// page's stop() is asked for. The answer of an asynchronous call may come
// after the wait has given up: it finds `alive` false and touches nothing.
struct Wait {
    QEventLoop loop;
    bool done = false;
    bool stopped = false;

    void run(WebPage* page, int timeoutMs)
    {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(page, &WebPage::stopRequested, &loop, [this] {
            stopped = true;
            loop.quit();
        });
        timer.start(qMax(0, timeoutMs));
        loop.exec();
    }
    void finish()
    {
        done = true;
        loop.quit();
    }
};

template <class T>
std::optional<T> waitForValue(WebPage* page, int timeoutMs,
                              const std::function<void(std::function<void(const T&)>)>& start)
{
    struct Shared {
        bool alive = true;
        Wait* wait = nullptr;
        std::optional<T> value;
    };
    auto shared = std::make_shared<Shared>();
    Wait wait;
    shared->wait = &wait;
    start([shared](const T& v) {
        if (!shared->alive)
            return;
        shared->value = v;
        shared->wait->finish();
    });
    // The engine may answer at once.
    if (!shared->value)
        wait.run(page, timeoutMs);
    shared->alive = false;
    if (wait.stopped && !wait.done)
        return std::nullopt;
    return shared->value;
}

} // namespace

void WebPage::load(const QUrl& url)
{
    m_loading = true;
    m_lastOk = false;
    startLoad(url);
}

void WebPage::stop()
{
    // The waits hear of it first, so that a load the engine ends at once
    // (reporting a failure) still counts as stopped.
    emit stopRequested();
    if (m_loading)
        stopLoad();
}

void WebPage::finishLoad(bool ok)
{
    m_loading = false;
    m_lastOk = ok;
    emit loadFinished(ok);
}

LoadResult WebPage::waitLoaded(int timeoutMs)
{
    if (!m_loading)
        return m_lastOk ? LoadResult::Loaded : LoadResult::Failed;
    Wait wait;
    const QMetaObject::Connection c = connect(this, &WebPage::loadFinished, &wait.loop, [&wait] { wait.finish(); });
    wait.run(this, timeoutMs);
    disconnect(c);
    if (wait.stopped)
        return LoadResult::Stopped;
    if (!wait.done)
        return LoadResult::TimedOut;
    return m_lastOk ? LoadResult::Loaded : LoadResult::Failed;
}

std::optional<QVariant> WebPage::evaluate(const QString& script, int timeoutMs)
{
    return waitForValue<QVariant>(this, timeoutMs, [this, script](std::function<void(const QVariant&)> done) {
        runScript(script, std::move(done));
    });
}

std::optional<QString> WebPage::html(int timeoutMs)
{
    return waitForValue<QString>(this, timeoutMs,
                                 [this](std::function<void(const QString&)> done) { readHtml(std::move(done)); });
}

std::optional<QString> WebPage::bodyText(int timeoutMs)
{
    const std::optional<QVariant> v =
        evaluate(QStringLiteral("document.body ? document.body.innerText : ''"), timeoutMs);
    if (!v)
        return std::nullopt;
    return v->toString();
}

void setWebPageFactory(WebPageFactory f) { factory() = std::move(f); }

bool webPagesAvailable() { return bool(factory()); }

WebPage* createWebPage(QWidget* parent) { return factory() ? factory()(parent) : nullptr; }

} // namespace pv::web

#include "moc_WebPage.cpp"
