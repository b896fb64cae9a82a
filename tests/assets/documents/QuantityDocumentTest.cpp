// The quantity documents through their screen, both engines: an inventory
// object received with four units on hand; "Adauga Ob Inv" chooses it and
// opens its stock, a line takes three at the entry's cost; confirming takes
// them out of stock and lowers the object's quantity and value through a
// new history row, once; the last unit taken, the object is scrapped.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "assets/database/DocumentKindsMF.h"
#include "assets/documents/quantity/BODocumentMFCantitate.h"
#include "assets/documents/quantity/FDocumentObInvCantitate.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/FLookupForm.h"
#include "tests/assets/documents/DocumentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class QuantityDocumentTest : public DocumentFixture {
protected:
    int card = 0;
    int entry = 0;

    void SetUp() override
    {
        DocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Four units received at 250.00, and the inventory object made of
        // that line, in use on Productie.
        Goods goods;
        goods.product = AssetProduct;
        goods.store = AssetStore;
        goods.quantity = 4;
        goods.price = 250;
        const int reception = bringIn(QStringLiteral("TFBODocTestReceptieMF"), goods);
        const int line = scalar(QStringLiteral("select IdElemDocument from _ElemDocument where IdDocument = %1").arg(reception)).toInt();
        entry = scalar(QStringLiteral("select IdElemTran from _ElemTranzactie where IdElemDocument = %1").arg(line)).toInt();
        card = insertCard(QStringLiteral("Scaun ergonomic"), assets::CardStateActive, 12, 1, 1);
        for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
            programConnection().execute(QStringLiteral("update %1 set NrInventar = 7301, Cant = 4, EnterValue = 1000, InitialValue = 1000, "
                                                       "CurrentValue = 1000, IdElemDocumentIntrare = %2, IdCentruCost = 9101 "
                                                       "where IdFisaMF = %3")
                                            .arg(QString::fromLatin1(table))
                                            .arg(line)
                                            .arg(card));
    }

    // "Adauga Ob Inv": the object of that number chosen, `quantity` taken
    // from its stock; what the program said.
    static QStringList take(TFFDocumentObInvCantitate* f, const char* inventory, const char* quantity)
    {
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* picker = qobject_cast<TFFLookupForm*>(&d)) {
                picker->edFiltrare1->clear();
                QTest::keyClicks(picker->edFiltrare1, QString::fromLatin1(inventory));
                Click(picker, "btnAdauga");
                return d.result();
            }
            if (auto* stock = qobject_cast<TFFStocOut*>(&d)) {
                TypeInto(stock->edCant(), QString::fromLatin1(quantity));
                QTest::mouseClick(stock->btnAdauga(), Qt::LeftButton);
            }
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acAdaugaMF");
        return said.lines;
    }

    QString cardState()
    {
        return rows(QStringLiteral("select S.Cod, F.Cant, cast(round(F.CurrentValue * 100) as integer), "
                                   "(select count(*) from _MF_FisaIstoric H where H.IdFisaMF = F.IdFisaMF), "
                                   "(select cast(round(E.CantUV) as integer) from _ElemStoc E where E.IdElemTran = %2) "
                                   "from _MF_Fisa F join _ElemDictionar S on S.IdElemDic = F.IdStare where F.IdFisaMF = %1")
                        .arg(card)
                        .arg(entry))
            .join(QLatin1Char(';'));
    }
};

} // namespace

