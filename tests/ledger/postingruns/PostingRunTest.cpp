// Posting runs on the demo company, both engines: the candidates chosen by
// structured filter values, a document chosen twice giving one line, a run
// posted all or nothing, an un-posting refused with the database's reason,
// and the transferred-document run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QItemSelectionModel>

#include <chrono>
#include <thread>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "ledger/database/PostingRuns.h"
#include "ledger/postingruns/BOContareDocumentePrimare.h"
#include "ledger/postingruns/FAlegereDocContare.h"
#include "ledger/postingruns/FContareDocumentePrimare.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// The run screens on the demo company; the modal dialogs are those the
// screen test records.
class RunScreenTest : public pv::test::ScreenTest {
protected:
    // The demo's primary-document type of its purchase invoices.
    int facturaIntrare = 0;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        facturaIntrare =
            scalar(QStringLiteral("select IdTipDocument from _C_TipTranXTipDocPrimar where IdTipTran = 1")).toInt();
        ASSERT_NE(facturaIntrare, 0);
    }

    TFBOContare* openRun(const char* action)
    {
        auto* f = openScreen<TFFContare>(QLatin1String(action));
        if (!f)
            return nullptr;
        auto* bo = f->RunBO();
        // The filter's dialog would ask; here the chosen conditions apply.
        bo->FilterNecontate()->OnExecute = [] { return true; };
        return bo;
    }

    // A new run, saved, its lines open.
    void newRun(TFBOContare* bo)
    {
        bo->AddMaster();
        bo->Master()->post();
        bo->Save();
        if (!bo->Detail()->isActive())
            bo->Detail()->open();
    }

    int idOf(const QString& sql) { return scalar(sql).toInt(); }
    QString runState(const char* table, const QVariant& run)
    {
        return scalar(QStringLiteral("select Result from %1 where IdContare = %2").arg(QLatin1String(table), run.toString()))
            .toString();
    }

    QStringList answers;
    QStringList seen;
    std::unique_ptr<ScopedMessageHook> hook;
    void answerYes()
    {
        hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            seen << m.text;
            return MessageButton::Yes;
        });
    }
};

class PostingRunTest : public RunScreenTest {
protected:
    // The views a step shows, by caption (none is shown).
    QStringList shown;
    ScopedModalHook views{[this](QDialog& d) {
        shown << d.windowTitle();
        return 0;
    }};
};

class RunNoteViewerTest : public RunScreenTest {};

QStringList numbers(ds::DataSet* d, const char* field)
{
    QStringList out;
    for (d->first(); !d->eof(); d->next())
        out << d->fieldByName(QLatin1String(field))->asString();
    return out;
}

} // namespace

