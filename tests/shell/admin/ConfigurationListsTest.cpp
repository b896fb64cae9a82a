// The small configuration lists on the demo company, both engines: document
// series, personal parameters, the generic dictionary editor, stock
// attributes, the translation table and the two-grid dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"
#include "shell/MainForm.h"
#include "shell/admin/BOAtribut.h"
#include "shell/admin/BOParameters.h"
#include "shell/admin/BOSeriiDocumente.h"
#include "shell/admin/FDictionar.h"
#include "shell/admin/FEditMasterDetail.h"
#include "shell/admin/FSeriiDocumente.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

#include <QCheckBox>
#include <QTest>

using namespace pv;

namespace {

// A dictionary screen as a subsystem derives it: its dictionary by name.
class TFFTestDictionar : public TFFDictionar {
    Q_OBJECT
public:
    using TFFDictionar::TFFDictionar;
    // Static because the form is made from its class name, which leaves no place to pass a value.
    // Set it before the form is opened or constructed.
    static inline QString Name;
    QString GetDictionaryName() override { return Name; }
};

// Adds to the screen tests a dictionary form of its own and a way to open forms by class name.
class ConfigurationListsTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // OpenChild finds the form by its class name, so it must be registered before a test opens
        // it.
        RegisterClass<TFFTestDictionar>();
    }
    // Opens a form by class name, lending it the command of another screen because OpenChild takes
    // one. The result is null when the window is not a TFFBaseForm, so callers cast it further and
    // check it.
    TFFBaseForm* openByClass(const QString& className)
    {
        return qobject_cast<TFFBaseForm*>(
            mainForm().OpenChild(className, mainForm().CatalogueAction(QStringLiteral("acUtilizator")), false));
    }
};

} // namespace

