// The warehouse's storage layout on the demo company, both engines:
// sections and cells take this installation's location, a cell needs its
// order number, and a cell belongs to one zone at most (zones are edited at
// the warehouse's own installation).
#include <gtest/gtest.h>

#include "framework/data/BONomenclator.h"
#include "framework/data/ClassRegistry.h"
#include "framework/forms/FMasterDetail.h"
#include "masterdata/storage/BOZonaDeposit.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class StorageTest : public pv::test::ScreenTest {
protected:
    void TearDown() override
    {
        m_lists.clear();
        pv::test::ScreenTest::TearDown();
    }
    // A list made by its kind's name, as its (modal) form makes it.
    TFBONomenclator* list(const char* kind)
    {
        m_lists.emplace_back(CreateByClassName<TFBONomenclator>(QString::fromLatin1(kind), nullptr, QString()));
        m_lists.back()->Master()->open();
        return m_lists.back().get();
    }
    TFBOZonaDeposit* zones()
    {
        auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acZonaDepozit"));
        EXPECT_NE(f, nullptr);
        return f ? qobject_cast<TFBOZonaDeposit*>(f->BO) : nullptr;
    }
    static QString saveMessage(TFBO* bo)
    {
        try {
            bo->Save();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    static ds::Field* F(ds::DataSet* d, const char* n) { return d->fieldByName(QString::fromLatin1(n)); }

private:
    std::vector<std::unique_ptr<TFBONomenclator>> m_lists;
};

TEST_P(StorageTest, SectionsAndCellsTakeTheLocationAndCellsNeedTheirOrder)
{
    startProgram();
    TFBONomenclator* cells = list("TFBOCelula");
    ds::DataSet* m = cells->Master();
    cells->AddMaster();
    EXPECT_EQ(F(m, "IdSpatiu")->asInteger(), 1);
    EXPECT_GT(F(m, "IdCelula")->asInteger(), 5);
    EXPECT_EQ(saveMessage(cells), QStringLiteral("Introduceti numele celulei"));
    F(m, "NumeAlfa")->setValue(QStringLiteral("C1"));
    EXPECT_EQ(saveMessage(cells), QStringLiteral("Introduceti numarul de ordine"));
    F(m, "NrOrdine")->setValue(9);
    EXPECT_EQ(saveMessage(cells), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Celula where NumeAlfa = 'C1' and IdSpatiu = 1")).toInt(), 1);

    TFBONomenclator* sections = list("TFBOSectie");
    sections->AddMaster();
    EXPECT_EQ(F(sections->Master(), "IdSpatiu")->asInteger(), 1);
    EXPECT_EQ(saveMessage(sections), QStringLiteral("Introduceti numele sectiei!"));
    sections->CancelChangesWithoutQuestion();
}

TEST_P(StorageTest, ACellBelongsToOneZoneAtMost)
{
    // Zones are the layout of a warehouse: edited at its own installation,
    // not at the head office.
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    TFBOZonaDeposit* bo = zones();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ds::DataSet* d = bo->Detail();

    // A new zone with a cell free so far and one that "Rafturi A" holds.
    bo->AddMaster();
    F(m, "Nume")->setValue(QStringLiteral("Rafturi B"));
    F(m, "IdSectie")->setValue(1);
    ASSERT_TRUE(bo->CanInsertDetail());
    bo->AddDetail();
    EXPECT_EQ(F(d, "IdSpatiuZona")->value(), F(m, "IdSpatiu")->value());
    EXPECT_EQ(F(d, "IdZona")->value(), F(m, "IdZona")->value());
    EXPECT_EQ(F(d, "IdSpatiu")->asInteger(), 1); // the zone's location
    F(d, "IdCelula")->setValue(4);
    d->post();

    // The same cell twice in the zone is refused as it is posted.
    bo->AddDetail();
    F(d, "IdCelula")->setValue(4);
    EXPECT_THROW(d->post(), std::exception);
    d->cancel();

    bo->AddDetail();
    F(d, "IdCelula")->setValue(1); // held by "Rafturi A"
    d->post();
    EXPECT_EQ(saveMessage(bo), QStringLiteral("O celula este alocata mai multor zone!"));
    // Nothing of the save was kept: not the zone, not its free cell.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Zona where Nume = 'Rafturi B'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ZonaXCelula where IdCelula = 4")).toInt(), 0);

    // Without the taken cell the zone saves.
    ASSERT_TRUE(d->locate(QStringLiteral("IdCelula"), 1));
    d->deleteRecord();
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(rows(QStringLiteral("select Z.Nume, X.IdCelula from _ZonaXCelula X join _Zona Z on Z.IdZona = X.IdZona "
                                  "order by X.IdCelula")),
              (QStringList{QStringLiteral("Rafturi A|1"), QStringLiteral("Rafturi A|2"), QStringLiteral("Rafturi B|4")}));
}

} // namespace

PV_INSTANTIATE_DB_TEST(StorageTest);
