// The account picker over the dictionary's statutory list of the demo
// company (digit keys, the analytics limit, cancel), both engines; and the
// cost-centre picker's content search over a small tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/DictionaryLookups.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DTClientTree.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class AccountPickerTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        startProgram();
        accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
        ASSERT_NE(accounts, nullptr);
        accounts->close();
        accounts->params().set(QStringLiteral("Data"), QDateTime::currentDateTime());
        accounts->open();
        picker = CreateForm<TFFAlegereCont>(nullptr);
        picker->OnLocateSymbol = [](const QString& t, ds::DataSet* d) {
            if (!t.isEmpty())
                d->locate(QStringLiteral("Symbol"), t,
                          ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
        };
    }
    void TearDown() override
    {
        delete picker;
        ScreenTest::TearDown();
    }
    QString symbol() const { return accounts->fieldByName(QStringLiteral("Symbol"))->asString(); }

    ds::DataSet* accounts = nullptr;
    TFFAlegereCont* picker = nullptr;
};

} // namespace

TEST_P(AccountPickerTest, ADigitKeyStartsTheSymbolSearch)
{
    // The main keyboard's and the keypad's digit give the same search.
    for (int key : {int('4'), 100, int('7'), 103}) {
        SCOPED_TRACE(key);
        QString shown, current;
        bool enabled = true;
        ScopedModalHook hook([&](QDialog&) {
            shown = picker->Edit1->text();
            current = symbol();
            enabled = picker->btnAdauga->isEnabled();
            picker->btnRenunta->click();
            return picker->result();
        });
        EXPECT_FALSE(PickAccount(*picker, *accounts, QString(), key, 0));
        const QString digit = QString::number(key % 48);
        EXPECT_EQ(shown, digit);
        // The first account of the class: the class itself, which has
        // analytics and cannot be chosen with the limit 0.
        EXPECT_EQ(current, digit);
        EXPECT_FALSE(enabled);
    }
}

TEST_P(AccountPickerTest, OnlyAccountsWithinTheAnalyticsLimitCanBeChosen)
{
    struct Case {
        const char* typed;
        int maxAnalytics;
        bool chosen;
    };
    // A double click chooses only where "Adauga" is enabled.
    const Case cases[] = {
        {"401", 0, false}, {"401.00001", 0, true}, {"401", 1000, true}, {"5121", 0, false}, {"5121.0", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScopedModalHook hook([&](QDialog&) {
            pv::test::TypeInto(picker->Edit1, QString::fromLatin1(c.typed));
            picker->TreeDoubleClicked();
            return picker->result();
        });
        EXPECT_EQ(PickAccount(*picker, *accounts, QStringLiteral("1012"), 0, c.maxAnalytics), c.chosen);
        EXPECT_TRUE(symbol().startsWith(QString::fromLatin1(c.typed)));
    }
    // Starting on the current account: its symbol shows in "Cont"; clearing
    // the box moves nothing.
    ScopedModalHook hook([&](QDialog&) {
        EXPECT_EQ(picker->Edit1->text(), QStringLiteral("4427"));
        picker->Edit1->clear();
        EXPECT_EQ(symbol(), QStringLiteral("4427"));
        picker->btnRenunta->click();
        return picker->result();
    });
    EXPECT_FALSE(PickAccount(*picker, *accounts, QStringLiteral("4427"), 0, 0));
}

TEST_P(AccountPickerTest, TheDigitThatOpenedThePickerStaysWhenTheNextAreTyped)
{
    // "6" on an account cell opens the picker; "2" and "8" typed there
    // search "628", not "28". Each show starts over.
    for (int round = 0; round < 2; ++round) {
        QString typed, current;
        ScopedModalHook hook([&](QDialog&) {
            QApplication::processEvents();
            QTest::keyClicks(picker->Edit1, QStringLiteral("28"));
            typed = picker->Edit1->text();
            current = symbol();
            picker->btnRenunta->click();
            return picker->result();
        });
        EXPECT_FALSE(PickAccount(*picker, *accounts, QString(), int('6'), 1000));
        EXPECT_EQ(typed, QStringLiteral("628"));
        EXPECT_EQ(current, QStringLiteral("628"));
    }
}

PV_INSTANTIATE_DB_TEST(AccountPickerTest);

TEST(CostCentrePickerTest, EnterFindsTheNextNameContainingTheTextAndWrapsRound)
{
    ds::DataSet centres;
    centres.addFieldDef(QStringLiteral("IdCentruCost"), ds::FieldType::Integer);
    centres.addFieldDef(QStringLiteral("IdP"), ds::FieldType::Integer);
    centres.addFieldDef(QStringLiteral("CentruCost"), ds::FieldType::String, 50);
    centres.addFieldDef(QStringLiteral("Cod"), ds::FieldType::String, 10);
    centres.createDataSet();
    centres.appendRecord({1, 0, QStringLiteral("Productie"), QStringLiteral("P")});
    centres.appendRecord({2, 1, QStringLiteral("Sectia Montaj"), QStringLiteral("P1")});
    centres.appendRecord({3, 1, QStringLiteral("Sectia Vopsitorie"), QStringLiteral("P2")});
    centres.appendRecord({4, 0, QStringLiteral("Administratie"), QStringLiteral("A")});
    centres.appendRecord({5, 4, QStringLiteral("Contabilitate sectie"), QStringLiteral("A1")});
    centres.first();

    std::unique_ptr<TFFAlegereCentruCost> picker(CreateForm<TFFAlegereCentruCost>(nullptr));
    picker->OnLocateName = LocateOnField(&centres, QStringLiteral("CentruCost"));
    auto id = [&] { return centres.fieldByName(QStringLiteral("IdCentruCost"))->asInteger(); };
    QList<int> found;
    int chosenId = 0;
    ScopedModalHook hook([&](QDialog&) {
        // Enter runs the content search from the record after the current
        // one; the fourth press wraps round to the first match again.
        for (int i = 0; i < 4; ++i) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(picker->Edit1, &enter);
            found << id();
        }
        // Without a match, or with an empty text, the record stays.
        EXPECT_FALSE(picker->SearchContent(QStringLiteral("Depozit")));
        EXPECT_FALSE(picker->SearchContent(QString()));
        // Shift+Enter chooses.
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
        QApplication::sendEvent(picker->Edit1, &choose);
        chosenId = id();
        return picker->result();
    });
    EXPECT_TRUE(PickCostCentre(*picker, centres, QStringLiteral("sectI")));
    EXPECT_EQ(found, (QList<int>{2, 3, 5, 2}));
    EXPECT_EQ(chosenId, 2);
    EXPECT_EQ(id(), 2);
}