TEST_P(QuantityDocumentTest, AnObjectsStockTakenOutLowersItsQuantityAndValueOnceAndTheLastUnitScrapsIt)
{
    auto* f = open<TFFDocumentObInvCantitate>("acBonConsumObInv");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ClassOrKindName(f), QStringLiteral("TFFDocumentObInvConsum"));
    TFBODocumentMFCantitate* bo = f->BOCantitate();
    EXPECT_EQ(bo->BODocument()->IdTipTran(), assets::TranQuantityObInv);
    ClickAction(f, "acReciteste");
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    pickDate(f, QDate(2026, 6, 15));
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Alegeti fisa obiectului de inventar!")});

    EXPECT_EQ(take(f, "7301", "3"), QStringList());
    ds::DataSet* lines = bo->Detail();
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdFisaMF"))->asInteger(), card);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(3));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Cant"))->asMoney(), Money::fromInt(3));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromInt(250));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("BBD"))->asDateTime().date(), bo->GetServerDate().addDays(1000000));
    // Saved unconfirmed: the card as it was, the stock held, not taken.
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(750)) << "3 x 250.00";
    EXPECT_EQ(cardState().toStdString(), "A|4|100000|1|4");
    // Confirmed: three units out of stock, the object holds one of 250.00.
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(cardState().toStdString(), "A|1|25000|2|1");
    // Applied once: the procedure run again (as a second session would)
    // changes nothing.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocumentMF"), bo->Master()->fieldByName(QStringLiteral("IdDocumentMF"))->value());
    p.set(QStringLiteral("@IdFisaIstoricOld"), bo->Master()->fieldByName(QStringLiteral("IdFisaIstoricOld"))->value());
    programConnection().callProcedure(QStringLiteral("_MF_DoCantitateMF"), p);
    EXPECT_EQ(cardState().toStdString(), "A|1|25000|2|1") << "applied once";

    // The last unit: the object is scrapped.
    ClickAction(f, "acMasterDetail");
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    pickDate(f, QDate(2026, 6, 20));
    EXPECT_EQ(take(f, "7301", "1"), QStringList());
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(cardState().toStdString(), "C|0|0|3|0");
}

PV_INSTANTIATE_DB_TEST(QuantityDocumentTest);

// A fixed asset of four units, a quarter of it depreciated: one unit taken
// out of management takes a quarter of its value (1,000.00), of the
// depreciation done on it (250.00) and of every month still to come; the
// note puts the depreciation against the asset and the net book value to
// 6583.
TEST_P(QuantityDocumentTest, UnitsOfAFixedAssetTakeTheirShareOfItsValueDepreciationAndSchedule)
{
    auto& con = programConnection();
    Goods goods;
    goods.product = AssetProduct;
    goods.store = AssetStore;
    goods.quantity = 4;
    goods.price = 1000;
    const int reception = bringIn(QStringLiteral("TFBODocTestReceptieMF"), goods);
    const int line = scalar(QStringLiteral("select IdElemDocument from _ElemDocument where IdDocument = %1").arg(reception)).toInt();
    const int laptops = insertCard(QStringLiteral("Laptopuri"), assets::CardStateActive, 16, 1, 0);
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("update %1 set NrInventar = 7401, Cant = 4, EnterValue = 4000, InitialValue = 4000, "
                                   "CurrentValue = 3000, IdElemDocumentIntrare = %2, IdCentruCost = 9101 where IdFisaMF = %3")
                        .arg(QString::fromLatin1(table))
                        .arg(line)
                        .arg(laptops));
    // Sixteen months of 250.00: four done, twelve to come.
    for (int m = 0; m < 16; ++m)
        con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare, IdDocumentMF) "
                                   "values (1, :f, :d, 250, :x)"),
                    db::params({{QStringLiteral("f"), laptops},
                                {QStringLiteral("d"), QDate(2026, 2, 1).addMonths(m).addDays(-1)},
                                {QStringLiteral("x"), m < 4 ? QVariant(-1) : QVariant()}}));
    const QString card = QStringLiteral("select F.Cant, cast(round(F.InitialValue * 100) as integer), "
                                        "cast(round(F.CurrentValue * 100) as integer) from _MF_Fisa F where F.IdFisaMF = %1")
                             .arg(laptops);
    const QString schedule = QStringLiteral("select count(*), cast(round(sum(Amortizare) * 100) as integer) from _MF_AmortizareProgramata "
                                            "where IdFisaMF = %1 and IdDocumentMF is null group by Amortizare")
                                 .arg(laptops);

    auto* f = open<TFFDocumentObInvCantitate>("acConsumMF");
    ASSERT_NE(f, nullptr);
    TFBODocumentMFCantitate* bo = f->BOCantitate();
    EXPECT_EQ(bo->BODocument()->IdTipTran(), assets::TranQuantityMF);
    ClickAction(f, "acReciteste");
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    pickDate(f, QDate(2026, 6, 15));
    EXPECT_EQ(take(f, "7401", "1"), QStringList());
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const int document = bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    EXPECT_EQ(rows(card), QStringList{QStringLiteral("3|300000|225000")});
    EXPECT_EQ(rows(schedule), QStringList{QStringLiteral("12|225000")}) << "each month to come at 187.50";
    EXPECT_EQ(postedSums("IdDocument", document),
              (QMap<QString, qint64>{{QStringLiteral("2813|2131"), Money::fromInt(250).raw()},
                                     {QStringLiteral("6583|2131"), Money::fromInt(750).raw()}}));

    // "Deconfirmare" on the screen, answered Yes: four units of 4,000.00
    // again, 1,000.00 of it depreciated, twelve months of 250.00 to come,
    // the unit back in the card's stock and no note left.
    f->ActionList1Update();
    ASSERT_TRUE(f->acDeconfirmare()->isVisible() && f->acDeconfirmare()->isEnabled());
    {
        Said yes;
        ClickAction(f, "acDeconfirmare");
        EXPECT_EQ(yes.lines, (QStringList{QStringLiteral("Doriti sa deconfirmati documentul?"),
                                          QStringLiteral("Documentul s-a deconfirmat cu succes!")}));
    }
    EXPECT_EQ(rows(card), QStringList{QStringLiteral("4|400000|300000")});
    EXPECT_EQ(rows(schedule), QStringList{QStringLiteral("12|300000")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_CantitateAmortizare")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(sum(S.CantUV)) as integer) from _ElemStoc S inner join _ElemTranzactie T "
                                    "on T.IdSpatiu = S.IdSpatiu and T.IdElemTran = S.IdElemTran where T.IdElemDocument = %1 and T.Sens = 1")
                         .arg(line))
                  .toInt(),
              4);
    EXPECT_EQ(postedSums("IdDocument", document), (QMap<QString, qint64>{}));
    // Confirmed again it takes the same share once more.
    f->ActionList1Update();
    Click(f, "chkConfirmat");
    f->ActionList1Update();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(rows(card), QStringList{QStringLiteral("3|300000|225000")});
    EXPECT_EQ(rows(schedule), QStringList{QStringLiteral("12|225000")});
}

