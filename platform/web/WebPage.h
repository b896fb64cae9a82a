#pragma once
// A page of an embedded browser, shown in a widget: load an address, wait
// until it has loaded, run a script in it, read its HTML or text, stop it.
// The waits keep the user interface live (they process events) and end on
// the page's answer, a time limit or stop().
//
// The engine is chosen at start-up: the program installs it
// (WebEnginePage.h, installWebEngine) and createWebPage makes pages of it;
// a program without one gets nullptr and shows no browser.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace pv::web {

// How a wait for a page ended.
enum class LoadResult {
    Loaded,   // the page is there (whatever its HTTP status)
    Failed,   // no page: the address could not be reached or the load broke off
    TimedOut, // no answer within the time limit (the load goes on)
    Stopped,  // stop() was asked for
};

class WebPage : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The widget that shows the page (owned by the page's parent widget).
    virtual QWidget* view() const = 0;
    virtual QUrl url() const = 0;

    // Starts loading `url`; loadFinished tells the end.
    void load(const QUrl& url);
    bool isLoading() const { return m_loading; }
    // Stops the load, and ends a wait in progress with Stopped.
    void stop();

    // Runs `script` in the page; `done` gets its result (invalid when the
    // script failed or gave nothing a QVariant holds).
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    virtual void readHtml(std::function<void(const QString&)> done) = 0;

    // Waits for the load started last. An idle page answers at once: Loaded
    // or Failed as its last load ended.
    LoadResult waitLoaded(int timeoutMs);
    // Waits for a script's result; nothing on time-out or stop().
    std::optional<QVariant> evaluate(const QString& script, int timeoutMs);
    std::optional<QString> html(int timeoutMs);
    // The text the page shows: its body's inner text.
    std::optional<QString> bodyText(int timeoutMs);

signals:
    void loadFinished(bool ok);
    void stopRequested();

protected:
    virtual void startLoad(const QUrl& url) = 0;
    virtual void stopLoad() = 0;
    // The engine reports the end of a load here.
    void finishLoad(bool ok);

private:
    bool m_loading = false;
    bool m_lastOk = false;
};

using WebPageFactory = std::function<WebPage*(QWidget* parent)>;
// Installs the engine every later page is made of (empty: none).
void setWebPageFactory(WebPageFactory factory);
bool webPagesAvailable();
// A new page whose view is a child of `parent`; nullptr without an engine.
WebPage* createWebPage(QWidget* parent);

} // namespace pv::web
