// The movement vouchers through their screens, both engines: the cards of
// the source cost centre offered, the receiver on every card added, the
// destination split checked at every save, and a confirmed voucher moving
// each card through a new history row (person, split, cost centre) once;
// the inventory objects' voucher undone by "Anulare doc".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "assets/cards/BOFisaMF.h"
#include "assets/cards/FFisaMF.h"
#include "assets/documents/composition/BOPVMFCompunere.h"
#include "assets/documents/composition/FPVMFCompunere.h"
#include "assets/documents/movement/BOBonMiscareMF.h"
#include "assets/documents/movement/FBonMiscareMF.h"
#include "framework/forms/FLookupForm.h"
#include "tests/assets/documents/DocumentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

constexpr int Productie = 9101, Administrativ = 9104;

class MovementVoucherTest : public DocumentFixture {
protected:
    int lathe = 0, mill = 0;
    QString receiver;
    int receiverId = 0;

    void SetUp() override
    {
        DocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // The departments' type is the first cost-centre level.
        con.execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1, VizibilMF = 1 where IdTipCentruCost = 9001"));
        // Two cards in use: the lathe has no cost centre, the mill is on
        // Administrativ.
        lathe = insertCard(QStringLiteral("Strung CNC"), assets::CardStateActive, 36, 1);
        mill = insertCard(QStringLiteral("Freza"), assets::CardStateActive, 36, 1);
        for (const auto& [c, nr] : {std::pair{lathe, 7101}, std::pair{mill, 7102}})
            for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
                con.execute(QStringLiteral("update %1 set NrInventar = %2 where IdFisaMF = %3").arg(QString::fromLatin1(table)).arg(nr).arg(c));
        for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
            con.execute(QStringLiteral("update %1 set IdCentruCost = %2 where IdFisaMF = %3")
                            .arg(QString::fromLatin1(table))
                            .arg(Administrativ)
                            .arg(mill));
        const auto person = con.select(QStringLiteral("select IdPersoana, Nume from _Persoana where IsActiv = 1 order by Nume"));
        ASSERT_FALSE(person.isEmpty());
        receiverId = person.rows[0][0].toInt();
        receiver = person.rows[0][1].toString();
    }

    // "Adauga": the card of that inventory number typed in the picker;
    // what the program said, and whether the picker offered it.
    static QStringList addCard(TFFBonMiscareMF* f, const char* inventory, bool* offered = nullptr)
    {
        Said said;
        bool shown = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            if (offered)
                *offered = false;
            picker->edFiltrare1->clear();
            QTest::keyClicks(picker->edFiltrare1, QString::fromLatin1(inventory));
            if (offered)
                *offered = !f->BOBon()->MijlocFix()->isEmpty();
            shown = true;
            if (f->BOBon()->MijlocFix()->isEmpty())
                return int(QDialog::Rejected);
            Click(picker, "btnAdauga");
            return d.result();
        });
        ClickAction(f, "acAddDetail");
        EXPECT_TRUE(shown) << "no card picker";
        return said.lines;
    }

    // The cost centre `name` chosen in the picker the button `button` opens.
    static QStringList pickCostCentre(TFFBonMiscareMF* f, const char* button, const char* name)
    {
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* box = Control<QLineEdit>(&d, "Edit1"))
                QTest::keyClicks(box, QString::fromLatin1(name));
            Click(&d, "btnAdauga");
            return d.result();
        });
        f->ActionList1Update();
        Click(f, button);
        return said.lines;
    }

    // A split row on the cost centre `name` ("Adauga" of the split).
    static QStringList addSplit(TFFBonMiscareMF* f, const char* name) { return pickCostCentre(f, "btnAdaugaSplit", name); }
    // The source cost centre ("..." beside "Sursa").
    static QStringList chooseSource(TFFBonMiscareMF* f, const char* name) { return pickCostCentre(f, "btnSursa", name); }

    db::Connection& con() { return programConnection(); }

    QString cardState(int card)
    {
        return rows(QStringLiteral("select coalesce(C.Name, '-'), F.IdPersoanaResponsabil, "
                                   "(select count(*) from _MF_FisaIstoric H where H.IdFisaMF = F.IdFisaMF), "
                                   "(select count(*) from _MF_FisaXCentruCost S where S.IdFisaMF = F.IdFisaMF) "
                                   "from _MF_Fisa F left join _C_CentruCost C on C.IdCentruCost = F.IdCentruCost "
                                   "where F.IdFisaMF = %1")
                        .arg(card))
            .join(QLatin1Char(';'));
    }

    QStringList cardSplit(int card)
    {
        return rows(QStringLiteral("select C.Name, cast(S.Procent as integer) from _MF_FisaXCentruCost S join _C_CentruCost C "
                                   "on C.IdCentruCost = S.IdCentruCost1 where S.IdFisaMF = %1 order by C.Name")
                        .arg(card));
    }
};

} // namespace

