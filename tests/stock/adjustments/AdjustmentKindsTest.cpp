// The stock adjustment family: what each kind does to stock when it is
// confirmed, that unconfirming gives every entry and reservation back, and
// the line rules each kind holds before it saves.
#include <gtest/gtest.h>

#include <functional>

#include "framework/data/DataSetUtils.h"
#include "tests/stock/adjustments/AdjustmentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class AdjustmentKindsTest : public AdjustmentDbTest {
protected:
    void SetUp() override
    {
        AdjustmentDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The sales location of the transfers.
        programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('IdGestiuneVanzare', '703')"));
    }
};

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
        {"TFBODocAvizProtocol", 0, QStringLiteral("A"), 10, nullptr, {"710 g701 B 2027-06-01 r c3.00 q5.000"}},
        {"TFBODocPVCorectieProdus", 701, QStringLiteral("B"), 5,
         [](ds::DataSet& d) { d.fieldByName(QStringLiteral("IdProdusNou"))->setAsInteger(711); },
         {"710 g701 A 2027-01-01 r c2.50 q10.000", "711 g701 B 2027-06-01 r c3.00 q5.000"}},
        // Into the sales location: no batch is picked, the entries the
        // rules choose (earliest date first) go.
        {"TFBODocPVTransferGestiuneVanzare", 701, QString(), 12, nullptr,
         {"710 g701 B 2027-06-01 r c3.00 q3.000", "710 g703 A 2027-01-01 r c2.50 q10.000",
          "710 g703 B 2027-06-01 r c3.00 q2.000"}},
        // The damaged-goods voucher keeps the goods, in the receiver's keeping.
        {"TFBODocPVMarfaDeteriorata", 0, QStringLiteral("A"), 4, nullptr,
         {"710 g701 A 2027-01-01 r c2.50 q6.000", "710 g701 A 2027-01-01 r7801 c2.50 q4.000",
          "710 g701 B 2027-06-01 r c3.00 q5.000"}},
    };
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {710, 5, 3, 701, QStringLiteral("B"), QDate(2027, 6, 1)}});
    const QStringList before = entries();
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.kind);
        auto bo = newDocument(QString::fromLatin1(c.kind), c.location ? QVariant(c.location) : QVariant());
        if (QString::fromLatin1(c.kind) == QLatin1String("TFBODocPVMarfaDeteriorata")) {
            bo->Master()->edit();
            bo->Master()->fieldByName(QStringLiteral("IdPersoana"))->setAsInteger(7801);
            bo->Master()->post();
        }
        pick(*bo, 710, c.lot, c.quantity);
        ASSERT_EQ(bo->Detail()->recordCount(), 1);
        if (c.fillNew) {
            bo->Detail()->edit();
            c.fillNew(*bo->Detail());
            bo->Detail()->post();
        }
        const QStringList held = reservations();
        ASSERT_FALSE(held.isEmpty());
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

// A line into the sales location shows what is free of its product at both
// ends: 4 in the sales location; 15 in the head's location less the 12 the
// line itself holds, then all 15 again once the line is gone.
TEST_P(AdjustmentKindsTest, ATransferIntoTheSalesLocationShowsTheStockFreeAtBothEnds)
{
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {710, 5, 3, 701, QStringLiteral("B"), QDate(2027, 6, 1)},
             {710, 4, 3, 703, QStringLiteral("S"), QDate(2027, 3, 1)}});
    auto bo = newDocument(QStringLiteral("TFBODocPVTransferGestiuneVanzare"), 701);
    pick(*bo, 710, QString(), 12);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    bo->Save();
    SyncDetailWithMaster(*bo->Master(), *bo->Detail(), true, false);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_NEAR(bo->Detail()->fieldByName(QStringLiteral("Stoc"))->asFloat(), 4, 0.0005);
    EXPECT_NEAR(bo->Detail()->fieldByName(QStringLiteral("StocSursa"))->asFloat(), 15 - 12, 0.0005);
    // A second document's line sees the first one's hold too.
    auto other = newDocument(QStringLiteral("TFBODocPVTransferGestiuneVanzare"), 701);
    pick(*other, 710, QString(), 1);
    other->Save();
    SyncDetailWithMaster(*other->Master(), *other->Detail(), true, false);
    EXPECT_NEAR(other->Detail()->fieldByName(QStringLiteral("StocSursa"))->asFloat(), 15 - 12 - 1, 0.0005);
}

