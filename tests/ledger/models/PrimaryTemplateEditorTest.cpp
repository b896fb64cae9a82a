// "Contare documente primare" on the demo company, both engines: a
// transaction type, its template and lines written from this screen are the
// tables "Macheta contare" edits and the posting reads; the dictionary
// fields of a type are saved; a transaction is refused without name, code
// or numbered line; a line is duplicated as a new line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/models/BODocumentPrimarContare.h"
#include "ledger/models/BOMachetaContareEx.h"
#include "ledger/models/FDocumentPrimarContare.h"
#include "ledger/models/FMachetaContareEx.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "ledger/models/TemplateFieldMenu.h"
#include "platform/db/Params.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Key of the document type that open() inserts and most tests work on. The rows the tests add
// beside it take their own numbers, such as 880002 and 880003 for further types, so a new test
// must pick an id that none of them uses.
const int TypeId = 880001;

// Fixture for the tests of this screen. A test that uses the screen calls open() first, which
// inserts the type, starts the program and fills m_form; type() and the tests' own lookups then go
// through m_form, while rows are checked through programConnection(). The business object returned
// by open() gives the datasets: Master() for types, Detail() for transactions, Macheta() for the
// template header and ElemMacheta() for its lines.
class PrimaryTemplateEditorTest : public pv::test::ScreenTest {
protected:
    // The windows' owner, alive while they are open.
    QAction m_owner;
    // Null until open() has got the form. type() dereferences it without a check, so open() has to
    // come first.
    TFFDocumentPrimarContare* m_form = nullptr;
    // Types what the user types into an editor of the screen and leaves it.
    template <class Editor>
    void type(const char* name, const QString& text)
    {
        // Editors are found by object name, so renaming one on the form breaks the tests here and
        // not at compile time. A failed ASSERT leaves this helper only: the calling test goes on
        // with its next statement.
        auto* e = m_form->findChild<Editor*>(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        // The branch not taken is discarded at compile time, so an editor class needs only the
        // calls of its own branch. The combo box is typed into through its line edit.
        if constexpr (std::is_same_v<Editor, wdg::DBComboBox>) {
            e->lineEdit()->clear();
            QTest::keyClicks(e->lineEdit(), text);
        } else {
            e->clear();
            QTest::keyClicks(e, text);
        }
        // Key clicks change only the editor's text. The tests read the dataset fields straight
        // afterwards, so the text is written to the record here without waiting for the focus to
        // move.
        e->updateRecord();
    }
    // Reads any single integer, ids as well as counts. A query that finds no row or a null gives
    // 0, which is why the tests check an id with ASSERT_GT(..., 0) before they build on it.
    int count(const QString& sql) { return programConnection().scalar(sql).toInt(); }
    static void set(ds::DataSet* d, const char* field, const QVariant& v)
    {
        d->fieldByName(QLatin1String(field))->setValue(v);
    }
    // A document type of its own, opened on the screen.
    TFBODocumentPrimarContare* open()
    {
        // A stock document type (kind "D", whose source is the documents'
        // posting view).
        auto& con = programConnection();
        // The dictionary is added only where the database has none of that name. An existing one
        // keeps its own IdDic, so 9901 must not be relied on elsewhere.
        con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 9901, 'TipDocument' "
                                   "where not exists (select 1 from _Dictionar where Nume = 'TipDocument')"));
        // IdDic is looked up by the dictionary's name, so the element lands in the right
        // dictionary whether it was there before or has just been added as 9901. Name and IsActiv
        // = 1 are start values that later tests change or build on.
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) select :id, "
                                   "'Plata test', IdDic, 1, 'D' from _Dictionar where Nume = 'TipDocument'"),
                    db::params({{QStringLiteral("id"), TypeId}}));
        // The type is inserted before the program and the form start, so that it is already in the
        // tables when the list is loaded.
        startProgram();
        // qobject_cast gives null both when no form was opened and when it is of another class, so
        // one check below covers the two cases.
        auto* f = qobject_cast<TFFDocumentPrimarContare*>(
            mainForm().OpenChild(QStringLiteral("TFFDocumentPrimarContare"), &m_owner, false));
        // Set before the checks, so m_form can be non-null even when open() returns null. The
        // tests therefore judge success by the returned business object.
        m_form = f;
        if (!f)
            return nullptr;
        // The form hands out its business object by a general type. The tests need the concrete
        // class for calls such as AddLine() and DeleteMaster().
        auto* bo = qobject_cast<TFBODocumentPrimarContare*>(f->BOMD());
        if (!bo)
            return nullptr;
        // The type's row clicked in the list, its page opened.
        mainForm().show();
        f->show();
        // The row is found by key and not by position, so other types in the list do not matter.
        // The click comes first because the page shows the current row; if it fails, the action is
        // not tried.
        if (!pv::test::ClickRow(f->DBGrid1(), "IdElemDic", TypeId) || !pv::test::ClickAction(f, "acMasterDetail"))
            return nullptr;
        // From here on the type's page is open with the type as current row, which is the state
        // addTransaction() starts from. Tests that work on another type call GoToMaster() first.
        return bo;
    }
    // A transaction with a template of one line 401 = 5121 of `Valoare`.
    static void addTransaction(TFBODocumentPrimarContare* bo, const QString& name, const QString& code)
    {
        // Appends the transaction, then lets AddLine() bring the template and its first line.
        // Nothing is posted here: callers may go on setting fields and call Save(), or post the
        // rows themselves when they need a posted line.
        ds::DataSet* t = bo->Detail();
        t->append();
        set(t, "Nume", name);
        set(t, "Cod", code);
        // Needs the transaction appended above, as a template without one is refused. It also
        // starts the template header, which is why Macheta() can be edited next without a call to
        // AddTemplate().
        bo->AddLine();
        bo->Macheta()->edit();
        set(bo->Macheta(), "ObiectMacheta", QStringLiteral("_vw_C_Contare_D_Document"));
        set(bo->Macheta(), "DocumentNumber", QStringLiteral("NumarDocument"));
        // The fields hold expressions evaluated against the source view, not plain values. A
        // constant carries its own quotes, so DebitAccount is the five characters '401', while
        // Valoare and NumarDocument are columns. For a document numbered OP-7 the explanation
        // gives "Plata OP-7".
        ds::DataSet* l = bo->ElemMacheta();
        set(l, "DebitAccount", QStringLiteral("'401'"));
        set(l, "CreditAccount", QStringLiteral("'5121'"));
        set(l, "Value", QStringLiteral("Valoare"));
        set(l, "Explicatie", QStringLiteral("'Plata ' + NumarDocument"));
    }
};

} // namespace