TEST_P(PostingRunTest, StructuredFilterValuesChooseTheCandidatesAndAnythingElseIsRefused)
{
    auto* bo = openRun("acContareDocPrim");
    ASSERT_NE(bo, nullptr);
    // Documents that name no primary type (a stock document of a
    // transaction type without one, a row of no kind's type) are never
    // offered.
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                               "NumarDocument) values (1, 9801, :d, 1, 77, 'FARA-TIP')"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2025, 3, 10), QTime(0, 0))}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument) values (98001, 1, 9801)"));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, Numar, Data) "
                               "values (98002, 1, 9802, 'DF-FARA-TIP', :d)"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2025, 3, 10), QTime(0, 0))}}));
    ds::DataSet* c = bo->DocumenteNecontate();
    TFilterClientDataset* f = bo->FilterNecontate();
    struct Case {
        const char* field;
        const char* op;
        QVariant value;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"Data document", " = ", QDate(2025, 3, 11), {QStringLiteral("FI-102")}},
        {"Data document", " < ", QDate(2025, 3, 11), {QStringLiteral("FI-101")}},
        {"Data document", " <= ", QDate(2025, 3, 11), {QStringLiteral("FI-101"), QStringLiteral("FI-102")}},
        {"Data document", " > ", QDate(2025, 3, 11), {}},
        {"Tip document", " = ", facturaIntrare, {QStringLiteral("FI-101"), QStringLiteral("FI-102")}},
        {"Tip document", " <> ", facturaIntrare, {}},
    };
    for (const Case& k : cases) {
        f->ClearConditions();
        ASSERT_TRUE(f->AddConditionEntry(QLatin1String(k.field), QLatin1String(k.op), QStringLiteral("x"), k.value));
        // The ledger demo's month: other subsystems' demo documents, dated
        // later, are candidates too.
        ASSERT_TRUE(f->AddConditionEntry(QStringLiteral("Data document"), QStringLiteral(" <= "), QStringLiteral("y"),
                                         QDate(2025, 3, 31)));
        c->close();
        c->open();
        EXPECT_EQ(numbers(c, "Numar"), k.expected) << k.field << k.op << k.value.toString().toStdString();
        // The demo's invoices name their type.
        for (c->first(); !c->eof(); c->next())
            EXPECT_EQ(c->fieldByName(QStringLiteral("TipDocument"))->asString(), QStringLiteral("Factura intrare"));
    }

    // A type whose posting flag is off offers nothing (an open without
    // conditions asks first).
    answerYes();
    f->ClearConditions();
    con.execute(QStringLiteral("update _C_TipDocPrimar set SeContabilizeaza = 0 where IdElemDic = %1").arg(facturaIntrare));
    c->close();
    c->open();
    EXPECT_EQ(c->recordCount(), 0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Nu ati introdus nici o filtrare!\rDoriti sa continuati")});

    // Text that is not a known column, operand or value never reaches SQL.
    for (const QString& text : {QStringLiteral("Data\t=\t20250311 or 1=1"), QStringLiteral("Numar\t=\t1"),
                                QStringLiteral("IdTipDocument\tlike\t1"), QStringLiteral("1=1")}) {
        db::Params p;
        p.set(QStringLiteral("@Filter"), text);
        EXPECT_THROW(con.callProcedure(QStringLiteral("_getDocContare"), p), db::DbError) << text.toStdString();
    }
}

