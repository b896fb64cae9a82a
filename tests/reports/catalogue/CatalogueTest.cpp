// The report catalogue: the value a filter passes, row actions with hostile
// values, report runs that keep their own keys and stop when their form
// closes, and the road from the chooser through the filters to the grid.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/report/ReportOutput.h"
#include "reports/catalogue/FAlegereRaport.h"
#include "reports/catalogue/FConfigurareRaport.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/catalogue/FReportDialogs.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/UserInput.h"

using pv::db::FieldType;
using pv::db::params;
using pv::reports::ReportParam;

namespace {

pv::Money money(const QVariant& v)
{
    return v.userType() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>() : pv::Money::fromDouble(v.toDouble());
}

// The type and the date flag are independent: a String type with date set is a date handed to a
// text parameter. The name is @P for every parameter built here, so a test that puts several in
// one list has to rename them.
ReportParam param(FieldType type, bool date = false)
{
    ReportParam p;
    p.name = QStringLiteral("@P");
    p.caption = QStringLiteral("Filtru");
    p.type = type;
    p.date = date;
    return p;
}

// A procedure of the test, registered for its life.
struct TestProcedure {
    QString name;
    // The procedure can be found by name as soon as the constructor ends. The body usually
    // captures locals of the test by reference, so declare those locals before this object: they
    // are then destroyed after the name has been taken out of the registry.
    TestProcedure(const char* n, QList<pv::db::ProcParamDef> ps, std::function<void(pv::db::ProcCall&)> body)
        : name(QString::fromLatin1(n))
    {
        pv::db::ProcedureDef d;
        d.name = name;
        d.params = std::move(ps);
        d.body = std::move(body);
        pv::db::ProcedureRegistry::instance().add(d);
    }
    // Unregistering by name keeps the process-wide registry the same for the tests that follow,
    // also when an ASSERT leaves the test early.
    ~TestProcedure() { pv::db::ProcedureRegistry::instance().remove(name); }
};

// The name must carry its @, since the procedure bodies read the value back with call.in under
// that same spelling.
pv::db::ProcParamDef in(const char* name, FieldType type)
{
    return {QString::fromLatin1(name), type, pv::db::ParamDirection::Input, 0, {}};
}

} // namespace

// Table-driven: a row gives the parameter, the text as a user would type it and the value the
// procedure must receive. To cover a new kind of filter, add a row with its own label.
TEST(ReportValueMapping, EachKindOfFilterPassesTheValueItsProcedureExpects)
{
    const QDate day(2024, 3, 15);
    struct Case {
        const char* what;
        ReportParam p;
        QVariant entered;
        QVariant expected;
    } cases[] = {
        {"empty text is NULL", param(FieldType::Integer), QStringLiteral("  "), QVariant()},
        {"empty optional date is NULL", param(FieldType::DateTime, true), QString(), QVariant()},
        {"no value is NULL", param(FieldType::String), QVariant(), QVariant()},
        {"date to a text parameter", param(FieldType::String, true), QStringLiteral("15/03/2024"),
         QStringLiteral("20240315")},
        {"date to a date parameter", param(FieldType::DateTime, true), QStringLiteral("15/03/2024"),
         QDateTime(day, QTime(0, 0))},
        {"integer", param(FieldType::Integer), QStringLiteral(" 42 "), qint64(42)},
        {"amount with a comma", param(FieldType::Money), QStringLiteral("1,5"),
         QVariant::fromValue(pv::Money::fromInt(3) / pv::Money::fromInt(2))},
        {"text with a colon and a quote stays itself", param(FieldType::String), QStringLiteral("a:b'c"),
         QStringLiteral("a:b'c")},
        {"check box value", param(FieldType::Boolean), QStringLiteral("1"), true},
    };
    // The label is printed with a failure, because the loop would otherwise not tell which row
    // went wrong.
    for (const auto& c : cases) {
        const QVariant got = pv::reports::MapParamValue(c.p, c.entered);
        // Money is a type of the program's own, so it is unpacked and compared with its own
        // operator instead of through QVariant. The expected 1.5 is built as 3 / 2 in Money, which
        // keeps doubles out of the expectation.
        if (c.expected.userType() == qMetaTypeId<pv::Money>())
            EXPECT_EQ(got.value<pv::Money>(), c.expected.value<pv::Money>()) << c.what;
        else {
            // Nullness is checked apart from equality, because a blank filter has to reach the
            // procedure as NULL and not as an empty text or a zero.
            EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.what;
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
    // Text that only begins as a number is refused, not cut to 12. The date below has the right
    // form but names a day February lacks, so checking the pattern alone would let it through.
    EXPECT_THROW(pv::reports::MapParamValue(param(FieldType::Integer), QStringLiteral("12abc")), pv::db::DbError);
    EXPECT_THROW(pv::reports::MapParamValue(param(FieldType::DateTime, true), QStringLiteral("31/02/2024")),
                 pv::db::DbError);

    // The log text reads back piece by piece, NULL as no value.
    QList<ReportParam> ps{param(FieldType::Integer), param(FieldType::String), param(FieldType::DateTime, true)};
    // Both entries were built as @P; distinct names are needed to see in the text which value
    // belongs to which parameter.
    ps[1].name = QStringLiteral("@T");
    ps[2].name = QStringLiteral("@D");
    // Values pair with parameters by position. The integer is written bare, the missing value as
    // the word NULL, and the date as quoted year, month and day: 15 March 2024 becomes '20240315'.
    const QString text = pv::reports::FilterText(ps, {qint64(7), QVariant(), QDateTime(day, QTime(0, 0))});
    EXPECT_EQ(text, QStringLiteral("@P = 7,@T = NULL,@D = '20240315'"));
    // The way back does not restore types. Quotes are taken off and the pieces are texts, so 7
    // returns as "7" and the date as its eight digits; only NULL becomes a null variant again.
    const auto back = pv::reports::SplitFilterText(text);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].toString(), QStringLiteral("7"));
    EXPECT_TRUE(back[1].isNull());
    EXPECT_EQ(back[2].toString(), QStringLiteral("20240315"));
}

// Adds nothing to its base; it exists so that these tests form a parameterized suite under their
// own name, instantiated after the last of them.
class CatalogueDbTest : public pv::test::DbTest {};

