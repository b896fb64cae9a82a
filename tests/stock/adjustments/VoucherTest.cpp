// The consumption vouchers: the destination cost centres a confirmed
// voucher needs and copies onto its lines, and a line's expense spread over
// months through the allocation dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/widgets/DTDBTreeView.h"

#include "stock/adjustments/BODocBonConsum.h"
#include "stock/adjustments/FBonAlocarePerioada.h"
#include "tests/stock/adjustments/AdjustmentFixture.h"
#include "tests/support/MenuInput.h"
#include "tests/support/Said.h"

using namespace pv;
using namespace pv::test;

namespace {

class VoucherTest : public AdjustmentScreenFixture {
protected:
    void SetUp() override
    {
        AdjustmentScreenFixture::SetUp();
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

    // The head's cost centre of `level` chosen with the button beside its
    // box: in the tree picker that opens the name typed, Enter to find it,
    // Ctrl+Enter to choose it. `look` sees the picker first.
    static void chooseHeadCentre(TFFDoc* f, int level, const QString& name,
                                 const std::function<void(TFFAlegereCentruCost&)>& look = nullptr)
    {
        bool opened = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
            EXPECT_NE(picker, nullptr) << "the tree picker";
            if (!picker)
                return int(QDialog::Rejected);
            opened = true;
            if (look)
                look(*picker);
            TypeInto(picker->Edit1, name);
            QTest::keyClick(picker->Edit1, Qt::Key_Return);
            QTest::keyClick(picker->Edit1, Qt::Key_Return, Qt::ControlModifier);
            return picker->result();
        });
        Click(f, QStringLiteral("btnCentruCost%1").arg(level).toLatin1().constData());
        EXPECT_TRUE(opened);
    }

    // The line of `product` clicked in the lines' grid, then right clicked
    // and "Alocare pe perioada" chosen in its menu.
    static void allocateOnScreen(TFFDoc* f, int product)
    {
        wdg::DBGrid* grid = lines(f);
        // A click on the current row would open its cell for typing.
        if (grid->dataSource()->dataSet()->fieldByName(QStringLiteral("IdProdus"))->asInteger() != product)
            ASSERT_TRUE(ClickRow(grid, "IdProdus", product));
        ChooseInPopup(grid->viewport(), InsideRow(grid, grid->currentIndex().row()), QStringLiteral("Alocare pe perioada"));
    }

    // Types over a spin box's text.
    static void typeOver(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QCoreApplication::processEvents();
    }
};

TEST_P(VoucherTest, AConfirmedVoucherNeedsCostCentresAndCopiesTheHeadsOntoItsLines)
{
    Said said(MessageButton::Ok);
    TFFDoc* f = newOnScreen("acBonConsum");
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 710, QStringLiteral("A"), 2);
    pickOnScreen(f, 712, QStringLiteral("X"), 3);
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    confirmOnScreen(f);
    EXPECT_FALSE(said.lines.isEmpty()) << "confirmed without a cost centre";
    Tick(f->chkConfirmat(), false);
    const QString centresOfTheLines = QStringLiteral(
        "select ED.IdProdus, X.IdCentruCost1, X.Cant, X.Valoare from _ElemDocumentXCentruCost X "
        "inner join _ElemDocument ED on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument "
        "where ED.IdProdus in (710, 712) order by ED.IdProdus");
    EXPECT_TRUE(table(centresOfTheLines).isEmpty());

    said.lines.clear();
    chooseHeadCentre(f, 1, QStringLiteral("Atelier"));
    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // Every line got the head's centre, for its whole quantity and value.
    EXPECT_EQ(table(centresOfTheLines), (QStringList{QStringLiteral("710|7911|2.00|5.00"), QStringLiteral("712|7911|3.00|75.00")}));
    // The screen's cost-centre rows follow the current line again.
    auto* voucher = qobject_cast<TFBODocBonConsum*>(f->BO);
    ASSERT_TRUE(voucher);
    ds::DataSet* rows = voucher->DetailXCentruCost();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdElemDocument"))->asInteger(),
              voucher->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
    EXPECT_EQ(numberOf(QStringLiteral("select ValCost from _Document where IdDocument = %1").arg(shownDocument(f))), 80.0);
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
    Said said(MessageButton::Ok);
    TFFDoc* f = newOnScreen("acBonConsum");
    ASSERT_NE(f, nullptr);
    chooseHeadCentre(f, 1, QStringLiteral("Atelier"));
    QString root, offered;
    chooseHeadCentre(f, 2, QStringLiteral("Sectie A"), [&](TFFAlegereCentruCost& picker) {
        root = picker.DTClientTree1->parentOfRootValue();
        ds::DataSet list;
        list.cloneCursor(*picker.DataSet(), false, false);
        for (list.first(); !list.eof(); list.next())
            offered += list.fieldByName(QStringLiteral("CentruCost"))->asString() + QLatin1Char(';');
    });
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(root, QStringLiteral("7940"));
    EXPECT_EQ(offered, QStringLiteral("Sectie A;Sectie B;")) << "the level's centres only";
    // The head shows both levels' choices.
    auto* first = Control<QComboBox>(f, "dbCentruCost1");
    auto* second = Control<QComboBox>(f, "dbCentruCost2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->currentText(), QStringLiteral("Atelier"));
    EXPECT_EQ(second->currentText(), QStringLiteral("Sectie A"));
}

