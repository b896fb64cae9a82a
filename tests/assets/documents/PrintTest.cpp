// Asset documents printed from their screens: each kind made on its screen
// (dates, numbers and amounts typed), then "Tipareste" pressed and the PDF
// the printer gets read back for the number, the date, the card and the
// amounts the test typed or worked out by hand.

#include <gtest/gtest.h>
#include <QDate>

#include "assets/documents/BODocumentMasterMF.h"
#include "assets/documents/FFisaAmortizareLunara.h"
#include "assets/documents/BODocumentMF.h"
#include "assets/documents/composition/FPVMFCompunere.h"
#include "assets/documents/movement/BOBonMiscareMF.h"
#include "assets/documents/movement/FBonMiscareMF.h"
#include "assets/documents/quantity/BODocumentMFCantitate.h"
#include "assets/documents/quantity/FDocumentObInvCantitate.h"
#include "framework/documents/FStocOut.h"
#include "tests/assets/documents/DocumentFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/UserInput.h"
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include "assets/documents/FDocumentMF.h"
#include "shell/MainForm.h"

using namespace pv;
using namespace pv::test;

namespace {

// Database-backed checks that drive the document screens as a user would and compare the printed
// text with expected fragments. Each test prepares its cards by SQL, opens a screen by its action
// name, fills in the header and lines, confirms, saves, and only then prints. A PrintCapture
// gathers the text of each print; print() returns the newest one and expectShown() searches it.
// Cards come from asset() or insertCard(), and follow-up updates write the same values to _MF_Fisa
// and _MF_FisaIstoric. Dialogs opened along the way are answered by a hook that must be in place
// before the action that opens them.
class AssetPrintTest : public DocumentFixture {
protected:
    // IdFisaMF of the lathe that SetUp inserts; the planned depreciation row is tied to it. It is
    // the database key, not the inventory number 7001 that the tests type.
    int card = 0;

    // Gives every test in the suite the lathe 7001 and one planned depreciation row, so other
    // cards a test adds need inventory numbers of their own.
    void SetUp() override
    {
        // A fatal failure or a skip in the base SetUp only leaves that function, so it has to be
        // checked here before any SQL is run.
        DocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // A received lathe of 12,000.00 over 36 months: 333.33 a month.
        card = asset(QStringLiteral("Strung CNC"), 7001, assets::CardStateReceived);
        // The planned amount is written by hand as 12,000.00 / 36 = 333.33. Money's raw value
        // counts ten-thousandths, so 3333300 is 333.33. The row is dated 28.02.2026, the month of
        // the sheet printed in the first test.
        programConnection().execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) "
                                                   "values (1, :f, :d, :a)"),
                                    db::params({{QStringLiteral("f"), card}, {QStringLiteral("d"), QDate(2026, 2, 28)},
                                                {QStringLiteral("a"), QVariant::fromValue(Money::fromRaw(3333300))}}));
    }

    // A card of 12,000.00 in the state, of the buildings' group, all of it
    // on the production cost centre.
    int asset(const QString& name, int inventory, int state, int quantity = 1, int inventoryObject = 0)
    {
        // The 36 is the life in months behind the 333.33 rate. An inventoryObject of 1 makes the
        // card an inventory object, while the default 0 leaves it a fixed asset.
        const int c = insertCard(name, state, 36, 1, inventoryObject);
        const int group = scalar(QStringLiteral("select IdGrupaMF from _MF_Grupa where Cod = '1'")).toInt();
        // The card and its history row get the same group, number, quantity and store, so a
        // document reading either table sees the same card. Only the quantity changes here: the
        // value stays 12,000.00 for the whole card, so 5 units are worth 2,400.00 each.
        for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
            programConnection().execute(QStringLiteral("update %1 set IdGrupaMF = %2, NrInventar = %3, Cant = %4, IdGestiune = %5 "
                                                       "where IdFisaMF = %6")
                                            .arg(QString::fromLatin1(table))
                                            .arg(group)
                                            .arg(inventory)
                                            .arg(quantity)
                                            .arg(AssetStore)
                                            .arg(c));
        const int productie = scalar(QStringLiteral("select IdCentruCost from _C_CentruCost where Name = 'Productie'")).toInt();
        // A single row with Procent 100 puts the whole card on one cost centre. The key comes from
        // nextId, taken just before the insert.
        programConnection().execute(QStringLiteral("insert into _MF_FisaXCentruCost (IdFisaXCentruCost, IdSpatiu, IdFisaMF, "
                                                   "IdCentruCost1, Procent) values (%1, 1, %2, %3, 100)")
                                        .arg(nextId(QStringLiteral("FisaXCentruCost")))
                                        .arg(c)
                                        .arg(productie));
        // Returns the database key, for callers that go on to change the card by SQL. Screens are
        // given the inventory number instead.
        return c;
    }

    // "Tipareste" pressed on the screen: the text of the one print it made.
    static QString print(PrintCapture& printed, TFFMasterDetail* f, QAction* action)
    {
        // The count is taken before the press so that only a print made by this press is accepted.
        // With no print, or more than one, the result is a null string, and each fragment then
        // looked for in it fails.
        const qsizetype before = printed.texts.size();
        {
            // Lives only for the press, so a message from an earlier step is not blamed on
            // printing.
            Said said;
            EXPECT_TRUE(PressActionButton(f, action)) << "no print button";
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        }
        return printed.texts.size() == before + 1 ? printed.texts.last() : QString();
    }

    // Looks for each fragment on its own and reports every miss together with the whole text. The
    // order of the fragments is not checked; where values must stand side by side, the caller puts
    // them in one fragment, such as "Total 5 12 000.00".
    static void expectShown(const QString& text, const QStringList& shown)
    {
        for (const QString& s : shown)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    }

    // "Adauga" on a document of several cards: the card of that number
    // typed in the picker and taken.
    static QStringList addCardLine(TFFMasterDetail* f, const char* inventory)
    {
        Said said;
        // The hook has to exist before the action is triggered, because the dialog opens and is
        // answered inside that call. A dialog that is not a lookup form is rejected, so an
        // unexpected window adds no card.
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            // keyClicks types into whatever text is already there, so a filter left in the box
            // would join the number and match another card or none.
            picker->edFiltrare1->clear();
            QTest::keyClicks(picker->edFiltrare1, QString::fromLatin1(inventory));
            Click(picker, "btnAdauga");
            // Passes on the result the picker's own button set, so a refused choice is not turned
            // into an accepted one.
            return d.result();
        });
        ClickAction(f, "acAddDetail");
        // The messages are returned, not checked here, so the caller can compare them with an
        // empty list and the failure points at its own line.
        return said.lines;
    }
};

