// The fixed-asset card through its screen, both engines: a card made from a
// received line ("Adauga MF") within the quantity left on the line, saved
// with its history row and read back with its documents; a card another
// session has open refused with the holder's name; the class picker; the
// cost-centre split and its checks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "assets/cards/CardDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "framework/forms/FLookupForm.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/report/ReportEngine.h"
#include "shell/FBCommon.h"
#include "tests/support/PrintCapture.h"
#include "tests/assets/cards/CardFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

// The screen tests built on CardFixture. A test opens a form with openCards, works its controls by
// object name, then compares the form's data sets with direct queries. A modal dialog is answered
// by a ScopedModalHook, which has to exist before the click that opens the dialog. A hook returns
// Rejected for a dialog type it does not expect, so a wrong dialog ends as a failed check further
// on.
class AssetCardsTest : public CardFixture {
protected:
    // "Adauga MF" with `quantity` typed beside the line of the product; what
    // the screen said.
    QStringList takeLine(TFFFisaMF* f, const QString& quantity, int* offered = nullptr)
    {
        // Declared before the hook and the click, so a refusal shown while the picker is still
        // open lands in the returned list. An empty list means the line was taken without a word.
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            // The picker's rows are read from the card object's own data set, not from the picker.
            ds::DataSet* lines = f->BOFisa()->ProdusMF();
            // The quantity left is read before anything is typed, so it is what the screen offers
            // for the line. A missing line gives -1, which cannot be mistaken for a real remainder
            // or for the caller's earlier value.
            if (offered)
                *offered = lines->locate(QStringLiteral("DescriereProdus"), QStringLiteral("Strung CNC"),
                                         ds::LocateOption::PartialKey)
                               ? lines->fieldByName(QStringLiteral("CantRamas"))->asInteger()
                               : -1;
            // The line clicked in the picker's list.
            for (int row = 0; row < lines->recordCount(); ++row)
                if (lines->value(row, lines->fieldByName(QStringLiteral("DescriereProdus"))).toString().startsWith(QStringLiteral("Strung CNC"))) {
                    // The data set's row index is used as the grid's row, so this holds only while
                    // the grid shows the rows in data set order.
                    QTest::mouseClick(picker->cxGrid1->viewport(), Qt::LeftButton, {}, InsideRow(picker->cxGrid1, row));
                    break;
                }
            // The box may already hold a quantity. Without selectAll the typed digits would be
            // added to it instead of replacing it.
            if (auto* box = Control<QLineEdit>(picker, "edCantitate")) {
                box->selectAll();
                QTest::keyClicks(box, quantity);
            }
            Click(picker, "btnAdauga");
            return d.result();
        });
        // The screen's actions follow the card (as its timer does).
        f->ActionList1Update();
        // Checked before the click, so a disabled action is reported by itself and not only
        // through the missing effects of the click.
        EXPECT_TRUE(f->acAddDetail()->isEnabled());
        ClickAction(f, "acAddDetail");
        return said.lines;
    }
};

} // namespace