TEST_P(PostingRunTest, ARunPostsItsDocumentsOnceAndUnpostsUnlessTheDatabaseRefuses)
{
    auto* bo = openRun("acContareDocPrim");
    ASSERT_NE(bo, nullptr);
    answerYes();
    newRun(bo);
    ds::DataSet* m = bo->Master();
    const QVariant run = m->fieldByName(QStringLiteral("IdContare"))->value();
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Definire"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdOperator"))->asInteger(), 1);

    // Posting an empty run is refused before anything is asked.
    seen.clear();
    try {
        bo->Conteaza();
        ADD_FAILURE() << "an empty run was posted";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Introduceti cel putin un document de contat!"));
    }
    EXPECT_TRUE(seen.isEmpty());

    // Every candidate, then the same ones again and a second visit of the
    // chooser: one line per document.
    ds::DataSet* c = bo->DocumenteNecontate();
    c->open();
    ASSERT_EQ(c->recordCount(), 2);
    int added = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (c->first(); !c->eof(); c->next())
            added += bo->AddCandidate(c) ? 1 : 0;
    EXPECT_EQ(added, 2);
    auto* chooser = qobject_cast<TFFAlegereDocPrimarContare*>(bo->Chooser());
    ASSERT_NE(chooser, nullptr);
    chooser->Bind(bo);
    chooser->Grid()->selectAll();
    EXPECT_EQ(chooser->BitBtn2Click(), 0);
    EXPECT_EQ(numbers(bo->Detail(), "Numar"), (QStringList{QStringLiteral("FI-101"), QStringLiteral("FI-102")}));

    // While the run posts, the busy window counts its two documents.
    auto& registry = db::ProcedureRegistry::instance();
    const db::ProcedureDef original = *registry.find(QStringLiteral("_C_ConteazaDocPrimar"));
    QStringList counted;
    db::ProcedureDef watched = original;
    watched.body = [&counted, original](db::ProcCall& call) {
        original.body(call);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                counted << p->labelText();
    };
    registry.add(watched);
    const auto restore = qScopeGuard([&] { registry.add(original); });
    seen.clear();
    bo->Conteaza();
    EXPECT_EQ(counted, QStringList{QStringLiteral("Se conteaza documentele: 2 din 2")});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Doriti sa contati documentele alese!"),
                                 QStringLiteral("S-a terminat contarea!")}));
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Contat"));
    // The list holds the posted run alone, its lines with their messages.
    EXPECT_EQ(m->recordCount(), 1);
    EXPECT_EQ(bo->RunState(), QStringLiteral("Contat"));
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_EQ(numbers(bo->Detail(), "Log"),
              (QStringList{QStringLiteral("Contat (1 note contabile)"), QStringLiteral("Contat (1 note contabile)")}));
    bo->ShowRunNotes();
    EXPECT_EQ(bo->NoteContabile()->recordCount(), 2);
    EXPECT_EQ(shown.last(), QStringLiteral("Note contabile"));
    bo->Detail()->first();
    const QVariant note = bo->LineNoteId();
    ASSERT_FALSE(note.isNull());
    EXPECT_EQ(scalar(QStringLiteral("select cast(sum(DebitValue) as integer) from _C_AccountingNoteDetail "
                                    "where IdAccountingNote = %1")
                         .arg(note.toInt()))
                  .toInt(),
              1190);
    // The posted documents are no candidates any more.
    c->close();
    c->open();
    EXPECT_EQ(c->recordCount(), 0);

    // A note the run made is settled by a compensation: the database says
    // so and the run stays posted with its notes.
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                               "IdAccountingNoteMaster) select IdSpatiu, IdAccountingNote, IdAccountingNote "
                               "from _C_AccountingNote_All where IdAccountingNote = %1")
                    .arg(note.toInt()));
    try {
        bo->Deconteaza();
        ADD_FAILURE() << "a run with a compensated note was un-posted";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nota contabila este compensata! Stergeti intai compensarea."));
    }
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Contat"));
    bo->ShowRunNotes();
    EXPECT_EQ(bo->NoteContabile()->recordCount(), 2);

    con.execute(QStringLiteral("delete from _C_AccountingNoteMasterDetail where IdAccountingNote = %1").arg(note.toInt()));
    EXPECT_EQ(bo->Deconteaza(), 0);
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Definire"));
    bo->ShowRunNotes();
    EXPECT_EQ(bo->NoteContabile()->recordCount(), 0);
    c->close();
    c->open();
    EXPECT_EQ(c->recordCount(), 2);
}

TEST_P(PostingRunTest, ALineThatFailsLeavesTheWholeRunUnpostedAndNamesItself)
{
    auto& con = programConnection();
    // A third purchase invoice of a transaction type without a template.
    con.execute(QStringLiteral("insert into _C_TipTranXTipDocPrimar (IdTipTran, IdTipDocument) values (99, %1)")
                    .arg(facturaIntrare));
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                               "NumarDocument) values (1, 9901, :d, 1, 99, 'FI-999')"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2025, 3, 12), QTime(0, 0))}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument) values (99001, 1, 9901)"));

    auto* bo = openRun("acContareDocPrim");
    ASSERT_NE(bo, nullptr);
    answerYes();
    newRun(bo);
    const QVariant run = bo->Master()->fieldByName(QStringLiteral("IdContare"))->value();
    ds::DataSet* c = bo->DocumenteNecontate();
    c->open();
    for (c->first(); !c->eof(); c->next())
        bo->AddCandidate(c);
    ASSERT_EQ(bo->Detail()->recordCount(), 3);
    const int notesBefore = idOf(QStringLiteral("select count(*) from _C_AccountingNote_All"));
    seen.clear();
    bo->Conteaza();
    // The user is told that the run failed, never that it finished.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], QStringLiteral("Contarea nu s-a efectuat: 1 documente au erori. Nici un document nu a fost "
                                      "contat; vedeti mesajele documentelor si Log contare."));

    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Definire"));
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _C_AccountingNote_All")), notesBefore);
    EXPECT_EQ(rows(QStringLiteral("select D.Numar, L.IsError, L.Log from _C_ElemContareDoc L "
                                  "inner join _vw_C_DocXDocumentContare D on D.IdDocXDoc = L.IdDocXDoc "
                                  "where L.IdContare = %1 order by D.Numar")
                       .arg(run.toString())),
              (QStringList{QStringLiteral("FI-101|0|Necontat: contarea a fost anulata din cauza erorilor"),
                           QStringLiteral("FI-102|0|Necontat: contarea a fost anulata din cauza erorilor"),
                           QStringLiteral("FI-999|1|Tipul documentului nu are macheta de contare!")}));
    EXPECT_EQ(rows(QStringLiteral("select Log, Error from _C_ContareLog where IdContare = %1").arg(run.toString())),
              QStringList{QStringLiteral("Contare anulata: 1 din 3 documente cu erori|"
                                         "Documentul FI-999 din 12.03.2025: Tipul documentului nu are macheta de "
                                         "contare!")});

    // A line whose document has no note shows nothing.
    bo->Detail()->first();
    EXPECT_TRUE(bo->LineNoteId().isNull());

    // Without the faulty document the run posts.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdDocXDoc"), 99001));
    bo->Detail()->deleteRecord();
    bo->Conteaza();
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Contat"));
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _C_AccountingNote_All")), notesBefore + 2);
    // A posted run cannot be posted again.
    db::Params p;
    p.set(QStringLiteral("@IdContare"), run);
    EXPECT_THROW(con.callProcedure(QStringLiteral("_C_ConteazaDocPrimar"), p), db::DbError);
}

