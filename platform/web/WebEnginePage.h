#pragma once
// The embedded browser's engine: Qt WebEngine (Chromium). installWebEngine
// makes it the engine of createWebPage (WebPage.h); the program calls it
// once at start-up, before any page is made.

#include "platform/web/WebPage.h"

class QWebEngineView;

namespace pv::web {

class WebEnginePage : public WebPage {
    Q_OBJECT

public:
    explicit WebEnginePage(QWidget* parent);

    QWidget* view() const override;
    QUrl url() const override;
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void readHtml(std::function<void(const QString&)> done) override;

protected:
    void startLoad(const QUrl& url) override;
    void stopLoad() override;

private:
    QWebEngineView* m_view;
};

// Makes Qt WebEngine the engine of every later page. Called before the
// application object exists, it also sets what the engine needs of it
// (shared OpenGL contexts).
void installWebEngine();

} // namespace pv::web
