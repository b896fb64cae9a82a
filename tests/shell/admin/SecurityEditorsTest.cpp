// The users, groups and rights editors on the demo company, both engines:
// a right given in the editor is what the next login sees, rows keyed by
// several columns are changed by the keys they were read with, the edits
// are validated, and passwords are set and reset without ever being shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>

#include "framework/data/FBODictionary.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "shell/MainForm.h"
#include "shell/admin/BOGrup.h"
#include "shell/admin/BOGrupXActiune.h"
#include "shell/admin/BOUtilizator.h"
#include "shell/admin/FGrupXUtilizator.h"
#include "shell/admin/FUtilizator.h"
#include <QTest>
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::Right;

namespace {

// Works the administration screens for users, groups, memberships, commands and rights through
// their forms and business objects, then reads the tables back with SQL to see what was written. A
// test opens a screen by its action name, edits a row through the grid or the dataset, and saves
// with acSalveaza or the business object's Save. The effect on a login is checked by starting the
// program again as a given person, or by asking the dictionary to check typed credentials. Modal
// answers and the login prompt are installed globally, so the tests that replace them put them
// back before their locals go away.
class SecurityEditorsTest : public pv::test::ScreenTest {
protected:
    // Writes into the current row only, so callers first open it with edit() or AddMaster() and
    // post it afterwards.
    static void set(ds::DataSet* m, const char* field, const QVariant& v)
    {
        m->fieldByName(QLatin1String(field))->setValue(v);
    }
    // The name a lookup shows for a key.
    QString nameOf(const char* table, const char* key, const QVariant& id)
    {
        // The id goes into the SQL as bare text, so this works for numeric keys; a text key would
        // need quotes.
        return scalar(QStringLiteral("select Nume from %1 where %2 = %3")
                          .arg(QLatin1String(table), QLatin1String(key), id.toString()))
            .toString();
    }
    // A new row of the list, Insert on it; its row.
    int insertRow(TFFMaster* f)
    {
        // A hidden widget cannot take the keyboard focus, so the screen is shown before the key is
        // sent.
        mainFormShow(f);
        wdg::DBGrid* grid = f->DBGrid1();
        // A cell editor left open would still hold its value; it is committed before Insert moves
        // on to another row.
        grid->commitEditor();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        // Runs whatever the key press queued, so that the current row returned below is already
        // the new one.
        QCoreApplication::processEvents();
        return grid->dataSet()->currentRow();
    }
    void mainFormShow(QWidget* f)
    {
        // The main window goes first, since a widget inside a window is not visible until that
        // window is.
        mainForm().show();
        f->show();
    }
    // What "Salveaza" said.
    static QString save(TFFMaster* f)
    {
        // Answers Ok to every message and keeps the text. A refused save still counts as a
        // successful click, so callers tell the two apart by the returned text: empty means that
        // nothing was said.
        pv::test::Said said(MessageButton::Ok);
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }
    // The rights key of the locations command.
    int locatieAction()
    {
        // Reads the key from the table on each call, so the expectations follow whatever key the
        // command has there instead of a written-in number.
        return scalar(QStringLiteral("select IdActiune from _Actiune where DelphiTag = -500")).toInt();
    }
};

} // namespace

