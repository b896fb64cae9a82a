/*
 * Turns loosely typed text into a date and back, with a drop-down calendar as the second way in.
 * The text is the only store of the date: date(), isAcceptable() and rejection() work from it, and
 * setDate() merely writes it. The popup and its calendar are made together on first need, and a
 * day chosen there comes back through chooseFromCalendar(), which hides the popup, writes the text
 * and then emits dateChosen().
 */
#include "platform/widgets/DateLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/format/FormatSettings.h"
#include "platform/widgets/Romanian.h"

namespace pv::wdg {

DateLineEdit::DateLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // Digits and the separators people type; the parse says what is a date.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\- ]{0,10}")), this));
    setMaxLength(10);
    QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("calendarButton"));
    open->setToolTip(QStringLiteral("Calendar"));
    connect(open, &QAction::triggered, this, [this] { isCalendarShown() ? hideCalendar() : showCalendar(); });
}

DateLineEdit::~DateLineEdit()
{
    // Takes the calendar with it; deleting null, when no calendar was made, does nothing.
    delete m_popup;
}

QDate DateLineEdit::date() const
{
    return pv::parseTypedDate(text()).value_or(QDate());
}

void DateLineEdit::setDate(const QDate& d)
{
    setText(d.isValid() ? pv::formatDate(d) : QString());
}

bool DateLineEdit::isAcceptable() const
{
    return text().trimmed().isEmpty() || pv::parseTypedDate(text()).has_value();
}

QString DateLineEdit::rejection() const
{
    if (isAcceptable())
        return QString();
    return QStringLiteral("'%1' nu este o data valida. Scrieti data ca zi/luna/an, de exemplu 17/12/2026, "
                          "17122026 sau 17/12/26.")
        .arg(text().trimmed());
}

void DateLineEdit::makeCalendar()
{
    if (m_calendar)
        return;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setObjectName(QStringLiteral("calendarPopup"));
    auto* l = new QVBoxLayout(m_popup);
    l->setContentsMargins(0, 0, 0, 0);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setLocale(romanianLocale());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    // The calendar offers no day the box would refuse.
    m_calendar->setMinimumDate(QDate(1900, 1, 1));
    l->addWidget(m_calendar);
    // A mouse click reports clicked, Enter reports activated; both lead to the same choice.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateLineEdit::chooseFromCalendar);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateLineEdit::chooseFromCalendar);
}

QCalendarWidget* DateLineEdit::calendarWidget()
{
    makeCalendar();
    return m_calendar;
}

bool DateLineEdit::isCalendarShown() const
{
    return m_popup && m_popup->isVisible();
}

void DateLineEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    makeCalendar();
    // The day shown, or today for a blank box (or a text that is no date).
    const QDate shown = date();
    const QDate at = shown.isValid() ? shown : QDate::currentDate();
    m_calendar->setSelectedDate(at);
    m_calendar->setCurrentPage(at.year(), at.month());
    // Sized before it is placed, because the lines below use its height and width.
    m_popup->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Opens above the box when there is no room below: with the box from 875 to 900, a popup
        // 200 high and the area ending at 1079, 1100 is too low, so it goes to 675.
        if (pos.y() + m_popup->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // The inner qMax keeps the upper bound from falling below the lower one when the popup is
        // wider than the screen.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(pos);
    m_popup->show();
    m_calendar->setFocus();
}

void DateLineEdit::hideCalendar()
{
    if (m_popup)
        m_popup->hide();
}

void DateLineEdit::chooseFromCalendar(const QDate& d)
{
    hideCalendar();
    setDate(d);
    // setText() does not emit textEdited, so this signal is what marks the user's choice.
    emit dateChosen(d);
}

void DateLineEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) || e->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// The text is rewritten before the base class emits editingFinished, so listeners read 17122026
// already as 17/12/2026. Focus lost to a popup, such as the box's own menu, leaves the text alone.
void DateLineEdit::focusOutEvent(QFocusEvent* e)
{
    // A date typed without separators is shown in the usual form.
    if (e->reason() != Qt::PopupFocusReason)
        if (const std::optional<QDate> d = pv::parseTypedDate(text()); d && text() != pv::formatDate(*d))
            setText(pv::formatDate(*d));
    QLineEdit::focusOutEvent(e);
}

} // namespace pv::wdg

#include "moc_DateLineEdit.cpp"
