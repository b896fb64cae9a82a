// The incoming note between own locations: taken in from the transfer note
// another location sent (or from its file), held to the tolerance, and the
// transfer note processed only while the incoming note is confirmed.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "framework/data/QivError.h"
#include "purchasing/receipts/BOAvizIntrare.h"
#include "stock/tools/OwnUnitsPacket.h"
#include "purchasing/receipts/FAvizIntrare.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/UserInput.h"
#include <QTest>

using namespace pv;
using namespace pv::test;

namespace {

// Keys of the seeded rows: the two working points the transfer runs between and the transfer note
// itself. The picker clicks and the database counts below look the note up by this id.
constexpr int OwnPoint = 9421, SendingPoint = 9422, Note = 7001;

// Each test starts from one unprocessed transfer note of two lines, sent to the location the
// program runs as. The helpers drive the note's screen through its actions and dialogs, while the
// results are read back from the data sets and the database.
class IncomingNoteTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        // A fatal assertion or a skip inside the base SetUp ends just that function, so without
        // this check the inserts below would still run on a fixture that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // The host firm's id is kept as text, hence the trim and cast. Both points are put under
        // that firm, which makes them the firm's own locations.
        const int firm = scalar(QStringLiteral("select cast(trim(Valoare) as integer) from _Initializari where Nume = 'HostIdFirma'")).toInt();
        for (int p : {OwnPoint, SendingPoint})
            con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %2, 'Punct %1', 1)")
                            .arg(p)
                            .arg(firm));
        // Makes space 1 stand at OwnPoint, the same point the transfer note below names as its
        // destination.
        con.execute(QStringLiteral("update _PunctLucruPropriu set IdPunctLucru = %1 where IdSpatiu = 1").arg(OwnPoint));
        // The note is stored under space 2, not the receiving space 1, and starts with IsPrelucrat
        // 0, the flag that processed() reads.
        con.execute(QStringLiteral("insert into _AvizTransfer (IdSpatiu, IdAviz, Numar, Serie, DataDocument, IdPunctLucru, "
                                   "IdPunctLucruSursa, IsPrelucrat) values (2, %1, 'TR-1', 'TS', current_date, %2, %3, 0)")
                        .arg(Note)
                        .arg(OwnPoint)
                        .arg(SendingPoint));
        // The lines are worth 3 x 2.5 = 7.5 and 2 x 4 = 8, so the incoming note must cost 15.5.
        // The quantities differ, so stock booked on the wrong product would show.
        con.execute(QStringLiteral("insert into _ElemAvizTransfer (IdSpatiu, IdElemAviz, IdAviz, IdProdus, BBD, Lot, CantDoc, PretDoc) "
                                   "values (2, 1, %1, %2, '2031-01-01', 'T1', 3, 2.5), (2, 2, %1, %3, '2031-01-01', 'T2', 2, 4)")
                        .arg(Note)
                        .arg(Product)
                        .arg(OtherProduct));
    }

    // The note's screen, shown, on a new note ("Adauga").
    TFFAvizIntrare* newNote()
    {
        // Gives null when the screen does not open, so callers assert on the result before using
        // it.
        auto* f = openScreen<TFFAvizIntrare>(QStringLiteral("acAvizIntrare"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        // The add command depends on where the screen stands: one action adds from the list,
        // another from an open note. Either way the screen must end in the detail view.
        EXPECT_TRUE(ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"));
        EXPECT_TRUE(f->InDetailView);
        return f;
    }
    static TFBOAvizIntrare* noteOf(TFFAvizIntrare* f) { return qobject_cast<TFBOAvizIntrare*>(f->BO); }

    // "Import aviz" with the transfer note clicked in "Import avize" and OK
    // pressed; false when it is not listed (the list then closed).
    static bool importNote(TFFAvizIntrare* f)
    {
        // Written by the hook while the import action runs, and read after the action returns. It
        // stays false if a dialog other than the picker comes up, since that one is rejected at
        // once.
        bool listed = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookUpFormMasterDetail*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            // The row and the buttons are pressed with mouse events, so the dialog has to be on
            // screen first.
            d.show();
            listed = ClickRow(picker->DBGridFactura, "IdAviz", Note);
            QTest::mouseClick(listed ? picker->btnOK : picker->btnInchide, Qt::LeftButton);
            // The pressed button's own handler decides the result; the hook just passes it on, so
            // OK and close take their normal paths.
            return d.result();
        });
        EXPECT_TRUE(ClickAction(f, "acimportAviz"));
        return listed;
    }

    // "Import aviz din fisier" with `file` chosen in the file dialog.
    static void importFile(TFFAvizIntrare* f, const QString& file)
    {
        // Answers the file question with the path, held by value, and no file dialog opens. The
        // empty function set afterwards drops the answer, so a later import does not get this file
        // by accident.
        TFFBaseForm::SetOpenFileQuestion([file](QWidget*, const QString&) { return file; });
        ClickAction(f, "acImportFisier");
        TFFBaseForm::SetOpenFileQuestion({});
    }

    // The value typed in "Valoare document".
    static void typeValue(TFFAvizIntrare* f, double value) { Type(f, "dbValDocument", QString::number(value, 'f', 2)); }

    // "Salveaza" pressed, "Confirmat" ticked first when asked: what the
    // screen said.
    static std::string save(TFFAvizIntrare* f, bool confirmed = false)
    {
        // Collects the messages shown while the save runs. An empty string therefore means the
        // save raised no objection, which is how the tests recognise success.
        Said said;
        if (confirmed)
            Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        return said.text();
    }

    // A button of the note's toolbar pressed, its question answered Yes.
    static std::string pressYes(TFFAvizIntrare* f, const char* action)
    {
        // Yes is the answer to whatever the action asks. Most callers ignore the returned text and
        // check the state left behind instead.
        Said said(MessageButton::Yes);
        ClickAction(f, action);
        return said.text();
    }

    // Reads the flag from the database, not from the screen, so it shows what was really stored. A
    // missing row would also read as 0.
    int processed() { return scalar(QStringLiteral("select IsPrelucrat from _AvizTransfer where IdAviz = %1").arg(Note)).toInt(); }
};