// The same person opens the locations screen before and after the grant. The first visit fixes the
// starting point, level -1 and a read-only grid, so the level 2 and the editable grid at the end
// can only come from the row added in between. Each change of user goes through startProgram, and
// the screens are opened again after it, not reused.
TEST_P(SecurityEditorsTest, ARightGivenInTheEditorIsSeenByTheNextLogin)
{
    addUser(7, QStringLiteral("Operator"));
    startProgram(7);
    auto* before = openScreen<TFFMaster>(QStringLiteral("acLocatie"));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->RightsLevel, -1);
    EXPECT_TRUE(before->DBGrid1()->readOnly());

    // The administrator gives the operator's group the full level.
    startProgram(1);
    auto* f = openScreen<TFFMaster>(QStringLiteral("acGrupxActiune"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Grup x Actiune x Drept"));
    auto* bo = qobject_cast<TFBOGrupXActiune*>(f->BO);
    ASSERT_NE(bo, nullptr);
    const int row = insertRow(f);
    // The cells are filled by the names the lookups show, as a user would pick them, so the names
    // are fetched by key first.
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid1(), row, "Grup", nameOf("_Grup", "IdGrup", 1007)));
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid1(), row, "Actiune", nameOf("_Actiune", "IdActiune", locatieAction())));
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid1(), row, "Drept", QStringLiteral("Total")));
    // Picking a name has to set the key column behind it: "Total" must leave 5 in IdDrept, because
    // the key is what gets saved.
    EXPECT_EQ(bo->Master()->value(row, bo->Master()->fieldByName(QStringLiteral("IdDrept"))).toInt(), 5);
    EXPECT_EQ(bo->Master()->value(row, bo->Master()->fieldByName(QStringLiteral("Drept"))).toString(),
              QStringLiteral("Total"));
    // The save also wrote who gave what, once (the rows before it are the
    // operator's own, made by the test's set-up).
    FBODictionary()->RegisterConnection();
    // The highest audit key serves as a mark, and only rows above it are examined later. coalesce
    // gives 0 when the table is empty, so the comparison still works.
    const int auditBefore = scalar(QStringLiteral("select coalesce(max(IdAudit), 0) from _AuditSecuritate")).toInt();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_FALSE(bo->HasChanges());
    // The whole list is compared, so a second audit row would fail the test as surely as a wrong
    // one. Key and values carry the same text here because the three columns of the key are also
    // all the values recorded for the row. Both places of %1 take the same command key.
    EXPECT_EQ(rows(QStringLiteral("select IdUtilizator, Tabel, Operatie, Cheie, Valori from _AuditSecuritate "
                                  "where IdAudit > %1")
                       .arg(auditBefore)),
              QStringList{QStringLiteral("1|_GrupXActiuneXDrept|I|IdGrup=1007; IdActiune=%1; IdDrept=5|"
                                         "IdGrup=1007; IdActiune=%1; IdDrept=5")
                              .arg(locatieAction())});
    // The time differs from run to run, so it is only checked for being filled in.
    EXPECT_FALSE(scalar(QStringLiteral("select Data from _AuditSecuritate where IdAudit > %1").arg(auditBefore)).isNull());

    startProgram(7);
    auto* seen = openScreen<TFFMaster>(QStringLiteral("acLocatie"));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->RightsLevel, 2);
    EXPECT_FALSE(seen->DBGrid1()->readOnly());
}

