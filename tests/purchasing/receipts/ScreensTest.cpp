// Each receipt screen opens from its main-window command on the demo
// company and lists the demo's documents of its kind.
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/documents/forms/FDoc.h"
#include "platform/db/Connection.h"
#include "shell/MainForm.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// Adds nothing of its own: opening screens, adding users and setting rights are inherited.
// GoogleTest uses the class name as the suite name, so these tests need a class apart from the NIR
// tests further down.
class ReceiptScreensTest : public pv::test::ScreenTest {};

// All four commands run in one test. A screen that doesn't open ends it through an ASSERT, while a
// missing document is only an EXPECT, so the remaining screens are still tried.
TEST_P(ReceiptScreensTest, EveryReceiptOpensFromItsCommandWithTheDemoDocuments)
{
    struct Case {
        const char* action;
        int type;
    };
    for (const Case c : {Case{"acFacturaFurnizorIntern", -300004}, Case{"acAvizIntrare", 814}, Case{"acNIR", -356}, Case{"acDVI", -353}}) {
        SCOPED_TRACE(c.action);
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(c.action));
        ASSERT_NE(f, nullptr);
        auto* bo = qobject_cast<TFBOMasterDetail*>(f->BO);
        ASSERT_NE(bo, nullptr);
        ds::DataSet* m = bo->Master();
        // A screen may already have opened its list; the count and the search below need an active
        // data set either way.
        if (!m->isActive())
            m->open();
        EXPECT_GE(m->recordCount(), 1) << "the demo has a document of type " << c.type;
        // The count alone would also pass on rows of another kind, so one row must carry the
        // expected IdTipTran. Rows of other types beside it do not fail the test.
        EXPECT_TRUE(m->locate(QStringLiteral("IdTipTran"), c.type));
        f->close();
    }
}

// A supplier invoice opened by its key (the document map, a report's "Vezi
// document", a note's links all open it so) shows what the user's right on
// supplier invoices allows, whatever right the asker had; the shared
// unconfirm right alone does not let him unconfirm or delete it.
TEST_P(ReceiptScreensTest, AnInvoiceOpenedByItsKeyFollowsTheUsersRightOnInvoices)
{
    // Ordering by IdDocument makes the first row the invoice with the lowest key, so every case
    // below opens the same document.
    const db::ResultSet doc = programConnection().select(
        QStringLiteral("select IdSpatiu, IdDocument from _Document where IdTipTran = -300004 order by IdDocument"));
    ASSERT_GE(doc.rowCount(), 1) << "the demo has a supplier invoice";
    const int spatiu = doc.rows[0][0].toInt(), id = doc.rows[0][1].toInt();
    // The number 2 ties the steps together: the grants below go to the groups of IdPersoana 2, and
    // each case starts the program as user 2. Both grants stay in place throughout, so only the
    // right on the invoice command changes from case to case.
    addUser(2, QStringLiteral("Ion"));
    // The shared unconfirm right (1000) and the invoice window's own (-1004).
    for (const int tag : {1000, -1004})
        programConnection().execute(
            QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) "
                           "select G.IdGrup, A.IdActiune, (select min(IdDrept) from _Drept where Rang = 2) "
                           "from _GrupXUtilizator G, _Actiune A where G.IdPersoana = 2 and A.DelphiTag = :Tag"),
            db::params({{QStringLiteral("Tag"), tag}}));
    // What one right on the invoice command must lead to. The level and mayUnconfirm are compared
    // only when opens is true, since a refused case has no window to read them from.
    struct Case {
        Right invoices; // on the command "Factura achizitie marfa"
        bool opens;
        int level;
        bool mayUnconfirm;
    };
    // None and Hidden are both refused outright. View, Modify and Full open the window at levels
    // 0, 1 and 2. Modify still expects false for unconfirming although the unconfirm rights were
    // granted above; Full alone expects true.
    const Case cases[] = {
        {Right::None, false, 0, false},  {Right::Hidden, false, 0, false}, {Right::View, true, 0, false},
        {Right::Modify, true, 1, false}, {Right::Full, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.invoices));
        // The right is written before the program starts again, so each case runs in a session
        // begun under its own right.
        setRight(QStringLiteral("acFacturaFurnizorIntern"), c.invoices, 2);
        startProgram(2);
        QStringList opened;
        // No case expects -5. If the runner never met a document form, the level check would fail
        // instead of matching the 0 that View expects.
        int level = -5;
        bool unconfirm = false, remove = false;
        // Stands in for the modal loop: it notes the window's class and rights while the dialog
        // exists, then answers Rejected at once, so the test never waits for a user.
        const ModalRunner previous = SetModalRunner([&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            if (auto* f = qobject_cast<TFFDoc*>(d)) {
                level = f->RightsLevel;
                unconfirm = f->UnconfirmAllowed;
                remove = f->DeleteAllowed;
            }
            return int(QDialog::Rejected);
        });
        QString refused;
        try {
            FBODictionary()->OpenDocumentForm(spatiu, id, QString());
        } catch (const EQivException& e) {
            refused = e.message();
        }
        // Reached after a refusal as well, because the exception was caught above. The earlier
        // runner is back before any check or the continue below can leave this pass.
        SetModalRunner(previous);
        if (!c.opens) {
            // A refusal must come before any window is shown, not merely close one; the message
            // alone would not prove that.
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(refused, QStringLiteral("Nu aveti drept de acces la acest tip de document!"));
            continue;
        }
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        EXPECT_EQ(opened, QStringList{QStringLiteral("pv::TFFFacturaIntrare")});
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(unconfirm, c.mayUnconfirm);
        // Deleting is held to the same expectation as unconfirming: only the Full case allows it.
        EXPECT_EQ(remove, c.mayUnconfirm);
    }
    // The document map shows the invoice's own box, named by its kind, and
    // the box opens the invoice's window.
    const QList<DocumentMapBox> map = FBODictionary()->BuildDocumentMap(spatiu, id, QStringLiteral("D"));
    ASSERT_FALSE(map.isEmpty());
    EXPECT_EQ(map[0].IdDocument, id);
    EXPECT_FALSE(map[0].Denumire.trimmed().isEmpty());
    QStringList opened;
    const ModalRunner previous = SetModalRunner([&](QDialog* d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
    FBODictionary()->OpenDocumentForm(map[0].IdSpatiu, map[0].IdDocument, map[0].TipDoc);
    SetModalRunner(previous);
    EXPECT_EQ(opened, QStringList{QStringLiteral("pv::TFFFacturaIntrare")});
}

} // namespace

