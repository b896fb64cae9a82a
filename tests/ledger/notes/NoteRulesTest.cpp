// The accounting note's business object on the demo company, both engines:
// the access rule of the list and of the one-note statement, the removal
// rules by state and level, the copy, the line rules, the split paste and a
// save that fails half way.

#include <gtest/gtest.h>

#include <QDialog>

#include "framework/data/FBODictionary.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Procedures.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/ledger/notes/NoteScreenFixture.h"
#include "framework/forms/PickDate.h"
#include "platform/widgets/DBEditors.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::ledger;

namespace {

// Exercises the note's business object both directly, through m_bo, and through the notes screen,
// which works on an object of its own. A test usually plants its notes and lookup rows, calls
// login(), opens a note or the list, acts, and then reads the datasets or the tables. Questions
// the program would ask a user are answered by message and modal hooks or by the object's On...
// callbacks, so these have to be in place before the call that asks. The account ids, the two
// extra operators and m_bo are shared by the tests; login() replaces m_bo, so dataset pointers
// taken from it earlier must be fetched again.
class NoteRulesTest : public pv::test::NoteScreenFixture {
protected:
    void SetUp() override
    {
        NoteScreenFixture::SetUp();
        // A failed ASSERT or a skip in the base SetUp returns from that function alone. Without
        // this check the code below would go on to use a connection that may not have been set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // Operator 50 gets accounting level 5 and operator 60 level 10. The access and removal
        // tests create notes under these two ids and log in with the same levels.
        for (const auto& [id, level] : {std::pair{50, 5}, std::pair{60, 10}})
            con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                                       "values (:Id, :Nume, 1, :Niv)"),
                        db::params({{QStringLiteral("Id"), id},
                                    {QStringLiteral("Nume"), QStringLiteral("Operator %1").arg(level)},
                                    {QStringLiteral("Niv"), level}}));
        m_401 = account("401");
        m_5121 = account("5121");
        // This member holds the id of account 607. Wherever a test's SQL names '607', the expected
        // debit account is therefore m_6022.
        m_6022 = account("607");
    }

    void TearDown() override
    {
        // The object goes before the base class tears down the session it works on. Deleting a
        // null pointer does nothing, so a test that never logged in passes here as well.
        delete m_bo;
        m_bo = nullptr;
        NoteScreenFixture::TearDown();
    }

    // The program as `user` logged in on this session, with the dictionary's
    // accounting level `level`.
    void login(int user, int level)
    {
        // The session changes first and the object is created afterwards, so that it starts out
        // under the new user and level. Tests that log in several times, such as those looping
        // over cases, thereby also begin with an object free of the previous round's state.
        NoteScreenFixture::login(user, level);
        delete m_bo;
        m_bo = CreateBO<TFBONotaContabila>();
    }

    // Writes a one-line note 607 = 401 and answers its id. A null operatorId stands for a note
    // without an operator; the default value of 100 is what several tests below count on.
    int note(QVariant operatorId, int state, Money value = Money::fromInt(100))
    {
        NoteHeader h = header(operatorId, state);
        NoteLine l;
        l.IdDebitAccount = m_6022;
        l.IdCreditAccount = m_401;
        l.Value = value;
        return NoteWriter(programConnection()).Write(h, {l});
    }

    // The notes of this test that the list shows (the demo company has
    // notes of its own).
    QList<int> listed()
    {
        // The filter is switched off while the dataset is closed, so the reopened list is
        // complete. Notes of type 901 are kept and sorted by id, which lets callers compare
        // against ids in order of creation. The list stays open with its cursor past the last row.
        ds::DataSet* m = m_bo->Master();
        m->close();
        m_bo->Filter()->SetActive(false);
        m->open();
        QList<int> ids;
        for (m->first(); !m->eof(); m->next())
            if (m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->asInteger() == 901)
                ids << m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    bool opens(int id)
    {
        // A note the user may not see gives an empty master and no exception, so emptiness is the
        // answer here. The call also leaves m_bo on that note, or on nothing.
        m_bo->OpenDocument(-1, id);
        return !m_bo->Master()->isEmpty();
    }

    bool exists(int id)
    {
        // Asks the table directly and not the business object, so the access level of the user
        // logged in plays no part. A note hidden from the list still counts as existing.
        return programConnection()
                   .scalar(QStringLiteral("select count(*) from _C_AccountingNote_All where IdAccountingNote = :Id"),
                           db::params({{QStringLiteral("Id"), id}}))
                   .toInt()
               == 1;
    }

    // The notes screen from the main window with every note of the list
    // shown (the list's filter off).
    TFFNotaContabila* listScreen()
    {
        // Answers null when the screen does not open, which callers have to check. The filter
        // steps match those of listed(), but act on the screen's own object and leave m_bo alone.
        auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
        if (!f)
            return nullptr;
        f->Nota()->Filter()->SetActive(false);
        f->Nota()->Master()->close();
        f->Nota()->Master()->open();
        return f;
    }

    // Owned by the fixture: null until the first login(), replaced by each further one and deleted
    // in TearDown.
    TFBONotaContabila* m_bo = nullptr;
    int m_401 = 0, m_5121 = 0, m_6022 = 0;
};