// Follows one note through import, plain save, confirmation, withdrawal of the confirmation and
// deletion, checking the transfer note's flag along the way and, at the end, that it can be
// imported again.
TEST_P(IncomingNoteTest, TheTransferNoteIsProcessedOnlyWhileItsIncomingNoteIsConfirmed)
{
    TFFAvizIntrare* f = newNote();
    ASSERT_NE(f, nullptr);
    TFBOAvizIntrare* bo = noteOf(f);
    ASSERT_TRUE(importNote(f));
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("NumarDocument"))->asString(), QStringLiteral("TR-1"));
    // The partner point of the incoming note is the sender, not the location receiving the goods.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SendingPoint);
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    // Brings the actions' enabled state up to date before it is checked, now that the import has
    // added lines.
    f->ActionList1Update();
    EXPECT_FALSE(f->acimportAviz()->isEnabled()) << "the import is offered only while the note has no lines";
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValCost"))->asMoney(), Money::fromDouble(15.5));
    // The number of an imported note stays the transfer note's: its box
    // takes no typing.
    auto* number = Control<QLineEdit>(f, "edNumarDocument");
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->isReadOnly());
    // Typing is tried as well as the read-only flag checked, and both the box and the field behind
    // it must keep the number.
    Type(f, "edNumarDocument", QStringLiteral("X"));
    EXPECT_EQ(number->text(), QStringLiteral("TR-1"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("NumarDocument"))->asString(), QStringLiteral("TR-1"));
    // Equal to the lines' cost, so the tolerance plays no part in this test.
    typeValue(f, 15.5);
    ASSERT_EQ(save(f), "");
    // Kept because the screen moves on to another note below and has to find this one again.
    const int id = bo->CurrentIdDocument();
    ASSERT_NE(id, 0);
    EXPECT_EQ(processed(), 0) << "saved, not confirmed";
    // A new note on the same screen: the transfer note is no longer listed;
    // the new note left with "Anuleaza", ours entered again from the list.
    ASSERT_TRUE(ClickAction(f, "acAddMasterFromDetail"));
    // IsPrelucrat is still 0 here, so the flag alone cannot be what hides the note: being taken
    // into a saved note is enough.
    EXPECT_FALSE(importNote(f)) << "a note taken into a saved incoming note is no longer listed";
    pressYes(f, "acAnuleaza");
    ASSERT_TRUE(EnterListed(f, "IdDocument", id));
    ASSERT_EQ(bo->CurrentIdDocument(), id);

    // Confirming is the step that books the stock, sets the flag and gives the reception number;
    // the plain save above left the flag at 0.
    EXPECT_EQ(save(f, true), "");
    EXPECT_EQ(processed(), 1);
    EXPECT_EQ(onHand(Product), Money::fromInt(3));
    EXPECT_EQ(onHand(OtherProduct), Money::fromInt(2));
    EXPECT_FALSE(scalar(QStringLiteral("select NrPVReceptie from _AvizIn where IdDocument = %1").arg(id)).isNull());

    // Withdrawing the confirmation must undo both the flag and the stock, yet leave the same note
    // current so that it can be deleted next.
    pressYes(f, "acDeconfirmare");
    EXPECT_EQ(processed(), 0);
    EXPECT_EQ(onHand(Product), Money());
    ASSERT_EQ(bo->CurrentIdDocument(), id);
    pressYes(f, "acStergere");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AvizIn where IdDocument = %1").arg(id)).toInt(), 0);
    // The transfer lines point to the incoming lines that took them in. Deletion has to clear
    // those links as well, or the transfer note would stay tied to a note that no longer exists.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemAvizTransfer where IdAviz = %1 and IdElemDocumentIntrare is not null").arg(Note)).toInt(), 0);
    TFFAvizIntrare* again = newNote();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(importNote(again)) << "deleting the incoming note gives the transfer note back";
}