// The two documents share the lathe from SetUp and depend on their order: the PV of 5 January is
// confirmed and saved first, then the sheet of February is made for the same card.
TEST_P(AssetPrintTest, APVAndAMonthlySheetPrintTheirNumberCardAndAmounts)
{
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));

    auto* pf = open<TFFDocumentMF>("acPVPunereFunctMF");
    ASSERT_NE(pf, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(pf, "acNewMaster"));
    ASSERT_TRUE(Type(pf, "edDataDocument", QStringLiteral("05/01/2026")));
    ASSERT_TRUE(offerCard(pf, "7001", true));
    Click(pf, "chkConfirmat");
    EXPECT_EQ(save(pf), QStringList());
    // The test types no number on this PV, so the one to look for is read from the saved master
    // record.
    const QString number = pf->BOIstoric()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    // An empty number would reduce the fragment to its label, which matches whatever number is
    // printed, so the test stops here.
    ASSERT_FALSE(number.isEmpty());
    // contains() compares letters exactly and the reports differ in spelling: this PV prints
    // "Număr: " with the diacritic, the sheet below "Numar: " without it. Amounts are printed with
    // a space between thousands.
    expectShown(print(printed, pf, pf->acTiparire()),
                {QStringLiteral("PV punere in functiune"), QStringLiteral("Număr: ") + number, QStringLiteral("Data: 05/01/2026"),
                 QStringLiteral("7001"), QStringLiteral("Strung CNC"), QStringLiteral("Valoare de intrare: 12 000.00")});
    pf->close();

    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(sf, "acNewMaster"));
    ASSERT_TRUE(Type(sf, "edDataDocument", QStringLiteral("15/02/2026")));
    // The number is typed, so the print can be compared with a fixed 802 instead of a value read
    // back.
    Type(sf, "edNumarDocument", QStringLiteral("802"));
    // asset() puts its cards in the group whose Cod is '1', the one picked here, so the lathe is
    // expected among the sheet's lines.
    Pick(sf, "cbGrupa", QStringLiteral("Constructii"));
    ClickAction(sf, "acAddDetail");
    Click(sf, "chkConfirmat");
    const QStringList sheetSaid = save(sf);
    EXPECT_TRUE(sheetSaid.isEmpty()) << sheetSaid.join(QLatin1Char('\n')).toStdString();
    // The depreciation is printed as a negative change of value. The lathe is the only card
    // expected on the sheet, so the total equals its line, -333.33.
    expectShown(print(printed, sf, sf->acTiparire()), {QStringLiteral("Numar: 802"), QStringLiteral("Data: 15/02/2026"),
                                                      QStringLiteral("7001"), QStringLiteral("Strung CNC"),
                                                      QStringLiteral("-333.33"), QStringLiteral("Total -333.33")});
}