TEST_P(NoteRulesTest, TheListAndTheOneNoteStatementApplyTheSameAccessRule)
{
    // One note per kind: without operator, by level 5, by level 10, by operator 1, and one in
    // state -2. The expected lists below name them in this order, which works because ids grow
    // with creation and shown() sorts by id.
    const int generated = note(QVariant(), 0);
    const int byFive = note(50, 0);
    const int byTen = note(60, 1);
    const int byAdmin = note(1, 0);
    const int preview = note(50, -2);
    login(60, 10);
    // The notes of this test that the screen's list shows (the demo
    // company has notes of its own); by id, the one-note statement a
    // document's "show note" opens.
    const auto shown = [&] {
        // Opens the screen anew on each call, so that the list is built for the user logged in at
        // that moment, and closes it again before the next login.
        TFFNotaContabila* f = listScreen();
        QList<int> ids;
        if (!f)
            return ids;
        ds::DataSet* m = f->Nota()->Master();
        const ds::Field* type = m->fieldByName(QStringLiteral("IdTipDocumentContabil"));
        const ds::Field* id = m->fieldByName(QStringLiteral("IdAccountingNote"));
        // Cells are read by row number without moving the dataset's cursor, so the screen is not
        // disturbed. Type 901 separates the notes of this test from the demo company's.
        for (int row = 0; row < f->DBGrid1()->model()->rowCount(); ++row)
            if (m->value(row, type).toInt() == 901)
                ids << m->value(row, id).toInt();
        f->close();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Level 10 sees the notes of levels up to 10, never a preview in the list.
    EXPECT_EQ(shown(), (QList<int>{generated, byFive, byTen}));
    // By id: the same rule; the preview opens.
    for (const auto& [id, visible] : {std::pair{generated, true}, std::pair{byFive, true}, std::pair{byTen, true},
                                      std::pair{byAdmin, false}, std::pair{preview, true}})
        EXPECT_EQ(opens(id), visible) << id;
    // Level 5 loses the level-10 note in both places.
    login(50, 5);
    // Of the five notes two remain: byTen and byAdmin are above level 5, and preview is kept out
    // of the list although operator 50 created it.
    EXPECT_EQ(shown(), (QList<int>{generated, byFive}));
    EXPECT_FALSE(opens(byTen));
    // The administrator sees all.
    login(1, 100);
    // Even at level 100 the list has four of the five notes: the one in state -2 can be opened by
    // id but is not listed.
    EXPECT_EQ(shown(), (QList<int>{generated, byFive, byTen, byAdmin}));
}

TEST_P(NoteRulesTest, RemovalFollowsTheStateAndTheOperatorsLevelForOneNoteAndForSeveral)
{
    // One note and the outcome expected for it. An operatorId of 0 stands for no operator and
    // becomes a null QVariant below; message is null where the note is to be removed and no
    // refusal is looked for.
    struct Case {
        int operatorId;
        int state;
        bool removed;
        const char* message;
    };
    // The session sees every note; the dictionary's level 5 decides.
    const Case cases[] = {
        {50, -1, true, nullptr},
        {50, 0, false, "Se pot sterge DOAR note anulate!"},
        {50, 1, false, "Se pot sterge DOAR note anulate!"},
        {60, -1, false, "Nu puteti sterge o nota creata de un operator de nivel superior!"},
        {0, -1, true, nullptr},
    };
    // ids[i] belongs to cases[i]; the notes are written before the screen opens so that its list
    // already contains them.
    QList<int> ids;
    for (const Case& c : cases)
        ids << note(c.operatorId == 0 ? QVariant() : QVariant(c.operatorId), c.state);
    // With level 5 the cancelled note of operator 50 may go, since 5 is not above 5, while that of
    // operator 60 stays, since 10 is. The state is a separate condition: operator 50's notes in
    // state 0 and 1 are refused although the level would allow them.
    login(1, 5);
    TFFNotaContabila* f = listScreen();
    ASSERT_NE(f, nullptr);

    test::Said said;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Emptied for each note, so that a refusal from an earlier case cannot satisfy the check
        // of a later one.
        said.lines.clear();
        // The note's row clicked, "Sterge nota curenta" pressed, Yes.
        ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "IdAccountingNote", ids[i])) << i;
        EXPECT_TRUE(test::ClickAction(f, "acDelete")) << i;
        // The table decides the outcome, not the grid: a row that vanished from the list but
        // stayed in the database would fail here.
        EXPECT_EQ(!exists(ids[i]), cases[i].removed) << i;
        if (cases[i].message)
            EXPECT_TRUE(said.lines.contains(QString::fromLatin1(cases[i].message))) << i;
    }

    // "Sterge selectate" over the rows picked with Ctrl+click applies the
    // same rules to each note.
    QList<int> again;
    // A fresh set of notes, because the first round has already removed those of the first and
    // last case.
    for (const Case& c : cases)
        again << note(c.operatorId == 0 ? QVariant() : QVariant(c.operatorId), c.state);
    // The new notes were written behind the screen's back, so the list has to be read again before
    // their rows can be clicked.
    ASSERT_TRUE(test::ClickAction(f, "acReciteste"));
    said.lines.clear();
    // A plain click starts the selection with one row, and the Ctrl+clicks that follow add to it.
    // Starting with Ctrl could leave an earlier row selected.
    ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "IdAccountingNote", again[0]));
    for (int i = 1; i < again.size(); ++i) {
        // The row is looked up again for each note, as its place in the grid follows the list's
        // order and not that of the cases; a negative answer means it is not shown.
        const int row = test::ShownRowOf(f->DBGrid1(), "IdAccountingNote", again[i]);
        ASSERT_GE(row, 0) << i;
        QTest::mouseClick(f->DBGrid1()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          test::InsideRow(f->DBGrid1(), row));
    }
    {
        // Sorted before the comparison because the selection comes in an order of its own, while
        // again is ascending by creation.
        QList<int> sel = f->SelectedNotes();
        std::sort(sel.begin(), sel.end());
        ASSERT_EQ(sel, again);
    }
    // Read twice: reading the selection leaves it as it was.
    EXPECT_EQ(f->SelectedNotes().size(), again.size());
    EXPECT_TRUE(test::ClickAction(f, "acStergeSelectate"));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(!exists(again[i]), cases[i].removed) << i;
    // Guards last() on the next line, which needs at least one message. There just the beginning
    // is compared, so whatever follows it in the message for several notes does not matter.
    ASSERT_FALSE(said.lines.isEmpty());
    EXPECT_TRUE(said.lines.last().startsWith(QStringLiteral("Se pot sterge DOAR note anulate"))) << said.text();
}

TEST_P(NoteRulesTest, ACopyIsShownAloneInTheListWithTheLinesOfTheOriginal)
{
    // State 1 and value 250 differ from the defaults on purpose: the copy's state 0 then proves a
    // reset, and its 250 proves that the amount was taken over.
    const int original = note(1, 1, Money::fromInt(250));
    login(1, 100);
    TFFNotaContabila* f = listScreen();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "IdAccountingNote", original));
    // "Creaza nota similara", Yes, the day chosen in the calendar.
    const QDate day = QDate::currentDate().addDays(-1);
    test::Said said;
    // Accepts only when the day could really be chosen in the date picker. A dialog of another
    // kind is rejected, which keeps an unexpected window from blocking the test.
    ScopedModalHook calendar([&](QDialog& d) {
        if (auto* pick = qobject_cast<TFFPickDate*>(&d))
            return int(test::ChooseDay(*pick, day) ? QDialog::Accepted : QDialog::Rejected);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(test::ClickAction(f, "acNotaSimilara"));
    EXPECT_TRUE(said.lines.contains(QStringLiteral("Doriti sa creeati o nota similara?"))) << said.text();
    ds::DataSet* m = f->Nota()->Master();
    // The list now holds the copy alone. That the original is merely out of view and not replaced
    // is checked at the end, through the table.
    ASSERT_EQ(m->recordCount(), 1);
    const int copy = m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger();
    EXPECT_NE(copy, original);
    EXPECT_TRUE(exists(copy));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDate(), day);
    EXPECT_EQ(m->fieldByName(QStringLiteral("State"))->asInteger(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(250));
    ds::DataSet* d = f->Nota()->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdDebitAccount"))->asInteger(), m_6022);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdCreditAccount"))->asInteger(), m_401);
    EXPECT_TRUE(exists(original));
}

TEST_P(NoteRulesTest, CurrencyRulesKeepTheCreditSideAndTheAmountsInStep)
{
    const int id = note(1, 0);
    login(1, 100);
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->ReadOnlyNote);
    wdg::DBGrid* grid = f->DBGrid2();
    ds::DataSet* d = f->Nota()->Detail();
    // Reads the current line from the dataset and not from the grid's text, so the checks see what
    // would be saved.
    const auto money = [&](const char* field) { return d->fieldByName(QLatin1String(field))->asMoney(); };
    const auto type = [&](const char* field, const char* text) {
        EXPECT_TRUE(test::TypeInCell(grid, 0, field, QLatin1String(text))) << field;
    };
    // The rate goes in first, because the amounts typed afterwards are converted with it.
    type("DebitExchangeRate", "4.5");
    type("DebitValue", "100");
    EXPECT_EQ(money("CreditValue"), Money::fromInt(100));
    EXPECT_EQ(money("ValoareDeductibila"), Money::fromInt(100));
    // 100 / 4.5 is 22.2222..., kept at four decimals. The credit side takes over the debit side's
    // result and arrives at the same figure.
    EXPECT_EQ(money("RefDebitValue"), *Money::parse(QStringLiteral("22.2222")));
    EXPECT_EQ(money("RefCreditValue"), *Money::parse(QStringLiteral("22.2222")));
    // Now in the opposite direction: typing the reference amount multiplies, 100 x 4.5 = 450, and
    // the credit value follows again.
    type("RefDebitValue", "100");
    EXPECT_EQ(money("DebitValue"), Money::fromInt(450));
    EXPECT_EQ(money("CreditValue"), Money::fromInt(450));
    EXPECT_EQ(money("RefCreditValue"), Money::fromInt(100));
    // Manual values (Ctrl+Shift+M in the lines): the amounts stay, the
    // credit side still follows.
    grid->commitEditor();
    // The key press goes to the lines grid, where the shortcut applies; the cell editor was closed
    // just before so that it does not take the key.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(f->Nota()->ManualValues);
    type("DebitValue", "500");
    EXPECT_EQ(money("CreditValue"), Money::fromInt(500));
    // With the conversion on, 500 / 4.5 would have given 111.1111 here. The old 100 shows that
    // manual mode stops the conversion while the credit value still moves to 500.
    EXPECT_EQ(money("RefDebitValue"), Money::fromInt(100));
    // A line without a value stops "Salveaza" with the line check.
    type("DebitValue", "");
    test::LeaveRow(grid);
    test::Said said;
    // The click reports success although the save is refused; the refusal shows up as a message,
    // which is what the next check looks for.
    EXPECT_TRUE(test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.contains(QStringLiteral("Introduceti o suma!"))) << said.text();
}

