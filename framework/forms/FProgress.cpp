/*
 * Builds a small frameless window around one circle bar, centres it and shows it, all in the
 * constructor. After that the caller drives the bar through CircleBar1.
 */
#include "framework/forms/FProgress.h"

#include <QApplication>
#include <QScreen>

#include "framework/forms/CircleBar.h"

namespace pv {

namespace {
// The program's main window: the first visible top-level window that is
// not a dialog or tool window.
QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible() && w->windowType() == Qt::Window)
            return w;
    return nullptr;
}
} // namespace

TFProgress::TFProgress(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FProgress"));
    // The window appears without taking the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(104, 99);
    CircleBar1 = new TCircleBar(this);
    CircleBar1->setObjectName(QStringLiteral("CircleBar1"));
    CircleBar1->setGeometry(0, 0, 101, 97);
    CircleBar1->SetProgress(1);
    CircleBar1->SetBackColor(Qt::white);
    CircleBar1->SetCircleColor(QColor(0, 128, 0));
    CircleBar1->SetProgressTextColor(Qt::black);
    CircleBar1->SetMsgTextColor(Qt::black);

    QRect around;
    // This window is still hidden here, so MainWindow passes over it. Without a main window the
    // primary screen's free area is used.
    if (QWidget* main = MainWindow(); main && main != this)
        around = main->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        around = s->availableGeometry();
    // Subtracting this window's own centre, (51, 49) for 104 by 99 pixels, puts its middle and not
    // its corner on the target.
    if (around.isValid())
        move(around.center() - rect().center());
    show();
}

} // namespace pv

#include "moc_FProgress.cpp"
