// The shell's small windows: each tool opens from its command; the toolbar
// editor writes the user's rows and the main window shows them as buttons;
// the value prompt's bounds; the text printer stored by name; the news
// page's agent text and fields.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FBaseForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "shell/tools/FFNews.h"
#include "shell/tools/FFToolBar.h"
#include "shell/tools/FFVizualizareLogare.h"
#include "shell/tools/FPrinterIndex.h"
#include "shell/tools/InputValue.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace pv {
namespace {

// Exercises the small tool windows at two levels. The database tests start the program as person
// 1, open tools through the main window's actions and follow a toolbar choice from the editor's
// lists to the _CustomMenu rows and on to a working button. The plain tests call the value prompt,
// the printer forms and the news page's text functions directly, with hooks standing in for
// message boxes, modal runs and the printer list. Those hooks and the settings path are shared by
// the whole process, so a test that replaces one also has to put it back.
class ToolScreensTest : public test::ScreenTest {};

TEST_P(ToolScreensTest, EachToolOpensFromItsCommand)
{
    startProgram(1);
    EXPECT_NE(openScreen<TFFVizualizareLogare>(QStringLiteral("acVizualizariLogare")), nullptr);
    EXPECT_NE(openScreen<TFFNews>(QStringLiteral("acStiri")), nullptr);
    // These three run as modal dialogs, so they are checked through the names recorded in `modals`
    // and not through a returned window.
    for (const char* item : {"SQLRun", "Setareimprimantatext1", "acToolBarrs"}) {
        auto* a = mainForm().findChild<QAction*>(QString::fromLatin1(item));
        // A missing action ends the test here, since the next line dereferences it.
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }
    // The whole list is compared, so the order of the triggers above matters and an extra dialog
    // would fail too.
    EXPECT_EQ(modals, (QStringList{QStringLiteral("pv::TFFSQLRun"), QStringLiteral("pv::TFSetPrinterIndex"),
                                   QStringLiteral("pv::TFFToolBar")}));
    // The dictionary opens the SQL runner by its other name.
    EXPECT_TRUE(IsClassRegistered(QStringLiteral("TFSQLRun")));
}

TEST_P(ToolScreensTest, ToolbarEditorWritesTheRowsAndTheMainWindowShowsThem)
{
    startProgram(1);
    // The login opens the user's rows.
    FBODictionary()->OpenUserToolBar();
    FormPtr<TFFToolBar> editor(CreateForm<TFFToolBar>());
    // The item is found by its caption, "Locatii", while the row stored later holds the command's
    // name, acLocatie.
    QListWidgetItem* locatii = nullptr;
    for (int i = 0; i < editor->lbAllMenus->count(); ++i)
        if (editor->lbAllMenus->item(i)->text() == QLatin1String("Locatii"))
            locatii = editor->lbAllMenus->item(i);
    ASSERT_NE(locatii, nullptr);
    // AddClick takes the list's current item, so the selection has to come first.
    editor->lbAllMenus->setCurrentItem(locatii);
    editor->AddClick();
    EXPECT_EQ(editor->lbMyMenus->count(), 1);
    // Until OK the choice lives in the editor's list; the row read below is there because of this
    // call.
    editor->OKClick();
    auto& con = programConnection();
    EXPECT_EQ(con.scalar(QStringLiteral("select Menu from _CustomMenu where IdPersoana = 1")).toString(),
              QStringLiteral("acLocatie"));
    auto* bar = mainForm().findChild<QToolBar*>(QStringLiteral("UserToolBar"));
    ASSERT_NE(bar, nullptr);
    // The button's object name is "tb" followed by the stored command name: acLocatie gives
    // tbacLocatie.
    auto* button = bar->findChild<QAction*>(QStringLiteral("tbacLocatie"));
    ASSERT_NE(button, nullptr);
    button->trigger();
    // Triggering the button must open the real screen, so the main window's children are searched
    // by class name.
    QStringList open;
    for (QWidget* w : mainForm().ChildWindows())
        open << ClassOrKindName(w);
    EXPECT_TRUE(open.contains(QStringLiteral("TFFLocatie"))) << open.join(u' ').toStdString();

    // Removing and cancelling changes nothing stored.
    FormPtr<TFFToolBar> again(CreateForm<TFFToolBar>());
    // A new editor starts from the stored rows, so the command saved above is already in the list.
    ASSERT_EQ(again->lbMyMenus->count(), 1);
    again->lbMyMenus->setCurrentRow(0);
    again->RemoveClick();
    EXPECT_EQ(again->lbMyMenus->count(), 0);
    again->CancelClick();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _CustomMenu where IdPersoana = 1")).toInt(), 1);
}

// The editor's plain road: the command found by typing a part of its name,
// Enter adds it; Delete in "My menus" takes the chosen row away again.
TEST_P(ToolScreensTest, ACommandIsFoundByTypingAndAddedWithEnter)
{
    startProgram(1);
    FBODictionary()->OpenUserToolBar();
    FormPtr<TFFToolBar> editor(CreateForm<TFFToolBar>());
    editor->show();
    QTest::keyClicks(editor->edtCauta, QStringLiteral("valut"));
    int shown = 0;
    // The filter hides items and leaves them in the list, so count() still covers them and
    // visibility has to be tested item by item.
    for (int i = 0; i < editor->lbAllMenus->count(); ++i)
        if (!editor->lbAllMenus->item(i)->isHidden()) {
            ++shown;
            EXPECT_TRUE(editor->lbAllMenus->item(i)->text().contains(QStringLiteral("valut"), Qt::CaseInsensitive));
        }
    EXPECT_GE(shown, 1);
    // Typing also has to make an item current, because Enter adds the current one.
    ASSERT_NE(editor->lbAllMenus->currentItem(), nullptr);
    const QString chosen = editor->lbAllMenus->currentItem()->text();
    // Enter goes to the search box, so the user can add a command without leaving it.
    QTest::keyClick(editor->edtCauta, Qt::Key_Return);
    ASSERT_EQ(editor->lbMyMenus->count(), 1);
    EXPECT_EQ(editor->lbMyMenus->item(0)->text(), chosen);
    // A double click on another adds it too.
    editor->edtCauta->clear();
    QTest::keyClicks(editor->edtCauta, QStringLiteral("Locatii"));
    QListWidgetItem* item = editor->lbAllMenus->currentItem();
    ASSERT_NE(item, nullptr);
    QTest::qWait(50); // the list lays out what it shows now
    // The item is scrolled into view first; its rectangle is in viewport coordinates, which is why
    // the clicks below go to viewport().
    editor->lbAllMenus->scrollToItem(item);
    const QRect cell = editor->lbAllMenus->visualItemRect(item);
    // A double click: the first press and release, then the second.
    QTest::mouseClick(editor->lbAllMenus->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(editor->lbAllMenus->viewport(), Qt::LeftButton, {}, cell.center());
    // Exactly two: the whole double click, with its leading single click, adds the command once.
    ASSERT_EQ(editor->lbMyMenus->count(), 2);
    editor->lbMyMenus->setCurrentRow(0);
    QTest::keyClick(editor->lbMyMenus, Qt::Key_Delete);
    ASSERT_EQ(editor->lbMyMenus->count(), 1);
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    // Two commands were added and one removed before OK, so one row is stored.
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from _CustomMenu where IdPersoana = 1")).toInt(), 1);
}

PV_INSTANTIATE_DB_TEST(ToolScreensTest);

TEST(InputValueTest, BoundsAreCheckedInOrder)
{
    TFFInputValue f;
    // Operators and bounds pair up by position: at least 1, at most 12.
    f.Prepare(0, QVariant(), {TOperand::oBige, TOperand::oSmalle}, {1, 12}, QStringLiteral("Luna"));
    // Each pair holds the typed text and the expected message, empty when the value passes. Both
    // ends belong to the range, so 1 and 12 pass, and text that is no number gets the lower
    // bound's message, just as 0 does.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Introduceti o valoare mai mare sau egala cu 1"},
        {"13", "Introduceti o valoare mai mica sau egala cu 12"},
        {"1", ""},
        {"12", ""},
        {"abc", "Introduceti o valoare mai mare sau egala cu 1"},
    };
    for (const auto& [typed, message] : cases) {
        pv::test::TypeInto(f.edtValue, QString::fromLatin1(typed));
        EXPECT_EQ(f.CheckBounds(), QString::fromLatin1(message)) << typed;
    }
    // Strict bounds on money.
    f.Prepare(1, QVariant(), {TOperand::oBig, TOperand::oSmall}, {0, 100.5}, QStringLiteral("Suma"));
    // The same form is prepared again, so the earlier bounds must be gone: 100.49 would break the
    // old limit of 12. With strict operators the ends themselves fail, so 100.5 is refused and
    // 100.49 accepted.
    const std::pair<const char*, const char*> money[] = {
        {"0", "Introduceti o valoare mai mare decat 0"},
        {"100.5", "Introduceti o valoare mai mica decat 100.5"},
        {"100.49", ""},
    };
    for (const auto& [typed, message] : money) {
        pv::test::TypeInto(f.edtValue, QString::fromLatin1(typed));
        EXPECT_EQ(f.CheckBounds(), QString::fromLatin1(message)) << typed;
    }
}

TEST(InputValueTest, OkAnswersTheValueAndAnythingElseNull)
{
    int answer = QDialog::Accepted;
    // The runner answers at once without showing the dialog. It reads `answer` by reference, so
    // changing the variable later changes the outcome.
    const ModalRunner previous = SetModalRunner([&](QDialog*) { return answer; });
    EXPECT_EQ(InputValue(0, 7, {TOperand::oBige}, {1}, QStringLiteral("Zile")), QVariant(7));
    // The amount has to come back as Money and not as a plain number.
    const QVariant money = InputValue(1, QVariant::fromValue(Money::fromInt(3)), {}, {}, QStringLiteral("Suma"));
    EXPECT_EQ(money.value<Money>(), Money::fromInt(3));
    answer = QDialog::Rejected;
    // The prompt was filled with 7, yet a rejected dialog yields null, which lets the caller tell
    // a cancel from a value.
    EXPECT_TRUE(InputValue(0, 7, {}, {}, QStringLiteral("Zile")).isNull());
    // Restored by hand because this setter has no scope of its own, and the runner refers to a
    // local variable of this test.
    SetModalRunner(previous);

    // OK with a broken bound keeps the prompt open and says why.
    QStringList shown;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        shown << r.text;
        return MessageButton::Ok;
    });
    TFFInputValue f;
    f.Prepare(0, 0, {TOperand::oBige}, {1}, QStringLiteral("Zile"));
    // False means the prompt stays open; 0 is below the bound of 1.
    EXPECT_FALSE(f.OKClick());
    EXPECT_EQ(shown, QStringList{QStringLiteral("Introduceti o valoare mai mare sau egala cu 1")});
}