TEST_P(NoteRulesTest, AModelWithFieldsFillsTheNoteAndItsValuesAreSavedWithIt)
{
    auto& con = programConnection();
    // A model with fields of the note's type: the header field NrContract
    // (mandatory) and the line field Valoare; one element 607 = 401 of the
    // lines' sum.
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, IdTipDocumentContabil, "
                               "HasFields) values (50, 'Contracte', 1, 901, 1)"));
    // Fields hang on a version of the model and not on the model itself. Version 500 is the id the
    // callback below has to receive and hand back.
    con.execute(QStringLiteral("insert into _C_DocumentDefVersion (IdDocumentDefVersion, IdModelContare, IsActiv, Tabel) "
                               "values (500, 50, 1, 'M50_V500')"));
    // IsMultiplu decides where a field lives: NrContract with 0 is given once in the header,
    // Valoare with 1 is given for each line and can therefore be summed.
    con.execute(QStringLiteral("insert into _C_DocumentDefField (IdField, IdDocumentDefVersion, Tip, Nume, Cod, "
                               "IsMultiplu, IsMandatory) values (1, 500, 'varchar', 'Nr contract', 'NrContract', 0, 1), "
                               "(2, 500, 'numeric', 'Valoare', 'Valoare', 1, 0)"));
    con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                               "DebitAccountSymbol, CreditAccountSymbol) values (501, 50, '607', '401')"));
    // The formula adds the line field over the lines given: for 10 and 32.5 the element yields
    // 42.5.
    con.execute(QStringLiteral("insert into _C_DocumentFieldXElement (IdElemModelContare, FormulaValoare) "
                               "values (501, 'sum(Valoare)')"));
    const int id = note(1, 0);
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    ASSERT_EQ(m_bo->ModelsWithFields().size(), 1);

    QList<ModelField> shown;
    ModelDocumentValues given;
    ModelDocumentValues fill;
    // Values are keyed by the field's Cod in lower case, so NrContract becomes nrcontract here and
    // in the checks further down.
    fill.header.insert(QStringLiteral("nrcontract"), QStringLiteral("C-9"));
    fill.lines = {{{QStringLiteral("valoare"), QStringLiteral("10")}}, {{QStringLiteral("valoare"), QStringLiteral("32.5")}}};
    // Takes the place of the fields dialog: it receives the field definitions and the values held
    // so far, may change the values, and answers true for accept or false for cancel.
    m_bo->OnEditModelFields = [&](const QList<ModelField>& fields, ModelDocumentValues& values) {
        shown = fields;
        given = values;
        // Assigning fill overwrites the whole structure, version id included, and fill never had
        // one set. The id is therefore saved first and put back afterwards.
        const int version = values.idDocumentDefVersion;
        values = fill;
        values.idDocumentDefVersion = version;
        return true;
    };
    {
        // The note already has its line of 100, so the recalculation asks before replacing it. Yes
        // leads to the single line of 42.5 expected below; had the old line stayed, there would be
        // two.
        ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
        m_bo->EditModelFields();
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].mandatory && !shown[0].multiplu);
    EXPECT_EQ(given.idDocumentDefVersion, 500);
    // The note has no model document yet, so the dialog is offered no header values. Once the note
    // is saved, the same callback receives the stored ones.
    EXPECT_TRUE(given.header.isEmpty());
    // The note's lines are those of the model: 607 = 401 of 42.50.
    ds::DataSet* d = m_bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    d->first();
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdDebitAccount"))->asInteger(), m_6022);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdCreditAccount"))->asInteger(), m_401);
    EXPECT_EQ(d->fieldByName(QStringLiteral("DebitValue"))->asMoney(), *Money::parse(QStringLiteral("42.5")));
    m_bo->Save();

    // The model document is the note's: the next edit finds its values.
    m_bo->OpenDocument(-1, id);
    // Answering false cancels the edit, so this callback is just a way to look at the stored
    // values without changing the note. It is used once more further down.
    m_bo->OnEditModelFields = [&](const QList<ModelField>&, ModelDocumentValues& values) {
        given = values;
        return false;
    };
    m_bo->EditModelFields();
    EXPECT_EQ(given.header.value(QStringLiteral("nrcontract")).toString(), QStringLiteral("C-9"));
    ASSERT_EQ(given.lines.size(), 2);
    EXPECT_EQ(given.lines[1].value(QStringLiteral("valoare")).toString(), QStringLiteral("32.5"));

    // Other values, but No to the recalculation: the note keeps its lines
    // and its model document the values that gave them.
    m_bo->OnEditModelFields = [&](const QList<ModelField>&, ModelDocumentValues& values) {
        values.header.insert(QStringLiteral("nrcontract"), QStringLiteral("C-10"));
        values.lines = {{{QStringLiteral("valoare"), QStringLiteral("99")}}};
        return true;
    };
    {
        // No keeps the line of 42.5. Had the new values been applied, the one line would now be
        // 99.
        ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
        m_bo->EditModelFields();
    }
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("DebitValue"))->asMoney(), *Money::parse(QStringLiteral("42.5")));
    // Saved with another change of the note.
    ds::DataSet* m = m_bo->Master();
    // If the refused C-10 and 99 were still held by the object, this save would store them along
    // with the comment, and the reload below would bring them back.
    m->edit();
    m->fieldByName(QStringLiteral("Comment"))->setValue(QStringLiteral("fara recalculare"));
    m->post();
    m_bo->Save();
    m_bo->OpenDocument(-1, id);
    EXPECT_EQ(m_bo->Master()->fieldByName(QStringLiteral("Comment"))->asString(), QStringLiteral("fara recalculare"));
    m_bo->OnEditModelFields = [&](const QList<ModelField>&, ModelDocumentValues& values) {
        given = values;
        return false;
    };
    m_bo->EditModelFields();
    EXPECT_EQ(given.header.value(QStringLiteral("nrcontract")).toString(), QStringLiteral("C-9"));
    EXPECT_EQ(given.lines.size(), 2);

    // A mandatory field left empty refuses the values; the lines stay.
    m_bo->OnEditModelFields = [&](const QList<ModelField>&, ModelDocumentValues& values) {
        // Clears the header only, so the mandatory NrContract has no value while the line values
        // remain. The refusal names the field by its Nume, Nr contract, and not by its Cod.
        values.header.clear();
        return true;
    };
    try {
        m_bo->EditModelFields();
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot mistake it for the expected refusal.
        FAIL() << "accepted without the mandatory field";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Introduceti o valoare pentru campul Nr contract"));
    }
    EXPECT_EQ(m_bo->Detail()->recordCount(), 1);
}