TEST_P(CatalogueDbTest, RowActionBindsHostileValuesAsValues)
{
    auto& con = connection();
    // The procedure hands its two inputs straight back as one row, so the test sees exactly what
    // arrived on the server side of the call.
    TestProcedure echo("_rpt__act_TestEcho", {in("@Text", FieldType::String), in("@Id", FieldType::Integer)},
                       [](pv::db::ProcCall& call) {
                           // The casts give the placeholders a type. A bare parameter in a select
                           // list has no column beside it from which a server could infer one.
                           call.resultFromQuery(QStringLiteral("select cast(:t as varchar(300)) as T, cast(:i as integer) as I"),
                                                params({{QStringLiteral("t"), call.in(QStringLiteral("@Text"))},
                                                        {QStringLiteral("i"), call.in(QStringLiteral("@Id"))}}));
                       });
    // The value carries a quote, a statement separator, a comment mark and words that look like
    // placeholders. Pasting it into the statement text, or scanning it again for :Id and :Text,
    // would change either the statement or the value.
    const QString hostile = QStringLiteral("x'; delete from QIV_REP_REPORT; -- :Id :Text");
    // A report must exist beforehand, otherwise the count compared at the end would be 0 both with
    // and without a delete.
    con.execute(QStringLiteral("insert into QIV_REP_REPORT (REPORTID, NAME) values (1, 'R')"));
    const int reports = con.scalar(QStringLiteral("select count(*) from QIV_REP_REPORT")).toInt();
    // Row lookup by field name. An empty optional means the row has no such field, which differs
    // from a field whose value is null: the former is reported in missingFields.
    auto row = [&](const QString& f) -> std::optional<QVariant> {
        if (f == QLatin1String("Nume"))
            return QVariant(hostile);
        if (f == QLatin1String("IdDocument"))
            return QVariant(17);
        return std::nullopt;
    };
    // Arguments go to the parameters by position, not by name: :Nume feeds @Text and :IdDocument
    // feeds @Id, although the names differ.
    auto call = pv::reports::BuildActionCall(QStringLiteral("_rpt__act_TestEcho"), QStringLiteral(":Nume, :IdDocument"), row);
    EXPECT_TRUE(call.missingFields.isEmpty());
    auto rs = pv::reports::RunActionCall(con, call);
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), hostile);
    EXPECT_EQ(rs.rows[0][1].toInt(), 17);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from QIV_REP_REPORT")).toInt(), reports);

    // A literal with a comma inside quotes is one argument; a field the row
    // lacks is reported and passes NULL.
    call = pv::reports::BuildActionCall(QStringLiteral("_rpt__act_TestEcho"), QStringLiteral("'a, b', :Lipsa"), row);
    EXPECT_EQ(call.missingFields, QStringList{QStringLiteral("Lipsa")});
    rs = pv::reports::RunActionCall(con, call);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("a, b"));
    EXPECT_TRUE(rs.rows[0][1].isNull());

    // The procedure name is checked while the call is built, so an unregistered one throws before
    // anything is sent to the database.
    EXPECT_THROW(pv::reports::BuildActionCall(QStringLiteral("_rpt__NuExista"), QString(), row), pv::db::DbError);
}

// The two semaphores force one fixed interleaving: the first run is held inside its procedure
// while the second stores its keys, runs and deletes them. Only then may the first read its own,
// so any mixing of sessions shows up every time and not by chance.
TEST_P(CatalogueDbTest, TwoRunsAtOnceKeepTheirOwnKeys)
{
    auto& con = connection();
    // Both start without permits, so an acquire blocks until the other thread releases. They stand
    // before the procedure because its body refers to them.
    QSemaphore started, release;
    // The procedure reads the keys of its session after the other run has
    // come and gone.
    TestProcedure keys("_rpt__TestKeys", {in("@S", FieldType::Integer), in("@Wait", FieldType::Integer)},
                       [&](pv::db::ProcCall& call) {
                           // Only the run started with @Wait = 1 stops here. It first tells the
                           // test that it is inside the procedure, then waits; the other run goes
                           // straight to the query.
                           if (call.inInt(QStringLiteral("@Wait"))) {
                               started.release();
                               release.acquire();
                           }
                           call.resultFromQuery(QStringLiteral("select KeyId from qiv_rep_Keys where Session = :s order by KeyId"),
                                                params({{QStringLiteral("s"), call.in(QStringLiteral("@S"))}}));
                       });
    // Both ids come from the same counter, and their difference is what separates the two sets of
    // rows in qiv_rep_Keys.
    const int a = pv::reports::CatalogueNextId(con, QStringLiteral("Session"));
    const int b = pv::reports::CatalogueNextId(con, QStringLiteral("Session"));
    ASSERT_NE(a, b);
    // makeParams gives the list as the procedure declares it, and the values are then set by name.
    // The thread receives the text of the connection string and not the connection object. The
    // caller owns the returned thread.
    auto run = [&](int session, int wait) {
        pv::db::Params p = pv::db::ProcedureRegistry::instance().find(QStringLiteral("_rpt__TestKeys"))->makeParams();
        p.byName(QStringLiteral("@S")).value = session;
        p.byName(QStringLiteral("@Wait")).value = wait;
        return new pv::reports::ReportRunThread(con.connectionString().text(), QStringLiteral("_rpt__TestKeys"), p);
    };
    // The keys must be stored before the thread starts, as the procedure looks for them under the
    // session number it was given.
    pv::reports::StoreKeys(con, a, {QStringLiteral("1"), QStringLiteral("2")}, 0);
    std::unique_ptr<pv::reports::ReportRunThread> first(run(a, 1));
    first->start();
    // Blocks until the first run is really inside its body. Without this the second run could
    // finish before the first had begun, and nothing would overlap.
    started.acquire();
    // The second form runs from start to end on the same main connection.
    pv::reports::DeleteKeys(con, {b});
    pv::reports::StoreKeys(con, b, {QStringLiteral("9")}, 0);
    // This run does not wait, so it can be joined at once while the first is still held.
    std::unique_ptr<pv::reports::ReportRunThread> second(run(b, 0));
    second->start();
    second->wait();
    // Deleting here, with the first run still waiting, is the critical moment: if it took more
    // than session b, the first run would find fewer than its two keys.
    pv::reports::DeleteKeys(con, {b});
    ASSERT_TRUE(second->error().isEmpty()) << second->error().toStdString();
    ASSERT_EQ(second->result().rowCount(), 1);
    EXPECT_EQ(second->result().rows[0][0].toString(), QStringLiteral("9"));

    // The first run reads its keys only from this point on, after the other session's rows have
    // come and gone.
    release.release();
    first->wait();
    ASSERT_TRUE(first->error().isEmpty()) << first->error().toStdString();
    // Two rows show that neither delete touched session a. The query orders by KeyId, so the
    // second row must be key 2.
    ASSERT_EQ(first->result().rowCount(), 2);
    EXPECT_EQ(first->result().rows[1][0].toString(), QStringLiteral("2"));
}