// Follows one template through its whole life: written from this screen, read back from the
// tables, found in the other editor, and finally used by the posting procedure on a document.
TEST_P(PrimaryTemplateEditorTest, ATransactionsTemplateIsTheOneMachetaContareShowsAndThePostingUses)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    // Whichever accounting type has the lowest id will do. On an empty table min() is null,
    // count() gives 0 and the next check stops the test.
    const int idTip = count(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil"));
    ASSERT_GT(idTip, 0);
    // The type is mapped to an accounting document type: the mapping shows
    // the template its transaction is given.
    programConnection().execute(QStringLiteral("insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, "
                                               "IdElemDic, IsInTranCont) values (%1, %2, 1)")
                                    .arg(idTip)
                                    .arg(TypeId));
    addTransaction(bo, QStringLiteral("Plata furnizor test"), QStringLiteral("PFT"));
    set(bo->Macheta(), "IdTipDocumentContabil", idTip);
    // The mapping was inserted without IdMachetaContare and the rows of addTransaction() are still
    // unposted. This one call has to write the transaction, template, line and link, and to fill
    // in the mapping.
    bo->Save();
    const int tran = count(QStringLiteral("select IdTipTran from _C_TipTranXTipDocPrimar where Cod = 'PFT'"));
    // The later queries insert this id into their text, so a missing transaction has to end the
    // test here instead of giving misleading counts.
    ASSERT_GT(tran, 0);
    EXPECT_EQ(count(QStringLiteral("select IdTipDocument from _C_TipTranXTipDocPrimar where Cod = 'PFT'")), TypeId);
    // The accounting type was set on the header only, after the line had been added. Finding it on
    // the line as well shows that the line follows its header; NrLinie = 1 shows that the first
    // line was numbered without the test setting it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemMachetaContare L inner join _C_MachetaContareXTipTran X "
                                   "on X.IdMachetaContare = L.IdMachetaContare where X.IdTipTran = %1 "
                                   "and L.IdTipDocumentContabil = %2 and L.NrLinie = 1")
                        .arg(tran)
                        .arg(idTip)),
              1);

    // The left side finds an id only if the mapping names the same template as the transaction's
    // link. If the mapping were left empty it would give 0, while the right side is known to be a
    // real id because the line count above went through that link.
    EXPECT_EQ(count(QStringLiteral("select M.IdMachetaContare from _C_TipDocumentContabilXTipDocument M "
                                   "inner join _C_MachetaContareXTipTran X on X.IdMachetaContare = M.IdMachetaContare "
                                   "where M.IdElemDic = %1 and X.IdTipTran = %2")
                        .arg(TypeId)
                        .arg(tran)),
              count(QStringLiteral("select IdMachetaContare from _C_MachetaContareXTipTran where IdTipTran = %1").arg(tran)));

    // The first editor lists the template under the type and transaction.
    {
        // The second editor runs in the same program session and has the same owner as the first
        // screen, so both are open together.
        auto* f = qobject_cast<TFFMachetaContareEx*>(
            mainForm().OpenChild(QStringLiteral("TFFMachetaContareEx"), &m_owner, false));
        ASSERT_NE(f, nullptr);
        auto* ex = qobject_cast<TFBOMachetaContareEx*>(f->BOMD());
        if (!ex->Master()->isActive())
            ex->Master()->open();
        // The test never sets Denumire. The name sought is the type's "Plata test", then " - ",
        // then the transaction's "Plata furnizor test", so a change to either name above has to be
        // made here too.
        EXPECT_TRUE(ex->Master()->locate(QStringLiteral("Denumire"), QStringLiteral("Plata test - Plata furnizor test")));
    }

    // A confirmed document of the transaction posts by it.
    auto& con = programConnection();
    // The document is written straight to the tables, since only the posting is tested here.
    // IdTipTran ties it to the saved transaction and through that to its template; 'OP-7' comes
    // back in the explanation.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                               "NumarDocument) values (1, 880101, :d, 1, :t, 'OP-7')"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2025, 6, 2), QTime(0, 0))}, {QStringLiteral("t"), tran}}));
    // One unit at 250, with a matching value row of 250 and no VAT below, so the posted amount can
    // only be 250 if the line takes the document's value.
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                               "values (1, 880102, 880101, 1, 250)"));
    con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA) "
                               "values (1, 880102, 250, 0)"));
    // The procedure is called directly with the space, the document and the kind "D", the same
    // kind that the template's source view has in its name.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), 880101);
    p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    // Walks from the document to its note, the note's lines and their two accounts. The amount is
    // compared inside the query, so the test reads a plain 1 or 0 whatever numeric type the engine
    // returns.
    const auto rs = con.select(QStringLiteral(
        "select D.Symbol, C.Symbol, case when L.DebitValue = 250 then 1 else 0 end, L.Explicatie from _C_DocXDocument X "
        "inner join _C_AccountingNote N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account D on D.IdAccount = L.IdDebitAccount inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
        "where X.IdSpatiu = 1 and X.IdDocument = 880101"));
    // One document line and one template line give one posted line. The checks below index row 0,
    // so any other count has to end the test.
    ASSERT_EQ(rs.rowCount(), 1);
    // Debit and credit are joined into one text, debit first, so swapped accounts fail as
    // "5121=401" and the message shows both.
    EXPECT_EQ(rs.rows[0][0].toString() + QLatin1Char('=') + rs.rows[0][1].toString(), QStringLiteral("401=5121"));
    EXPECT_EQ(rs.rows[0][2].toInt(), 1) << "the line is of the document's value";
    // The template's 'Plata ' + NumarDocument evaluated for this document: "Plata " and "OP-7".
    EXPECT_EQ(rs.rows[0][3].toString(), QStringLiteral("Plata OP-7"));
}