// A recalculation that fails half way (the model's second element names an
// account the chart does not have; an old line refuses its deletion)
// leaves the lines, their split rows and the total as they were, and the
// save writes the old note.
TEST_P(NoteRulesTest, AFailedRecalculationLeavesTheNoteAsItWas)
{
    auto& con = programConnection();
    // Model 60 has fields and is run through EditModelFields; model 61 has none and is run through
    // ApplyPostingModel. They provoke the two different failures of this test.
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, IdTipDocumentContabil, "
                               "HasFields) values (60, 'Gresit', 1, 901, 1), (61, 'Fara campuri', 1, 901, 0)"));
    con.execute(QStringLiteral("insert into _C_DocumentDefVersion (IdDocumentDefVersion, IdModelContare, IsActiv, Tabel) "
                               "values (600, 60, 1, 'M60_V600')"));
    con.execute(QStringLiteral("insert into _C_DocumentDefField (IdField, IdDocumentDefVersion, Tip, Nume, Cod, "
                               "IsMultiplu, IsMandatory) values (3, 600, 'numeric', 'Valoare', 'Valoare', 1, 0)"));
    // The order of elements 601 and 602 matters: the first is valid and gets its line made, then
    // 9999 stops the run. With the bad account first there would be nothing to take back.
    con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                               "DebitAccountSymbol, CreditAccountSymbol) values (601, 60, '607', '401'), "
                               "(602, 60, '9999', '401'), (611, 61, '607', '5121')"));
    con.execute(QStringLiteral("insert into _C_DocumentFieldXElement (IdElemModelContare, FormulaValoare) "
                               "values (601, 'sum(Valoare)'), (602, 'sum(Valoare)'), (611, '5')"));
    // The first element's debit cost centre: its split row is added before
    // the second element fails.
    con.execute(QStringLiteral("insert into _C_ElemModelContareXCentruCost (IdElemModelContareNoteDetail, IdModelContare, "
                               "Tip, IdCentruCost1) values (601, 60, 'D', 11)"));
    NoteHeader h = header(1);
    NoteLine first;
    first.IdDebitAccount = m_6022;
    first.IdCreditAccount = m_401;
    first.Value = Money::fromInt(100);
    NoteLine second = first;
    second.IdDebitAccount = m_401;
    second.IdCreditAccount = m_5121;
    second.Value = *Money::parse(QStringLiteral("20.5"));
    // Two lines, 607 = 401 of 100 and 401 = 5121 of 20.5, so the header total is 120.5 and a
    // half-finished change would show in either.
    const int id = NoteWriter(con).Write(h, {first, second});
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    ds::DataSet* m = m_bo->Master();
    ds::DataSet* d = m_bo->Detail();
    ds::DataSet* split = m_bo->NotaXCentruCost();
    // Condenses the lines, the number of split rows, the total and the model into one text, so a
    // single comparison covers all four. It turns the split filter off to count the rows of the
    // whole note, and leaves the line cursor past the end.
    auto state = [&] {
        QStringList out;
        for (d->first(); !d->eof(); d->next())
            out << QStringLiteral("%1/%2 %3")
                       .arg(d->fieldByName(QStringLiteral("IdDebitAccount"))->asInteger())
                       .arg(d->fieldByName(QStringLiteral("IdCreditAccount"))->asInteger())
                       .arg(d->fieldByName(QStringLiteral("DebitValue"))->asMoney().toPlainString());
        split->setFiltered(false);
        out << QStringLiteral("split %1 total %2 model %3")
                   .arg(split->recordCount())
                   .arg(m->fieldByName(QStringLiteral("Valoare"))->asMoney().toPlainString())
                   .arg(m->fieldByName(QStringLiteral("IdModelContare"))->asInteger());
        return out.join(QStringLiteral("; ")).toStdString();
    };
    const std::string before = state();
    // Compares the starting state with known figures first; two equal but wrong snapshots would
    // otherwise look like success. Model 0 is how an empty IdModelContare reads as an integer.
    EXPECT_EQ(before, QStringLiteral("%1/%2 100; %2/%3 20.5; split 0 total 120.5 model 0")
                          .arg(m_6022).arg(m_401).arg(m_5121).toStdString());

    m_bo->OnEditModelFields = [&](const QList<ModelField>&, ModelDocumentValues& values) {
        values.lines = {{{QStringLiteral("valoare"), QStringLiteral("10")}}};
        return true;
    };
    {
        // Yes agrees to replace the old lines, which is what makes the failure half way matter: by
        // then the note is already being changed.
        ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
        try {
            m_bo->EditModelFields();
            FAIL() << "a missing account was accepted";
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Nu s-a gasit contul 9999"));
        }
    }
    // Lines, split rows, total and model must match the earlier snapshot, including the split row
    // that element 601 would have brought.
    EXPECT_EQ(state(), before);

    // "Stergeti inregistrarile vechi" on a note whose second line comes from
    // an allocation and may not be deleted: the first line may not go alone.
    con.execute(QStringLiteral("insert into _C_AccountingNoteDetailSursa (IdSpatiu, IdAccountingNoteDetail, Tip) "
                               "select IdSpatiu, IdAccountingNoteDetail, 'Alocare' from _C_AccountingNoteDetail "
                               "where IdAccountingNote = :N and IdCreditAccount = :C"),
                db::params({{QStringLiteral("N"), id}, {QStringLiteral("C"), m_5121}}));
    // Opened again so that the object works on the note with the source row just added to its
    // second line.
    m_bo->OpenDocument(-1, id);
    // Answer 2 means that the old lines are replaced. The first line could be deleted, the second
    // refuses because of its allocation, and the deletion of the first then has to be undone.
    m_bo->OnExistingLinesQuestion = [] { return 2; };
    EXPECT_ANY_THROW(m_bo->ApplyPostingModel(61));
    EXPECT_EQ(state(), before);

    // The save writes the old note.
    m_bo->Save();
    // Ordered by value to make the positions below fixed: 20.5 comes before 100.
    const db::ResultSet saved = con.select(QStringLiteral("select DebitValue from _C_AccountingNoteDetail "
                                                          "where IdAccountingNote = :N order by DebitValue"),
                                           db::params({{QStringLiteral("N"), id}}));
    ASSERT_EQ(saved.rowCount(), 2);
    EXPECT_EQ(test::moneyOf(saved.rows[0][0]), *Money::parse(QStringLiteral("20.5")));
    EXPECT_EQ(test::moneyOf(saved.rows[1][0]), Money::fromInt(100));
}

TEST_P(NoteRulesTest, PastingSplitRowsWithABadNumberAddsNoRow)
{
    const int id = note(1, 0);
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    ds::DataSet* split = m_bo->NotaXCentruCost();
    // The remembered account and the filter on line and account tell the paste where its rows
    // belong, so both are set beforehand.
    m_bo->RememberedAccount = m_6022;
    m_bo->FilterSplitRows(m_bo->Detail()->fieldByName(QStringLiteral("IdAccountingNoteDetail"))->asInteger(), m_6022);
    try {
        // The second amount is 4 followed by the letter O. Row A with 60 is valid and comes first,
        // so a paste that added rows while still reading would leave one behind.
        m_bo->PasteSplitRows(QStringLiteral("CentruCost1\tValoare\tNumarComanda\nA\t60\tC1\nB\t4O\tC2\n"));
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("4O"))) << e.message().toStdString();
    }
    EXPECT_EQ(split->recordCount(), 0);
    // The same rows with a proper number: 60 + 39.995 = 99.995 against a line of 100, which leaves
    // the 0.005 checked below. The column NumarComanda ends up in the field NrComanda.
    m_bo->PasteSplitRows(QStringLiteral("CentruCost1\tValoare\tNumarComanda\nA\t60\tC1\nB\t39.995\tC2\n"));
    ASSERT_EQ(split->recordCount(), 2);
    split->first();
    EXPECT_EQ(split->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(60));
    EXPECT_EQ(split->fieldByName(QStringLiteral("NrComanda"))->asString(), QStringLiteral("C1"));
    EXPECT_EQ(split->fieldByName(QStringLiteral("IdAccount"))->asInteger(), m_6022);
    EXPECT_EQ(m_bo->FakeCentru()->fieldByName(QStringLiteral("Ramas"))->asMoney(), *Money::parse(QStringLiteral("0.005")));
    // 100 against 99.995 is within the cent: no question, and the rows save.
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    // Any question would be answered No and turn this result to false, so true also shows that
    // nothing was asked.
    EXPECT_TRUE(m_bo->CheckCostCentreSplit());
    m_bo->Save();
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetailXCentruCost")).toInt(), 2);
}