TEST_P(ConfigurationListsTest, SeriesNeedLettersAStartDateAndAFirstNumberNotNegative)
{
    // The document types' dictionary (the demo's, when it has one).
    programConnection().execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 60, 'TipDocument' "
                                               "where not exists (select 1 from _Dictionar where Nume = 'TipDocument')"));
    // Takes IdDic from the dictionary itself, so the element lands in the right one whether it is
    // the demo's or the one inserted above with key 60.
    programConnection().execute(
        QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) select 6001, 'Factura', IdDic, 'FF' "
                       "from _Dictionar where Nume = 'TipDocument'"));
    auto* f = openScreen<TFFSeriiDocumente>(QStringLiteral("acSeriiDocumente"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOSeriiDocumente*>(f->BO);
    ASSERT_NE(bo, nullptr);
    // The page of one series edits the list's row; its location box lists
    // the own locations.
    auto* seria = f->findChild<wdg::DBEdit*>(QStringLiteral("edtSeria"));
    ASSERT_NE(seria, nullptr);
    // The edit box and the list share one data source, so typing in the box changes the list's
    // current row.
    EXPECT_EQ(seria->dataSource(), f->dsMaster());
    auto* locatie = f->findChild<wdg::DBLookupCombo*>(QStringLiteral("cbLocatie"));
    ASSERT_NE(locatie, nullptr);
    ASSERT_NE(locatie->listSource()->dataSet(), nullptr);
    EXPECT_EQ(locatie->listSource()->dataSet()->recordCount(), 1);
    // Both windows must be shown before the helpers can click and type in them as a user would.
    mainForm().show();
    f->show();
    ds::DataSet* m = bo->Master();
    // The cases below are all typed into this one new row, which stays unsaved until every rule is
    // met.
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_TRUE(pv::test::Control<QCheckBox>(f, "chkActiv")->isChecked());
    EXPECT_FALSE(pv::test::Control<QCheckBox>(f, "chkPretiparit")->isChecked());
    // The check boxes and the fields under them are checked apart, as a box could look right over
    // a field left null.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsPretiparit"))->asInteger(), 0);
    // What the series' boxes are given, each case typed over the last.
    struct Case {
        const char* seria;
        QDate start;
        const char* first;
        const char* error;
        // Most cases leave the last number and the end date empty, which the rules allow; an empty
        // text and a null date clear what an earlier case typed.
        const char* last = "";
        QDate end = QDate();
    };
    const QDate start(2025, 1, 1);
    // Each case breaks one rule, in the order of the boxes. The last two mark the limits: 9 is
    // below the first number 10, and an end one day before the start is too early. First number 0
    // passes in the last case, so only numbers below zero are refused.
    const Case cases[] = {
        {"  ", start, "1", "Introduceti seria"},
        {"FX", QDate(), "1", "Introduceti data de inceput!"},
        {"FX", start, "", "Introduceti numarul de inceput!"},
        {"FX", start, "-1", "Introduceti numarul de inceput pozitiv!"},
        {"FX", start, "10", "Numarul maxim este mai mic decat numarul de inceput!", "9"},
        {"FX", start, "0", "Data de sfarsit este inaintea datei de inceput!", "100", start.addDays(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Every box is written again for each case, so a value such as the "9" of one case cannot
        // cause the error of the next.
        ASSERT_TRUE(pv::test::Type(f, "edtSeria", QLatin1String(c.seria)));
        ASSERT_TRUE(pv::test::PickDate(f, "edtDataInceput", c.start));
        ASSERT_TRUE(pv::test::Type(f, "edtNumarMinim", QLatin1String(c.first)));
        ASSERT_TRUE(pv::test::Type(f, "edtNumarMaxim", QLatin1String(c.last)));
        ASSERT_TRUE(pv::test::PickDate(f, "edtDataSfarsit", c.end));
        // Made after the typing, so it gathers only what the save says.
        pv::test::Said said(MessageButton::Ok);
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        // Exactly one line: the save stops at the first rule broken.
        EXPECT_EQ(said.lines, QStringList{QLatin1String(c.error)});
    }
    // The spaces around the letters must be gone when the series is stored; the query at the end
    // finds "FX".
    ASSERT_TRUE(pv::test::Type(f, "edtSeria", QStringLiteral(" FX ")));
    // An end on the start day itself is accepted. The numbers 0 and 100 are still there from the
    // last case.
    ASSERT_TRUE(pv::test::PickDate(f, "edtDataSfarsit", start));
    // A document type line needs its type and takes the series' key.
    ds::DataSet* d = bo->Detail();
    {
        pv::test::Said said(MessageButton::Ok);
        // The line can be added while the series itself is still unsaved, and already carries its
        // key.
        ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdSerieDocument"))->value(),
        m->fieldByName(QStringLiteral("IdSerieDocument"))->value());
    {
        pv::test::Said said(MessageButton::Ok);
        // Now the series passes and the line, which has no type yet, stops the save.
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti tipul de document!")});
    }
    // Picking the name must also set the key behind it: "Factura" stands for element 6001, which
    // the last query reads back.
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid2(), d->currentRow(), "TipDocumentNume",
                                     QStringLiteral("Factura")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("TipDocumentNume"))->asString(), QStringLiteral("Factura"));
    {
        pv::test::Said said(MessageButton::Ok);
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // The inner join gives a row only if series and line were stored with the same key, so one
    // result proves both.
    EXPECT_EQ(rows(QStringLiteral("select S.Seria, S.NumarMinim, S.NumarMaxim, X.IdTipDocument from _SerieDocument S "
                                  "inner join _SerieDocumentXTipDocument X on X.IdSerieDocument = S.IdSerieDocument")),
        QStringList{QStringLiteral("FX|0|100|6001")});
}

TEST_P(ConfigurationListsTest, PersonalParametersShowAndWriteTheUsersOwnValues)
{
    auto& con = programConnection();
    // One parameter set by the program (Automatic 1) and two that the user may set, in two groups,
    // so that order and editing rights can both be told apart.
    con.execute(QStringLiteral("insert into _PersonalParamDef (IdParam, Name, Automatic, Grup) values "
                               "(101, 'C_IdSpatiuLucru', 1, 'Locatie'), (102, 'TemaCulori', 0, 'Aspect'), "
                               "(103, 'Imprimanta', 0, 'Aspect')"));
    // A value of user 9 for a parameter that user 1 also sees. It must stay out of his list and
    // survive his save.
    con.execute(
        QStringLiteral("insert into _PersonalParam (Name, IdPersoana, Valoare) values ('TemaCulori', 9, 'Verde')"));
    auto* f = openScreen<TFFMaster>(QStringLiteral("acParametrii"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametrii aplicatie"));
    auto* bo = qobject_cast<TFBOParameters*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    // Ordered by group and name; another user's value is not shown.
    QStringList shown;
    for (m->first(); !m->eof(); m->next())
        shown << m->fieldByName(QStringLiteral("Name"))->asString() + u'='
                + m->fieldByName(QStringLiteral("Valoare"))->asString();
    // Group "Aspect" comes before "Locatie", and inside it "Imprimanta" before "TemaCulori". The
    // two without a value of this user show as empty, while C_IdSpatiuLucru already has 1, which
    // this test did not insert.
    EXPECT_EQ(shown,
        (QStringList{
            QStringLiteral("Imprimanta="), QStringLiteral("TemaCulori="), QStringLiteral("C_IdSpatiuLucru=1")}));

    // Looks at the dataset's current row, so the wanted row must be clicked first.
    auto editable = [&](const char* field) {
        const int col = f->DBGrid1()->columns().indexOf(QLatin1String(field));
        return bool(f->DBGrid1()->model()->index(m->currentRow(), col).flags() & Qt::ItemIsEditable);
    };
    mainForm().show();
    f->show();
    wdg::DBGrid* grid = f->DBGrid1();
    // Searches for the row again at each use, so the test does not rely on a row keeping its place
    // in the grid.
    const auto row = [&](const char* name) { return pv::test::ShownRowOf(grid, "Name", QLatin1String(name)); };
    // Typing a value makes the user's row; a description goes to the
    // catalogue.
    ASSERT_TRUE(pv::test::ClickRow(grid, "Name", QStringLiteral("TemaCulori")));
    EXPECT_TRUE(editable("Valoare"));
    ASSERT_TRUE(pv::test::TypeInCell(grid, row("TemaCulori"), "Valoare", QStringLiteral("Albastru")));
    // The user's key is filled in by typing the value; until then the parameter had no row of his.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), 1);
    ASSERT_TRUE(pv::test::TypeInCell(grid, row("TemaCulori"), "Descriere", QStringLiteral("Culorile ferestrelor")));
    // The value of a parameter the program sets may not be typed; its
    // description may.
    ASSERT_TRUE(pv::test::ClickRow(grid, "Name", QStringLiteral("C_IdSpatiuLucru")));
    // The right to edit depends on the row: the same column was open for TemaCulori just above.
    EXPECT_FALSE(editable("Valoare"));
    EXPECT_TRUE(editable("Descriere"));
    ASSERT_TRUE(pv::test::TypeInCell(grid, row("C_IdSpatiuLucru"), "Descriere", QStringLiteral("Locatia de lucru")));
    // The field's own guard under the read-only cell, which no editor reaches.
    EXPECT_ANY_THROW(m->fieldByName(QStringLiteral("Valoare"))->setValue(QStringLiteral("2")));
    {
        pv::test::Said said(MessageButton::Ok);
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_FALSE(bo->HasChanges());
    // TemaCulori now has two rows, the new one of user 1 and the untouched one of user 9.
    EXPECT_EQ(rows(QStringLiteral("select Name, IdPersoana, Valoare from _PersonalParam order by Name, IdPersoana")),
        (QStringList{QStringLiteral("C_IdSpatiuLucru|1|1"), QStringLiteral("TemaCulori|1|Albastru"),
            QStringLiteral("TemaCulori|9|Verde")}));
    // Ordered by IdParam, so the description of 101 comes before that of 102, though it was typed
    // later.
    EXPECT_EQ(
        rows(QStringLiteral("select Descriere from _PersonalParamDef where Descriere is not null order by IdParam")),
        (QStringList{QStringLiteral("Locatia de lucru"), QStringLiteral("Culorile ferestrelor")}));

    // A new catalogue entry (the empty statement of the list does nothing)
    // and a removed one.
    grid->setFocus();
    // The Insert key adds a row to the grid, which needs the keyboard focus for it.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_TRUE(pv::test::TypeInCell(grid, m->currentRow(), "Name", QStringLiteral("Limba")));
    ASSERT_TRUE(pv::test::ClickRow(grid, "Name", QStringLiteral("Imprimanta")));
    {
        // Yes agrees to whatever question the deletion asks.
        pv::test::Said said(MessageButton::Yes);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        // One save writes both the new entry and the removal.
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    }
    EXPECT_EQ(rows(QStringLiteral("select Name from _PersonalParamDef order by Name")),
        (QStringList{QStringLiteral("C_IdSpatiuLucru"), QStringLiteral("Limba"), QStringLiteral("TemaCulori")}));
}

TEST_P(ConfigurationListsTest, TheDictionaryEditorShowsOneDictionaryByName)
{
    // Must be set before the form is opened, because the form asks for its dictionary's name while
    // it is being made.
    TFFTestDictionar::Name = QStringLiteral("TipMarfa");
    auto* f = qobject_cast<TFFTestDictionar*>(openByClass(QStringLiteral("TFFTestDictionar")));
    ASSERT_NE(f, nullptr);
    TFBODictionar* bo = f->BODictionar();
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->isActive());
    EXPECT_EQ(m->recordCount(), 3);
    // The field holds a number and shows it as text: 1 is "DA" and 0 is "nu".
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->displayText(), QStringLiteral("DA"));

    // A new element belongs to the dictionary, active, with a counter key;
    // "DA" alone makes it active.
    mainForm().show();
    f->show();
    wdg::DBGrid* grid = f->DBGrid1();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    // 50 is the key of TipMarfa in the demo; the new row gets it without anything being typed.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDic"))->asInteger(), 50);
    // The key is there as soon as the row is added, before any save, so it can be used to find the
    // row again.
    const QVariant element = m->fieldByName(QStringLiteral("IdElemDic"))->value();
    EXPECT_GT(element.toInt(), 5003);
    const int row = pv::test::ShownRowOf(grid, "IdElemDic", element);
    ASSERT_GE(row, 0);
    // Only the code is filled in, so that the save has to ask for the missing name.
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Cod", QStringLiteral("MR")));
    {
        pv::test::Said said(MessageButton::Ok);
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti denumirea!")});
    }
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Nume", QStringLiteral("MarfaRetur")));
    // Typed into the cell's list: its own "DA" or "nu"; a "da" the list
    // completes to its "DA" (the field's text rule, which takes only "DA",
    // is reached through the list's items alone).
    struct Case {
        const char* typed;
        int stored;
    };
    const ds::Field* active = m->fieldByName(QStringLiteral("IsActiv"));
    // The values alternate, so each case must really change the row: a typed text that was ignored
    // would leave the opposite value behind.
    for (const Case& c : {Case{"nu", 0}, Case{"da", 1}, Case{"nu", 0}, Case{"DA", 1}}) {
        ASSERT_TRUE(pv::test::TypeInCell(grid, row, "IsActiv", QLatin1String(c.typed)));
        // Checks the stored number first and then the text the grid shows for it, as either could
        // be wrong alone.
        EXPECT_EQ(m->value(row, active).toInt(), c.stored) << c.typed;
        EXPECT_EQ(grid->model()->index(row, grid->columns().indexOf(QStringLiteral("IsActiv"))).data().toString(),
                  QLatin1String(c.stored ? "DA" : "nu"))
            << c.typed;
    }
    {
        pv::test::Said said(MessageButton::Ok);
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // The last case typed was "DA", so the saved element must be active.
    EXPECT_EQ(
        scalar(QStringLiteral("select IsActiv from _ElemDictionar where Nume = 'MarfaRetur' and IdDic = 50")).toInt(),
        1);

    // A dictionary that does not exist fails at creation, naming it.
    TFFTestDictionar::Name = QStringLiteral("Inexistent");
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    // Made directly and not through OpenChild, so that an exception from Construct reaches this
    // test. FormPtr frees the form when construction fails too.
    FormPtr<TFFTestDictionar> other(new TFFTestDictionar(nullptr));
    QString error;
    try {
        other->Construct();
    } catch (const EQivException& e) {
        error = e.message();
    }
    // The error may arrive as an exception or as a message. Joining the two accepts either, but
    // not both, since the text would then appear twice.
    EXPECT_EQ(error + messages.join(QString()), QStringLiteral("Nu exista dictionarul Inexistent"));
}

TEST_P(ConfigurationListsTest, AttributesAndTranslationsAreEditedInTheirLists)
{
    auto* a = openScreen<TFFMaster>(QStringLiteral("acAtribut"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Atribute stoc"));
    mainForm().show();
    a->show();
    wdg::DBGrid* grid = a->DBGrid1();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    // Kept for the whole first half: the refused saves must leave the new row where it is.
    const int row = grid->dataSet()->currentRow();
    // Saves and gives back all that was said, one message per line; an empty text means that the
    // save was accepted.
    const auto save = [&] {
        pv::test::Said said(MessageButton::Ok);
        EXPECT_TRUE(pv::test::ClickAction(a, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    };
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Denumire", QStringLiteral("Culoare")));
    EXPECT_EQ(save(), QStringLiteral("Introduceti codul atributului!"));
    // Emptied again, so that only the name is missing once the code is typed.
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Denumire", QString()));
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Cod", QStringLiteral("CUL")));
    EXPECT_EQ(save(), QStringLiteral("Introduceti denumirea atributului!"));
    ASSERT_TRUE(pv::test::TypeInCell(grid, row, "Denumire", QStringLiteral("Culoare")));
    EXPECT_EQ(save(), QString());
    // A single row, so the two refused saves left nothing behind.
    EXPECT_EQ(rows(QStringLiteral("select Cod, Denumire from _Atribut")), QStringList{QStringLiteral("CUL|Culoare")});

    // The translation list writes through statements made from its table.
    programConnection().execute(QStringLiteral("delete from LNG_Translation"));
    // One row lacks its translation and the other has it; the second shows that saving the first
    // leaves its neighbours alone.
    programConnection().execute(QStringLiteral("insert into LNG_Translation (Original, EN) values ('Salveaza', null), "
                                               "('Inchide', 'Close')"));
    auto* t = qobject_cast<TFFMaster*>(openByClass(QStringLiteral("TFFTranslate")));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Traducere aplicatie"));
    t->show();
    ASSERT_TRUE(pv::test::ClickRow(t->DBGrid1(), "Original", QStringLiteral("Salveaza")));
    // The click just before made the row current, so the grid's own index gives its place.
    ASSERT_TRUE(pv::test::TypeInCell(t->DBGrid1(), t->DBGrid1()->currentIndex().row(), "EN", QStringLiteral("Save")));
    {
        pv::test::Said said(MessageButton::Ok);
        ASSERT_TRUE(pv::test::ClickAction(t, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // Asks for the two names alone, so other rows in the table would not disturb the result.
    EXPECT_EQ(rows(QStringLiteral("select Original, EN from LNG_Translation "
                                  "where Original in ('Inchide', 'Salveaza') order by Original")),
        (QStringList{QStringLiteral("Inchide|Close"), QStringLiteral("Salveaza|Save")}));
}

TEST_P(ConfigurationListsTest, TheTwoGridDialogHidesWhenClosed)
{
    // The constructor alone does not finish a form; Construct has to follow before it is shown or
    // its controls are used.
    FormPtr<TFFEditMasterDetail> f(new TFFEditMasterDetail(nullptr));
    f->Construct();
    f->show();
    ASSERT_TRUE(f->isVisible());
    // Closing must hide the dialog and not destroy it, since the same object is shown again below
    // and its grids are still used.
    f->btnClose()->click();
    EXPECT_FALSE(f->isVisible());
    f->show();
    EXPECT_TRUE(f->isVisible());
    // After being closed and shown again, each grid is still tied to its own source: the first to
    // the master rows, the second to their details.
    EXPECT_EQ(f->DBGridEh1()->dataSource(), f->dsMaster());
    EXPECT_EQ(f->DBGridEh2()->dataSource(), f->dsDetail());
}

PV_INSTANTIATE_DB_TEST(ConfigurationListsTest);

#include "ConfigurationListsTest.moc"
