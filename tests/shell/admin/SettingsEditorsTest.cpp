// The settings window on the demo company, both engines: values that other
// statements take as SQL are checked where they are typed, dated values are
// keyed by their setting and date, settings and work points are only edited
// in place, and another host firm is saved at once with its work points.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupDinamic.h"
#include "framework/forms/FTreeDinamic.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "framework/forms/FEditField.h"
#include "tests/support/Said.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "shell/admin/AdminChecks.h"
#include "shell/admin/BOInitializari.h"
#include "shell/admin/FInitializari.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Drives the settings window with simulated keys and clicks, then compares what it said, what its
// data sets hold and what reached the database. A test first writes the rows it needs through
// programConnection(), then calls openSettings(), so the window loads them. After that it works
// through the grids and presses actions with press(), which hands back the messages. Grid and
// business object share the data sets and their current row, so moving in one moves the other.
// Modal dialogs are answered by hooks that must be in place before the key or click that opens
// them.
class SettingsEditorsTest : public pv::test::ScreenTest {
protected:
    // Returns null when the screen could not be opened as this type, so callers assert on the
    // result before using it. The main form is shown first and then the window, so that the
    // simulated focus, keys and clicks have visible widgets to act on.
    TFFInitializari* openSettings()
    {
        auto* f = openScreen<TFFInitializari>(QStringLiteral("acInitializari"));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }
    // What "Salveaza" (or another button) said.
    static QStringList press(TFFInitializari* f, const char* action)
    {
        // Questions are answered Yes while the action runs, so a returned line may be a question
        // as well as a refusal. An empty list means the action went through without a word, which
        // is how the tests recognise a clean save.
        pv::test::Said said(MessageButton::Yes);
        // A failed click is recorded but does not end the helper, so the caller still gets a list,
        // and an empty one then looks like silence.
        EXPECT_TRUE(pv::test::ClickAction(f, action));
        return said.lines;
    }
    // A new row of `grid`, as Insert on it starts one; its row.
    static int insertRow(wdg::DBGrid* grid)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        // Events already queued are handled before the row is read, so the index belongs to the
        // grid after the insert has settled. Callers keep this index for typing into the new row's
        // cells.
        QCoreApplication::processEvents();
        return grid->dataSet()->currentRow();
    }
    // Ctrl+Enter on the current row of `grid`: its value's editor or picker.
    static void editValue(wdg::DBGrid* grid)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // Walks the data set from its first row to the end, in its own order, and leaves it past the
    // last row. A caller that needs a particular row afterwards has to click or locate it again.
    // On the settings list this would also move the rows that depend on the current setting.
    static QStringList column(ds::DataSet* d, const char* field)
    {
        QStringList out;
        for (d->first(); !d->eof(); d->next())
            out << d->fieldByName(QLatin1String(field))->asString();
        return out;
    }
};

// Midnight of the given day, so the dated cases differ by day alone and carry no time part.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

} // namespace

