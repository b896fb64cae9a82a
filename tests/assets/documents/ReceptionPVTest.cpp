// The fixed-asset reception PV through its screen, both engines: a line
// only for a store and a picked fixed-asset product (the picker left: no
// line), its defaults, the value of quantity x price summed exactly, the
// reason a quantity difference needs; confirming makes the cards (one per
// unit for a "Multiplu" line) and posts the reception; unconfirming takes
// them back.
#include <gtest/gtest.h>

#include <utility>

#include <QLineEdit>
#include <QTest>

#include "assets/database/DocumentKindsMF.h"
#include "assets/documents/reception/BODocPVReceptieMF.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/FLookupForm.h"
#include "tests/assets/documents/DocumentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class ReceptionPVTest : public DocumentFixture {};

} // namespace

TEST_P(ReceptionPVTest, AConfirmedReceptionMakesTheCardsOfItsLinesAndUnconfirmingTakesThemBack)
{
    auto* f = open<TFFDoc>("acPVReceptie");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocPVReceptieMF*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ClickAction(f, "acReciteste");
    ClickAction(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView);
    pickDate(f, QDate(2026, 6, 1));
    EXPECT_EQ(addProductLine(f, QStringLiteral("Strung CNC")), QStringList{QStringLiteral("Alegeti o gestiune!")});
    ASSERT_TRUE(Pick(f, "lcbGestiune", QStringLiteral("Depozit mijloace fixe")));
    ASSERT_TRUE(pickSupplier(f));
    ds::DataSet* lines = bo->Detail();
    // The picker left: no line.
    addProductLine(f, QString());
    EXPECT_EQ(lines->recordCount(), 0);

    EXPECT_EQ(addProductLine(f, QStringLiteral("Strung CNC")), QStringList());
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Lot"))->asString(), QStringLiteral("MF"));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("IsMFMultiplu"))->asInteger(), 0);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("BBD"))->asDateTime().date(), bo->GetServerDate().addDays(36500));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("IdGestiune"))->asInteger(), AssetStore);
    TypeInCell(f->DBGrid2(), 0, "CantDoc", QStringLiteral("2"));
    TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("100.00"));
    // The store stays while lines are on the document.
    {
        Said said;
        Pick(f, "lcbGestiune", scalar(QStringLiteral("select Nume from _Gestiune where IdGestiune = 1")).toString());
        EXPECT_FALSE(said.lines.isEmpty());
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdGestiune"))->asInteger(), AssetStore);
    }
    EXPECT_EQ(addProductLine(f, QStringLiteral("Strung CNC")), QStringList());
    TypeInCell(f->DBGrid2(), 1, "CantDoc", QStringLiteral("3"));
    TypeInCell(f->DBGrid2(), 1, "PretDoc", QStringLiteral("50.50"));
    TypeInCell(f->DBGrid2(), 1, "Descriere", QStringLiteral("Menghina"));
    // A received quantity under the documented one needs its reason.
    TypeInCell(f->DBGrid2(), 1, "Cant", QStringLiteral("2"));
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Introduceti motivul diferentei")});
    TypeInCell(f->DBGrid2(), 1, "Cant", QStringLiteral("3"));
    // The value: the test's own sum of the raw lines.
    const Money total = Money::fromInt(100) * qint64(2) + Money::fromRaw(505000) * qint64(3);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDocument"))->asMoney(), total);
    auto& con = programConnection();
    const int doc = bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    ClickAction(f, "acMasterDetail");
    ASSERT_FALSE(f->InDetailView);
    ClickAction(f, "acReciteste");
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", doc));
    ClickAction(f, "acMasterDetail");
    ASSERT_TRUE(f->InDetailView);
    // The second line: one card per unit ("Multiplu" ticked in its cell).
    {
        wdg::DBGrid* grid = f->DBGrid2();
        const int row = ShownRowOf(grid, "Descriere", QStringLiteral("Menghina"));
        ASSERT_GE(row, 0);
        // A click on the cell's box ticks it (the grid reads the line again).
        ClickCell(grid, row, grid->columns().indexOf(QStringLiteral("IsMFMultiplu")));
        EXPECT_EQ(lines->fieldByName(QStringLiteral("IsMFMultiplu"))->asInteger(), 1);
    }
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const QString cards = QStringLiteral("select F.Denumire, S.Cod, cast(F.Cant as integer), cast(round(F.CurrentValue * 100) as integer), "
                                         "F.IdGestiune from _MF_Fisa F join _ElemDictionar S on S.IdElemDic = F.IdStare "
                                         "join _ElemDocument E on E.IdElemDocument = F.IdElemDocumentIntrare "
                                         "where E.IdDocument = %1 order by F.NrInventar").arg(doc);
    EXPECT_EQ(rows(cards), (QStringList{QStringLiteral("Strung CNC|I|2|20000|%1").arg(AssetStore),
                                        QStringLiteral("Menghina|I|1|5050|%1").arg(AssetStore),
                                        QStringLiteral("Menghina|I|1|5050|%1").arg(AssetStore),
                                        QStringLiteral("Menghina|I|1|5050|%1").arg(AssetStore)}));
    EXPECT_EQ(notes("IdDocument", doc), QStringList{QStringLiteral("231|404|%1").arg(total.raw() / 100)});

    // A card another document acts on keeps the reception: unconfirming
    // and deleting it are refused, each saying what was asked.
    con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, IdTipTran, DataDocument) "
                               "select 1, 990001, F.IdFisaMF, -200012, :day from _MF_Fisa F join _ElemDocument E "
                               "on E.IdElemDocument = F.IdElemDocumentIntrare where E.IdDocument = %1 and F.Denumire = 'Strung CNC'")
                    .arg(doc),
                db::params({{QStringLiteral("day"), QDateTime(QDate(2026, 6, 5), QTime(0, 0))}}));
    // The database's own refusal of a reception whose card changed underneath.
    for (const auto& [procedure, verb] : {std::pair{"_DeconfirmareDocument", "deconfirma"}, std::pair{"_DeleteDocument", "sterge"}}) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), doc);
        try {
            con.callProcedure(QString::fromLatin1(procedure), p);
            ADD_FAILURE() << procedure << " not refused";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Fisa Strung CNC are documente: receptia nu se poate %1!").arg(QLatin1String(verb)));
        }
    }
    EXPECT_EQ(rows(cards).size(), 4);
    con.execute(QStringLiteral("delete from _MF_Document where IdDocumentMF = 990001"));

    // "Deconfirmare": the cards go with the confirmation.
    ClickAction(f, "acMasterDetail");
    ASSERT_FALSE(f->InDetailView);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", doc));
    {
        Said said;
        ClickAction(f, "acDeconfirmare");
        EXPECT_EQ(said.lines.last(), QStringLiteral("Documentul s-a deconfirmat cu succes!")) << said.text();
    }
    EXPECT_EQ(rows(cards), QStringList());
    EXPECT_EQ(notes("IdDocument", doc), QStringList());
}

