// The consumption vouchers: the destination cost centres a confirmed
// voucher needs and copies onto its lines, and a line's expense spread over
// months through the allocation dialog.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QSpinBox>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/widgets/DTDBTreeView.h"

#include "stock/adjustments/BODocBonConsum.h"
#include "stock/adjustments/FBonAlocarePerioada.h"
#include "tests/stock/adjustments/AdjustmentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class VoucherTest : public AdjustmentDbTest {
protected:
    void SetUp() override
    {
        AdjustmentDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        // A chair is an inventory object (kept on 303).
        con.execute(QStringLiteral("insert into _ProdusContare (IdProdus, IdTipContare, Cont) values (712, -50001, '303')"));
        con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine) "
                                   "values (7901, 'Departament', 1, 0, 1)"));
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) values (7911, 7901, 'Atelier')"));
        con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) "
                                   "values (7921, 'V', '2020-01-01 00:00:00')"));
        con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod) "
                                   "values (7931, 7911, 7921, 'Atelier', 'AT')"));
        receive({{712, 10, 25, 701, QStringLiteral("X"), QDate(2030, 1, 1)},
                 {710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)}});
    }
};

TEST_P(VoucherTest, AConfirmedVoucherNeedsCostCentresAndCopiesTheHeadsOntoItsLines)
{
    auto bo = newDocument(QStringLiteral("TFBODocBonConsum"));
    pick(*bo, 710, QStringLiteral("A"), 2);
    pick(*bo, 712, QStringLiteral("X"), 3);
    {
        Answer ok(MessageButton::Ok);
        EXPECT_THROW(confirm(*bo), std::exception);
    }
    EditIfBrowseForTest(*bo->Master());
    bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    bo->Master()->post();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocumentXCentruCost")).toInt(), 0);

    auto* voucher = qobject_cast<TFBODocBonConsum*>(bo.get());
    ASSERT_TRUE(voucher);
    ds::DataSet* head = voucher->MasterXCentruCost();
    head->append();
    head->fieldByName(QStringLiteral("IdCentruCost1"))->setAsInteger(7911);
    head->post();
    confirm(*bo);
    // Every line got the head's centre, for its whole quantity and value.
    EXPECT_EQ(table(QStringLiteral("select ED.IdProdus, X.IdCentruCost1, X.Cant, X.Valoare from _ElemDocumentXCentruCost X "
                                  "inner join _ElemDocument ED on ED.IdSpatiu = X.IdSpatiu "
                                  "and ED.IdElemDocument = X.IdElemDocument order by ED.IdProdus")),
              (QStringList{QStringLiteral("710|7911|2.00|5.00"), QStringLiteral("712|7911|3.00|75.00")}));
    // The screen's cost-centre rows follow the current line again.
    ds::DataSet* rows = voucher->DetailXCentruCost();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdElemDocument"))->asInteger(),
              bo->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
    EXPECT_EQ(numberOf(QStringLiteral("select ValCost from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())),
              80.0);
}

// The head's cost centre of a level is chosen in the cost-centre tree; the
// second level opens under the parent of the first level's centre, and the
// tree's choice becomes the head's.
TEST_P(VoucherTest, TheSecondLevelIsChosenInTheTreeUnderTheFirstLevelsParent)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine) "
                               "values (7902, 'Sectie', 1, 0, 2)"));
    con.execute(QStringLiteral("update _C_CentruCostIstoric set IdP = 7940 where IdCentruCost = 7911"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) values "
                               "(7912, 7902, 'Sectie A'), (7913, 7902, 'Sectie B')"));
    con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod, "
                               "IdP) values (7932, 7912, 7921, 'Sectie A', 'SA', 7940), (7933, 7913, 7921, 'Sectie B', "
                               "'SB', 7950)"));
    auto bo = newDocument(QStringLiteral("TFBODocBonConsum"));
    auto* voucher = qobject_cast<TFBODocBonConsum*>(bo.get());
    ASSERT_TRUE(voucher);
    ds::DataSet* head = voucher->MasterXCentruCost();
    head->append();
    head->fieldByName(QStringLiteral("IdCentruCost1"))->setAsInteger(7911);
    head->post();
    QString root, offered;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
        EXPECT_NE(picker, nullptr) << "the tree picker";
        if (!picker)
            return int(QDialog::Rejected);
        root = picker->DTClientTree1->parentOfRootValue();
        ds::DataSet* list = picker->DataSet();
        for (list->first(); !list->eof(); list->next())
            offered += list->fieldByName(QStringLiteral("CentruCost"))->asString() + QLatin1Char(';');
        QTest::keyClicks(picker->Edit1, QStringLiteral("Sectie A"));
        picker->Choose();
        return picker->result();
    });
    voucher->ChooseHeadCostCentre(0, 2);
    EXPECT_EQ(root, QStringLiteral("7940"));
    EXPECT_EQ(offered, QStringLiteral("Sectie A;Sectie B;")) << "the level's centres only";
    EXPECT_EQ(head->fieldByName(QStringLiteral("IdCentruCost2"))->asInteger(), 7912);
    EXPECT_EQ(head->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger(), 7911);
}

