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

class ReceiptScreensTest : public pv::test::ScreenTest {};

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
        if (!m->isActive())
            m->open();
        EXPECT_GE(m->recordCount(), 1) << "the demo has a document of type " << c.type;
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
    const db::ResultSet doc = programConnection().select(
        QStringLiteral("select IdSpatiu, IdDocument from _Document where IdTipTran = -300004 order by IdDocument"));
    ASSERT_GE(doc.rowCount(), 1) << "the demo has a supplier invoice";
    const int spatiu = doc.rows[0][0].toInt(), id = doc.rows[0][1].toInt();
    addUser(2, QStringLiteral("Ion"));
    // The shared unconfirm right (1000) and the invoice window's own (-1004).
    for (const int tag : {1000, -1004})
        programConnection().execute(
            QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) "
                           "select G.IdGrup, A.IdActiune, (select min(IdDrept) from _Drept where Rang = 2) "
                           "from _GrupXUtilizator G, _Actiune A where G.IdPersoana = 2 and A.DelphiTag = :Tag"),
            db::params({{QStringLiteral("Tag"), tag}}));
    struct Case {
        Right invoices; // on the command "Factura achizitie marfa"
        bool opens;
        int level;
        bool mayUnconfirm;
    };
    const Case cases[] = {
        {Right::None, false, 0, false},  {Right::Hidden, false, 0, false}, {Right::View, true, 0, false},
        {Right::Modify, true, 1, false}, {Right::Full, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.invoices));
        setRight(QStringLiteral("acFacturaFurnizorIntern"), c.invoices, 2);
        startProgram(2);
        QStringList opened;
        int level = -5;
        bool unconfirm = false, remove = false;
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
        SetModalRunner(previous);
        if (!c.opens) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(refused, QStringLiteral("Nu aveti drept de acces la acest tip de document!"));
            continue;
        }
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        EXPECT_EQ(opened, QStringList{QStringLiteral("pv::TFFFacturaIntrare")});
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(unconfirm, c.mayUnconfirm);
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

PV_INSTANTIATE_DB_TEST(ReceiptScreensTest);

#include <QComboBox>
#include <QTest>

#include "platform/widgets/DBEditors.h"
#include "purchasing/receipts/BONIR.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/UserInput.h"

namespace {

class NirScreenTest : public pv::test::ReceiptFixture {};

// The NIR as the user enters it: the date and number typed, the supplier
// picked in its box, an invoice line picked with "Adauga", confirmed and
// saved; the goods are in stock.
TEST_P(NirScreenTest, ANirIsEnteredPickedConfirmedAndSavedFromItsScreen)
{
    QList<int> lines;
    invoice({{pv::test::Product, 5}}, 3, true, &lines);
    auto* f = openScreen<TFFDoc>(QStringLiteral("acNIR"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBONIR*>(f->BO);
    ASSERT_NE(bo, nullptr);
    f->acNewMasterExecute();
    ASSERT_TRUE(pv::test::Type(f, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    pv::test::TypeOver(f->edNumarDocument(), QStringLiteral("NIR-S1"));
    wdg::DBLookupCombo* supplier = nullptr;
    for (auto* combo : f->findChildren<wdg::DBLookupCombo*>())
        if (combo->dataField() == QStringLiteral("Furnizor"))
            supplier = combo;
    ASSERT_NE(supplier, nullptr) << "the head shows the supplier";
    static_cast<QComboBox*>(supplier)->showPopup();
    const int row = supplier->findText(QStringLiteral("Furnizor receptii SRL"));
    ASSERT_GE(row, 0);
    supplier->view()->setCurrentIndex(supplier->view()->model()->index(row, 0));
    QTest::keyClick(supplier->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), pv::test::Supplier);
    {
        ScopedModalHook hook([&](QDialog&) {
            return bo->ProdusIntrare()->locate(QStringLiteral("IdElemDocument"), lines[0]) ? int(QDialog::Accepted)
                                                                                           : int(QDialog::Rejected);
        });
        f->acAddDetailExecute();
    }
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    EXPECT_TRUE(f->chkConfirmat()->isEnabled());
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    f->acSalveazaExecute();
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())).toInt(), 1);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(bo->HasChanges());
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
    for (const QString& shown : QStringList{QStringLiteral("Nota de receptie si constatare de diferente"),
                                            QStringLiteral("Porvento Demo SRL"), QStringLiteral("Numar: ") + number,
                                            QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                            QStringLiteral("Furnizor: Furnizor receptii SRL"),
                                            QStringLiteral("5.000 5.000 0.000 3.0000 19 15.00"), QStringLiteral("Total 15.00"),
                                            QStringLiteral("Comisia de receptie")})
        EXPECT_TRUE(nir.contains(shown)) << shown.toStdString() << "\n" << nir.toStdString();
}

} // namespace

PV_INSTANTIATE_DB_TEST(NirScreenTest);