PV_INSTANTIATE_DB_TEST(ReceptionPVTest);

TEST_P(ReceptionPVTest, AReceptionCancelledLosesItsCardsItsGoodsAndItsNoteOnce)
{
    auto* f = open<TFFDoc>("acPVReceptie");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocPVReceptieMF*>(f->BO);
    ClickAction(f, "acReciteste");
    ClickAction(f, "acNewMaster");
    pickDate(f, QDate(2026, 6, 1));
    ASSERT_TRUE(Pick(f, "lcbGestiune", QStringLiteral("Depozit mijloace fixe")));
    ASSERT_TRUE(pickSupplier(f));
    EXPECT_EQ(addProductLine(f, QStringLiteral("Strung CNC")), QStringList());
    TypeInCell(f->DBGrid2(), 0, "CantDoc", QStringLiteral("2"));
    TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("100.00"));
    TypeInCell(f->DBGrid2(), 0, "ProcTVA", QStringLiteral("21"));
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    const int reception = bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    const QString cards = QStringLiteral("select count(*) from _MF_Fisa F join _ElemDocument E on E.IdElemDocument = "
                                         "F.IdElemDocumentIntrare where E.IdDocument = %1").arg(reception);
    ASSERT_EQ(scalar(cards).toInt(), 1);
    // 200.00 at 21%: the value and its VAT owed to the supplier.
    EXPECT_EQ(notes("IdDocument", reception), (QStringList{QStringLiteral("231|404|20000"), QStringLiteral("4426|404|4200")}));

    // "Anulare receptie": the reception chosen, the cancellation saved.
    auto* c = open<TFFMasterDetail>("acAnulareReceptie");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ClassOrKindName(c), QStringLiteral("TFFMFAnulareReceptie"));
    auto* cbo = qobject_cast<TFBODocAnulareIesire*>(c->BOMD());
    ASSERT_NE(cbo, nullptr);
    ClickAction(c, "acReciteste");
    ClickAction(c, "acNewMaster");
    ASSERT_TRUE(ChooseInList(c, "BitBtn1", "IdDocument", reception));
    EXPECT_EQ(save(c), QStringList{QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?")});
    const int cancellation = cbo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    EXPECT_EQ(scalar(cards).toInt(), 0) << "the cards go";
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(sum(S.CantUV)) as integer) from _ElemStoc S join _ElemTranzactie T "
                                    "on T.IdSpatiu = S.IdSpatiu and T.IdElemTran = S.IdElemTran where T.IdDocument = %1")
                         .arg(reception))
                  .toInt(),
              0)
        << "the goods go out again";
    // The value and its VAT (200.00 x 21% = 42.00) go back to the supplier.
    EXPECT_EQ(notes("IdDocument", cancellation), (QStringList{QStringLiteral("404|231|20000"), QStringLiteral("404|4426|4200")}));
    // A reception is cancelled once.
    ClickAction(c, "acMasterDetail");
    ClickAction(c, "acNewMaster");
    EXPECT_FALSE(ChooseInList(c, "BitBtn1", "IdDocument", reception));
}