TEST_P(SettingsEditorsTest, SettingValuesThatBecomeSqlAreChecked)
{
    struct Case {
        const char* kind;
        const char* value;
        bool accepted;
    };
    // The kind decides how the value is judged. A table name must be a plain name that also
    // exists: _Firma passes, while _NuExista and the aliased "_Firma F" do not. Conditions may
    // hold operators and quotes but no statement separator or comment mark. Dates are
    // day/month/year, so 31/12/2025 passes and 2025-12-31 does not. An empty kind takes free text
    // as it is, and a blank value is accepted even for a table.
    const Case cases[] = {
        {"Tabel", "_Firma", true},
        {"Tabel", "_vw_C_TipDocumentPrimar", true},
        {"Tabel", "_NuExista", false},
        {"Tabel", "_Firma; delete from _Firma", false},
        {"Tabel", "_Firma F", false},
        {"Coloana", "IdFirma", true},
        {"Coloana", "IdFirma)", false},
        {"Conditie", "IsActiv = 1 and Nume like 'A%'", true},
        {"Conditie", "1 = 1; drop table _Firma", false},
        {"Conditie", "1 = 1 -- rest", false},
        {"SQL", "1 = 1 /* rest */", false},
        {"ptInteger", "12", true},
        {"ptInteger", "12a", false},
        {"ptReal", "0.05", true},
        {"ptBoolean", "2", false},
        {"ptDate", "31/12/2025", true},
        {"ptDate", "2025-12-31", false},
        {"", "orice; text --", true},
        {"Tabel", "  ", true},
    };
    for (const Case& c : cases) {
        // Names the kind and value in a failure message, since the cases share one expectation.
        SCOPED_TRACE(std::string(c.kind) + " " + c.value);
        // The check answers with the text of the refusal, so an empty answer means the value is
        // accepted.
        EXPECT_EQ(
            admin::SettingValueError(programConnection(), QLatin1String(c.kind), QLatin1String(c.value)).isEmpty(),
            c.accepted);
    }

    // Where the value is typed: the row is refused and nothing is written.
    programConnection().execute(
        QStringLiteral("insert into _Initializari (Nume, Valoare, Tip) values ('FiltruParteneri', null, 'Conditie')"));
    TFFInitializari* f = openSettings();
    ASSERT_NE(f, nullptr);
    TFBOInitializari* bo = f->BOInitializari();
    ds::DataSet* m = bo->Master();
    // Lives to the end of the test and gathers what is said outside press(). The lines are cleared
    // after the expected refusal, so later checks see new messages alone.
    pv::test::Said said;
    wdg::DBGrid* grid = f->DBGrid1();
    // The setting's row clicked, Ctrl+Enter on it: the text editor, where
    // the value is typed over; closing it writes the row.
    const auto typeIn = [&](const char* name, const QString& text) {
        // (A row still in its refused edit is the one the user stays on.)
        if (m->fieldByName(QStringLiteral("Nume"))->asString() != QLatin1String(name))
            ASSERT_TRUE(pv::test::ClickRow(grid, "Nume", QString::fromLatin1(name)));
        // Proves that the text editor really opened. Without it, a key that opened nothing, or
        // another dialog, would look like a value quietly accepted.
        bool edited = false;
        // Installed before the key is sent, because the modal dialog runs inside the key press and
        // nothing after that line executes until it closes.
        ScopedModalHook editor([&](QDialog& d) {
            auto* e = qobject_cast<TFFEditField*>(&d);
            if (!e)
                return int(QDialog::Rejected);
            e->DBMemo1->setFocus();
            // The old text is selected and deleted first, so the typed text replaces it. With an
            // empty text nothing is typed afterwards and the memo stays blank, which is the case
            // used for TipPickingList.
            QTest::keyClick(e->DBMemo1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e->DBMemo1, Qt::Key_Delete);
            QTest::keyClicks(e->DBMemo1, text);
            edited = true;
            // Rejected here is how the editor closes, not a cancel: the typed text is still
            // expected to reach the row.
            return int(QDialog::Rejected);
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(edited) << name;
    };
    // The row's kind is Conditie, so the semicolon gives one message and the row stays in edit.
    // The next call finds FiltruParteneri still current, skips the click and types over the
    // refused text with "IsActiv = 1".
    typeIn("FiltruParteneri", QStringLiteral("1 = 1; delete from _Firma"));
    EXPECT_EQ(said.lines.size(), 1) << said.text();
    said.lines.clear();
    typeIn("FiltruParteneri", QStringLiteral("IsActiv = 1"));
    // An empty text stores no value.
    typeIn("TipPickingList", QString());
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // Clicked directly and not through press(), so that whatever the save says lands in this
    // test's own list.
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'FiltruParteneri'")).toString(),
        QStringLiteral("IsActiv = 1"));
    // Checks for NULL and not for an empty string, since the two differ to statements that read
    // the setting.
    EXPECT_TRUE(scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'TipPickingList'")).isNull());
}

TEST_P(SettingsEditorsTest, SettingsAndWorkPointsAreNeitherAddedNorRemoved)
{
    TFFInitializari* f = openSettings();
    ASSERT_NE(f, nullptr);
    TFBOInitializari* bo = f->BOInitializari();
    // Taken before any key is sent, so the later counts are compared with the loaded lists and not
    // with a fixed number from the demo data.
    const int settings = bo->Master()->recordCount();
    const int points = bo->PunctLucru()->recordCount();
    // Insert and Ctrl+Del on the settings' and the work points' lists do nothing.
    for (wdg::DBGrid* grid : {f->DBGrid1(), f->grdPunctLucru()}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        // Any question would be answered Yes, so an unchanged count shows that the delete is
        // barred and not merely declined.
        pv::test::Said said(MessageButton::Yes);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        // Checked straight after Insert, because a new row still being edited might not show in
        // the record count.
        EXPECT_EQ(grid->dataSet()->state(), ds::DataSetState::Browse);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    }
    EXPECT_EQ(bo->Master()->recordCount(), settings);
    EXPECT_EQ(bo->PunctLucru()->recordCount(), points);
    // The objects' own guards beneath those lists.
    for (ds::DataSet* d : {bo->Master(), bo->FirmaGazda()}) {
        SCOPED_TRACE(d->objectName().toStdString());
        EXPECT_THROW(d->append(), EAbort);
        EXPECT_THROW(d->deleteRecord(), EAbort);
    }
    EXPECT_EQ(bo->Master()->recordCount(), settings);
    // The aborted attempts must leave nothing pending, otherwise the re-read below would be
    // refused for the wrong reason.
    EXPECT_FALSE(bo->HasChanges());

    // A re-read ("Reciteste") would lose a pending change: refused.
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("TipPickingList")));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid1(), pv::test::ShownRowOf(f->DBGrid1(), "Nume", QStringLiteral("TipPickingList")),
                                     "Valoare", QStringLiteral("C")));
    // One message although the answer would be Yes: the re-read is refused, not offered as a
    // choice. The typed "C" must then still be in the row, unsaved.
    EXPECT_EQ(press(f, "acReciteste").size(), 1);
    // Finds the row by name again before reading it, so the check does not rest on where the
    // refused action left the cursor.
    ASSERT_TRUE(m->locate(QStringLiteral("Nume"), QStringLiteral("TipPickingList")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asString(), QStringLiteral("C"));
}