TEST_P(QuantityDocumentTest, AUnitOfThreeLeavesASchedulesThatSumsToTheNetValueLeft)
{
    auto& con = programConnection();
    Goods goods;
    goods.product = AssetProduct;
    goods.store = AssetStore;
    goods.quantity = 3;
    goods.price = 400;
    const int reception = bringIn(QStringLiteral("TFBODocTestReceptieMF"), goods);
    const int line = scalar(QStringLiteral("select IdElemDocument from _ElemDocument where IdDocument = %1").arg(reception)).toInt();
    const int desks = insertCard(QStringLiteral("Birouri"), assets::CardStateActive, 12, 1, 0);
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("update %1 set NrInventar = 7402, Cant = 3, EnterValue = 1200, InitialValue = 1200, "
                                   "CurrentValue = 1200, IdElemDocumentIntrare = %2, IdCentruCost = 9101 where IdFisaMF = %3")
                        .arg(QString::fromLatin1(table))
                        .arg(line)
                        .arg(desks));
    // Twelve months of 100.00 to come: a third of each is 33.33 (a third of
    // 100.00 is 33.333...), twelve of them 399.96, but the unit takes a
    // third of 1,200.00, 400.00; the last month takes the 0.04 left.
    for (int m = 0; m < 12; ++m)
        con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) values (1, :f, :d, 100)"),
                    db::params({{QStringLiteral("f"), desks}, {QStringLiteral("d"), QDate(2026, 7, 1).addMonths(m).addDays(-1)}}));
    auto* f = open<TFFDocumentObInvCantitate>("acConsumMF");
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acReciteste");
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    pickDate(f, QDate(2026, 6, 15));
    EXPECT_EQ(take(f, "7402", "1"), QStringList());
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(rows(QStringLiteral("select F.Cant, cast(round(F.CurrentValue * 100) as integer) from _MF_Fisa F where F.IdFisaMF = %1")
                       .arg(desks)),
              QStringList{QStringLiteral("2|80000")});
    // The months left: eleven of 66.67 and the last of 66.63, 800.00 in all.
    EXPECT_EQ(rows(QStringLiteral("select count(*), cast(round(Amortizare * 100) as integer) from _MF_AmortizareProgramata "
                                  "where IdFisaMF = %1 and IdDocumentMF is null group by Amortizare order by Amortizare desc")
                       .arg(desks)),
              (QStringList{QStringLiteral("11|6667"), QStringLiteral("1|6663")}));
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(sum(Amortizare) * 100) as integer) from _MF_CantitateAmortizare")).toInt(), 40000);
}