TEST_P(NoteRulesTest, ASaveThatFailsHalfWayLeavesTheNoteAsItWasAndCompensationLinesStay)
{
    const int id = note(1, 0);
    auto& con = programConnection();
    // A compensation row tied to the note, planted to see whether saving the note's lines leaves
    // it in place.
    con.execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                               "IdAccountingNoteMaster, Valoare) values (-1, :N, 7, 100)"),
                db::params({{QStringLiteral("N"), id}}));
    login(1, 100);
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    // The edit stays pending on the screen through both saves below; it is not typed a second
    // time.
    ASSERT_TRUE(test::TypeInCell(f->DBGrid2(), 0, "DebitValue", QStringLiteral("70")));

    // The clean-up fails after the lines were written: "Salveaza" says so
    // and nothing of the save stays.
    auto& registry = db::ProcedureRegistry::instance();
    // Copied by value, since registering the failing variant under the same name takes the place
    // of the entry found here.
    const db::ProcedureDef original = *registry.find(QStringLiteral("_CleanUpAccountingNote"));
    db::ProcedureDef failing = original;
    // Throws from within the save, after the lines have been written, so an unchanged 100 in the
    // table can come only from undoing that write.
    failing.body = [](db::ProcCall&) { throw db::DbError(QStringLiteral("clean-up refused")); };
    registry.add(failing);
    {
        test::Said said;
        EXPECT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.text().find("clean-up refused") != std::string::npos) << said.text();
    }
    // The registry is shared by the whole process, so the original must return before anything
    // else saves a note. Up to this point the block uses EXPECT, which does not leave the
    // function; an ASSERT could return early and skip this step.
    registry.add(original);
    EXPECT_EQ(test::moneyOf(con.scalar(QStringLiteral("select DebitValue from _C_AccountingNoteDetail where "
                                                      "IdAccountingNote = :N"),
                                       db::params({{QStringLiteral("N"), id}}))),
              Money::fromInt(100));

    // Saved for real, the line changes and the compensation line stays.
    {
        test::Said said;
        // The same pending edit is saved now that the clean-up works again. An empty message list
        // shows that the failed attempt left nothing in the way.
        EXPECT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(test::moneyOf(con.scalar(QStringLiteral("select CreditValue from _C_AccountingNoteDetail where "
                                                      "IdAccountingNote = :N"),
                                       db::params({{QStringLiteral("N"), id}}))),
              Money::fromInt(70));
    // Counts the whole table, so the planted row has to be there still and the save may not have
    // added another.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail")).toInt(), 1);
}

TEST_P(NoteRulesTest, ValidatingSelectedNotesSkipsOrStopsAtANoteWithAnAnalyticParent)
{
    // The middle note credits 401, which has analytic accounts.
    const auto make = [&](int credit) {
        NoteHeader h = header(1);
        NoteLine l;
        l.IdDebitAccount = m_6022;
        l.IdCreditAccount = credit;
        l.Value = Money::fromInt(10);
        return NoteWriter(programConnection()).Write(h, {l});
    };
    // An account below 401 that can be posted to, for the notes that should validate; 401 itself
    // is refused because it has analytic accounts.
    const int leaf = account("401.00001");
    // Reads the state from the table, so a change made only in the screen's dataset would not
    // count as validated.
    const auto state = [&](int id) {
        return programConnection()
            .scalar(QStringLiteral("select State from _C_AccountingNote_All where IdAccountingNote = :Id"),
                    db::params({{QStringLiteral("Id"), id}}))
            .toInt();
    };
    login(1, 100);
    TFFNotaContabila* f = listScreen();
    ASSERT_NE(f, nullptr);
    // The notes read again ("Reciteste"), clicked with Ctrl held,
    // "Validare selectate" pressed and its two questions answered.
    const auto validate = [&](const QList<int>& ids, bool allocations, bool skip) {
        test::Said said;
        EXPECT_TRUE(test::ClickAction(f, "acReciteste"));
        EXPECT_TRUE(test::ClickRow(f->DBGrid1(), "IdAccountingNote", ids[0]));
        for (int i = 1; i < ids.size(); ++i) {
            const int row = test::ShownRowOf(f->DBGrid1(), "IdAccountingNote", ids[i]);
            EXPECT_GE(row, 0) << i;
            QTest::mouseClick(f->DBGrid1()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              test::InsideRow(f->DBGrid1(), row));
        }
        // Answers the two known questions by their exact text and anything else with Ok. The texts
        // are added to said.lines by hand, so the caller can look for error messages in what is
        // returned.
        ScopedMessageHook answers([&](const MessageRequest& m) {
            said.lines << m.text;
            if (m.text == QStringLiteral("Doriti sa validati si alocarile pe centrele de cost?"))
                return allocations ? MessageButton::Yes : MessageButton::No;
            if (m.text == QStringLiteral("Doriti sarirea peste erori?"))
                return skip ? MessageButton::Yes : MessageButton::No;
            return MessageButton::Ok;
        });
        EXPECT_TRUE(test::ClickAction(f, "acValidareSelectate"));
        return said.lines;
    };
    {
        const QList<int> ids{make(leaf), make(m_401), make(leaf)};
        // With errors skipped the refused middle note stays in state 0 and the run goes on to the
        // third.
        validate(ids, false, true);
        EXPECT_EQ(state(ids[0]), 1);
        EXPECT_EQ(state(ids[1]), 0);
        EXPECT_EQ(state(ids[2]), 1);
    }
    {
        const QList<int> ids{make(leaf), make(m_401), make(leaf)};
        // Without skipping the run stops at the middle note. The first keeps its state 1, so what
        // was validated before the error is not taken back, and the third is never reached.
        const QStringList said = validate(ids, false, false);
        EXPECT_TRUE(said.contains(QStringLiteral("Contul 401 are analitice!"))) << said.join('|').toStdString();
        EXPECT_EQ(state(ids[0]), 1);
        EXPECT_EQ(state(ids[1]), 0);
        EXPECT_EQ(state(ids[2]), 0);
    }
    {
        // Esc after the first note ends the run there. Left on the object:
        // the window's "Opreste" would have to be pressed between two notes
        // of a run that no test can pause.
        const QList<int> ids{make(leaf), make(leaf)};
        // Called for its effect: it opens the complete list in m_bo, which so far has not been
        // used in this test. The ids it answers are not needed.
        listed();
        // The callback is asked during the run, and true ends it. The answer of ValidateNotes
        // lists the notes done, here just the first of two.
        m_bo->OnBatchStep = [] { return true; };
        EXPECT_EQ(m_bo->ValidateNotes(ids, false, true), (QList<int>{ids[0]}));
        // Taken off again so that later work with m_bo is not cut short by it.
        m_bo->OnBatchStep = nullptr;
        EXPECT_EQ(state(ids[1]), 0);
    }
    // With the allocations checked and errors skipped, a class-6 account
    // without a split is an error: nothing is validated.
    const int unsplit = make(leaf);
    // Same kind of note as the ones validated above; the difference is the allocation check, which
    // finds 607 without cost-centre rows. As errors are skipped, the note is passed over and keeps
    // state 0.
    validate({unsplit}, true, true);
    EXPECT_EQ(state(unsplit), 0);
}

TEST_P(NoteRulesTest, AllocationIsOfferedForAdvancesAndForNegativeSupplierDebits)
{
    // A note given by its debit accounts and values, and whether allocation should be offered for
    // it. The values are texts so that -0.4 or -0.5 reach Money::parse exactly, without a detour
    // through floating point.
    struct Case {
        const char* what;
        QList<std::pair<const char*, const char*>> lines; // debit account, value (credit 5121)
        int state;
        bool allowed;
    };
    // An advance on 409 qualifies with a positive value. On 401 accounts the debits are added
    // first, -60 and -40 giving -100, and the sum rounded to whole units must be below 0: -1.5
    // becomes -2 and qualifies, -0.5 becomes 0 and does not.
    const Case cases[] = {
        {"advance to a supplier", {{"409", "100"}}, 0, true},
        {"supplier debit of 100", {{"401.00001", "100"}}, 0, false},
        {"supplier debits adding to -100", {{"401.00001", "-60"}, {"401.00002", "-40"}}, 0, true},
        {"a cancelled note never", {{"409", "100"}}, -1, false},
        {"-0.4 rounds to 0", {{"401.00001", "-0.4"}}, 0, false},
        {"-0.5 rounds to 0 (half to even)", {{"401.00001", "-0.5"}}, 0, false},
        {"-1.5 rounds to -2", {{"401.00001", "-1.5"}}, 0, true},
    };
    QList<int> ids;
    for (const Case& c : cases) {
        // Written without an operator, so just the state and the lines tell the cases apart.
        NoteHeader h = header(QVariant(), c.state);
        QList<NoteLine> lines;
        for (const auto& [debit, value] : c.lines) {
            NoteLine l;
            l.IdDebitAccount = account(debit);
            l.IdCreditAccount = account("5121.01");
            l.Value = *Money::parse(QLatin1String(value));
            lines << l;
        }
        ids << NoteWriter(programConnection()).Write(h, lines);
    }
    login(1, 100);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Each note is opened in the same object, so CanOpenAllocation must judge by the note now
        // open and carry nothing over from the one before.
        m_bo->OpenDocument(-1, ids[i]);
        EXPECT_EQ(m_bo->CanOpenAllocation(), cases[i].allowed) << cases[i].what;
    }
}

