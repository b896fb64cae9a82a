/*
 * Builds a plain window from labels, one wrapped message in the centre and a row of status panels,
 * and passes each caption, message or panel text straight to the widget that shows it.
 */
#include "app/StartWindow.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

namespace pv {

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    resize(900, 600);
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    setCentralWidget(m_message);
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(60);
        // Panel 1 has stretch 1 and takes the spare width; the others have 0.
        statusBar()->addWidget(panel, i == 1 ? 1 : 0);
        m_panels.append(panel);
    }
}

QString StartWindow::caption() const
{
    return windowTitle();
}

void StartWindow::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

QString StartWindow::applicationTitle() const
{
    return m_applicationTitle;
}

void StartWindow::setApplicationTitle(const QString& title)
{
    // Kept apart from Qt's display name, which Qt would add to every caption.
    m_applicationTitle = title;
}

QString StartWindow::statusPanel(int index) const
{
    // QList::value() gives null outside 0 to 5, so index 6 or -1 reads as an empty string.
    return m_panels.value(index) ? m_panels[index]->text() : QString();
}

void StartWindow::setStatusPanel(int index, const QString& text)
{
    // An index without a panel is ignored, so callers need no range check.
    if (QLabel* l = m_panels.value(index))
        l->setText(text);
}

void StartWindow::setMessage(const QString& text)
{
    m_message->setText(text);
}

} // namespace pv
