// The journals list and the list of the other accounting document kinds on
// the demo company, both engines: new rows, the required names (blanks are
// no name), the system journal that cannot be changed, and the document
// kinds kept in their own dictionary.
#include <gtest/gtest.h>

#include "framework/data/BOMaster.h"
#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "ledger/journals/BOJurnal.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class JournalsTest : public pv::test::ScreenTest {
protected:
    static void set(ds::DataSet* m, const char* field, const QVariant& v)
    {
        m->fieldByName(QString::fromLatin1(field))->setValue(v);
    }
    // The message the post is refused with, empty when it posts.
    static QString refusal(ds::DataSet* m)
    {
        try {
            m->post();
        } catch (const EQivException& e) {
            return e.message();
        }
        return QString();
    }
};

} // namespace

TEST_P(JournalsTest, AJournalNeedsANameAndACodeAndIsSavedWithItsCounterKey)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acJurnal"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Jurnale contabile"));
    auto* bo = qobject_cast<TFBOJurnal*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();

    bo->AddMaster();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    const int id = m->fieldByName(QStringLiteral("IdJurnal"))->asInteger();
    EXPECT_GT(id, 1); // above the system journal the database keeps

    // Name, then code; a name or code of blanks names nothing.
    const struct {
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"Denumire", "   ", "Introduceti denumirea!"},
        {"Denumire", "Jurnal de vanzari", "Introduceti codul!"},
        {"Cod", "  ", "Introduceti codul!"},
        {"Cod", "JV", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        set(m, c.field, QString::fromLatin1(c.value));
        EXPECT_EQ(refusal(m), QString::fromLatin1(c.message));
    }
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select Denumire || '|' || Cod || '|' || IsActiv || '|' || IsSystem "
                                    "from _C_Jurnal where IdJurnal = %1")
                         .arg(id))
                  .toString(),
              QStringLiteral("Jurnal de vanzari|JV|1|0"));
}

TEST_P(JournalsTest, AJournalNameHoldsFiveHundredCharacters)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acJurnal"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOJurnal*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    bo->AddMaster();
    const int id = m->fieldByName(QStringLiteral("IdJurnal"))->asInteger();
    // One character more than the name holds is left out.
    set(m, "Denumire", QString(QString(499, QLatin1Char('J')) + QStringLiteral("XY")));
    set(m, "Cod", QStringLiteral("JL"));
    m->post();
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select Denumire from _C_Jurnal where IdJurnal = %1").arg(id)).toString(),
              QString(499, QLatin1Char('J')) + QStringLiteral("X"));
}

TEST_P(JournalsTest, TheSystemJournalIsListedButNeitherChangedNorDeleted)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acJurnal"));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m->locate(QStringLiteral("IdJurnal"), 1));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsSystem"))->asInteger(), 1);
    EXPECT_THROW(m->edit(), EAbort);
    EXPECT_THROW(m->deleteRecord(), EAbort);
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Jurnal where IdJurnal = 1 and IsSystem = 1")).toInt(),
              1);
}

TEST_P(JournalsTest, DocumentKindsAreElementsOfTheirDictionaryAndNeedANonBlankName)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acDocumentContabil"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Documente contabile"));
    auto* bo = qobject_cast<TFBOMaster*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    bo->AddMaster();
    set(m, "Nume", QStringLiteral("  "));
    EXPECT_EQ(refusal(m), QStringLiteral("Introduceti denumirea!"));
    set(m, "Nume", QStringLiteral("Proces verbal de compensare"));
    set(m, "Cod", QStringLiteral("PVC"));
    EXPECT_EQ(refusal(m), QString());
    f->BO->Save();
    EXPECT_EQ(scalar(QStringLiteral("select E.Cod from _ElemDictionar E join _Dictionar D on D.IdDic = E.IdDic "
                                    "where D.Nume = 'Alte documente' and E.Nume = 'Proces verbal de compensare' "
                                    "and E.IsActiv = 1"))
                  .toString(),
              QStringLiteral("PVC"));
}

PV_INSTANTIATE_DB_TEST(JournalsTest);