TEST(PrinterChoiceTest, TextPrinterIsStoredByNameAndAnEmptyChoiceIsRefused)
{
    QTemporaryDir settingsDir;
    // setPath does not affect QSettings objects that already exist, so it comes before the first
    // form is created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    // Fixed names make the test independent of the printers installed on the machine.
    SetPrinterNameSource([] { return QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}; });
    QStringList shown;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        shown << r.text;
        return MessageButton::Ok;
    });
    {
        FormPtr<TFSetPrinterIndex> f(CreateForm<TFSetPrinterIndex>());
        EXPECT_TRUE(f->lbPrinters->selectedItems().isEmpty());
        // With nothing selected the save is refused, the user is told, and no name is stored.
        EXPECT_FALSE(f->SaveClick());
        EXPECT_EQ(shown, QStringList{QStringLiteral("Trebuie sa selectati mai intai o imprimanta operationala!")});
        EXPECT_TRUE(TextPrinterName().isEmpty());
        f->lbPrinters->item(1)->setSelected(true);
        EXPECT_TRUE(f->SaveClick());
        EXPECT_EQ(TextPrinterName(), QStringLiteral("Beta"));
    }
    // A printer added before it keeps the choice on the same printer.
    SetPrinterNameSource([] {
        return QStringList{QStringLiteral("Aardvark"), QStringLiteral("Alpha"), QStringLiteral("Beta")};
    });
    {
        FormPtr<TFSetPrinterIndex> f(CreateForm<TFSetPrinterIndex>());
        // Beta was at index 1 when it was chosen and is now at 2. A choice kept by index would
        // select Alpha here.
        ASSERT_EQ(f->lbPrinters->selectedItems().size(), 1);
        EXPECT_EQ(f->lbPrinters->selectedItems().first()->text(), QStringLiteral("Beta"));
    }
    {
        FormPtr<TFGetPrinterIndex> f(CreateForm<TFGetPrinterIndex>());
        // Without a selection the name stays empty; the same form then accepts a choice on a
        // second OK.
        f->OKClick();
        EXPECT_TRUE(f->PrinterName.isEmpty());
        f->lbPrinters->item(0)->setSelected(true);
        f->OKClick();
        EXPECT_EQ(f->PrinterName, QStringLiteral("Aardvark"));
    }
    // The name source and the settings path outlive the test, and the temporary directory is
    // removed at its end, so both are set back.
    SetPrinterNameSource({});
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

