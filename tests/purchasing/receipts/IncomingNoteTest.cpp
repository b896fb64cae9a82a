// The incoming note between own locations: taken in from the transfer note
// another location sent (or from its file), held to the tolerance, and the
// transfer note processed only while the incoming note is confirmed.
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
#include "tests/support/UserInput.h"
#include <QTest>

using namespace pv;
using namespace pv::test;

namespace {

constexpr int OwnPoint = 9421, SendingPoint = 9422, Note = 7001;

class IncomingNoteTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        const int firm = scalar(QStringLiteral("select cast(trim(Valoare) as integer) from _Initializari where Nume = 'HostIdFirma'")).toInt();
        for (int p : {OwnPoint, SendingPoint})
            con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %2, 'Punct %1', 1)")
                            .arg(p)
                            .arg(firm));
        con.execute(QStringLiteral("update _PunctLucruPropriu set IdPunctLucru = %1 where IdSpatiu = 1").arg(OwnPoint));
        con.execute(QStringLiteral("insert into _AvizTransfer (IdSpatiu, IdAviz, Numar, Serie, DataDocument, IdPunctLucru, "
                                   "IdPunctLucruSursa, IsPrelucrat) values (2, %1, 'TR-1', 'TS', current_date, %2, %3, 0)")
                        .arg(Note)
                        .arg(OwnPoint)
                        .arg(SendingPoint));
        con.execute(QStringLiteral("insert into _ElemAvizTransfer (IdSpatiu, IdElemAviz, IdAviz, IdProdus, BBD, Lot, CantDoc, PretDoc) "
                                   "values (2, 1, %1, %2, '2031-01-01', 'T1', 3, 2.5), (2, 2, %1, %3, '2031-01-01', 'T2', 2, 4)")
                        .arg(Note)
                        .arg(Product)
                        .arg(OtherProduct));
    }

    std::unique_ptr<TFBOAvizIntrare> newNote()
    {
        auto bo = make<TFBOAvizIntrare>(QStringLiteral("TFBOAvizIntrare"));
        bo->Master()->open();
        bo->AddMaster();
        bo->Master()->post();
        return bo;
    }

    // "Import aviz" with the transfer note clicked in "Import avize" and OK
    // pressed; false when it is not listed.
    static bool importNote(TFBOAvizIntrare& bo)
    {
        bool listed = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookUpFormMasterDetail*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            d.show();
            listed = ClickRow(picker->DBGridFactura, "IdAviz", Note);
            QTest::mouseClick(listed ? picker->btnOK : picker->btnInchide, Qt::LeftButton);
            return d.result();
        });
        bo.ImportTransferNote();
        return listed;
    }

    static void typeValue(TFBOAvizIntrare& bo, double value)
    {
        bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("ValDocument"))->setAsFloat(value);
        bo.Master()->post();
    }

    int processed() { return scalar(QStringLiteral("select IsPrelucrat from _AvizTransfer where IdAviz = %1").arg(Note)).toInt(); }
};

TEST_P(IncomingNoteTest, TheTransferNoteIsProcessedOnlyWhileItsIncomingNoteIsConfirmed)
{
    auto bo = newNote();
    ASSERT_TRUE(bo->CanImport());
    ASSERT_TRUE(importNote(*bo));
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("NumarDocument"))->asString(), QStringLiteral("TR-1"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SendingPoint);
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_FALSE(bo->CanImport()) << "the import is offered only while the note has no lines";
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValCost"))->asMoney(), Money::fromDouble(15.5));
    // The number of an imported note stays the transfer note's.
    EXPECT_THROW(m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QStringLiteral("X")), std::exception);
    if (m->state() != ds::DataSetState::Browse)
        m->cancel();
    typeValue(*bo, 15.5);
    bo->Save();
    EXPECT_EQ(processed(), 0) << "saved, not confirmed";
    auto other = newNote();
    EXPECT_FALSE(importNote(*other)) << "a note taken into a saved incoming note is no longer listed";

    confirm(*bo);
    EXPECT_EQ(processed(), 1);
    EXPECT_EQ(onHand(Product), Money::fromInt(3));
    EXPECT_EQ(onHand(OtherProduct), Money::fromInt(2));
    EXPECT_FALSE(scalar(QStringLiteral("select NrPVReceptie from _AvizIn where IdDocument = %1").arg(bo->CurrentIdDocument())).isNull());

    answering(MessageButton::Yes, [&] { bo->Unconfirm(); });
    EXPECT_EQ(processed(), 0);
    EXPECT_EQ(onHand(Product), Money());
    const int id = bo->CurrentIdDocument();
    answering(MessageButton::Yes, [&] { bo->DeleteDocument(); });
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AvizIn where IdDocument = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemAvizTransfer where IdAviz = %1 and IdElemDocumentIntrare is not null").arg(Note)).toInt(), 0);
    auto again = newNote();
    EXPECT_TRUE(importNote(*again)) << "deleting the incoming note gives the transfer note back";
}