TEST_P(PostingRunTest, ADocumentWithNothingToPostFailsTheRunWithItsReasonAndFinancialDocumentsArePosted)
{
    auto& con = programConnection();
    const QDateTime march12(QDate(2025, 3, 12), QTime(0, 0));
    // A confirmed purchase invoice without lines: its template gives no
    // note line.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                               "NumarDocument) values (1, 9902, :d, 1, 1, 'FI-900')"),
                db::params({{QStringLiteral("d"), march12}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument) values (99002, 1, 9902)"));
    // A confirmed, allocated payment whose template posts only the flag of
    // an allocated payment (101), and an unconfirmed one that is no
    // candidate.
    con.execute(QStringLiteral("insert into _C_TipTranXTipDocPrimar (IdTipTran, IdTipDocument) values (9101, %1)")
                    .arg(facturaIntrare));
    con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                               "DocumentNumber, Grupare) values (9901, 'Plati', 'DF', "
                               "'_vw_C_Contare_DF_DocumentFinanciar', 'NumarDocument', 1)"));
    con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (9101, 9901)"));
    con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                               "IdTipDocumentContabil, NrLinie, DebitAccount, CreditAccount, Value, Conditie) "
                               "select 990101, 9901, min(IdTipDocumentContabil), 1, '''401''', '''5121''', "
                               "'ValDocument', 'Flag = 101' from _C_TipDocumentContabil"));
    for (const auto& [id, number, confirmed] : {std::tuple{9903, "PL-7", 1}, std::tuple{9904, "PL-8", 0}}) {
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, Data, Numar, "
                                   "IsConfirmat, IsAlocat, IdTipDocument, ValDocument) values (1, :id, :d, :n, :c, 1, "
                                   "9101, 50)"),
                    db::params({{QStringLiteral("id"), id},
                                {QStringLiteral("d"), march12},
                                {QStringLiteral("n"), QString::fromLatin1(number)},
                                {QStringLiteral("c"), confirmed}}));
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar) "
                                   "values (:x, 1, :id)"),
                    db::params({{QStringLiteral("x"), id + 90000}, {QStringLiteral("id"), id}}));
    }

    auto* bo = openRun("acContareDocPrim");
    ASSERT_NE(bo, nullptr);
    answerYes();
    newRun(bo);
    const QVariant run = bo->Master()->fieldByName(QStringLiteral("IdContare"))->value();
    ds::DataSet* c = bo->DocumenteNecontate();
    c->open();
    for (c->first(); !c->eof(); c->next())
        bo->AddCandidate(c);
    QStringList chosen = numbers(bo->Detail(), "Numar");
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("FI-101"), QStringLiteral("FI-102"), QStringLiteral("FI-900"),
                                   QStringLiteral("PL-7")}));
    const int notesBefore = idOf(QStringLiteral("select count(*) from _C_AccountingNote_All"));
    bo->Conteaza();
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Definire"));
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _C_AccountingNote_All")), notesBefore);
    const QString reason = scalar(QStringLiteral("select Log from _C_ElemContareDoc where IdContare = %1 and "
                                                 "IdDocXDoc = 99002 and IsError = 1")
                                      .arg(run.toString()))
                               .toString();
    EXPECT_TRUE(reason.contains(QStringLiteral("nimic de contat"))) << reason.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Error from _C_ContareLog where IdContare = %1").arg(run.toString())).toString(),
              QStringLiteral("Documentul FI-900 din 12.03.2025: ") + reason);

    // Without it the run posts, the payment by its allocated flag; the
    // un-posting takes the payment's note away too.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdDocXDoc"), 99002));
    bo->Detail()->deleteRecord();
    bo->Conteaza();
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Contat"));
    const QString paymentNote = QStringLiteral(
        "select count(*) from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
        "and N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
        "inner join _C_Account D on D.IdAccount = L.IdDebitAccount inner join _C_Account C on C.IdAccount = "
        "L.IdCreditAccount where X.IdDocumentFinanciar = 9903 and D.Symbol = '401' and C.Symbol = '5121' "
        "and L.DebitValue = 50");
    EXPECT_EQ(idOf(paymentNote), 1);
    EXPECT_EQ(bo->Deconteaza(), 0);
    EXPECT_EQ(idOf(paymentNote), 0);
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _C_AccountingNote_All")), notesBefore);
}

