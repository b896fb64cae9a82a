// User-defined accounting documents on both engines: a confirmed document
// posts to notes by the models linked to its definition, each element's
// value being the definition's formula over the document's fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "ledger/database/ModelApplication.h"
#include "ledger/database/UserDocuments.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "tests/support/FinancialYearFixture.h"
#include "tests/ledger/documents/UserDocumentsFixture.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::ledger;

namespace {

// Takes one accounting document through posting and compares the rows left in the database. SetUp
// stores document 50 with its values; a test then changes its flags with setState or a formula
// with setFormula, calls doNotaFrom to run the posting procedure, and reads the result back with
// noteLines. These helpers share the fixture's connection, and a changed flag or formula shows in
// the notes only after the next doNotaFrom.
class UserDocumentsTest : public pv::test::DbTest {
protected:
    // The definition of UserDocumentsFixture.h and document 50 of it with
    // two lines, unconfirmed.
    void SetUp() override
    {
        pv::test::DbTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns from that function alone, so it is
        // checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = connection();
        pv::test::addOpenFinancialYear(con, 2025);
        pv::test::seedUserDocumentDefinition(con);
        // Both flags start at 0, the state that must post nothing. Type 905 is the one noteLines
        // expects on the notes, and version 900 matches the values written below.
        con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, Data, Numar, IsAnulat, IsConfirmat, "
                                   "IdTipDocumentContabil, IdDocumentDefVersion, IdDocumentCont) "
                                   "values (50, :data, '17', 0, 0, 905, 900, 901)"),
                    db::params({{QStringLiteral("data"), QDateTime(QDate(2025, 4, 2), QTime(0, 0))}}));
        ModelDocumentValues doc;
        doc.idDocumentDefVersion = 900;
        doc.header.insert(QStringLiteral("nrcontract"), QStringLiteral("C-1"));
        // The two lines give sum(valoare) = 100 + 50.25 = 150.25 and sum(tva) = 19 + 9.55 = 28.55,
        // the amounts the first test expects.
        doc.lines.append({{QStringLiteral("valoare"), 100}, {QStringLiteral("tva"), 19}});
        doc.lines.append({{QStringLiteral("valoare"), 50.25}, {QStringLiteral("tva"), 9.55}});
        WriteModelDocument(con, 50, doc);
    }

    // The short number is an offset: 13 means 9013, the number the second test also uses as
    // IdElemModelContare.
    void setFormula(int elem, const QString& formula) { pv::test::setDefinitionFormula(connection(), 9000 + elem, formula); }

    void setState(int confirmat, int anulat)
    {
        connection().execute(QStringLiteral("update _C_Document set IsConfirmat = :c, IsAnulat = :a where IdDocumentC = 50"),
                             db::params({{QStringLiteral("c"), confirmat}, {QStringLiteral("a"), anulat}}));
    }

    // Returns the procedure's own result, read from the same Params after the call: the tests
    // expect 1 for a posted document and 0 for none. A refusal arrives as db::DbError.
    int doNotaFrom()
    {
        auto& con = connection();
        db::Params p;
        p.set(QStringLiteral("@IdDocumentC"), 50);
        p.set(QStringLiteral("@DataDocument"), QDateTime(QDate(2025, 4, 2), QTime(0, 0)));
        p.set(QStringLiteral("@NrDocument"), QStringLiteral("17"));
        con.callProcedure(QStringLiteral("_C_DoNotaFrom"), p);
        return p.value(QStringLiteral("@RETURN_VALUE")).toInt();
    }

    // The lines of the document's notes as "debit=credit value", sorted.
    QStringList noteLines()
    {
        // Starts from the link table, so a note no longer linked to document 50 is not listed;
        // tests that must see such leftovers count the tables directly.
        const auto rs = connection().select(QStringLiteral(
            "select D.Symbol, C.Symbol, L.DebitValue, N.DocumentNumber, N.IdTipDocumentContabil "
            "from _C_DocumentXAccountingNote X "
            "inner join _C_AccountingNote_All N on N.IdSpatiu = X.IdSpatiu and N.IdAccountingNote = X.IdAccountingNote "
            "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
            "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
            "inner join _C_Account C on C.IdAccount = L.IdCreditAccount where X.IdDocumentC = 50"));
        QStringList out;
        for (const auto& r : rs.rows) {
            EXPECT_EQ(r[3].toString(), QStringLiteral("17"));
            EXPECT_EQ(r[4].toInt(), 905);
            out << QStringLiteral("%1=%2 %3").arg(r[0].toString(), r[1].toString(),
                                                  pv::test::moneyOf(r[2]).toPlainString());
        }
        // The select has no order, so the text order is fixed here: "371=401" comes before
        // "4426=401".
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(UserDocumentsTest, OnlyAConfirmedDocumentPostsAndEverySaveReplacesItsNotes)
{
    auto& con = connection();
    EXPECT_EQ(doNotaFrom(), 0);
    EXPECT_TRUE(noteLines().isEmpty());

    setState(1, 0);
    const QStringList expected = {QStringLiteral("371=401 150.25"), QStringLiteral("4426=401 28.55")};
    EXPECT_EQ(doNotaFrom(), 1);
    EXPECT_EQ(noteLines(), expected);
    // The note's document reference names the document.
    EXPECT_EQ(pv::test::countRows(con, QStringLiteral("select 1 from _C_DocXDocument X inner join _C_AccountingNote_All N "
                                                      "on N.IdDoc = X.IdDoc where X.IdDocumentC = 50")),
              1);

    // Saving again gives the same note, not a second one.
    EXPECT_EQ(doNotaFrom(), 1);
    EXPECT_EQ(noteLines(), expected);
    // Counts the whole table, which also catches an old note left behind without its link to the
    // document.
    EXPECT_EQ(pv::test::countRows(con, QStringLiteral("select 1 from _C_AccountingNote_All")), 1);

    // A cancelled document loses its notes.
    setState(1, 1);
    EXPECT_EQ(doNotaFrom(), 0);
    EXPECT_EQ(pv::test::countRows(con, QStringLiteral("select 1 from _C_AccountingNote_All")), 0);
    // Detail lines are counted apart from their notes, since noteLines would not show orphans.
    EXPECT_EQ(pv::test::countRows(con, QStringLiteral("select 1 from _C_AccountingNoteDetail")), 0);
}

TEST_P(UserDocumentsTest, AFaultyFormulaRollsTheSaveBackWithTheEarlierNotesKept)
{
    auto& con = connection();
    setState(1, 0);
    // The earlier note with its two lines is the state that the failures below must leave intact.
    ASSERT_EQ(doNotaFrom(), 1);
    struct Case {
        const char* formula;
        const char* message;
    };
    for (const Case& c : {Case{"sum(Nimic)", "Nimic"}, Case{"sum(Valoare) +", "Expresie"}}) {
        setFormula(13, QLatin1String(c.formula));
        // Opened after setFormula, so the rollback undoes what doNotaFrom did but leaves the
        // faulty formula in place.
        db::TransactionScope tran(con);
        try {
            doNotaFrom();
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
        tran.rollback();
        EXPECT_EQ(noteLines().size(), 2) << c.formula;
    }
    // An element whose account is not in the chart refuses the note.
    con.execute(QStringLiteral("update _C_ElemModelContare set CreditAccountSymbol = '5311' where IdElemModelContare = 9013"));
    // Puts a valid formula back, leaving the missing account as the one reason for refusal.
    setFormula(13, QStringLiteral("sum(Valoare)"));
    // No transaction is opened here, so the call itself must leave the earlier two lines as they
    // were.
    EXPECT_THROW(doNotaFrom(), db::DbError);
    EXPECT_EQ(noteLines().size(), 2);
}

} // namespace

PV_INSTANTIATE_DB_TEST(UserDocumentsTest);
