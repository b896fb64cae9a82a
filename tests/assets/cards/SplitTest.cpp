// The split of a card's depreciation over cost centres through its dialog,
// both engines: rows added through the cost-centre picker, "Adauga ramas"
// filling the rest up to 100 %, the checks that keep the dialog open (a
// mandatory cost centre, a split that is not 100 %), the rows saved with
// the card; a card in use shows its split read-only.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "assets/cards/CardDialogs.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "tests/assets/cards/CardFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class CardSplitTest : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The demo's departments are the cards' first cost centres; a
        // second, mandatory type has no centre chosen by the rows below.
        programConnection().execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1, VizibilMF = 1 where IdTipCentruCost = 9001"));
    }

    // In the open picker: the centre whose name starts with `name`, chosen.
    static int chooseCentre(QDialog& d, const char* name)
    {
        auto* box = Control<QLineEdit>(&d, "Edit1");
        if (box) {
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(name));
        }
        Click(&d, "btnAdauga");
        return d.result();
    }

    // A row added with "Adauga (ins)" on the centre `name`, its percent typed.
    static void addRow(TFFNotaCentruCostFisa* dialog, const char* name, const char* percent)
    {
        ScopedModalHook picker([&](QDialog& d) { return chooseCentre(d, name); });
        Click(dialog, "btnInsert");
        if (*percent)
            TypeInCell(dialog->Grid(), dialog->Grid()->currentIndex().row(), "Procent", QString::fromLatin1(percent));
    }
};

} // namespace

TEST_P(CardSplitTest, RowsUpToAHundredPercentAreSavedWithTheCard)
{
    const int card = insertCard(QStringLiteral("Compresor"), assets::CardStateReceived, 36, 1);
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterCard(f, card));
    // The type of order 1 is shown on the card under its name.
    auto* centre = f->findChild<QWidget*>(QStringLiteral("edCentruCost"));
    auto* label = f->findChild<QLabel*>(QStringLiteral("lbedCentruCost"));
    ASSERT_TRUE(centre && label);
    EXPECT_TRUE(centre->isVisibleTo(f));
    EXPECT_EQ(label->text(), QStringLiteral("Departamente"));
    QStringList said;
    Money remainder;
    bool stayedOpen = false;
    {
        Said messages;
        ScopedModalHook hook([&](QDialog& d) {
            auto* dialog = qobject_cast<TFFNotaCentruCostFisa*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_FALSE(dialog->IsReadOnly());
            addRow(dialog, "Productie", "60");
            addRow(dialog, "Administrativ", "30");
            addRow(dialog, "Vopsitorie", "");
            Click(dialog, "btnTot");
            remainder = f->BOFisa()->FisaXCentruCost()->fieldByName(QStringLiteral("Procent"))->asMoney();
            // 60 + 30 + 9 is not a whole split: the dialog stays.
            TypeInCell(dialog->Grid(), 2, "Procent", QStringLiteral("9"));
            Click(dialog, "btnOK");
            stayedOpen = dialog->isVisible();
            TypeInCell(dialog->Grid(), 2, "Procent", QStringLiteral("10"));
            Click(dialog, "btnOK");
            return d.result();
        });
        ClickAction(f, "acAlocareCentreCost");
        said = messages.lines;
    }
    EXPECT_EQ(remainder, Money::fromInt(10));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(said, QStringList{QStringLiteral("Valoarea alocata pe centrele de cost trebuie sa fie 100% !")});
    {
        Said saving;
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(saving.lines.isEmpty()) << saving.text();
    }
    EXPECT_EQ(rows(QStringLiteral("select C.Name, cast(S.Procent as integer) from _MF_FisaXCentruCost S join _C_CentruCost C on "
                                  "C.IdCentruCost = S.IdCentruCost1 where S.IdFisaMF = %1 order by S.IdFisaXCentruCost")
                       .arg(card)),
              (QStringList{QStringLiteral("Productie|60"), QStringLiteral("Administrativ|30"), QStringLiteral("Vopsitorie|10")}));
}

TEST_P(CardSplitTest, AMandatoryCostCentreKeepsTheDialogOpenAndACardInUseShowsItsSplitReadOnly)
{
    programConnection().execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine, "
                                               "VizibilMF) values (9002, 'Centru buget', 1, 1, 2, 1)"));
    const int received = insertCard(QStringLiteral("Cuptor"), assets::CardStateReceived, 36, 1);
    const int inUse = insertCard(QStringLiteral("Macara"), assets::CardStateActive, 36, 1);
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterCard(f, received));
    {
        Said messages;
        ScopedModalHook hook([&](QDialog& d) {
            auto* dialog = qobject_cast<TFFNotaCentruCostFisa*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            addRow(dialog, "Productie", "100");
            Click(dialog, "btnOK");
            EXPECT_TRUE(dialog->isVisible());
            Click(dialog, "btnDelete");
            Click(dialog, "btnOK");
            return d.result();
        });
        ClickAction(f, "acAlocareCentreCost");
        EXPECT_EQ(messages.lines, QStringList{QStringLiteral("Introduceti Centru buget!")});
    }
    {
        // Back to the list: the card's changes, if any, dropped (the
        // question answered Yes).
        Said dropping;
        ClickAction(f, "acMasterDetail");
    }

    ASSERT_TRUE(enterCard(f, inUse));
    bool commandsShown = true;
    ScopedModalHook hook([&](QDialog& d) {
        auto* dialog = qobject_cast<TFFNotaCentruCostFisa*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_TRUE(dialog->IsReadOnly());
        commandsShown = dialog->findChild<QPushButton*>(QStringLiteral("btnInsert"))->isVisibleTo(dialog);
        Click(dialog, "btnOK");
        return d.result();
    });
    ClickAction(f, "acAlocareCentreCost");
    EXPECT_FALSE(commandsShown);
}

PV_INSTANTIATE_DB_TEST(CardSplitTest);
