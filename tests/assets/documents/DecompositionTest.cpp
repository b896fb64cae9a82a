// The decomposition PVs through their screens, both engines: the source
// cards offered, the line and quantity rules, and a confirmed group that
// makes its cards with the reserved ids and moves their share of the
// values and of the months not yet depreciated. The cards' values are
// checked against the test's own shares (four decimals, half to even) and
// against the source's totals, which the cards together must keep exactly.
#include <gtest/gtest.h>

#include <QTest>

#include "assets/database/DocumentKindsMF.h"
#include "assets/documents/FDocumentMF.h"
#include "assets/documents/decomposition/BOPVMFDescompunere.h"
#include "framework/data/ClassRegistry.h"
#include "framework/forms/FLookupForm.h"
#include "platform/widgets/DBEditors.h"
#include "tests/assets/documents/DocumentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class DecompositionTest : public DocumentFixture {
protected:
    int source = 0;

    // A card of `quantity` units in `store` (0: none), inventory number
    // `inventory`, its values raw; its schedule of 36 months from January.
    int card(const char* name, int inventory, int quantity, int store, int state = assets::CardStateActive,
             int inventoryObject = 0)
    {
        const int c = insertCard(QString::fromLatin1(name), state, 36, 1, inventoryObject);
        for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
            programConnection().execute(QStringLiteral("update %1 set Cant = %2, NrInventar = %3, IdGestiune = %4, "
                                                       "CurrentValue = 10000.0003 where IdFisaMF = %5")
                                            .arg(QString::fromLatin1(table))
                                            .arg(quantity)
                                            .arg(inventory)
                                            .arg(store ? QString::number(store) : QStringLiteral("null"))
                                            .arg(c));
        return c;
    }

    void SetUp() override
    {
        DocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        source = card("Birouri", 8001, 5, AssetStore);
        QDate d(2026, 1, 31);
        for (int i = 0; i < 36; ++i) {
            con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) "
                                       "values (1, %1, :d, 333.3333)").arg(source),
                        db::params({{QStringLiteral("d"), d}}));
            d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1);
        }
        const int productie = scalar(QStringLiteral("select IdCentruCost from _C_CentruCost where Name = 'Productie'")).toInt();
        con.execute(QStringLiteral("insert into _MF_FisaXCentruCost (IdFisaXCentruCost, IdSpatiu, IdFisaMF, IdCentruCost1, Procent) "
                                   "values (%1, 1, %2, %3, 100)")
                        .arg(nextId(QStringLiteral("FisaXCentruCost")))
                        .arg(source)
                        .arg(productie));
        card("Scaun", 8002, 1, AssetStore);
        card("Dulap scos", 8003, 3, AssetStore, assets::CardStateOutOfUse);
        card("Raft fara gestiune", 8004, 3, 0);
        card("Lampi", 8005, 4, AssetStore, assets::CardStateActive, 1);
    }

    TFFDocumentMF* open(const char* action)
    {
        TFFDocumentMF* f = nullptr;
        {
            Said said;
            f = openScreen<TFFDocumentMF>(QString::fromLatin1(action));
            EXPECT_NE(f, nullptr) << said.text();
        }
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    static QStringList save(TFFDocumentMF* f)
    {
        Said said;
        ClickAction(f, "acSalveaza");
        return said.lines;
    }

    static void newDocument(TFFDocumentMF* f, const QDate& day)
    {
        ClickAction(f, "acNewMaster");
        ASSERT_TRUE(f->InDetailView);
        ASSERT_TRUE(PickDate(f, "edDataDocument", day));
    }
};

} // namespace

