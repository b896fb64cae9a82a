// The tracking of primary documents on the demo company, both engines: the
// list shows each posted document with its note, a batch deletes and makes
// the notes again one document at a time (a failing document rolled back
// alone, silently when asked), documents are deleted through their own
// kind's procedure, and the progress bar follows its steps.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/LaterAllocationPosting.h"
#include "ledger/tracking/BOUrmarireDocPrimar.h"
#include "ledger/tracking/FUrmarireDocPrimar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class TrackingTest : public pv::test::ScreenTest {
protected:
    TFFUrmarireDocPrimar* open() { return openScreen<TFFUrmarireDocPrimar>(QStringLiteral("acUrmarireDocumente")); }

    // The demo's provision document and the overdue invoice it provisions.
    int provision() { return scalar(QStringLiteral("select min(IdDocument) from _Document where IdTipTran = -11000132")).toInt(); }

    // The note lines of a document's generated notes, as "debit=credit:value"
    // from the raw tables.
    QStringList noteLines(int idDocument)
    {
        QStringList out;
        const auto rs = programConnection().select(
            QStringLiteral("select DA.Symbol, CA.Symbol, L.DebitValue from _C_DocXDocument X "
                           "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                           "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
                           "inner join _C_Account DA on DA.IdAccount = L.IdDebitAccount "
                           "inner join _C_Account CA on CA.IdAccount = L.IdCreditAccount "
                           "where X.IdSpatiu = 1 and X.IdDocument = :d order by L.IdAccountingNoteDetail"),
            db::params({{QStringLiteral("d"), idDocument}}));
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1=%2:%3").arg(r[0].toString().trimmed(), r[1].toString().trimmed(),
                                                  pv::test::moneyOf(r[2]).toString(2));
        return out;
    }

    // Ticks, as a click in the tick column does, the rows of the list whose
    // document is one of `ids` (kind D).
    static int tick(TFFUrmarireDocPrimar* f, const QList<int>& ids, const QString& kind = QStringLiteral("D"))
    {
        ds::DataSet* m = f->dsMaster()->dataSet();
        wdg::DBGrid* grid = f->DBGrid1();
        const int column = grid->columns().indexOf(QStringLiteral("Selectat"));
        QList<int> rows;
        int row = 0;
        for (m->first(); !m->eof(); m->next(), ++row)
            if (m->fieldByName(QStringLiteral("TipDoc"))->asString() == kind
                && ids.contains(m->fieldByName(QStringLiteral("IdDocument"))->asInteger()))
                rows << row;
        int n = 0;
        for (int r : rows)
            n += grid->model()->setData(grid->model()->index(r, column), Qt::Checked, Qt::CheckStateRole) ? 1 : 0;
        m->checkBrowseMode();
        return n;
    }

    // A confirmed provision document without lines: its template finds
    // nothing to post, so its posting fails.
    int emptyProvision()
    {
        const int id = scalar(QStringLiteral("select max(IdDocument) + 1000 from _Document")).toInt();
        programConnection().execute(
            QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                           "IdTipTran, NumarDocument, ValDocument) values (1, :d, current_date, 0, 1, -350, -11000132, 'GOL', 0)"),
            db::params({{QStringLiteral("d"), id}}));
        programConnection().execute(
            QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) "
                           "select max(IdDocXDoc) + 1, 1, :d, 1 from _C_DocXDocument"),
            db::params({{QStringLiteral("d"), id}}));
        return id;
    }
};

} // namespace

