// The posting templates and posting models screens on the demo company, both
// engines: opened from their commands, the template editor saves its
// cost-centre lines and validates what it shows, the models screen makes a
// new definition version only when fields change.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/models/BOMachetaContareEx.h"
#include "ledger/models/BOModelContare.h"
#include "ledger/models/FMachetaContareEx.h"
#include "ledger/models/FModelContare.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/MenuInput.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Plays a user's clicks and keys on two accounting screens, then compares the outcome in the
// widgets, the datasets and the database. A screen is opened by its action name; its business
// object, reached through BOMD(), holds the Master and Detail datasets that the grids show, so a
// click on a row also decides which record later steps work on. Messages are gathered by a Said
// object and modal dialogs are answered by a ScopedModalHook, so either must exist before the
// click that needs it. Grid rows count from zero while recNo() counts from one, hence the
// subtraction wherever a new row is addressed.
class ModelScreensTest : public pv::test::ScreenTest {
protected:
    // A null or non-numeric result becomes 0 through toInt(), so a query that finds nothing looks
    // like one that finds 0. The checks that compare with 1 or 2 are therefore not met by an empty
    // result.
    int count(const QString& sql) { return programConnection().scalar(sql).toInt(); }
    // Writes straight into the dataset's current record, past the grid's cell editor. The caller
    // must already stand on the right record, as it does just after addElement().
    static void set(ds::DataSet* d, const char* field, const QVariant& v)
    {
        d->fieldByName(QLatin1String(field))->setValue(v);
    }

    // "Modele contare" on a new model: "Adauga", its name typed, its
    // document type picked when one is named.
    TFFModelContare* newModel(const QString& name, const QString& type = {})
    {
        auto* f = openScreen<TFFModelContare>(QStringLiteral("acModelContare"));
        // The ASSERT_ macros of gtest work only in functions returning void, so a screen that did
        // not open is reported as null and the calling test has to check the pointer before it
        // uses it.
        if (!f)
            return nullptr;
        // A child widget becomes visible only when its ancestors are shown, and simulated input
        // needs visible widgets, so both windows are shown before the first click.
        mainForm().show();
        f->show();
        // The steps from here are EXPECT_ checks: a failed click or entry marks the test as
        // failed, but the form is still returned and the test goes on.
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        EXPECT_TRUE(pv::test::Type(f, "edDenumire", name));
        // An empty type leaves the combo untouched.
        // SavingAModelMakesANewFieldVersionOnlyWhenFieldsChange relies on that to see the save
        // refused for lack of a type.
        if (!type.isEmpty())
            EXPECT_TRUE(pv::test::Pick(f, "cbTipDocument", type));
        return f;
    }

    // "Adauga" on the elements: the new element's row.
    static int addElement(TFFModelContare* f)
    {
        EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        // Adding makes the new record current, so recNo() belongs to it; record 1 is grid row 0.
        // Call this once per element and keep the result, because a later move in the dataset
        // changes recNo().
        return f->BOMD()->Detail()->recNo() - 1;
    }

    // The template's row clicked in the list, its page opened.
    bool enterTemplate(TFFMachetaContareEx* f, const QString& name)
    {
        mainForm().show();
        f->show();
        // The same action switches between list and page in both directions. When the form already
        // shows a page, one click brings the list back, since the row below can be clicked only
        // there.
        if (f->InDetailView && !pv::test::ClickAction(f, "acMasterDetail"))
            return false;
        // The page is opened only after the row was found. Without that order a missing name would
        // open whichever template happens to be current, and the test would edit the wrong one.
        return pv::test::ClickRow(f->DBGrid1(), "Denumire", name) && pv::test::ClickAction(f, "acMasterDetail");
    }

    // The type combo is picked by its caption, so tests that start from an id need the name first.
    // The id is an int, so it can be put into the SQL text without quoting; an unknown id gives an
    // empty string.
    QString typeName(int id)
    {
        return programConnection()
            .scalar(QStringLiteral("select Denumire from _C_TipDocumentContabil where IdTipDocumentContabil = %1").arg(id))
            .toString();
    }
};

