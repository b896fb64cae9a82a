// The note writer and the note's procedures on both engines: balance and
// rounding, pairing of one-sided entries, removal and copy of a note.

#include <gtest/gtest.h>

#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "tests/support/FinancialYearFixture.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::ledger;
using pv::test::moneyOf;

namespace {

// Builds small accounting notes, sends them through NoteWriter and reads the stored rows back with
// plain SQL, so writer, pairing and database procedures are checked by what ends up in the tables.
// The helpers make one-sided entries and a header, and the fixture opens the year their date falls
// in before a test body runs. Refusals are checked twice over: by the exact message or exception,
// and by row counts showing that nothing was left behind. The percentage split at the end needs no
// database and compares lists of amounts. Amount texts must be valid numbers, since the parse
// result is dereferenced directly.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// One-sided entry: the credit account keeps its default, so the writer has to find the other side
// among the note's credit entries.
NoteLine debit(int account, Money v)
{
    NoteLine l;
    l.IdDebitAccount = account;
    l.Value = v;
    return l;
}

// The amount goes into the same Value field as for a debit and stays positive; the side is told
// only by which account is set.
NoteLine credit(int account, Money v)
{
    NoteLine l;
    l.IdCreditAccount = account;
    l.Value = v;
    return l;
}

// Header shared by the tests. Its date must lie in the year that SetUp opens, because a note dated
// outside the financial months is refused.
NoteHeader header()
{
    NoteHeader h;
    // The delete and clean-up procedures below are called with the same -1; a different value here
    // would make them look for another note.
    h.IdSpatiu = -1;
    h.Data = QDate(2025, 3, 10);
    h.IdTipDocumentContabil = 1;
    h.DocumentNumber = QStringLiteral("F-1");
    return h;
}

// Runs each TEST_P against a database with 2025 open. The counting helpers read whole tables, so
// the tests rely on finding no notes there at the start.
class NoteWriterTest : public pv::test::DbTest {
protected:
    // The company keeps 2025, the year of the notes' dates.
    void SetUp() override
    {
        pv::test::DbTest::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function, so it is
        // checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        pv::test::addOpenFinancialYear(connection(), 2025);
    }
    int notes() { return connection().scalar(QStringLiteral("select count(*) from _C_AccountingNote_All")).toInt(); }
    int lines() { return connection().scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail")).toInt(); }
};

TEST_P(NoteWriterTest, ThreeWaySplitOfAHundredBalancesOnlyWhenTheSharesAddUp)
{
    auto& con = connection();
    NoteWriter w(con);

    // A third of 100.00 rounded to the fourth decimal three times is 99.9999:
    // the note is refused with the difference and nothing is written.
    const Money third = Money::fromInt(100) / Money::fromInt(3);
    EXPECT_EQ(third, m("33.3333"));
    try {
        // Debits of 99.9999 against a credit of 100 leave -0.0001: the difference in the message
        // is debit minus credit, hence its sign.
        w.Write(header(), {credit(401, Money::fromInt(100)), debit(6022, third), debit(6021, third), debit(628, third)});
        FAIL() << "an unbalanced note was written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nota contabila nu este echilibrata! Diferenta: -0.0001"));
    }
    EXPECT_EQ(notes(), 0);
    // The document row is counted as well, since a refusal that came after creating it would leave
    // it without a note.
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _C_Doc")).toInt(), 0);

    // Split so that the shares add up, the note is written as three lines,
    // each paired with the credit entry, and the note sums to 100.
    const QList<Money> shares = SplitAmount(Money::fromInt(100), 3);
    // The last share takes the rounding remainder: 100 - 2 x 33.3333 = 33.3334.
    EXPECT_EQ(shares, (QList<Money>{m("33.3333"), m("33.3333"), m("33.3334")}));
    // Four entries go in and three lines come out, because the single credit of 100 is divided
    // among the debits.
    const int id = w.Write(header(), {credit(401, Money::fromInt(100)), debit(6022, shares[0]),
                                      debit(6021, shares[1]), debit(628, shares[2])});
    // Ordering by line id gives the lines in the order they were written, which must be the order
    // of the debit entries.
    const auto rs = con.select(QStringLiteral("select IdDebitAccount, IdCreditAccount, DebitValue, CreditValue "
                                              "from _C_AccountingNoteDetail where IdAccountingNote = :Id "
                                              "order by IdAccountingNoteDetail"),
                               db::params({{QStringLiteral("Id"), id}}));
    ASSERT_EQ(rs.rowCount(), 3);
    const int debits[] = {6022, 6021, 628};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rs.rows[i][0].toInt(), debits[i]);
        EXPECT_EQ(rs.rows[i][1].toInt(), 401);
        EXPECT_EQ(moneyOf(rs.rows[i][2]), shares[i]);
        EXPECT_EQ(moneyOf(rs.rows[i][3]), shares[i]);
    }
    EXPECT_EQ(moneyOf(con.scalar(QStringLiteral("select Valoare from _vw_C_NotaContabila where IdAccountingNote = :Id"),
                                 db::params({{QStringLiteral("Id"), id}}))),
              Money::fromInt(100));
}

