#pragma once
// The window long work shows while it runs (a payroll stage, a posting of
// many documents, an import): what runs, and, where the work has countable
// steps, how far it has got ("120 din 4000"), so a long run is not taken
// for a program that hangs. It has no cancel button and blocks the other
// windows while it stands. While it lives it is the database layer's
// progress sink (platform/db/Progress.h): a procedure that reports its
// steps moves it. Without a QApplication (the command-line tools) it shows
// nothing and costs nothing.
//
//   BusyWindow busy(QStringLiteral("Contabilitate"), QStringLiteral("Se valideaza notele"));
//   for (int i = 0; i < n; ++i) { busy.step(i, n); ... }
//   busy.step(n, n);

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Progress.h"

class QProgressDialog;

namespace pv {

class BusyWindow {
public:
    // `title` and `text` as the user reads them (translated here).
    BusyWindow(const QString& title, const QString& text);
    // Work that runs the program's events between its steps and can stop
    // after the current one: a button "Opreste" (and Esc) call `onStop`.
    BusyWindow(const QString& title, const QString& text, std::function<void()> onStop);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

    // `done` of `total` steps: the text gets ": done din total" and the bar
    // its share. Painted at most ten times a second, and always at the
    // first and the last step.
    void step(int done, int total);

    // The text it shows now ("" without a window).
    QString text() const;

private:
    void paint();
    std::unique_ptr<QProgressDialog> m_dialog;
    QString m_text;
    QElapsedTimer m_sincePaint;
    pv::db::ProgressSink m_previousSink;
};

// The object name of the window, for whoever looks for it.
inline constexpr const char* BusyWindowName = "BusyWindow";

} // namespace pv