// Two sessions post the same run: the second waits for the first and is
// refused with a plain message; the documents are posted once and the
// lines keep the first session's messages.
TEST_P(PostingRunTest, ASecondSessionPostingTheSameRunIsRefusedPlainly)
{
    auto* bo = openRun("acContareDocPrim");
    ASSERT_NE(bo, nullptr);
    answerYes();
    newRun(bo);
    const QVariant run = bo->Master()->fieldByName(QStringLiteral("IdContare"))->value();
    ds::DataSet* c = bo->DocumenteNecontate();
    c->open();
    for (c->first(); !c->eof(); c->next())
        bo->AddCandidate(c);
    bo->Save();
    const int notesBefore = idOf(QStringLiteral("select count(*) from _C_AccountingNote_All"));

    // The first session posts inside a transaction it has not committed yet.
    auto& first = programConnection();
    first.beginTrans();
    db::Params p;
    p.set(QStringLiteral("@IdContare"), run);
    first.callProcedure(QStringLiteral("_C_ConteazaDocPrimar"), p);
    ASSERT_EQ(p.find(QStringLiteral("@RETURN_VALUE"))->value.toInt(), 0);

    // The second session, on a connection of its own, posts the same run
    // meanwhile.
    QString secondError;
    bool secondPosted = false;
    std::thread second([&] {
        try {
            auto con = database().connect();
            db::Params q;
            q.set(QStringLiteral("@IdContare"), run);
            con->callProcedure(QStringLiteral("_C_ConteazaDocPrimar"), q);
            secondPosted = true;
        } catch (const std::exception& e) {
            secondError = QString::fromUtf8(e.what());
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    first.commitTrans();
    second.join();

    EXPECT_FALSE(secondPosted);
    EXPECT_TRUE(secondError.contains(QStringLiteral("Contarea %1 a fost deja contata!").arg(run.toString())))
        << secondError.toStdString();
    EXPECT_EQ(runState("_C_ContareDoc", run), QStringLiteral("Contat"));
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _C_AccountingNote_All")), notesBefore + 2);
    EXPECT_EQ(rows(QStringLiteral("select Log from _C_ElemContareDoc where IdContare = %1").arg(run.toString())),
              (QStringList{QStringLiteral("Contat (1 note contabile)"), QStringLiteral("Contat (1 note contabile)")}));

    // The screen of the second user, still showing the run in definition:
    // "Conteaza" says the same, and nothing more is posted.
    ASSERT_EQ(bo->RunState(), QStringLiteral("Definire"));
    try {
        bo->Conteaza();
        ADD_FAILURE() << "a posted run was posted again";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("a fost deja contata!"))) << e.what();
    }
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _C_AccountingNote_All")), notesBefore + 2);
}

TEST_P(PostingRunTest, TransferredDocumentsArePostedByTheAccountsOfTheirType)
{
    auto* bo = openRun("acContare");
    ASSERT_NE(bo, nullptr);
    ASSERT_NE(qobject_cast<TFBOContareAutomata*>(bo), nullptr);
    answerYes();
    newRun(bo);
    const QVariant run = bo->Master()->fieldByName(QStringLiteral("IdContare"))->value();
    ds::DataSet* c = bo->DocumenteNecontate();
    c->open();
    ASSERT_EQ(c->recordCount(), 3);
    for (int pass = 0; pass < 2; ++pass)
        for (c->first(); !c->eof(); c->next())
            bo->AddCandidate(c);
    EXPECT_EQ(bo->Detail()->recordCount(), 3);
    bo->Conteaza();
    EXPECT_EQ(runState("_C_Contare", run), QStringLiteral("Contat"));
    // 119 = 100 on 371 + 19 VAT on 4426, both against 401.
    EXPECT_EQ(rows(QStringLiteral("select A.Symbol, C.Symbol, cast(sum(D.DebitValue) as integer) from _XTransferLog X "
                                  "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDocumentD "
                                  "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu "
                                  "and D.IdAccountingNote = N.IdAccountingNote "
                                  "inner join _C_Account A on A.IdAccount = D.IdDebitAccount "
                                  "inner join _C_Account C on C.IdAccount = D.IdCreditAccount "
                                  "where X.IdContare = %1 group by A.Symbol, C.Symbol order by A.Symbol")
                       .arg(run.toString())),
              (QStringList{QStringLiteral("371|401|600"), QStringLiteral("4426|401|114")}));
    c->close();
    c->open();
    EXPECT_EQ(c->recordCount(), 0);
    EXPECT_EQ(bo->Deconteaza(), 0);
    EXPECT_EQ(runState("_C_Contare", run), QStringLiteral("Definire"));
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _XTransferLog")), 0);
    c->close();
    c->open();
    EXPECT_EQ(c->recordCount(), 3);
}

// The note of a line is shown by the run's own viewer (one, kept): modally
// for a primary run, beside the screen for a transferred one and for the
// notes listed for a run.
TEST_P(PostingRunTest, ATransferredDocumentWithNothingToPostFailsTheRunNamingIt)
{
    auto& con = programConnection();
    // A transferred invoice of the demo's type with no value at all.
    con.execute(QStringLiteral("insert into _XTransferDoc (IdSpatiuS, IdDocumentS, IdTransfer, IdTipDocument, NrDocument, "
                               "DataDocument, DataContabila, Descriere, ValDocument, ValBazaImp) select 1, 9100, 1, "
                               "IdTipDocument, 'FT-0', :d, :d, 'Factura zero', 0, 0 from _XTransferDoc "
                               "where IdDocumentS = 9001"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2025, 3, 14), QTime(0, 0))}}));
    auto* bo = openRun("acContare");
    ASSERT_NE(bo, nullptr);
    answerYes();
    newRun(bo);
    const QVariant run = bo->Master()->fieldByName(QStringLiteral("IdContare"))->value();
    ds::DataSet* c = bo->DocumenteNecontate();
    c->open();
    ASSERT_EQ(c->recordCount(), 4);
    for (c->first(); !c->eof(); c->next())
        bo->AddCandidate(c);
    bo->Conteaza();
    EXPECT_EQ(runState("_C_Contare", run), QStringLiteral("Definire"));
    EXPECT_EQ(idOf(QStringLiteral("select count(*) from _XTransferLog")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select Error from _C_ContareLog where IdContare = %1").arg(run.toString())).toString(),
              QStringLiteral("Documentul FT-0 din 14.03.2025: Documentul nu are nimic de contat: valoarea si TVA-ul lui "
                             "sunt zero!"));
}

