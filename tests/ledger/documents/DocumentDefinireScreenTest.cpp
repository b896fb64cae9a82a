// The definitions' screen on the demo company, both engines: a new
// definition with a field, its model chosen (one empty formula per element)
// and changed (the old model's formulas replaced), and the formulas saved.
#include <gtest/gtest.h>

#include "ledger/documents/BODocumentDefinire.h"
#include "ledger/documents/FDocumentDefinire.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/ledger/documents/UserDocumentsFixture.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class DocumentDefinireScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        pv::test::seedUserDocumentDefinition(con);
        con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, "
                                   "IdTipDocumentContabil) values (902, 'Plata', 1, 905)"));
        con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                                   "DebitAccountSymbol, CreditAccountSymbol) values (9021, 902, '401', '5121')"));
    }
};

QStringList formulaRows(ds::DataSet* d)
{
    QStringList out;
    for (d->first(); !d->eof(); d->next())
        out << QStringLiteral("%1 %2=%3 [%4]")
                   .arg(d->fieldByName(QStringLiteral("IdElemModelContare"))->asString(),
                        d->fieldByName(QStringLiteral("ContD"))->asString(),
                        d->fieldByName(QStringLiteral("ContC"))->asString(),
                        d->fieldByName(QStringLiteral("Formula"))->asString());
    return out;
}

} // namespace

TEST_P(DocumentDefinireScreenTest, AChosenModelBringsItsElementsAndAnotherReplacesThem)
{
    auto* f = openScreen<TFFDocumentDefinire>(QStringLiteral("acDefinireDocumente"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentDefinire*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    bo->AddMaster();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    const QVariant version = m->fieldByName(QStringLiteral("IdDocumentDefVersion"))->value();
    EXPECT_FALSE(version.isNull());
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Decont"));
    m->post();
    ds::DataSet* d = bo->Detail();
    if (!d->isActive())
        d->open();
    // A field's type is chosen among the database's system types.
    wdg::GridColumn* tip = f->DBGrid2()->columns().find(QStringLiteral("Tip"));
    ASSERT_NE(tip, nullptr);
    for (const char* type : {"int", "varchar", "datetime", "numeric"})
        EXPECT_TRUE(tip->pickList().contains(QLatin1String(type))) << type;
    d->append();
    for (const auto& [field, value] : {std::pair{"Nume", "Suma"}, std::pair{"Cod", "Suma"}, std::pair{"Tip", "numeric"}})
        d->fieldByName(QLatin1String(field))->setValue(QLatin1String(value));
    d->post();
    bo->Save();
    const int id = m->fieldByName(QStringLiteral("IdDocumentCont"))->asInteger();
    EXPECT_EQ(rows(QStringLiteral("select Cod, Tip, IsMultiplu from _C_DocumentDefField where IdDocumentDefVersion = %1")
                       .arg(version.toInt())),
              QStringList{QStringLiteral("Suma|numeric|0")});

    bo->ReloadModels();
    bo->ChooseModel(901);
    ds::DataSet* formulas = bo->ElemModelContare();
    EXPECT_EQ(formulaRows(formulas), (QStringList{QStringLiteral("9011 371=401 []"), QStringLiteral("9012 4426=401 []"),
                                                  QStringLiteral("9013 401=5121 []")}));
    ASSERT_TRUE(formulas->locate(QStringLiteral("IdElemModelContare"), 9011));
    formulas->edit();
    formulas->fieldByName(QStringLiteral("Formula"))->setValue(QStringLiteral("max(Suma)"));
    formulas->post();
    bo->Save();
    const QString stored = QStringLiteral("select X.IdModelContare, F.IdElemModelContare, coalesce(F.Formula, '') "
                                          "from _C_DocumentDefXModelContare X left join _C_DocumentDefXElemModel F "
                                          "on F.IdDocumentCont = X.IdDocumentCont where X.IdDocumentCont = %1 "
                                          "order by F.IdElemModelContare")
                               .arg(id);
    EXPECT_EQ(rows(stored), (QStringList{QStringLiteral("901|9011|max(Suma)"), QStringLiteral("901|9012|"),
                                         QStringLiteral("901|9013|")}));

    // "Alegere model contare" offers every model with its type; a cancel
    // changes nothing, a choice replaces the link's model and its elements
    // come with empty formulas.
    bo->ReloadModels();
    QStringList offered;
    bo->OnPickModel = [&](ds::DataSet& models) {
        for (models.first(); !models.eof(); models.next())
            offered << models.fieldByName(QStringLiteral("Denumire"))->asString();
        return QVariant();
    };
    bo->PickModel();
    EXPECT_TRUE(offered.contains(QStringLiteral("Plata"))) << offered.join(u',').toStdString();
    EXPECT_EQ(formulas->recordCount(), 3);
    bo->OnPickModel = [](ds::DataSet& models) {
        return models.locate(QStringLiteral("IdModelContare"), 902) ? models.fieldByName(QStringLiteral("IdModelContare"))->value()
                                                                    : QVariant();
    };
    bo->PickModel();
    EXPECT_EQ(formulaRows(formulas), QStringList{QStringLiteral("9021 401=5121 []")});
    bo->Save();
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("902|9021|")});
}

PV_INSTANTIATE_DB_TEST(DocumentDefinireScreenTest);