// The same life on the note's screen: "Adauga", "Import aviz" with the
// transfer note picked among the notes waiting (the lines below follow the
// note clicked), the value typed, "Confirmat" and "Salveaza", then
// "Deconfirmare" and "Stergere".
TEST_P(IncomingNoteTest, TheNoteLivesOnItsScreen)
{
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
            for (int note : {Other, Note}) {
                ds::DataSet* notes = picker->DBGridFactura->dataSource()->dataSet();
                EXPECT_TRUE(ClickRow(picker->DBGridFactura, "IdAviz", note)) << note << " of " << notes->recordCount();
                below << lines->recordCount();
            }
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
    f->acSalveaza()->trigger();
    const int id = scalar(QStringLiteral("select max(IdDocument) from _AvizIn where IdAvizImport = %1").arg(Note)).toInt();
    ASSERT_NE(id, 0) << said.text();
    EXPECT_EQ(processed(), 1) << said.text();
    EXPECT_EQ(onHand(Product), Money::fromInt(3));
    EXPECT_EQ(onHand(OtherProduct), Money::fromInt(2));
    ASSERT_EQ(bo->CurrentIdDocument(), id) << "the screen stands on the saved note";
    f->ActionList1Update();
    f->acDeconfirmare()->trigger();
    EXPECT_EQ(processed(), 0) << said.text();
    EXPECT_EQ(onHand(Product), Money());
    ASSERT_EQ(bo->CurrentIdDocument(), id);
    f->ActionList1Update();
    f->acStergere()->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AvizIn where IdDocument = %1").arg(id)).toInt(), 0) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(id)).toInt(), 0);
}

TEST_P(IncomingNoteTest, TheTypedValueKeepsWithinTheToleranceOfTheLines)
{
    programConnection().execute(QStringLiteral("update _ConfigurationParams set Valoare = '0.05' where Name = 'InvoicePermitedError'"));
    startProgram();
    auto bo = newNote();
    ASSERT_TRUE(importNote(*bo));
    typeValue(*bo, 15.56);
    try {
        confirm(*bo);
        ADD_FAILURE() << "15.56 typed against 15.50";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Diferenta dintre valoare calculata si cea de pe aviz nu poate sa depaseasca 0.05");
    }
    EXPECT_EQ(processed(), 0);
    typeValue(*bo, 15.55);
    confirm(*bo);
    EXPECT_EQ(processed(), 1);
}

TEST_P(IncomingNoteTest, TheNotesFileIsTakenInWholeOnceOrNotAtAll)
{
    QTemporaryDir dir;
    const QString good = stock::OwnUnitsPacketFile(dir.path(), QStringLiteral("TR-9"), 2);
    stock::SaveOwnUnitsPacket(good, {{2, 7009, QStringLiteral("TR-9"), SendingPoint, Product, QDate(2031, 5, 1), QStringLiteral("F1"),
                                      QStringLiteral("Cafea"), QStringLiteral("4.5"), QStringLiteral("2")}});
    const QString bad = dir.filePath(QStringLiteral("rau.xml"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OwnUnitsDeliveryNote version=\"1\">\n"
                "<Line IdSpatiu=\"2\" IdAviz=\"7010\" Numar=\"X\" IdPunctLucru=\"1\" IdProdus=\"abc\" Lot=\"\" Produs=\"P\" "
                "CantDoc=\"1\" PretDoc=\"1\"/>\n</OwnUnitsDeliveryNote>\n");
    }
    auto refused = newNote();
    EXPECT_THROW(refused->ImportTransferNoteFile(bad), std::exception);
    EXPECT_EQ(refused->Detail()->recordCount(), 0);

    auto bo = newNote();
    bo->ImportTransferNoteFile(good);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromDouble(4.5));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValCost"))->asMoney(), Money::fromInt(9));
    typeValue(*bo, 9);
    bo->Save();

    // The same file again: the database takes a transfer note in once.
    auto twice = newNote();
    twice->ImportTransferNoteFile(good);
    typeValue(*twice, 9);
    EXPECT_THROW(twice->Save(), std::exception);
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
    const QString bad = dir.filePath(QStringLiteral("gol.xml"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nu este un aviz");
    }
    QString chosen;
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString&) { return chosen; });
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
    EXPECT_FALSE(f->acImportFisier()->isEnabled());
    EXPECT_FALSE(f->acimportAviz()->isEnabled());
}

} // namespace

PV_INSTANTIATE_DB_TEST(IncomingNoteTest);
