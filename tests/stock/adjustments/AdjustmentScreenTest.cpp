// A stock adjustment report's screen on the demo company, as the user
// works it: opened from its command, the location picked in the head, a
// line added from the stock picker, confirmed by the box and saved; the
// demo's posting template makes its note in the save.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "platform/db/Money.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "stock/adjustments/BODocPV.h"
#include "stock/adjustments/FDocPV.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FilterClientDataset.h"
#include "stock/database/AdjustmentKinds.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class AdjustmentScreenTest : public pv::test::ScreenTest {};

wdg::DBLookupCombo* lookupOf(QWidget* form, const QString& field)
{
    for (auto* combo : form->findChildren<wdg::DBLookupCombo*>())
        if (combo->dataField() == field)
            return combo;
    return nullptr;
}

// A number whatever type the engine returns it in.
double amountOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

} // namespace

TEST_P(AdjustmentScreenTest, AMinusCorrectionIsPickedConfirmedAndPostedFromItsScreen)
{
    auto* f = openScreen<TFFDocPV>(QStringLiteral("acPVCorectieMinus"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocPV*>(f->BO);
    ASSERT_NE(bo, nullptr);
    const double before = amountOf(programConnection()
                              .scalar(QStringLiteral("select cast(sum(ES.CantUV) as numeric(19,4)) from _ElemStoc ES inner join _ElemTranzactie ET "
                                                     "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                     "inner join _Produs P on P.IdProdus = ET.IdProdus "
                                                     "where P.CodProdus = 'DEMO-TON'")));
    ASSERT_GT(before, 3.0) << "the demo company holds toner";

    f->acNewMasterExecute();
    f->edDataDocument()->setValue(QDate::currentDate());
    // No line before a location.
    try {
        f->acAddDetailExecute();
        ADD_FAILURE() << "a line without a location";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Alegeti o gestiune!");
    }
    wdg::DBLookupCombo* location = lookupOf(f, QStringLiteral("Gestiune"));
    ASSERT_NE(location, nullptr) << "the head shows the location";
    static_cast<QComboBox*>(location)->showPopup();
    const int row = location->findText(QStringLiteral("Gestiune materiale"));
    ASSERT_GE(row, 0);
    location->view()->setCurrentIndex(location->view()->model()->index(row, 0));
    QTest::keyClick(location->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdGestiune"))->asInteger(), 1);

    bool added = false;
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFStocOut*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            pv::test::TypeOver(picker->edProdus(), QStringLiteral("Toner"));
            ds::DataSet* stock = bo->spStock();
            EXPECT_FALSE(stock->isEmpty()) << "the list shows the location's toner";
            picker->edCant()->setText(QStringLiteral("3"));
            QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            added = bo->Detail()->recordCount() == 1;
            return int(QDialog::Rejected);
        });
        f->acAddDetailExecute();
    }
    ASSERT_TRUE(added);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PretDoc"))->asFloat(), 120.0);

    const int document = bo->CurrentIdDocument();
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    EXPECT_TRUE(f->chkConfirmat()->isEnabled());
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    f->acSalveazaExecute();
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("1")});
    const double after = amountOf(programConnection()
                             .scalar(QStringLiteral("select cast(sum(ES.CantUV) as numeric(19,4)) from _ElemStoc ES inner join _ElemTranzactie ET "
                                                    "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                    "inner join _Produs P on P.IdProdus = ET.IdProdus "
                                                    "where P.CodProdus = 'DEMO-TON'")));
    EXPECT_DOUBLE_EQ(after, before - 3);
    // The note of the demo's template: 607 = 371 of 360.00.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                  "where X.IdDocument = %1")
                       .arg(document)),
              QStringList{QStringLiteral("1")});
}

TEST_P(AdjustmentScreenTest, EveryKindsScreenOpensFromItsCommandOnItsOwnDocuments)
{
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    for (const stock::AdjustmentKind& k : stock::AdjustmentKinds()) {
        SCOPED_TRACE(k.action);
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(k.action));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(k.form));
        auto* bo = qobject_cast<TFBODoc*>(f->BO);
        ASSERT_NE(bo, nullptr);
        EXPECT_EQ(ClassOrKindName(bo), QString::fromLatin1(k.kind));
        EXPECT_EQ(f->acDeconfirmare()->property("Tag").toInt(), k.actionTag) << "unconfirming follows the command's right";
        // The list holds the kind's demo documents and no other kind's.
        ds::DataSet* m = bo->Master();
        if (!m->isActive()) {
            bo->Filter()->SetWarnIfNotFiltered(false);
            m->open();
        }
        for (m->first(); !m->eof(); m->next())
            EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipTran"))->asInteger(), k.idTipTran);
    }
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

PV_INSTANTIATE_DB_TEST(AdjustmentScreenTest);