// Two sessions of the same database log one run each, as users 1 and 2. The checks then follow the
// ids, the visibility of the rows and the purge by user.
TEST_P(CatalogueDbTest, RunLogIdIsTheSessionsOwn)
{
    auto& con = connection();
    auto other = database().connect();
    // The last argument is the user the run belongs to; the history reads further down filter on
    // that same number.
    const int mine = pv::reports::LogReportRun(con, QStringLiteral("R"), QStringLiteral("_rpt__x"), QStringLiteral("@A = 1"), 1);
    // Another session logs after: the first keeps its own row.
    const int theirs = pv::reports::LogReportRun(*other, QStringLiteral("S"), QStringLiteral("_rpt__y"), QString(), 2);
    EXPECT_NE(mine, theirs);
    // Read back after the other session has logged. An id taken as the highest in the table, and
    // not as this session's own, could point at report S.
    EXPECT_EQ(con.scalar(QStringLiteral("select ReportName from LOG_Report where IdLog = :i"),
                         params({{QStringLiteral("i"), mine}})).toString(),
              QStringLiteral("R"));
    // The run's general entry and its report entry share one id: LOG_LOG.Id equals
    // LOG_Report.IdLog.
    EXPECT_EQ(con.scalar(QStringLiteral("select SessionId from LOG_LOG where Id = :i"), params({{QStringLiteral("i"), mine}}))
                  .toString(),
              con.sessionId());
    // Each user sees their own runs; the administrator every one.
    EXPECT_EQ(pv::reports::ReadHistory(con, 2, false).rowCount(), 1);
    // With the flag set, the user number no longer limits the list, so user 1 gets both runs.
    EXPECT_EQ(pv::reports::ReadHistory(con, 1, true).rowCount(), 2);
    // The history purge takes only the user's own old runs.
    con.execute(QStringLiteral("update LOG_LOG set data = :d"), params({{QStringLiteral("d"), QDateTime(QDate(2000, 1, 1), QTime(0, 0))}}));
    // Both runs have just been dated back to 2000, so both are old enough to go. Reading the
    // history as user 1 must still leave the row of user 2, which is counted directly in the table
    // below.
    const auto mineNow = pv::reports::ReadHistory(con, 1, false);
    EXPECT_EQ(mineNow.rowCount(), 0);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from LOG_Report where IdLog = :i"),
                         params({{QStringLiteral("i"), theirs}})).toInt(),
              1);
    // User 2's old run was still stored a moment ago; it drops out once that user reads the
    // history.
    EXPECT_EQ(pv::reports::ReadHistory(con, 2, false).rowCount(), 0);
}

PV_INSTANTIATE_DB_TEST(CatalogueDbTest);

// ------------------------------------------------------------------ screens

class CatalogueScreenTest : public pv::test::ScreenTest {
protected:
    // Returns the first chooser among the main window's children, or null after recording a
    // failure. Callers should check for null before using it.
    pv::TFFAlegereRaport* openChooser()
    {
        // The main window's "Rapoarte" command (its own opening: the
        // category comes from the menu).
        QAction* a = mainForm().CatalogueAction(QStringLiteral("acRaport"));
        // EXPECT with a separate return is used because the ASSERT macros return without a value
        // and cannot stand in a function that has a result.
        EXPECT_NE(a, nullptr);
        if (!a)
            return nullptr;
        a->trigger();
        for (QWidget* w : mainForm().ChildWindows())
            if (auto* f = qobject_cast<pv::TFFAlegereRaport*>(w))
                return f;
        ADD_FAILURE() << "no chooser";
        return nullptr;
    }
    // Picks the report in the chooser's list (its category first).
    bool pickReport(pv::TFFAlegereRaport* chooser, const QString& category, const QString& report)
    {
        // Changing the current category refills the report list, so the category has to be set
        // before the reports are read. An unknown category leaves the current one in place, and
        // the search then runs in that.
        auto* cats = chooser->findChild<QListWidget*>(QStringLiteral("grdCategorii"));
        for (int i = 0; i < cats->count(); ++i)
            if (cats->item(i)->text() == category)
                cats->setCurrentRow(i);
        auto* list = chooser->findChild<QTableWidget*>(QStringLiteral("grdRapoarte"));
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0)->text() == report) {
                // Making the cell current is what selects the report for the buttons and for
                // RunCurrentReport. The false below is also a valid answer: the permission test
                // expects it for a denied report.
                list->setCurrentCell(r, 0);
                return true;
            }
        return false;
    }
    pv::TFFRapoarteProc* lastReportForm(pv::TFFAlegereRaport* chooser)
    {
        return chooser->LastReportForm();
    }
};

