// The warehouse's storage layout on the demo company, both engines:
// sections and cells take this installation's location, a cell needs its
// order number, and a cell belongs to one zone at most (zones are edited at
// the warehouse's own installation).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "framework/forms/FMaster.h"
#include "framework/forms/FMasterDetail.h"
#include "masterdata/storage/BOZonaDeposit.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class StorageTest : public pv::test::ScreenTest {
protected:
    static ds::Field* F(ds::DataSet* d, const char* n) { return d->fieldByName(QString::fromLatin1(n)); }
};

TEST_P(StorageTest, SectionsAndCellsTakeTheLocationAndCellsNeedTheirOrder)
{
    // Cells are edited at the head office, sections at the warehouse.
    setHeadOffice(pv::test::HeadOffice::Yes);
    startProgram();
    // "Salveaza" on the list's window: what it said.
    const auto save = [](TFFMaster& f) {
        pv::test::Said said;
        pv::test::ClickAction(&f, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    };
    // A new row of the list's grid (Insert).
    const auto newRow = [](TFFMaster& f) {
        wdg::DBGrid* grid = f.DBGrid1();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        return grid->currentIndex().row();
    };
    EXPECT_TRUE(inModalScreen<TFFMaster>(QStringLiteral("acCelula"), [&](TFFMaster& f) {
        ds::DataSet* m = f.DBGrid1()->dataSource()->dataSet();
        const int row = newRow(f);
        EXPECT_EQ(F(m, "IdSpatiu")->asInteger(), 1);
        EXPECT_GT(F(m, "IdCelula")->asInteger(), 5);
        EXPECT_EQ(save(f), QStringLiteral("Introduceti numele celulei"));
        pv::test::TypeInCell(f.DBGrid1(), row, "NumeAlfa", QStringLiteral("C1"));
        EXPECT_EQ(save(f), QStringLiteral("Introduceti numarul de ordine"));
        pv::test::TypeInCell(f.DBGrid1(), row, "NrOrdine", QStringLiteral("9"));
        EXPECT_EQ(save(f), QString());
    }));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Celula where NumeAlfa = 'C1' and IdSpatiu = 1")).toInt(), 1);

    stopProgram();
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    EXPECT_TRUE(inModalScreen<TFFMaster>(QStringLiteral("acSectie"), [&](TFFMaster& f) {
        ds::DataSet* m = f.DBGrid1()->dataSource()->dataSet();
        const int row = newRow(f);
        EXPECT_EQ(F(m, "IdSpatiu")->asInteger(), 1);
        // Blanks for a name: refused as the row is left (Enter on its only cell).
        pv::test::Said said;
        pv::test::TypeInCell(f.DBGrid1(), row, "Nume", QStringLiteral("   "));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti numele sectiei!")});
        // Esc closes the cell, Esc again takes the new row back.
        for (QLineEdit* e : f.DBGrid1()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                QTest::keyClick(e, Qt::Key_Escape);
        f.DBGrid1()->setFocus();
        QTest::keyClick(f.DBGrid1(), Qt::Key_Escape);
        EXPECT_NE(m->state(), ds::DataSetState::Insert);
    }));
}

TEST_P(StorageTest, ACellBelongsToOneZoneAtMost)
{
    // Zones are the layout of a warehouse: edited at its own installation,
    // not at the head office.
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acZonaDepozit"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBOZonaDeposit*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ds::DataSet* d = bo->Detail();
    wdg::DBGrid* cells = f->DBGrid2();
    const auto cellName = [&](int id) {
        return scalar(QStringLiteral("select NumeAlfa from _Celula where IdCelula = %1").arg(id)).toString();
    };
    const auto press = [&](const char* action) {
        pv::test::Said said;
        pv::test::ClickAction(f, action);
        return said.lines.join(QLatin1Char('\n'));
    };

    // A new zone with a cell free so far and one that "Rafturi A" holds.
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    pv::test::Type(f, "edNume", QStringLiteral("Rafturi B"));
    pv::test::Type(f, "edSectie", QStringLiteral("Med"));
    EXPECT_EQ(F(m, "IdSectie")->asInteger(), 1);
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    EXPECT_EQ(F(d, "IdSpatiuZona")->value(), F(m, "IdSpatiu")->value());
    EXPECT_EQ(F(d, "IdZona")->value(), F(m, "IdZona")->value());
    EXPECT_EQ(F(d, "IdSpatiu")->asInteger(), 1); // the zone's location
    ASSERT_TRUE(pv::test::PickInCell(cells, cells->currentIndex().row(), "Celula", cellName(4)));

    // The same cell twice in the zone is refused as it is posted (the
    // next line asked for).
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ASSERT_TRUE(pv::test::PickInCell(cells, cells->currentIndex().row(), "Celula", cellName(4)));
    EXPECT_FALSE(press("acAddDetail").isEmpty());
    cells->setFocus();
    QTest::keyClick(cells, Qt::Key_Escape); // the refused line taken back
    EXPECT_EQ(d->recordCount(), 1);

    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ASSERT_TRUE(pv::test::PickInCell(cells, cells->currentIndex().row(), "Celula", cellName(1))); // held by "Rafturi A"
    EXPECT_EQ(press("acSalveaza"), QStringLiteral("O celula este alocata mai multor zone!"));
    // Nothing of the save was kept: not the zone, not its free cell.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Zona where Nume = 'Rafturi B'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ZonaXCelula where IdCelula = 4")).toInt(), 0);

    // Without the taken cell the zone saves.
    ASSERT_TRUE(pv::test::ClickRow(cells, "IdCelula", 1));
    ASSERT_TRUE(pv::test::ClickAction(f, "acDeleteDetail"));
    EXPECT_EQ(press("acSalveaza"), QString());
    EXPECT_EQ(rows(QStringLiteral("select Z.Nume, X.IdCelula from _ZonaXCelula X join _Zona Z on Z.IdZona = X.IdZona "
                                  "order by X.IdCelula")),
              (QStringList{QStringLiteral("Rafturi A|1"), QStringLiteral("Rafturi A|2"), QStringLiteral("Rafturi B|4")}));
}

} // namespace

PV_INSTANTIATE_DB_TEST(StorageTest);