TEST_P(VoucherTest, ALineIsSpreadOverMonthsTheLastMonthTakingWhatRemains)
{
    auto bo = newDocument(QStringLiteral("TFBODocBonConsum"));
    auto* voucher = qobject_cast<TFBODocBonConsum*>(bo.get());
    pick(*bo, 710, QStringLiteral("A"), 2);
    pick(*bo, 712, QStringLiteral("X"), 4);
    bo->Save();
    // A line that is not an inventory object cannot be spread.
    bo->Detail()->first();
    {
        Answer ok(MessageButton::Ok);
        EXPECT_THROW(voucher->ShowAllocation(), std::exception);
    }
    bo->Detail()->last();
    QStringList shown;
    {
        Answer yes(MessageButton::Yes);
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFBonAlocarePerioada*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            // 0 months is refused, naming 1.
            d->seLuni()->setValue(0);
            d->btnAloca()->click();
            d->seLuni()->setValue(3);
            d->dtpStart()->setDate(QDate(2026, 1, 15));
            d->btnAloca()->click();
            d->btnInchide()->click();
            return d->result();
        });
        voucher->ShowAllocation();
        shown = yes.shown;
    }
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().contains(QStringLiteral("mai mare de 1"))) << shown.first().toStdString();
    bo->Save();
    EXPECT_EQ(table(QStringLiteral("select DataActiune, Val1, IdActiuneDocument from _DocumentXActiune "
                                  "where IdElemDocument is not null order by DataActiune")),
              (QStringList{QStringLiteral("2026-01-31|33.33|-5"), QStringLiteral("2026-02-28|33.33|-5"),
                           QStringLiteral("2026-03-31|33.34|-5")}));
}

TEST_P(VoucherTest, TheAllocatedTotalMayNotExceedTheLineBeyondHalfACent)
{
    auto bo = newDocument(QStringLiteral("TFBODocBonConsum"));
    auto* voucher = qobject_cast<TFBODocBonConsum*>(bo.get());
    pick(*bo, 712, QStringLiteral("X"), 4);
    bo->Save();
    ds::DataSet* rows = bo->ElemDocXActiune();
    auto allocate = [&](double amount) {
        while (!rows->isEmpty()) {
            rows->first();
            rows->deleteRecord();
        }
        rows->append();
        rows->fieldByName(QStringLiteral("Val1"))->setAsFloat(amount);
        rows->post();
    };
    allocate(100.004);
    EXPECT_TRUE(voucher->CheckAllocatedTotal());
    allocate(100.01);
    EXPECT_THROW(voucher->CheckAllocatedTotal(), std::exception);
    allocate(99.99);
    {
        Answer no(MessageButton::No);
        EXPECT_FALSE(voucher->CheckAllocatedTotal());
        ASSERT_EQ(no.shown.size(), 1);
    }
    {
        Answer yes(MessageButton::Yes);
        EXPECT_TRUE(voucher->CheckAllocatedTotal());
    }
}

PV_INSTANTIATE_DB_TEST(VoucherTest);

} // namespace