// One edited row of Master() is stored in two tables: name, code and active flag in
// _ElemDictionar, the posting settings in _C_TipDocPrimar. The test edits both groups at once and
// reads them back with a join.
TEST_P(PrimaryTemplateEditorTest, ATypesDictionaryFieldsAndPostingSettingsAreSaved)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    m->edit();
    set(m, "Nume", QStringLiteral("Plata furnizori"));
    set(m, "Cod", QStringLiteral("D"));
    set(m, "IsActiv", 0);
    set(m, "SeContabilizeaza", 1);
    set(m, "FileRepositoryPath", QStringLiteral("/srv/plati"));
    // post() ends the edit in the dataset and Save() writes it to the database, where the query
    // below looks for it.
    m->post();
    bo->Save();
    // open() inserts only the dictionary row, so the inner join also proves that the settings row
    // exists. Without it the result would be empty and the row count check would stop the test.
    const auto rs = programConnection().select(
        QStringLiteral("select E.Nume, E.Cod, E.IsActiv, T.SeContabilizeaza, T.FileRepositoryPath from _ElemDictionar E "
                       "inner join _C_TipDocPrimar T on T.IdElemDic = E.IdElemDic where E.IdElemDic = %1")
            .arg(TypeId));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Plata furnizori"));
    EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("D"));
    // open() inserted the type with 1, so a 0 here can only come from the edit.
    EXPECT_EQ(rs.rows[0][2].toInt(), 0);
    EXPECT_EQ(rs.rows[0][3].toInt(), 1);
    EXPECT_EQ(rs.rows[0][4].toString(), QStringLiteral("/srv/plati"));
}

// The checks run when the transaction is posted, before anything is saved. Every attempt has to
// end with all three datasets back in browse state, or the next one would start on leftovers.
TEST_P(PrimaryTemplateEditorTest, ATransactionIsRefusedWithoutNameCodeOrNumberedLine)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    // A template needs a transaction first.
    try {
        // Detail() has no transaction yet, so the call must throw; reaching the next line is the
        // failure.
        bo->AddTemplate();
        ADD_FAILURE() << "template without transaction";
    } catch (const EQivException& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("Introduceti o tranzactie!"))) << e.what();
    }
    // The refused call may have left a header half started, and it would get in the way of the
    // cases below.
    if (bo->Macheta()->state() != ds::DataSetState::Browse)
        bo->Macheta()->cancel();

    // One refused transaction: its name and code, whether it gets a line, and the text the
    // exception must contain.
    struct Case {
        const char* name;
        const char* code;
        bool line;
        const char* message;
    };
    // Each case lacks exactly one thing, so its message can have only one cause. The name of two
    // blanks shows that spaces do not count as a name.
    for (const Case& c : {Case{"  ", "X", true, "Introduceti o denumire!"}, Case{"Incasare", "", true, "Introduceti un cod!"},
                          Case{"Incasare", "INC", false, "Introduceti nr liniei!"}}) {
        ds::DataSet* t = bo->Detail();
        t->append();
        set(t, "Nume", QString::fromLatin1(c.name));
        set(t, "Cod", QString::fromLatin1(c.code));
        // The line is posted first with nothing but a Value, so the only thing left to refuse is
        // the transaction. Without a line there is also no line number, which is what the third
        // case is about.
        if (c.line) {
            bo->AddLine();
            set(bo->ElemMacheta(), "Value", QStringLiteral("Valoare"));
            bo->ElemMacheta()->post();
        }
        try {
            // Expected to throw. The failure after it is recorded only if the post goes through.
            t->post();
            ADD_FAILURE() << "posted " << c.message;
        } catch (const EQivException& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::fromLatin1(c.message))) << e.what();
        }
        // A refused post leaves the new row in insert state, so it is dropped before the next case
        // appends its own.
        t->cancel();
        // Lines are cancelled before their header. The third case starts neither, and a dataset
        // already in browse state is left alone.
        for (ds::DataSet* d : {bo->ElemMacheta(), bo->Macheta()})
            if (d->state() != ds::DataSetState::Browse)
                d->cancel();
    }
}

