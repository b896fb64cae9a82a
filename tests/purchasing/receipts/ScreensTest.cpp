// Each receipt screen opens from its main-window command on the demo
// company and lists the demo's documents of its kind.
#include "framework/documents/forms/FDoc.h"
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
    f->edDataDocument()->setValue(QDate::currentDate());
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
                                            QStringLiteral("Furnizor: Furnizor receptii SRL"),
                                            QStringLiteral("5.000 5.000 0.000 3.0000 19 15.00"), QStringLiteral("Total 15.00"),
                                            QStringLiteral("Comisia de receptie")})
        EXPECT_TRUE(nir.contains(shown)) << shown.toStdString() << "\n" << nir.toStdString();
}

} // namespace

PV_INSTANTIATE_DB_TEST(NirScreenTest);