// Every other document over one card, each confirmed on its own card (in
// the state the kind acts on) and printed: titled by its kind, with its
// number, the date typed, the card and its values before and after.
TEST_P(AssetPrintTest, EveryPVOverOneCardPrintsItsKindNumberCardAndValues)
{
    // One row for each kind of document. The state is the one the card must be in before the
    // action; field and typed are either both set or both null.
    struct Case {
        const char* action;
        int state;
        const char* title;
        const char* field; // typed besides the date, when set
        const char* typed;
        const char* after; // the card's value after the document
    };
    // Only the revaluation changes the value: 12,000.00 + 1,500.50 = 13,500.50, and its fragment
    // also covers the difference printed after it. The other kinds must show 12,000.00 both before
    // and after.
    const Case cases[] = {
        {"acPunereConsMF", assets::CardStateActive, "PV punere in conservare", nullptr, nullptr, "12 000.00"},
        {"acRepunereFunctiune", assets::CardStateConservation, "PV repunere in functiune", nullptr, nullptr, "12 000.00"},
        {"acScoatereUz", assets::CardStateActive, "PV scoatere din uz", nullptr, nullptr, "12 000.00"},
        {"acTrecereObiectInv", assets::CardStateActive, "PV trecere in obiect de inventar", nullptr, nullptr, "12 000.00"},
        {"acReevaluare", assets::CardStateActive, "PV reevaluare", "edValoare", "1500.5", "13 500.50 Diferență: 1 500.50"},
        {"acModificareMF", assets::CardStateActive, "PV modificare mijloc fix", "edDenumireNew", "Strung revizuit", "12 000.00"},
    };
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    int inventory = 7100;
    for (const Case& c : cases) {
        // Adds the action's name to each failure in this pass, since all the kinds share the same
        // lines.
        SCOPED_TRACE(c.action);
        // Raised before use, so the cards are 7101 to 7106, one per kind. A card already changed
        // by one document is never offered to the next.
        ++inventory;
        asset(QStringLiteral("Masina %1").arg(inventory), inventory, c.state);
        auto* f = open<TFFDocumentMF>(c.action);
        // A fatal assertion leaves the whole test, not just this pass, so the kinds after it are
        // not run.
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        ASSERT_TRUE(Type(f, "edDataDocument", QStringLiteral("20/03/2026")));
        // The byte array behind this pointer is a temporary that lives until the end of the full
        // expression: long enough for the call, but the pointer must not be kept.
        ASSERT_TRUE(offerCard(f, QString::number(inventory).toLatin1().constData(), true));
        // typed is read only when field is set, so the null entries of the table never reach the
        // conversion.
        if (c.field)
            ASSERT_TRUE(Type(f, c.field, QString::fromLatin1(c.typed)));
        Click(f, "chkConfirmat");
        const QStringList said = save(f);
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
        const QString number = f->BODocumentMF()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
        EXPECT_FALSE(number.isEmpty());
        // The titles are plain ASCII, but the revaluation's fragment holds "Diferență", so after
        // has to be decoded as UTF-8; Latin-1 would break the letter and the match.
        expectShown(print(printed, f, f->acTiparire()),
                    {QString::fromLatin1(c.title), QStringLiteral("Număr: ") + number, QStringLiteral("Data: 20/03/2026"),
                     QStringLiteral("Număr de inventar: %1").arg(inventory), QStringLiteral("Valoare de intrare: 12 000.00"),
                     QStringLiteral("Valoare înainte: 12 000.00"), QStringLiteral("Valoare după: ") + QString::fromUtf8(c.after)});
        f->close();
    }
}

// A disposal of a lathe of 12,000.00 depreciated by 2,500.00: its PV names
// the depreciation it writes off (2,500.00) and the net value it puts on
// expenses (9,500.00); a PV of another kind prints neither.
TEST_P(AssetPrintTest, ADisposalPVPrintsTheDepreciationWrittenOffAndTheNetValueExpensed)
{
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    const int lathe = asset(QStringLiteral("Strung vechi"), 7201, assets::CardStateActive);
    // A current value of 9,500 against an entry value of 12,000 is what makes the depreciation
    // 2,500.00. It is set in both tables so that card and history agree.
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        programConnection().execute(
            QStringLiteral("update %1 set CurrentValue = 9500 where IdFisaMF = %2").arg(QString::fromLatin1(table)).arg(lathe));
    // A second, undepreciated card for the other kind of PV, since the first one is used up by its
    // disposal.
    asset(QStringLiteral("Strung nou"), 7202, assets::CardStateActive);
    struct Case {
        const char* action;
        const char* inventory;
        bool disposal;
    };
    // The flag is the expected answer, not an input: both amounts must be found when it is true
    // and neither when it is false.
    for (const Case& c : {Case{"acScoatereUz", "7201", true}, Case{"acPunereConsMF", "7202", false}}) {
        SCOPED_TRACE(c.action);
        auto* f = open<TFFDocumentMF>(c.action);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        ASSERT_TRUE(Type(f, "edDataDocument", QStringLiteral("20/03/2026")));
        ASSERT_TRUE(offerCard(f, c.inventory, true));
        Click(f, "chkConfirmat");
        EXPECT_EQ(save(f), QStringList());
        const QString text = print(printed, f, f->acTiparire());
        // Comparing the search result with the flag checks presence and absence with one line.
        EXPECT_EQ(text.contains(QStringLiteral("Amortizare scoasă din evidență: 2 500.00")), c.disposal) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Valoare netă trecută pe cheltuieli: 9 500.00")), c.disposal) << text.toStdString();
        // Needed for the second pass: an empty print contains neither text, so it would satisfy
        // both checks above without anything having been printed.
        EXPECT_FALSE(text.isEmpty());
        f->close();
    }
}

