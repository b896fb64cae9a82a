// The program's own message box, as the user sees it: its answers are
// Romanian, with or without Qt's translation on the machine.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "framework/data/MessageHook.h"

using namespace pv;

TEST(MessageBoxTest, AQuestionAnswersDaNuAnuleaza)
{
    const MessageHook previous = SetMessageHook({}); // the program's own box
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        EXPECT_NE(box, nullptr);
        if (!box)
            return;
        QAbstractButton* no = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            shown << b->text().remove(u'&');
            if (b->text().remove(u'&') == QStringLiteral("Nu"))
                no = b;
        }
        EXPECT_NE(no, nullptr);
        if (no)
            QTest::mouseClick(no, Qt::LeftButton);
        else
            box->done(QMessageBox::Cancel); // never left waiting
    });
    const MessageButton answer = ShowMessage(QStringLiteral("Salvati documentul?"), MessageKind::Confirmation,
                                             MessageButtons::YesNoCancel);
    SetMessageHook(previous);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Anuleaza"), QStringLiteral("Da"), QStringLiteral("Nu")}));
    EXPECT_EQ(answer, MessageButton::No);
}