TEST_P(AdjustmentKindsTest, ATransferOutOfTheSalesLocationStartsThereAndMovesTheBatchPicked)
{
    receive({{710, 6, 4, 703, QStringLiteral("S"), QDate(2027, 3, 1)}});
    auto bo = newDocument(QStringLiteral("TFBODocPVTransferDinGestiuneVanzare"));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdGestiune"))->asInteger(), 703);
    pick(*bo, 710, QStringLiteral("S"), 2);
    // The destination is the user's; the sales location itself is refused.
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("IdGestiuneNou"))->setAsInteger(703);
    bo->Detail()->post();
    EXPECT_THROW(confirm(*bo), std::exception);
    bo->Master()->edit();
    bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    bo->Master()->post();
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("IdGestiuneNou"))->setAsInteger(702);
    bo->Detail()->post();
    confirm(*bo);
    EXPECT_EQ(entries(), (QStringList{"710 g702 S 2027-03-01 r c4.00 q2.000", "710 g703 S 2027-03-01 r c4.00 q4.000"}));
}

TEST_P(AdjustmentKindsTest, ARefusedStockOutLeavesNoLineAndNoReservation)
{
    receive({{710, 3, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)}});
    auto bo = newDocument(QStringLiteral("TFBODocPVCorectieMinus"), 701);
    pick(*bo, 710, QStringLiteral("A"), 2);
    {
        Answer ok(MessageButton::Ok);
        // Another session takes the last unit while the user types.
        try {
            pick(*bo, 710, QStringLiteral("A"), 1,
                 [this] { programConnection().execute(QStringLiteral("update _ElemStoc set CantUV = CantUV - 1")); });
            ADD_FAILURE() << "the line was added";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Stoc insuficient"))) << e.what();
        }
    }
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(reservations().size(), 1);
    EXPECT_EQ(numberOf(QStringLiteral("select sum(Cant) from _ELEMSTOCREZERVAT")), 2.0);
}

// What a line must record before a kind saves it.
TEST_P(AdjustmentKindsTest, EachKindRefusesALineWithoutItsNewSide)
{
    struct RuleCase {
        const char* kind;
        int location;
        std::function<void(ds::DataSet&)> fill;
        const char* refusal;
    };
    const QList<RuleCase> cases{
        {"TFBODocPVLotBBD", 701,
         [](ds::DataSet& d) {
             d.fieldByName(QStringLiteral("BBDNou"))->setValue(QDateTime(QDate(2028, 1, 1), QTime(0, 0)));
             d.fieldByName(QStringLiteral("LotNou"))->setAsString(QStringLiteral("   "));
         },
         "Introduceti Lot-ul nou"},
        {"TFBODocPVCorectieProdus", 701, nullptr, "Introduceti produsul nou!"},
        {"TFBODocPVModificareGestiune", 701, nullptr, "Adaugati gestiunea noua!"},
        // The same location and the own location of the document: nothing moves.
        {"TFBODocPVModificareGestiune", 701,
         [](ds::DataSet& d) { d.fieldByName(QStringLiteral("IdGestiuneNou"))->setAsInteger(701); },
         "Introduceti gestiunea sau locatia noua diferit de cel vechi!"},
        {"TFBODocPVOrdinMiscare", 0, nullptr, "Locatia noua sau responsabilul nou trebuie sa difere de valorile vechi!"},
        {"TFBODocPVOrdinMiscare", 0,
         [](ds::DataSet& d) { d.fieldByName(QStringLiteral("IdRaftNou"))->setAsInteger(7802); }, "Introduceti locatia noua!"},
    };
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)}});
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.kind);
        auto bo = newDocument(QString::fromLatin1(c.kind), c.location ? QVariant(c.location) : QVariant());
        pick(*bo, 710, QStringLiteral("A"), 1);
        // The first refusal, at the line's post or at the save.
        QString refusal;
        try {
            if (c.fill) {
                bo->Detail()->edit();
                c.fill(*bo->Detail());
                bo->Detail()->post();
            }
            bo->Save();
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemPV")).toInt(), 0);
        bo->CancelChangesWithoutQuestion();
    }
    EXPECT_TRUE(reservations().isEmpty());
}