TEST_P(AssetCardsTest, ACardFromAReceivedLineIsSavedWithItsHistoryAndReadBack)
{
    // Three pieces at 1500 fix the later figures: two taken are worth 3000, the one left 1500.
    bringIn(QStringLiteral("TFBODocTestReceptieMF"), {AssetProduct, AssetStore, 3, 1500});
    // The line's id leads from the reception to the card in the queries below. The lookup by
    // product relies on this being the product's one document line.
    const int line = scalar(QStringLiteral("select IdElemDocument from _ElemDocument where IdProdus = %1").arg(AssetProduct)).toInt();
    auto* f = openCards();
    ASSERT_NE(f, nullptr);

    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    // The demo's cost-centre type has no order: the card shows no cost centre.
    auto* centre = f->findChild<QWidget*>(QStringLiteral("edCentruCost"));
    ASSERT_NE(centre, nullptr);
    // isVisibleTo asks whether the field would show once the form does, so the answer does not
    // depend on the form itself being on screen.
    EXPECT_FALSE(centre->isVisibleTo(f));
    int offered = 0;
    // Four is more than the three received, so the line is refused. The same new card then takes
    // two, which shows that a refusal leaves the card usable.
    EXPECT_EQ(takeLine(f, QStringLiteral("4"), &offered),
              QStringList{QStringLiteral("Nu puteti depasi cantitatea ramasa de receptionat!")});
    EXPECT_EQ(offered, 3);
    EXPECT_TRUE(takeLine(f, QStringLiteral("2")).isEmpty());
    Type(f, "edNrInventar", QStringLiteral("77"));
    Type(f, "edDurataFunc", QStringLiteral("48"));
    Pick(f, "cbGrupa", QStringLiteral("Instalatii"));
    {
        // The class picker lists the group's classes; the code search finds one.
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFAlegereClasa*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            Type(picker, "Edit1", QStringLiteral("2.2.9"));
            Click(picker, "btnAdauga");
            return d.result();
        });
        Click(f, "edClasaButton");
    }
    {
        // The accounts' "..." choose from the chart of accounts.
        const char* choose = "";
        // The hook reads choose by reference, so one hook serves both columns. The loop below sets
        // the symbol before it clicks the cell's button.
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFAlegereCont*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            TypeInto(picker->Edit1, QString::fromLatin1(choose));
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return picker->result();
        });
        auto* grid = f->findChild<wdg::DBGrid*>(QStringLiteral("grdConturi"));
        ASSERT_NE(grid, nullptr);
        // The card has no accounts' row yet: Insert in the grid makes it.
        ASSERT_EQ(grid->model()->rowCount(), 0);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_EQ(grid->model()->rowCount(), 1);
        // The pairs are in the order of the query after the save: 2131 must arrive in IdContMF and
        // 2813 in IdContAmort, which would expose swapped columns.
        for (const auto& [column, symbol] : {std::pair{"MF / Nec.", "2131"}, std::pair{"Amortizare", "2813"}}) {
            choose = symbol;
            ASSERT_TRUE(ClickCellButton(grid, 0, QString::fromLatin1(column))) << column;
        }
    }
    {
        // A scope of its own, so that just the messages of the save are collected. Any message at
        // all fails the check.
        Said said;
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // The join includes IdFisaIstoric, so the accounts must hang on the history row the card
    // points to, not merely on the card.
    EXPECT_EQ(rows(QStringLiteral("select X.IdContMF, X.IdContAmort from _MF_FisaEx X join _MF_Fisa F on F.IdSpatiu = X.IdSpatiu "
                                  "and F.IdFisaMF = X.IdFisaMF and F.IdFisaIstoric = X.IdFisaIstoric "
                                  "where F.IdElemDocumentIntrare = %1").arg(line)),
              QStringList{QStringLiteral("2131|2813")});

    // One card and one history row, the same values, the card on that row.
    EXPECT_FALSE(f->BOFisa()->HasChanges());
    // Money is compared as whole hundredths, 3000.00 as 300000, so the expected text does not
    // depend on how an engine writes decimals. The list is shared by the card and history queries,
    // which lets their rows be compared as they are.
    const QString columns = QStringLiteral("Denumire, NrInventar, Cant, cast(EnterValue * 100 as integer), "
                                           "cast(InitialValue * 100 as integer), cast(CurrentValue * 100 as integer), IdStare, "
                                           "IdElemDocumentIntrare, IdGestiune, DurataFunc, IsObiectInventar");
    const QStringList card = rows(QStringLiteral("select %1 from _MF_Fisa where IdElemDocumentIntrare = %2").arg(columns).arg(line));
    // Fatal on purpose, because first() below needs a row to exist.
    ASSERT_EQ(card.size(), 1);
    // Two pieces at 1500 give 300000 hundredths in all three value columns: nothing is depreciated
    // yet, so the current value equals the entry value. 77 and 48 are the texts typed above.
    EXPECT_EQ(card.first().toStdString(),
              QStringLiteral("Strung CNC|77|2|300000|300000|300000|-10011|%1|%2|48|0").arg(line).arg(AssetStore).toStdString());
    // The subquery picks the history row that the card currently points to. Equality with the
    // card's row then proves that both were written with the same values.
    EXPECT_EQ(rows(QStringLiteral("select %1 from _MF_FisaIstoric H where exists (select 1 from _MF_Fisa F where "
                                  "F.IdSpatiu = H.IdSpatiu and F.IdFisaIstoric = H.IdFisaIstoric and F.IdElemDocumentIntrare = %2)")
                       .arg(columns)
                       .arg(line)),
              card);
    // The class is taken from the history row, so this also fails if the picker's choice reached
    // the screen but not the history.
    EXPECT_EQ(rows(QStringLiteral("select C.Cod from _MF_Fisa F join _MF_FisaIstoric H on H.IdSpatiu = F.IdSpatiu and "
                                  "H.IdFisaIstoric = F.IdFisaIstoric join _MF_Clasa C on C.IdClasaMF = H.IdClasaMF "
                                  "where F.IdElemDocumentIntrare = %1").arg(line)),
              QStringList{QStringLiteral("2.2.9")});

    // Read back: the card lists its reception, and its line has one left.
    const int id = scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where IdElemDocumentIntrare = %1").arg(line)).toInt();
    ASSERT_TRUE(enterCard(f, id));
    ds::DataSet* m = f->BOFisa()->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("EnterValue"))->asMoney(), Money::fromInt(3000));
    EXPECT_EQ(m->fieldByName(QStringLiteral("CodNume"))->asString(),
              QStringLiteral("2.2.9 - Calculatoare electronice si echipamente periferice"));
    ds::DataSet* docs = f->BOFisa()->Detail();
    ASSERT_EQ(docs->recordCount(), 1);
    EXPECT_EQ(docs->fieldByName(QStringLiteral("tip"))->asString(), QStringLiteral("D"));

    // A second card of the same line gets at most the one left; another
    // group clears the class.
    ClickAction(f, "acMasterDetail");
    ClickAction(f, "acNewMaster");
    // Two of the three pieces are on the saved card, so asking for two more exceeds the one left.
    EXPECT_EQ(takeLine(f, QStringLiteral("2"), &offered),
              QStringList{QStringLiteral("Nu puteti depasi cantitatea ramasa de receptionat!")});
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(takeLine(f, QStringLiteral("0")).isEmpty());
    // m is still the form's master data set, now standing on the new unsaved card. Zero was typed,
    // yet the card gets one piece, worth 1500.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Cant"))->asInteger(), 1) << "no quantity takes one";
    EXPECT_EQ(m->fieldByName(QStringLiteral("InitialValue"))->asMoney(), Money::fromInt(1500));
}