TEST_P(DecompositionTest, AFixedAssetSplitsIntoNewCardsThatKeepItsValuesAndMonths)
{
    auto* f = open("acPVDescompunereMF");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ClassOrKindName(f), QStringLiteral("TFFPVMFDescompunere"));
    ASSERT_NO_FATAL_FAILURE(newDocument(f, QDate(2026, 3, 10)));
    auto* bo = qobject_cast<TFBOPVMFDescompunere*>(f->BODocumentMF());
    ASSERT_NE(bo, nullptr);

    // No line before the source card.
    {
        Said said;
        ClickAction(f, "acAddDetail");
        EXPECT_TRUE(said.lines.join(QLatin1Char(' ')).contains(QStringLiteral("Alegeti fisa obiectului de inventar sursa!")))
            << said.text();
    }
    // Offered: fixed assets of more than one unit, in a warehouse, neither
    // out of use nor scrapped.
    for (const char* refused : {"8002", "8003", "8004", "8005"})
        EXPECT_FALSE(offerCard(f, refused, false)) << refused;
    ASSERT_TRUE(offerCard(f, "8001", true));
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("CantInit"))->asInteger(), 5);

    // The line starts with the source's name and number.
    EXPECT_EQ(addPart(f, QStringLiteral("Birou A"), QStringLiteral("8101"), QStringLiteral("2")), QStringList());
    ds::DataSet* d = bo->Detail();
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdFisaMFSursa"))->asInteger(), source);
    const int destA = d->fieldByName(QStringLiteral("IdFisaMFDest"))->asInteger();
    EXPECT_NE(destA, 0) << "the new card's id is reserved with the line";
    EXPECT_EQ(addPart(f, QStringLiteral("Birou B"), QStringLiteral("8102"), QStringLiteral("3")), QStringList());
    const int destB = d->fieldByName(QStringLiteral("IdFisaMFDest"))->asInteger();

    // 2 + 3 leaves nothing on the source; 2 + 0 is no quantity.
    EXPECT_TRUE(save(f).join(QLatin1Char(' ')).contains(QStringLiteral("Suma cantitatilor rezultate")));
    TypeInCell(f->DBGrid2(), 1, "CantDest", QStringLiteral("0"));
    EXPECT_TRUE(save(f).join(QLatin1Char(' ')).contains(QStringLiteral("cantitate pozitiva")));
    TypeInCell(f->DBGrid2(), 1, "CantDest", QStringLiteral("2"));
    // Saved unconfirmed: the group, no card yet.
    EXPECT_EQ(save(f), QStringList());
    const int group = m->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_DocumentMasterXDocument where IdDocumentMFMaster = %1").arg(group)).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Fisa where IdFisaMF in (%1, %2)").arg(destA).arg(destB)).toInt(), 0);

    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());

    // The test's own shares of 12,000.0000 entry / initial and 10,000.0003 current.
    const qint64 enter = 120000000, current = 100000003, month = 3333333;
    const QString expected = QStringLiteral("%1|%2|%3|%4|%5");
    auto cardRow = [&](int c) {
        return rows(QStringLiteral("select Denumire, NrInventar, Cant, cast(EnterValue * 10000 as bigint), "
                                   "cast(CurrentValue * 10000 as bigint) from _MF_Fisa where IdFisaMF = %1").arg(c))
            .join(QLatin1Char(';'));
    };
    const qint64 e2 = shareOf(enter, 2, 5), c2 = shareOf(current, 2, 5);
    EXPECT_EQ(cardRow(destA), expected.arg("Birou A").arg(8101).arg(2).arg(e2).arg(c2));
    EXPECT_EQ(cardRow(destB), expected.arg("Birou B").arg(8102).arg(2).arg(e2).arg(c2));
    EXPECT_EQ(cardRow(source), expected.arg("Birouri").arg(8001).arg(1).arg(enter - 2 * e2).arg(current - 2 * c2));
    EXPECT_EQ(c2, 40000001) << "the share rounds half to even";
    // Every month not yet depreciated is split the same way, and still sums up.
    const qint64 m2 = shareOf(month, 2, 5);
    EXPECT_EQ(rows(QStringLiteral("select IdFisaMF, count(*), cast(sum(Amortizare) * 10000 as bigint) from _MF_AmortizareProgramata "
                                  "where IdFisaMF in (%1, %2, %3) group by IdFisaMF order by IdFisaMF")
                       .arg(source).arg(destA).arg(destB)),
              (QStringList{QStringLiteral("%1|36|%2").arg(source).arg(36 * (month - 2 * m2)),
                           QStringLiteral("%1|36|%2").arg(destA).arg(36 * m2),
                           QStringLiteral("%1|36|%2").arg(destB).arg(36 * m2)}));
    // The new cards carry the source's split; the source changed through a new row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaXCentruCost where IdFisaMF = %1").arg(destA)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaIstoric where IdFisaMF = %1").arg(source)).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Document D join _MF_DocumentMasterXDocument X on "
                                    "X.IdDocumentMF = D.IdDocumentMF where X.IdDocumentMFMaster = %1 and D.IsConfirmat = 1 "
                                    "and D.IdFisaIstoricNew is not null").arg(group)).toInt(), 3);
    EXPECT_TRUE(scalar(QStringLiteral("select NumarDocument from _MF_DocumentMaster where IdDocumentMFMaster = %1").arg(group)).isNull())
        << "the fixed assets' kind has no counter";

    // Posted: what the new cards took, from their rows, from the source's
    // asset account to theirs and their share of the depreciation done back.
    const auto [taken, done] = heldByRows(QStringLiteral("IdFisaMF in (%1, %2)").arg(destA).arg(destB));
    EXPECT_EQ(taken, 2 * e2);
    EXPECT_EQ(postedSums("IdDocumentMFMaster", group),
              (QMap<QString, qint64>{{QStringLiteral("2131|2131"), taken}, {QStringLiteral("2813|2813"), done}}));

    // Nothing is left to save again: the confirmed group offers no
    // "Salveaza", and the cards stay as they are.
    const QString before = cardRow(source);
    f->ActionList1Update();
    EXPECT_FALSE(f->acSalveaza()->isVisible() && f->acSalveaza()->isEnabled());
    EXPECT_EQ(cardRow(source), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Fisa where IdFisaMF in (%1, %2)").arg(destA).arg(destB)).toInt(), 2);

    // "Deconfirmare" (on the list): the new cards go with their months, the
    // source is whole again on the row it had.
    ClickAction(f, "acMasterDetail");
    ASSERT_FALSE(f->InDetailView);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocumentMFMaster", group));
    {
        Said said;
        f->ActionList1Update();
        ASSERT_TRUE(f->acDeconfirmare()->isVisible());
        ClickAction(f, "acDeconfirmare");
        ASSERT_FALSE(said.lines.isEmpty());
        EXPECT_EQ(said.lines.last(), QStringLiteral("Documentul s-a deconfirmat cu succes!")) << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Fisa where IdFisaMF in (%1, %2)").arg(destA).arg(destB)).toInt(), 0);
    EXPECT_EQ(cardRow(source), expected.arg("Birouri").arg(8001).arg(5).arg(enter).arg(current));
    EXPECT_EQ(rows(QStringLiteral("select count(*), cast(sum(Amortizare) * 10000 as bigint) from _MF_AmortizareProgramata "
                                  "where IdFisaMF = %1").arg(source)),
              QStringList{QStringLiteral("36|%1").arg(36 * month)});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaIstoric where IdFisaMF = %1").arg(source)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _MF_DocumentMaster where IdDocumentMFMaster = %1").arg(group)).toInt(), 0);
    EXPECT_TRUE(postedSums("IdDocumentMFMaster", group).isEmpty()) << "the notes go with the confirmation";
    f->close();
}

