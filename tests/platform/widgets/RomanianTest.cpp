// Qt's own texts and calendars in Romanian, with or without Qt's
// translation file on the machine.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "platform/widgets/Romanian.h"

using namespace pv::wdg;

namespace {

QStringList buttonTexts(QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

TEST(RomanianTest, MessageBoxesAnswerDaNuAnuleaza)
{
    // The application holds objects of its own already.
    new QObject(QCoreApplication::instance());
    const QString file = installRomanianTexts();
    EXPECT_EQ(installRomanianTexts(), file); // once is enough
    QMessageBox box(QMessageBox::Question, QStringLiteral("Intrebare"), QStringLiteral("Salvati?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList texts = buttonTexts(box);
    for (QString& t : texts)
        t.remove(QLatin1Char('&'));
    texts.sort();
    if (file.isEmpty()) {
        // Without Qt's file: the program's own words.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Anuleaza"), QStringLiteral("Da"), QStringLiteral("Nu")}));
    } else {
        EXPECT_FALSE(texts.contains(QStringLiteral("Yes"))) << texts.join(u',').toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("Cancel")));
    }
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Close);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text().remove(u'&'), QStringLiteral("OK"));
    if (file.isEmpty())
        EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text().remove(u'&'), QStringLiteral("Inchide"));
    // A text nobody translated stays as it is.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Nothing like this"), QStringLiteral("Nothing like this"));
    EXPECT_EQ(builtInRomanian("QFileDialog", "All Files (*)"), QStringLiteral("Toate fisierele (*)"));
}

TEST(RomanianTest, EveryCalendarIsRomanianMondayFirst)
{
    installRomanianTexts();
    // A calendar of a screen's own date box, made by Qt.
    QDateEdit edit(QDate(2026, 12, 17));
    edit.setCalendarPopup(true);
    QCalendarWidget* cal = edit.calendarWidget();
    ASSERT_NE(cal, nullptr);
    cal->ensurePolished();
    EXPECT_EQ(cal->locale().language(), QLocale::Romanian);
    EXPECT_EQ(cal->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(cal->locale().standaloneMonthName(12).toLower(), QStringLiteral("decembrie"));
    // The program's numbers keep their own form.
    EXPECT_EQ(QLocale().decimalPoint(), QLocale::c().decimalPoint());
}