TEST_P(NoteWriterTest, ADateOutsideEveryFinancialMonthIsRefusedAndNothingIsWritten)
{
    auto& con = connection();
    // The last day of the year is still in it; the day after and a year the
    // company never opened are not, nor is a note without a date.
    const struct {
        QDate day;
        QString refusal;
    } cases[] = {
        {QDate(2026, 1, 1), QStringLiteral("Data 01/01/2026 nu apartine niciunei perioade financiare! Definiti intai "
                                           "exercitiul financiar al datei.")},
        {QDate(2019, 7, 15), QStringLiteral("Data 15/07/2019 nu apartine niciunei perioade financiare! Definiti intai "
                                            "exercitiul financiar al datei.")},
        {QDate(), QStringLiteral("Introduceti data notei contabile!")},
    };
    for (const auto& c : cases) {
        // Puts the expected refusal into any failure message, so the failing case of the loop can
        // be told.
        SCOPED_TRACE(c.refusal.toStdString());
        NoteHeader h = header();
        h.Data = c.day;
        try {
            NoteWriter(con).Write(h, {debit(371, Money::fromInt(10)), credit(401, Money::fromInt(10))});
            ADD_FAILURE() << "a note outside every month was written";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        // The month check is also called on its own with the same day, so it has to refuse by
        // itself and not only as part of a write.
        EXPECT_THROW(CheckNoteMonthOpen(con, c.day, 0), db::DbError);
    }
    // Counted once after the loop: zero here covers all three refused notes together.
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_Doc")).toInt(), 0);

    NoteHeader last = header();
    last.Data = QDate(2025, 12, 31);
    const int id = NoteWriter(con).Write(last, {debit(371, Money::fromInt(10)), credit(401, Money::fromInt(10))});
    // The note stores the id of the month its date falls in, so 31 December must resolve to month
    // 12 and not drop off the end of the year.
    EXPECT_EQ(con.scalar(QStringLiteral("select IdAccountPeriod from _C_AccountingNote_All where IdAccountingNote = :Id"),
                         db::params({{QStringLiteral("Id"), id}}))
                  .toInt(),
              pv::test::financialMonthId(2025, 12));
}

TEST_P(NoteWriterTest, EntriesArePairedInOrderAcrossSeveralCreditsAndStornos)
{
    // 371 100 + 4426 19 = 401 60 + 5311 59, and a storno -10 = -10.
    const QList<NoteLine> paired = PairNoteLines(
        {debit(371, Money::fromInt(100)), debit(4426, Money::fromInt(19)), credit(401, Money::fromInt(60)),
         credit(5311, Money::fromInt(59)), debit(607, Money::fromInt(-10)), credit(371, Money::fromInt(-10))});
    struct Want {
        int d, c;
        const char* v;
    };
    // Traced: the 100 of 371 uses up the 60 of 401, then 40 of the 59 on 5311; the remaining 19 of
    // 5311 meets the 19 of 4426. The negative pair matches only itself.
    const Want want[] = {{371, 401, "60"}, {371, 5311, "40"}, {4426, 5311, "19"}, {607, 371, "-10"}};
    // An assertion that stops the test, because the loop below indexes four elements.
    ASSERT_EQ(paired.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(paired[i].IdDebitAccount, want[i].d) << i;
        EXPECT_EQ(paired[i].IdCreditAccount, want[i].c) << i;
        EXPECT_EQ(paired[i].Value, m(want[i].v)) << i;
    }
    // Totals that agree while the signs do not pair are refused too.
    EXPECT_THROW(PairNoteLines({debit(371, Money::fromInt(10)), debit(607, Money::fromInt(-10))}), db::DbError);
    // A line left at its defaults names neither a debit nor a credit account, so there is nothing
    // to pair.
    EXPECT_THROW(PairNoteLines({NoteLine{}}), db::DbError);
}

TEST_P(NoteWriterTest, InsideTheCallersTransactionARefusedNoteLeavesTheCallersWorkAlone)
{
    auto& con = connection();
    NoteWriter w(con);
    db::TransactionScope tran(con);
    const int first = w.Write(header(), {debit(371, Money::fromInt(5)), credit(401, Money::fromInt(5))});
    // Debit 5 against credit 4 is refused while the caller's transaction is open; the exception
    // must not end that transaction.
    EXPECT_THROW(w.Write(header(), {debit(371, Money::fromInt(5)), credit(401, Money::fromInt(4))}), db::DbError);
    // If the refusal had rolled back the whole transaction, the first note would be gone and the
    // count below would be 0 instead of 1.
    tran.commit();
    EXPECT_EQ(notes(), 1);
    // One line, not two: the equal debit and credit entries were joined into a single line
    // carrying both accounts.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail where IdAccountingNote = :Id"),
                         db::params({{QStringLiteral("Id"), first}}))
                  .toInt(),
              1);
}