TEST_P(MovementVoucherTest, AConfirmedVoucherMovesItsCardsToTheReceiverAndTheDestinationSplitOnce)
{
    auto* f = open<TFFBonMiscareMF>("acBonMiscare");
    ASSERT_NE(f, nullptr);
    TFBOBonMiscareMF* bo = f->BOBon();
    EXPECT_EQ(bo->Master()->params().value(QStringLiteral("IdTipTran")).toInt(), -110007);
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    ASSERT_TRUE(Pick(f, "lcbPrimitor", receiver));

    // Without a source only the cards without a cost centre are offered.
    bool offered = true;
    addCard(f, "7102", &offered);
    EXPECT_FALSE(offered) << "the mill is on Administrativ";
    EXPECT_EQ(addCard(f, "7101"), QStringList());
    ds::DataSet* lines = bo->Detail();
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("IdPersoanaResponsabil_1"))->asInteger(), receiverId);
    EXPECT_EQ(addCard(f, "7101"), QStringList{QStringLiteral("S-a introdus deja obiectul ales!")});
    EXPECT_EQ(lines->recordCount(), 1);
    // The receiver and the source stay while cards are on the voucher.
    {
        Said said;
        Click(f, "btnSursa");
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu puteti modifica sursa daca aveti introduse articole!")});
    }

    // The split: none, then 60 + 30, then 60 + 40.
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Introduceti centre de cost!")});
    EXPECT_EQ(addSplit(f, "Productie"), QStringList());
    ds::DataSet* split = bo->Split();
    ASSERT_EQ(split->recordCount(), 1);
    EXPECT_EQ(split->fieldByName(QStringLiteral("Procent"))->asInteger(), 100) << "a new row starts at 100";
    auto* grid = Control<wdg::DBGrid>(f, "grdSplit");
    ASSERT_NE(grid, nullptr);
    TypeInCell(grid, 0, "Procent", QStringLiteral("60"));
    EXPECT_EQ(addSplit(f, "Productie"), QStringList());
    ASSERT_EQ(split->recordCount(), 2);
    // A letter typed in the department's column opens its picker with it.
    EXPECT_EQ(typeCostCentre(grid, 1, "CentruCost1", QStringLiteral("Administrativ")), QStringLiteral("A"));
    EXPECT_EQ(split->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger(), Administrativ);
    TypeInCell(grid, 1, "Procent", QStringLiteral("30"));
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Valoarea alocata pe centrele de cost trebuie sa fie 100!")});
    TypeInCell(grid, 1, "Procent", QStringLiteral("40"));

    // Saved unconfirmed: rows and the new history row, the card as it was.
    const QString before = cardState(lathe);
    EXPECT_EQ(before.toStdString(), "-||1|0");
    EXPECT_EQ(save(f), QStringList());
    const int head = bo->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _MF_DocumentMasterMutareCC where IdDocumentMFMaster = %1").arg(head)),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(cardState(lathe).toStdString(), "-||2|0");
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString().isEmpty());

    // Confirmed: numbered, the card on its new row with the receiver, the
    // split and the split's first cost centre.
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    EXPECT_FALSE(bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString().isEmpty());
    EXPECT_EQ(cardState(lathe).toStdString(), QStringLiteral("Productie|%1|2|2").arg(receiverId).toStdString());
    EXPECT_EQ(cardSplit(lathe), (QStringList{QStringLiteral("Administrativ|40"), QStringLiteral("Productie|60")}));
    // The card's earlier row kept no split (it had none); the new row keeps the voucher's.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _MF_FisaIstoricXCentruCost X join _MF_Fisa F on F.IdFisaIstoric = "
                                  "X.IdFisaIstoric where F.IdFisaMF = %1").arg(lathe)),
              QStringList{QStringLiteral("2")});
    // Applied once: the procedure run again (as a second session would)
    // changes nothing.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocumentMFMaster"), head);
    con().callProcedure(QStringLiteral("_MF_DoModificareGestiune"), p);
    EXPECT_EQ(cardState(lathe).toStdString(), QStringLiteral("Productie|%1|2|2").arg(receiverId).toStdString());
    EXPECT_EQ(cardSplit(lathe), (QStringList{QStringLiteral("Administrativ|40"), QStringLiteral("Productie|60")}));
    // The confirmed voucher takes no more cards.
    f->ActionList1Update();
    EXPECT_FALSE(f->acAddDetail()->isVisible() && f->acAddDetail()->isEnabled());
}

