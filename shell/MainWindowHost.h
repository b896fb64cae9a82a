#pragma once
// What the global data module and the dictionary need of the main window:
// its caption, the application title and the status bar panels. The main
// window implements it; tests use a plain recorder.

#include <QString>

namespace pv {

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual QString applicationTitle() const = 0;
    virtual void setApplicationTitle(const QString& title) = 0;
    virtual QString statusPanel(int index) const = 0;
    virtual void setStatusPanel(int index, const QString& text) = 0;
};

// The process-wide main window, once it exists (nullptr before).
MainWindowHost* mainWindowHost();
void setMainWindowHost(MainWindowHost* host);

} // namespace pv