// TEST_P only defines the tests; GoogleTest needs an instantiation of the suite to run them with
// parameters.
PV_INSTANTIATE_DB_TEST(ReceiptScreensTest);

#include <QComboBox>
#include <QTest>

#include "platform/widgets/DBEditors.h"
#include "purchasing/receipts/BONIR.h"
#include "purchasing/receipts/FNIR.h"
#include "purchasing/receipts/FNIRAlteProdus.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/UserInput.h"

namespace {

// Builds on ReceiptFixture, so the supplier, its work point and both products exist and the
// program is running before a test begins. Each test writes its own invoice first, with its lines
// kept out of stock so that a NIR can receive them.
class NirScreenTest : public pv::test::ReceiptFixture {
protected:
    // A new NIR on the screen: its date and number typed, the supplier
    // picked in its box.
    TFBONIR* newNirOnScreen(TFFDoc* f, const QString& number)
    {
        // The result is null when the form does not hold a NIR or has no supplier box, so callers
        // assert on it before going on.
        auto* bo = qobject_cast<TFBONIR*>(f->BO);
        if (!bo)
            return nullptr;
        press(f, "acNewMaster");
        EXPECT_TRUE(pv::test::Type(f, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        pv::test::TypeOver(f->edNumarDocument(), number);
        wdg::DBLookupCombo* supplier = nullptr;
        // The box is recognised by the field it is bound to, not by an object name. If several
        // were bound to it, the last one found would be used.
        for (auto* combo : f->findChildren<wdg::DBLookupCombo*>())
            if (combo->dataField() == QStringLiteral("Furnizor"))
                supplier = combo;
        EXPECT_NE(supplier, nullptr) << "the head shows the supplier";
        if (!supplier)
            return nullptr;
        EXPECT_TRUE(pv::test::PickIn(static_cast<QComboBox*>(supplier), QStringLiteral("Furnizor receptii SRL"), Qt::MatchExactly));
        // Proves the pick reached the record: the name chosen in the box must have become the
        // supplier's key, 9401.
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), pv::test::Supplier);
        return bo;
    }
};

// The NIR as the user enters it: the date and number typed, the supplier
// picked in its box, an invoice line picked with "Adauga", confirmed and
// saved; the goods are in stock.
TEST_P(NirScreenTest, ANirIsEnteredPickedConfirmedAndSavedFromItsScreen)
{
    QList<int> lines;
    // The answer is the invoice's IdDocument. The fixture numbers the invoice F followed by that
    // id, which is how the printed form is checked below.
    const int billed = invoice({{pv::test::Product, 5}}, 3, true, &lines);
    auto* f = openScreen<TFFDoc>(QStringLiteral("acNIR"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBONIR*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ASSERT_NE(newNirOnScreen(f, QStringLiteral("NIR-S1")), nullptr);
    {
        // Installed before the button is pressed, because the picker runs inside that press and
        // has to be answered from here.
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFNIRAlteProdus*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            if (!pv::test::ClickRow(picker->cxGrid1, "IdElemDocument", lines[0]))
                return int(QDialog::Rejected);
            QTest::keyClick(picker->NameBox(), Qt::Key_F12);
            // Hands back the result F12 left on the dialog, so the screen goes on as it would
            // after a real pick.
            return dialog.result();
        });
        press(f, "acAddDetail");
    }
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    QStringList said;
    // Stays installed to the end of the test, so an unexpected message while saving or printing
    // ends up in said and fails a check instead of blocking.
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    EXPECT_TRUE(f->chkConfirmat()->isEnabled());
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    press(f, "acSalveaza");
    // Read from the table rather than from the screen's data set, so it shows that the
    // confirmation was really saved.
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())).toInt(), 1);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(bo->HasChanges());
    // No quantity was typed: the line took the 5 left to receive. The invoice itself was kept out
    // of stock, so these 5 come from the NIR alone.
    EXPECT_EQ(onHand(pv::test::Product), Money::fromInt(5));

    // "Tiparire" prints the legal receipt form: 5 received of 5 billed at 3.00.
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    said.clear();
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::PressActionButton(f, f->acTiparire()));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(printed.texts.size(), 1);
    const QString& nir = printed.texts[0];
    const QString number = scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1")
                                      .arg(bo->CurrentIdDocument()))
                               .toString();
    // It names the supplier's invoice it receives.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // In the line, the quantities are 5 and 5 with a difference of 0, 19 is the ProcTVA the
    // fixture writes on invoice lines, and 5 x 3.00 gives 15.00.
    for (const QString& shown : QStringList{QStringLiteral("Nota de recepție și constatare de diferențe"),
                                            QStringLiteral("Porvento Demo SRL"), QStringLiteral("Număr: ") + number,
                                            QStringLiteral("Data: ") + today,
                                            QStringLiteral("Furnizor: Furnizor receptii SRL"),
                                            QStringLiteral("Factura nr.: F%1 din data: %2").arg(billed).arg(today),
                                            QStringLiteral("5.000 5.000 0.000 3.0000 19 15.00"), QStringLiteral("Total 15.00"),
                                            QStringLiteral("Comisia de recepție")})
        EXPECT_TRUE(nir.contains(shown)) << shown.toStdString() << "\n" << nir.toStdString();
}