// Checks both halves of a duplicate: what must differ (the key and line number) and what must be
// copied (the accounts and the explanation).
TEST_P(PrimaryTemplateEditorTest, ASimilarEntryDuplicatesTheLineAsANewLine)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    addTransaction(bo, QStringLiteral("Plata"), QStringLiteral("P"));
    ds::DataSet* l = bo->ElemMacheta();
    // The source line is posted first, so that the copy is made from a finished row and its key
    // can be noted for comparison.
    l->post();
    const int first = l->fieldByName(QStringLiteral("IdElemMachetaContare"))->asInteger();
    // Leaves the copy as the current row, still unposted. The post that follows completes it, and
    // the field checks below read the copy and not the original.
    bo->InregistrareSimilara();
    l->post();
    ASSERT_EQ(l->recordCount(), 2);
    EXPECT_NE(l->fieldByName(QStringLiteral("IdElemMachetaContare"))->asInteger(), first);
    EXPECT_EQ(l->fieldByName(QStringLiteral("NrLinie"))->asInteger(), 2);
    EXPECT_EQ(l->fieldByName(QStringLiteral("DebitAccount"))->asString(), QStringLiteral("'401'"));
    EXPECT_EQ(l->fieldByName(QStringLiteral("Explicatie"))->asString(), QStringLiteral("'Plata ' + NumarDocument"));
    bo->Save();
    // In SQL '''401''' is the literal for '401' with its quotes, as the field stores it. A count
    // of 2 shows that both lines were saved under the one template.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemMachetaContare L inner join _C_MachetaContareXTipTran X "
                                   "on X.IdMachetaContare = L.IdMachetaContare inner join _C_TipTranXTipDocPrimar T "
                                   "on T.IdTipTran = X.IdTipTran where T.Cod = 'P' and L.DebitAccount = '''401'''")),
              2);

    // A clipboard without a line record leaves the lines as they are.
    QApplication::clipboard()->setText(QStringLiteral("401"));
    bo->PasteLine();
    EXPECT_EQ(l->recordCount(), 2);
}

// Works through editors, cells and actions where the other tests mostly call the business object,
// so it also covers the wiring of the form. Two saves are checked: one after adding lines, one
// after deleting a saved line.
TEST_P(PrimaryTemplateEditorTest, TheTemplateStartsFromItsFieldsAndItsLinesAreAddedAndDeletedOnTheScreen)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Macheta();
    ds::DataSet* l = bo->ElemMacheta();
    // The template's header is edited on the document page beside the
    // type's fields; its lines are the grid under the transactions.
    for (const char* name : {"edNume", "edCod", "chkSeContabilizeaza", "edDocumentNumber", "cbObiectMacheta",
                             "cbProceduraValidare", "lcTipDocumentContabil"}) {
        auto* w = m_form->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(m_form->pnlDetaliuMaster()->isAncestorOf(w)) << name;
    }
    // The header has no grid of its own; its fields are the single editors checked above.
    EXPECT_EQ(m_form->findChild<wdg::DBGrid*>(QStringLiteral("DBGridMacheta")), nullptr);
    EXPECT_TRUE(m_form->pnlDetailGrid()->isAncestorOf(m_form->DBGridElemMacheta()));
    // Without a transaction typing into the template starts nothing.
    QStringList shown;
    // Collects the messages the program would show and answers each with Ok, so no dialog waits
    // for a user. The hook stays in place until the end of the test, so later messages are
    // collected too.
    ScopedMessageHook hook([&shown](const MessageRequest& r) {
        shown << r.text;
        return MessageButton::Ok;
    });
    // The same refusal that AddTemplate() throws as an exception in an earlier test reaches the
    // user as a message when typing causes it.
    type<wdg::DBEdit>("edComment", QStringLiteral("'Fara tranzactie'"));
    EXPECT_TRUE(shown.join(QLatin1Char('|')).contains(QStringLiteral("Introduceti o tranzactie!"))) << shown.join(QLatin1Char('|')).toStdString();
    // A refused start must not leave an empty header behind: the dataset has no row and is not in
    // insert state.
    EXPECT_TRUE(m->isEmpty());
    EXPECT_EQ(m->state(), ds::DataSetState::Browse);

    ASSERT_TRUE(pv::test::ClickAction(m_form, "acAddDetail"));
    ASSERT_EQ(bo->Detail()->state(), ds::DataSetState::Insert) << "the add button starts a transaction";
    // recNo() counts from 1 and grid rows from 0, so the first transaction, record 1, is row 0.
    // The number is taken once, before typing starts.
    const int transaction = bo->Detail()->recNo() - 1;
    ASSERT_TRUE(pv::test::TypeInCell(m_form->DBGrid2(), transaction, "Nume", QStringLiteral("Incasare")));
    ASSERT_TRUE(pv::test::TypeInCell(m_form->DBGrid2(), transaction, "Cod", QStringLiteral("INC")));
    m_form->DBGrid2()->commitEditor(); // the cell Enter opened is written as the next click leaves it
    type<wdg::DBEdit>("edComment", QStringLiteral("'Incasare ' + NumarDocument"));
    type<wdg::DBComboBox>("cbObiectMacheta", QStringLiteral("_vw_C_Contare_D_Document"));
    ASSERT_FALSE(m->isEmpty()) << "typing into the template's fields starts it";
    // The transaction is not saved yet but already has its key, and the header started by typing
    // must carry the same one for the link to be written later.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipTran"))->value(), bo->Detail()->fieldByName(QStringLiteral("IdTipTran"))->value());
    EXPECT_EQ(m->fieldByName(QStringLiteral("Comment"))->asString(), QStringLiteral("'Incasare ' + NumarDocument"));

    wdg::DBGrid* linesGrid = m_form->DBGridElemMacheta();
    // Three lines with different debit accounts, so that the account alone tells which lines are
    // left after a delete.
    for (const char* debit : {"'5311'", "'5121'", "'4111'"}) {
        ASSERT_TRUE(pv::test::ClickAction(m_form, "acAdaugaLinie"));
        // Read again for each line, since every click on the add action moves the current record
        // to the new line. The grid row is again one less.
        const int row = l->recNo() - 1;
        ASSERT_TRUE(pv::test::TypeInCell(linesGrid, row, "DebitAccount", QString::fromLatin1(debit)));
        ASSERT_TRUE(pv::test::TypeInCell(linesGrid, row, "CreditAccount", QStringLiteral("'411'")));
        ASSERT_TRUE(pv::test::TypeInCell(linesGrid, row, "Value", QStringLiteral("Valoare")));
        linesGrid->commitEditor(); // the cell Enter opened is written as the next click leaves it
    }
    ASSERT_EQ(l->recordCount(), 3);
    // The last line added is the current one: it goes.
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acStergeLinie"));
    EXPECT_EQ(l->recordCount(), 2);
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
    // Kept as text because it is run after both saves. The order by NrLinie makes the row checks
    // independent of the order in which the engine returns rows.
    const QString lines = QStringLiteral("select L.DebitAccount from _C_ElemMachetaContare L "
                                         "inner join _C_MachetaContareXTipTran X on X.IdMachetaContare = L.IdMachetaContare "
                                         "inner join _C_TipTranXTipDocPrimar T on T.IdTipTran = X.IdTipTran "
                                         "where T.Cod = 'INC' order by L.NrLinie");
    auto rs = programConnection().select(lines);
    // Of '5311', '5121' and '4111' the last was deleted before the save, so the first two are left
    // in that order.
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("'5311'"));
    EXPECT_EQ(rs.rows[1][0].toString(), QStringLiteral("'5121'"));
    EXPECT_EQ(programConnection()
                  .scalar(QStringLiteral("select M.Comment from _C_MachetaContare M inner join _C_MachetaContareXTipTran X "
                                         "on X.IdMachetaContare = M.IdMachetaContare inner join _C_TipTranXTipDocPrimar T "
                                         "on T.IdTipTran = X.IdTipTran where T.Cod = 'INC'"))
                  .toString(),
              QStringLiteral("'Incasare ' + NumarDocument"));

    // A saved line deleted on the screen is deleted by the next save; a
    // line started and deleted at once never reaches the database.
    ASSERT_TRUE(pv::test::ClickCell(linesGrid, 0, linesGrid->columns().indexOf(QStringLiteral("DebitAccount"))));
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acStergeLinie"));
    // The added line becomes the current one, so the second delete removes it and not the saved
    // '5121'. After the save one row is left of the two.
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acAdaugaLinie"));
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acStergeLinie"));
    ASSERT_TRUE(pv::test::ClickAction(m_form, "acSalveaza"));
    rs = programConnection().select(lines);
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("'5121'"));
}