TEST_P(MovementVoucherTest, AnInventoryObjectVoucherIsUndoneByAnulareDoc)
{
    auto& con = programConnection();
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("update %1 set IsObiectInventar = 1 where IdFisaMF = %2").arg(QString::fromLatin1(table)).arg(mill));
    auto* f = open<TFFBonMiscareMF>("acBonMiscareObInv");
    ASSERT_NE(f, nullptr);
    TFBOBonMiscareMF* bo = f->BOBon();
    EXPECT_EQ(bo->Master()->params().value(QStringLiteral("IdTipTran")).toInt(), -120036);
    ClickAction(f, "acNewMaster");
    // The source: Administrativ; the inventory object on it is offered.
    EXPECT_EQ(chooseSource(f, "Administrativ"), QStringList());
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("CentruCostSursa"))->asString(), QStringLiteral("Administrativ"));
    bool offered = true;
    addCard(f, "7101", &offered);
    EXPECT_FALSE(offered) << "the lathe is a fixed asset";
    EXPECT_EQ(addCard(f, "7102"), QStringList());
    EXPECT_EQ(addSplit(f, "Productie"), QStringList());
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(cardState(mill).toStdString(), "Productie||2|1");
    const int head = bo->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();

    // "Anulare doc": the card back on its row, the voucher cancelled.
    f->ActionList1Update();
    ASSERT_TRUE(f->acAnuleazaDocument()->isVisible());
    ASSERT_TRUE(f->acAnuleazaDocument()->isEnabled());
    {
        Said said;
        Click(f, "btnAnuleazaDocument");
        EXPECT_EQ(said.lines, (QStringList{QStringLiteral("Doriti sa anulati documentul?"), QStringLiteral("Documentul s-a anulat.")}));
    }
    EXPECT_FALSE(f->InDetailView);
    EXPECT_EQ(cardState(mill).toStdString(), "Administrativ||2|0");
    EXPECT_EQ(rows(QStringLiteral("select IsAnulat from _MF_DocumentMaster where IdDocumentMFMaster = %1").arg(head)),
              QStringList{QStringLiteral("1")});
}

PV_INSTANTIATE_DB_TEST(MovementVoucherTest);