TEST_P(SettingsEditorsTest, DatedValuesAreKeyedBySettingAndDate)
{
    TFFInitializari* f = openSettings();
    ASSERT_NE(f, nullptr);
    TFBOInitializari* bo = f->BOInitializari();
    ds::DataSet* m = bo->Master();
    ds::DataSet* d = bo->Detail();
    // Two dates of one setting, one of another.
    struct Dated {
        const char* setting;
        QDateTime date;
        const char* value;
    };
    // The first two share a setting and differ by date; the first and third share a date and
    // differ by setting. A key made of just one of the two columns would therefore collide.
    const Dated dated[] = {
        {"FloatFieldDecimal", day(2025, 1, 1), "2"},
        {"FloatFieldDecimal", day(2025, 6, 1), "3"},
        {"CentruCost2In1", day(2025, 1, 1), "0"},
    };
    wdg::DBGrid* datedGrid = f->grdDetail();
    // press() collects its own messages, so this list should stay empty. A line in it means that
    // typing or moving in a grid raised something.
    pv::test::Said unexpected(MessageButton::Ok); // what is said outside a press
    for (const Dated& v : dated) {
        SCOPED_TRACE(v.value);
        // The setting has to be current before the insert, because the new dated row takes its
        // Nume from it.
        ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QLatin1String(v.setting)));
        const int row = insertRow(datedGrid);
        ASSERT_EQ(d->state(), ds::DataSetState::Insert);
        EXPECT_EQ(d->fieldByName(QStringLiteral("Nume"))->asString(), QLatin1String(v.setting));
        // Only the first case tries the save without a date. The refused row keeps its place and
        // its value, so the date can then be typed at the same row index. The other cases type the
        // date first.
        if (&v == &dated[0]) {
            ASSERT_TRUE(pv::test::TypeInCell(datedGrid, row, "Valoare", QLatin1String(v.value)));
            EXPECT_EQ(press(f, "acSalveaza"), QStringList{QStringLiteral("Introduceti data valabilitatii!")})
                << "a dated value without its date was saved";
            ASSERT_TRUE(pv::test::TypeInCell(datedGrid, row, "DataValabilitate", pv::formatDate(v.date.date())));
        } else {
            ASSERT_TRUE(pv::test::TypeInCell(datedGrid, row, "DataValabilitate", pv::formatDate(v.date.date())));
            ASSERT_TRUE(pv::test::TypeInCell(datedGrid, row, "Valoare", QLatin1String(v.value)));
        }
        // Saved once per case, so a second date for the same setting is added beside one already
        // stored.
        EXPECT_EQ(press(f, "acSalveaza"), QStringList());
        EXPECT_TRUE(unexpected.lines.isEmpty()) << unexpected.text();
    }

    // The dated grid follows the current setting.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("FloatFieldDecimal")));
    QStringList shown = column(d, "Valoare");
    // Sorted because the test fixes which values are shown, not the order in which the dated rows
    // come.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("CentruCost2In1")));
    EXPECT_EQ(column(d, "Valoare"), QStringList{QStringLiteral("0")});

    // The value of one date changes and another date goes; the other
    // setting's value of the same date stays.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("FloatFieldDecimal")));
    ASSERT_TRUE(pv::test::TypeInCell(datedGrid, pv::test::ShownRowOf(datedGrid, "Valoare", QStringLiteral("2")), "Valoare",
                                     QStringLiteral("4")));
    datedGrid->commitEditor(); // the cell the Enter moved to is left, as a click elsewhere does
    // The row is made current by a click, because the delete key acts on the current row.
    ASSERT_TRUE(pv::test::ClickRow(datedGrid, "Valoare", QStringLiteral("3")));
    {
        // Answers the delete question with Yes and ends with the block, before the save is
        // pressed.
        pv::test::Said yes(MessageButton::Yes);
        QTest::keyClick(datedGrid, Qt::Key_Delete, Qt::ControlModifier);
    }
    EXPECT_EQ(press(f, "acSalveaza"), QStringList());
    // Accepted this time because the save left nothing pending; the data sets now hold what the
    // database returned.
    EXPECT_EQ(press(f, "acReciteste"), QStringList());
    // Starting from 2 and 3 for FloatFieldDecimal, the 2 became 4 and the 3 was deleted.
    // CentruCost2In1 keeps its 0 although it shares the date of the changed row.
    EXPECT_EQ(rows(QStringLiteral("select Nume, Valoare from _InitializariPerioada order by Nume")),
        (QStringList{QStringLiteral("CentruCost2In1|0"), QStringLiteral("FloatFieldDecimal|4")}));
    // The re-read may leave another setting current, and the dated rows follow the current one, so
    // it is found again first.
    ASSERT_TRUE(m->locate(QStringLiteral("Nume"), QStringLiteral("FloatFieldDecimal")));
    EXPECT_EQ(column(d, "Valoare"), QStringList{QStringLiteral("4")});

    // Application parameters: a new one takes its key from the counter, its
    // dated values are its own.
    ds::DataSet* p = bo->Parametrii();
    wdg::DBGrid* params = f->grdParametrii();
    wdg::DBGrid* paramDates = f->grdParametriiDetail();
    int row = insertRow(params);
    ASSERT_EQ(p->state(), ds::DataSetState::Insert);
    // The key is there as soon as the row is started, before any save, so dated rows have
    // something to refer to.
    EXPECT_GT(p->fieldByName(QStringLiteral("IdParametru"))->asInteger(), 0);
    ASSERT_TRUE(pv::test::TypeInCell(params, row, "Nume", QStringLiteral("Zile scadenta")));
    ASSERT_TRUE(pv::test::TypeInCell(params, row, "Tip", QStringLiteral("ptInteger")));
    ASSERT_TRUE(pv::test::TypeInCell(params, row, "Valoare", QStringLiteral("30")));
    // The row stays open after the refusal, so the missing code is typed at the same row index and
    // the save repeated.
    EXPECT_EQ(press(f, "acSalveaza").size(), 1) << "saved without a code";
    ASSERT_TRUE(pv::test::TypeInCell(params, row, "Cod", QStringLiteral("ZILE-SCADENTA")));
    EXPECT_EQ(press(f, "acSalveaza"), QStringList());
    // Makes the new parameter current, so the dated row started next belongs to it.
    ASSERT_TRUE(pv::test::ClickRow(params, "Cod", QStringLiteral("ZILE-SCADENTA")));
    row = insertRow(paramDates);
    ASSERT_TRUE(pv::test::TypeInCell(paramDates, row, "DataValabilitate", pv::formatDate(QDate(2025, 3, 1))));
    // The dated row has no kind of its own typed here: the word is judged by the parameter's
    // ptInteger and refused, while 45 passes.
    ASSERT_TRUE(pv::test::TypeInCell(paramDates, row, "Valoare", QStringLiteral("treizeci")));
    EXPECT_EQ(press(f, "acSalveaza").size(), 1) << "not an integer, saved";
    ASSERT_TRUE(pv::test::TypeInCell(paramDates, row, "Valoare", QStringLiteral("45")));
    EXPECT_EQ(press(f, "acSalveaza"), QStringList());
    // Joined on IdParametru, so the row appears only if the dated value was stored under the key
    // given to its parameter.
    EXPECT_EQ(rows(QStringLiteral("select P.Cod, D.Valoare from _AppParamPerioada D "
                                  "inner join _AppParam P on P.IdParametru = D.IdParametru")),
        QStringList{QStringLiteral("ZILE-SCADENTA|45")});
}

