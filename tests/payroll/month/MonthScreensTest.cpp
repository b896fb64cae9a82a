// The month's screens opened through their commands, both engines: the
// settlement's results are reachable, and a stage page follows the
// editability rule of its month.
#include <gtest/gtest.h>

#include <QPushButton>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "payroll/month/BOLichidare.h"
#include "payroll/month/FAvans.h"
#include "payroll/month/FFirmaGazda.h"
#include "payroll/month/FLichidare.h"
#include "payroll/month/FLunaSalariala.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "shell/MainForm.h"
#include "tests/support/ScreenTest.h"

using namespace pv;
using pv::test::Right;

namespace {

class MonthScreensTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) select 1, 'Firma test SRL', 1 "
                                   "where not exists (select 1 from _Firma where IdFirma = 1)"));
        con.execute(QStringLiteral("insert into _HR_Firme (idFG, IdFirma, Denumire, AreAvans) values (100, 1, 'F1', 1)"));
        con.execute(QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (100, 100, 2025, 3)"));
    }
    QPushButton* button(QWidget* f, const QString& caption)
    {
        for (auto* b : f->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

TEST_P(MonthScreensTest, TheSettlementsResultsAreReachable)
{
    for (const char* a : {"acLichidare", "acAvansuri", "acFirmeSalarii", "acLunaSalariala"})
        setRight(QString::fromLatin1(a), Right::Full);
    auto* f = openScreen<TFFLichidare>(QStringLiteral("acLichidare"));
    ASSERT_NE(f, nullptr);
    auto* bo = f->Lichidare();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    f->ActionList1Update();
    for (const char* caption : {"Calculeaza dari catre stat", "Salveaza D112 (XML)", "D112", "Stat Salarii",
                                "Centralizator Lichidare", "Centralizator Concedii Medicale", "Fluturasi",
                                "Centralizator Salarii", "Fluturas", "Toti angajatii"}) {
        QPushButton* b = button(f, QString::fromLatin1(caption));
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_TRUE(b->isEnabled()) << caption;
        EXPECT_FALSE(b->isHidden()) << caption;
    }
    // A closed month: nothing is fetched again.
    programConnection().execute(QStringLiteral("update _HR_LunaSalariu set Stare = 1 where IdLunaSalariu = 100"));
    f->BackToList();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    f->ActionList1Update();
    EXPECT_FALSE(button(f, QStringLiteral("Toti angajatii"))->isEnabled());
    EXPECT_TRUE(f->chkFinalizat()->readOnly());

    EXPECT_NE(openScreen<TFFFirmaGazda>(QStringLiteral("acFirmeSalarii")), nullptr);
    auto* months = openScreen<TFFLunaSalariala>(QStringLiteral("acLunaSalariala"));
    ASSERT_NE(months, nullptr);
    EXPECT_NE(months->acStareLuna(), nullptr);
}

TEST_P(MonthScreensTest, TheD112ButtonOpensTheScreenOfTheFormOfTheMonth)
{
    setRight(QStringLiteral("acLichidare"), Right::Full);
    // The demo employer's month, settled in the month of each case.
    const int month = programConnection()
                          .scalar(QStringLiteral("select min(L.IdLunaSalariu) from _HR_LunaSalariu L where exists "
                                                 "(select 1 from _HR_Angajat A where A.IdFG = L.idFG)"))
                          .toInt();
    ASSERT_GT(month, 0);
    for (const auto& [an, luna, screen] : {std::tuple{2023, 5, "TFFD1122301Velmora"},
                                           std::tuple{2024, 12, "TFFD1122310Velmora"},
                                           std::tuple{2025, 3, "TFFD1122501Velmora"}}) {
        SCOPED_TRACE(screen);
        auto& con = programConnection();
        con.execute(QStringLiteral("update _HR_LunaSalariu set An = %1, Luna = %2 where IdLunaSalariu = %3")
                        .arg(an)
                        .arg(luna)
                        .arg(month));
        for (const char* stage : {"_HR_GetPontaj", "_HR_GetAvans", "_HR_GetLichidare"}) {
            db::Params p;
            p.set(QStringLiteral("@IdLunaSalariu"), month);
            p.set(QStringLiteral("@An"), an);
            p.set(QStringLiteral("@Luna"), luna);
            p.set(QStringLiteral("@IdFG"), con.scalar(QStringLiteral("select idFG from _HR_LunaSalariu where IdLunaSalariu = %1").arg(month)));
            con.callProcedure(QString::fromLatin1(stage), p);
        }
        auto* f = openScreen<TFFLichidare>(QStringLiteral("acLichidare"));
        ASSERT_NE(f, nullptr);
        auto* bo = f->Lichidare();
        bo->Master()->close();
        bo->Master()->open();
        ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), month));
        f->GoToDetail();
        QStringList opened;
        const ModalRunner previous = SetModalRunner([&](QDialog* d) {
            opened << ClassOrKindName(d);
            return int(QDialog::Rejected);
        });
        button(f, QStringLiteral("D112"))->click();
        SetModalRunner(previous);
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(screen)});
        f->BackToList();
    }
}

TEST_P(MonthScreensTest, AFinalisedAdvanceIsReadOnlyUntilUnticked)
{
    setRight(QStringLiteral("acAvansuri"), Right::Full);
    programConnection().execute(QStringLiteral("update _HR_LunaSalariu set StareAvans = 1 where IdLunaSalariu = 100"));
    auto* f = openScreen<TFFAvans>(QStringLiteral("acAvansuri"));
    ASSERT_NE(f, nullptr);
    auto* bo = f->Stage();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    f->ActionList1Update();
    EXPECT_FALSE(f->btnFetchAll()->isEnabled());
    EXPECT_TRUE(f->DBGrid2()->readOnly());
    EXPECT_FALSE(f->chkFinalizat()->readOnly()); // the month is open: the box can reopen the stage
    bo->Master()->edit();
    bo->Master()->fieldByName(QStringLiteral("StareAvans"))->setValue(0);
    f->ActionList1Update();
    EXPECT_TRUE(f->btnFetchAll()->isEnabled());
    EXPECT_FALSE(f->DBGrid2()->readOnly());
}

PV_INSTANTIATE_DB_TEST(MonthScreensTest);

} // namespace