TEST(NewsPageTest, AgentTextChangesByTheHourAndFieldsAreFilled)
{
    // One minute before the hour, so that the 60 seconds added below cross from 07 to 08.
    const QDateTime at(QDate(2024, 3, 9), QTime(7, 59));
    // The middle part is year, month, day and hour run together: 2024, 03, 09, 07. The minutes are
    // left out, so the text stays the same within an hour.
    EXPECT_EQ(TFFNews::UserAgent(QStringLiteral("Agent"), at), QStringLiteral("Agent;2024030907;0"));
    EXPECT_NE(TFFNews::UserAgent(QStringLiteral("Agent"), at), TFFNews::UserAgent(QStringLiteral("Agent"), at.addSecs(60)));
    // The ids come in double and in single quotes, and both forms must be recognised; an element
    // with another id keeps its text.
    const QString html = TFFNews::FillPageFields(
        QStringLiteral("<p id=\"pharmName\">x</p><span id='version'>old</span><p id=\"other\">keep</p>"));
    EXPECT_TRUE(html.contains(QLatin1String("<p id=\"pharmName\">farmacie</p>"))) << html.toStdString();
    // Compared from the closing bracket on, so the quoting of the id is not part of the check.
    EXPECT_TRUE(html.contains(QLatin1String(">Porvento for Financiar v</span>")));
    EXPECT_TRUE(html.contains(QLatin1String(">keep<")));
}

} // namespace
} // namespace pv