TEST_P(SettingsEditorsTest, AnotherHostFirmIsSavedAtOnceAndBringsItsWorkPoints)
{
    auto& con = programConnection();
    // The host firm's work points are the test's own (the demo's go).
    con.execute(QStringLiteral("delete from _PunctLucru where IdFirma = 1"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (2, 'Firma Doi', 1)"));
    con.execute(
        QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume) values (11, 1, 'Sediu firma unu')"));
    con.execute(
        QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume) values (21, 2, 'Magazin Brasov')"));
    con.execute(
        QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume) values (22, 2, 'Depozit Sibiu')"));
    con.execute(
        QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume, IdPunctLucru) values (5, 'Brasov', 21)"));

    TFFInitializari* f = openSettings();
    ASSERT_NE(f, nullptr);
    TFBOInitializari* bo = f->BOInitializari();
    // Confirms that the list starts with firm 1 alone; the change seen after the pick then comes
    // from the pick.
    EXPECT_EQ(column(bo->PunctLucru(), "Nume"), QStringList{QStringLiteral("Sediu firma unu")});
    EXPECT_EQ(bo->FirmaGazda()->fieldByName(QStringLiteral("Firma"))->asString(), QStringLiteral("Porvento Demo SRL"));

    // Chosen in the "Firma proprie" box (the list is ordered by name).
    ASSERT_TRUE(pv::test::PickIn(f->cbFirmaGazda(), QStringLiteral("Firma Doi")));
    QCoreApplication::processEvents();
    // No save is pressed between the pick and this check. Nothing pending, together with the 2
    // read from the table, shows that the choice was written at once.
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'HostIdFirma'")).toString(),
        QStringLiteral("2"));
    ds::DataSet* w = bo->PunctLucru();
    // Ordered by name: Depozit Sibiu (22) comes before Magazin Brasov (21), although its id is
    // higher.
    EXPECT_EQ(column(w, "Nume"), (QStringList{QStringLiteral("Depozit Sibiu"), QStringLiteral("Magazin Brasov")}));

    // A work point without its own location gets one; one with it is
    // changed, keeping its work point.
    wdg::DBGrid* points = f->grdPunctLucru();
    // The row is looked up by work point id for every cell, so typing does not depend on the
    // position the row had before.
    const auto cell = [&](int point, const char* field, const QString& text) {
        ASSERT_TRUE(pv::test::TypeInCell(points, pv::test::ShownRowOf(points, "IdPunctLucru", point), field, text));
    };
    ASSERT_TRUE(pv::test::ClickRow(points, "IdPunctLucru", 22));
    cell(22, "IdSpatiu", QStringLiteral("6"));
    cell(22, "Nume_1", QStringLiteral("Sibiu"));
    // The name goes into a column that must hold a plain database name, so the separator and the
    // statement after it have to stop the whole save.
    cell(22, "NumeDB", QStringLiteral("sibiu; drop table _Firma"));
    EXPECT_EQ(press(f, "acSalveaza").size(), 1) << "a database name with a statement saved";
    cell(22, "NumeDB", QStringLiteral("Sibiu_DB"));
    ASSERT_TRUE(pv::test::ClickRow(points, "IdPunctLucru", 21));
    cell(21, "Nume_1", QStringLiteral("Brasov centru"));
    EXPECT_EQ(press(f, "acSalveaza"), QStringList());
    // Location 5 keeps work point 21 and shows its missing database name as an empty part.
    // Location 6 is new and got work point 22 from its row, as the test never types that id.
    // Locations up to 1 are left out because the test did not create them.
    EXPECT_EQ(rows(QStringLiteral("select IdSpatiu, Nume, NumeDB, IdPunctLucru from _PunctLucruPropriu "
                                  "where IdSpatiu > 1 order by IdSpatiu")),
        (QStringList{QStringLiteral("5|Brasov centru||21"), QStringLiteral("6|Sibiu|Sibiu_DB|22")}));
}

// One click on "Editeaza" opens the host firm's card once.
TEST_P(SettingsEditorsTest, OneClickOnEditeazaOpensTheHostFirmOnce)
{
    TFFInitializari* f = openSettings();
    ASSERT_NE(f, nullptr);
    // Forgets dialogs recorded while the window was opening, so the count below covers this click
    // alone.
    modals.clear();
    ASSERT_TRUE(test::ClickAction(f, "acEditeaza"));
    EXPECT_EQ(modals.count(QStringLiteral("pv::TFFPartener")), 1) << modals.join(QLatin1Char(',')).toStdString();
}

TEST_P(SettingsEditorsTest, AValueIsShownAndChosenThroughItsAttributeParameter)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (2, 'Firma Doi', 1)"));
    // Tells how the stored value is read: find it in IdFirma of _Firma and show Nume. A stored '1'
    // therefore appears as the name of firm 1.
    con.execute(
        QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, LookupTable, LookupField, KeyField, "
                       "OrderField) values (7, 'Firma', '_Firma', 'Nume', 'IdFirma', 'Nume')"));
    con.execute(QStringLiteral("insert into _AppParam (Cod, IdParametru, Nume, Valoare, IdAttributeParam) "
                               "values ('FIRMA-IMPLICITA', 1, 'Firma implicita', '1', 7)"));
    TFFInitializari* f = openSettings();
    ASSERT_NE(f, nullptr);
    TFBOInitializari* bo = f->BOInitializari();
    ds::DataSet* p = bo->Parametrii();
    ASSERT_TRUE(pv::test::ClickRow(f->grdParametrii(), "Cod", QStringLiteral("FIRMA-IMPLICITA")));
    // The id shows as the firm's name; edited, it is the id.
    EXPECT_EQ(p->fieldByName(QStringLiteral("Valoare"))->displayText(), QStringLiteral("Porvento Demo SRL"));
    EXPECT_EQ(p->fieldByName(QStringLiteral("Valoare"))->text(), QStringLiteral("1"));

    // The picker opens on the current value; the row chosen is written.
    QStringList shown;
    {
        ScopedModalHook hook([&](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            auto* picker = qobject_cast<TFFLookupDinamic*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ds::DataSet* list = picker->DataSource1->dataSet();
            // Read before the locate, so it records the row on which the picker opened.
            shown << list->fieldByName(QStringLiteral("Nume"))->asString();
            EXPECT_TRUE(list->locate(QStringLiteral("IdFirma"), 2));
            // Accepting takes the picker's current row, which the locate has just moved to firm 2.
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(pv::test::ClickAction(f, "acValoare"));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("pv::TFFLookupDinamic"), QStringLiteral("Porvento Demo SRL")}));
    // The chosen value is already posted to the row; nothing is left in edit for the user to
    // confirm. The database gets it with the save that follows.
    EXPECT_EQ(p->state(), ds::DataSetState::Browse);
    EXPECT_EQ(p->fieldByName(QStringLiteral("Valoare"))->asString(), QStringLiteral("2"));
    EXPECT_EQ(p->fieldByName(QStringLiteral("Valoare"))->displayText(), QStringLiteral("Firma Doi"));
    EXPECT_EQ(press(f, "acSalveaza"), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select Valoare from _AppParam where Cod = 'FIRMA-IMPLICITA'")).toString(),
        QStringLiteral("2"));

    // A setting without an attribute parameter opens the free-text editor.
    shown.clear();
    ScopedModalHook hook([&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        // Closing is enough here, since the test wants to know which dialog opened and not what it
        // writes.
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("TipPickingList")));
    editValue(f->DBGrid1());
    EXPECT_EQ(shown, QStringList{QStringLiteral("pv::TFFEditField")});
}