TEST_P(NoteWriterTest, CleanUpRefusesALineWhoseCreditDiffersAndRoundsToFourDecimals)
{
    auto& con = connection();
    const int id = NoteWriter(con).Write(header(), {debit(371, Money::fromInt(5)), credit(401, Money::fromInt(5))});
    const db::Params key = db::params({{QStringLiteral("Id"), id}});
    // A value stored with more decimals than money keeps is rounded.
    con.execute(QStringLiteral("update _C_AccountingNoteDetail set DebitValue = 5.00004, CreditValue = 4.99996 "
                               "where IdAccountingNote = :Id"),
                key);
    // Both sides round to 5.0000, from 5.00004 down and from 4.99996 up, so the line counts as
    // balanced although the raw values differ by 0.00008.
    con.execute(QStringLiteral("exec _CleanUpAccountingNote -1, %1").arg(id));
    EXPECT_EQ(moneyOf(con.scalar(QStringLiteral("select DebitValue from _C_AccountingNoteDetail "
                                                "where IdAccountingNote = :Id"),
                                 key)),
              Money::fromInt(5));
    // Changed directly in the table, because the writer would not store a line with unequal sides.
    // The debit is still 5.0000, so 4.5 leaves the 0.5000 expected below.
    con.execute(QStringLiteral("update _C_AccountingNoteDetail set CreditValue = 4.5 where IdAccountingNote = :Id"),
                key);
    try {
        con.execute(QStringLiteral("exec _CleanUpAccountingNote -1, %1").arg(id));
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Diferenta: 0.5000"))) << e.message().toStdString();
    }
}

