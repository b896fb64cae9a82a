// The stock picker window on an in-memory stock list: the quantity checks,
// the local filter, the keys passed to the stock list, closing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/documents/FStocOut.h"
#include "tests/framework/viewers/ViewerTestData.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Runs the stock picker window without a database: each test builds a new PickerFixture, which
// puts a TFFStocOut over three rows held in memory and drives it with typed text, clicks and keys.
// The picker's two callbacks and the message hook only write into lists, so a test reads there
// which quantities, filter texts and messages came out. The picker filters and moves the fixture's
// own data set, so the other checks read that set directly.
struct PickerFixture {
    std::unique_ptr<ds::DataSet> stock = test::MakeData(
        {{QStringLiteral("Produs"), ds::FieldType::String}, {QStringLiteral("Cod"), ds::FieldType::String},
         {QStringLiteral("Disponibil"), ds::FieldType::Float}},
        {{QStringLiteral("Lapte"), QStringLiteral("L10"), 5.0},
         {QStringLiteral("Paine"), QStringLiteral("P11"), 3.0},
         {QStringLiteral("Lapte praf"), QStringLiteral("L12"), 1.0}});
    // Declared after stock and so destroyed before it: the picker is given only a raw pointer to
    // the data set.
    std::unique_ptr<TFFStocOut> picker = std::make_unique<TFFStocOut>();
    QList<double> added;
    QStringList filtered;
    QStringList messages;
    // The hook and both callbacks capture this, so a fixture must stay where it was built, neither
    // copied nor moved.
    ScopedMessageHook hook{[this](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    }};

    PickerFixture()
    {
        picker->Construct();
        picker->SetStockDataSet(stock.get());
        picker->AddStockLine = [this](double q) { added << q; };
        picker->FilterStock = [this](const QString& t) { filtered << t; };
    }
};

TEST(StockPicker, TheQuantityIsCheckedBeforeALineIsAdded)
{
    struct Case {
        const char* typed;
        QString message; // empty: added
        double added;
    };
    // Spaces alone count as empty, and spaces around a number are ignored. The comma is read as
    // the decimal sign, so "2,5" adds 2.5. Zero is refused with the same message as a negative
    // number.
    const Case cases[] = {
        {"", QStringLiteral("Completati cantitatea din document!"), 0},
        {"   ", QStringLiteral("Completati cantitatea din document!"), 0},
        {"doi", QStringLiteral("Introduceti doar cifre in rubricile cu cantitati si valori!"), 0},
        {"0", QStringLiteral("Introduceti o cantitate comandata mai mare decat 0!"), 0},
        {"-2", QStringLiteral("Introduceti o cantitate comandata mai mare decat 0!"), 0},
        {"2,5", QString(), 2.5},
        {" 4 ", QString(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new fixture for each case, so the lists hold this case's results alone.
        PickerFixture f;
        f.picker->show();
        // Typed, then "Adauga in document" clicked.
        test::TypeInto(f.picker->edCant(), QString::fromLatin1(c.typed));
        QTest::mouseClick(f.picker->findChild<QPushButton*>(QStringLiteral("btnAdauga")), Qt::LeftButton);
        EXPECT_EQ(!f.added.isEmpty(), c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(f.added, QList<double>{c.added});
            EXPECT_TRUE(f.messages.isEmpty());
            EXPECT_TRUE(f.picker->edCant()->text().isEmpty());
            // With the filter panel showing the window stays for the next line.
            EXPECT_TRUE(f.picker->isVisible());
        } else {
            EXPECT_TRUE(f.added.isEmpty());
            EXPECT_EQ(f.messages, QStringList{c.message});
        }
    }
}

TEST(StockPicker, WithoutTheFilterPanelItClosesAfterEachLine)
{
    PickerFixture f;
    f.picker->show();
    // The owner's choice of picker, not the user's.
    f.picker->FilterPanel()->setVisible(false);
    // No button is clicked here: TypeOver alone has to bring the line in, where the test above
    // needs a click after TypeInto.
    test::TypeOver(f.picker->edCant(), QStringLiteral("1"));
    EXPECT_EQ(f.added, QList<double>{1});
    EXPECT_FALSE(f.picker->isVisible());
}

TEST(StockPicker, TheBoxesFilterTheListAndEnterAsksTheServer)
{
    PickerFixture f;
    f.picker->show();
    auto rows = [&] { return f.stock->recordCount(); };
    // Each box filters as it is typed into.
    test::TypeInto(f.picker->edProdus(), QStringLiteral("Lapte"));
    EXPECT_EQ(rows(), 2);
    test::TypeInto(f.picker->edCod(), QStringLiteral("12"));
    // Both boxes apply together, and the text may stand anywhere in the code: of the two "Lapte"
    // rows only L12 contains "12".
    EXPECT_EQ(rows(), 1);
    test::TypeInto(f.picker->edCod(), QString());
    // The code box was emptied first, or "12" would still hold the list to one row. "%" then
    // matches all three names.
    test::TypeInto(f.picker->edProdus(), QStringLiteral("%"));
    EXPECT_EQ(rows(), 3);
    // A quote in the text is a character to look for, not the end of it.
    test::TypeInto(f.picker->edProdus(), QStringLiteral("La'pte"));
    EXPECT_EQ(rows(), 0);
    test::TypeOver(f.picker->edProdus(), QStringLiteral("Paine"));
    // One entry in all: the texts typed with TypeInto above narrowed the list without calling
    // FilterStock.
    EXPECT_EQ(f.filtered, QStringList{QStringLiteral("Paine")});
    EXPECT_TRUE(f.picker->Translated());
}

TEST(StockPicker, ArrowsMoveTheStockListAndEscapeHides)
{
    PickerFixture f;
    f.picker->show();
    // From row 1 two Downs reach row 3, then Up from another box gives 2, so the arrows work from
    // either box.
    f.stock->first();
    QTest::keyClick(f.picker->edCant(), Qt::Key_Down);
    QTest::keyClick(f.picker->edCant(), Qt::Key_Down);
    EXPECT_EQ(f.stock->recNo(), 3);
    QTest::keyClick(f.picker->edProdus(), Qt::Key_Up);
    EXPECT_EQ(f.stock->recNo(), 2);
    QTest::keyClick(f.picker.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.picker->isVisible());
}

} // namespace
