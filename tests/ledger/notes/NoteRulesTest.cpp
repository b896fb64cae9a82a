// The accounting note's business object on the demo company, both engines:
// the access rule of the list and of the one-note statement, the removal
// rules by state and level, the copy, the line rules, the split paste and a
// save that fails half way.

#include <gtest/gtest.h>

#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Procedures.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/support/ScreenTest.h"

using namespace pv;
using namespace pv::ledger;

namespace {

class NoteRulesTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                                   "values (901, 'NC', 'Nota diverse test', 1)"));
        for (const auto& [id, level] : {std::pair{50, 5}, std::pair{60, 10}})
            con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                                       "values (:Id, :Nume, 1, :Niv)"),
                        db::params({{QStringLiteral("Id"), id},
                                    {QStringLiteral("Nume"), QStringLiteral("Operator %1").arg(level)},
                                    {QStringLiteral("Niv"), level}}));
        m_401 = account("401");
        m_5121 = account("5121");
        m_6022 = account("607");
    }

    void TearDown() override
    {
        delete m_bo;
        m_bo = nullptr;
        ScreenTest::TearDown();
    }

    int account(const char* symbol)
    {
        return programConnection()
            .scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                    db::params({{QStringLiteral("S"), QString::fromLatin1(symbol)}}))
            .toInt();
    }

    // The program as `user` logged in on this session, with the dictionary's
    // accounting level `level`.
    void login(int user, int level)
    {
        startProgram(user);
        db::Params p;
        p.set(QStringLiteral("@IdConnection"), 0);
        p.set(QStringLiteral("@IP"), QString());
        p.set(QStringLiteral("@HostName"), QStringLiteral("test"));
        p.set(QStringLiteral("@IdUser"), user);
        p.set(QStringLiteral("@Versiune"), QString());
        p.set(QStringLiteral("@NewIdConnection"), QVariant());
        programConnection().callProcedure(QStringLiteral("_RegisterConnection"), p);
        FBODictionary()->NivAccesConta = level;
        delete m_bo;
        m_bo = CreateBO<TFBONotaContabila>();
    }

    int note(QVariant operatorId, int state, Money value = Money::fromInt(100))
    {
        NoteHeader h;
        h.IdSpatiu = -1;
        h.Data = QDate::currentDate();
        h.IdTipDocumentContabil = 901;
        h.IdPersoana = operatorId;
        h.State = state;
        NoteLine l;
        l.IdDebitAccount = m_6022;
        l.IdCreditAccount = m_401;
        l.Value = value;
        return NoteWriter(programConnection()).Write(h, {l});
    }

    QList<int> listed()
    {
        ds::DataSet* m = m_bo->Master();
        m->close();
        m_bo->Filter()->SetActive(false);
        m->open();
        QList<int> ids;
        for (m->first(); !m->eof(); m->next())
            ids << m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    bool opens(int id)
    {
        m_bo->OpenDocument(-1, id);
        return !m_bo->Master()->isEmpty();
    }

    bool exists(int id)
    {
        return programConnection()
                   .scalar(QStringLiteral("select count(*) from _C_AccountingNote_All where IdAccountingNote = :Id"),
                           db::params({{QStringLiteral("Id"), id}}))
                   .toInt()
               == 1;
    }

    TFBONotaContabila* m_bo = nullptr;
    int m_401 = 0, m_5121 = 0, m_6022 = 0;
};

TEST_P(NoteRulesTest, TheListAndTheOneNoteStatementApplyTheSameAccessRule)
{
    const int generated = note(QVariant(), 0);
    const int byFive = note(50, 0);
    const int byTen = note(60, 1);
    const int byAdmin = note(1, 0);
    const int preview = note(50, -2);
    login(60, 10);
    // Level 10 sees the notes of levels up to 10, never a preview in the list.
    EXPECT_EQ(listed(), (QList<int>{generated, byFive, byTen}));
    // By id: the same rule; the preview opens.
    for (const auto& [id, visible] : {std::pair{generated, true}, std::pair{byFive, true}, std::pair{byTen, true},
                                      std::pair{byAdmin, false}, std::pair{preview, true}})
        EXPECT_EQ(opens(id), visible) << id;
    // Level 5 loses the level-10 note in both places.
    login(50, 5);
    EXPECT_EQ(listed(), (QList<int>{generated, byFive}));
    EXPECT_FALSE(opens(byTen));
    // The administrator sees all.
    login(1, 100);
    EXPECT_EQ(listed(), (QList<int>{generated, byFive, byTen, byAdmin}));
}