// Objects are offered by the kind code in their names. The test creates one object for each list
// under kind "D" or "DF", then switches between a type of each kind and compares what the lists
// hold.
TEST_P(PrimaryTemplateEditorTest, TheObjectListsFollowTheTypesKindCode)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("create view _vw_C_PC_D_Test as select 1 as IdCentruCost"));
    con.execute(QStringLiteral("create view _vw_C_Contare_DF_Test as select 1 as IdSpatiu, 1 as IdDocument"));
    // Validation procedures are found through the program's registry, so this one is registered
    // there. Only its name is looked at, hence the empty body.
    db::ProcedureDef validation;
    validation.name = QStringLiteral("_C_PV_D_Test");
    validation.body = [](db::ProcCall&) {};
    db::ProcedureRegistry::instance().add(validation);
    // The registry is a single shared instance that outlives the test. The destructor removes the
    // entry even when a failed ASSERT returns early; otherwise it would show up in the lists of
    // later tests.
    struct Unregister {
        ~Unregister() { db::ProcedureRegistry::instance().remove(QStringLiteral("_C_PV_D_Test")); }
    } unregister;
    // A financial document type (kind "DF") beside the stock one.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) "
                               "values (880002, 'Chitanta test', 23, 1, 'CHT')"));
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    // Reads the list anew at each call, because the same combo boxes are refilled when the current
    // type changes.
    auto items = [this](const char* name) { return m_form->findChild<wdg::DBComboBox*>(QLatin1String(name))->items(); };
    EXPECT_EQ(bo->ObjectListsKind(), QStringLiteral("D"));
    // Names are compared without regard to case, so the spelling in which an engine reports its
    // views does not matter.
    EXPECT_TRUE(items("cbObiectMacheta").contains(QStringLiteral("_vw_C_Contare_D_Document"), Qt::CaseInsensitive));
    EXPECT_FALSE(items("cbObiectMacheta").contains(QStringLiteral("_vw_C_Contare_DF_Test"), Qt::CaseInsensitive))
        << "a view of another kind is not offered";
    // Joining the whole list checks its content exactly: the test's view must be there and nothing
    // else. The same is done for the procedures.
    EXPECT_EQ(items("cbObiectCentruCost").join(QLatin1Char(',')).toLower(), QStringLiteral("_vw_c_pc_d_test"));
    EXPECT_EQ(items("cbProceduraValidare").join(QLatin1Char(',')).toLower(), QStringLiteral("_c_pv_d_test"));

    // The type can be changed only on the list, so the test goes back, moves to the other type and
    // opens its page again. The lists are checked after that last step.
    bo->GoToMaster();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdElemDic"), 880002));
    bo->GoToDetail();
    // This type's own code is 'CHT', so the kind is not simply the Cod field. The type added in a
    // later test in the same dictionary, 23, is reported as "DF" too.
    EXPECT_EQ(bo->ObjectListsKind(), QStringLiteral("DF"));
    // The financial documents' sources (the ledger's, the test's and those
    // of the subsystems that post financial documents), and none other.
    const QStringList financial = items("cbObiectMacheta");
    // The next loop would also pass on an empty list, so these two checks make sure that there is
    // something in it.
    EXPECT_TRUE(financial.contains(QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"), Qt::CaseInsensitive));
    EXPECT_TRUE(financial.contains(QStringLiteral("_vw_C_Contare_DF_Test"), Qt::CaseInsensitive));
    for (const QString& view : financial)
        EXPECT_TRUE(view.startsWith(QStringLiteral("_vw_C_Contare_DF_"), Qt::CaseInsensitive)) << view.toStdString();
    // The cost centre view and the validation procedure above were made for kind "D" only. An
    // entry left here would mean that the list was not refilled.
    EXPECT_TRUE(items("cbObiectCentruCost").isEmpty());
    EXPECT_TRUE(items("cbProceduraValidare").isEmpty());
}

// Covers the two parts separately: GetFieldList() gives the columns of the template's source, and
// TemplateFieldMenu() turns a list of names into a menu that copies the chosen one.
TEST_P(PrimaryTemplateEditorTest, TheFieldMenuOffersTheSourcesColumnsAndPastesTheChosenOne)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    // A transaction whose template has no source: nothing to offer.
    bo->Detail()->append();
    set(bo->Detail(), "Nume", QStringLiteral("Plata"));
    set(bo->Detail(), "Cod", QStringLiteral("P"));
    // Starts a template with no ObiectMacheta, so there is no view whose columns could be listed.
    bo->AddLine();
    EXPECT_TRUE(bo->GetFieldList().isEmpty());

    bo->Macheta()->edit();
    set(bo->Macheta(), "ObiectMacheta", QStringLiteral("_vw_C_Contare_D_Document"));
    // The source was only set in the open edit, neither posted nor saved, and the list must
    // already follow it.
    const QStringList fields = bo->GetFieldList();
    EXPECT_TRUE(fields.contains(QStringLiteral("NumarDocument"), Qt::CaseInsensitive));
    EXPECT_TRUE(fields.contains(QStringLiteral("ValTVA"), Qt::CaseInsensitive));

    // The helper hands out the form's own Timer1 and not a new timer, so the form's paste is what
    // the menu starts.
    QTimer* paste = TemplateFieldPasteTimer(m_form);
    EXPECT_EQ(paste, m_form->findChild<QTimer*>(QStringLiteral("Timer1")));
    // The caller owns the returned menu, here through the unique_ptr. The list is fixed by the
    // test: a name, "-" for a separator and a bracketed name, giving three actions in the same
    // order.
    std::unique_ptr<QMenu> menu(TemplateFieldMenu(m_form->DBGridElemMacheta(), {QStringLiteral("Valoare"),
                                                                                 QStringLiteral("-"),
                                                                                 QStringLiteral("[CURS]")},
                                                  paste));
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[1]->isSeparator());
    // Triggers the third action without showing the menu. The clipboard is filled at once, while
    // the paste itself is left to the timer, which is still running when it is checked.
    actions[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("[CURS]"));
    EXPECT_TRUE(paste->isActive()) << "the name is pasted once the menu has closed";
    // An empty list gives no menu at all, so callers have to check for null before showing it.
    EXPECT_EQ(TemplateFieldMenu(m_form, {}, paste), nullptr);
}