TEST_P(ModelScreensTest, TheTemplateEditorsObjectListsFollowTheTemplatesKindCode)
{
    auto& con = programConnection();
    // The kind code is a part of the object's name: D in _vw_C_PC_D_Test places it in the
    // cost-centre list of D templates, MF in _vw_C_PG_MF_Test places it in the grouping list of MF
    // templates. The views are made before the screen opens, so its first read can find them.
    con.execute(QStringLiteral("create view _vw_C_PC_D_Test as select 1 as IdCentruCost"));
    con.execute(QStringLiteral("create view _vw_C_PG_MF_Test as select 1 as IdGrupare"));
    con.execute(QStringLiteral("create view _vw_C_Contare_MF_Test as select 1 as IdSpatiu, 1 as IdDocument"));
    // Validation objects are registered procedures, not views, so this one goes into the procedure
    // registry. Its body is empty because the test looks at its name in the list and does not run
    // it.
    db::ProcedureDef validation;
    validation.name = QStringLiteral("_C_PV_MF_Test");
    validation.body = [](db::ProcCall&) {};
    db::ProcedureRegistry::instance().add(validation);
    // The registry is one shared instance that outlives the test, so the entry must be taken out
    // again. A destructor does it on every way out, including the early return of a failed
    // ASSERT_, and keeps the name from showing up in later tests.
    struct Unregister {
        ~Unregister() { db::ProcedureRegistry::instance().remove(QStringLiteral("_C_PV_MF_Test")); }
    } unregister;
    // A template of a second kind gives the test something to move to and back from. It is
    // inserted before the screen opens so that the master dataset can locate it by name.
    con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, Grupare) "
                               "values (880101, 'Mijloace fixe test', 'MF', 0)"));

    auto* f = openScreen<TFFMachetaContareEx>(QStringLiteral("acMachetaContareEx"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOMachetaContareEx*>(f->BOMD());
    ASSERT_NE(bo, nullptr);
    const auto items = [f](const char* name) {
        auto* combo = f->findChild<wdg::DBComboBox*>(QLatin1String(name));
        return combo ? combo->items().join(QLatin1Char(',')).toLower() : QStringLiteral("<none>");
    };
    ds::DataSet* m = bo->Master();
    // Each template offers the objects of its own kind code, in all four
    // lists; moving back and forth re-reads them.
    const QString mfTemplate = QStringLiteral("Mijloace fixe test"), dTemplate = QStringLiteral("Factura de achizitie");
    // The order D, MF, D matters: the second pass shows that the D objects leave the lists, and
    // the third that the MF objects leave them again and the D objects return.
    for (const QString& templ : {dTemplate, mfTemplate, dTemplate}) {
        ASSERT_TRUE(m->locate(QStringLiteral("Denumire"), templ)) << templ.toStdString();
        const bool mf = templ == mfTemplate;
        EXPECT_EQ(bo->ObjectListsKind(), mf ? QStringLiteral("MF") : QStringLiteral("D"));
        if (mf) {
            // The test's own source and the fixed-asset documents' (when
            // that subsystem is in the program), none of another kind.
            EXPECT_TRUE(items("cbObiectMacheta").split(u',').contains(QStringLiteral("_vw_c_contare_mf_test")));
            EXPECT_FALSE(items("cbObiectMacheta").contains(QStringLiteral("_contare_d_")));
            // The test made a cost-centre view for D but none for MF, so the list must be empty
            // here and not left over from the D template shown before.
            EXPECT_EQ(items("cbObiectCentruCost"), QString());
            // Equality, not containment: the single expected name also proves that no object of
            // another kind is mixed in. The same holds for the validation list.
            EXPECT_EQ(items("cbProceduraGrupare"), QStringLiteral("_vw_c_pg_mf_test"));
            EXPECT_EQ(items("cbProceduraValidare"), QStringLiteral("_c_pv_mf_test"));
        } else {
            // The D lists also hold views that this test did not create, such as
            // _vw_C_Contare_D_Document, so they are checked for names that must be present or
            // absent and not compared as a whole.
            EXPECT_TRUE(items("cbObiectMacheta").contains(QStringLiteral("_vw_c_contare_d_document")));
            EXPECT_FALSE(items("cbObiectMacheta").contains(QStringLiteral("_mf_")));
            EXPECT_TRUE(items("cbObiectCentruCost").contains(QStringLiteral("_vw_c_pc_d_test")));
            EXPECT_FALSE(items("cbProceduraGrupare").contains(QStringLiteral("_mf_")));
            EXPECT_FALSE(items("cbProceduraValidare").contains(QStringLiteral("_mf_")));
        }
    }

    // Choosing another kind code on the template re-reads the lists at once.
    ASSERT_TRUE(m->locate(QStringLiteral("Denumire"), dTemplate));
    bo->GoToDetail();
    // From here the record is changed but not posted. The lists have to follow the value in the
    // edited record, so a screen that read the kind from the saved row would fail the checks
    // below.
    m->edit();
    m->fieldByName(QStringLiteral("Tip"))->setValue(QStringLiteral("MF"));
    EXPECT_EQ(bo->ObjectListsKind(), QStringLiteral("MF"));
    EXPECT_TRUE(items("cbObiectMacheta").split(u',').contains(QStringLiteral("_vw_c_contare_mf_test")));
    EXPECT_FALSE(items("cbObiectMacheta").contains(QStringLiteral("_contare_d_")));
    EXPECT_EQ(items("cbProceduraValidare"), QStringLiteral("_c_pv_mf_test"));
    // A code that is not a plain word names no object.
    m->fieldByName(QStringLiteral("Tip"))->setValue(QStringLiteral("D'%"));
    // In SQL a quote ends a string and a percent sign matches any text in a LIKE pattern. The
    // empty list shows that the code was neither taken as a pattern, which would list the D
    // objects, nor left the MF list standing.
    EXPECT_EQ(items("cbObiectMacheta"), QString());
    // Drops the edit, so neither MF nor the malformed code is written to the template.
    m->cancel();
}

// The salary month's template ships with the company: the editor shows it
// with its kind code "L" among those offered, the salary months' posting
// source among its objects, and an accountant's change to it is saved.
TEST_P(ModelScreensTest, TheSalaryMonthsTemplateIsOfferedOnItsKindCodeAndChanged)
{
    auto* f = openScreen<TFFMachetaContareEx>(QStringLiteral("acMachetaContareEx"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBOMachetaContareEx*>(f->BOMD());
    ASSERT_NE(bo, nullptr);
    // The click makes the template the master's current record, which the Tip field and the object
    // lists below are read from.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Denumire", QStringLiteral("Lichidare salarii")));
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    auto* tip = f->findChild<wdg::DBComboBox*>(QStringLiteral("cbTip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->items().contains(QStringLiteral("L")));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Tip"))->asString(), QStringLiteral("L"));
    auto* source = f->findChild<wdg::DBComboBox*>(QStringLiteral("cbObiectMacheta"));
    ASSERT_NE(source, nullptr);
    // The list is split at the commas so that a whole name must match; a longer name that merely
    // contains the expected one would not count.
    EXPECT_TRUE(source->items().join(QLatin1Char(',')).toLower().split(u',').contains(
        QStringLiteral("_vw_c_contare_l_lunasalariu")))
        << source->items().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(pv::test::Type(f, "edDenumire", QStringLiteral("Salarii lunare")));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // The name was just changed, so the template is found through its link to the transaction type
    // instead. This shows that the saved row is the same template, still linked, and not a new one
    // beside it.
    EXPECT_EQ(programConnection()
                  .scalar(QStringLiteral("select M.Denumire from _C_MachetaContare M inner join _C_MachetaContareXTipTran X "
                                         "on X.IdMachetaContare = M.IdMachetaContare where X.IdTipTran = -130001"))
                  .toString(),
              QStringLiteral("Salarii lunare"));
}

// Runs through one session on one template: a validation that passes, an unsaved edit that fails
// validation, its correction, a cost-centre line added and saved, and that line changed on its
// own. The steps build on each other, so a message left uncleared or a formula left broken would
// spoil the later checks.
TEST_P(ModelScreensTest, TheTemplateEditorSavesCostCentreLinesAndValidatesWhatItShows)
{
    auto* f = openScreen<TFFMachetaContareEx>(QStringLiteral("acMachetaContareEx"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOMachetaContareEx*>(f->BOMD());
    ASSERT_NE(bo, nullptr);
    ASSERT_TRUE(enterTemplate(f, QStringLiteral("Factura de achizitie")));
    ds::DataSet* d = bo->Detail();
    // The steps below address the template's lines by grid row, so the expected two lines are made
    // certain first.
    ASSERT_EQ(d->recordCount(), 2);
    pv::test::Said said;
    ASSERT_TRUE(pv::test::ClickAction(f, "acValideazaMacheta"));
    // Comparing the whole list proves that the confirmation is the single message, with no warning
    // beside it.
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Macheta este valida.")});

    // An unsaved edit naming a column the source lacks is what is checked.
    wdg::DBGrid* lines = f->DBGrid2();
    ASSERT_TRUE(pv::test::TypeInCell(lines, 0, "Value", QStringLiteral("Valoare * Pret")));
    lines->commitEditor(); // the cell Enter opened is written as the click leaves it
    // Said keeps adding to its list, so it is emptied before a click whose own messages are to be
    // counted.
    said.lines.clear();
    ASSERT_TRUE(pv::test::ClickAction(f, "acValideazaMacheta"));
    // This is an ASSERT_ because the next line reads element 0, which does not exist when the
    // validation said nothing.
    ASSERT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_TRUE(said.lines[0].contains(QStringLiteral("coloana Pret"))) << said.text();
    // The formula names an existing column again before the template is saved, because the save
    // further down has to go through without a message.
    ASSERT_TRUE(pv::test::TypeInCell(lines, 0, "Value", QStringLiteral("Valoare")));
    lines->commitEditor();

    // A cost-centre line of the current line is saved with the template:
    // Insert in its grid, the centre typed.
    ds::DataSet* cc = bo->ElementCentruCost();
    ASSERT_NE(cc, nullptr);
    auto* centres = f->findChild<wdg::DBGrid*>(QStringLiteral("DBGridCentruCost"));
    ASSERT_NE(centres, nullptr);
    centres->setFocus();
    QTest::keyClick(centres, Qt::Key_Insert);
    // Insert made a new current record, so its grid row is taken from recNo() at once, before any
    // further move.
    const int row = cc->recNo() - 1;
    ASSERT_TRUE(pv::test::TypeInCell(centres, row, "IdCentruCost1", QStringLiteral("IdGestiune")));
    centres->commitEditor();
    // The test typed just the centre, so the 100 was filled in by the program: a new cost-centre
    // line starts with the full percentage.
    EXPECT_EQ(cc->fieldByName(QStringLiteral("Procent"))->asString(), QStringLiteral("100"));
    said.lines.clear();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemMachetaContareXCentruCost where IdCentruCost1 = 'IdGestiune'")),
              1);

    // Editing only a cost-centre line raises the template's version, so
    // posting does not keep the template compiled before the edit.
    const QString version = QStringLiteral("select sum(Versiune) from _C_MachetaContare");
    // The sum over all templates rises as soon as one version does, so the test needs no template
    // id. The check at the end asks for a greater value and leaves the size of the step open.
    const int before = count(version);
    // After the save the line is looked up by its content instead of by the earlier row number, so
    // the edit does not depend on where saving left it in the grid.
    ASSERT_TRUE(pv::test::TypeInCell(centres, pv::test::ShownRowOf(centres, "IdCentruCost1", QStringLiteral("IdGestiune")),
                                     "Procent", QStringLiteral("50")));
    centres->commitEditor();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // The list was last emptied before the first save and found empty after it, so a message here
    // can come only from the steps since then.
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_GT(count(version), before);
}

// Follows one model through a refused save and three accepted ones: the first creates version 1,
// the second changes an element and creates none, the third changes the fields and creates a
// second version. Both the number of versions and the fields under each are read from the
// database, not from the screen.
TEST_P(ModelScreensTest, SavingAModelMakesANewFieldVersionOnlyWhenFieldsChange)
{
    // Any active document type will do, so the smallest id is taken. With no active type min() is
    // null, toInt() gives 0 and the type's name would be empty.
    const int tip = programConnection()
                        .scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil where IsActiv = 1"))
                        .toInt();
    pv::test::Said said;
    // No type is passed on purpose, so the first save has something to refuse.
    TFFModelContare* f = newModel(QStringLiteral("Avansuri"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOModelContare*>(f->BOMD());
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    // Required in order: the type before any element.
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // ClickAction() reports that the action was clicked, not that the model was saved; the refusal
    // shows only in the single message.
    EXPECT_EQ(said.lines.size(), 1) << said.text();
    said.lines.clear();
    ASSERT_TRUE(pv::test::Pick(f, "cbTipDocument", typeName(tip)));
    ds::DataSet* d = bo->Detail();
    // The accounts come from the picker (their cells are not typed): the
    // element's symbols stand as a picked account leaves them.
    const int row = addElement(f);
    set(d, "DebitAccountSymbol", QStringLiteral("401"));
    set(d, "CreditAccountSymbol", QStringLiteral("5121"));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "FormulaValoare", QStringLiteral("sum(Valoare)")));
    ds::DataSet* fields = bo->DocFields();
    ASSERT_NE(fields, nullptr);
    auto* fieldsGrid = f->findChild<wdg::DBGrid*>(QStringLiteral("DBGridFields"));
    ASSERT_NE(fieldsGrid, nullptr);
    // The two fields are named after their codes. Valoare is the one the element's formula sums,
    // so it has to exist by the time the model is saved.
    for (const char* cod : {"Valoare", "Contract"}) {
        // A click on the grid (the last row's cell written), Insert.
        if (!fields->isEmpty())
            pv::test::ClickCell(fieldsGrid, 0, 0);
        fieldsGrid->setFocus();
        QTest::keyClick(fieldsGrid, Qt::Key_Insert);
        const int at = fields->recNo() - 1;
        ASSERT_TRUE(pv::test::TypeInCell(fieldsGrid, at, "Nume", QString::fromLatin1(cod)));
        ASSERT_TRUE(pv::test::TypeInCell(fieldsGrid, at, "Cod", QString::fromLatin1(cod)));
        ASSERT_TRUE(pv::test::TypeInCell(fieldsGrid, at, "Tip", QStringLiteral("numeric")));
    }
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // The id is read after the save, when the model's rows are in the tables and can be looked up
    // by it.
    const int model = m->fieldByName(QStringLiteral("IdModelContare"))->asInteger();
    // The test did not set HasFields; the save derives it from the presence of fields.
    EXPECT_EQ(count(QStringLiteral("select HasFields from _C_ModelContare where IdModelContare = %1").arg(model)), 1);
    // Counts active and inactive versions alike, so a replaced version still counts. It runs its
    // query anew at each call, which lets the same lambda compare the state after every save.
    const auto versions = [&] {
        return count(QStringLiteral("select count(*) from _C_DocumentDefVersion where IdModelContare = %1").arg(model));
    };
    EXPECT_EQ(versions(), 1);
    // The typed formula is stored in _C_DocumentFieldXElement, not on the element's own row, hence
    // the join from the formula to the element and its model.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_DocumentFieldXElement F inner join _C_ElemModelContare E "
                                   "on E.IdElemModelContare = F.IdElemModelContare where E.IdModelContare = %1 "
                                   "and F.FormulaValoare = 'sum(Valoare)'")
                        .arg(model)),
              1);

    // An edit of the element alone keeps the version.
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "Explicatie", QStringLiteral("Avans")));
    // The change touches Explicatie on the element and nothing in the field list, so this save
    // must leave the version count at 1 and HasFields at 1.
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(versions(), 1);
    EXPECT_EQ(count(QStringLiteral("select HasFields from _C_ModelContare where IdModelContare = %1").arg(model)), 1);

    // Editing one field and removing the other: a new active version with
    // the edited field only; the old version keeps both.
    ASSERT_TRUE(pv::test::TypeInCell(fieldsGrid, pv::test::ShownRowOf(fieldsGrid, "Cod", QStringLiteral("Valoare")), "Nume",
                                     QStringLiteral("Valoare avans")));
    fieldsGrid->commitEditor(); // the cell Enter opened is written as the click leaves it
    ASSERT_TRUE(pv::test::ClickRow(fieldsGrid, "Cod", QStringLiteral("Contract")));
    // Ctrl+Delete removes the current record, so the click on the Contract row has to come first;
    // otherwise Valoare, just edited, could be the one removed.
    QTest::keyClick(fieldsGrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(said.lines.size(), 1) << said.text(); // the question, answered Yes
    // The question was recorded as a message too, so it is cleared before the save is checked for
    // silence.
    said.lines.clear();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // Traced through: version 1 was stored with Valoare and Contract, and version 2 holds just the
    // edited Valoare. The two queries below therefore expect 1 field under the active version and
    // 2 under the inactive one.
    EXPECT_EQ(versions(), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_DocumentDefField F inner join _C_DocumentDefVersion V "
                                   "on V.IdDocumentDefVersion = F.IdDocumentDefVersion where V.IdModelContare = %1 "
                                   "and V.IsActiv = 1")
                        .arg(model)),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_DocumentDefField F inner join _C_DocumentDefVersion V "
                                   "on V.IdDocumentDefVersion = F.IdDocumentDefVersion where V.IdModelContare = %1 "
                                   "and V.IsActiv = 0")
                        .arg(model)),
              2);
}