TEST_P(DecompositionTest, AnInventoryObjectDecompositionIsNumberedWhenConfirmed)
{
    auto* f = open("acPVDescompunereObInv");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ClassOrKindName(f), QStringLiteral("TFFPVObInvDescompunere"));
    ASSERT_NO_FATAL_FAILURE(newDocument(f, QDate(2026, 3, 10)));
    EXPECT_FALSE(offerCard(f, "8001", false)) << "a fixed asset is not an inventory object";
    ASSERT_TRUE(offerCard(f, "8005", true));
    EXPECT_EQ(addPart(f, QStringLiteral("Lampa"), QStringLiteral("8501"), QStringLiteral("3")), QStringList());
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    ds::DataSet* m = f->BODocumentMF()->Master();
    const int group = m->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    EXPECT_FALSE(scalar(QStringLiteral("select NumarDocument from _MF_DocumentMaster where IdDocumentMFMaster = %1").arg(group))
                     .toString()
                     .isEmpty());
    const int lampa = scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where NrInventar = 8501")).toInt();
    EXPECT_EQ(rows(QStringLiteral("select IsObiectInventar, Cant from _MF_Fisa where IdFisaMF = %1").arg(lampa)),
              QStringList{QStringLiteral("1|3")});
    const auto [taken, done] = heldByRows(QStringLiteral("IdFisaMF = %1").arg(lampa));
    // An inventory object of no class posts on the inventory objects' own
    // account (its use is credited to it too), never on the fixed assets'.
    EXPECT_EQ(postedSums("IdDocumentMFMaster", group), (QMap<QString, qint64>{{QStringLiteral("303|303"), taken + done}}));

    f->close();
}

// A decomposition saved unconfirmed in a month that is then closed stays
// when its user deletes it, told that the month refuses the delete; once
// the month is open again the delete takes the group and its lines.
TEST_P(DecompositionTest, AnUnconfirmedDecompositionOfAClosedMonthIsNotDeleted)
{
    auto* f = open("acPVDescompunereMF");
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(newDocument(f, QDate(2026, 3, 10)));
    ASSERT_TRUE(offerCard(f, "8001", true));
    EXPECT_EQ(addPart(f, QStringLiteral("Birou A"), QStringLiteral("8101"), QStringLiteral("2")), QStringList());
    ASSERT_EQ(save(f), QStringList());
    ds::DataSet* m = f->BODocumentMF()->Master();
    const int group = m->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    const QString lines =
        QStringLiteral("select count(*) from _MF_DocumentMasterXDocument where IdDocumentMFMaster = %1").arg(group);
    ASSERT_EQ(scalar(lines).toInt(), 2);
    ClickAction(f, "acMasterDetail");
    ASSERT_FALSE(f->InDetailView);

    for (const int state : {0, 1}) {
        SCOPED_TRACE(state);
        programConnection().execute(
            QStringLiteral("update _C_AccountPeriod set State = :s where StartDate <= :d and EndDate >= :d"),
            db::params({{QStringLiteral("s"), state}, {QStringLiteral("d"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))}}));
        ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocumentMFMaster", group));
        Said said;
        f->ActionList1Update();
        ASSERT_TRUE(f->acStergere()->isVisible());
        ClickAction(f, "acStergere");
        const bool closed = state == 0;
        EXPECT_EQ(said.lines.contains(
                      QStringLiteral("Luna contabila a documentului este inchisa: documentul nu se poate sterge!")),
                  closed)
            << said.text();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_DocumentMaster where IdDocumentMFMaster = %1").arg(group))
                      .toInt(),
                  closed ? 1 : 0);
        EXPECT_EQ(scalar(lines).toInt(), closed ? 2 : 0);
    }
    f->close();
}

PV_INSTANTIATE_DB_TEST(DecompositionTest);
