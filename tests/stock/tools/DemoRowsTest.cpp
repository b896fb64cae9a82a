// The demo company shows rows on these screens on a first run, and its
// demo notes to and from an own work point are posted at cost.
#include <gtest/gtest.h>

#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "framework/forms/FMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {
class StockToolDemoTest : public pv::test::ScreenTest {};
} // namespace

TEST_P(StockToolDemoTest, EveryListHasRowsAndTheDemoNotesArePosted)
{
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Yes; });
    for (const char* action : {"acRaft"}) {
        auto* f = openScreen<TFFMaster>(QLatin1String(action));
        ASSERT_NE(f, nullptr) << action;
        ds::DataSet* m = f->dsMaster()->dataSet();
        EXPECT_GT(m->isActive() ? m->recordCount() : 0, 0) << action;
    }
    for (const char* action : {"acVizualizariAvize", "acCorectieDocument", "acForecastAprobare"}) {
        auto* f = openScreen<TFFMasterDetail>(QLatin1String(action));
        ASSERT_NE(f, nullptr) << action;
        ds::DataSet* m = f->dsMaster()->dataSet();
        if (!m->isActive())
            m->open();
        EXPECT_GT(m->recordCount(), 0) << action;
    }
    // The demo approval is confirmed and holds the central stock it approved.
    EXPECT_EQ(rows(QStringLiteral("select D.IsConfirmat, cast(sum(R.Cant) as integer) from _Document D "
                                  "join _ELEMSTOCREZERVAT R on R.IdDocument = D.IdDocument where D.IdTipTran = -355 "
                                  "group by D.IsConfirmat")),
              QStringList{QStringLiteral("1|1")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document D join _AvizIn A on A.IdSpatiu = D.IdSpatiu and "
                                    "A.IdDocument = D.IdDocument where D.IdTipTran = 814")).toInt(), 1);
    // Each note has its note: 8 x 4.5 out, 3 x 4.5 back, at cost.
    EXPECT_EQ(rows(QStringLiteral("select D.IdTipTran, cast(sum(L.DebitValue) * 100 as integer) from _Document D "
                                  "join _C_AccountingNote N on N.DocumentNumber = D.NumarDocument "
                                  "join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = "
                                  "N.IdAccountingNote where D.IdTipTran in (813, 814) group by D.IdTipTran "
                                  "order by D.IdTipTran")).join(QLatin1Char(';')),
              QStringLiteral("813|3600;814|1350"));
}

PV_INSTANTIATE_DB_TEST(StockToolDemoTest);
