/*
 * Builds a fixed-size start-up window and hides it as soon as another top-level window shows. The
 * constructor puts an event filter on the application, so windows need not know about the splash.
 * The shared pointer is set separately through SetFFSplash; constructing a splash does not
 * register it.
 */
#include "shell/FFSplash.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace pv {

namespace {
TFFSplash*& splashRef()
{
    static TFFSplash* s = nullptr;
    return s;
}
} // namespace

TFFSplash* FFSplash() { return splashRef(); }
void SetFFSplash(TFFSplash* splash) { splashRef() = splash; }

TFFSplash::TFFSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FFSplash"));
    setFixedSize(420, 220);
    setStyleSheet(QStringLiteral("pv--TFFSplash, TFFSplash { background: #1d3b5a; }"
                                 "QLabel { color: white; }"
                                 "QLabel#lbProduct { font-size: 30pt; font-weight: bold; }"
                                 "QLabel#lbEdition { font-size: 14pt; font-style: italic; }"));
    setAttribute(Qt::WA_StyledBackground);
    auto* product = new QLabel(QStringLiteral("Porvento"), this);
    product->setObjectName(QStringLiteral("lbProduct"));
    auto* edition = new QLabel(QStringLiteral("Salvenorika"), this);
    edition->setObjectName(QStringLiteral("lbEdition"));
    auto* rights = new QLabel(QStringLiteral("Toate drepturile rezervate."), this);
    rights->setObjectName(QStringLiteral("lbRights"));
    auto* loading = new QLabel(QStringLiteral("Se incarca..........."), this);
    loading->setObjectName(QStringLiteral("lbLoading"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(24, 24, 24, 16);
    l->addWidget(product);
    l->addWidget(edition);
    l->addStretch(1);
    l->addWidget(rights);
    l->addWidget(loading);
    // A filter on the application object sees the events of every widget, including windows
    // created later.
    qApp->installEventFilter(this);
}

bool TFFSplash::eventFilter(QObject* watched, QEvent* event)
{
    // Show events also arrive for child widgets, so isWindow() below narrows them to real windows;
    // isWidgetType() makes the static_cast valid.
    if (event->type() == QEvent::Show && watched != this && isVisible() && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Popups and tool tips belong to a window already shown.
        if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

void TFFSplash::ShowNow()
{
    // On a 1920x1040 area at the origin the centre is (959, 519); less this window's (209, 109),
    // its corner lands at (750, 410).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    // repaint() draws immediately instead of waiting for the event loop, and processEvents()
    // delivers the pending window events before the caller goes on.
    repaint();
    QCoreApplication::processEvents();
}

} // namespace pv

#include "moc_FFSplash.cpp"