TEST_P(AssetCardsTest, ACardAnotherSessionHasOpenIsRefusedWithTheHoldersName)
{
    const int card = insertCard(QStringLiteral("Presa hidraulica"), assets::CardStateActive, 36);
    // A second connection plays the other session, since a lock taken on the form's own connection
    // would not stand for another user.
    auto other = database().connect();
    // lockAs takes the card with 1 and gives it back with 0. An empty answer means it was granted,
    // a text means it was refused.
    EXPECT_EQ(lockAs(*other, card, 1, QStringLiteral("Ion")), QString());

    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    {
        Said said;
        EXPECT_FALSE(enterCard(f, card));
        EXPECT_TRUE(said.text().find("Ion") != std::string::npos) << said.text();
    }
    // Ion leaves the card: this session takes it, and now Ion is refused,
    // also when he tries to delete it.
    EXPECT_EQ(lockAs(*other, card, 0, QStringLiteral("Ion")), QString());
    // Fatal, because the refusals below mean something only while this session holds the card.
    ASSERT_TRUE(enterCard(f, card));
    EXPECT_FALSE(lockAs(*other, card, 1, QStringLiteral("Ion")).isEmpty());
    db::Params del;
    del.set(QStringLiteral("@IdSpatiu"), 1);
    del.set(QStringLiteral("@IdFisaMF"), card);
    // The procedure is called directly, past the screen's buttons, so the refusal has to come from
    // the database call itself. The count after it shows that the card survived.
    EXPECT_THROW(other->callProcedure(QStringLiteral("_MF_DeleteFisa"), del), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Fisa where IdFisaMF = %1").arg(card)).toInt(), 1);

    // Back on the list the card is free again.
    ClickAction(f, "acMasterDetail");
    // Ion can lock the card again, so returning to the list must have released this session's
    // lock.
    EXPECT_EQ(lockAs(*other, card, 1, QStringLiteral("Ion")), QString());
}

TEST_P(AssetCardsTest, InventoryObjectsListOnlyTheirCardsAndGenerateWithoutTheStartMonthDialog)
{
    // The two cards differ, apart from their names, in the fourth argument: 1 gives a depreciation
    // type, 0 leaves it out. The last argument makes both inventory objects.
    const int typed = insertCard(QStringLiteral("Scaun ergonomic"), assets::CardStateActive, 36, 1, 1);
    const int untyped = insertCard(QStringLiteral("Birou"), assets::CardStateActive, 36, 0, 1);
    auto* f = openCards("acFisaObInv");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Fisa obiect de inventar"));
    ds::DataSet* list = f->BOFisa()->Master();
    EXPECT_FALSE(list->locate(QStringLiteral("Denumire"), QStringLiteral("Laptop Dell Latitude")))
        << "a fixed asset among the inventory objects";

    // A card without a depreciation type is refused, not silently skipped.
    const auto generate = [&](int card) {
        // Covers the whole trip, including the save and the return to the list, so an unexpected
        // message there also breaks the exact comparisons below.
        Said said;
        // Stays -1 if the schedule window never opens, which keeps that case apart from a window
        // that opened with no rows.
        int rowsShown = -1;
        EXPECT_TRUE(enterCard(f, card));
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFAmortizare*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            Click(w, "btnGenerare");
            // Read while the window is still open, before btnInchide closes it.
            rowsShown = w->Grid()->dataSet()->recordCount();
            Click(w, "btnInchide");
            return d.result();
        });
        Click(f, "btnAmortizare");
        // "Salveaza" when the schedule changed the card.
        f->ActionList1Update();
        if (f->acSalveaza()->isEnabled())
            ClickAction(f, "acSalveaza");
        ClickAction(f, "acMasterDetail");
        return std::make_pair(rowsShown, said.lines);
    };
    const auto refused = generate(untyped);
    EXPECT_EQ(refused.first, 0);
    EXPECT_EQ(refused.second, QStringList{QStringLiteral("Alegeti tipul de amortizare!")});
    const auto made = generate(typed);
    // One row for each of the 36 months. A start-month dialog would have met the hook's Rejected
    // answer, and a cancelled dialog generates nothing.
    EXPECT_EQ(made.first, 36);
    EXPECT_EQ(made.second, QStringList{QStringLiteral("Doriti stergerea amortizarilor programate dar neefectuate?")});
    // Counted in the table, so the rows were stored and not just shown in the grid.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdFisaMF = %1").arg(typed)).toInt(), 36);
    EXPECT_TRUE(scalar(QStringLiteral("select DateEndAmort from _MF_Fisa where IdFisaMF = %1").arg(typed)).isNull())
        << "an inventory object's end stays as stored";

    // A card added here is an inventory object.
    ClickAction(f, "acNewMaster");
    Type(f, "edDenumire", QStringLiteral("Dulap metalic"));
    {
        Said said;
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // Both the card and its history row must carry the flag, though nothing on the screen was
    // typed for it.
    EXPECT_EQ(rows(QStringLiteral("select F.IsObiectInventar, H.IsObiectInventar, F.IdStare from _MF_Fisa F join _MF_FisaIstoric H "
                                  "on H.IdSpatiu = F.IdSpatiu and H.IdFisaIstoric = F.IdFisaIstoric where F.Denumire = 'Dulap metalic'")),
              QStringList{QStringLiteral("1|1|-10011")});
}