TEST(TrackingProgress, StepsFollowTheBatchSize)
{
    struct Case {
        int n, step, per;
        QList<QPair<int, int>> bars; // k -> bar
    };
    const Case cases[] = {
        {0, 100, 1, {}},
        {3, 33, 1, {{0, 0}, {2, 66}}},
        {4, 25, 1, {{1, 25}, {3, 75}}},
        {1, 100, 1, {{0, 0}}},
        // 100 / 200 = 0.5 rounds to 0 (the even neighbour): 1 per 2.
        {200, 1, 2, {{3, 2}, {199, 99}}},
        // 2.5 rounds to 2: the bar advances by 1 every 2 documents.
        {250, 1, 2, {{1, 0}, {2, 1}, {5, 2}, {249, 99}}},
        {150, 1, 1, {{98, 98}, {149, 99}}},
    };
    for (const Case& c : cases) {
        const BatchProgress p(c.n);
        EXPECT_EQ(p.step, c.step) << c.n;
        EXPECT_EQ(p.per, c.per) << c.n;
        for (const auto& [k, bar] : c.bars)
            EXPECT_EQ(p.after(k), bar) << c.n << " at " << k;
    }
}

TEST_P(TrackingTest, TheListShowsThePostedProvisionWithItsNote)
{
    pv::test::Said said;
    TFFUrmarireDocPrimar* f = open();
    ASSERT_NE(f, nullptr) << said.text();
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m && m->isActive());
    EXPECT_EQ(f->lblCount->text(), QStringLiteral("Nr. inregistrari: %1").arg(m->recordCount()));
    bool found = false;
    for (m->first(); !m->eof(); m->next())
        if (m->fieldByName(QStringLiteral("IdDocument"))->asInteger() == provision()
            && m->fieldByName(QStringLiteral("TipDoc"))->asString() == QLatin1String("D")) {
            found = true;
            EXPECT_EQ(m->fieldByName(QStringLiteral("Stare"))->asString(), QStringLiteral("Confirmat"));
            EXPECT_EQ(m->fieldByName(QStringLiteral("Contat"))->asString(), QStringLiteral("DA"));
            EXPECT_EQ(m->fieldByName(QStringLiteral("TranDoc"))->asString(), QStringLiteral("Provizion client"));
            EXPECT_EQ(m->fieldByName(QStringLiteral("Selectat"))->asInteger(), 0);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();

    // On the provision's row the primary document opens in its own screen.
    for (m->first(); !m->eof(); m->next())
        if (m->fieldByName(QStringLiteral("IdDocument"))->asInteger() == provision()
            && m->fieldByName(QStringLiteral("TipDoc"))->asString() == QLatin1String("D"))
            break;
    // The transaction types' dictionary names the provision's screen (the
    // demo company keeps none: made here as the other screens' tests do).
    programConnection().execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 990, 'TipTran' "
                                               "where not exists (select 1 from _Dictionar where Nume = 'TipTran')"));
    programConnection().execute(QStringLiteral("update _ElemDictionar set IdDic = (select IdDic from _Dictionar where "
                                               "Nume = 'TipTran') where IdElemDic = -11000132"));
    modals.clear();
    pv::test::ScreenTest::press(f, "acVeziDocumentPrimar");
    EXPECT_TRUE(modals.contains(QStringLiteral("pv::TFFConstituireProvizioane"))) << modals.join(u' ').toStdString() << said.text();
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();

    // "Check all" reads the list again with every row ticked.
    pv::test::ScreenTest::press(f, "acCheckAll");
    m = f->dsMaster()->dataSet();
    ASSERT_FALSE(m->isEmpty());
    for (m->first(); !m->eof(); m->next())
        EXPECT_EQ(m->fieldByName(QStringLiteral("Selectat"))->asInteger(), 1);

    // A type left out of the tracking is not listed.
    programConnection().execute(QStringLiteral("insert into _C_TipDocExclusUrmarire (IdTipDocument) values (-11000132)"));
    pv::test::ScreenTest::press(f, "acReciteste");
    m = f->dsMaster()->dataSet();
    for (m->first(); !m->eof(); m->next())
        EXPECT_NE(m->fieldByName(QStringLiteral("IdTip"))->asInteger(), -11000132);
}