TEST_P(NoteRulesTest, TheSplitCheckAsksOnlyBeyondACentAndDropsEmptyRows)
{
    // The split amounts pasted against a line of 1000, whether the check should ask, and how many
    // rows remain afterwards.
    struct Case {
        const char* values; // pasted "Valoare" column, one per row
        bool asks;
        int rowsLeft;
    };
    // The differences are 0, 0.02, 0.005 and 0. Only 0.02 is more than a cent and leads to a
    // question. In the last case the row with 0 is dropped, so three pasted rows become two.
    const Case cases[] = {
        {"600\n400", false, 2},
        {"600\n399.98", true, 2},
        {"600\n399.995", false, 2},
        {"600\n0\n400", false, 2},
    };
    for (const Case& c : cases) {
        const int id = note(1, 0, Money::fromInt(1000));
        // Logging in again gives a new object, so split rows and remembered account of the
        // previous case are gone.
        login(1, 100);
        m_bo->OpenDocument(-1, id);
        m_bo->RememberedAccount = m_6022;
        m_bo->FilterSplitRows(m_bo->Detail()->fieldByName(QStringLiteral("IdAccountingNoteDetail"))->asInteger(), m_6022);
        m_bo->PasteSplitRows(QStringLiteral("Valoare\n") + QString::fromLatin1(c.values));
        int asked = 0;
        ScopedMessageHook no([&](const MessageRequest&) {
            ++asked;
            return MessageButton::No;
        });
        // The hook answers No, so the check fails exactly when it asks. The counter on the next
        // line tells a question answered No from a failure without any question.
        EXPECT_EQ(m_bo->CheckCostCentreSplit(), !c.asks) << c.values;
        EXPECT_EQ(asked, c.asks ? 1 : 0) << c.values;
        if (!c.asks)
            EXPECT_EQ(m_bo->NotaXCentruCost()->recordCount(), c.rowsLeft) << c.values;
    }
}

TEST_P(NoteRulesTest, RemainderAndSimilarCentresFillTheSplit)
{
    // Two centres of level 1 and one of level 2, in the version of today.
    auto& con = programConnection();
    // The two types are the levels of the split: type 1 feeds IdCentruCost1, so the centre of type
    // 2 planted below must not be offered there.
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine) "
                               "values (1, 'Departament', 1, 0, 1), (2, 'Proiect', 1, 0, 2)"));
    con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) "
                               "values (1, 'V1', '2000-01-01')"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv) values "
                               "(77, 1, 'Vanzari', 1), (78, 1, 'Productie', 1), (79, 2, 'Proiect A', 1)"));
    // A centre's name is kept per version. All three belong to version 1, which starts in 2000 and
    // so covers a note dated today.
    con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, "
                               "Cod, IdP, IsActiv) values (1, 77, 1, 'Vanzari', 'V', null, 1), "
                               "(2, 78, 1, 'Productie', 'P', null, 1), (3, 79, 1, 'Proiect A', 'PA', null, 1)"));
    // Two lines on the same accounts, 1000 and 250. The first is split by hand, and the second is
    // there to receive the first one's centres.
    const int id = [&] {
        NoteHeader h = header(1);
        NoteLine a;
        a.IdDebitAccount = m_6022;
        a.IdCreditAccount = account("5121.01");
        a.Value = Money::fromInt(1000);
        NoteLine b = a;
        b.Value = Money::fromInt(250);
        return NoteWriter(programConnection()).Write(h, {a, b});
    }();
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    ds::DataSet* d = m_bo->Detail();
    ds::DataSet* split = m_bo->NotaXCentruCost();
    d->first();
    const int first = d->fieldByName(QStringLiteral("IdAccountingNoteDetail"))->asInteger();
    m_bo->RememberedAccount = m_6022;
    m_bo->FilterSplitRows(first, m_6022);
    // The blank lines after 600 add no row: at the end the first line has two, this one and the
    // one from AddSplitRow().
    m_bo->PasteSplitRows(QStringLiteral("Valoare\n600\n\n"));
    // "Adauga (ins)": the picker over the level-1 centres of the note's date
    // gives the new row its centre.
    QStringList offered;
    {
        // Notes what the picker offers, then puts the centre dataset on 77 and accepts;
        // AddSplitRow() takes its centre from that position.
        ScopedModalHook choose([&](QDialog&) {
            ds::DataSet* centres = m_bo->CentruCost();
            for (centres->first(); !centres->eof(); centres->next())
                offered << centres->fieldByName(QStringLiteral("CentruCost"))->asString();
            centres->locate(QStringLiteral("IdCentruCost"), 77);
            return int(QDialog::Accepted);
        });
        m_bo->AddSplitRow();
    }
    // Sorted by name and limited to level 1: Proiect A from level 2 does not appear.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Productie"), QStringLiteral("Vanzari")}));
    EXPECT_EQ(split->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger(), 77);
    // The added row is still being edited and has to be posted before the remainder is worked out
    // from the rows of the line.
    split->post();
    // "Adauga ramas" on the second row gives it what the first leaves.
    m_bo->AddRemainderSplitRow();
    // 1000 on the line less the 600 already split leaves 400.
    EXPECT_EQ(split->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(400));
    split->first();
    // The pasted row came without a centre. It gets 77 too, so that both rows of the line name the
    // same centre when it serves as the pattern.
    split->edit();
    split->fieldByName(QStringLiteral("IdCentruCost1"))->setValue(77);
    split->post();
    // Similar centres: the other line's 607 gets centre 77 with its full
    // value; 5121.01 has no cost centres; the first line keeps its rows.
    m_bo->FillSimilarCostCentres();
    // The filter showed the rows of one line and account; without it the rows given to the second
    // line become visible as well.
    split->setFiltered(false);
    QStringList rows;
    for (split->first(); !split->eof(); split->next())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(split->fieldByName(QStringLiteral("IdAccountingNoteDetail"))->asInteger() == first ? "first" : "second")
                    .arg(split->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger())
                    .arg(split->fieldByName(QStringLiteral("Valoare"))->asMoney().toPlainString());
    // Sorted as text, so the comparison does not depend on the dataset's order. The second line
    // has a single row of 250, although centre 77 stands twice on the first.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("first|77|400"), QStringLiteral("first|77|600"),
                                 QStringLiteral("second|77|250")}));
    ScopedMessageHook ok([](const MessageRequest&) { return MessageButton::Yes; });
    m_bo->Save();
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetailXCentruCost")).toInt(), 3);
}