// The same life on the note's screen: "Adauga", "Import aviz" with the
// transfer note picked among the notes waiting (the lines below follow the
// note clicked), the value typed, "Confirmat" and "Salveaza", then
// "Deconfirmare" and "Stergere".
TEST_P(IncomingNoteTest, TheNoteLivesOnItsScreen)
{
    // A second waiting note with one line against the other's two, so the line count alone tells
    // which note the lower grid is showing.
    constexpr int Other = 7002;
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _AvizTransfer (IdSpatiu, IdAviz, Numar, Serie, DataDocument, IdPunctLucru, "
                               "IdPunctLucruSursa, IsPrelucrat) values (2, %1, 'TR-2', 'TS', current_date, %2, %3, 0)")
                    .arg(Other)
                    .arg(OwnPoint)
                    .arg(SendingPoint));
    con.execute(QStringLiteral("insert into _ElemAvizTransfer (IdSpatiu, IdElemAviz, IdAviz, IdProdus, BBD, Lot, CantDoc, PretDoc) "
                               "values (2, 3, %1, %2, '2031-01-01', 'T3', 7, 1)")
                    .arg(Other)
                    .arg(OtherProduct));
    auto* f = openScreen<TFFAvizIntrare>(QStringLiteral("acAvizIntrare"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOAvizIntrare*>(f->BO);
    ASSERT_NE(bo, nullptr);
    // Listens for the whole test, so failed checks further down can quote what the screen said.
    Said said;
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InDetailView) << said.text();
    f->ActionList1Update();
    ASSERT_TRUE(f->acimportAviz()->isEnabled()) << "a new note takes a transfer note";
    QString title;
    QList<int> below; // the lines' count under the note clicked: the other, then ours
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookUpFormMasterDetail*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            d.show();
            title = d.windowTitle();
            ds::DataSet* lines = picker->DBGridElementFactura->dataSource()->dataSet();
            // Our note is clicked last, so it is the one selected when OK is pressed. The counts
            // collected are 1 for the other note, then 2 for ours.
            for (int note : {Other, Note}) {
                ds::DataSet* notes = picker->DBGridFactura->dataSource()->dataSet();
                EXPECT_TRUE(ClickRow(picker->DBGridFactura, "IdAviz", note)) << note << " of " << notes->recordCount();
                below << lines->recordCount();
            }
            // Looking at the details must not change the selection: the count taken after it is
            // still 2.
            QTest::mouseClick(picker->btnVeziDetaliu, Qt::LeftButton);
            below << lines->recordCount();
            QTest::mouseClick(picker->btnOK, Qt::LeftButton);
            return d.result();
        });
        ASSERT_TRUE(ClickAction(f, "acimportAviz"));
    }
    EXPECT_EQ(title, QStringLiteral("Import avize"));
    EXPECT_EQ(below, (QList<int>{1, 2, 2}));
    ASSERT_EQ(bo->Detail()->recordCount(), 2) << said.text();
    ASSERT_TRUE(Type(f, "dbValDocument", QStringLiteral("15.50")));
    f->ActionList1Update();
    EXPECT_FALSE(f->acimportAviz()->isEnabled()) << "no second import once lines exist";
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    f->ActionList1Update();
    pv::test::ClickAction(f, "acSalveaza");
    // The id is looked up by the imported transfer note, independently of the screen. With no such
    // row, max gives null, which reads as 0 and fails the next check.
    const int id = scalar(QStringLiteral("select max(IdDocument) from _AvizIn where IdAvizImport = %1").arg(Note)).toInt();
    ASSERT_NE(id, 0) << said.text();
    EXPECT_EQ(processed(), 1) << said.text();
    EXPECT_EQ(onHand(Product), Money::fromInt(3));
    EXPECT_EQ(onHand(OtherProduct), Money::fromInt(2));
    ASSERT_EQ(bo->CurrentIdDocument(), id) << "the screen stands on the saved note";
    f->ActionList1Update();
    pv::test::ClickAction(f, "acDeconfirmare");
    EXPECT_EQ(processed(), 0) << said.text();
    EXPECT_EQ(onHand(Product), Money());
    ASSERT_EQ(bo->CurrentIdDocument(), id);
    f->ActionList1Update();
    pv::test::ClickAction(f, "acStergere");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AvizIn where IdDocument = %1").arg(id)).toInt(), 0) << said.text();
    // The note is stored in two tables under one IdDocument, and deletion has to remove both rows.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(id)).toInt(), 0);
}