TEST_P(AdjustmentKindsTest, ARePickedLineGivesItsStockBackAndListsOnlyItsProduct)
{
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {711, 10, 1.5, 701, QStringLiteral("P"), QDate(2027, 1, 1)}});
    auto bo = newDocument(QStringLiteral("TFBODocPVModificareGestiune"), 701);
    pick(*bo, 710, QStringLiteral("A"), 4);
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("IdGestiuneNou"))->setAsInteger(702);
    bo->Detail()->post();
    bo->Save();
    QStringList listed;
    {
        ScopedModalHook hook([&](QDialog&) {
            ds::DataSet* stock = bo->spStock();
            for (stock->first(); !stock->eof(); stock->next())
                listed << stock->fieldByName(QStringLiteral("IdProdus"))->asString() + QLatin1Char(' ')
                              + QString::number(num(stock->fieldByName(QStringLiteral("CantUV"))->value()), 'f', 0);
            return int(QDialog::Rejected);
        });
        bo->ModifyDetail();
    }
    // The line went with its reservation; the list shows its product only,
    // with what the line held back in it.
    EXPECT_EQ(listed, QStringList{QStringLiteral("710 10")});
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    EXPECT_TRUE(reservations().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(bo->CurrentIdDocument()))
                  .toInt(),
              0);
    // A confirmed document is not re-picked.
    pick(*bo, 711, QStringLiteral("P"), 1);
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("IdGestiuneNou"))->setAsInteger(702);
    bo->Detail()->post();
    confirm(*bo);
    try {
        bo->ModifyDetail();
        ADD_FAILURE() << "re-picked on a confirmed document";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Ca sa moficati trebuie ca documentul sa nu fie bifat ca si confirmat!");
    }
}

TEST_P(AdjustmentKindsTest, AMaterialsNoteGoesFromTheCompanyToAnotherOwnWorkPoint)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('HOSTIDFirma', '7701')"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (7701, 'Firma proprie')"));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values "
                               "(7711, 7701, 'Depozit Cluj', 1), (7712, 7701, 'Punct inchis', 0), (7713, 5, 'Alta firma', 1)"));
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)}});
    auto bo = make(QStringLiteral("TFBODocAvizIesire"));
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), 7701);
    m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    try {
        m->post();
        ADD_FAILURE() << "a note without a destination";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Introduceti locatia destinatie!");
    }
    m->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(7711);
    m->post();
    QStringList offered;
    ds::DataSet* points = bo->Component<ds::DataSet>(QStringLiteral("qPunctLucru"));
    for (points->first(); !points->eof(); points->next())
        offered << points->fieldByName(QStringLiteral("Nume"))->asString();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Depozit Cluj")});
    pick(*bo, 710, QStringLiteral("A"), 2);
    confirm(*bo);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Partener"))->asString(), QStringLiteral("Depozit Cluj"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("710 g701 A 2027-01-01 r c2.50 q8.000")});
}

PV_INSTANTIATE_DB_TEST(AdjustmentKindsTest);

} // namespace