// A later allocation of a payment (kind "DFA") is listed on its own row:
// the payment's number and date, the allocation's value, state and moment;
// the payment's own row is not repeated for it.
TEST_P(TrackingTest, ALaterAllocationIsListedAsItsOwnKind)
{
    db::Connection& con = programConnection();
    const auto doc = con.select(QStringLiteral("select F.IdSpatiu, F.IdDocumentFinanciar, F.IdTipDocument, F.Numar, F.Data "
                                               "from _DocumentFinanciar F inner join _ElemDictionar E on E.IdElemDic = F.IdTipDocument "
                                               "where F.IsAnulat = 0 order by F.IdDocumentFinanciar"));
    ASSERT_FALSE(doc.rows.isEmpty());
    const auto& d = doc.rows[0];
    const db::Params p = db::params({{QStringLiteral("s"), d[0]}, {QStringLiteral("f"), d[1]}, {QStringLiteral("t"), d[2]},
                                     {QStringLiteral("n"), d[3]}, {QStringLiteral("d"), d[4]},
                                     {QStringLiteral("m"), QDateTime(QDate(2026, 5, 4), QTime(10, 30))}});
    con.execute(QStringLiteral("insert into _DocFinAlocare (IdSpatiu, IdAlocare, IdDocumentFinanciar, ValoareAlocata, IsAlocat, "
                               "MomentOperare) values (:s, 990501, :f, 123.45, 1, :m)"), p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdAlocare, IdTipDocument, "
                               "Numar, Data, SeContabilizeaza) values (990501, :s, :f, 990501, :t, :n, :d, 1)"), p);
    pv::test::Said said;
    TFFUrmarireDocPrimar* f = open();
    ASSERT_NE(f, nullptr) << said.text();
    ds::DataSet* m = f->dsMaster()->dataSet();
    int allocations = 0, payments = 0;
    for (m->first(); !m->eof(); m->next()) {
        const QString kind = m->fieldByName(QStringLiteral("TipDoc"))->asString();
        if (kind == QLatin1String("DFA") && m->fieldByName(QStringLiteral("IdDocument"))->asInteger() == 990501) {
            ++allocations;
            EXPECT_EQ(m->fieldByName(QStringLiteral("NumarDocument"))->asString(), d[3].toString());
            EXPECT_EQ(m->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date(), d[4].toDate());
            EXPECT_EQ(m->fieldByName(QStringLiteral("Stare"))->asString(), QStringLiteral("Confirmat"));
            EXPECT_EQ(m->fieldByName(QStringLiteral("Contat"))->asString(), QStringLiteral("Nu"));
            EXPECT_EQ(pv::test::moneyOf(m->fieldByName(QStringLiteral("ValDocument"))->value()).toString(2), QStringLiteral("123.45"));
            EXPECT_EQ(m->fieldByName(QStringLiteral("MomentOperare"))->asDateTime(), QDateTime(QDate(2026, 5, 4), QTime(10, 30)));
        }
        if (kind == QLatin1String("DF") && m->fieldByName(QStringLiteral("IdDocument"))->value() == d[1]
            && m->fieldByName(QStringLiteral("IdDocXDoc"))->asInteger() == 990501)
            ++payments;
    }
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(payments, 0);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
}