// The fixed-asset reception PV: a line of the store typed, 2 x 100.00 and
// 3 x 50.50, its total 351.50.
TEST_P(AssetPrintTest, AReceptionPVPrintsItsLinesAndTotal)
{
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    auto* f = open<TFFDoc>("acPVReceptie");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(Type(f, "edDataDocument", QStringLiteral("01/06/2026")));
    ASSERT_TRUE(Pick(f, "lcbGestiune", QStringLiteral("Depozit mijloace fixe")));
    ASSERT_TRUE(pickSupplier(f));
    // The same product is added twice on purpose. Each call must leave a row of its own, because
    // the cells are then filled by row index, 0 and 1.
    ASSERT_EQ(addProductLine(f, QStringLiteral("Strung CNC")), QStringList());
    // The quantity and price cells are what the totals are worked out from: 2 x 100.00 = 200.00
    // here and 3 x 50.50 = 151.50 on the next row.
    TypeInCell(f->DBGrid2(), 0, "CantDoc", QStringLiteral("2"));
    TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("100.00"));
    ASSERT_EQ(addProductLine(f, QStringLiteral("Strung CNC")), QStringList());
    TypeInCell(f->DBGrid2(), 1, "CantDoc", QStringLiteral("3"));
    TypeInCell(f->DBGrid2(), 1, "PretDoc", QStringLiteral("50.50"));
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const QString number = f->BOMD()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    // Quantities print with three decimals and prices with four, so 2 and 100.00 are looked for as
    // "2.000 100.0000". Line values and the total keep two.
    expectShown(print(printed, f, f->acTiparire()),
                {QStringLiteral("Receptie mijloace fixe"), QStringLiteral("Număr: ") + number, QStringLiteral("Data: 01/06/2026"),
                 QStringLiteral("Partener: Aparatura Industriala SRL"),
                 QStringLiteral("Strung CNC Depozit mijloace fixe 2.000 100.0000"), QStringLiteral("200.00"),
                 QStringLiteral("3.000 50.5000"), QStringLiteral("151.50"), QStringLiteral("Total 351.50")});
}

