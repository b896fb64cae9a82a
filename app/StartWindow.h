#pragma once
// The window the program shows until the full main window takes its place:
// the caption, the application title and the status bar panels that the
// global data module writes to.

#include <QMainWindow>
#include <QStringList>

#include "shell/MainWindowHost.h"

class QLabel;

namespace pv {

class StartWindow : public QMainWindow, public MainWindowHost {
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);

    QString caption() const override;
    void setCaption(const QString& caption) override;
    QString applicationTitle() const override;
    void setApplicationTitle(const QString& title) override;
    QString statusPanel(int index) const override;
    void setStatusPanel(int index, const QString& text) override;

    // The text in the middle of the window.
    void setMessage(const QString& text);

private:
    QList<QLabel*> m_panels;
    QLabel* m_message;
    QString m_applicationTitle = QStringLiteral("Porvento");
};

} // namespace pv