TEST_P(NoteRulesTest, AModelWithoutFieldsFillsTheNoteAfterItsQuestion)
{
    auto& con = programConnection();
    // Offered: the active model without fields of the note's type; not the
    // inactive one, not the one with fields.
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, IdTipDocumentContabil, "
                               "HasFields) values (7, 'Chirie', 1, 901, 0), (8, 'Vechi', 0, 901, 0), "
                               "(9, 'Cu campuri', 1, 901, 1)"));
    con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, DebitAccountSymbol, "
                               "CreditAccountSymbol, Explicatie, Cod, IdPartenerCredit) values "
                               "(71, 7, '607', '401', 'Chirie luna', 'CH', 9), (72, 7, '401', '5121', 'Plata chirie', '', null)"));
    // Element 71 has a formula over a document source and 72 an empty one. The texts are compared
    // below in the new lines' Formula field, so they have to arrive there unchanged.
    con.execute(QStringLiteral("insert into _C_DocumentFieldXElement (IdElemModelContare, FormulaValoare) values "
                               "(71, 'VA{PretDoc._vw_C_Contare_D_Document}'), (72, '')"));
    con.execute(QStringLiteral("insert into _C_ElemModelContareXCentruCost (IdElemModelContareNoteDetail, IdModelContare, "
                               "Tip, IdCentruCost1) values (71, 7, 'D', 11)"));
    // What the user answers about the lines already there, and the state of the note afterwards.
    struct Case {
        int answer;
        int lines;       // the note's lines afterwards
        bool applied;    // the header names the model
    };
    // The note starts with one line and the model has two. Answer 1 leaves the note alone, 2
    // replaces the line and gives two, 3 adds to it and gives three; 0 has the same outcome as 3.
    for (const Case& c : {Case{1, 1, false}, Case{2, 2, true}, Case{3, 3, true}, Case{0, 3, true}}) {
        SCOPED_TRACE(c.answer);
        // A new note for each answer, because applying the model changes the lines and the
        // header's model.
        const int id = note(1, 0);
        login(1, 100);
        m_bo->OpenDocument(-1, id);
        QList<QPair<int, QString>> offered;
        // Stands in for the model picker: it keeps the offered list for the check below and
        // answers the id of the chosen model.
        m_bo->OnChooseModel = [&](const QList<QPair<int, QString>>& models) {
            offered = models;
            return 7;
        };
        int asked = 0;
        m_bo->OnExistingLinesQuestion = [&] {
            ++asked;
            return c.answer;
        };
        m_bo->ChooseAndApplyModel();
        EXPECT_EQ(offered, (QList<QPair<int, QString>>{{7, QStringLiteral("Chirie")}}));
        EXPECT_EQ(asked, 1);
        ds::DataSet* d = m_bo->Detail();
        EXPECT_EQ(d->recordCount(), c.lines);
        // The header names the model only if it was applied; an empty field reads as 0.
        EXPECT_EQ(m_bo->Master()->fieldByName(QStringLiteral("IdModelContare"))->asInteger(), c.applied ? 7 : 0);
        if (!c.applied)
            continue;
        // The model's lines follow the note's own ones, in element order.
        QStringList got;
        for (d->first(); !d->eof(); d->next())
            got << QStringLiteral("%1/%2 %3 %4 p%5 %6")
                       .arg(d->fieldByName(QStringLiteral("IdDebitAccount"))->asInteger())
                       .arg(d->fieldByName(QStringLiteral("IdCreditAccount"))->asInteger())
                       .arg(d->fieldByName(QStringLiteral("Explicatie"))->asString(),
                            d->fieldByName(QStringLiteral("Cod"))->asString())
                       .arg(d->fieldByName(QStringLiteral("IdPartenerCredit"))->asInteger())
                       .arg(d->fieldByName(QStringLiteral("Formula"))->asString());
        // The second text shows how empty values appear: two spaces around the empty Cod, p0 for
        // the null partner and a trailing space before the empty formula.
        const QStringList model = {
            QStringLiteral("%1/%2 Chirie luna CH p9 VA{PretDoc._vw_C_Contare_D_Document}").arg(m_6022).arg(m_401),
            QStringLiteral("%1/%2 Plata chirie  p0 ").arg(m_401).arg(m_5121)};
        // Compares the last two lines, so the check fits both a note that was replaced and one
        // that kept its own line in front.
        EXPECT_EQ(got.mid(got.size() - 2), model);
        // The element's debit cost centre starts the split of its account.
        ds::DataSet* split = m_bo->NotaXCentruCost();
        // Without the filter the split rows of the whole note are counted, which would reveal a
        // centre added to a second line or twice to the same one.
        split->setFiltered(false);
        int centres = 0;
        for (split->first(); !split->eof(); split->next())
            if (split->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger() == 11) {
                ++centres;
                EXPECT_EQ(split->fieldByName(QStringLiteral("IdAccount"))->asInteger(), m_6022);
            }
        EXPECT_EQ(centres, 1);
    }
}

TEST_P(NoteRulesTest, ACostCentreTemplateSplitsTheLineByItsPercentagesToTheLastCent)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_MachetaCentruCost (IdMachetaCentruCost, IdTipDocument, Denumire, IsActiv) "
                               "values (5, 1, 'Trei departamente', 1)"));
    // The percentages add up to exactly 100, so the whole value is to be distributed and nothing
    // may remain.
    con.execute(QStringLiteral("insert into _C_ElemMachetaCentruCost (IdElemMachetaCentruCost, IdMachetaCentruCost, "
                               "IdCentruCost1, IdTipCheltuiala, Procent) values (1, 5, 71, 3, 33.3333), "
                               "(2, 5, 72, 3, 33.3333), (3, 5, 73, 3, 33.3334)"));
    const int id = note(1, 0, Money::fromInt(10));
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    m_bo->RememberedAccount = m_6022;
    m_bo->FilterSplitRows(m_bo->Detail()->fieldByName(QStringLiteral("IdAccountingNoteDetail"))->asInteger(), m_6022);
    // For a value of 10 the first two rows get 3.33333, kept as 3.3333, together 6.6666. Working
    // the third from its own percentage would also give 3.3333 and leave 0.0001 over, so it takes
    // the rest, 3.3334.
    m_bo->ApplyCostCentreTemplate(5);
    ds::DataSet* split = m_bo->NotaXCentruCost();
    QStringList rows;
    for (split->first(); !split->eof(); split->next())
        rows << QStringLiteral("%1=%2").arg(split->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger())
                    .arg(split->fieldByName(QStringLiteral("Valoare"))->asMoney().toString(4));
    // 10 x 33.3334% is 3.33334; the last row takes what is left: 3.3334.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("71=3.3333"), QStringLiteral("72=3.3333"), QStringLiteral("73=3.3334")}));
    EXPECT_EQ(m_bo->FakeCentru()->fieldByName(QStringLiteral("Ramas"))->asMoney(), Money());
}

TEST_P(NoteRulesTest, HeaderRulesReachTheLines)
{
    const int id = note(1, 0);
    login(1, 100);
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->Nota()->Master();
    ds::DataSet* d = f->Nota()->Detail();
    // EXPECT_NE does not leave the lambda when the combo is not found, hence the second test of
    // the pointer before it is used.
    const auto pick = [&](const char* combo, const QString& text) {
        auto* c = f->findChild<wdg::DBLookupCombo*>(QLatin1String(combo));
        EXPECT_NE(c, nullptr) << combo;
        return c && test::PickIn(c, text, Qt::MatchExactly);
    };
    // A partner picked on the note goes to both sides of every line.
    const int partner = programConnection().scalar(QStringLiteral("select min(IdFirma) from _Firma")).toInt();
    const QString partnerName = programConnection()
                                    .scalar(QStringLiteral("select Nume from _Firma where IdFirma = :Id"),
                                            db::params({{QStringLiteral("Id"), partner}}))
                                    .toString();
    // Picked by its text, as the user would. The lines are checked without being touched, so their
    // partners can come only from the rule that passes the header's choice on.
    ASSERT_TRUE(pick("cbPartener", partnerName));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), partner);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdPartenerDebit"))->asInteger(), partner);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdPartenerCredit"))->asInteger(), partner);
    // The chart cannot change under lines.
    const QString otherSystem = programConnection()
                                    .scalar(QStringLiteral("select Name from _C_AccountSystem where IdAccountSystem = 1"))
                                    .toString();
    {
        test::Said said;
        // The result of the pick is left aside because the change is meant to be refused. What
        // counts is the message and the header, which must still name system 0 and not system 1.
        pick("cbSystem", otherSystem);
        EXPECT_TRUE(said.lines.contains(QStringLiteral("Nu puteti modifica sistemul contabil daca aveti inregistrari!")))
            << said.text();
    }
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdAccountSystem"))->asInteger(), 0);
    // A new line (Insert) of a note whose rate was cleared gets rate 1 and
    // the note's partner.
    ASSERT_TRUE(test::Type(f, "edtCurs", QString()));
    auto* lines = f->DBGrid2();
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Insert);
    ASSERT_EQ(d->state(), ds::DataSetState::Insert);
    // The header's rate was emptied, so there is none to take over; the new line falls back to 1.
    EXPECT_EQ(d->fieldByName(QStringLiteral("DebitExchangeRate"))->asMoney(), Money::fromInt(1));
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdPartenerDebit"))->asInteger(), partner);
    // Drops the line that was just begun, so the test ends without an open insert.
    QTest::keyClick(lines, Qt::Key_Escape);
}