TEST_P(AssetCardsTest, DeletingACardTakesEverythingItHoldsUnlessDocumentsActOnIt)
{
    const int card = insertCard(QStringLiteral("Motostivuitor"), assets::CardStateActive, 36, 1);
    const int documented = insertCard(QStringLiteral("Generator"), assets::CardStateActive, 36, 1);
    auto& con = programConnection();
    // Both cards get a schedule row: on the first it must vanish with the card, on the second it
    // must survive the refusal.
    for (int c : {card, documented})
        con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) "
                                   "values (1, %1, '2026-01-31', 333.33)").arg(c));
    // This document is what separates the two cards in the test, so the different outcome can be
    // put down to it.
    con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, IdTipTran, IsConfirmat) "
                               "values (1, 7101, %1, -9928, 1)").arg(documented));
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    const auto remove = [&](int id) {
        Said said;
        EXPECT_TRUE(enterCard(f, id));
        Click(f, "btnStergeFisa");
        return said.lines;
    };
    // The question comes first, then the confirmation. The list stands in extra parentheses
    // because the preprocessor would otherwise split the macro's arguments at the comma inside the
    // braces.
    EXPECT_EQ(remove(card), (QStringList{QStringLiteral("Doriti sa stergeti in totalitate fisa mijlocului fix!"),
                                         QStringLiteral("Fisa s-a sters!")}));
    EXPECT_FALSE(f->InDetailView);
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric", "_MF_AmortizareProgramata"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where IdFisaMF = %2").arg(QString::fromLatin1(table)).arg(card)).toInt(), 0)
            << table;
    EXPECT_FALSE(f->BOFisa()->Master()->locate(QStringLiteral("IdFisaMF"), card)) << "the list still shows it";

    const QStringList refused = remove(documented);
    // Looks for the refusal among the messages rather than comparing the whole list, since the
    // question before it may be there too.
    EXPECT_TRUE(refused.contains(QStringLiteral("Fisa are documente si nu se poate sterge!"))) << refused.join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdFisaMF = %1").arg(documented)).toInt(), 1);
}