TEST_P(MovementVoucherTest, AScrappingPVScrapsTheObjectsOfItsSourceOnceAndPostsTheirValue)
{
    auto& con = programConnection();
    // The mill, an inventory object of no class, and the chairs of a class
    // with its own accounts (214 / 2814), 4,000.00 of them used up.
    const int chairs = insertCard(QStringLiteral("Scaune sala"), assets::CardStateActive, 36, 1, 1);
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"}) {
        con.execute(QStringLiteral("update %1 set IsObiectInventar = 1 where IdFisaMF = %2").arg(QString::fromLatin1(table)).arg(mill));
        con.execute(QStringLiteral("update %1 set NrInventar = 7103, IdCentruCost = %2, CurrentValue = 8000, "
                                   "IdClasaMF = (select IdClasaMF from _MF_Clasa where Cod = '3.1') where IdFisaMF = %3")
                        .arg(QString::fromLatin1(table))
                        .arg(Administrativ)
                        .arg(chairs));
    }
    auto* f = open<TFFBonMiscareMF>("acPVScoatereUzObInv");
    ASSERT_NE(f, nullptr);
    TFBOBonMiscareMF* bo = f->BOBon();
    EXPECT_EQ(bo->Master()->params().value(QStringLiteral("IdTipTran")).toInt(), assets::TranScrappingObInvMaster);
    ClickAction(f, "acNewMaster");
    // Without a source the object of Administrativ is not offered.
    bool offered = true;
    addCard(f, "7102", &offered);
    EXPECT_FALSE(offered);
    EXPECT_EQ(chooseSource(f, "Administrativ"), QStringList());
    EXPECT_EQ(addCard(f, "7102"), QStringList());
    ds::DataSet* lines = bo->Detail();
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("IdTipTran"))->asInteger(), assets::TranScrappingObInv);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("CurrentValue"))->asMoney(), Money::fromInt(12000));
    EXPECT_EQ(addCard(f, "7103"), QStringList());
    ASSERT_EQ(lines->recordCount(), 2);
    {
        Said said;
        Click(f, "btnSursa");
        EXPECT_EQ(said.lines,
                  QStringList{QStringLiteral("Nu puteti alege centre de cost daca aveti deja alese obiecte de inventar!")});
    }
    // No destination split is asked for.
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const int head = bo->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    EXPECT_FALSE(bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select S.Cod, (select count(*) from _MF_FisaIstoric H where H.IdFisaMF = F.IdFisaMF) "
                                  "from _MF_Fisa F join _ElemDictionar S on S.IdElemDic = F.IdStare where F.IdFisaMF = %1")
                       .arg(mill)),
              QStringList{QStringLiteral("C|2")});
    // Each object posts on its own accounts: the mill, of no class, on the
    // inventory objects' 303 (its value, nothing used up, to the expenses),
    // the chairs on their class's: what was used up against the object, the
    // rest to the expenses; the amounts as their rows before the PV held them.
    const auto before = [&](int card) {
        return heldByRows(QStringLiteral("IdFisaIstoric = (select min(IdFisaIstoric) from _MF_FisaIstoric where IdFisaMF = %1)").arg(card));
    };
    const auto [millValue, millUsed] = before(mill);
    const auto [chairsValue, chairsUsed] = before(chairs);
    EXPECT_EQ(millUsed, 0);
    EXPECT_EQ(chairsUsed, Money::fromInt(4000).raw());
    EXPECT_EQ(postedSums("IdDocumentMFMaster", head),
              (QMap<QString, qint64>{{QStringLiteral("6583|303"), millValue - millUsed},
                                     {QStringLiteral("6583|214"), chairsValue - chairsUsed},
                                     {QStringLiteral("2814|214"), chairsUsed}}));
    // Scrapped once: never offered again.
    ClickAction(f, "acMasterDetail");
    ClickAction(f, "acNewMaster");
    EXPECT_EQ(chooseSource(f, "Administrativ"), QStringList());
    offered = true;
    addCard(f, "7102", &offered);
    EXPECT_FALSE(offered);
}

