// The stored-procedure viewer over a procedure run on both engines.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FShowAsync.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/TestDatabase.h"

using namespace pv;

class ViewersDbTest : public pv::test::DbTest {};

TEST_P(ViewersDbTest, StoredProcResultViewerKeepsItsOwnRows)
{
    db::ProcedureDef def;
    def.name = QStringLiteral("_TestViewerRows");
    def.params = {{QStringLiteral("@Min"), db::FieldType::Integer}};
    // Runs a query over three fixed rows, so no table is needed; @Min sets the lowest Id returned.
    def.body = [](db::ProcCall& call) {
        db::Params p;
        p.set(QStringLiteral("Min"), call.in(QStringLiteral("@Min")));
        call.resultFromQuery(QStringLiteral("select Id, Nume from (select 1 as Id, 'unu' as Nume union all "
                                            "select 2, 'doi' union all select 3, 'trei') t "
                                            "where Id >= :Min order by Id"),
                             p);
    };
    // Registered before the call, because the procedure is found by its name.
    db::ProcedureRegistry::instance().add(def);

    db::StoredProc proc(&connection());
    proc.setProcedureName(def.name);
    // With 2 as the minimum, rows 2 and 3 come back, and "doi" is the first.
    proc.paramByName(QStringLiteral("@Min")).setValue(2);
    // A QPointer, since the viewer deletes itself after closing; the pointer turns null then
    // instead of dangling.
    QPointer<TFFShowAsync> v = ShowStoredProcResult(proc, QStringLiteral("Rezultat"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Rezultat");
    ds::DataSet* rows = v->DataSource1->dataSet();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("Nume"))->asString(), "doi");

    // The procedure runs again for someone else: the window keeps its rows.
    proc.close();
    // The second run would return three rows, so a window still showing two holds its own copy
    // rather than the procedure's result.
    proc.paramByName(QStringLiteral("@Min")).setValue(1);
    proc.openProc();
    EXPECT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(v->DBGrid1->model()->rowCount(), 2);
    v->btnOK->click();
    // The deletion is only queued by the click; this carries it out so that the pointer can be
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
}

PV_INSTANTIATE_DB_TEST(ViewersDbTest);