TEST_P(RunNoteViewerTest, TheNoteEllipsisOfALineShowsItsNoteModalOnlyForPrimaryRuns)
{
    // The viewer reads notes behind the access rule of the session's user:
    // the user's session is registered as at login.
    startProgram(1);
    db::Params p;
    p.set(QStringLiteral("@IdConnection"), 0);
    p.set(QStringLiteral("@IP"), QString());
    p.set(QStringLiteral("@HostName"), QStringLiteral("test"));
    p.set(QStringLiteral("@IdUser"), 1);
    p.set(QStringLiteral("@Versiune"), QString());
    p.set(QStringLiteral("@NewIdConnection"), QVariant());
    programConnection().callProcedure(QStringLiteral("_RegisterConnection"), p);
    answerYes();
    const QString viewerClass = QStringLiteral("pv::TFFNotaContabilaModal");
    struct Case {
        const char* action;
        bool modal;
    };
    for (const Case& k : {Case{"acContareDocPrim", true}, Case{"acContare", false}}) {
        SCOPED_TRACE(k.action);
        auto* f = openScreen<TFFContare>(QLatin1String(k.action));
        ASSERT_NE(f, nullptr);
        TFBOContare* bo = f->RunBO();
        bo->FilterNecontate()->OnExecute = [] { return true; };
        newRun(bo);
        ds::DataSet* c = bo->DocumenteNecontate();
        c->open();
        for (c->first(); !c->eof(); c->next())
            bo->AddCandidate(c);
        ASSERT_GE(bo->Detail()->recordCount(), 2);
        wdg::DBGrid* grid = f->DBGrid2();
        const int noteColumn = grid->columns().count() - 1;
        ASSERT_EQ(grid->columns().at(noteColumn)->title(), QStringLiteral("Vizualizare|Nota"));
        auto* viewer = qobject_cast<TFFNotaContabilaModal*>(bo->NoteViewer());
        ASSERT_NE(viewer, nullptr);
        ds::DataSet* shownNote = viewer->Nota()->Master();
        // Clicks the note cell of the row; the note the viewer holds.
        const auto clickNote = [&](int row) -> QVariant {
            modals.clear();
            viewer->hide();
            if (shownNote->isActive())
                shownNote->close();
            pv::test::ClickCell(grid, row, noteColumn);
            grid->clickEllipsis();
            return shownNote->isActive() && !shownNote->isEmpty()
                       ? shownNote->fieldByName(QStringLiteral("IdAccountingNote"))->value()
                       : QVariant();
        };

        // An unposted document has no note: nothing shows.
        EXPECT_TRUE(clickNote(0).isNull());
        EXPECT_TRUE(modals.isEmpty());
        EXPECT_FALSE(viewer->isVisible());

        bo->Conteaza();
        QList<QVariant> notes;
        for (int row = 0; row < 2; ++row) {
            pv::test::ClickCell(grid, row, noteColumn);
            const QVariant expected = bo->LineNoteId();
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(clickNote(row), expected);
            // Modal: through the program's modal show, which the screen
            // test records; otherwise left open beside the screen.
            EXPECT_EQ(modals, k.modal ? QStringList{viewerClass} : QStringList());
            EXPECT_EQ(viewer->isVisible(), !k.modal);
            notes << expected;
        }
        EXPECT_NE(notes[0], notes[1]);
        // One viewer serves every note; it leads to the primary document,
        // whose number may be corrected.
        EXPECT_EQ(bo->NoteViewer(), viewer);
        auto* doc = viewer->findChild<QAction*>(QStringLiteral("acDocument"));
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->isVisible());
        auto* number = viewer->findChild<QWidget*>(QStringLiteral("edtDocumentNumber"));
        ASSERT_NE(number, nullptr);
        EXPECT_FALSE(number->property("readOnly").toBool());

        // A note listed for the run opens beside the screen.
        modals.clear();
        bo->ShowRunNotes();
        EXPECT_EQ(modals, QStringList{QStringLiteral("pv::TFFShowQuery")});
        viewer->hide();
        modals.clear();
        bo->OpenListedNote();
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_TRUE(modals.isEmpty());
        viewer->hide();
    }
}

PV_INSTANTIATE_DB_TEST(PostingRunTest);
PV_INSTANTIATE_DB_TEST(RunNoteViewerTest);