// Takes a financial type from creation to deletion, with two refused deletes in between. The keys
// of everything created are noted while the links exist, so that each table can be checked once
// they are gone.
TEST_P(PrimaryTemplateEditorTest, FinancialDocumentTypesAreAddedAndDeletedHere)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    // A new type is a financial one; it needs a name.
    bo->GoToMaster();
    // The kind is already set on the new row before the user enters anything, as the next check
    // shows.
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("TipDoc"))->asString(), QStringLiteral("DF"));
    // The refused post leaves the row in insert state, so the fields set below complete the same
    // row and no second AddMaster() is needed.
    try {
        m->post();
        ADD_FAILURE() << "a type without a name";
    } catch (const EQivException& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("Introduceti o denumire!"))) << e.what();
    }
    set(m, "Nume", QStringLiteral("Chitanta noua"));
    set(m, "Cod", QStringLiteral("CHN"));
    set(m, "Descriere", QStringLiteral("Chitante de incasare"));
    set(m, "Sens", QStringLiteral("I"));
    set(m, "SeContabilizeaza", 1);
    // The key is given when the row is added, before any save. It identifies the type in every
    // query below.
    const int id = m->fieldByName(QStringLiteral("IdElemDic"))->asInteger();
    // The transaction is added while the type itself is still unposted, so the single Save() has
    // to write the type and everything under it.
    addTransaction(bo, QStringLiteral("Incasare numerar"), QStringLiteral("IN"));
    bo->Save();
    // Inner joins over all the places where the type is stored: if any of the rows is missing, the
    // result is empty. The name is read twice because it is kept both in the dictionary and in the
    // financial table.
    const QString saved = QStringLiteral(
        "select E.IdDic, E.Nume, F.Nume, F.Descriere, F.Sens, T.SeContabilizeaza, P.TipDoc from _ElemDictionar E "
        "inner join _TipDocumentFinanciar F on F.IdTipDocumentFinanciar = E.IdElemDic "
        "inner join _C_TipDocPrimar T on T.IdElemDic = E.IdElemDic "
        "inner join _vw_C_TipDocumentPrimar P on P.IdElemDic = E.IdElemDic where E.IdElemDic = %1").arg(id);
    auto rs = con.select(saved);
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toInt(), 23);
    EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("Chitanta noua"));
    EXPECT_EQ(rs.rows[0][2].toString(), QStringLiteral("Chitanta noua"));
    EXPECT_EQ(rs.rows[0][3].toString(), QStringLiteral("Chitante de incasare"));
    EXPECT_EQ(rs.rows[0][4].toString(), QStringLiteral("I"));
    EXPECT_EQ(rs.rows[0][5].toInt(), 1);
    EXPECT_EQ(rs.rows[0][6].toString(), QStringLiteral("DF"));
    // The template can be reached only through the transaction's link, and both go with the type.
    // The two ids are therefore read now.
    const int tran = count(QStringLiteral("select IdTipTran from _C_TipTranXTipDocPrimar where IdTipDocument = %1").arg(id));
    const int macheta = count(QStringLiteral("select IdMachetaContare from _C_MachetaContareXTipTran where IdTipTran = %1").arg(tran));
    ASSERT_GT(macheta, 0);

    // A stock document type is not deleted here; nor is a financial one
    // that documents name.
    struct Refusal {
        int type;
        bool used;
        const char* message;
    };
    // The first type is refused for its kind, without being used anywhere; the second is of the
    // right kind but gets a document that names it. So each message has one cause.
    for (const Refusal& r : {Refusal{TypeId, false, "Doar tipurile de documente financiare"},
                             Refusal{id, true, "este folosit de documente"}}) {
        if (r.used)
            con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdLocatie, IdTipDocument) "
                                       "values (880900, 1, 1, %1)").arg(r.type));
        // Back on the list with fresh rows, since the previous round may have moved the current
        // row and DeleteMaster() works on that one.
        bo->GoToMaster();
        bo->RefreshData();
        ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), r.type));
        try {
            bo->DeleteMaster();
            ADD_FAILURE() << r.message;
        } catch (const EQivException& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::fromLatin1(r.message))) << e.what();
        }
    }
    // With the document gone nothing stands in the way any more, and the same type that was just
    // refused can be deleted.
    con.execute(QStringLiteral("delete from _C_DocXDocument where IdDocXDoc = 880900"));

    // Deleted: the element, its financial row, its settings, its
    // transactions with their links and the template nothing else uses.
    ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), id));
    // Acts on the row located above. The tables are checked only after Save() has written the
    // deletion.
    bo->DeleteMaster();
    bo->Save();
    // One count for each table the type was stored in. The link, template and line tables are
    // searched by the ids noted earlier, as nothing leads to them from the type any longer.
    for (const QString& left : {QStringLiteral("select count(*) from _ElemDictionar where IdElemDic = %1").arg(id),
                                QStringLiteral("select count(*) from _TipDocumentFinanciar where IdTipDocumentFinanciar = %1").arg(id),
                                QStringLiteral("select count(*) from _C_TipDocPrimar where IdElemDic = %1").arg(id),
                                QStringLiteral("select count(*) from _C_TipTranXTipDocPrimar where IdTipDocument = %1").arg(id),
                                QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = %1").arg(tran),
                                QStringLiteral("select count(*) from _C_MachetaContare where IdMachetaContare = %1").arg(macheta),
                                QStringLiteral("select count(*) from _C_ElemMachetaContare where IdMachetaContare = %1").arg(macheta)})
        EXPECT_EQ(count(left), 0) << left.toStdString();
    // The refused stock type must still be there, untouched by the deletion of the other.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDictionar where IdElemDic = %1").arg(TypeId)), 1);
}