TEST_P(NoteRulesTest, RemovalFollowsTheStateAndTheOperatorsLevelForOneNoteAndForSeveral)
{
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
    QList<int> ids;
    for (const Case& c : cases)
        ids << note(c.operatorId == 0 ? QVariant() : QVariant(c.operatorId), c.state);
    login(1, 5);
    listed();

    QStringList seen;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        seen << m.text;
        return MessageButton::Yes;
    });
    for (int i = 0; i < int(std::size(cases)); ++i) {
        seen.clear();
        ASSERT_TRUE(m_bo->Master()->locate(QStringLiteral("IdAccountingNote"), ids[i]));
        try {
            m_bo->DeleteCurrentNote();
        } catch (const EQivException& e) {
            seen << e.message();
        }
        EXPECT_EQ(!exists(ids[i]), cases[i].removed) << i;
        if (cases[i].message)
            EXPECT_TRUE(seen.contains(QString::fromLatin1(cases[i].message))) << i << seen.join('|').toStdString();
    }

    // "Sterge selectate" applies the same rules to each note.
    QList<int> again;
    for (const Case& c : cases)
        again << note(c.operatorId == 0 ? QVariant() : QVariant(c.operatorId), c.state);
    listed();
    seen.clear();
    EXPECT_EQ(m_bo->DeleteNotes(again), 2);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(!exists(again[i]), cases[i].removed) << i;
    EXPECT_TRUE(seen.last().startsWith(QStringLiteral("Se pot sterge DOAR note anulate"))) << seen.join('|').toStdString();
}

TEST_P(NoteRulesTest, ACopyIsShownAloneInTheListWithTheLinesOfTheOriginal)
{
    const int original = note(1, 1, Money::fromInt(250));
    login(1, 100);
    listed();
    ASSERT_TRUE(m_bo->Master()->locate(QStringLiteral("IdAccountingNote"), original));
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    const QDate day = QDate::currentDate().addDays(-1);
    const int copy = m_bo->CloneNote(day);
    ASSERT_NE(copy, 0);
    ds::DataSet* m = m_bo->Master();
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), copy);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDate(), day);
    EXPECT_EQ(m->fieldByName(QStringLiteral("State"))->asInteger(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(250));
    ds::DataSet* d = m_bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdDebitAccount"))->asInteger(), m_6022);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdCreditAccount"))->asInteger(), m_401);
    EXPECT_TRUE(exists(original));
}

TEST_P(NoteRulesTest, CurrencyRulesKeepTheCreditSideAndTheAmountsInStep)
{
    const int id = note(1, 0);
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    ds::DataSet* d = m_bo->Detail();
    const auto money = [&](const char* f) { return d->fieldByName(QLatin1String(f))->asMoney(); };
    const auto set = [&](const char* f, const char* v) {
        if (d->state() == ds::DataSetState::Browse)
            d->edit();
        d->fieldByName(QLatin1String(f))->setAsMoney(*Money::parse(QLatin1String(v)));
    };
    set("DebitExchangeRate", "4.5");
    set("DebitValue", "100");
    EXPECT_EQ(money("CreditValue"), Money::fromInt(100));
    EXPECT_EQ(money("ValoareDeductibila"), Money::fromInt(100));
    EXPECT_EQ(money("RefDebitValue"), *Money::parse(QStringLiteral("22.2222")));
    EXPECT_EQ(money("RefCreditValue"), *Money::parse(QStringLiteral("22.2222")));
    set("RefDebitValue", "100");
    EXPECT_EQ(money("DebitValue"), Money::fromInt(450));
    EXPECT_EQ(money("CreditValue"), Money::fromInt(450));
    EXPECT_EQ(money("RefCreditValue"), Money::fromInt(100));
    // Manual values: the amounts stay, the credit side still follows.
    m_bo->ManualValues = true;
    set("DebitValue", "500");
    EXPECT_EQ(money("CreditValue"), Money::fromInt(500));
    EXPECT_EQ(money("RefDebitValue"), Money::fromInt(100));
    d->post();
    // A line without a value stops the save with the line check.
    d->edit();
    d->fieldByName(QStringLiteral("DebitValue"))->clear();
    d->post();
    try {
        m_bo->Save();
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Introduceti o suma!"));
    }
}