TEST_P(VoucherTest, ALineIsSpreadOverMonthsTheLastMonthTakingWhatRemains)
{
    Said said(MessageButton::Yes);
    TFFDoc* f = newOnScreen("acBonConsum");
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 710, QStringLiteral("A"), 2);
    pickOnScreen(f, 712, QStringLiteral("X"), 4);
    ClickAction(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // A line that is not an inventory object cannot be spread.
    bool opened = false;
    {
        ScopedModalHook hook([&](QDialog&) {
            opened = true;
            return int(QDialog::Rejected);
        });
        allocateOnScreen(f, 710);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(said.lines.value(0), QStringLiteral("Operatiune disponibila numai pentru obiecte de inventar!"));
    said.lines.clear();
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFBonAlocarePerioada*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            opened = true;
            // 0 months is refused, naming 1.
            typeOver(d->seLuni(), QStringLiteral("0"));
            QTest::mouseClick(d->btnAloca(), Qt::LeftButton);
            typeOver(d->seLuni(), QStringLiteral("3"));
            // From the document's day, which the dialog starts at.
            EXPECT_EQ(d->dtpStart()->date(), QDate(2026, 3, 10));
            QTest::mouseClick(d->btnAloca(), Qt::LeftButton);
            QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
            return d->result();
        });
        allocateOnScreen(f, 712);
    }
    ASSERT_TRUE(opened);
    ASSERT_FALSE(said.lines.isEmpty());
    EXPECT_TRUE(said.lines.first().contains(QStringLiteral("mai mare de 1"))) << said.text();
    said.lines.clear();
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(table(QStringLiteral("select A.DataActiune, A.Val1, A.IdActiuneDocument from _DocumentXActiune A "
                                  "inner join _ElemDocument ED on ED.IdSpatiu = A.IdSpatiu and ED.IdElemDocument = "
                                  "A.IdElemDocument where ED.IdDocument = %1 order by A.DataActiune")
                        .arg(shownDocument(f))),
              (QStringList{QStringLiteral("2026-03-31|33.33|-5"), QStringLiteral("2026-04-30|33.33|-5"),
                           QStringLiteral("2026-05-31|33.34|-5")}));
}

// The allocation dialog closes only with a total within half a cent over
// the line's value; less asks whether to go on.
TEST_P(VoucherTest, TheAllocatedTotalMayNotExceedTheLineBeyondHalfACent)
{
    Said said(MessageButton::Yes);
    TFFDoc* f = newOnScreen("acBonConsum");
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 712, QStringLiteral("X"), 4);
    ClickAction(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // In the dialog: one month takes the whole line, its amount typed over.
    auto typeAmount = [](TFFBonAlocarePerioada* d, const char* amount) {
        EXPECT_TRUE(TypeInCell(d->Grid(), 0, "Val1", QString::fromLatin1(amount)));
        d->Grid()->commitEditor();
    };
    auto closeAnswering = [](TFFBonAlocarePerioada* d, MessageButton answer, QStringList* said) {
        Said answered(answer);
        QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
        *said = answered.lines;
        return d->result() == QDialog::Accepted;
    };
    // Half a cent over closes it.
    bool closed = false;
    QStringList shown;
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFBonAlocarePerioada*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            typeOver(d->seLuni(), QStringLiteral("1"));
            QTest::mouseClick(d->btnAloca(), Qt::LeftButton);
            typeAmount(d, "100.004");
            closed = closeAnswering(d, MessageButton::Yes, &shown);
            return d->result();
        });
        allocateOnScreen(f, 712);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    ClickAction(f, "acAnuleaza");
    // A cent over keeps it open; less asks, and a No keeps it open too.
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFBonAlocarePerioada*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            typeOver(d->seLuni(), QStringLiteral("1"));
            QTest::mouseClick(d->btnAloca(), Qt::LeftButton);
            typeAmount(d, "100.01");
            EXPECT_FALSE(closeAnswering(d, MessageButton::Yes, &shown));
            EXPECT_EQ(shown, QStringList{QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!")});
            typeAmount(d, "99.99");
            EXPECT_FALSE(closeAnswering(d, MessageButton::No, &shown));
            EXPECT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.value(0).startsWith(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!")));
            closed = closeAnswering(d, MessageButton::Yes, &shown);
            EXPECT_EQ(shown.size(), 1);
            return d->result();
        });
        allocateOnScreen(f, 712);
    }
    EXPECT_TRUE(closed);
}

PV_INSTANTIATE_DB_TEST(VoucherTest);

} // namespace
