// The stock adjustment family: what each kind does to stock when it is
// confirmed, that unconfirming gives every entry and reservation back, and
// the line rules each kind holds before it saves.
#include <gtest/gtest.h>

#include <functional>

#include "tests/stock/adjustments/AdjustmentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class AdjustmentKindsTest : public AdjustmentDbTest {};

// One kind picked, confirmed and unconfirmed: the entries it should leave
// are the test's own bookkeeping over the entries it received.
struct MoveCase {
    const char* kind;
    int location;          // the head's stock location (0: none)
    QString lot;           // the batch picked
    double quantity;
    std::function<void(ds::DataSet&)> fillNew; // the line's "new" side
    QStringList after;     // the entries on hand after the confirmation
};

TEST_P(AdjustmentKindsTest, ConfirmMovesStockAndUnconfirmGivesItBackExactly)
{
    const QList<MoveCase> cases{
        {"TFBODocPVCorectieMinus", 701, QStringLiteral("A"), 4, nullptr,
         {"710 g701 A 2027-01-01 r c2.50 q6.000", "710 g701 B 2027-06-01 r c3.00 q5.000"}},
        {"TFBODocPVDistrugere", 701, QStringLiteral("B"), 5, nullptr,
         {"710 g701 A 2027-01-01 r c2.50 q10.000"}},
        {"TFBODocPVLotBBD", 701, QStringLiteral("A"), 3,
         [](ds::DataSet& d) {
             d.fieldByName(QStringLiteral("LotNou"))->setAsString(QStringLiteral("C"));
             d.fieldByName(QStringLiteral("BBDNou"))->setValue(QDateTime(QDate(2028, 2, 2), QTime(0, 0)));
         },
         {"710 g701 A 2027-01-01 r c2.50 q7.000", "710 g701 B 2027-06-01 r c3.00 q5.000",
          "710 g701 C 2028-02-02 r c2.50 q3.000"}},
        {"TFBODocPVModificareGestiune", 701, QStringLiteral("B"), 2,
         [](ds::DataSet& d) { d.fieldByName(QStringLiteral("IdGestiuneNou"))->setAsInteger(702); },
         {"710 g701 A 2027-01-01 r c2.50 q10.000", "710 g701 B 2027-06-01 r c3.00 q3.000",
          "710 g702 B 2027-06-01 r c3.00 q2.000"}},
        {"TFBODocPVOrdinMiscare", 0, QStringLiteral("A"), 1,
         [](ds::DataSet& d) {
             // A stock row without a place: the report asks for the new one.
             d.fieldByName(QStringLiteral("IdCelulaNoua"))->setAsInteger(1);
             d.fieldByName(QStringLiteral("IdRaftNou"))->setAsInteger(7802);
         },
         {"710 g701 A 2027-01-01 r c2.50 q9.000", "710 g701 A 2027-01-01 r7802 c2.50 q1.000",
          "710 g701 B 2027-06-01 r c3.00 q5.000"}},
        {"TFBODocAvizMostre", 0, QStringLiteral("B"), 5, nullptr, {"710 g701 A 2027-01-01 r c2.50 q10.000"}},
    };
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {710, 5, 3, 701, QStringLiteral("B"), QDate(2027, 6, 1)}});
    const QStringList before = entries();
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.kind);
        auto bo = newDocument(QString::fromLatin1(c.kind), c.location ? QVariant(c.location) : QVariant());
        pick(*bo, 710, c.lot, c.quantity);
        ASSERT_EQ(bo->Detail()->recordCount(), 1);
        if (c.fillNew) {
            bo->Detail()->edit();
            c.fillNew(*bo->Detail());
            bo->Detail()->post();
        }
        const QStringList held = reservations();
        ASSERT_EQ(held.size(), 1) << held.join(QLatin1Char('\n')).toStdString();
        confirm(*bo);
        EXPECT_EQ(entries(), c.after);
        EXPECT_TRUE(reservations().isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1")
                             .arg(bo->CurrentIdDocument())).toInt(), 1);
        {
            Answer yes(MessageButton::Yes);
            bo->Unconfirm();
        }
        EXPECT_EQ(entries(), before);
        // The line holds its stock again, as before the confirmation.
        EXPECT_EQ(reservations(), held);
        // Deleting the document gives the reservation up too.
        {
            Answer yes(MessageButton::Yes);
            bo->DeleteDocument();
        }
        EXPECT_TRUE(reservations().isEmpty());
        EXPECT_EQ(entries(), before);
    }
}

PV_INSTANTIATE_DB_TEST(AdjustmentKindsTest);

} // namespace