// Follows one report through its whole life: a refused run, the filters, the run in its thread,
// the grid, the log, a row action and a rerun from the history. The steps build on one another, so
// their order matters.
TEST_P(CatalogueScreenTest, ChooserFiltersRunAndGrid)
{
    QStringList messages;
    // The hook answers message boxes in place of a user, which keeps the test from blocking, and
    // keeps their texts for the checks.
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    auto& con = programConnection();
    // Documents of two locations of the test.
    con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (9901, 'Depozit test'), (9902, 'Magazin test')"));
    for (int i = 0; i < 3; ++i) {
        // Documents 9801 and 9802 go to location 9901 and document 9803 to 9902, dated 2, 3 and 4
        // May 2024.
        const auto p = params({{QStringLiteral("d"), 9801 + i}, {QStringLiteral("g"), i < 2 ? 9901 : 9902},
                               {QStringLiteral("data"), QDateTime(QDate(2024, 5, 2 + i), QTime(0, 0))}});
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IsAnulat, Numar) "
                                   "values (1, :d, :data, 1, 0, 'T')"), p);
        // Two lines per document, with ids 100 apart so that they do not collide (9801 to 9803 and
        // 9901 to 9903). Location 9901 so has four lines but two documents, and a report that
        // counted lines would show too many rows.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdGestiune, CantDoc) "
                                   "values (1, :d, :d, :g, 1), (1, :d + 100, :d, :g, 2)"), p);
    }
    // The location chosen and the documents the report must show, from the
    // raw rows.
    const auto loc = con.select(QStringLiteral("select G.IdGestiune, G.Nume, count(distinct E.IdDocument) from _Gestiune G "
                                               "inner join _ElemDocument E on E.IdGestiune = G.IdGestiune "
                                               "inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
                                               "where D.IsAnulat = 0 group by G.IdGestiune, G.Nume order by 3 desc"));
    ASSERT_GT(loc.rowCount(), 0);
    const QString location = loc.rows[0][1].toString();
    const int expected = loc.rows[0][2].toInt();

    auto* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Stocuri"), QStringLiteral("Documente pe gestiuni")));
    ASSERT_TRUE(pv::test::Click(chooser, "btnExecuta"));
    auto* form = lastReportForm(chooser);
    ASSERT_NE(form, nullptr);

    // The mandatory date is missing: nothing is logged nor run.
    const int logs = scalar(QStringLiteral("select count(*) from LOG_Report")).toInt();
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("'De la data'"))) << messages[0].toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LOG_Report")).toInt(), logs);
    // The form marks the label of the missing filter; typing a value takes the mark away again, as
    // checked after the date is entered.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblDeLa"))->styleSheet(), QStringLiteral("color: red"));

    ASSERT_TRUE(pv::test::Type(form, "prmDeLa", QStringLiteral("01/01/2000")));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("lblDeLa"))->styleSheet().isEmpty());
    // One location chosen in the multi-select dialog.
    {
        // The hook has to be in place before the click that opens the dialog, since a modal dialog
        // does not return to the test until it is closed. The value returned here becomes the
        // dialog's result.
        pv::ScopedModalHook modal([&](QDialog& d) {
            auto* dlg = qobject_cast<pv::TFFReportParamsCx*>(&d);
            EXPECT_NE(dlg, nullptr);
            auto* search = d.findChild<QLineEdit*>(QStringLiteral("edCautare"));
            QTest::keyClicks(search, location.left(3));
            // Applied directly, so that the filter is in effect before the rows are looked at.
            dlg->ApplySearch();
            auto* list = d.findChild<QTableWidget*>(QStringLiteral("grdLista"));
            // The search hides rows and does not remove them, so hidden ones must be skipped to
            // choose as a user would.
            for (int r = 0; r < list->rowCount(); ++r)
                if (!list->isRowHidden(r) && list->item(r, 0)->text() == location)
                    list->selectRow(r);
            pv::test::Click(&d, "btnAdauga");
            pv::test::Click(&d, "btnAdauga"); // twice: still one chosen row
            EXPECT_EQ(dlg->ChosenTexts(), QStringList{location});
            pv::test::Click(&d, "btnInchide");
            return d.result();
        });
        ASSERT_TRUE(pv::test::Click(form, "prmIdGestiune"));
    }
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    // A quick report may be finished before this line, so either a run in progress or rows already
    // in the grid is accepted.
    EXPECT_TRUE(form->IsRunning() || form->ResultModel()->rowCount() > 0);
    // The wait keeps processing events, which the form needs in order to learn that its thread has
    // ended. The limit is one minute.
    QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 60000);
    EXPECT_TRUE(form->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->toPlainText().isEmpty());

    // A reference into the form's model, used down to the row action. It describes this run only
    // as long as this form is not run again.
    const auto& rs = form->ResultModel()->result();
    // One row per document is expected, so the distinct count from the raw tables can be compared
    // directly.
    ASSERT_EQ(rs.rowCount(), expected);
    for (const auto& row : rs.rows)
        EXPECT_EQ(row[rs.columnIndex(QStringLiteral("Gestiune"))].toString(), location);
    // Technical columns hidden; a two-level title stacked.
    EXPECT_TRUE(form->Grid()->isColumnHidden(rs.columnIndex(QStringLiteral("IdDocument"))));
    EXPECT_TRUE(form->Grid()->isColumnHidden(rs.columnIndex(QStringLiteral("Color"))));
    // The bar in a column name separates the levels of its title and is shown as a line break:
    // "Valori|TVA" becomes two lines.
    EXPECT_EQ(form->ResultModel()->headerData(rs.columnIndex(QStringLiteral("Valori|TVA")), Qt::Horizontal, Qt::DisplayRole)
                  .toString(),
              QStringLiteral("Valori\nTVA"));

    // The run is logged with its filters and its keys; the working keys are gone.
    const int idLog = form->LastLogId();
    // For the multi-select filter the procedure gets a session number, not the location's id, and
    // the log records that number. The empty optional date is logged as NULL.
    EXPECT_EQ(scalar(QStringLiteral("select Filters from LOG_Report where IdLog = %1").arg(idLog)).toString(),
              QStringLiteral("@IdGestiune = %1,@DeLa = '20000101',@PanaLa = NULL").arg(form->Sessions().value(0)));
    // The chosen location itself is kept with the log entry. The session's working rows are
    // deleted after the run, so a rerun could not find the choice there.
    EXPECT_EQ(scalar(QStringLiteral("select KEYID from LOG_QIV_REP_KEYS where IDLOG = %1").arg(idLog)).toString(),
              loc.rows[0][0].toString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qiv_rep_Keys")).toInt(), 0);

    // The row action of the report: the lines of the row's document.
    ASSERT_TRUE(pv::test::ClickCell(form->Grid(), 0, 0));
    // Sets up the menu for the row without opening it, so the visibility of the actions can be
    // read directly.
    form->PreparePopup(0);
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("acDocument"))->isVisible());
    EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("acNota"))->isVisible());
    EXPECT_EQ(form->DocumentKind(), QStringLiteral("D"));
    EXPECT_EQ(form->DocumentId(), rs.rows[0][rs.columnIndex(QStringLiteral("IdDocument"))].toInt());
    // The report's own actions come from the catalogue and are found here by their caption, unlike
    // the fixed ones, which have object names.
    QAction* lines = nullptr;
    for (QAction* a : form->PopupMenu()->actions())
        if (a->text() == QLatin1String("Liniile documentului"))
            lines = a;
    ASSERT_NE(lines, nullptr);
    lines->trigger();
    auto* window = form->findChild<QDialog*>(QStringLiteral("FFActionResult"));
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<QTableView*>(QStringLiteral("grdRezultat"));
    // The document is identified by IdSpatiu and IdDocument together, so the raw count filters on
    // both.
    EXPECT_EQ(view->model()->rowCount(),
              scalar(QStringLiteral("select count(*) from _ElemDocument where IdSpatiu = %1 and IdDocument = %2")
                         .arg(rs.rows[0][rs.columnIndex(QStringLiteral("IdSpatiu"))].toInt())
                         .arg(form->DocumentId()))
                  .toInt());

    // The history re-runs it with the same filters.
    chooser->ReadHistory();
    // Opens a new form with the logged filters filled in but does not run it; the Execute click
    // below is still needed.
    auto* again = chooser->RunHistoryRow(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("prmDeLa"))->text(), QStringLiteral("01/01/2000"));
    ASSERT_TRUE(pv::test::Click(again, "btnExecuta"));
    QTRY_VERIFY_WITH_TIMEOUT(!again->IsRunning(), 60000);
    // The same count shows that the location came back too. Without it the report would also list
    // the documents of other locations, of which there is at least one.
    EXPECT_EQ(again->ResultModel()->rowCount(), expected);
}

