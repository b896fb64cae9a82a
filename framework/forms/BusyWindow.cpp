/*
 * Keeps an application-modal progress dialog on screen for the life of the object and repaints it
 * by hand. The constructor also installs step() as the database layer's progress sink, and the
 * destructor puts the previous sink back, so nested windows must end in reverse order. Without a
 * QApplication m_dialog stays null and the public methods do nothing.
 */
#include "framework/forms/BusyWindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>

#include "framework/data/Translation.h"

namespace pv {

BusyWindow::BusyWindow(const QString& title, const QString& text) : BusyWindow(title, text, nullptr) {}

BusyWindow::BusyWindow(const QString& title, const QString& text, std::function<void()> onStop)
    : m_text(Translate(text))
{
    // Widgets need a QApplication; a plain QCoreApplication fails this cast.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The range 0 to 0 shows a bar without a share until step() brings a total.
    m_dialog = std::make_unique<QProgressDialog>(m_text, QString(), 0, 0, QApplication::activeWindow());
    m_dialog->setObjectName(QLatin1String(BusyWindowName));
    m_dialog->setWindowTitle(Translate(title));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(0);
    if (onStop) {
        m_dialog->setCancelButtonText(Translate(QStringLiteral("Opreste")));
        QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), std::move(onStop));
    } else {
        m_dialog->setCancelButton(nullptr);
    }
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumWidth(360);
    m_dialog->show();
    paint();
    // The sink holds this pointer, so it must not outlive the object.
    m_previousSink = pv::db::SetProgressSink([this](int done, int total) { step(done, total); });
}

BusyWindow::~BusyWindow()
{
    if (m_dialog)
        pv::db::SetProgressSink(std::move(m_previousSink));
}

void BusyWindow::step(int done, int total)
{
    if (!m_dialog || total <= 0)
        return;
    const bool edge = done <= 0 || done >= total;
    // Step 120 of 4000, coming 30 ms after the last paint, is dropped; the first and last steps
    // pass whatever the time.
    if (!edge && m_sincePaint.isValid() && m_sincePaint.elapsed() < 100)
        return;
    // The dialog's own bar, not setValue(): a modal dialog's setValue runs
    // the program's pending events.
    if (auto* bar = m_dialog->findChild<QProgressBar*>()) {
        bar->setRange(0, total);
        bar->setValue(std::clamp(done, 0, total));
    }
    m_dialog->setLabelText(QStringLiteral("%1: %2 din %3").arg(m_text).arg(done).arg(total));
    paint();
}

QString BusyWindow::text() const
{
    return m_dialog ? m_dialog->labelText() : QString();
}

// Needs a dialog; its callers have checked that.
void BusyWindow::paint()
{
    // Painted now, without running the program's other events (a screen's
    // timer must not act while the work runs).
    QCoreApplication::sendPostedEvents(m_dialog.get());
    m_dialog->repaint();
    m_sincePaint.start();
}

} // namespace pv
