/*
 * Shows a title and a column of numbered answers, and hands the chosen number back through a
 * caller's variable. The constructor lays out the first two rows; Setup fills them, adds the
 * others and remembers where to write, so it must run before the dialog is shown. A mouse click
 * and a digit key both end in AnswerClick, which reads the number from the button's "Tag"
 * property.
 */
#include "framework/forms/FDialogQuery.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "framework/data/QivError.h"

namespace pv {

namespace {
// Row k, counted from 0, has its top at k * 34 + 64, so the first two rows sit at 64 and 98.
constexpr int kRowStep = 34;
constexpr int kFirstTop = 64;
} // namespace

TFFDialogQuery::TFFDialogQuery(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFDialogQuery"));
    // Only a title bar is asked for, with no close button; Escape still rejects the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(426, 146);
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setGeometry(8, 56, 410, 4);

    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setWordWrap(true);
    lbTitle->setGeometry(12, 12, 401, 42);

    lb1 = new QLabel(this);
    lb1->setObjectName(QStringLiteral("lb1"));
    lb1->setWordWrap(true);
    lb1->setGeometry(55, kFirstTop, 363, 32);
    lb2 = new QLabel(this);
    lb2->setObjectName(QStringLiteral("lb2"));
    lb2->setWordWrap(true);
    lb2->setGeometry(55, kFirstTop + kRowStep, 363, 32);
    MakeButton(1, kFirstTop);
    MakeButton(2, kFirstTop + kRowStep);
}

QPushButton* TFFDialogQuery::MakeButton(int number, int top)
{
    auto* b = new QPushButton(QString::number(number), this);
    b->setObjectName(QStringLiteral("Button%1").arg(number));
    b->setGeometry(8, top, 41, 25);
    b->setProperty("Tag", number);
    // Keeps the button from becoming the dialog's default, which QDialog would press on Enter.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, b] { AnswerClick(b); });
    m_buttons << b;
    return b;
}

void TFFDialogQuery::Setup(const QString& Title, const QStringList& Answers, int& Answer)
{
    lbTitle->setText(Title);
    // Must come before the two reads below, which need at least two entries.
    if (Answers.size() < 2)
        RaiseError(QStringLiteral("Intrebarea are mai putine raspunsuri decat 2!!!!"));
    lb1->setText(Answers[0]);
    lb2->setText(Answers[1]);
    m_answer = &Answer;
    // For three answers, k = 2 puts the row at 2 * 34 + 64 = 132 and names it lb3 and Button3, and
    // the height grows from 146 to 180.
    for (int k = 2; k < Answers.size(); ++k) {
        const int top = k * kRowStep + kFirstTop;
        auto* label = new QLabel(Answers[k], this);
        label->setObjectName(QStringLiteral("lb%1").arg(k + 1));
        label->setWordWrap(true);
        label->setGeometry(55, top, 363, 32);
        label->show();
        // A child added to a window that is already visible stays hidden until shown, hence the
        // explicit show() here and on the label.
        MakeButton(k + 1, top)->show();
        setFixedSize(width(), height() + kRowStep);
    }
}

void TFFDialogQuery::AnswerClick(QPushButton* button)
{
    if (m_answer)
        *m_answer = button->property("Tag").toInt();
    accept();
}

void TFFDialogQuery::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A digit from 1 to 9 is used up here even when no button has that number. Other keys, 0
    // included, go on to QDialog.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        // Every button of that number is clicked (there is one).
        const QList<QPushButton*> buttons = m_buttons;
        for (QPushButton* b : buttons)
            if (b->property("Tag").toInt() == digit)
                b->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace pv

#include "moc_FDialogQuery.cpp"