// The documents over several cards: a movement voucher of two cards to a
// receiver, a composition of the mill into the lathe, a decomposition of
// five desks into two parts and the rest, and an inventory object's
// units taken out of management.
TEST_P(AssetPrintTest, TheDocumentsOverSeveralCardsPrintEveryCardAndTheirTotal)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1, VizibilMF = 1 where IdTipCentruCost = 9001"));
    asset(QStringLiteral("Strung vechi"), 7101, assets::CardStateActive);
    const int mill = asset(QStringLiteral("Freza"), 7102, assets::CardStateActive);
    // Only the current value is lowered; the entry value stays at 12,000.00. That makes the
    // 9,000.00 moved by the composition distinguishable from a full card value.
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("update %1 set CurrentValue = 9000 where IdFisaMF = %2").arg(QString::fromLatin1(table)).arg(mill));
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));

    // ---- movement voucher
    const auto person = con.select(QStringLiteral("select Nume from _Persoana where IsActiv = 1 order by Nume"));
    // rows[0][0] is read several times below, so an empty result has to stop the test here.
    ASSERT_FALSE(person.isEmpty());
    auto* mv = open<TFFBonMiscareMF>("acBonMiscare");
    ASSERT_NE(mv, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(mv, "acNewMaster"));
    ASSERT_TRUE(Type(mv, "edDataDocument", QStringLiteral("10/04/2026")));
    ASSERT_TRUE(Pick(mv, "lcbPrimitor", person.rows[0][0].toString()));
    EXPECT_EQ(addCardLine(mv, "7101"), QStringList());
    {
        Said said;
        // Types the cost centre's name into the dialog's filter box and presses its button. If the
        // box is absent the button is still pressed, and the result comes from the dialog itself.
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* box = Control<QLineEdit>(&d, "Edit1"))
                QTest::keyClicks(box, QStringLiteral("Productie"));
            Click(&d, "btnAdauga");
            return d.result();
        });
        ClickAction(mv, "acAdaugaSplit");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    Click(mv, "chkConfirmat");
    EXPECT_EQ(save(mv), QStringList());
    const QString voucher = mv->BOBon()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    EXPECT_FALSE(voucher.isEmpty());
    expectShown(print(printed, mv, mv->acTiparire()),
                {QStringLiteral("Bon de miscare mijloace fixe"), QStringLiteral("Numar: ") + voucher,
                 QStringLiteral("Data: 10/04/2026"), QStringLiteral("7101 Strung vechi %1 12 000.00").arg(person.rows[0][0].toString())});
    mv->close();

    // ---- composition: the mill's 9,000.00 goes into the lathe (now in
    // the receiver's care)
    auto* cf = open<TFFPVMFCompunere>("acCompunereMF");
    ASSERT_NE(cf, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(cf, "acNewMaster"));
    ASSERT_TRUE(Type(cf, "edDataDocument", QStringLiteral("12/04/2026")));
    // The lathe goes in first, then the mill. In the expected print the lathe gains the value and
    // the mill is emptied.
    EXPECT_EQ(addCardLine(cf, "7101"), QStringList());
    EXPECT_EQ(addCardLine(cf, "7102"), QStringList());
    Type(cf, "edNumarDocument", QStringLiteral("C-1"));
    Click(cf, "chkConfirmat");
    {
        // Any dialog raised while saving is answered with Rejected. The messages of this save are
        // not compared; the values on the print below show its outcome.
        ScopedModalHook hook([](QDialog&) { return int(QDialog::Rejected); });
        save(cf);
    }
    // The lathe ends at 12,000.00 + 9,000.00 = 21,000.00 and the mill at 0.00. The total adds the
    // changes, 9,000.00 - 9,000.00, hence 0.00. The lathe's line carries the receiver's name only
    // because the voucher above was saved first.
    expectShown(print(printed, cf, cf->acTiparire()),
                {QStringLiteral("PV compunere mijloace fixe"), QStringLiteral("Numar: C-1"), QStringLiteral("Data: 12/04/2026"),
                 QStringLiteral("7101 Strung vechi %1 21 000.00 9 000.00").arg(person.rows[0][0].toString()),
                 QStringLiteral("7102 Freza 0.00 -9 000.00"),
                 QStringLiteral("Total 0.00")});
    cf->close();

    // ---- decomposition: five desks into two of two, one left
    asset(QStringLiteral("Birouri"), 8001, assets::CardStateActive, 5);
    auto* df = open<TFFDocumentMF>("acPVDescompunereMF");
    ASSERT_NE(df, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(df, "acNewMaster"));
    ASSERT_TRUE(Type(df, "edDataDocument", QStringLiteral("14/04/2026")));
    ASSERT_TRUE(offerCard(df, "8001", true));
    // Each part takes 2 of the 5 units. At 12,000.00 / 5 = 2,400.00 a desk, a part is worth
    // 4,800.00 and the one desk left 2,400.00, which together give back the 12,000.00.
    EXPECT_EQ(addPart(df, QStringLiteral("Birou A"), QStringLiteral("8101"), QStringLiteral("2")), QStringList());
    EXPECT_EQ(addPart(df, QStringLiteral("Birou B"), QStringLiteral("8102"), QStringLiteral("2")), QStringList());
    Click(df, "chkConfirmat");
    EXPECT_EQ(save(df), QStringList());
    const QString split = df->BODocumentMF()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    expectShown(print(printed, df, df->acTiparire()),
                {QStringLiteral("PV descompunere mijloc fix"), QStringLiteral("Numar: ") + split, QStringLiteral("Data: 14/04/2026"),
                 QStringLiteral("8001 Birouri 2 400.00"), QStringLiteral("8101 Birou A 4 800.00"),
                 QStringLiteral("8102 Birou B 4 800.00")});
    df->close();
}