// One procedure serves both halves of the test: with @Lung empty it returns three fixed rows for
// the menu and font checks, and with 1 it runs a statement that will not end by itself in useful
// time.
TEST_P(CatalogueScreenTest, DrillDownColumnsAndClosingDuringARun)
{
    QSemaphore started;
    TestProcedure drill("_rpt__TestDrill", {in("@Lung", FieldType::Integer)}, [&](pv::db::ProcCall& call) {
        if (call.inInt(QStringLiteral("@Lung"))) {
            // A statement that runs until it is stopped.
            started.release();
            // Counting to two billion keeps the database itself busy, so the run can end in time
            // only if the statement is interrupted. The semaphore is released before it because
            // nothing after it would be reached.
            call.resultFromQuery(QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c "
                                                "where x < 2000000000) select count(*) as N from c"));
            return;
        }
        // The result is built by hand so that the id columns can hold exactly the combinations the
        // menu has to tell apart.
        pv::db::ResultSet rs;
        rs.columns = {{QStringLiteral("Nume"), FieldType::String, 0},
                      {QStringLiteral("IdDocument"), FieldType::String, 0},
                      {QStringLiteral("IdAccountingNote"), FieldType::Integer, 0},
                      {QStringLiteral("Font"), FieldType::String, 0}};
        // Row a has a document and a note, row b a document id with a suffix, and row c neither.
        // The Font texts differ too: colour with two styles, one style alone, and none.
        rs.rows = {{QStringLiteral("a"), QStringLiteral("5"), 9, QStringLiteral("Color=255;Style=Bold Italic;")},
                   {QStringLiteral("b"), QStringLiteral("12;NC"), QVariant(), QStringLiteral("Style=Underline;")},
                   {QStringLiteral("c"), QVariant(), QVariant(), QVariant()}};
        call.setResult(rs);
    });
    auto& con = programConnection();
    // min() returns a single row, so one report is inserted. No rows are added to QIV_REP_PARAM,
    // yet the form later has a prmLung field: the filter comes from the procedure's declared
    // parameters.
    con.execute(QStringLiteral("insert into QIV_REP_REPORT (REPORTID, REPORTCATEGORYID, NAME, PROCEDURENAME, IsActiv) "
                               "select 900, min(REPORTCATEGORYID), 'Test drill', '_rpt__TestDrill', 1 "
                               "from QIV_REP_REPORTCATEGORY where NAME = 'Stocuri'"));
    auto* chooser = openChooser();
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Stocuri"), QStringLiteral("Test drill")));
    ASSERT_TRUE(pv::test::Click(chooser, "btnExecuta"));
    auto* form = lastReportForm(chooser);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 60000);
    ASSERT_EQ(form->ResultModel()->rowCount(), 3);

    auto visible = [&](const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name))->isVisible(); };
    // A note after the document: the note, the map, no document.
    form->PreparePopup(0);
    // Row a does have a document id, but its accounting note takes precedence: the note action is
    // offered and the plain document action is not.
    EXPECT_FALSE(visible("acDocument"));
    EXPECT_TRUE(visible("acNota"));
    EXPECT_TRUE(visible("acNavigheaza"));
    EXPECT_EQ(form->NoteId(), 9);
    // "12;NC" is a note id.
    form->PreparePopup(1);
    EXPECT_FALSE(visible("acDocument"));
    EXPECT_FALSE(visible("acNavigheaza"));
    EXPECT_TRUE(visible("acNota"));
    // The part before the semicolon is the id, so "12;NC" gives 12 although the row's
    // IdAccountingNote is empty.
    EXPECT_EQ(form->NoteId(), 12);
    form->PreparePopup(2);
    EXPECT_FALSE(visible("acDocument") || visible("acNota") || visible("acNavigheaza"));

    // The Font column: red bold italic, then only underlined.
    auto* model = form->ResultModel();
    // The number keeps red in its lowest byte, so 255 is pure red. Read in the usual web order it
    // would be blue.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    const QFont f0 = model->data(model->index(0, 0), Qt::FontRole).value<QFont>();
    EXPECT_TRUE(f0.bold() && f0.italic() && !f0.underline());
    // Without a colour in the text the model returns an invalid value, which lets the view fall
    // back on its normal text colour.
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::ForegroundRole).isValid());
    EXPECT_TRUE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().underline());

    // Closing the form during a long run stops the run.
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("prmLung"));
    ASSERT_NE(edit, nullptr);
    pv::test::TypeOver(edit, QStringLiteral("1"));
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    ASSERT_TRUE(form->IsRunning());
    // Waits until the procedure is on the run's thread. IsRunning alone could be true before the
    // body has started, and the close would then not test a statement in progress.
    started.acquire();
    // Becomes null when the form is deleted. From the close on, the plain form pointer must not be
    // used.
    QPointer<pv::TFFRapoarteProc> guard(form);
    form->close();
    // The form goes away only some time after close(), so the test waits for its deletion and not
    // for a hidden window.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
    // The history says the run was cancelled, not that it ended.
    EXPECT_EQ(con.scalar(QStringLiteral("select Result from LOG_Report where IdLog = "
                                        "(select max(IdLog) from LOG_Report where ReportName = 'Test drill')"))
                  .toString(),
              QStringLiteral("Anulat de utilizator"));
}

