/*
 * Grabs the primary screen in the constructor, before the window itself can appear in the picture,
 * and paints that copy over its whole area. Without a screen the pixmap stays null and the
 * palette's window colour is painted.
 */
#include "shell/tools/FFOnTop.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace pv {

TFFOnTop::TFFOnTop(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FFOnTop"));
    setWindowOpacity(220.0 / 255.0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        Backdrop = screen->grabWindow(0);
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowMaximized);
}

void TFFOnTop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!Backdrop.isNull())
        p.drawPixmap(rect(), Backdrop);
    else
        p.fillRect(rect(), palette().window());
}

} // namespace pv

#include "moc_FFOnTop.cpp"