// Units of an inventory object taken out of management: 3 of 4 at 250.00,
// the card 1,000.00 of which 200.00 depreciated. It prints as an asset
// document: the card, the units, and what they carry off it: 750.00 of
// entry value, 150.00 of depreciation written off, 600.00 net to expenses.
TEST_P(AssetPrintTest, ATakeOutOfUnitsPrintsTheCardItsUnitsDepreciationAndNetValue)
{
    Goods goods;
    goods.product = AssetProduct;
    goods.store = AssetStore;
    goods.quantity = 4;
    goods.price = 250;
    // Brings the goods into the store through a reception, so that there is stock for the units to
    // be taken from. The value returned is the document's key.
    const int reception = bringIn(QStringLiteral("TFBODocTestReceptieMF"), goods);
    // The reception has a single line; its key links the card to that stock through
    // IdElemDocumentIntrare in the update below.
    const int line = scalar(QStringLiteral("select IdElemDocument from _ElemDocument where IdDocument = %1").arg(reception)).toInt();
    const int object = insertCard(QStringLiteral("Scaun ergonomic"), assets::CardStateActive, 12, 1, 1);
    // The figures agree with the reception: 4 x 250 = 1,000 of entry value, and a current value of
    // 800 leaves 200 depreciated. Both tables get the same values.
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        programConnection().execute(QStringLiteral("update %1 set NrInventar = 7301, Cant = 4, EnterValue = 1000, InitialValue = 1000, "
                                                   "CurrentValue = 800, IdElemDocumentIntrare = %2, IdCentruCost = 9101 "
                                                   "where IdFisaMF = %3")
                                        .arg(QString::fromLatin1(table))
                                        .arg(line)
                                        .arg(object));
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    auto* f = open<TFFDocumentObInvCantitate>("acBonConsumObInv");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(Type(f, "edDataDocument", QStringLiteral("15/06/2026")));
    {
        Said said;
        // One hook serves both dialogs that the action may open: the lookup form for the card,
        // then the stock form for the units.
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* picker = qobject_cast<TFFLookupForm*>(&d)) {
                QTest::keyClicks(picker->edFiltrare1, QStringLiteral("7301"));
                Click(picker, "btnAdauga");
                return d.result();
            }
            // After the quantity is typed and the button pressed, this branch falls through to the
            // Rejected return, whereas the picker returns the result its own button set.
            if (auto* stock = qobject_cast<TFFStocOut*>(&d)) {
                QTest::keyClicks(stock->edCant(), QStringLiteral("3"));
                QTest::mouseClick(stock->btnAdauga(), Qt::LeftButton);
            }
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acAdaugaMF");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const QString number = f->BOMD()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    // Three of four units carry three quarters of each amount: 1,000 x 3/4 = 750.00, 200 x 3/4 =
    // 150.00 and 800 x 3/4 = 600.00, so the net is also 750.00 - 150.00.
    expectShown(print(printed, f, f->acTiparire()),
                {QStringLiteral("Scoatere din gestiune obiect inventar"), QStringLiteral("Număr: ") + number,
                 QStringLiteral("Data: 15/06/2026"), QStringLiteral("Număr de inventar: 7301"),
                 QStringLiteral("Denumire: Scaun ergonomic"), QStringLiteral("Cantitate scoasă din gestiune: 3"),
                 QStringLiteral("Valoare de intrare: 750.00"), QStringLiteral("Amortizare înregistrată: 150.00"),
                 QStringLiteral("Valoare netă (pe cheltuieli): 600.00")});
}

