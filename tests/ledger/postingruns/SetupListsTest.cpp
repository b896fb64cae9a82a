// The posting set-up's lists on the demo company, both engines: a VAT
// option's required fields asked in order, a changed code updating the
// row read, and posting transactions keyed from their counter.
#include <gtest/gtest.h>

#include "framework/data/BOMaster.h"
#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class SetupListsTest : public pv::test::ScreenTest {};

QString refusal(ds::DataSet* m)
{
    try {
        m->post();
    } catch (const EQivException& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST_P(SetupListsTest, AVatOptionNeedsCodeNameAndRateInThatOrderAndIsFoundByItsOldCode)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acTVAEx"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Optiuni TVA"));
    auto* bo = qobject_cast<TFBOMaster*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    const int rate = scalar(QStringLiteral("select min(IdTVA) from _TVA where Valoare = 19")).toInt();
    m->append();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    struct Step {
        const char* field;
        QVariant value;
        const char* message; // what the next post says; empty: accepted
    };
    const QList<Step> steps = {
        {"Denumire", QStringLiteral("Taxare inversa"), "Introduceti codul!"},
        {"IdTVA", rate, "Introduceti codul!"},
        {"Cod", QStringLiteral("TI"), ""},
    };
    EXPECT_EQ(refusal(m), QStringLiteral("Introduceti codul!"));
    for (const Step& s : steps) {
        m->fieldByName(QLatin1String(s.field))->setValue(s.value);
        EXPECT_EQ(refusal(m), QLatin1String(s.message)) << s.field;
    }
    // Code and name given, no rate.
    m->append();
    m->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("X"));
    EXPECT_EQ(refusal(m), QStringLiteral("Introduceti denumirea!"));
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Fara cota"));
    EXPECT_EQ(refusal(m), QStringLiteral("Introduceti cota de TVA!"));
    m->cancel();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select Cod, Denumire, IsActiv from _TVAEx where Cod = 'TI'")),
              QStringList{QStringLiteral("TI|Taxare inversa|1")});

    // A changed code updates the row it was read as.
    ASSERT_TRUE(m->locate(QStringLiteral("Cod"), QStringLiteral("TI")));
    m->edit();
    m->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("TINV"));
    m->post();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select Cod, Denumire from _TVAEx where Cod in ('TI', 'TINV')")),
              QStringList{QStringLiteral("TINV|Taxare inversa")});

    // A code of 50 characters and a name of 300 are kept whole.
    const QString code(50, QLatin1Char('C')), name(300, QLatin1Char('N'));
    m->append();
    m->fieldByName(QStringLiteral("Cod"))->setValue(code);
    m->fieldByName(QStringLiteral("Denumire"))->setValue(name);
    m->fieldByName(QStringLiteral("IdTVA"))->setValue(rate);
    m->post();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select Denumire from _TVAEx where Cod = '%1'").arg(code)), QStringList{name});
}

TEST_P(SetupListsTest, PostingTransactionsTakeTheirKeyFromTheirCounter)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acTranzactiiContare"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Tranzactii contare automata"));
    auto* bo = qobject_cast<TFBOMaster*>(f->BO);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    const int before = scalar(QStringLiteral("select max(IdContareTran) from _C_ContareTranzactii")).toInt();
    m->append();
    const int id = m->fieldByName(QStringLiteral("IdContareTran"))->asInteger();
    EXPECT_GT(id, before);
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Inchidere luna"));
    m->fieldByName(QStringLiteral("Procedura"))->setValue(QStringLiteral("_C_InchidereLuna"));
    m->post();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select Denumire, Procedura from _C_ContareTranzactii where IdContareTran = %1").arg(id)),
              QStringList{QStringLiteral("Inchidere luna|_C_InchidereLuna")});
}

PV_INSTANTIATE_DB_TEST(SetupListsTest);