TEST_P(IncomingNoteTest, TheTypedValueKeepsWithinTheToleranceOfTheLines)
{
    // Stored before startProgram and before the screen is opened, so the program starts with this
    // tolerance already in place.
    programConnection().execute(QStringLiteral("update _ConfigurationParams set Valoare = '0.05' where Name = 'InvoicePermitedError'"));
    startProgram();
    TFFAvizIntrare* f = newNote();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(importNote(f));
    typeValue(f, 15.56);
    const std::string refused = save(f, true);
    EXPECT_NE(refused.find("Diferenta dintre valoare calculata si cea de pe aviz nu poate sa depaseasca 0.05"), std::string::npos)
        << "15.56 typed against 15.50: " << refused;
    EXPECT_EQ(processed(), 0);
    // The value is corrected on the same note with no new import: a refused save keeps the lines
    // on the screen.
    typeValue(f, 15.55);
    EXPECT_EQ(save(f, true), "");
    EXPECT_EQ(processed(), 1);
}

TEST_P(IncomingNoteTest, TheNotesFileIsTakenInWholeOnceOrNotAtAll)
{
    QTemporaryDir dir;
    const QString good = stock::OwnUnitsPacketFile(dir.path(), QStringLiteral("TR-9"), 2);
    // Transfer note 7009 has no row in the database here; its data comes from the file alone. The
    // one line is 4.5 units at 2, worth 9.
    stock::SaveOwnUnitsPacket(good, {{2, 7009, QStringLiteral("TR-9"), SendingPoint, Product, QDate(2031, 5, 1), QStringLiteral("F1"),
                                      QStringLiteral("Cafea"), QStringLiteral("4.5"), QStringLiteral("2")}});
    const QString bad = dir.filePath(QStringLiteral("rau.xml"));
    {
        // The inner block closes the file, so its content is on disk before the import reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Well-formed XML whose fault is in the data: IdProdus is "abc". The refusal must
        // therefore come from reading the line, not from parsing the document.
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OwnUnitsDeliveryNote version=\"1\">\n"
                "<Line IdSpatiu=\"2\" IdAviz=\"7010\" Numar=\"X\" IdPunctLucru=\"1\" IdProdus=\"abc\" Lot=\"\" Produs=\"P\" "
                "CantDoc=\"1\" PretDoc=\"1\"/>\n</OwnUnitsDeliveryNote>\n");
    }
    TFFAvizIntrare* f = newNote();
    ASSERT_NE(f, nullptr);
    TFBOAvizIntrare* bo = noteOf(f);
    {
        Said said;
        importFile(f, bad);
        EXPECT_FALSE(said.lines.isEmpty()) << "a line whose product is no number is refused";
    }
    EXPECT_EQ(bo->Detail()->recordCount(), 0);

    // The same note that refused the bad file takes the good one, so the refusal left nothing in
    // the way.
    importFile(f, good);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromDouble(4.5));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValCost"))->asMoney(), Money::fromInt(9));
    typeValue(f, 9);
    ASSERT_EQ(save(f), "");

    // The same file again: the database takes a transfer note in once.
    ASSERT_TRUE(ClickAction(f, "acAddMasterFromDetail"));
    importFile(f, good);
    typeValue(f, 9);
    // The repeat must be stopped by the save at the latest: a message is expected there, and the
    // count below must still be one note for 7009.
    EXPECT_NE(save(f), "");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AvizIn where IdAvizImport = 7009")).toInt(), 1);
}