TEST_P(ModelScreensTest, AnElementsAccountIsChosenInTheAccountPickerStartingOnItsSymbol)
{
    TFFModelContare* f = newModel(QStringLiteral("Plati"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOModelContare*>(f->BOMD());
    ASSERT_NE(bo, nullptr);
    ds::DataSet* d = bo->Detail();
    const int row = addElement(f);
    wdg::DBGrid* grid = f->DBGrid2();
    QString startedOn;
    int key = -1, maxAnalytics = -1;
    // Builds the answer for one opening of the picker and returns the hook, which stays in force
    // until the caller's block ends. symbol and result are copied because they are parameters that
    // are gone once pick returns; the other variables are captured by reference, since the checks
    // read them afterwards.
    auto pick = [&](const char* symbol, int result) {
        return ScopedModalHook([&, symbol, result](QDialog& dlg) {
            auto* picker = qobject_cast<TFFAlegereCont*>(&dlg);
            ds::DataSet* accounts = picker ? picker->DataSource1->dataSet() : nullptr;
            // A dialog that is not the picker, or a picker without data, is turned down. The
            // recorded values then keep their old state and the checks below fail, instead of the
            // test hanging on an open dialog.
            if (!accounts)
                return int(QDialog::Rejected);
            // Read before locate(), which moves the current record and would hide where the picker
            // started.
            startedOn = accounts->fieldByName(QStringLiteral("Symbol"))->asString();
            key = picker->InitialKey;
            maxAnalytics = picker->MaxAnalytics;
            accounts->locate(QStringLiteral("Symbol"), QString::fromLatin1(symbol));
            return result;
        });
    };
    {
        // The element's debit first chosen as 401 ("..." of "Debit").
        auto hook = pick("401", QDialog::Accepted);
        ASSERT_TRUE(pv::test::ClickCellButton(grid, row, QStringLiteral("Debit")));
    }
    // An ASSERT_, because the next opening is expected to start on this very symbol.
    ASSERT_EQ(d->fieldByName(QStringLiteral("DebitAccountSymbol"))->asString(), QStringLiteral("401"));
    {
        // The ellipsis of "Debit": the picker starts on the element's
        // symbol; OK gives the element the chosen one.
        auto hook = pick("5121", QDialog::Accepted);
        ASSERT_TRUE(pv::test::ClickCellButton(grid, row, QStringLiteral("Debit")));
    }
    // The second opening overwrote what the first recorded, so 401 here is the account that the
    // first one chose.
    EXPECT_EQ(startedOn, QStringLiteral("401"));
    // An InitialKey of 0 means that the picker was opened by the button and not by a typed key.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(maxAnalytics, 10);
    EXPECT_EQ(d->fieldByName(QStringLiteral("DebitAccountSymbol"))->asString(), QStringLiteral("5121"));
    // ContD shows the debit account beside the stored symbol, so both fields must change with one
    // choice.
    EXPECT_EQ(d->fieldByName(QStringLiteral("ContD"))->asString(), QStringLiteral("5121"));
    {
        // A digit typed in "Credit" starts the search with it; cancelled,
        // the credit side stays empty.
        auto hook = pick("401", QDialog::Rejected);
        // The column is looked up by field name, so the test does not depend on the order of the
        // grid's columns.
        ASSERT_TRUE(pv::test::ClickCell(grid, row, grid->columns().indexOf(QStringLiteral("CreditAccountSymbol"))));
        QTest::keyClick(grid, Qt::Key_5);
    }
    EXPECT_EQ(key, int(Qt::Key_5));
    // The typed 5 was handed to the picker as its first search character, so it already stood on
    // an account beginning with 5 when the hook read it.
    EXPECT_TRUE(startedOn.startsWith(QLatin1Char('5'))) << startedOn.toStdString();
    // The hook had moved the picker to 401 before rejecting. The empty symbol shows that the
    // picker's position reaches the element only through OK.
    EXPECT_TRUE(d->fieldByName(QStringLiteral("CreditAccountSymbol"))->asString().isEmpty());
}

// Covers the debit and the credit column through the button, and the debit column through a digit
// as well, with the choice accepted in each case. The picker's key tells which way it was opened,
// the field what came back.
TEST_P(ModelScreensTest, TheGridsDebitAndCreditColumnsOpenThePickerFromTheirEllipsisOrADigit)
{
    TFFModelContare* f = newModel(QStringLiteral("Incasari"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOModelContare*>(f->BOMD());
    ds::DataSet* d = bo->Detail();
    addElement(f);
    int key = -1;
    const char* choose = "";
    // One hook serves the three openings: choose and key are captured by reference, so the loop
    // sets the account to pick before an opening and reads the key after it.
    ScopedModalHook hook([&](QDialog& dlg) {
        auto* picker = qobject_cast<TFFAlegereCont*>(&dlg);
        ds::DataSet* accounts = picker ? picker->DataSource1->dataSet() : nullptr;
        if (!accounts)
            return int(QDialog::Rejected);
        key = picker->InitialKey;
        accounts->locate(QStringLiteral("Symbol"), QString::fromLatin1(choose));
        return int(QDialog::Accepted);
    });
    wdg::DBGrid* grid = f->DBGrid2();
    const int row = d->recNo() - 1;
    struct Case {
        const char* column;
        int key; // 0: the ellipsis
        const char* symbol;
    };
    // The third case reopens the debit column, which holds 5121 from the first, with the digit 4.
    // Ending on 401 shows that a choice replaces an account already there.
    for (const Case& c : {Case{"DebitAccountSymbol", 0, "5121"}, Case{"CreditAccountSymbol", 0, "401"},
                          Case{"DebitAccountSymbol", Qt::Key_4, "401"}}) {
        // Reset before each opening. Two cases in a row expect 0, so without the reset a picker
        // that failed to open in the second would go unnoticed.
        key = -1;
        choose = c.symbol;
        const int column = grid->columns().indexOf(QLatin1String(c.column));
        ASSERT_GE(column, 0);
        pv::test::ClickCell(grid, row, column);
        // The cell button is addressed by the column's title, while the column itself is found by
        // its field name, so the title is read from the column.
        if (c.key == 0)
            EXPECT_TRUE(pv::test::ClickCellButton(grid, row, grid->columns().at(column)->title()));
        else
            QTest::keyClick(grid, Qt::Key(c.key));
        EXPECT_EQ(key, c.key) << c.column;
        EXPECT_EQ(d->fieldByName(QLatin1String(c.column))->asString(), QString::fromLatin1(c.symbol)) << c.column;
    }
}

TEST_P(ModelScreensTest, AFormulaColumnsPopUpPutsTheChosenDocumentAttribute)
{
    auto& con = programConnection();
    // The company may already have this dictionary, so it is added only when missing.
    con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 9901, 'TipDocument' "
                               "where not exists (select 1 from _Dictionar where Nume = 'TipDocument')"));
    // IdDic is read from the dictionary's row and not written as 9901, because an existing
    // dictionary can have another id.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) select 990101, 'Facturi test', "
                               "IdDic, 'D' from _Dictionar where Nume = 'TipDocument'"));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (9907, 'D', 'Facturi test', 1)"));
    // Closes the chain the attributes are found through: type 9907 is linked to dictionary element
    // 990101, whose code D selects the posting views of that kind.
    con.execute(QStringLiteral("insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, IdElemDic) "
                               "values (9907, 990101)"));
    TFFModelContare* f = newModel(QStringLiteral("Cu atribute"), QStringLiteral("Facturi test"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOModelContare*>(f->BOMD());
    ASSERT_NE(bo, nullptr);
    ds::DataSet* d = bo->Detail();
    const int row = addElement(f);
    wdg::DBGrid* grid = f->DBGrid2();
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "FormulaValoare", QStringLiteral("1")));
    grid->commitEditor(); // the cell Enter opened is written as the right click leaves it
    // Only a formula column has the pop-up (the menu's own rule).
    EXPECT_EQ(f->AttributeMenu(QStringLiteral("Explicatie")), nullptr);
    QString chosen;
    // Compared without regard to case, as engines may spell names differently. The token is then
    // kept exactly as offered, since the menu entry is chosen by that text.
    for (const QString& token : bo->AttributeChoices())
        if (token.compare(QStringLiteral("VA{NumarDocument._vw_C_Contare_D_Document}"), Qt::CaseInsensitive) == 0)
            chosen = token;
    ASSERT_FALSE(chosen.isEmpty());
    // A right click on the formula's cell, the attribute chosen in its menu.
    const QModelIndex cell = grid->model()->index(row, grid->columns().indexOf(QStringLiteral("FormulaValoare")));
    // The cell has to be scrolled into view first: visualRect() gives its place in viewport
    // coordinates, which is also why the click goes to the viewport and not to the grid.
    grid->scrollTo(cell);
    ASSERT_TRUE(pv::test::ChooseInPopup(grid->viewport(), grid->visualRect(cell).center(), chosen));
    // The cell held 1 before. Exact equality shows that the token replaced this text and was not
    // added to it.
    EXPECT_EQ(d->fieldByName(QStringLiteral("FormulaValoare"))->asString(), chosen);
}