TEST_P(MovementVoucherTest, AConsumptionVoucherPutsReceivedObjectsInUseWithTheSplitAndPostsTheirValue)
{
    auto& con = programConnection();
    // The mill: a received inventory object without a cost centre.
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("update %1 set IsObiectInventar = 1, IdStare = %2, IdCentruCost = null, DateBeginAmort = null where IdFisaMF = %3")
                        .arg(QString::fromLatin1(table))
                        .arg(assets::CardStateReceived)
                        .arg(mill));
    auto* f = open<TFFBonMiscareMF>("acBonConsumObInv2");
    ASSERT_NE(f, nullptr);
    TFBOBonMiscareMF* bo = f->BOBon();
    EXPECT_EQ(bo->Master()->params().value(QStringLiteral("IdTipTran")).toInt(), assets::TranConsumptionObInv);
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(Pick(f, "lcbPrimitor", receiver));
    // Only received objects: the lathe (in use, a fixed asset) is not offered.
    bool offered = true;
    addCard(f, "7101", &offered);
    EXPECT_FALSE(offered);
    EXPECT_EQ(addCard(f, "7102"), QStringList());
    ds::DataSet* lines = bo->Detail();
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("IdTipTran"))->asInteger(), assets::TranConsumptionObInvLine);
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("IdCentruCost_1"))->isNull()) << "the split gives the cost centres";
    EXPECT_TRUE(PickInCell(f->DBGrid2(), 0, "TipDeductibilitate", QStringLiteral("Nedeductibil")));
    {
        // Another receiver is refused while cards are on the voucher.
        Said said;
        auto* box = Control<QComboBox>(f, "lcbPrimitor");
        ASSERT_NE(box, nullptr);
        int other = -1;
        for (int i = 0; i < box->count() && other < 0; ++i)
            if (!box->itemText(i).isEmpty() && box->itemText(i) != receiver)
                other = i;
        ASSERT_GE(other, 0);
        Pick(f, "lcbPrimitor", box->itemText(other));
        EXPECT_FALSE(said.lines.isEmpty());
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPersoanaDest"))->asInteger(), receiverId);
    }
    EXPECT_EQ(addSplit(f, "Productie"), QStringList());
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const int head = bo->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    EXPECT_EQ(rows(QStringLiteral("select S.Cod, coalesce(C.Name, '-'), F.IdPersoanaResponsabil, F.DateBeginAmort from _MF_Fisa F "
                                  "join _ElemDictionar S on S.IdElemDic = F.IdStare left join _C_CentruCost C on C.IdCentruCost "
                                  "= F.IdCentruCost where F.IdFisaMF = %1").arg(mill)),
              QStringList{QStringLiteral("A|Productie|%1|%2").arg(receiverId).arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))});
    EXPECT_EQ(rows(QStringLiteral("select E.Nume from _MF_DocumentEx X join _ElemDictionar E on E.IdElemDic = X.IdTipDeductibilitate "
                                  "join _MF_Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentMF = X.IdDocumentMF "
                                  "where D.IdFisaMF = %1").arg(mill)),
              QStringList{QStringLiteral("Nedeductibil")});
    EXPECT_EQ(notes("IdDocumentMFMaster", head), QStringList{QStringLiteral("603|303|1200000")});
}