// "Adauga" opens "Articole factura" over the supplier's invoice lines still
// to receive, filtered by name only; the same product twice is asked about
// and No keeps the picker open. A line received short carries its reason,
// and "Tip Diferente" prints it valued at the invoice's price.
TEST_P(NirScreenTest, TheArticlePickerAddsInvoiceLinesAndTheDifferencesPrint)
{
    invoice({{pv::test::Product, 10}, {pv::test::OtherProduct, 4}}, 2.5, true);
    auto* f = openScreen<TFFNIR>(QStringLiteral("acNIR"));
    ASSERT_NE(f, nullptr);
    // The grids open their cell editors only on a shown window.
    mainForm().show();
    f->show();
    TFBONIR* bo = newNirOnScreen(f, QStringLiteral("NIR-D1"));
    ASSERT_NE(bo, nullptr);
    // The names follow the fixture's pattern: first is product 9402 with 4 billed, second is
    // product 9401 with 10 billed.
    const QString first = QStringLiteral("Cafea receptii %1").arg(pv::test::OtherProduct);
    const QString second = QStringLiteral("Cafea receptii %1").arg(pv::test::Product);
    QStringList asked;
    // The hook captures this by reference, so assigning it later changes the reply without
    // installing another hook.
    MessageButton answer = MessageButton::No;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    // Types `name` over the picker's box and presses F12; true when the
    // picker closed.
    const auto pick = [](TFFNIRAlteProdus* picker, const QString& name) {
        // Selecting everything first makes the typed name replace an earlier search; otherwise it
        // would be added to the text already there and match nothing.
        QTest::keyClick(picker->NameBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker->NameBox(), name);
        QTest::keyClick(picker->NameBox(), Qt::Key_F12);
        return !picker->isVisible();
    };
    int shown = 0;
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            ++shown;
            auto* picker = qobject_cast<TFFNIRAlteProdus*>(&dialog);
            EXPECT_NE(picker, nullptr) << dialog.metaObject()->className();
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Articole factura"));
            EXPECT_TRUE(picker->NameBox()->isVisible());
            EXPECT_FALSE(picker->CodeBox()->isVisible()) << "the invoice lines carry no code to search by";
            EXPECT_EQ(bo->ProdusIntrare()->recordCount(), 2);
            QTest::keyClicks(picker->NameBox(), QStringLiteral("nimic asa"));
            EXPECT_FALSE(picker->acAdauga->isEnabled()) << "nothing to add";
            EXPECT_TRUE(pick(picker, first));
            return dialog.result();
        });
        ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    }
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(4)) << "all that is left";
    bool stayedOpen = false;
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            ++shown;
            auto* picker = qobject_cast<TFFNIRAlteProdus*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            EXPECT_TRUE(picker->NameBox()->text().isEmpty()) << "a new pick starts on the whole list";
            // The same product again raises the question, which is answered No, so the picker
            // stays visible. The next pick, of a product not yet on the NIR, goes through the same
            // open dialog and closes it.
            stayedOpen = !pick(picker, first);
            EXPECT_TRUE(pick(picker, second));
            return dialog.result();
        });
        ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    }
    // Counts every dialog the two hooks met, so an extra one during either press would show up
    // here.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(stayedOpen) << "No keeps the picker open";
    EXPECT_EQ(asked, QStringList{QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?")});
    ASSERT_EQ(bo->Detail()->recordCount(), 2);
    ASSERT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), pv::test::Product);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(10));

    // Nine of the ten came, with the reason written on the line.
    auto* grid = f->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid2"));
    ASSERT_NE(grid, nullptr);
    // The row is looked up by product, so the test does not depend on the order in which the grid
    // shows the two lines.
    const int row = pv::test::ShownRowOf(grid, "IdProdus", pv::test::Product);
    ASSERT_GE(row, 0);
    // Only Cant is changed; CantDoc keeps the billed 10, and the difference printed below comes
    // from the two.
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Cant", QStringLiteral("9")));
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "MotivDif", QStringLiteral("Lipsa la livrare")));
    asked.clear();
    answer = MessageButton::Ok;
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    press(f, "acSalveaza");
    ASSERT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())).toInt(), 1);

    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    ASSERT_TRUE(pv::test::ClickAction(f, "acTiparireDiferente"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(printed.texts.size(), 1);
    const QString& text = printed.texts[0];
    const QString number = scalar(QStringLiteral("select coalesce(NumarDocument, Numar) from _Document where IdDocument = %1")
                                      .arg(bo->CurrentIdDocument()))
                               .toString();
    // 9 - 10 = -1 unit at 2.50: -2.50.
    for (const QString& shownText : QStringList{QStringLiteral("Proces verbal de constatare a diferentelor la receptie"),
                                     QStringLiteral("Porvento Demo SRL"), QStringLiteral("Numar: ") + number,
                                     QStringLiteral("Furnizor: Furnizor receptii SRL"),
                                     second + QStringLiteral(" 10.000 9.000 -1.000 2.5000 -2.50 Lipsa la livrare"),
                                     QStringLiteral("Total -2.50")})
        EXPECT_TRUE(text.contains(shownText)) << shownText.toStdString() << "\n" << text.toStdString();
    // The other product was received 4 of 4, a difference of 0, so its name must not appear in the
    // report.
    EXPECT_FALSE(text.contains(first)) << "a line received as billed is no difference";
}

} // namespace

PV_INSTANTIATE_DB_TEST(NirScreenTest);