TEST_P(NoteRulesTest, TheVatEntryWorksFromTheBaseOrTheTotalAndOnlyForVatLines)
{
    auto& con = programConnection();
    // A rate of 19 reached through the code T19: the line stores the code, _TVAEx leads from it to
    // the rate's row.
    con.execute(QStringLiteral("insert into _TVA (IdTVA, IsActiv, Valoare) values (919, 1, 19)"));
    con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) values ('T19', 919, 1, 'TVA 19')"));
    // One line on 4426 with the code and one on 607 without, so the same note has a line the VAT
    // entry accepts and one it ignores.
    const int vatLine = [&] {
        NoteHeader h = header(1);
        NoteLine l;
        l.IdDebitAccount = account("4426");
        l.IdCreditAccount = account("401.00001");
        l.Value = Money::fromInt(1);
        l.CodTVA = QStringLiteral("T19");
        NoteLine other;
        other.IdDebitAccount = m_6022;
        other.IdCreditAccount = account("401.00001");
        other.Value = Money::fromInt(1);
        return NoteWriter(con).Write(h, {l, other});
    }();
    login(1, 100);
    m_bo->OpenDocument(-1, vatLine);
    ds::DataSet* d = m_bo->Detail();
    ds::DataSet* fake = m_bo->Fake();
    const auto money = [](ds::Field* f) { return f->asMoney(); };
    int shown = 0;
    QStringList seen;
    // Runs in place of the dialog, inside ShowVatEntry(), while the entry's dataset is filled; the
    // sums are therefore checked here and not after the call.
    m_bo->OnShowVatEntry = [&] {
        ++shown;
        // The base gives the VAT value and the total.
        fake->edit();
        // 19% of 1000 is 190, which goes into the line's own value, and the total becomes 1190.
        fake->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(Money::fromInt(1000));
        EXPECT_EQ(money(d->fieldByName(QStringLiteral("DebitValue"))), Money::fromInt(190));
        EXPECT_EQ(money(d->fieldByName(QStringLiteral("ValoareBaza"))), Money::fromInt(1000));
        EXPECT_EQ(money(fake->fieldByName(QStringLiteral("ValTotal"))), Money::fromInt(1190));
        // The total gives the base back.
        fake->fieldByName(QStringLiteral("ValTotal"))->setAsMoney(Money::fromInt(2380));
        EXPECT_EQ(money(fake->fieldByName(QStringLiteral("BazaImpozitare"))), Money::fromInt(2000));
        EXPECT_EQ(money(d->fieldByName(QStringLiteral("DebitValue"))), Money::fromInt(380));
    };
    // ShowVatEntry() works on the current line, so the cursor has to be on the 4426 line first.
    d->first();
    m_bo->ShowVatEntry();
    EXPECT_EQ(shown, 1);
    // The entry's dataset is temporary and emptied when the dialog is done; the base survives for
    // the paste all the same.
    EXPECT_TRUE(fake->isEmpty());
    // The base is left for a paste: it becomes the value of another line.
    d->next();
    m_bo->ShowVatEntry(); // 607 / 401.00001: no VAT account, no dialog
    EXPECT_EQ(shown, 1);
    // The line on 607 had value 1 and no code. The paste gives it the base of 2000 together with
    // T19, so it now carries the code as well as the amount.
    m_bo->PasteToLine();
    EXPECT_EQ(money(d->fieldByName(QStringLiteral("DebitValue"))), Money::fromInt(2000));
    EXPECT_EQ(d->fieldByName(QStringLiteral("CodTVA"))->asString(), QStringLiteral("T19"));
    d->post();
    // A line whose credit account is not chosen yet opens the dialog.
    d->edit();
    // With the credit account empty the line no longer rules VAT out, so the dialog opens. The
    // callback runs its checks a second time, with the 19% of the code pasted above.
    d->fieldByName(QStringLiteral("IdCreditAccount"))->clear();
    m_bo->ShowVatEntry();
    EXPECT_EQ(shown, 2);
    // Discards the emptied account and the amounts the callback has just written into this line.
    d->cancel();
}

TEST_P(NoteRulesTest, ALineCopiedAndPastedKeepsItsAccountsAndAmounts)
{
    const int id = note(1, 0, Money::fromInt(321));
    login(1, 100);
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    wdg::DBGrid* grid = f->DBGrid2();
    ds::DataSet* d = f->Nota()->Detail();
    // The quotation marks are there on purpose: the text has to come through the copy and the
    // paste unchanged.
    ASSERT_TRUE(test::TypeInCell(grid, 0, "Explicatie", QStringLiteral("Chirie \"mai\"")));
    // Ctrl+C on the line, Insert for a new one, Ctrl+V into it.
    grid->setFocus();
    // The copy takes the current line, so it is made before Insert moves the cursor to a new one.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(d->state(), ds::DataSetState::Insert);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdDebitAccount"))->asInteger(), m_6022);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdCreditAccount"))->asInteger(), m_401);
    EXPECT_EQ(d->fieldByName(QStringLiteral("DebitValue"))->asMoney(), Money::fromInt(321));
    EXPECT_EQ(d->fieldByName(QStringLiteral("CreditValue"))->asMoney(), Money::fromInt(321));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Explicatie"))->asString(), QStringLiteral("Chirie \"mai\""));
    // The amounts came from the clipboard and not by hand, so the note must not be in manual mode
    // after the paste, or later amounts would no longer be converted.
    EXPECT_FALSE(f->Nota()->ManualValues);
    test::Said said;
    // Saving directly from the inserted line must store it too, which the count of two lines in
    // the table confirms.
    EXPECT_TRUE(test::ClickAction(f, "acSalveaza")) << said.text();
    EXPECT_EQ(programConnection()
                  .scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail where IdAccountingNote = :N"),
                          db::params({{QStringLiteral("N"), id}}))
                  .toInt(),
              2)
        << said.text();
}

// A note saved from the screen leaves its month's balances to be
// recomputed when they are next read, and so does one removed from it: the
// mark is the first day of the note's month.
TEST_P(NoteRulesTest, ASavedOrRemovedNoteMarksItsMonthsBalances)
{
    auto& con = programConnection();
    const int id = note(1, 0);
    // In state -1 because a note in another state would be refused for deletion and leave no mark
    // to test.
    const int cancelled = note(1, -1);
    login(1, 100);
    const QDate day = QDate::currentDate();
    // The earliest mark of account system 0. Without marks it answers an invalid date, which
    // differs from any real one, so the checks fail if nothing was marked.
    const auto marks = [&] {
        const QVariant v = con.scalar(
            QStringLiteral("select min(StaleFrom) from _C_Account_BalanceStale where IdAccountSystem = 0"));
        return v.isNull() ? QDate() : v.toDateTime().date();
    };
    // Clears whatever marks exist by now, so that the date found below can come only from the save
    // on the screen.
    con.execute(QStringLiteral("delete from _C_Account_BalanceStale"));
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    test::Said said;
    ASSERT_TRUE(test::TypeInCell(f->DBGrid2(), 0, "DebitValue", QStringLiteral("70")));
    EXPECT_TRUE(test::ClickAction(f, "acSalveaza"));
    // The mark is the first of the month and not the note's day: for a note of the 14th the
    // balances count as stale from the 1st.
    EXPECT_EQ(marks(), QDate(day.year(), day.month(), 1)) << said.text();

    // Back to the list, the cancelled note clicked, "Sterge nota curenta", Yes.
    con.execute(QStringLiteral("delete from _C_Account_BalanceStale"));
    // Leaves the single note for the list, which is then read again so that the cancelled note's
    // row can be clicked.
    ASSERT_TRUE(test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(test::ClickAction(f, "acReciteste"));
    ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "IdAccountingNote", cancelled));
    EXPECT_TRUE(test::ClickAction(f, "acDelete"));
    EXPECT_FALSE(exists(cancelled)) << said.text();
    EXPECT_EQ(marks(), QDate(day.year(), day.month(), 1));
}

PV_INSTANTIATE_DB_TEST(NoteRulesTest);

} // namespace