// The documents of inventory objects print on their own reports: a movement
// voucher of four chairs, a consumption voucher of three lockers handed
// over for use (non-deductible) and a scrapping PV of two cabinets, each
// card of 12,000.00; their lines show the quantity and the value, and the
// totals add them.
TEST_P(AssetPrintTest, InventoryObjectDocumentsPrintTheirObjectsQuantitiesAndValues)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1, VizibilMF = 1 where IdTipCentruCost = 9001"));
    const int administrativ = scalar(QStringLiteral("select IdCentruCost from _C_CentruCost where Name = 'Administrativ'")).toInt();
    // Puts a card on a cost centre in both tables. A null QVariant is written as the SQL word
    // null, since an empty text in its place would leave the statement malformed.
    const auto onCentre = [&](int card, const QVariant& centre) {
        for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
            con.execute(QStringLiteral("update %1 set IdCentruCost = %2 where IdFisaMF = %3")
                            .arg(QString::fromLatin1(table), centre.isNull() ? QStringLiteral("null") : centre.toString())
                            .arg(card));
    };
    // The chairs and cabinets stand on Administrativ, which is later picked as the source of their
    // documents. The lockers are only received and have no centre, because their consumption
    // voucher is what hands them over.
    onCentre(asset(QStringLiteral("Scaune"), 7201, assets::CardStateActive, 4, 1), administrativ);
    onCentre(asset(QStringLiteral("Dulapuri vestiar"), 7202, assets::CardStateReceived, 3, 1), QVariant());
    onCentre(asset(QStringLiteral("Fisete"), 7203, assets::CardStateActive, 2, 1), administrativ);
    const QString receiver = con.select(QStringLiteral("select Nume from _Persoana where IsActiv = 1 order by Nume")).rows[0][0].toString();
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));

    // A cost centre chosen in the picker that the button of `action` opens.
    const auto pickCentre = [](TFFBonMiscareMF* f, const char* action, const char* name) {
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* box = Control<QLineEdit>(&d, "Edit1"))
                QTest::keyClicks(box, QString::fromLatin1(name));
            Click(&d, "btnAdauga");
            return d.result();
        });
        ClickAction(f, action);
        return said.lines;
    };
    // Read again from the master record at each call, so it must be called after save to give the
    // saved number.
    const auto number = [](TFFBonMiscareMF* f) {
        return f->BOBon()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    };

    // ---- movement voucher: the chairs from Administrativ to Productie
    auto* mv = open<TFFBonMiscareMF>("acBonMiscareObInv");
    ASSERT_NE(mv, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(mv, "acNewMaster"));
    // The source centre is chosen before the card is added, and it is the one the chairs were put
    // on above.
    EXPECT_EQ(pickCentre(mv, "acSursa", "Administrativ"), QStringList());
    EXPECT_EQ(addCardLine(mv, "7201"), QStringList());
    EXPECT_EQ(pickCentre(mv, "acAdaugaSplit", "Productie"), QStringList());
    Click(mv, "chkConfirmat");
    EXPECT_EQ(save(mv), QStringList());
    ASSERT_FALSE(number(mv).isEmpty());
    const QString movement = print(printed, mv, mv->acTiparire());
    // The heading is checked as well, because this report puts the value before the quantity: "12
    // 000.00 4". The consumption and scrapping reports print the quantity first.
    expectShown(movement, {QStringLiteral("Numar: ") + number(mv), QStringLiteral("Nr. inventar Denumire Primitor Valoare Cant."),
                           QStringLiteral("7201 Scaune 12 000.00 4"), QStringLiteral("Total 12 000.00")});
    // SetUp's lathe, "Strung CNC", is in the same database but not on this voucher, so its name
    // must not appear.
    EXPECT_FALSE(movement.contains(QStringLiteral("Strung"))) << movement.toStdString();
    mv->close();

    // ---- consumption voucher: the lockers to the receiver, non-deductible
    auto* cv = open<TFFBonMiscareMF>("acBonConsumObInv2");
    ASSERT_NE(cv, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(cv, "acNewMaster"));
    ASSERT_TRUE(Pick(cv, "lcbPrimitor", receiver));
    EXPECT_EQ(addCardLine(cv, "7202"), QStringList());
    // Sets the deductibility on the card's own row, which exists only after addCardLine. The word
    // is looked for at the end of the printed line.
    EXPECT_TRUE(PickInCell(cv->DBGrid2(), 0, "TipDeductibilitate", QStringLiteral("Nedeductibil")));
    EXPECT_EQ(pickCentre(cv, "acAdaugaSplit", "Productie"), QStringList());
    Click(cv, "chkConfirmat");
    EXPECT_EQ(save(cv), QStringList());
    ASSERT_FALSE(number(cv).isEmpty());
    expectShown(print(printed, cv, cv->acTiparire()),
                {QStringLiteral("Bon consum obiecte de inventar"), QStringLiteral("Numar: ") + number(cv),
                 QStringLiteral("7202 Dulapuri vestiar %1 3 12 000.00 Nedeductibil").arg(receiver),
                 QStringLiteral("Total 3 12 000.00")});
    cv->close();

    // ---- scrapping PV: the cabinets of Administrativ
    auto* sp = open<TFFBonMiscareMF>("acPVScoatereUzObInv");
    ASSERT_NE(sp, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(sp, "acNewMaster"));
    EXPECT_EQ(pickCentre(sp, "acSursa", "Administrativ"), QStringList());
    EXPECT_EQ(addCardLine(sp, "7203"), QStringList());
    // The scrapping has a source centre but no destination, so no acAdaugaSplit step comes before
    // the confirmation.
    Click(sp, "chkConfirmat");
    EXPECT_EQ(save(sp), QStringList());
    ASSERT_FALSE(number(sp).isEmpty());
    expectShown(print(printed, sp, sp->acTiparire()),
                {QStringLiteral("PV scoatere din uz obiecte de inventar"), QStringLiteral("Numar: ") + number(sp),
                 QStringLiteral("7203 Fisete Administrativ 2 12 000.00"), QStringLiteral("Total 2 12 000.00")});
}