TEST_P(MovementVoucherTest, ACompositionMovesTheAbsorbedAssetsValuesIntoTheModernisedOneOnce)
{
    // The mill has 3,000.00 depreciated.
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con().execute(QStringLiteral("update %1 set CurrentValue = 9000 where IdFisaMF = %2").arg(QString::fromLatin1(table)).arg(mill));
    auto* f = open<TFFPVMFCompunere>("acCompunereMF");
    ASSERT_NE(f, nullptr);
    TFBOPVMFCompunere* bo = f->BOCompunere();
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    auto add = [&](const char* inventory) {
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->edFiltrare1->clear();
            QTest::keyClicks(picker->edFiltrare1, QString::fromLatin1(inventory));
            Click(picker, "btnAdauga");
            return d.result();
        });
        ClickAction(f, "acAddDetail");
        return said.lines;
    };
    EXPECT_EQ(add("7101"), QStringList());
    ds::DataSet* lines = bo->Detail();
    EXPECT_EQ(lines->fieldByName(QStringLiteral("TipDocument"))->asString(), QStringLiteral("Mijloc fix modernizat"));
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Introduceti cel putin doua mijloace fixe!")});
    EXPECT_EQ(add("7102"), QStringList());
    ASSERT_EQ(lines->recordCount(), 2);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("TipDocument"))->asString(), QStringLiteral("Mijloc fix inglobat"));
    // Two modernised assets are refused.
    PickInCell(f->DBGrid2(), 1, "TipDocument", QStringLiteral("Mijloc fix modernizat"));
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Trebuie sa introduceti un singur mijloc fix de modernizat!")});
    PickInCell(f->DBGrid2(), 1, "TipDocument", QStringLiteral("Mijloc fix inglobat"));
    // A confirmed one needs its typed number.
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Introduceti numarul documentului!")});
    Type(f, "edNumarDocument", QStringLiteral("C-1"));
    int cardsShown = 0;
    {
        ScopedModalHook hook([&](QDialog& d) {
            cardsShown += d.inherits("pv::TFFFisaMFModal") ? 1 : 0;
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(save(f), QStringList{QStringLiteral("Trebuie sa recalculati amortizarea mijlocului fix modernizat!")});
    }
    EXPECT_EQ(cardsShown, 1) << "the modernised asset's card";
    // The lathe holds both values; the mill, absorbed, none.
    EXPECT_EQ(rows(QStringLiteral("select F.NrInventar, S.Cod, cast(F.CurrentValue as integer), cast(F.InitialValue as integer) "
                                  "from _MF_Fisa F join _ElemDictionar S on S.IdElemDic = F.IdStare where F.IdFisaMF in (%1, %2) "
                                  "order by F.NrInventar").arg(lathe).arg(mill)),
              (QStringList{QStringLiteral("7101|A|21000|24000"), QStringLiteral("7102|C|0|0")}));
    QStringList shown;
    for (lines->first(); !lines->eof(); lines->next())
        shown << QStringLiteral("%1|%2|%3")
                     .arg(lines->fieldByName(QStringLiteral("ModificareValoare"))->asMoney().toString(),
                          lines->fieldByName(QStringLiteral("ValoareOLD"))->asMoney().toString(),
                          lines->fieldByName(QStringLiteral("ValoareNEW"))->asMoney().toString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("9000.0000|12000.0000|21000.0000"),
                                  QStringLiteral("-9000.0000|9000.0000|0.0000")}));
    // "Vezi" in the current line's "Vezi Fisa MF" cell (a column without a
    // field, after the type) shows that line's card; the head has no button.
    EXPECT_EQ(f->findChildren<QAction*>(QStringLiteral("acVeziFisa")).size(), 0);
    wdg::DBGrid* grid = f->DBGrid2();
    const int column = f->DBGrid2()->columns().indexOf(QStringLiteral("TipDocument")) + 1;
    ASSERT_EQ(grid->columns().at(column), f->colVeziFisa);
    EXPECT_TRUE(f->colVeziFisa->fieldName().isEmpty());
    QList<int> seen;
    {
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* card = qobject_cast<TFFFisaMFModal*>(&d))
                seen << card->BOFisa()->Master()->fieldByName(QStringLiteral("IdFisaMF"))->asInteger();
            return int(QDialog::Rejected);
        });
        for (int row : {1, 0}) {
            ASSERT_TRUE(ClickCell(grid, row, column));
            QWidget* button = grid->ellipsisButton();
            ASSERT_TRUE(button->isVisibleTo(grid)) << row;
            EXPECT_EQ(button->geometry(), grid->visualRect(grid->model()->index(row, column)));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Another column's current cell shows no button.
        ASSERT_TRUE(ClickCell(grid, 0, column - 1));
        EXPECT_FALSE(grid->ellipsisButton()->isVisibleTo(grid));
    }
    EXPECT_EQ(seen, (QList<int>{mill, lathe}));
    // Posted: the mill's value, as its row before the document held it, from
    // its asset account to the lathe's, and its depreciation done the other way.
    const int head = bo->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    const auto [value, done] =
        heldByRows(QStringLiteral("IdFisaIstoric = (select min(IdFisaIstoric) from _MF_FisaIstoric where IdFisaMF = %1)").arg(mill));
    EXPECT_EQ(done, 30000000);
    EXPECT_EQ(postedSums("IdDocumentMFMaster", head),
              (QMap<QString, qint64>{{QStringLiteral("2131|2131"), value}, {QStringLiteral("2813|2813"), done}}));
    // Applied once: the procedure run again (as a second session would).
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocumentMFMaster"), head);
    programConnection().callProcedure(QStringLiteral("_MF_DoCompunere"), p);
    EXPECT_EQ(scalar(QStringLiteral("select cast(CurrentValue as integer) from _MF_Fisa where IdFisaMF = %1").arg(lathe)).toInt(), 21000);
}