// The demo's later allocation of a supplier payment: its own row of kind
// DFA with the amount moved, listed under the payment's number; a lei
// payment paying a lei invoice moves no account, so it has no note, and
// posting it again from the list says so instead of writing nothing.
TEST_P(TrackingTest, TheDemoLaterAllocationIsListedAndHasNothingToPostInLei)
{
    db::Connection& con = programConnection();
    const auto raw = con.select(QStringLiteral("select A.IdAlocare, cast(A.ValoareAlocata as double precision), F.Numar, X.IdDoc "
                                               "from _DocFinAlocare A inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu "
                                               "and F.IdDocumentFinanciar = A.IdDocumentFinanciar inner join _C_DocXDocument X "
                                               "on X.IdSpatiu = A.IdSpatiu and X.IdAlocare = A.IdAlocare"));
    ASSERT_EQ(raw.rows.size(), 1);
    const int allocation = raw.rows[0][0].toInt();
    EXPECT_GT(raw.rows[0][1].toDouble(), 0);
    EXPECT_TRUE(raw.rows[0][3].isNull());
    pv::test::Said said;
    TFFUrmarireDocPrimar* f = open();
    ASSERT_NE(f, nullptr) << said.text();
    ds::DataSet* m = f->dsMaster()->dataSet();
    bool listed = false;
    for (m->first(); !m->eof(); m->next())
        if (m->fieldByName(QStringLiteral("TipDoc"))->asString() == QLatin1String("DFA")
            && m->fieldByName(QStringLiteral("IdDocument"))->asInteger() == allocation) {
            listed = true;
            EXPECT_EQ(m->fieldByName(QStringLiteral("NumarDocument"))->asString(), raw.rows[0][2].toString());
            EXPECT_EQ(m->fieldByName(QStringLiteral("Contat"))->asString(), QStringLiteral("Nu"));
            EXPECT_EQ(m->fieldByName(QStringLiteral("TranDoc"))->asString(), QStringLiteral("Alocare ulterioara plata furnizor"));
            EXPECT_NEAR(pv::test::moneyOf(m->fieldByName(QStringLiteral("ValDocument"))->value()).toDouble(),
                        raw.rows[0][1].toDouble(), 0.00005);
        }
    EXPECT_TRUE(listed);
    ASSERT_EQ(tick(f, {allocation}, QStringLiteral("DFA")), 1);
    pv::test::ScreenTest::press(f, "acGenereazaNote");
    EXPECT_TRUE(said.lines.join(QLatin1Char('|')).contains(QStringLiteral("nu are nimic de contat"))) << said.text();
}

TEST_P(TrackingTest, ABatchRunsEachDocumentAloneAndSkipsErrorsSilentlyWhenAsked)
{
    const int prov = provision();
    const QStringList posted = noteLines(prov);
    // The demo provision: 100.00 + 21 % VAT (the rate of its day) unpaid,
    // 681 = 491 of the whole rest.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_TRUE(posted[0].startsWith(QStringLiteral("681"))) << posted[0].toStdString();
    EXPECT_TRUE(posted[0].endsWith(QStringLiteral(":121.00"))) << posted[0].toStdString();
    const int broken = emptyProvision();

    pv::test::Said said(MessageButton::Yes);
    TFFUrmarireDocPrimar* f = open();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();

    // "Sterge note": only the rows with a note are touched.
    ASSERT_EQ(tick(f, {prov, broken}), 2);
    pv::test::ScreenTest::press(f, "acStergeNote");
    EXPECT_TRUE(noteLines(prov).isEmpty());
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti stergerea notelor contabile a documentelor selectate?")});
    said.lines.clear();

    // "Genereaza note" with the broken one first: its error is shown, the
    // provision is posted again all the same.
    m = f->dsMaster()->dataSet();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Selectat"))->asInteger(), 0) << "ticks end with the batch";
    ASSERT_EQ(tick(f, {broken, prov}), 2);
    QList<int> bars;
    f->OnProgress = [&](int bar) { bars << bar; };
    pv::test::ScreenTest::press(f, "acGenereazaNote");
    EXPECT_EQ(noteLines(prov), posted);
    ASSERT_EQ(said.lines.size(), 2) << said.text();
    EXPECT_EQ(said.lines[0], QStringLiteral("Doriti contarea/recontarea documentelor selectate?"));
    EXPECT_EQ(bars, (QList<int>{0, 50}));

    // With "Trece peste erori" the failure says nothing.
    said.lines.clear();
    pv::test::Tick(f->chkTrecePesteErori);
    ASSERT_EQ(tick(f, {broken, prov}), 2);
    pv::test::ScreenTest::press(f, "acGenereazaNote");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti contarea/recontarea documentelor selectate?")});
    EXPECT_EQ(noteLines(prov), posted);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                    "where X.IdDocument = %1").arg(broken)).toInt(), 0);
}