TEST_P(CatalogueScreenTest, DeletingAReportAsksAndItsHistorySaysItIsGone)
{
    QList<pv::MessageRequest> messages;
    // The hook captures this variable by reference, so the test can change the user's answer
    // between two clicks on the same button.
    pv::MessageButton answer = pv::MessageButton::No;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m;
        return answer;
    });
    auto* chooser = openChooser();
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Contabilitate"), QStringLiteral("TVA pe cote")));
    // Opens the form for the current report but does not run it, just as the chooser's button
    // does.
    auto* form = chooser->RunCurrentReport();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 60000);
    // The amounts against the sums of the raw rows.
    const auto& rs = form->ResultModel()->result();
    pv::Money total;
    for (const auto& r : rs.rows)
        total += money(r[rs.columnIndex(QStringLiteral("TVA"))]);
    pv::Money raw;
    // The expected sum comes straight from the document values under the report's conditions:
    // confirmed, not cancelled and with a VAT value. It does not depend on how the report groups
    // its rates.
    for (const auto& r : programConnection()
                             .select(QStringLiteral("select V.ValTVA from _ElemDocumentValoare V inner join _ElemDocument E "
                                                    "on E.IdSpatiu = V.IdSpatiu and E.IdElemDocument = V.IdElemDocument "
                                                    "inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
                                                    "where D.IsConfirmat = 1 and D.IsAnulat = 0 and V.ValTVA is not null"))
                             .rows)
        raw += money(r[0]);
    // Guards the comparison below: with no data both sums would be zero and would agree without
    // showing anything.
    EXPECT_NE(raw, pv::Money());
    EXPECT_EQ(total, raw);
    // Its row action lists the lines of the row's rate.
    ASSERT_TRUE(pv::test::ClickCell(form->Grid(), 0, 0));
    form->PreparePopup(0);
    QAction* lines = nullptr;
    for (QAction* a : form->PopupMenu()->actions())
        if (a->text() == QLatin1String("Liniile cotei"))
            lines = a;
    ASSERT_NE(lines, nullptr);
    lines->trigger();
    auto* window = form->findChild<QDialog*>(QStringLiteral("FFActionResult"));
    ASSERT_NE(window, nullptr);
    // The action lists the confirmed lines of that rate over every date: at
    // least the report's lines of the rate in its dates. The rate is the
    // grid's first row, which the grid sorts itself (a rate without value
    // first, where PostgreSQL gives it last): its count is read there.
    auto* linesModel = window->findChild<QTableView*>(QStringLiteral("grdRezultat"))->model();
    // Row 0 is taken from the grid's model and not from rs, because the grid sorts and its first
    // row may not be the first of the result. The edit role gives the raw number, free of display
    // formatting.
    const int shownLines =
        form->Grid()->model()->index(0, rs.columnIndex(QStringLiteral("Linii"))).data(Qt::EditRole).toInt();
    EXPECT_GT(shownLines, 0);
    EXPECT_GE(linesModel->rowCount(), shownLines);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();

    // A width the user gives a column comes back in the next form of the report.
    const int vatColumn = rs.columnIndex(QStringLiteral("TVA"));
    // The width is changed through the header as a user's drag would do it. It must be remembered
    // per report, since the next form is a separate object.
    form->Grid()->horizontalHeader()->resizeSection(vatColumn, 137);
    auto* next = chooser->RunCurrentReport();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(pv::test::Click(next, "btnExecuta"));
    QTRY_VERIFY_WITH_TIMEOUT(!next->IsRunning(), 60000);
    EXPECT_EQ(next->Grid()->columnWidth(vatColumn), 137);

    // Kept now, because after the delete the chooser's current report is no longer this one.
    const int id = chooser->CurrentReportId();
    ASSERT_TRUE(pv::test::Click(chooser, "btnSterge"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, pv::MessageKind::Confirmation);
    // The answer was No, so the question alone must not have removed the report.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from QIV_REP_REPORT where REPORTID = %1").arg(id)).toInt(), 1);
    answer = pv::MessageButton::Yes;
    ASSERT_TRUE(pv::test::Click(chooser, "btnSterge"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from QIV_REP_REPORT where REPORTID = %1").arg(id)).toInt(), 0);
    // The report's filters go with it, otherwise rows would remain that point to a report that is
    // gone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from QIV_REP_PARAM where REPORTID = %1").arg(id)).toInt(), 0);

    chooser->ReadHistory();
    // Emptied so that the count below covers only the message from the history. The log entry
    // outlives the report, and running it gives a message and no form.
    messages.clear();
    EXPECT_EQ(chooser->RunHistoryRow(0), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("nu mai exista"))) << messages[0].text.toStdString();
}

TEST_P(CatalogueScreenTest, HiddenReportsAndTheTreeDialog)
{
    auto* chooser = openChooser();
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Vanzari"), QStringLiteral("Documente confirmate pe luni")));
    auto* list = chooser->findChild<QTableWidget*>(QStringLiteral("grdRapoarte"));
    const int before = list->rowCount();
    // Column 1 holds the visibility mark. Clearing it is stored for the user at once and also
    // takes the row out of the list, so the item must not be used after this line.
    list->item(list->currentRow(), 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from QIV_REP_REPORT_USER_NOTVISIBLE where IDPERSOANA = 1")).toInt(), 1);
    EXPECT_EQ(list->rowCount(), before - 1);
    // With this box ticked the list also shows the reports the user has hidden, so the count
    // returns to what it was.
    ASSERT_TRUE(pv::test::Click(chooser, "cbVeziToate"));
    EXPECT_EQ(list->rowCount(), before);

    // The menu category: accelerators dropped, the inventory menu shows the
    // stock reports, "Rapoarte" every category.
    auto* cats = chooser->findChild<QListWidget*>(QStringLiteral("grdCategorii"));
    // Captions are written as the menu has them, with the & that marks the shortcut letter. The
    // expected categories are compared in order, so the list must also be sorted.
    const struct {
        const char* caption;
        QStringList shown;
    } categories[] = {
        {"&Vanzari", {QStringLiteral("Vanzari")}},
        {"Ob inventar/&materiale", {QStringLiteral("Stocuri")}},
        {"Rapoarte", {QStringLiteral("Contabilitate"), QStringLiteral("Mijloace fixe"), QStringLiteral("Salarii"),
                      QStringLiteral("Stocuri"), QStringLiteral("Vanzari")}},
    };
    for (const auto& c : categories) {
        chooser->SetCategory(QString::fromLatin1(c.caption));
        QStringList shown;
        for (int i = 0; i < cats->count(); ++i)
            shown << cats->item(i)->text();
        EXPECT_EQ(shown, c.shown) << c.caption;
    }

    // The tree: empty parents are roots; a filter that matches nothing
    // leaves the current record.
    pv::TFFTreeForm tree;
    pv::db::ResultSet rows;
    rows.columns = {{QStringLiteral("K"), FieldType::Integer, 0}, {QStringLiteral("T"), FieldType::String, 0},
                    {QStringLiteral("P"), FieldType::Integer, 0}};
    // A parent of 0, which is no row's key, and a NULL parent both make a root. Rows 1 and 3 are
    // therefore at the top and row 2 sits under row 1.
    rows.rows = {{1, QStringLiteral("Radacina"), 0}, {2, QStringLiteral("Frunza"), 1}, {3, QStringLiteral("Alta"), QVariant()}};
    // The numbers are column positions in the result: key, text and parent.
    tree.SetList(rows, 0, 1, 2);
    EXPECT_EQ(tree.Tree()->topLevelItemCount(), 2);
    // The search ignores case and looks below the roots: "fr" finds "Frunza", a child, and makes
    // key 2 current.
    QTest::keyClicks(tree.findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("fr"));
    EXPECT_EQ(tree.CurrentKey().toInt(), 2);
    // The keys are added to what the field already holds, so the search text is now "frzzz".
    QTest::keyClicks(tree.findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("zzz"));
    EXPECT_EQ(tree.CurrentKey().toInt(), 2);
}

TEST_P(CatalogueScreenTest, DocumentMapOpensFromTheRow)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    auto* chooser = openChooser();
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Stocuri"), QStringLiteral("Documente pe gestiuni")));
    ASSERT_TRUE(pv::test::Click(chooser, "btnExecuta"));
    auto* form = chooser->LastReportForm();
    ASSERT_TRUE(pv::test::Type(form, "prmDeLa", QStringLiteral("01/01/2000")));
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 60000);
    const auto& rs = form->ResultModel()->result();
    ASSERT_GT(rs.rowCount(), 0);
    // A row whose demo document is of a kind with a window of its own.
    const int idColumn = rs.columnIndex(QStringLiteral("IdDocument"));
    ASSERT_GE(idColumn, 0);
    int row = -1;
    // The loop stops at the first suitable row. The id may carry a suffix after a semicolon, so
    // only the part before it is converted.
    for (int r = 0; r < rs.rowCount() && row < 0; ++r)
        if (scalar(QStringLiteral("select count(*) from _Document D inner join _TipTranDelphiClass C "
                                  "on C.IdTipTran = D.IdTipTran where D.IdDocument = %1")
                       .arg(rs.rows[r].value(idColumn).toString().section(QLatin1Char(';'), 0, 0).toInt()))
                .toInt() > 0)
            row = r;
    ASSERT_GE(row, 0) << "the report shows a document of a kind with a window";
    form->PreparePopup(row);
    // The fixture records the class names of the modal windows that open. Clearing the list before
    // each action lets the checks below speak of that action alone.
    modals.clear();
    // "Vezi document" opens it in a document window of its kind, saying
    // nothing; then its map opens.
    form->findChild<QAction*>(QStringLiteral("acDocument"))->trigger();
    ASSERT_EQ(modals.size(), 1) << modals.join(',').toStdString();
    // The class varies with the kind of document, so only the common prefix is required, and the
    // map window is excluded because it would match the prefix too.
    EXPECT_TRUE(modals[0].startsWith(QStringLiteral("pv::TFF")) && !modals[0].contains(QStringLiteral("Navigare")))
        << modals[0].toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(',').toStdString();
    modals.clear();
    form->findChild<QAction*>(QStringLiteral("acNavigheaza"))->trigger();
    EXPECT_EQ(modals, QStringList{QStringLiteral("pv::TFFNavigareDocumente")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(',').toStdString();
}

TEST_P(CatalogueScreenTest, ALookupFollowsTheFilterItDependsOnWithTheValueBound)
{
    // The procedure returns the location id it was given, which shows the value the combo box
    // passes and not merely the text it displays.
    TestProcedure deps("_rpt__TestDeps", {in("@Prefix", FieldType::String), in("@IdGestiune", FieldType::Integer)},
                       [](pv::db::ProcCall& call) {
                           call.resultFromQuery(QStringLiteral("select cast(:g as integer) as G"),
                                                params({{QStringLiteral("g"), call.in(QStringLiteral("@IdGestiune"))}}));
                       });
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (9901, 'Alfa'), (9902, 'Beta'), (9903, 'A''B:x')"));
    con.execute(QStringLiteral("insert into QIV_REP_REPORT (REPORTID, REPORTCATEGORYID, NAME, PROCEDURENAME, IsActiv) "
                               "select 901, min(REPORTCATEGORYID), 'Test dependente', '_rpt__TestDeps', 1 "
                               "from QIV_REP_REPORTCATEGORY where NAME = 'Stocuri'"));
    // Ties the two filters together: a change of Prefix has to refill the list of IdGestiune.
    con.execute(QStringLiteral("insert into QIV_REP_PARAM (PARAMID, REPORTID, NAME, PARAMNAME, DependentParameters) "
                               "values (9001, 901, 'Prefix', '@Prefix', 'IdGestiune,Prefix=1')"));
    // The condition names :Prefix, which is bound to the value of the other filter. The doubled
    // quotes are SQL escapes, so the stored text ends in || '%'. With an empty prefix the whole
    // pattern is NULL, and LIKE is then true for no row.
    con.execute(QStringLiteral("insert into QIV_REP_PARAM (PARAMID, REPORTID, NAME, PARAMNAME, LOOKUPTABLE, LOOKUPFIELD, "
                               "KEYFIELD, WHERECLAUSE, ORDERFIELD) values (9002, 901, 'Gestiune', '@IdGestiune', "
                               "'_Gestiune', 'Nume', 'IdGestiune', 'IdGestiune > 9900 and Nume like :Prefix || ''%''', 'Nume')"));
    auto* chooser = openChooser();
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Stocuri"), QStringLiteral("Test dependente")));
    ASSERT_TRUE(pv::test::Click(chooser, "btnExecuta"));
    auto* form = chooser->LastReportForm();
    ASSERT_NE(form, nullptr);
    auto* box = form->findChild<QComboBox*>(QStringLiteral("prmIdGestiune"));
    ASSERT_NE(box, nullptr);
    // Entry 0 is left out, so what remains to compare are the rows the lookup returned.
    auto items = [&] {
        QStringList out;
        for (int i = 1; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    // No prefix: nothing matches a NULL pattern.
    EXPECT_TRUE(items().isEmpty());
    ASSERT_TRUE(pv::test::Type(form, "prmPrefix", QStringLiteral("A")));
    // Beta does not begin with A and is gone; the other two come in name order.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("A'B:x"), QStringLiteral("Alfa")}));
    // A prefix with a quote and a colon is a value.
    ASSERT_TRUE(pv::test::Type(form, "prmPrefix", QStringLiteral("A'B:")));
    // The quote does not end a literal and the colon does not begin a placeholder, so the one name
    // that begins with exactly this text remains.
    EXPECT_EQ(items(), QStringList{QStringLiteral("A'B:x")});
    ASSERT_TRUE(pv::test::Pick(form, "prmIdGestiune", QStringLiteral("A'B:x")));
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 60000);
    ASSERT_EQ(form->ResultModel()->rowCount(), 1);
    // The text chosen in the box is turned back into its key, 9903, before it is passed on.
    EXPECT_EQ(form->ResultModel()->result().rows[0][0].toInt(), 9903);
}

TEST_P(CatalogueScreenTest, CatalogueEditorChecksAndSavesAReport)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    auto* chooser = openChooser();
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Contabilitate"), QStringLiteral("TVA pe cote")));
    // Counts the editor sessions that reached their end. Leaving the hook early keeps it at 0,
    // which the check after the click then reports.
    int results = 0;
    {
        pv::ScopedModalHook modal([&](QDialog& d) {
            auto* ed = qobject_cast<pv::TFFConfigurareRaport*>(&d);
            EXPECT_NE(ed, nullptr);
            if (!ed)
                return int(QDialog::Rejected);
            // The pickers: our report procedures, the tables and their columns.
            auto* procs = d.findChild<QComboBox*>(QStringLiteral("cbProcedura"));
            // findText gives -1 for a text that is not in the list, so 0 or more means offered and
            // less than 0 means left out. The id helper is a procedure but not a report.
            EXPECT_GE(procs->findText(QStringLiteral("_rpt__SalariiLuna")), 0);
            EXPECT_LT(procs->findText(QStringLiteral("qiv_rep_GetNextId")), 0);
            EXPECT_TRUE(pv::TFFConfigurareRaport::TableColumns(QStringLiteral("_Persoana")).contains(QStringLiteral("Nume"), Qt::CaseInsensitive));
            // A name that is not exactly a table gives no columns, so the text typed into the
            // field cannot act as a statement.
            EXPECT_TRUE(pv::TFFConfigurareRaport::TableColumns(QStringLiteral("_Persoana; drop table _Persoana")).isEmpty());
            pv::test::TypeOver(d.findChild<QLineEdit*>(QStringLiteral("edDenumire")), QStringLiteral("Salarii test"));
            pv::test::PickIn(procs, QStringLiteral("_rpt__SalariiLuna"), Qt::MatchExactly);
            pv::test::Click(&d, "btnParametriProcedura");
            // The button reads the filters from the chosen procedure, which takes two: @An and
            // @Luna, as the saved rows show at the end.
            EXPECT_EQ(ed->ParamGrid()->rowCount(), 2);
            pv::test::Click(&d, "btnAdaugaActiune");
            // Column 1 is the action's procedure and column 2 its arguments; column 0, the name,
            // is left empty on purpose for the check that follows. The grid takes ownership of the
            // items.
            ed->ActionGrid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("_rpt__act_DocumenteLuna")));
            ed->ActionGrid()->setItem(0, 2, new QTableWidgetItem(QStringLiteral(":An, :Luna")));
            // An action without a name is refused and the editor stays.
            pv::test::Click(&d, "btnOK");
            // A refused save must not close the editor, or the user would lose what was entered.
            EXPECT_FALSE(d.isHidden());
            EXPECT_EQ(messages.value(0), QStringLiteral("Introduceti numele actiunii!"));
            ed->ActionGrid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Documente")));
            pv::test::Click(&d, "btnOK");
            ++results;
            return d.result();
        });
        ASSERT_TRUE(pv::test::Click(chooser, "btnAdauga"));
    }
    ASSERT_EQ(results, 1);
    // rows() joins the columns of a row with a bar. The category was never set in the editor, so
    // it comes from the one current in the chooser.
    const auto saved = rows(QStringLiteral("select R.NAME, R.PROCEDURENAME, C.NAME from QIV_REP_REPORT R inner join "
                                           "QIV_REP_REPORTCATEGORY C on C.REPORTCATEGORYID = R.REPORTCATEGORYID "
                                           "where R.NAME = 'Salarii test'"));
    EXPECT_EQ(saved, QStringList{QStringLiteral("Salarii test|_rpt__SalariiLuna|Contabilitate")});
    EXPECT_EQ(rows(QStringLiteral("select P.PARAMNAME from QIV_REP_PARAM P inner join QIV_REP_REPORT R on R.REPORTID = P.REPORTID "
                                  "where R.NAME = 'Salarii test' order by P.PARAMNAME")),
              (QStringList{QStringLiteral("@An"), QStringLiteral("@Luna")}));
    // After the save the chooser shows the new report and makes it current.
    EXPECT_EQ(chooser->findChild<QTableWidget*>(QStringLiteral("grdRapoarte"))->currentItem()->text(), QStringLiteral("Salarii test"));

    // A user without the catalogue right sees no editing button.
    addUser(2, QStringLiteral("Ion"));
    // Starts the program anew as user 2. The windows opened before belong to the earlier start and
    // are not used from here on.
    startProgram(2);
    auto* other = openChooser();
    ASSERT_NE(other, nullptr);
    // isHidden tells whether the button itself was hidden; isVisible would also be false if merely
    // a parent window were not shown.
    for (const char* name : {"btnAdauga", "btnEditeaza", "btnSterge"})
        EXPECT_TRUE(other->findChild<QPushButton*>(QString::fromLatin1(name))->isHidden()) << name;
    EXPECT_FALSE(other->CanEditCatalogue());
}

