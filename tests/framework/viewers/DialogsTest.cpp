// The calendar picker and the numbered question dialog, answered through
// the modal hook and their objects.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FDialogQuery.h"
#include "framework/forms/PickDate.h"

using namespace pv;

TEST(PickDateTest, OkReturnsTheChosenDateWithinTheLimits)
{
    const QDate min(2024, 3, 10), max(2024, 3, 20);
    QDate seenMin, seenMax;
    // The hook must be in place before PickDate is called, since it answers the dialog instead of
    // a user; the value it returns stands for the result of the modal run.
    ScopedModalHook hook([&](QDialog& d) {
        auto* cal = d.findChild<QCalendarWidget*>();
        seenMin = cal->minimumDate();
        seenMax = cal->maximumDate();
        cal->setSelectedDate(QDate(2024, 3, 15));
        d.findChild<QPushButton*>("btnOK")->click();
        return d.result();
    });
    EXPECT_EQ(PickDate(min, max), QDate(2024, 3, 15));
    EXPECT_EQ(seenMin, min);
    EXPECT_EQ(seenMax, max);
}

TEST(PickDateTest, CancelReturnsNoDateAndLimitsAreResetEachCall)
{
    int calls = 0;
    // Each call overwrites this, so the check at the end sees the date shown by the second call,
    // the one without limits.
    QDate shown;
    ScopedModalHook hook([&](QDialog& d) {
        ++calls;
        auto* cal = d.findChild<QCalendarWidget*>();
        shown = cal->selectedDate();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &esc);
        return d.result();
    });
    // A first call that narrows the limits, then one without limits: today
    // is selectable again and shown.
    EXPECT_FALSE(PickDate(QDate(2000, 1, 1), QDate(2000, 1, 31)).isValid());
    EXPECT_FALSE(PickDate().isValid());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(shown, QDate::currentDate());
    // One window for the whole process.
    EXPECT_EQ(&PickDateForm(), &PickDateForm());
}

TEST(DialogQueryTest, ThreeAnswersAddOneRowAndDigitAnswers)
{
    TFFDialogQuery dlg;
    const int designHeight = dlg.height();
    int answer = -1;
    // Setup keeps a reference to `answer` and writes it later, when a button or digit answers, so
    // the variable must outlive the dialog's use.
    dlg.Setup("Ce facem?", {"Salveaza", "Renunta", "Amana"}, answer);
    const auto buttons = dlg.AnswerButtons();
    ASSERT_EQ(buttons.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(buttons[k]->text(), QString::number(k + 1));
    // Rows are 34 pixels apart and start at 64, so the third button, index 2, has its top at 132.
    // The form is designed for two answers and grows by 34 for the third.
    EXPECT_EQ(buttons[2]->geometry(), QRect(8, 2 * 34 + 64, 41, 25));
    EXPECT_EQ(dlg.height(), designHeight + 34);
    EXPECT_EQ(dlg.lbTitle->text(), "Ce facem?");
    EXPECT_EQ(dlg.lb2->text(), "Renunta");

    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_3);
    EXPECT_EQ(answer, 3);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(DialogQueryTest, ButtonClickAnswersAndClosingKeepsCallersValue)
{
    int answer = 7;
    {
        TFFDialogQuery dlg;
        dlg.Setup("?", {"a", "b"}, answer);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_5); // no button 5: nothing happens
        EXPECT_TRUE(dlg.isVisible());
        // Closing without an answer must not touch the caller's variable, so the 7 set beforehand
        // is a usable default.
        dlg.reject();
        EXPECT_EQ(answer, 7);
    }
    TFFDialogQuery dlg;
    dlg.Setup("?", {"a", "b"}, answer);
    dlg.AnswerButtons()[1]->click();
    EXPECT_EQ(answer, 2);
}

TEST(DialogQueryTest, FewerThanTwoAnswersIsAnError)
{
    TFFDialogQuery dlg;
    int answer = 0;
    try {
        dlg.Setup("?", {"numai unul"}, answer);
        FAIL() << "no error";
    } catch (const EQivException& e) {
        // Only this exception type is caught; another one would leave the test body and fail it.
        // The message is compared whole, so rewording it breaks this test.
        EXPECT_EQ(e.message(), "Intrebarea are mai putine raspunsuri decat 2!!!!");
    }
}