// "Import aviz din fisier" on the screen: the file asked for, a malformed
// one refused with nothing added, the note's own file taken in (its value
// the lines', the imports then closed to the note).
TEST_P(IncomingNoteTest, TheNotesFileIsChosenOnTheScreen)
{
    QTemporaryDir dir;
    const QString good = stock::OwnUnitsPacketFile(dir.path(), QStringLiteral("TR-8"), 2);
    stock::SaveOwnUnitsPacket(good, {{2, 7008, QStringLiteral("TR-8"), SendingPoint, Product, QDate(2031, 5, 1), QStringLiteral("F1"),
                                      QStringLiteral("Cafea"), QStringLiteral("3"), QStringLiteral("1.5")}});
    // Unlike the file with a bad product number, this one is not XML at all.
    const QString bad = dir.filePath(QStringLiteral("gol.xml"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nu este un aviz");
    }
    QString chosen;
    // Captures the path by reference, so the test switches files by assigning to chosen before
    // pressing the import again.
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString&) { return chosen; });
    // The answer set above refers to a local variable, and a failed ASSERT leaves the test early.
    // The destructor clears the answer on those exits too, and runs before chosen is destroyed
    // because it is declared after it.
    struct Forget {
        ~Forget() { TFFBaseForm::SetOpenFileQuestion({}); }
    } forget;
    auto* f = openScreen<TFFAvizIntrare>(QStringLiteral("acAvizIntrare"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOAvizIntrare*>(f->BO);
    ASSERT_NE(bo, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InDetailView);
    {
        Said said;
        chosen = bad;
        ASSERT_TRUE(ClickAction(f, "acImportFisier"));
        EXPECT_FALSE(said.text().empty()) << "a malformed file is refused";
    }
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    Said said;
    chosen = good;
    ASSERT_TRUE(ClickAction(f, "acImportFisier"));
    ASSERT_EQ(bo->Detail()->recordCount(), 1) << said.text();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString(), QStringLiteral("TR-8"));
    // 3 x 1.50.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValCost"))->asMoney(), Money::fromDouble(4.5));
    f->ActionList1Update();
    // One imported line closes both ways of importing, from the file and from the list, so a note
    // cannot mix two sources.
    EXPECT_FALSE(f->acImportFisier()->isEnabled());
    EXPECT_FALSE(f->acimportAviz()->isEnabled());
}

} // namespace

// TEST_P only defines the tests; they need this instantiation to run with actual parameters.
PV_INSTANTIATE_DB_TEST(IncomingNoteTest);
