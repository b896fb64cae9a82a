// The definitions' screen on the demo company, both engines: a new
// definition with a field, its model chosen (one empty formula per element)
// and changed (the old model's formulas replaced), and the formulas saved.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

#include "framework/data/ModalRun.h"

#include "ledger/documents/BODocumentDefinire.h"
#include "ledger/documents/FDocumentDefinire.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/ledger/documents/UserDocumentsFixture.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Each test starts from the shared seed, which supplies definition 901 and model 901 with three
// elements, plus a second model, 902, with one. The two models share no element ids, so a row left
// over from one is recognisable after a switch to the other.
class DocumentDefinireScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal assertion or a skip inside the base SetUp only returns from that function, so it
        // has to be checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        pv::test::seedUserDocumentDefinition(con);
        // Comes after the seed because the model refers to accounting type 905, which the seed
        // inserts.
        con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, "
                                   "IdTipDocumentContabil) values (902, 'Plata', 1, 905)"));
        con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                                   "DebitAccountSymbol, CreditAccountSymbol) values (9021, 902, '401', '5121')"));
    }
};

// Walks the dataset from its first row to the end and renders each row as element id, debit=credit
// and the formula in brackets, for example "9021 401=5121 []". The cursor is left at the end, so a
// caller that needs a current row must position it again; an empty dataset gives an empty list.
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

// Works on a definition created through the screen, not the seeded one. The definition and its
// field are saved first, then model 901 is picked, given a formula and saved, then a cancelled
// pick and a pick of 902 follow. Each stage relies on the state the previous one left, so the
// steps can't be reordered.
TEST_P(DocumentDefinireScreenTest, AChosenModelBringsItsElementsAndAnotherReplacesThem)
{
    auto* f = openScreen<TFFDocumentDefinire>(QStringLiteral("acDefinireDocumente"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentDefinire*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    pv::test::Said said;
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    // Kept from before the save: the field's stored row is later looked up by this version, so the
    // check also shows that the save did not change it.
    const QVariant version = m->fieldByName(QStringLiteral("IdDocumentDefVersion"))->value();
    EXPECT_FALSE(version.isNull());
    ASSERT_TRUE(pv::test::Type(f, "edDenumire", QStringLiteral("Decont")));
    // A field's type is chosen among the database's system types.
    wdg::GridColumn* tip = f->DBGrid2()->columns().find(QStringLiteral("Tip"));
    ASSERT_NE(tip, nullptr);
    for (const char* type : {"int", "varchar", "datetime", "numeric"})
        EXPECT_TRUE(tip->pickList().contains(QLatin1String(type))) << type;
    // A field: "Adauga" on the lines, its name and code typed, its type
    // picked; "Salveaza".
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    wdg::DBGrid* fields = f->DBGrid2();
    // recNo counts from 1 while grid rows count from 0.
    const int row = bo->Detail()->recNo() - 1; // the new row
    ASSERT_TRUE(pv::test::TypeInCell(fields, row, "Nume", QStringLiteral("Suma")));
    ASSERT_TRUE(pv::test::TypeInCell(fields, row, "Cod", QStringLiteral("Suma")));
    ASSERT_TRUE(pv::test::PickInCell(fields, row, "Tip", QStringLiteral("numeric")));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int id = m->fieldByName(QStringLiteral("IdDocumentCont"))->asInteger();
    EXPECT_EQ(rows(QStringLiteral("select Cod, Tip, IsMultiplu from _C_DocumentDefField where IdDocumentDefVersion = %1")
                       .arg(version.toInt())),
              QStringList{QStringLiteral("Suma|numeric|0")});

    // The model: a link row added in the models' grid (Insert), the "..."
    // of its "Model" clicked, the model's row clicked in "Alegere model
    // contare", OK.
    QStringList offered;
    // Shared by reference between pickModel, which sets it, and the dialog hook, which reads it
    // when the dialog opens. A null value tells the hook to cancel. It is declared before the hook
    // so that it outlives it.
    QVariant choose;
    pv::ScopedModalHook picker([&](QDialog& d) {
        auto* grid = d.findChild<wdg::DBGrid*>();
        if (!grid)
            return int(QDialog::Rejected);
        ds::DataSet* models = grid->dataSource()->dataSet();
        // Cleared at each opening, so the list holds only what the latest dialog offered.
        offered.clear();
        for (int r = 0; r < models->recordCount(); ++r)
            offered << models->value(r, models->fieldByName(QStringLiteral("Denumire"))).toString();
        // A model whose row can't be clicked also ends in Cancel, so a missing model shows up as
        // unchanged formulas in the checks after the pick.
        if (choose.isNull() || !pv::test::ClickRow(grid, "IdModelContare", choose)) {
            pv::test::Click(&d, "btnCancel");
            return int(QDialog::Rejected);
        }
        pv::test::Click(&d, "btnOK");
        return d.result();
    });
    // The ASSERT macros in this lambda return from the lambda alone; the test body goes on to its
    // next check after such a failure.
    const auto pickModel = [&](const QVariant& model) {
        choose = model;
        wdg::DBGrid* links = f->grdModele;
        ASSERT_NE(links, nullptr);
        // Only the first pick adds a link row. Later picks find the grid filled and reuse row 0,
        // which is what makes them replace the model instead of linking a second one.
        if (links->dataSource()->dataSet()->isEmpty()) {
            links->setFocus();
            QTest::keyClick(links, Qt::Key_Insert);
        }
        ASSERT_TRUE(pv::test::ClickCellButton(links, 0, QStringLiteral("Model")));
    };
    pickModel(901);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    ds::DataSet* formulas = bo->ElemModelContare();
    EXPECT_EQ(formulaRows(formulas), (QStringList{QStringLiteral("9011 371=401 []"), QStringLiteral("9012 4426=401 []"),
                                                  QStringLiteral("9013 401=5121 []")}));
    // The row is found by element id, so the typing doesn't depend on the order in which the grid
    // shows the elements.
    const int first = pv::test::ShownRowOf(f->grdFormule, "IdElemModelContare", 9011);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(pv::test::TypeInCell(f->grdFormule, first, "Formula", QStringLiteral("max(Suma)")));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // The left join keeps the link visible even with no formula rows, and coalesce makes a null
    // formula read like an empty one. The join matches on the definition alone, not on the model,
    // so formulas left behind by a replaced model would appear beside the new link, as in
    // "902|9011|max(Suma)".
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
    pickModel(QVariant());
    EXPECT_TRUE(offered.contains(QStringLiteral("Plata"))) << offered.join(u',').toStdString();
    EXPECT_EQ(formulas->recordCount(), 3);
    pickModel(902);
    // Checked before saving: the replacement already shows in the open dataset, and the query
    // after the save confirms the same single element in the tables.
    EXPECT_EQ(formulaRows(formulas), QStringList{QStringLiteral("9021 401=5121 []")});
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("902|9021|")});
}

PV_INSTANTIATE_DB_TEST(DocumentDefinireScreenTest);