TEST_P(NoteWriterTest, CloneCopiesLinesAndSideRowsUnderNewIdsAndDeleteRemovesThemAll)
{
    auto& con = connection();
    // Both accounts are set on this one, so the line is already paired and is stored as a single
    // line.
    NoteLine l = debit(6022, Money::fromInt(30));
    l.IdCreditAccount = 401;
    // The code and the deductible value are kept in side tables, _Ex and _Values, which gives the
    // clone two more rows to carry over.
    l.Cod = QStringLiteral("A1");
    l.ValoareDeductibila = QVariant::fromValue(Money::fromInt(15));
    const int id = NoteWriter(con).Write(header(), {l});
    // No filter is needed: this is the only line in the table so far.
    const int line = con.scalar(QStringLiteral("select IdAccountingNoteDetail from _C_AccountingNoteDetail")).toInt();
    con.execute(QStringLiteral("insert into _C_AccountingNoteDetailXCentruCost (IdSpatiu, IdAccountingXCentruCost, "
                               "IdAccountingNoteDetail, IdAccount, IdCentruCost1, Valoare) values (-1, 900, :L, 6022, "
                               "7, 30)"),
                db::params({{QStringLiteral("L"), line}}));
    // This row holds the line id and the note id, so a correct copy has to replace both.
    con.execute(QStringLiteral("insert into _C_AccountingNoteDetailXAttribute (IdAccount, IdAttribute, IdSpatiu, "
                               "IdAccountingNoteDetail, Value, IdAccountingNote) values (401, 3, -1, :L, 'x', :N)"),
                db::params({{QStringLiteral("L"), line}, {QStringLiteral("N"), id}}));

    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), -1);
    p.set(QStringLiteral("@IdAccountingNote"), id);
    p.set(QStringLiteral("@data"), QDateTime(QDate(2025, 4, 2), QTime(0, 0)));
    // Receives the id of the copy. It starts at 0 so that a procedure that never sets it is caught
    // by the check after the call.
    p.set(QStringLiteral("@IdAccountingNoteNew"), 0);
    con.callProcedure(QStringLiteral("_C_CloneazaNota;1"), p);
    const int copy = p.value(QStringLiteral("@IdAccountingNoteNew")).toInt();
    ASSERT_NE(copy, 0);
    ASSERT_NE(copy, id);
    const db::Params ck = db::params({{QStringLiteral("N"), copy}});
    const auto h = con.select(QStringLiteral("select Data, State, IsGenerated, IdDoc from _C_AccountingNote_All "
                                             "where IdAccountingNote = :N"),
                              ck);
    ASSERT_EQ(h.rowCount(), 1);
    // The copy takes the date passed in @data, not the original's 10 March.
    EXPECT_EQ(h.rows[0][0].toDate(), QDate(2025, 4, 2));
    EXPECT_EQ(h.rows[0][1].toInt(), 0);
    EXPECT_EQ(h.rows[0][2].toInt(), 0);
    // The copy needs a document row of its own; with a shared one, removing the original could not
    // leave the copy whole.
    EXPECT_NE(h.rows[0][3], con.scalar(QStringLiteral("select IdDoc from _C_AccountingNote_All where IdAccountingNote = :N"),
                                       db::params({{QStringLiteral("N"), id}})));
    // Left joins keep the line in the result when a side row is missing, so a lost copy shows as a
    // null value. The attribute count matches on line and note id together, so a row still
    // pointing at the old note is not counted.
    const auto copied = con.select(
        QStringLiteral("select D.IdAccountingNoteDetail, D.DebitValue, X.Cod, V.ValoareDeductibila, "
                       "(select count(*) from _C_AccountingNoteDetailXCentruCost C where C.IdAccountingNoteDetail = "
                       "D.IdAccountingNoteDetail), (select count(*) from _C_AccountingNoteDetailXAttribute A where "
                       "A.IdAccountingNoteDetail = D.IdAccountingNoteDetail and A.IdAccountingNote = D.IdAccountingNote) "
                       "from _C_AccountingNoteDetail D left join _C_AccountingNoteDetail_Ex X on "
                       "X.IdAccountingNoteDetail = D.IdAccountingNoteDetail left join _C_AccountingNoteDetail_Values V "
                       "on V.IdAccountingNoteDetail = D.IdAccountingNoteDetail where D.IdAccountingNote = :N"),
        ck);
    ASSERT_EQ(copied.rowCount(), 1);
    EXPECT_NE(copied.rows[0][0].toInt(), line);
    EXPECT_EQ(moneyOf(copied.rows[0][1]), Money::fromInt(30));
    EXPECT_EQ(copied.rows[0][2].toString(), QStringLiteral("A1"));
    EXPECT_EQ(moneyOf(copied.rows[0][3]), Money::fromInt(15));
    EXPECT_EQ(copied.rows[0][4].toInt(), 1);
    EXPECT_EQ(copied.rows[0][5].toInt(), 1);

    // Removing the original leaves the copy whole.
    con.execute(QStringLiteral("exec _C_Delete_AccountingNote -1, %1").arg(id));
    // The procedure runs first and the header row is deleted by a separate statement, so both
    // steps are needed to remove a note.
    con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdAccountingNote = :N"),
                db::params({{QStringLiteral("N"), id}}));
    // Each table must end with exactly one row, the copy's: 2 would mean the original left
    // something behind, 0 that the copy was damaged.
    for (const char* table : {"_C_AccountingNoteDetail", "_C_AccountingNoteDetail_Ex", "_C_AccountingNoteDetail_Values",
                              "_C_AccountingNoteDetailXCentruCost", "_C_AccountingNoteDetailXAttribute",
                              "_C_AccountingNote_Ex", "_C_Doc"})
        EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))).toInt(), 1)
            << table;
}

TEST_P(NoteWriterTest, ANoteThatACompensationSettlesIsNotRemoved)
{
    auto& con = connection();
    const int id = NoteWriter(con).Write(header(), {debit(401, Money::fromInt(5)), credit(5311, Money::fromInt(5))});
    // Ties the note to a master note for its full amount of 5; this link is what makes the removal
    // fail.
    con.execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                               "IdAccountingNoteMaster, Valoare) values (-1, :N, 1, 5)"),
                db::params({{QStringLiteral("N"), id}}));
    EXPECT_THROW(con.execute(QStringLiteral("exec _C_Delete_AccountingNote -1, %1").arg(id)), db::DbError);
    // The refusal must come before any line is deleted, so the note's only line is still there.
    EXPECT_EQ(lines(), 1);
}