TEST_P(AssetCardsTest, TheCardWindowOfAnotherScreenOpensTheScheduleOnlyWhenAsked)
{
    const int card = scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where Denumire = 'Laptop Dell Latitude'")).toInt();
    QObject owner;
    auto* window = CreateFormStyled<TFFFisaMFModal>(&owner, TFormStyle::fsNormal, true);
    // One window serves both passes. Asking for the schedule first lets the second pass show that
    // the request is not remembered.
    for (const bool openSchedule : {true, false}) {
        SCOPED_TRACE(openSchedule);
        QString shown;
        bool scheduleShown = false;
        ScopedModalHook hook([&](QDialog& d) {
            // The schedule arrives here as a nested call, while the card window's own call is
            // still waiting in qWait below. The wait of 1.5 seconds must stay longer than the
            // window's one-second delay, or the schedule would be missed.
            if (qobject_cast<TFFAmortizare*>(&d)) {
                scheduleShown = true;
                Click(&d, "btnInchide");
                return d.result();
            }
            auto* cardWindow = qobject_cast<TFFFisaMFModal*>(&d);
            if (!cardWindow)
                return int(QDialog::Rejected);
            shown = cardWindow->BOFisa()->Master()->fieldByName(QStringLiteral("Denumire"))->asString();
            // The schedule follows the window by a second.
            QTest::qWait(1500);
            cardWindow->close();
            return d.result();
        });
        // What another screen's "Vezi" calls: this window has no list of its own.
        window->ShowCard(card, openSchedule);
        EXPECT_EQ(shown, QStringLiteral("Laptop Dell Latitude"));
        EXPECT_EQ(scheduleShown, openSchedule);
        EXPECT_FALSE(window->isVisible());
    }
}

// The test below is covered too: googletest pairs parameters with tests when it registers them at
// start-up, whatever their order in the source.
PV_INSTANTIATE_DB_TEST(AssetCardsTest);

TEST_P(AssetCardsTest, TheCardPrintsItsValuesAndTheDocumentsThatChangedIt)
{
    // The program's card reports where the program keeps them; each print
    // read back from its PDF.
    test::PrintCapture printed(common(), QStringLiteral(PV_ASSETS_REPORTS));
    // The demo copier: commissioned, then three monthly sheets.
    const int card = scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where NrInventar = 2001")).toInt();
    TFFFisaMF* f = openCards();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterCard(f, card));
    {
        Said said;
        Click(f, "btnTipareste");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // An inventory object prints its own report.
    const int chair = insertCard(QStringLiteral("Scaun ergonomic"), assets::CardStateActive, 36, 1, 1);
    TFFFisaMF* objects = openCards("acFisaObInv");
    ASSERT_NE(objects, nullptr);
    ASSERT_TRUE(enterCard(objects, chair));
    {
        Said said;
        Click(objects, "btnTipareste");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // Texts are kept in print order, the fixed asset first and the inventory object second. The
    // check is fatal because both are indexed below.
    ASSERT_EQ(printed.texts.size(), 2);
    EXPECT_TRUE(printed.texts[1].contains(QStringLiteral("Fisa obiectului de inventar"))) << printed.texts[1].toStdString();
    EXPECT_TRUE(printed.texts[1].contains(QStringLiteral("Scaun ergonomic")));
    const QString& all = printed.texts[0];
    for (const char* shown : {"Fisa mijlocului fix", "Copiator birou", "2001", "CP-01", "214", "2814", "6811", "12 000.00"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(shown))) << shown << "\n" << all.toStdString();
    // The copier's figures by hand: 12,000.00 over 36 months is 333.33 a
    // month; three sheets (January to March 2026) wrote off 999.99, printed
    // positive as depreciation, leaving 11,666.67, 11,333.34, 11,000.01.
    EXPECT_EQ(all.count(QStringLiteral("333.33")), 3) << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("999.99")), 2) << "the sheets' total and the cumulated depreciation\n" << all.toStdString();
    for (const char* left : {"11 666.67", "11 333.34", "11 000.01"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(left))) << left << "\n" << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("-333.33")) || all.contains(QStringLiteral("-999.99"))) << all.toStdString();
}