// Posts a document by calling the procedure directly, changes the template on its screen and posts
// the document again over the same connection. A compiled template kept from the first posting
// would make the second one repeat the old text.
TEST_P(ModelScreensTest, AConfirmedPurchaseInvoiceOfTheDemoCompanyGetsItsNote)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                               "NumarDocument) values (1, 777001, :d, 1, 1, 'FA-1')"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2025, 6, 2), QTime(0, 0))}}));
    for (int l = 0; l < 2; ++l) {
        // One parameter set serves both inserts; the first has no use for :t.
        const auto p = db::params({{QStringLiteral("e"), 777100 + l}, {QStringLiteral("v"), l ? 200.0 : 1000.0},
                                   {QStringLiteral("t"), l ? 38.0 : 190.0}});
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                                   "values (1, :e, 777001, 1, :v)"),
                    p);
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA) "
                                   "values (1, :e, :v, :t)"),
                    p);
    }
    // Kept in a variable because the second posting must name exactly the same document.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), 777001);
    p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    const auto rs = con.select(QStringLiteral(
        "select D.Symbol, C.Symbol, L.DebitValue, L.Explicatie from _C_DocXDocument X "
        "inner join _C_AccountingNote N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account D on D.IdAccount = L.IdDebitAccount inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
        "where X.IdSpatiu = 1 and X.IdDocument = 777001 order by D.Symbol"));
    // The query sorts by debit symbol, and as text 371 comes before 4426, so the rows can be
    // checked by position once their number is certain.
    ASSERT_EQ(rs.rowCount(), 2);
    // The supplier's side is an analytic of 401: the note can be validated.
    EXPECT_EQ(rs.rows[0][0].toString() + QLatin1Char('=') + rs.rows[0][1].toString(), QStringLiteral("371=401.00001"));
    EXPECT_EQ(rs.rows[0][3].toString(), QStringLiteral("Marfuri FA-1"));
    EXPECT_EQ(rs.rows[1][0].toString() + QLatin1Char('=') + rs.rows[1][1].toString(), QStringLiteral("4426=401.00001"));

    // The template changed on its screen: posting the document again in the
    // same session follows the change.
    auto* f = openScreen<TFFMachetaContareEx>(QStringLiteral("acMachetaContareEx"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterTemplate(f, QStringLiteral("Factura de achizitie")));
    pv::test::Said said;
    // The cell holds an expression: a quoted text joined to a column of the source. For document
    // FA-1 it gives Marfa FA-1, where the text had been Marfuri FA-1.
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "Explicatie", QStringLiteral("'Marfa ' + NumarDocument")));
    f->DBGrid2()->commitEditor();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    // The filter Marf% matches the old text as well as the new one, so it is the comparison that
    // tells which of the two the note now has.
    EXPECT_EQ(con.scalar(QStringLiteral("select L.Explicatie from _C_DocXDocument X inner join _C_AccountingNote N "
                                        "on N.IdDoc = X.IdDoc inner join _C_AccountingNoteDetail L on L.IdSpatiu = "
                                        "N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote where X.IdDocument = "
                                        "777001 and L.Explicatie like 'Marf%'"))
                  .toString(),
              QStringLiteral("Marfa FA-1"));
    // The second posting has to replace the first: a single note remains linked to the document.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_AccountingNote N inner join _C_DocXDocument X "
                                   "on X.IdDoc = N.IdDoc where X.IdDocument = 777001")),
              1);
}