// Checks the demo data itself with queries only, so neither open() nor the screen is needed.
TEST_P(PrimaryTemplateEditorTest, TheDemosMappingsNameTheTemplatesOfTheirTransactions)
{
    // Every templated transaction of the demo has a primary type, mapped
    // with that template (the purchase invoice's among them).
    EXPECT_GE(count(QStringLiteral("select count(*) from _C_MachetaContareXTipTran")), 3);
    // Counts the links that have no matching mapping, so 0 means that all of them match. An empty
    // link table would give 0 as well, which is why the count before it asks for at least three.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_MachetaContareXTipTran X where not exists (select 1 "
                                   "from _C_TipTranXTipDocPrimar T inner join _C_TipDocumentContabilXTipDocument M "
                                   "on M.IdElemDic = T.IdTipDocument where T.IdTipTran = X.IdTipTran "
                                   "and M.IdMachetaContare = X.IdMachetaContare)")),
              0);
    const auto rs = programConnection().select(QStringLiteral(
        "select C.Denumire, P.TipDoc from _C_TipDocumentContabilXTipDocument M "
        "inner join _C_MachetaContare T on T.IdMachetaContare = M.IdMachetaContare "
        "inner join _C_TipDocumentContabil C on C.IdTipDocumentContabil = M.IdTipDocumentContabil "
        "inner join _vw_C_TipDocumentPrimar P on P.IdElemDic = M.IdElemDic where T.Denumire = 'Factura de achizitie'"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Facturi"));
    EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("D"));
}