TEST_P(CatalogueScreenTest, AReportWithAReportFileShowsItsPreview)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    // The flag and the file name turn an existing report into a printed one; the form reads them
    // when it opens, so this has to come before it.
    programConnection().execute(QStringLiteral("update QIV_REP_REPORT set ISCRYSTAL = 1, CRYSTALFILE = 'TvaTest.rpt' "
                                               "where PROCEDURENAME = '_rpt__TVACota'"));
    auto* chooser = openChooser();
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Contabilitate"), QStringLiteral("TVA pe cote")));
    ASSERT_TRUE(pv::test::Click(chooser, "btnExecuta"));
    auto* form = chooser->LastReportForm();
    ASSERT_NE(form, nullptr);
    // The report's flag ticks the box without the user's help, and this is what sends the run to
    // the preview.
    EXPECT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("cbPrintabil"))->isChecked());
    // Missing file: the message names the path.
    ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Nu exista fisierul raport: "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("TvaTest.rpt")));

    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir(programDir()).mkpath(QStringLiteral("Rapoarte"));
    QFile file(QDir(programDir()).filePath(QStringLiteral("Rapoarte/TvaTest.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal report: one date parameter, a dataset that binds it as :DeLa, and a detail band
    // printing the count. The query returns one row whatever the tables hold, so there is
    // something to lay out.
    file.write(R"(<report name="TvaTest"><parameter name="@DeLa" type="date"/>
<dataset name="R"><![CDATA[select count(*) as N from _Document where DataDocument >= :DeLa]]></dataset>
<detail dataset="R" height="6"><field width="40" height="5" source="N"/></detail></report>)");
    // Closing writes out the buffered text; the program would otherwise read an incomplete file.
    file.close();
    ASSERT_TRUE(pv::test::Type(form, "prmDeLa", QStringLiteral("01/01/2000")));
    int previews = 0;
    {
        pv::ScopedModalHook modal([&](QDialog& d) {
            auto* preview = qobject_cast<pv::report::ReportPreviewDialog*>(&d);
            EXPECT_NE(preview, nullptr);
            if (preview) {
                ++previews;
                EXPECT_GE(preview->layout().pages.size(), 1);
            }
            // Closes the preview at once, without which the click below would not return.
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(pv::test::Click(form, "btnExecuta"));
    }
    EXPECT_EQ(previews, 1);
    // Still the one message about the missing file, so the second run gave none.
    EXPECT_EQ(messages.size(), 1);
}

// Google Test joins tests and instantiations when the run starts, so the test defined below this
// line is included as well.
PV_INSTANTIATE_DB_TEST(CatalogueScreenTest);

// Permission is tested at two moments: when the chooser reads its list, and again when a report is
// run, because rights may change in between.
TEST_P(CatalogueScreenTest, TheChooserListsAndRunsOnlyPermittedReports)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    auto& con = programConnection();
    addUser(2, QStringLiteral("Ion"));
    // A row of type D takes this one report away from user 2. It is written before the program
    // starts for that user, so the first list already leaves the report out.
    con.execute(QStringLiteral("insert into _QIV_REP_USER_REP (IdPersoana, REPORTID, Type) "
                               "select 2, REPORTID, 'D' from QIV_REP_REPORT where NAME = 'TVA pe cote'"));
    startProgram(2);
    auto* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(pickReport(chooser, QStringLiteral("Contabilitate"), QStringLiteral("TVA pe cote")));
    ASSERT_TRUE(pickReport(chooser, QStringLiteral("Salarii"), QStringLiteral("Totaluri salarii pe luni")));
    // Denied after the list was read: the run is refused, no form opens.
    con.execute(QStringLiteral("insert into _QIV_REP_USER_RepCat (IdPersoana, REPORTCATEGORYID, Type) "
                               "select 2, REPORTCATEGORYID, 'D' from QIV_REP_REPORTCATEGORY where NAME = 'Salarii'"));
    // The chooser still lists the report, since the denial of its category came later. The refusal
    // therefore has to come from a check made at the moment of the run.
    EXPECT_EQ(chooser->RunCurrentReport(), nullptr);
    EXPECT_EQ(messages.value(0), QStringLiteral("Nu aveti dreptul sa rulati raportul \"Totaluri salarii pe luni\"!"));
    // This chooser has opened no form so far, so null here shows that none was created and then
    // dropped.
    EXPECT_EQ(chooser->LastReportForm(), nullptr);
}