// Writes a two-line note with a cost-centre split on its first line, turns it into a model with
// the note page's button, and checks that accounts, tax code and split arrive on the model's
// elements. The model is saved from the models screen, not by the button.
TEST_P(ModelScreensTest, ANoteSavedAsAModelGivesAnElementPerLineWithTheSplitOfItsDebit)
{
    auto& con = programConnection();
    // An unknown symbol gives 0 rather than an error, so the four accounts used below must exist
    // in the company's chart.
    auto id = [&](const char* symbol) {
        return con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :s"),
                          db::params({{QStringLiteral("s"), QLatin1String(symbol)}}))
            .toInt();
    };
    ledger::NoteHeader h;
    h.IdSpatiu = 1;
    h.Data = QDate(2025, 6, 2);
    h.IdTipDocumentContabil =
        con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil")).toInt();
    ledger::NoteLine a, b;
    a.IdDebitAccount = id("371");
    a.IdCreditAccount = id("401");
    a.Value = Money::fromInt(100);
    a.Explicatie = QStringLiteral("Marfa");
    b.IdDebitAccount = id("4426");
    b.IdCreditAccount = id("401");
    b.Value = Money::fromInt(19);
    b.CodTVA = QStringLiteral("19");
    const int note = ledger::NoteWriter(con).Write(h, {a, b});
    // The split belongs on the 371 line, which was handed to Write() first. Taking the smallest id
    // finds it as long as the lines are numbered in the order they were given.
    const int first = con.scalar(QStringLiteral("select min(IdAccountingNoteDetail) from _C_AccountingNoteDetail "
                                                "where IdAccountingNote = :n"),
                                 db::params({{QStringLiteral("n"), note}}))
                          .toInt();
    // The row carries the account of the line's debit side, and that is what makes it a debit
    // split: the model's copy is expected with Tip D.
    con.execute(QStringLiteral("insert into _C_AccountingNoteDetailXCentruCost (IdSpatiu, IdAccountingXCentruCost, "
                               "IdAccountingNoteDetail, IdAccount, IdCentruCost1, IdCentruCost2, Valoare) "
                               "values (1, 990001, :l, :a, 11, 12, 100)"),
                db::params({{QStringLiteral("l"), first}, {QStringLiteral("a"), a.IdDebitAccount}}));

    // "Salveaza model" on the note's page opens the models screen on it.
    auto* notes = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(notes, nullptr);
    mainForm().show();
    notes->show();
    notes->OpenDocument(1, note);
    pv::test::Said said;
    ASSERT_TRUE(pv::test::Click(notes, "btnSalveazaModel"));
    // The button opened this screen, so there is no pointer from openScreen() and it is looked up
    // among the main window's children.
    auto* f = mainForm().findChild<TFFModelContare*>();
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOModelContare*>(f->BOMD());
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Denumire"))->asString(), QStringLiteral("Automat"));
    // The type is not the note's to give: the model's own check refuses it.
    said.lines.clear();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_FALSE(said.lines.isEmpty());
    said.lines.clear();
    ASSERT_TRUE(pv::test::Pick(f, "cbTipDocument", typeName(h.IdTipDocumentContabil)));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int model = bo->Master()->fieldByName(QStringLiteral("IdModelContare"))->asInteger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemModelContare where IdModelContare = %1").arg(model)), 2);
    // The tax code was set on the second line alone, so it has to be found together with that
    // line's debit account 4426.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemModelContare where IdModelContare = %1 "
                                   "and DebitAccountSymbol = '4426' and CodTVA = '19'")
                        .arg(model)),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemModelContareXCentruCost where IdModelContare = %1 "
                                   "and Tip = 'D' and IdCentruCost1 = 11 and IdCentruCost2 = 12")
                        .arg(model)),
              1);
    // Counted again without the filter: the total of 1 rules out a second copy of the split, on
    // the credit side or on the other element.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemModelContareXCentruCost where IdModelContare = %1")
                        .arg(model)),
              1);
}

// TEST_P only defines the tests; without this instantiation none of them would run.
PV_INSTANTIATE_DB_TEST(ModelScreensTest);

} // namespace