TEST_P(NoteRulesTest, PastingSplitRowsWithABadNumberAddsNoRow)
{
    const int id = note(1, 0);
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    ds::DataSet* split = m_bo->NotaXCentruCost();
    m_bo->RememberedAccount = m_6022;
    m_bo->FilterSplitRows(m_bo->Detail()->fieldByName(QStringLiteral("IdAccountingNoteDetail"))->asInteger(), m_6022);
    try {
        m_bo->PasteSplitRows(QStringLiteral("CentruCost1\tValoare\tNumarComanda\nA\t60\tC1\nB\t4O\tC2\n"));
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("4O"))) << e.message().toStdString();
    }
    EXPECT_EQ(split->recordCount(), 0);
    m_bo->PasteSplitRows(QStringLiteral("CentruCost1\tValoare\tNumarComanda\nA\t60\tC1\nB\t39.995\tC2\n"));
    ASSERT_EQ(split->recordCount(), 2);
    split->first();
    EXPECT_EQ(split->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(60));
    EXPECT_EQ(split->fieldByName(QStringLiteral("NrComanda"))->asString(), QStringLiteral("C1"));
    EXPECT_EQ(split->fieldByName(QStringLiteral("IdAccount"))->asInteger(), m_6022);
    EXPECT_EQ(m_bo->FakeCentru()->fieldByName(QStringLiteral("Ramas"))->asMoney(), *Money::parse(QStringLiteral("0.005")));
    // 100 against 99.995 is within the cent: no question, and the rows save.
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    EXPECT_TRUE(m_bo->CheckCostCentreSplit());
    m_bo->Save();
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetailXCentruCost")).toInt(), 2);
}

TEST_P(NoteRulesTest, ASaveThatFailsHalfWayLeavesTheNoteAsItWasAndCompensationLinesStay)
{
    const int id = note(1, 0);
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                               "IdAccountingNoteMaster, Valoare) values (-1, :N, 7, 100)"),
                db::params({{QStringLiteral("N"), id}}));
    login(1, 100);
    m_bo->OpenDocument(-1, id);
    ds::DataSet* d = m_bo->Detail();
    d->edit();
    d->fieldByName(QStringLiteral("DebitValue"))->setAsMoney(Money::fromInt(70));
    d->post();

    // The clean-up fails after the lines were written: nothing of the save stays.
    auto& registry = db::ProcedureRegistry::instance();
    const db::ProcedureDef original = *registry.find(QStringLiteral("_CleanUpAccountingNote"));
    db::ProcedureDef failing = original;
    failing.body = [](db::ProcCall&) { throw db::DbError(QStringLiteral("clean-up refused")); };
    registry.add(failing);
    EXPECT_THROW(m_bo->Save(), db::DbError);
    registry.add(original);
    EXPECT_EQ(test::moneyOf(con.scalar(QStringLiteral("select DebitValue from _C_AccountingNoteDetail where "
                                                      "IdAccountingNote = :N"),
                                       db::params({{QStringLiteral("N"), id}}))),
              Money::fromInt(100));

    // Saved for real, the line changes and the compensation line stays.
    m_bo->Save();
    EXPECT_EQ(test::moneyOf(con.scalar(QStringLiteral("select CreditValue from _C_AccountingNoteDetail where "
                                                      "IdAccountingNote = :N"),
                                       db::params({{QStringLiteral("N"), id}}))),
              Money::fromInt(70));
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail")).toInt(), 1);
}

PV_INSTANTIATE_DB_TEST(NoteRulesTest);

} // namespace
