/*
 * Draws the indicator into an off-screen image and copies that to the widget in one step. The
 * setters store a value and ask for a repaint; SetProgress also runs waiting events when it gets a
 * different value. PaintTo draws the disc, the wedge, the percentage and the messages in that
 * order, since each may cover what is under it. Render uses the same path, so its picture matches
 * the screen.
 */
#include "framework/forms/CircleBar.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace pv {

namespace {
const QPoint kCentre(50, 50);
// With the 3-pixel pens the disc reaches 46.5 from the centre and the wedge 41.5, which leaves a
// rim of 5 around a full wedge.
constexpr int kDiscRadius = 45;
constexpr int kWedgeRadius = 40;
} // namespace

TCircleBar::TCircleBar(QWidget* parent) : QWidget(parent)
{
    resize(100, 140);
    // Everything is drawn by paintEvent over an off-screen picture: no
    // background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCircleBar::SetProgress(int Value)
{
    if (Value == m_progress) {
        update();
        return;
    }
    m_progress = Value > 100 ? 100 : Value;
    update();
    ++m_pumps;
    // This can run any waiting handler, even one that calls SetProgress again, so the new value is
    // stored before it.
    QCoreApplication::processEvents();
}

void TCircleBar::SetBackColor(const QColor& c) { m_backColor = c; update(); }
void TCircleBar::SetCircleColor(const QColor& c) { m_circleColor = c; update(); }
void TCircleBar::SetProgressTextColor(const QColor& c) { m_progressTextColor = c; update(); }
void TCircleBar::SetMsgTextColor(const QColor& c) { m_msgTextColor = c; update(); }
void TCircleBar::SetBottomMessage1(const QString& s) { m_msg1 = s; update(); }
void TCircleBar::SetBottomMessage2(const QString& s) { m_msg2 = s; update(); }

void TCircleBar::DrawPie(QPainter& Canvas, QPoint Centre, int Radius, int Degrees)
{
    const QRect box(Centre.x() - Radius, Centre.y() - Radius, 2 * Radius, 2 * Radius);
    // Qt counts angles counter-clockwise from three o'clock in 1/16 degree:
    // start at twelve o'clock (90) and sweep clockwise (negative span).
    const int span = Degrees % 360 == 0 ? 360 : Degrees % 360;
    // 90 degrees gives a span of -1440, a quarter to the right of twelve o'clock. Multiples of 360
    // were turned into 360 above, because a span of 0 would draw no disc.
    Canvas.drawPie(box, 90 * 16, -span * 16);
}

void TCircleBar::PaintTo(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_backColor, 3));
    p.setBrush(m_backColor);
    p.drawEllipse(kCentre, kDiscRadius, kDiscRadius);

    // Zero and negative values must skip the wedge, as DrawPie takes 0 degrees for a whole disc.
    // The smallest value drawn, 1, rounds from 3.6 to 4 degrees; 25 gives 90.
    if (m_progress > 0) {
        p.setPen(QPen(m_circleColor, 3));
        p.setBrush(m_circleColor);
        DrawPie(p, kCentre, kWedgeRadius, int(std::lround(m_progress * 3.6)));
    }

    p.setBackgroundMode(Qt::TransparentMode);
    QFont f(QStringLiteral("Ariel"));
    f.setPointSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_progressTextColor);
    const QString pct = QString::number(m_progress) + QLatin1Char('%');
    QFontMetrics fm(f);
    // drawText wants the baseline: half the line height above the centre is the top of the text,
    // and the ascent leads down from there.
    p.drawText(kCentre.x() - fm.horizontalAdvance(pct) / 2, kCentre.y() - fm.height() / 2 + fm.ascent(), pct);

    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.setPen(m_msgTextColor);
    QFontMetrics fm2(f);
    p.drawText(kCentre.x() - fm2.horizontalAdvance(m_msg1) / 2, 100 + fm2.ascent(), m_msg1);
    p.drawText(kCentre.x() - fm2.horizontalAdvance(m_msg2) / 2, 120 + fm2.ascent(), m_msg2);
}

QImage TCircleBar::Render() const
{
    QImage img(size(), QImage::Format_ARGB32);
    // Fills every pixel first, since with WA_OpaquePaintEvent Qt erases nothing under the widget.
    img.fill(palette().color(backgroundRole()));
    QPainter p(&img);
    PaintTo(p);
    return img;
}

void TCircleBar::paintEvent(QPaintEvent*)
{
    const QImage img = Render();
    QPainter p(this);
    p.drawImage(0, 0, img);
}

} // namespace pv

#include "moc_CircleBar.cpp"
