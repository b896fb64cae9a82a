#pragma once
// A round progress indicator: a disc in the background colour, a wedge in
// the circle colour growing clockwise from twelve o'clock with the
// percentage, the percentage in the middle and two message lines below.
//
// The drawing is fixed around the point (50, 50) with radii 45 and 40; it
// does not follow the control's size.

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace pv {

class TCircleBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QColor CircleColor READ CircleColor WRITE SetCircleColor)
    Q_PROPERTY(QColor ProgressTextColor READ ProgressTextColor WRITE SetProgressTextColor)
    Q_PROPERTY(QColor MsgTextColor READ MsgTextColor WRITE SetMsgTextColor)
    Q_PROPERTY(QString BottomMessage1 READ BottomMessage1 WRITE SetBottomMessage1)
    Q_PROPERTY(QString BottomMessage2 READ BottomMessage2 WRITE SetBottomMessage2)

public:
    explicit TCircleBar(QWidget* parent = nullptr);

    int Progress() const { return m_progress; }
    // Stores the value (cut to 100; there is no lower bound) and repaints.
    // A new value also processes pending events, so that a loop that reports
    // its progress keeps the screen alive; the same value only repaints.
    void SetProgress(int Value);

    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& c);
    QColor CircleColor() const { return m_circleColor; }
    void SetCircleColor(const QColor& c);
    QColor ProgressTextColor() const { return m_progressTextColor; }
    void SetProgressTextColor(const QColor& c);
    QColor MsgTextColor() const { return m_msgTextColor; }
    void SetMsgTextColor(const QColor& c);
    QString BottomMessage1() const { return m_msg1; }
    void SetBottomMessage1(const QString& s);
    QString BottomMessage2() const { return m_msg2; }
    void SetBottomMessage2(const QString& s);

    // A wedge of `Degrees` clockwise from twelve o'clock within the circle of
    // `Radius` around `Centre`; 0 degrees draws the whole disc.
    static void DrawPie(QPainter& Canvas, QPoint Centre, int Radius, int Degrees);

    // The picture the control paints, at its current size.
    QImage Render() const;

    // How many times SetProgress processed pending events (for tests).
    int EventPumps() const { return m_pumps; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintTo(QPainter& p) const;

    int m_progress = 25;
    QColor m_backColor = Qt::white;
    QColor m_circleColor = QColor(0xA6, 0xCA, 0xF0); // sky blue
    QColor m_progressTextColor = Qt::black;
    QColor m_msgTextColor = Qt::black;
    QString m_msg1 = QStringLiteral("Message1");
    QString m_msg2 = QStringLiteral("Message2");
    int m_pumps = 0;
};

} // namespace pv