// The scrapping of one inventory object is opened by its key (the document
// map and the primary-document views open it; no command makes one). Its
// toolbar offers no print: its head shows the object's cost centre, value
// and quantity and its own "Tipareste", which prints the PV.
TEST_P(AssetPrintTest, TheScrappingOfOneObjectPrintsFromItsOwnButton)
{
    auto& con = programConnection();
    const int monitors = asset(QStringLiteral("Monitoare"), 7401, assets::CardStateActive, 2, 1);
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("update %1 set IdCentruCost = (select IdCentruCost from _C_CentruCost "
                                   "where Name = 'Administrativ') where IdFisaMF = %2")
                        .arg(QString::fromLatin1(table))
                        .arg(monitors));
    // The PV as a user left it: number 55 of 20.05.2026, confirmed.
    const int pv = nextId(QStringLiteral("DocumentMF"));
    // Inserting from a select takes the history key from the card itself, so the PV's
    // IdFisaIstoricOld points to the row that holds the card's values. The date goes in as a bound
    // parameter, at midnight.
    con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, NumarDocument, DataDocument, IdTipTran, "
                               "IsConfirmat, IsAnulat, IdFisaIstoricOld) select 1, %1, IdFisaMF, '55', :d, -120038, 1, 0, "
                               "IdFisaIstoric from _MF_Fisa where IdFisaMF = %2")
                    .arg(pv)
                    .arg(monitors),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2026, 5, 20), QTime(0, 0))}}));
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    // Set from inside the runner; it tells a window that never opened from one that opened but did
    // not print.
    bool shown = false;
    {
        // The main window runs the window it opens by key through its own
        // modal runner: the test's hands act on the shown window.
        const ModalRunner previous = SetModalRunner([&](QDialog* d) {
            auto* f = qobject_cast<TFFDocumentObInv*>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            shown = true;
            for (const char* box : {"edCentruCost", "edValoare", "edCant"})
                EXPECT_NE(Control<QWidget>(f, box), nullptr) << box;
            // Refreshes the state of the actions by hand, so the toolbar check below sees them as
            // they stand for this document.
            f->ActionList1Update();
            // The press is expected to find nothing to press. A print made here would also raise
            // the count checked after the window closes.
            EXPECT_FALSE(PressActionButton(f, f->acTiparire())) << "the toolbar prints";
            // If the button is absent nothing is pressed, and the failure shows below as a count
            // of 0 instead of 1.
            if (auto* button = Control<QPushButton>(f, "btnTipareste")) {
                Said said;
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_TRUE(said.lines.isEmpty()) << said.text();
            }
            return int(QDialog::Rejected);
        });
        // Restores the runner on every way out of the block. The lambda refers to the local shown,
        // so it must not stay installed after the test ends.
        const auto restore = qScopeGuard([&] { SetModalRunner(previous); });
        Said said;
        mainForm().OpenModalByClass(QStringLiteral("TFFPVScoatereUzObInv"), &mainForm(), 1, pv);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    ASSERT_TRUE(shown);
    // Exactly one text means the toolbar printed nothing and the button printed once. It also
    // guards the access to texts[0].
    ASSERT_EQ(printed.texts.size(), 1);
    // The card was never depreciated, so the remaining value equals the entry value of 12,000.00.
    expectShown(printed.texts[0], {QStringLiteral("PV scoatere din uz obiect inventar"), QStringLiteral("Numar: 55"),
                                   QStringLiteral("Data: 20/05/2026"), QStringLiteral("Numar de inventar: 7401"),
                                   QStringLiteral("Obiect de inventar: Monitoare"), QStringLiteral("Centru de cost: Administrativ"),
                                   QStringLiteral("Cantitate: 2"), QStringLiteral("Valoare de intrare: 12 000.00"),
                                   QStringLiteral("Valoare ramasa: 12 000.00")});
}

// Five chairs of 12,000.00 decomposed: two of them become an object of
// their own. The print shows what each object holds after the document:
// 3 chairs of 7,200.00 left, 2 of 4,800.00 taken apart, together the five
// and their 12,000.00.
TEST_P(AssetPrintTest, AnInventoryObjectDecompositionPrintsTheObjectAndItsPartsWithQuantities)
{
    asset(QStringLiteral("Scaune"), 8201, assets::CardStateActive, 5, 1);
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    auto* f = open<TFFDocumentMF>("acPVDescompunereObInv");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(Type(f, "edDataDocument", QStringLiteral("16/04/2026")));
    ASSERT_TRUE(offerCard(f, "8201", true));
    // The part takes 2 of the 5 units under a new number, 8211; the original card 8201 keeps the
    // rest.
    EXPECT_EQ(addPart(f, QStringLiteral("Scaune sala"), QStringLiteral("8211"), QStringLiteral("2")), QStringList());
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const QString number = f->BODocumentMF()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    ASSERT_FALSE(number.isEmpty());
    // A chair is worth 12,000.00 / 5 = 2,400.00, so 3 left make 7,200.00 and 2 taken make
    // 4,800.00. Unlike the fixed-asset decomposition above, the lines here show the quantity
    // before the value.
    expectShown(print(printed, f, f->acTiparire()),
                {QStringLiteral("PV descompunere obiecte de inventar"), QStringLiteral("Numar: ") + number,
                 QStringLiteral("Data: 16/04/2026"), QStringLiteral("8201 Scaune 3 7 200.00"),
                 QStringLiteral("8211 Scaune sala 2 4 800.00"), QStringLiteral("Total 5 12 000.00")});
}

// TEST_P only defines patterns; they run once this instantiation gives the suite its parameters.
PV_INSTANTIATE_DB_TEST(AssetPrintTest);

} // namespace