// Changing a column that belongs to the key means that the row must be found in the database by
// its old values and not by the new ones. Both halves check this by listing what remains: a missed
// update would leave the old row, and an insert would add one beside it.
TEST_P(SecurityEditorsTest, RowsKeyedBySeveralColumnsAreChangedByTheKeysTheyWereReadWith)
{
    programConnection().execute(
        QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values (2, 'Depozit Arad')"));
    addUser(7, QStringLiteral("Operator"));
    programConnection().execute(
        QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (7, 'operator')"));
    setRight(QStringLiteral("acLocatie"), Right::View, 7);
    const int action = locatieAction();
    // Remembered so that the end of this part can show that the change neither added nor lost a
    // right in any group.
    const int rightRows = scalar(QStringLiteral("select count(*) from _GrupXActiuneXDrept")).toInt();

    // The operator's level on one command: moved to the administrators'
    // group is refused (they have one), changed in place is written.
    auto* f = openScreen<TFFMaster>(QStringLiteral("acGrupxActiune"));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();
    mainFormShow(f);
    int row = -1;
    // Looks the row up by index. The loop ends at the first match because row is then no longer
    // negative; with no match it stays -1 and the assertion below stops the test.
    for (int r = 0; r < m->recordCount() && row < 0; ++r)
        if (m->value(r, m->fieldByName(QStringLiteral("IdGrup"))).toInt() == 1007
            && m->value(r, m->fieldByName(QStringLiteral("IdActiune"))).toInt() == action)
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid1(), row, "Grup", nameOf("_Grup", "IdGrup", 1)));
    // Group 1 already has a right on this command, the 1|5 seen below, so the move would give it
    // two. The refused row stays pending in the grid, which is why the next lines can correct it
    // in place.
    EXPECT_FALSE(save(f).isEmpty()) << "moved to the administrators' group";
    // Puts the original group back, so that the only difference left to save is the level.
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid1(), row, "Grup", nameOf("_Grup", "IdGrup", 1007)));
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid1(), row, "Drept", nameOf("_Drept", "IdDrept", 4)));
    EXPECT_EQ(save(f), QString());
    EXPECT_FALSE(f->BO->HasChanges());
    // The administrators' row keeps level 5 although the refused edit pointed at their group, and
    // the operator's row now has level 4.
    EXPECT_EQ(
        rows(QStringLiteral("select IdGrup, IdDrept from _GrupXActiuneXDrept where IdActiune = %1 order by IdGrup")
                 .arg(action)),
        (QStringList{QStringLiteral("1|5"), QStringLiteral("1007|4")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _GrupXActiuneXDrept")).toInt(), rightRows);

    // The operator's membership moved to another location.
    auto* g = openScreen<TFFGrupXUtilizator>(QStringLiteral("acGrupxUtilizator"));
    ASSERT_NE(g, nullptr);
    ds::DataSet* gm = g->dsMaster()->dataSet();
    ASSERT_TRUE(gm->locate(QStringLiteral("IdPersoana"), 7));
    // The location's name before the move; the row is then pointed at location 2, inserted at the
    // start of the test.
    EXPECT_EQ(gm->fieldByName(QStringLiteral("Locatie"))->asString(), QStringLiteral("Sediu central"));
    gm->edit();
    set(gm, "IdSpatiu", 2);
    set(gm, "AlegereLocatie", 0);
    // Posting ends the edit of the row in the dataset; the table is written by the save on the
    // next line.
    gm->post();
    ASSERT_TRUE(pv::test::ClickAction(g, "acSalveaza"));
    // One row per person is left: the administrator's is untouched, and the operator's carries
    // location 2 and choice 0, with nothing remaining under the old location.
    EXPECT_EQ(rows(QStringLiteral("select IdGrup, IdPersoana, IdSpatiu, AlegereLocatie from _GrupXUtilizator "
                                  "order by IdPersoana")),
        (QStringList{QStringLiteral("1|1|1|1"), QStringLiteral("1007|7|2|0")}));
}

// Follows one group through three changes: its user is given to another person, the group is
// deleted, and finally the user is deleted. After the first two the program is started as person
// 8, to see that the access itself changed and not just the rows.
TEST_P(SecurityEditorsTest, MembershipsAndRightsFollowTheirGroupAndUser)
{
    // This reference is used again after several restarts, so the test relies on the connection
    // object outliving startProgram.
    auto& con = programConnection();
    addUser(7, QStringLiteral("Operator"));
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (7, 'operator')"));
    // Person 8 must exist before the user can be moved to it.
    con.execute(
        QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) values (8, 'Ana Pop', 1, 0)"));
    setRight(QStringLiteral("acLocatie"), Right::Full, 7);

    // The user moved to another person keeps the groups.
    auto* u = openScreen<TFFUtilizator>(QStringLiteral("acUtilizator"));
    ASSERT_NE(u, nullptr);
    ds::DataSet* um = u->dsMaster()->dataSet();
    ASSERT_TRUE(um->locate(QStringLiteral("IdPersoana"), 7));
    // IdPersoana identifies the user, so this edit changes the very value by which the memberships
    // refer to it.
    um->edit();
    set(um, "IdPersoana", 8);
    um->post();
    ASSERT_TRUE(pv::test::ClickAction(u, "acSalveaza"));
    // Group 1007 now lists person 8 and no longer person 7: the membership was moved, neither
    // copied nor dropped.
    EXPECT_EQ(rows(QStringLiteral("select IdGrup, IdPersoana from _GrupXUtilizator order by IdGrup")),
        (QStringList{QStringLiteral("1|1"), QStringLiteral("1007|8")}));
    startProgram(8);
    auto* granted = openScreen<TFFMaster>(QStringLiteral("acLocatie"));
    ASSERT_NE(granted, nullptr);
    // Person 8 was never given a right directly; level 2 comes from the membership that moved
    // along.
    EXPECT_EQ(granted->RightsLevel, 2);

    // A removed group takes its memberships and rights along: nothing it
    // granted stays behind unseen.
    startProgram(1);
    auto* g = openScreen<TFFMaster>(QStringLiteral("acGrup"));
    ASSERT_NE(g, nullptr);
    ds::DataSet* gm = g->dsMaster()->dataSet();
    ASSERT_TRUE(gm->locate(QStringLiteral("IdGrup"), 1007));
    gm->deleteRecord();
    ASSERT_TRUE(pv::test::ClickAction(g, "acSalveaza"));
    EXPECT_FALSE(g->BO->HasChanges());
    // The rights are counted as well as the memberships, since either could be left behind on its
    // own.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _GrupXUtilizator where IdGrup = 1007")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _GrupXActiuneXDrept where IdGrup = 1007")).toInt(), 0);
    startProgram(8);
    auto* revoked = openScreen<TFFMaster>(QStringLiteral("acLocatie"));
    ASSERT_NE(revoked, nullptr);
    EXPECT_EQ(revoked->RightsLevel, -1);

    // A removed user takes the memberships along.
    startProgram(1);
    // Deleting group 1007 left person 8 without a membership, so one in group 1 is added for the
    // deletion of the user to remove.
    con.execute(QStringLiteral(
        "insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) values (1, 8, 1, 1)"));
    // The program was restarted since the users screen was first opened, so both the screen and
    // its dataset are fetched anew.
    u = openScreen<TFFUtilizator>(QStringLiteral("acUtilizator"));
    ASSERT_NE(u, nullptr);
    um = u->dsMaster()->dataSet();
    ASSERT_TRUE(um->locate(QStringLiteral("IdPersoana"), 8));
    um->deleteRecord();
    ASSERT_TRUE(pv::test::ClickAction(u, "acSalveaza"));
    EXPECT_EQ(
        rows(QStringLiteral("select IdGrup, IdPersoana from _GrupXUtilizator")), QStringList{QStringLiteral("1|1")});
}

// The button copies location, group and location choice, and leaves the user empty because that is
// the part to be chosen. The new row stays open in insert state and is not posted by the button.
TEST_P(SecurityEditorsTest, TheSameLocationAndGroupButtonCopiesTheCurrentRow)
{
    auto* g = openScreen<TFFGrupXUtilizator>(QStringLiteral("acGrupxUtilizator"));
    ASSERT_NE(g, nullptr);
    auto* bo = qobject_cast<TFBOGrupXUtilizator*>(g->BO);
    ds::DataSet* m = bo->Master();
    // The values expected below are those of this single row, so the test first makes sure that it
    // is the only one.
    ASSERT_EQ(m->recordCount(), 1);
    ASSERT_TRUE(pv::test::ClickAction(g, "acAceiasiLocatieSiGrup"));
    EXPECT_EQ(m->state(), ds::DataSetState::Insert);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdGrup"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("AlegereLocatie"))->asInteger(), 1);
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdPersoana"))->isNull());
    // Without a user the row is refused.
    EXPECT_THROW(m->post(), EQivException);
    // The refused post leaves the new row open; it is thrown away before the list is emptied and
    // read again.
    m->cancel();

    // On an empty list the button adds nothing.
    programConnection().execute(QStringLiteral("delete from _GrupXUtilizator"));
    // The rows were deleted by SQL behind the dataset's back, so it has to be read again to become
    // empty.
    ASSERT_TRUE(pv::test::ClickAction(g, "acReciteste"));
    ASSERT_TRUE(m->isEmpty());
    ASSERT_TRUE(pv::test::ClickAction(g, "acAceiasiLocatieSiGrup"));
    EXPECT_TRUE(m->isEmpty());
    // Browse state shows that no insert was begun, which the row count alone might not reveal.
    EXPECT_EQ(m->state(), ds::DataSetState::Browse);
}

// Each case adds a row, fills it in and posts it, then compares the refusal text with the expected
// one. An accepted row is also saved, so it is in the database when later cases run.
TEST_P(SecurityEditorsTest, UsersGroupsAndCommandsAreValidated)
{
    programConnection().execute(
        QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) values (8, 'Ana Pop', 1, 0)"));
    struct Case {
        const char* action;
        QList<QPair<const char*, QVariant>> values;
        const char* error; // empty: accepted
    };
    // Order matters: "ana" for person 8 is accepted only after the refused cases using that name
    // or person, which would otherwise fail for another reason. Each refused row is meant to break
    // one rule. "ADMIN" clashes with the stored "admin", so case does not count; two blanks count
    // as no name; a space inside a windows account is refused, while two accounts parted by ';'
    // pass. " ana " is accepted, and the check at the end finds it stored without the blanks.
    const Case cases[] = {
        {"acUtilizator", {{"IdPersoana", 8}, {"NumeUtilizator", "  "}}, "Introduceti numele utilizatorului!"},
        {"acUtilizator", {{"NumeUtilizator", "ana"}}, "Alegeti persoana utilizatorului!"},
        {"acUtilizator", {{"IdPersoana", 8}, {"NumeUtilizator", "ADMIN"}}, "Exista deja utilizatorul ADMIN"},
        {"acUtilizator", {{"IdPersoana", 1}, {"NumeUtilizator", "ana"}}, "Persoana aleasa are deja un utilizator!"},
        {"acUtilizator", {{"IdPersoana", 8}, {"NumeUtilizator", "ana"}, {"WindowsUsers", "FIRMA\\ana ana2"}},
            "Contul windows \"FIRMA\\ana ana2\" trebuie scris domeniu\\cont; conturile se despart prin ';' sau ','"},
        {"acUtilizator", {{"IdPersoana", 8}, {"NumeUtilizator", " ana "}, {"WindowsUsers", "FIRMA\\ana; FIRMA\\pop"}},
            ""},
        {"acGrup", {{"Nume", ""}}, "Introduceti numele grupului!"},
        {"acGrup", {{"Nume", "administratori"}}, "Exista deja grupul administratori"},
        {"acGrup", {{"Nume", "Contabili"}}, ""},
        {"acActiuni", {{"Nume", "acNou"}, {"DelphiTag", -500}}, "Exista deja o actiune cu tag-ul -500"},
        {"acActiuni", {{"Nume", "acNou"}}, "Introduceti tag-ul actiunii!"},
        {"acActiuni", {{"Nume", "acNou"}, {"DelphiTag", -777001}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.error);
        auto* f = openScreen<TFFMaster>(QLatin1String(c.action));
        ASSERT_NE(f, nullptr);
        auto* bo = qobject_cast<TFBOMaster*>(f->BO);
        bo->AddMaster();
        for (const auto& v : c.values)
            set(bo->Master(), v.first, v.second);
        // Stays empty when post() does not throw, which is just what the accepted cases expect.
        QString error;
        try {
            bo->Master()->post();
        } catch (const EQivException& e) {
            error = e.message();
        }
        EXPECT_EQ(error, QLatin1String(c.error));
        if (error.isEmpty()) {
            bo->Save();
            EXPECT_FALSE(bo->HasChanges());
        } else {
            // Drops the refused row without asking, so that it is not still pending when the next
            // case opens its screen.
            bo->CancelChangesWithoutQuestion();
        }
    }
    // The accepted rows, with their keys from the counters.
    EXPECT_EQ(scalar(QStringLiteral("select NumeUtilizator from _Utilizator where IdPersoana = 8")).toString(),
        QStringLiteral("ana"));
    EXPECT_GT(scalar(QStringLiteral("select IdGrup from _Grup where Nume = 'Contabili'")).toInt(), 1);
    // The new key must lie above all the others, which shows that it was newly drawn and reuses
    // none.
    EXPECT_GT(scalar(QStringLiteral("select IdActiune from _Actiune where DelphiTag = -777001")).toInt(),
        scalar(QStringLiteral("select max(IdActiune) from _Actiune where DelphiTag <> -777001")).toInt());
}

// Takes one user through a password's whole life: none, set, reset, replaced at login, and deleted
// with the user. The steps build on one another, so their order cannot be changed. The message
// texts are collected all along and searched for the passwords.
TEST_P(SecurityEditorsTest, PasswordsAreSetAndResetButNeverShown)
{
    programConnection().execute(
        QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) values (8, 'Ana Pop', 1, 0)"));
    programConnection().execute(QStringLiteral(
        "insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) values (1, 8, 1, 1)"));
    QStringList messages;
    // Answers Yes to every question and records its text. The list is declared before the hook, so
    // it is still alive when the hook is removed.
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Yes;
    });
    auto* f = openScreen<TFFUtilizator>(QStringLiteral("acUtilizator"));
    ASSERT_NE(f, nullptr);
    FBODictionary()->RegisterConnection();
    TFBOUtilizator* bo = f->BOUtilizator();
    ds::DataSet* m = bo->Master();
    // The stored form is not read; the column shows a mask.
    EXPECT_EQ(m->findField(QStringLiteral("Parola"))->kind(), ds::FieldKind::Calculated);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Parola"))->asString(), QStringLiteral("*******"));

    // A new user gets a password only once saved.
    bo->AddMaster();
    set(m, "IdPersoana", 8);
    set(m, "NumeUtilizator", "ana");
    m->post();
    // The row is posted but not yet saved, so there is no user in the database to carry the
    // password.
    EXPECT_THROW(bo->SetPassword(QStringLiteral("Ana-Parola-1")), EQivException);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_FALSE(bo->HasChanges());
    // Saved without a password the user is disabled: nobody gets in under
    // the name, whatever is typed, and nobody is offered to choose one.
    {
        QStringList asked;
        LoginPrompt prompt;
        prompt.chooseNewPassword = [&](const QString& user) {
            asked << user;
            return QStringLiteral("Taken-Parola-1");
        };
        SetLoginPrompt(prompt);
        // Tries an empty password and the very one the prompt would have chosen. Both must give 0,
        // and the prompt must not have been called.
        for (const char* typed : {"", "Taken-Parola-1"})
            EXPECT_EQ(FBODictionary()->CheckLoginCredentials(QStringLiteral("ana"), QLatin1String(typed)), 0) << typed;
        // The prompt writes into the local list, so it is removed before that list goes out of
        // scope.
        SetLoginPrompt(LoginPrompt{});
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 8")).isNull());
        // The column tells a missing password from a set one, which shows the mask instead.
        EXPECT_EQ(m->fieldByName(QStringLiteral("Parola"))->asString(), QStringLiteral("fara parola"));
    }

    // The dialog asks twice; a different confirmation is refused.
    auto answer = [](const char* first, const char* second) {
        // Installs a runner that fills in both boxes and accepts, and returns the runner it
        // replaced. The two texts are captured by copy because the dialog opens only after this
        // call has returned.
        return SetModalRunner([=](QDialog* d) {
            pv::test::TypeInto(d->findChild<QLineEdit*>(QStringLiteral("edtNewPassword")), QLatin1String(first));
            pv::test::TypeInto(d->findChild<QLineEdit*>(QStringLiteral("edtConfirmPassword")), QLatin1String(second));
            return int(QDialog::Accepted);
        });
    };
    ModalRunner previous = answer("Ana-Parola-1", "Alta");
    ASSERT_TRUE(pv::test::ClickAction(f, "acSeteazaParola"));
    // The dialog was accepted, yet the two entries differ, so the column must still be null.
    EXPECT_TRUE(scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 8")).isNull());
    // The returned runner is ignored here: it is the first answer, and the original one is already
    // kept in previous.
    answer("Ana-Parola-1", "Ana-Parola-1");
    ASSERT_TRUE(pv::test::ClickAction(f, "acSeteazaParola"));
    SetModalRunner(std::move(previous));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), 8);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Parola"))->asString(), QStringLiteral("*******"));
    const QString stored = scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 8")).toString();
    // What is stored is a derived value that begins with the name of its scheme; the typed text
    // must not appear in it.
    EXPECT_TRUE(stored.startsWith(QLatin1String("pbkdf2-sha256$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QLatin1String("Ana-Parola-1")));
    for (const QString& text : messages)
        EXPECT_FALSE(text.contains(QLatin1String("Ana-Parola-1"))) << text.toStdString();
    TFBODictionary* dict = FBODictionary();
    ASSERT_NE(dict, nullptr);
    // A successful check returns the person's key, here 8, and a refused one returns 0.
    EXPECT_EQ(dict->CheckLoginCredentials(QStringLiteral("ana"), QStringLiteral("Ana-Parola-1")), 8);

    // A reset leaves a temporary password good for one login: the old one
    // no longer opens, the temporary one opens only once the user has chosen
    // his own (refusing to choose keeps him out), and then only his own does.
    ASSERT_TRUE(m->locate(QStringLiteral("IdPersoana"), 8));
    previous = answer("Temp-Reset-1", "Temp-Reset-1");
    ASSERT_TRUE(pv::test::ClickAction(f, "acReseteazaParola"));
    SetModalRunner(std::move(previous));
    EXPECT_EQ(scalar(QStringLiteral("select SchimbaParola from _Utilizator where IdPersoana = 8")).toInt(), 1);
    QStringList asked;
    QString choice;
    LoginPrompt prompt;
    // The choice is captured by reference, so the same prompt first answers with nothing and later
    // with a real password.
    prompt.chooseNewPassword = [&](const QString& user) {
        asked << user;
        return choice;
    };
    SetLoginPrompt(prompt);
    // The old password is refused outright, without the prompt being shown, as the next line
    // confirms.
    EXPECT_EQ(dict->CheckLoginCredentials(QStringLiteral("ana"), QStringLiteral("Ana-Parola-1")), 0);
    EXPECT_TRUE(asked.isEmpty());
    // The temporary password is right, but nothing was chosen, so the login fails. It must not use
    // the password up: the same one succeeds two lines below.
    EXPECT_EQ(dict->CheckLoginCredentials(QStringLiteral("ana"), QStringLiteral("Temp-Reset-1")), 0);
    choice = QStringLiteral("Ana-Noua-2");
    EXPECT_EQ(dict->CheckLoginCredentials(QStringLiteral("ana"), QStringLiteral("Temp-Reset-1")), 8);
    SetLoginPrompt(LoginPrompt{});
    // Two entries, one for each attempt with the temporary password while the flag was set; the
    // wrong password added none.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("ana"), QStringLiteral("ana")}));
    EXPECT_EQ(scalar(QStringLiteral("select SchimbaParola from _Utilizator where IdPersoana = 8")).toInt(), 0);
    EXPECT_EQ(dict->CheckLoginCredentials(QStringLiteral("ana"), QStringLiteral("Temp-Reset-1")), 0);
    EXPECT_EQ(dict->CheckLoginCredentials(QStringLiteral("ana"), QStringLiteral("Ana-Noua-2")), 8);
    for (const QString& text : messages)
        EXPECT_FALSE(text.contains(QLatin1String("Temp-Reset-1"))) << text.toStdString();

    // The logged-in administrator cannot delete himself; another user goes.
    dict->UserId = 1;
    ASSERT_TRUE(m->locate(QStringLiteral("IdPersoana"), 1));
    // The refusal comes from deleteRecord() itself, before anything is saved.
    EXPECT_THROW(m->deleteRecord(), EQivException);
    ASSERT_TRUE(m->locate(QStringLiteral("IdPersoana"), 8));
    m->deleteRecord();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select NumeUtilizator from _Utilizator")), QStringList{QStringLiteral("admin")});
    // Every change of the user is in the audit, by the administrator (the
    // password the user chose at the login too); the password itself never.
    EXPECT_EQ(rows(QStringLiteral("select IdUtilizator, Operatie, Cheie, Valori from _AuditSecuritate "
                                  "where Tabel = '_Utilizator' and Cheie = 'IdPersoana=8' order by IdAudit")),
              (QStringList{QStringLiteral("1|I|IdPersoana=8|IdPersoana=8; NumeUtilizator=ana; Limba=; WindowsUsers="),
                           QStringLiteral("1|U|IdPersoana=8|Parola setata"),
                           QStringLiteral("1|U|IdPersoana=8|Parola resetata"),
                           QStringLiteral("1|U|IdPersoana=8|Parola setata"), QStringLiteral("1|D|IdPersoana=8|")}));
}

// One click on "Seteaza parola" or "Reseteaza parola" asks for the
// password once and changes it once.
TEST_P(SecurityEditorsTest, OneClickOnAPasswordButtonAsksAndChangesOnce)
{
    ScopedMessageHook said([](const MessageRequest&) { return MessageButton::Ok; });
    auto* f = openScreen<TFFUtilizator>(QStringLiteral("acUtilizator"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->BOUtilizator()->Master()->locate(QStringLiteral("IdPersoana"), 1));
    int asked = 0;
    // Counts how often a dialog is run and gives the same valid password both times.
    ModalRunner previous = SetModalRunner([&](QDialog* d) {
        ++asked;
        pv::test::TypeInto(d->findChild<QLineEdit*>(QStringLiteral("edtNewPassword")), QStringLiteral("Admin-Nou-7"));
        pv::test::TypeInto(d->findChild<QLineEdit*>(QStringLiteral("edtConfirmPassword")), QStringLiteral("Admin-Nou-7"));
        return int(QDialog::Accepted);
    });
    const struct {
        const char* action;
        const char* audit;
    } cases[] = {{"acSeteazaParola", "Parola setata"}, {"acReseteazaParola", "Parola resetata"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Started afresh for each button, so that the count belongs to one click.
        asked = 0;
        EXPECT_TRUE(test::ClickAction(f, c.action));
        EXPECT_EQ(asked, 1);
        // The search includes the text of the entry, since both clicks write to the same user:
        // after the second there are two rows, but still one of each kind.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AuditSecuritate where Tabel = '_Utilizator' "
                                        "and Cheie = 'IdPersoana=1' and Valori = '%1'").arg(QLatin1String(c.audit)))
                      .toInt(),
                  1);
    }
    // The runner refers to the local counter, so it must be replaced before the test returns.
    SetModalRunner(std::move(previous));
}

// The right to view is set first and the program started after it, so that the users screen opens
// with the lowered level.
TEST_P(SecurityEditorsTest, WithoutTheRightToChangePasswordsStayAsTheyAre)
{
    setRight(QStringLiteral("acUtilizator"), Right::View);
    startProgram();
    auto* f = openScreen<TFFUtilizator>(QStringLiteral("acUtilizator"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->acSeteazaParola()->isEnabled());
    EXPECT_FALSE(f->acReseteazaParola()->isEnabled());
    // Kept as it is stored, so that even a change to another password under the same mask would
    // show.
    const QVariant before = scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 1"));
    // The handler's own guard, which no disabled button reaches.
    f->acReseteazaParolaExecute();
    EXPECT_EQ(scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 1")), before);
}

// A TEST_P is only a pattern; this line supplies the database engines it is run with.
PV_INSTANTIATE_DB_TEST(SecurityEditorsTest);
