// Each receipt screen opens from its main-window command on the demo
// company and lists the demo's documents of its kind.
#include "framework/documents/forms/FDoc.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class ReceiptScreensTest : public pv::test::ScreenTest {};

TEST_P(ReceiptScreensTest, EveryReceiptOpensFromItsCommandWithTheDemoDocuments)
{
    struct Case {
        const char* action;
        int type;
    };
    for (const Case c : {Case{"acFacturaFurnizorIntern", -300004}, Case{"acAvizIntrare", 814}, Case{"acNIR", -356}, Case{"acDVI", -353}}) {
        SCOPED_TRACE(c.action);
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(c.action));
        ASSERT_NE(f, nullptr);
        auto* bo = qobject_cast<TFBOMasterDetail*>(f->BO);
        ASSERT_NE(bo, nullptr);
        ds::DataSet* m = bo->Master();
        if (!m->isActive())
            m->open();
        EXPECT_GE(m->recordCount(), 1) << "the demo has a document of type " << c.type;
        EXPECT_TRUE(m->locate(QStringLiteral("IdTipTran"), c.type));
        f->close();
    }
}

} // namespace

PV_INSTANTIATE_DB_TEST(ReceiptScreensTest);
