// What a new user meets at the screens of the demo company, beside his main
// tasks: the login he can see, menus whose items read apart, amounts and
// dates typed wrong answered as typing slips, and demo data an accountant
// would not question. Real keys and clicks, both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "framework/forms/FMasterDetail.h"
#include "cashbank/bank/FExtrasBanca.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/UserInput.h"
#include "tests/user/UserAtTheScreens.h"

using namespace pv;

namespace {

class UserScreensTest : public pv::test::UserAtTheScreens {
public:
    // The captions shown in `menu` and, under their own titles, in its
    // submenus; a caption two items of one menu share is a fault.
    static void expectDistinctItems(QMenu* menu, const QString& path, QStringList& faults)
    {
        QMap<QString, int> seen;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString caption = a->text().remove(QLatin1Char('&')).trimmed();
            if (++seen[caption] == 2)
                faults << path + QStringLiteral(" > ") + caption;
            if (a->menu())
                expectDistinctItems(a->menu(), path + QStringLiteral(" > ") + caption, faults);
        }
    }
};

// The login is typed into a window nothing covers (the harness checks the
// splash at the login of every test); no menu, of the menu bar or of the
// user's toolbar, shows two items with one caption.
TEST_P(UserScreensTest, EveryMenuItemReadsApartFromItsNeighbours)
{
    QStringList faults;
    asUser([&](TMainForm& main) {
        for (QAction* a : main.menuBar()->actions())
            if (a->menu() && a->isVisible())
                expectDistinctItems(a->menu(), a->text().remove(QLatin1Char('&')), faults);
        auto* bar = main.findChild<QToolBar*>(QStringLiteral("UserToolBar"));
        ASSERT_NE(bar, nullptr);
        int menus = 0;
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->menu()) {
                ++menus;
                expectDistinctItems(b->menu(), b->text(), faults);
            }
        EXPECT_GT(menus, 3);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Dididavuzurav > "Note contabile", a new note: a day that is none typed
// into its date box is said and the focus comes back to the box; letters
// in a line's amount are said in Romanian as a typing slip, not as an
// error of the program, and the amount stays empty.
TEST_P(UserScreensTest, AWrongDateOrAmountIsATypingSlip)
{
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFNotaContabila>(main, "Dididavuzurav", "Note contabile");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster"));
        QTest::qWait(150);
        auto* day = test::Control<wdg::DBDateEdit>(f, "edtDataDate");
        ASSERT_NE(day, nullptr);
        said.clear();
        day->setFocus();
        QTest::keyClick(day, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(day, QStringLiteral("31/02/2026"));
        QTest::keyClick(day, Qt::Key_Tab);
        QTest::qWait(50);
        ASSERT_EQ(said.size(), 1) << saidText();
        EXPECT_TRUE(said[0].contains(QStringLiteral("31/02/2026"))) << saidText();
        EXPECT_EQ(QApplication::focusWidget(), day);
        EXPECT_EQ(day->selectedText(), QStringLiteral("31/02/2026"));
        QTest::keyClicks(day, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(day, Qt::Key_Tab);
        QTest::qWait(50);
        EXPECT_NE(QApplication::focusWidget(), day);

        wdg::DBGrid* lines = f->DBGrid2();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClick(lines, Qt::Key_Insert);
        QCoreApplication::processEvents();
        said.clear();
        const int row = lines->currentIndex().row();
        ASSERT_TRUE(test::TypeInCell(lines, row, "DebitValue", QStringLiteral("abc")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(said, QStringList{QStringLiteral("\"abc\" nu este o suma. Tastati o suma, de exemplu 119.00.")});
        EXPECT_TRUE(unhandled.isEmpty()) << unhandled.join(u'\n').toStdString();
        const int column = lines->columns().indexOf(QStringLiteral("DebitValue"));
        EXPECT_TRUE(lines->model()->index(row, column).data().toString().isEmpty());
        QTest::keyClick(lines, Qt::Key_Escape);
    });
}

// The demo's bank accounts are at the banks their IBANs name (the bank's
// code, letters 5-8 of a Romanian IBAN): the company's lei account
// RO49RNCB... at BCR, not at Banca Transilvania.
TEST_P(UserScreensTest, TheDemosBankAccountsAreAtTheBanksOfTheirIbans)
{
    const QMap<QString, QString> bankOfCode{{QStringLiteral("BTRL"), QStringLiteral("Banca Transilvania")},
                                            {QStringLiteral("RNCB"), QStringLiteral("BCR")},
                                            {QStringLiteral("BRDE"), QStringLiteral("BRD - Groupe Societe Generale")},
                                            {QStringLiteral("INGB"), QStringLiteral("ING Bank")},
                                            {QStringLiteral("RZBR"), QStringLiteral("Raiffeisen Bank")},
                                            {QStringLiteral("CECE"), QStringLiteral("CEC Bank")}};
    const auto accounts = connection().select(QStringLiteral(
        "select CB.NrCont, B.Nume from _ContBanca CB inner join _Banca B on B.IdBanca = CB.IdBanca order by CB.IdContBanca"));
    int checked = 0;
    for (const auto& r : accounts.rows) {
        const QString iban = r[0].toString().remove(QLatin1Char(' ')).toUpper();
        if (!iban.startsWith(QLatin1String("RO")) || iban.size() < 8)
            continue;
        const QString code = iban.mid(4, 4);
        if (!bankOfCode.contains(code))
            continue;
        ++checked;
        EXPECT_EQ(r[1].toString(), bankOfCode.value(code)) << iban.toStdString();
    }
    EXPECT_GT(checked, 5);
    EXPECT_EQ(connection().scalar(QStringLiteral(
                  "select B.Nume from _ContBanca CB inner join _Banca B on B.IdBanca = CB.IdBanca "
                  "where CB.NrCont = 'RO49RNCB0082000000000101'")).toString(),
              QStringLiteral("BCR"));
}

// Vanzari > "Vizualizare facturi de vanzare" on the demo, which holds
// client invoices: the list shows them, each with its client; the order
// screens of the menu read apart ("Comanda client", "Comanda client cu
// factura").
TEST_P(UserScreensTest, TheSalesInvoiceViewerShowsTheDemosInvoices)
{
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFMasterDetail>(main, "Vanzari", "Vizualizare facturi de vanzare");
        ASSERT_NE(f, nullptr) << saidText();
        QCoreApplication::processEvents();
        wdg::DBGrid* list = f->DBGrid1();
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->model()->rowCount(), 0) << "the viewer opens empty";
        int client = -1;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            if (list->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Client"))
                client = c;
        ASSERT_GE(client, 0);
        for (int r = 0; r < list->model()->rowCount(); ++r)
            EXPECT_FALSE(list->model()->index(r, client).data().toString().isEmpty()) << r;
        EXPECT_NE(openFromMenu(main, "Vanzari", "Comanda client cu factura"), nullptr);
    });
}


// Dididavuzurav > "Note contabile", a new note: "628" typed into the Debit
// cell at 80 ms a key while the account picker opens for the first time of
// the session; each key goes to the window that has the focus when it
// arrives, as the window system delivers it. No digit is lost: the picker's
// box reads "628" and the line takes account 628.
TEST_P(UserScreensTest, TheAccountPickerKeepsTheKeysTypedWhileItOpens)
{
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFNotaContabila>(main, "Dididavuzurav", "Note contabile");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster"));
        QTest::qWait(150);
        wdg::DBGrid* lines = f->DBGrid2();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClick(lines, Qt::Key_Insert);
        QCoreApplication::processEvents();
        const int column = lines->columns().indexOf(QStringLiteral("ContD"));
        ASSERT_GE(column, 0);
        ASSERT_TRUE(test::ClickCell(lines, lines->currentIndex().row(), column));
        QString inBox;
        onNextModal([&](QDialog* d) {
            auto* picker = qobject_cast<TFFAlegereCont*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            QTest::qWait(100);
            inBox = picker->Edit1->text();
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return picker->result();
        });
        // The three keys typed in a row: the window system holds the "2"
        // and the "8" while the "6" opens the picker (the program is busy
        // reading the chart of accounts), each addressed to the note's
        // window, the one the user typed in.
        QWindow* note = lines->window()->windowHandle();
        for (const QChar c : QStringLiteral("628")) {
            const auto key = Qt::Key(Qt::Key_0 + c.digitValue());
            QCoreApplication::postEvent(note, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(note, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
        }
        QTest::qWait(100);
        EXPECT_EQ(inBox, QStringLiteral("628")) << saidText() << " " << unanswered.join(u' ').toStdString() << " "
                                                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        const QModelIndex cell = lines->model()->index(lines->currentIndex().row(), column);
        EXPECT_TRUE(cell.data().toString().startsWith(QStringLiteral("628 "))) << cell.data().toString().toStdString();
        EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u' ').toStdString();
        QTest::keyClick(lines, Qt::Key_Escape);
    });
}


// Dididavuzurav > "Extras cont": the buttons of the statement's head
// ("Recalculeaza", "Fisier banca", ...) stand at the width of their
// captions, not stretched to the window's width.
TEST_P(UserScreensTest, TheButtonsOfAHeadKeepTheirNaturalWidth)
{
    asUser([&](TMainForm& main) {
        auto* f = openFromMenu<TFFExtrasBanca>(main, "Dididavuzurav", "Extras cont");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster"));
        QTest::qWait(100);
        int shown = 0;
        for (const char* name : {"btnRecalculeaza", "btnFisierBanca", "btnVeziDocument", "btnVeziNota"}) {
            auto* b = f->findChild<QPushButton*>(QLatin1String(name));
            ASSERT_NE(b, nullptr) << name;
            if (!b->isVisible())
                continue;
            ++shown;
            EXPECT_EQ(b->width(), b->sizeHint().width()) << name;
            EXPECT_LT(b->width(), f->width() / 3) << name;
        }
        EXPECT_GT(shown, 1);
    });
}


// Dididavuzurav > "Factura client": every caption of the head shown stands
// beside its field (its right edge a few pixels from the field's left) and
// no caption is shown without its field ("Serie" when series are not
// used).
TEST_P(UserScreensTest, TheCaptionsOfAHeadStandBesideTheirFields)
{
    asUser([&](TMainForm& main) {
        QWidget* f = openFromMenu(main, "Dididavuzurav", "Factura client");
        ASSERT_NE(f, nullptr) << saidText();
        ASSERT_TRUE(test::ClickAction(f, "acNewMaster"));
        QTest::qWait(100);
        int beside = 0;
        QStringList faults;
        for (QLabel* label : f->findChildren<QLabel*>()) {
            QWidget* field = label->buddy();
            if (!field || !label->isVisibleTo(f))
                continue;
            if (!field->isVisibleTo(f)) {
                faults << label->text() + QStringLiteral(": no field");
                continue;
            }
            const QPoint labelAt = label->mapTo(f, QPoint(label->width(), 0));
            const QPoint fieldAt = field->mapTo(f, QPoint(0, 0));
            if (qAbs(fieldAt.y() - labelAt.y()) > field->height())
                continue; // a caption above its field
            ++beside;
            if (fieldAt.x() - labelAt.x() > 20 || fieldAt.x() < labelAt.x() - 1)
                faults << QStringLiteral("%1: %2 px from its field").arg(label->text()).arg(fieldAt.x() - labelAt.x());
        }
        EXPECT_GT(beside, 5);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    });
}

} // namespace

PV_INSTANTIATE_DB_TEST(UserScreensTest);