TEST_P(SettingsEditorsTest, ASettingIsChosenInItsTreeAndAProcedureNameIsAPlainName)
{
    auto& con = programConnection();
    con.execute(
        QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume, IdPunctLucru) values (2, 'Depozit Arad', 1)"));
    // IsTree makes the picker a tree, with ParentId and TreeKey naming the columns that link its
    // nodes. The value is still stored by KeyField and shown by LookupField.
    con.execute(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, IsTree, LookupTable, LookupField, "
                               "KeyField, ParentId, TreeKey) values (8, 'Locatie', 1, '_PunctLucruPropriu', 'Nume', "
                               "'IdSpatiu', 'IdPunctLucru', 'IdSpatiu')"));
    // Has a LookupTable but no lookup or key field, so it stands for a list read from a procedure.
    // Its text is not a plain name.
    con.execute(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, LookupTable) "
                               "values (9, 'Lista', '_x; delete from _Firma')"));
    con.execute(QStringLiteral("update _Initializari set IdAttributeParam = 8 where Nume = 'HostIdSpatiu'"));
    con.execute(QStringLiteral("update _Initializari set IdAttributeParam = 9 where Nume = 'TipPickingList'"));
    // Counted before the window opens, so the comparison at the end shows whether the delete held
    // in the parameter's text was ever run.
    const int firms = scalar(QStringLiteral("select count(*) from _Firma")).toInt();
    TFFInitializari* f = openSettings();
    ASSERT_NE(f, nullptr);
    TFBOInitializari* bo = f->BOInitializari();
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("HostIdSpatiu")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->displayText(), QStringLiteral("Sediu central"));
    QStringList shown;
    {
        ScopedModalHook hook([&](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            auto* picker = qobject_cast<TFFTreeDinamic*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ds::DataSet* list = picker->DataSource1->dataSet();
            shown << list->fieldByName(QStringLiteral("Nume"))->asString();
            EXPECT_TRUE(list->locate(QStringLiteral("IdSpatiu"), 2));
            return int(QDialog::Accepted);
        });
        // Opened with Ctrl+Enter on the grid, a different way in from the acValoare action used
        // for application parameters.
        editValue(f->DBGrid1());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("pv::TFFTreeDinamic"), QStringLiteral("Sediu central")}));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asString(), QStringLiteral("2"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->displayText(), QStringLiteral("Depozit Arad"));

    // A list parameter runs its procedure by name; a name that is not a
    // plain identifier is never run.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("TipPickingList")));
    {
        pv::test::Said said(MessageButton::Ok);
        editValue(f->DBGrid1());
        // The refusal is said once, and the setting keeps its earlier "N" because no row was
        // chosen.
        EXPECT_EQ(said.lines.size(), 1) << said.text();
    }
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asString(), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Firma")).toInt(), firms);
}

// Supplies the database engines as the parameter. Without it the TEST_P bodies above have no
// instances to run.
PV_INSTANTIATE_DB_TEST(SettingsEditorsTest);