TEST_P(NoteWriterTest, ALongNoteTakesOneBlockOfLineIdsAndWritesEveryLineWithItsSideRows)
{
    auto& con = connection();
    // Reading the counter also uses up an id, so the note's lines have to start at the next one.
    const qint64 before = NextCounterId(con, QStringLiteral("_NotaContabilaDetail"));
    // More lines than one insert statement carries, every third with a code
    // (its side row) and a deductible value.
    QList<NoteLine> entries;
    for (int i = 1; i <= 95; ++i) {
        NoteLine l;
        l.IdDebitAccount = 1;
        l.IdCreditAccount = 2;
        l.Value = Money::fromInt(i);
        l.Explicatie = QStringLiteral("linia %1").arg(i);
        if (i % 3 == 0) {
            l.Cod = QStringLiteral("C%1").arg(i);
            // Equal to the line's own amount on purpose: the last query can then tell from the
            // values alone whether the row hangs on the right line.
            l.ValoareDeductibila = i;
        }
        entries << l;
    }
    const int note = NoteWriter(con).Write(header(), entries);
    const auto rs = con.select(QStringLiteral("select min(IdAccountingNoteDetail), max(IdAccountingNoteDetail), "
                                              "count(distinct IdAccountingNoteDetail), sum(DebitValue) "
                                              "from _C_AccountingNoteDetail where IdAccountingNote = :n"),
                               db::params({{QStringLiteral("n"), note}}));
    // Lowest id before + 1, highest before + 95 and 95 distinct ids together prove one block
    // without gaps or repeats.
    EXPECT_EQ(rs.rows[0][0].toLongLong(), before + 1);
    EXPECT_EQ(rs.rows[0][1].toLongLong(), before + 95);
    EXPECT_EQ(rs.rows[0][2].toInt(), 95);
    EXPECT_EQ(moneyOf(rs.rows[0][3]), Money::fromInt(95 * 96 / 2));
    // The counter stands after the block: the next id is not one of it.
    EXPECT_EQ(NextCounterId(con, QStringLiteral("_NotaContabilaDetail")), before + 96);
    // Each side row belongs to the line that carried it.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail_Ex X "
                                        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = X.IdSpatiu "
                                        "and L.IdAccountingNoteDetail = X.IdAccountingNoteDetail "
                                        "where L.Explicatie = 'linia ' || substr(X.Cod, 2)"))
                  .toInt(),
              31);
    // The same check for deductible values: each equals the debit amount of its own line, and
    // amounts differ from line to line, so a swapped row would not match.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail_Values V "
                                        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = V.IdSpatiu "
                                        "and L.IdAccountingNoteDetail = V.IdAccountingNoteDetail "
                                        "where L.DebitValue = V.ValoareDeductibila"))
                  .toInt(),
              31);
}

TEST(SplitAmountByPercents, SharesAddUpToTheAllocatedPart)
{
    struct Case {
        const char* total;
        QList<const char*> percents;
        QList<const char*> shares;
    };
    // Percentages need not reach 100: 10 and 20 percent of 10 give 1 and 2, and the other 7 stays
    // unallocated. When an amount is too small to divide, as with 0.0001 in halves, the first
    // share is 0 and the last takes it all. A negative total gives negative shares.
    const QList<Case> cases = {
        {"0.0001", {"50", "50"}, {"0", "0.0001"}},
        {"100", {"25", "25", "25"}, {"25", "25", "25"}},
        {"100", {"100"}, {"100"}},
        {"0.01", {"50", "50"}, {"0.005", "0.005"}},
        {"99.99", {"20", "30", "50"}, {"19.998", "29.997", "49.995"}},
        {"10", {"10", "20"}, {"1", "2"}},
        {"-7", {"70", "30"}, {"-4.9", "-2.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        QList<Money> percents, expected;
        for (const char* p : c.percents)
            percents << m(p);
        for (const char* p : c.shares)
            expected << m(p);
        EXPECT_EQ(SplitAmountByPercents(m(c.total), percents), expected);
    }
}

// Parameterised tests run only once they are instantiated; the plain percentage test above does
// not depend on this line.
PV_INSTANTIATE_DB_TEST(NoteWriterTest);

} // namespace