// Deletes a transaction in three situations that differ only in who else uses its template. The
// cases share one session and one type, so each cleans up the extra rows it may have added.
TEST_P(PrimaryTemplateEditorTest, ADeletedTransactionTakesItsTemplateUnlessSomethingElseUsesIt)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    const int idTip = count(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil"));
    // The type's own mapping, inserted without a template. Each save gives it the new template,
    // and each delete must empty it again without removing the row.
    con.execute(QStringLiteral("insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, IdElemDic, "
                               "IsInTranCont) values (%1, %2, 1)").arg(idTip).arg(TypeId));
    // A second type to own the foreign uses: the other transaction in one case, the other mapping
    // in the next.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) "
                               "values (880003, 'Alt tip', 23, 1, 'ALT')"));
    // Who besides the deleted transaction uses the template: nobody, a transaction of the second
    // type, or the second type's mapping.
    enum Use { Alone, OtherTransaction, OtherTypesMapping };
    struct Case {
        const char* code;
        Use use;
        bool kept;
    };
    // The codes are distinct because each case finds its transaction by code. Kept is false only
    // where the template has no other user.
    for (const Case& c : {Case{"XA", Alone, false}, Case{"XB", OtherTransaction, true}, Case{"XC", OtherTypesMapping, true}}) {
        SCOPED_TRACE(c.code);
        addTransaction(bo, QStringLiteral("Tranzactie ") + QLatin1String(c.code), QLatin1String(c.code));
        bo->Save();
        const int tran = count(QStringLiteral("select IdTipTran from _C_TipTranXTipDocPrimar where Cod = '%1'").arg(QLatin1String(c.code)));
        // Read before the delete, as the link that leads to the template goes with the
        // transaction.
        const int macheta = count(QStringLiteral("select IdMachetaContare from _C_MachetaContareXTipTran where IdTipTran = %1").arg(tran));
        ASSERT_GT(macheta, 0);
        // The type's own mapping was given the template.
        EXPECT_EQ(count(QStringLiteral("select IdMachetaContare from _C_TipDocumentContabilXTipDocument where IdElemDic = %1").arg(TypeId)),
                  macheta);
        // The second transaction is linked to the template just saved, so deleting the first one
        // leaves one link to it.
        if (c.use == OtherTransaction) {
            con.execute(QStringLiteral("insert into _C_TipTranXTipDocPrimar (IdTipTran, IdTipDocument, Nume, Cod) values "
                                       "(880301, 880003, 'Alta', 'A')"));
            con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) "
                                       "values (880301, %1)").arg(macheta));
        }
        if (c.use == OtherTypesMapping)
            con.execute(QStringLiteral("insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, IdElemDic, "
                                       "IsInTranCont, IdMachetaContare) values (%1, 880003, 1, %2)").arg(idTip).arg(macheta));
        // Makes the saved transaction the current row, which is the one the delete action works
        // on.
        ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdTipTran"), tran));
        ASSERT_TRUE(bo->CanDeleteDetail());
        m_form->acDeleteDetail()->trigger();
        bo->Save();
        EXPECT_EQ(count(QStringLiteral("select count(*) from _C_TipTranXTipDocPrimar where IdTipTran = %1").arg(tran)), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = %1").arg(tran)), 0);
        // For "XA" the template must be gone; for "XB" and "XC" it must stay, because the other
        // user would otherwise point to nothing.
        EXPECT_EQ(count(QStringLiteral("select count(*) from _C_MachetaContare where IdMachetaContare = %1").arg(macheta)),
                  c.kept ? 1 : 0);
        // addTransaction() gives a template exactly one line, so a kept template still has 1 and a
        // deleted one leaves no orphan.
        EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemMachetaContare where IdMachetaContare = %1").arg(macheta)),
                  c.kept ? 1 : 0);
        // The type's mapping no longer names a template of its own.
        EXPECT_EQ(count(QStringLiteral("select count(*) from _C_TipDocumentContabilXTipDocument where IdElemDic = %1 "
                                       "and IdMachetaContare is not null").arg(TypeId)),
                  0);
        // Runs after every case and simply finds nothing where the case added no such row. Links
        // are removed before the transaction they belong to.
        con.execute(QStringLiteral("delete from _C_MachetaContareXTipTran where IdTipTran = 880301"));
        con.execute(QStringLiteral("delete from _C_TipTranXTipDocPrimar where IdTipTran = 880301"));
        con.execute(QStringLiteral("delete from _C_TipDocumentContabilXTipDocument where IdElemDic = 880003"));
    }

    // A transaction started and deleted before the save leaves nothing.
    const int templates = count(QStringLiteral("select count(*) from _C_MachetaContare"));
    const int lines = count(QStringLiteral("select count(*) from _C_ElemMachetaContare"));
    addTransaction(bo, QStringLiteral("Renuntata"), QStringLiteral("R"));
    // Line and transaction are posted but not saved, so the delete meets rows that exist only in
    // the datasets, and the save must write nothing for them.
    bo->ElemMacheta()->post();
    bo->Detail()->post();
    m_form->acDeleteDetail()->trigger();
    bo->Save();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_MachetaContare")), templates);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemMachetaContare")), lines);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_TipTranXTipDocPrimar where Cod = 'R'")), 0);
}

// TEST_P only defines the test bodies. This line gives them their parameters, so that each one is
// run against the database engines.
PV_INSTANTIATE_DB_TEST(PrimaryTemplateEditorTest);