TEST_P(TrackingTest, DocumentsAreDeletedThroughTheirOwnKind)
{
    const int broken = emptyProvision();
    pv::test::Said said(MessageButton::Yes);
    TFFUrmarireDocPrimar* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(tick(f, {broken}), 1);
    pv::test::ScreenTest::press(f, "acStergeDocumente");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti stergerea documentelor selectate?")}) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(broken)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdDocument = %1").arg(broken)).toInt(), 0);

    // A kind the list cannot delete is refused by its name, nothing deleted.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), -1);
    p.set(QStringLiteral("@IdDocument"), 1);
    p.set(QStringLiteral("@Tip"), QStringLiteral("DG"));
    try {
        programConnection().callProcedure(QStringLiteral("_DeleteDocumentGeneral"), p);
        ADD_FAILURE() << "a DG document was deleted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("DG"))) << e.message().toStdString();
    }
}

// A supplier payment cancelled takes the notes of its later allocations
// with it (they hang on the allocation rows, not on the payment), and
// their links, so that nothing of the cancelled payment stays posted.
TEST_P(TrackingTest, ACancelledPaymentLosesItsLaterAllocationsNotes)
{
    db::Connection& con = programConnection();
    // The demo allocation posted by a template that always moves its lei
    // value (the demo's own moves nothing on a lei payment).
    con.execute(QStringLiteral("delete from _C_MachetaContareXTipTran where IdTipTran = %1").arg(ledger::TipAlocareUlterioaraPlata));
    ledger::WriteDemoTemplate(con, ledger::TipAlocareUlterioaraPlata, QStringLiteral("Alocari ulterioare test"),
                              ledger::DemoInvoiceNoteType(con),
                              {{QStringLiteral("ValoareLei <> 0"), ledger::DemoPostableAccount(con, QStringLiteral("401")),
                                ledger::DemoPostableAccount(con, QStringLiteral("5121")), QStringLiteral("ValoareLei"),
                                QStringLiteral("'Alocare'")}},
                              QStringLiteral("_vw_C_Contare_DFA_AlocariFacturiFurnizor"));
    const auto raw = con.select(QStringLiteral("select A.IdAlocare, A.IdDocumentFinanciar, A.ValoareAlocata, coalesce(F.Curs, 1) "
                                               "from _DocFinAlocare A inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu "
                                               "and F.IdDocumentFinanciar = A.IdDocumentFinanciar where A.IdSpatiu = 1"));
    ASSERT_EQ(raw.rows.size(), 1);
    const int allocation = raw.rows[0][0].toInt(), payment = raw.rows[0][1].toInt();
    const Money value = (pv::test::moneyOf(raw.rows[0][2]) * pv::test::moneyOf(raw.rows[0][3])).rounded(2);
    ASSERT_NE(value, Money());
    con.execute(QStringLiteral("delete from _C_DocXDocument where IdAlocare = %1").arg(allocation));
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), 1);
    key.set(QStringLiteral("@IdDocument"), payment);
    key.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
    key.set(QStringLiteral("@External"), 0);
    key.set(QStringLiteral("@Flag"), QVariant());
    con.callProcedure(QStringLiteral("_C_Contare_DFA_AlocariFacturiFurnizor"), key);
    const QString posted = QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_DocXDocument X "
                                          "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                          "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu "
                                          "and L.IdAccountingNote = N.IdAccountingNote where X.IdAlocare = %1")
                               .arg(allocation);
    const int doc = scalar(QStringLiteral("select IdDoc from _C_DocXDocument where IdAlocare = %1").arg(allocation)).toInt();
    ASSERT_EQ(pv::test::moneyOf(scalar(posted)).rounded(2), value);
    db::Params cancel;
    cancel.set(QStringLiteral("@IdSpatiu"), 1);
    cancel.set(QStringLiteral("@IdDocumentFinanciar"), payment);
    cancel.set(QStringLiteral("@IdOperator"), 1);
    con.callProcedure(QStringLiteral("_AnulareDocFinIncasare"), cancel);
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(payment)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNote_All where IdDoc = %1").arg(doc)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdAlocare = %1").arg(allocation)).toInt(), 0);
    // The allocation row itself, the payment's history, stays.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocFinAlocare where IdAlocare = %1").arg(allocation)).toInt(), 1);
}

PV_INSTANTIATE_DB_TEST(TrackingTest);
