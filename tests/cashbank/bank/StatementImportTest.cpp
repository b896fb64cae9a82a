// A statement file written into the statement's rows on both engines: the
// demo's imported statement; the rows of the statement's own account with
// their proposed kinds and recognised partners; refusals that write
// nothing; a re-import that replaces the rows unless one became a document;
// the processing of the rows through the kinds' makers, all or nothing; the
// chain of balances of an account's statements.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <thread>

#include "cashbank/database/Mt940Reader.h"
#include "cashbank/database/StatementImport.h"
#include "platform/db/TransactionScope.h"
#include "tests/cashbank/bank/StatementFiles.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::cashbank;
using pv::test::BankTransaction;

namespace {

// The tests share this path: newStatement writes an empty statement, import reads a made-up bank
// file into it, and rowsOf or count read the tables back. refusalOf is import with the refusal
// turned into text. They all work on the fixture's one connection, so a test sees what its earlier
// steps committed.
class StatementImportTest : public pv::test::DbTest {
protected:
    QString demoCompanyPassword() const override { return QStringLiteral("demo-password"); }

    // A new statement of the demo's own account over [start, end].
    qint64 newStatement(QDate start, QDate end, int number = 60)
    {
        auto& con = connection();
        // The id follows from the number: the default 60 gives 900060, and 61 gives 900061. A test
        // that needs more than one statement must pass a different number for each, or they would
        // share both id and number.
        const qint64 id = 900000 + number;
        // A statement is two rows under one id, the note master here and the bank statement below.
        // Processing and balances find the statement by this id, so both rows must carry it.
        con.execute(QStringLiteral("insert into _C_AccountingNoteMaster (IdAccountingNoteMaster, IdDocumentC, IdSpatiu) "
                                   "values (:Id, 0, 1)"),
                    db::params({{QStringLiteral("Id"), id}}));
        // Both balances start at 0 and the statement is neither cancelled nor confirmed.
        // DataInitial and Data bound the period; the import refuses transactions before the start.
        // An empty QTime with a valid date means midnight in Qt, so both bounds are stored as the
        // start of their day.
        con.execute(QStringLiteral("insert into _ExtrasCont (IdAccountingNoteMaster, IdContBanca, SoldInitial, SoldFinal, "
                                   "DataInitial, Data, Numar, IsAnulat, IsConfirmat) "
                                   "values (:Id, 101, 0, 0, :a, :b, :n, 0, 0)"),
                    db::params({{QStringLiteral("Id"), id},
                                {QStringLiteral("a"), QDateTime(start, QTime())},
                                {QStringLiteral("b"), QDateTime(end, QTime())},
                                {QStringLiteral("n"), number}}));
        return id;
    }

    StatementImportResult import(qint64 statement, const QByteArray& file, bool replace = false)
    {
        auto& con = connection();
        // The commit comes last, so a refusal thrown while the file is read or its rows are
        // written leaves before it. The tests for refused files rely on this to find no rows. The
        // path is passed only as the file's name; the bytes come from memory.
        db::TransactionScope tran(con);
        const StatementImportResult r =
            ImportStatementRows(con, statement, ReadMt940(file, QStringLiteral("/tmp/extras.sta")), replace);
        tran.commit();
        return r;
    }

    QString refusalOf(qint64 statement, const QByteArray& file, bool replace = false)
    {
        // An empty result means the file was accepted, and then its rows are committed and stay in
        // the statement. Only the two refusal types are turned into text; another exception goes
        // on to the test and fails it.
        try {
            import(statement, file, replace);
        } catch (const BankFileError& e) {
            return e.message();
        } catch (const db::DbError& e) {
            return e.message();
        }
        return QString();
    }

    QStringList rowsOf(qint64 statement)
    {
        // Ordered by the line in the file, so the expected lists can be written in the bank's
        // order whatever order the engine stores the rows in.
        const db::ResultSet rs = connection().select(
            QStringLiteral("select Data, TipTran, IdTipDocument, IdPartener, Debit, Credit, Referinta, Descriere "
                           "from _ExtrasOnline where IdAccountingNoteMaster = :Id order by LiniaFisier"),
            db::params({{QStringLiteral("Id"), statement}}));
        QStringList out;
        // Each row becomes one line that reads the same on both engines: storedMoney takes the
        // amount in whichever type it comes, and bankAmountText prints two decimals with a comma
        // and no sign, so 1500 reads 1500,00. A null partner prints as a dash.
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1 %2 kind=%3 partner=%4 D=%5 C=%6 ref=%7 [%8]")
                       .arg(r[0].toDateTime().date().toString(Qt::ISODate), r[1].toString(), r[2].toString(),
                            r[3].isNull() ? QStringLiteral("-") : r[3].toString(),
                            test::bankAmountText(test::storedMoney(r[4])),
                            test::bankAmountText(test::storedMoney(r[5])), r[6].toString(), r[7].toString());
        return out;
    }

    // For a query that answers with one number. A null answer reads as 0.
    int count(const QString& sql) { return connection().scalar(sql).toInt(); }
};

} // namespace

TEST_P(StatementImportTest, TheDemoStatementHoldsTheRowsOfItsFileAndItsCollectionBecameADocument)
{
    auto& con = connection();
    // The demo's imported statement is found by its number, 52; its id is not fixed here.
    const qint64 demo = con.scalar(QStringLiteral("select IdAccountingNoteMaster from _ExtrasCont where Numar = 52")).toLongLong();
    // The client is found by the account the bank names.
    const db::ResultSet client = con.select(QStringLiteral(
        "select E.IdPartener, E.IdDocumentFinanciar, E.ValoareDisponibila from _ExtrasOnline E "
        "where E.IdAccountingNoteMaster = :s and E.IdTipDocument = -250"),
        db::params({{QStringLiteral("s"), demo}}));
    // An assertion that stops the test, because the lines below read the first row. It also says
    // that exactly one of the demo's rows was taken for a client collection.
    ASSERT_EQ(client.rowCount(), 1);
    const QString partner = client.rows[0][0].toString();
    ASSERT_FALSE(partner.isEmpty());
    // The bank's references are RNC, the day as yyMMdd and a running number. For a demo year
    // ending in 24 the first row has RNC240315001 and the second RNC240315002.
    const QString ref = QStringLiteral("RNC") + test::bankDay(15);
    // The row's description carries the client's account after ?31, so the expected text needs it.
    // The minimum makes the choice repeatable if the client has several accounts.
    const QString clientAccount =
        con.scalar(QStringLiteral("select min(NrCont) from _ContBanca where IdFirma = ") + partner).toString();
    const QString supplier =
        con.scalar(QStringLiteral("select IdFirma from _Firma where Nume = 'Medimpact Logistic SRL'")).toString();
    ASSERT_FALSE(supplier.isEmpty());
    // The three rows cover three ways to a kind and a partner: a credit with a known account is a
    // collection (-250), a debit that only names the supplier in its text is a payment (2032), and
    // a bank charge (NCHG) gets kind 4401 and no partner.
    EXPECT_EQ(test::text(rowsOf(demo)),
              test::text(QStringList{test::isoDay(15) + QStringLiteral(" NTRF kind=-250 partner=") + partner
                                         + QStringLiteral(" D=0,00 C=1500,00 ref=FC 0042//") + ref
                                         + QStringLiteral("001 [166?20Plata factura FC 0042?31") + clientAccount
                                         + QStringLiteral("?32Client demo]"),
                                     // The supplier is named in the text only.
                                     test::isoDay(15) + QStringLiteral(" NTRF kind=2032 partner=") + supplier
                                         + QStringLiteral(" D=820,50 C=0,00 ref=OP 117//")
                                         + ref + QStringLiteral("002 [Plata furnizor Medimpact Logistic SRL factura 5531]"),
                                     test::isoDay(15) + QStringLiteral(" NCHG kind=4401 partner=- D=12,00 C=0,00 ref=NONREF "
                                                                       "[Comision administrare cont]")}));
    // The collection is a confirmed bank collection of the client, dated
    // inside the open periods, allocated what its row allocated; the
    // payment and the fee wait for the user.
    const db::ResultSet doc = con.select(
        QStringLiteral("select D.IdTipDocument, D.IdPartener, D.IsConfirmat, D.ValDocument, D.Data, "
                       "(select sum(A.Valoare) from _DocIncasareXFactOut A where A.IdDocumentFinanciar = D.IdDocumentFinanciar), "
                       "(select sum(X.Valoare) from _ExtrasOnlineDetail X inner join _ExtrasOnline E on E.IdExtrasOnline = X.IdExtrasOnline "
                       " where E.IdDocumentFinanciar = D.IdDocumentFinanciar) "
                       "from _DocumentFinanciar D where D.IdDocumentFinanciar = :d"),
        db::params({{QStringLiteral("d"), client.rows[0][1]}}));
    ASSERT_EQ(doc.rowCount(), 1);
    EXPECT_EQ(doc.rows[0][0].toInt(), KindBankCollection);
    EXPECT_EQ(doc.rows[0][1].toString(), partner);
    EXPECT_EQ(doc.rows[0][2].toInt(), 1);
    EXPECT_EQ(test::storedMoney(doc.rows[0][3]), Money::fromInt(1500));
    EXPECT_EQ(doc.rows[0][4].toDateTime().date(), test::marchDay(15));
    // A sum over no rows is null, and storedMoney reads null as zero. Without this check a
    // document with no allocations and a row with none would pass the comparison below as 0 equal
    // to 0.
    EXPECT_GT(test::storedMoney(doc.rows[0][5]), Money());
    EXPECT_EQ(test::storedMoney(doc.rows[0][5]), test::storedMoney(doc.rows[0][6]));
    // The collection's date must fall in exactly one open period: none would mean a document in
    // closed books, and two would mean periods that overlap.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_AccountPeriod where State = 1 and StartDate <= '%1' and EndDate >= '%1'")
                        .arg(test::marchDay(15).toString(Qt::ISODate))),
              1);
    // Of the three rows only the collection was processed, so the payment and the fee are left
    // with Prelucrat = 0.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1 and Prelucrat = 0").arg(demo)),
              2);
}

TEST_P(StatementImportTest, RowsOfTheOwnAccountGetTheirKindsAndPartners)
{
    const QString partnerAccount =
        connection().scalar(QStringLiteral("select NrCont from _ContBanca where IdContBanca = 1001")).toString();
    // The period is the 18th alone, while the file below opens on the 17th and its last
    // transaction is of the 19th. Neither stops the import: the period's start is held against the
    // transactions, not the opening balance, and a transaction after the end is taken.
    const qint64 statement = newStatement(test::marchDay(18), test::marchDay(18));
    // The bank's file holds another account's statement too.
    const QByteArray file =
        test::statementMessage(QStringLiteral("RO12RNCB0082000000000999"), test::bankDay(18), Money(),
                               {{test::bankDay(18), QStringLiteral("C"), QStringLiteral("9,00"), QStringLiteral("NTRF"),
                                 QStringLiteral("ALT"), QString()}},
                               QStringLiteral("OTHER"))
        + test::statementMessage(
            QStringLiteral("RNCBROBU/") + test::demoOwnAccount(), test::bankDay(17), Money::fromInt(100),
            {{test::bankDay(18), QStringLiteral("C"), QStringLiteral("250,00"), QStringLiteral("NTRF"),
              QStringLiteral("FC 9"), QStringLiteral("?20Plata FC 9?31") + partnerAccount + QStringLiteral("?32Client")},
             {test::bankDay(18), QStringLiteral("D"), QStringLiteral("75,25"), QStringLiteral("NTRF"),
              QStringLiteral("AV 3"), QStringLiteral("Avans DECONT deplasare")},
             {test::bankDay(19), QStringLiteral("D"), QStringLiteral("5,00"), QStringLiteral("NCHG"),
              QStringLiteral("NONREF"), QStringLiteral("Comision colectare RTC")}});
    const StatementImportResult r = import(statement, file);
    // The file holds four transactions, but the 9,00 of the other account is left out. The own
    // account is recognised although the bank writes its code and a slash before it.
    EXPECT_EQ(r.rows, 3);
    // The result reports the date of the latest transaction taken, here the 19th, one day past the
    // end of the statement's period.
    EXPECT_EQ(r.latest, test::marchDay(19));
    EXPECT_EQ(test::text(rowsOf(statement)),
              test::text(QStringList{test::isoDay(18) + QStringLiteral(" NTRF kind=-250 partner=1001 D=0,00 C=250,00 ref=FC 9 [?20Plata FC 9?31")
                               + partnerAccount + QStringLiteral("?32Client]"),
                           test::isoDay(18) + QStringLiteral(" NTRF kind=-110110 partner=- D=75,25 C=0,00 ref=AV 3 [Avans DECONT deplasare]"),
                           // "colectare RTC" names a cash deposit, money in: a fee taken stays a fee.
                           test::isoDay(19) + QStringLiteral(" NCHG kind=4401 partner=- D=5,00 C=0,00 ref=NONREF [Comision colectare RTC]")}));
    // What is left to allocate is the whole amount of each row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1 "
                                   "and ValoareDisponibila = Debit + Credit and Selectat = 0 and Prelucrat = 0")
                        .arg(statement)),
              3);
}

TEST_P(StatementImportTest, ARefusedFileWritesNoRow)
{
    const qint64 statement = newStatement(test::marchDay(18), test::marchDay(20));
    // In the first two cases this valid transaction stands before the bad one. A row written as
    // soon as it was read would then show up in the count, so the cases also prove that the file
    // is taken whole or not at all.
    const BankTransaction good{test::bankDay(18), QStringLiteral("C"), QStringLiteral("10,00"), QStringLiteral("NTRF"),
                               QStringLiteral("A"), QStringLiteral("Bun")};
    // Wraps the transactions in a message of the statement's own account with a zero opening
    // balance, so that only the transaction under test can cause the refusal.
    const auto own = [&](QList<BankTransaction> txs) {
        return test::statementMessage(test::demoOwnAccount(), test::bankDay(18), Money(), txs);
    };
    struct Refused {
        const char* name;
        QByteArray file;
        QString refusal;
    };
    // Each case breaks one rule: the length of the description, the start of the period (the 17th
    // against the 18th), and the account. The refusal is matched as a part of the message, since
    // the first case gives only a piece of it.
    const Refused cases[] = {
        {"a description longer than a row keeps",
         own({good, {test::bankDay(18), QStringLiteral("C"), QStringLiteral("1,00"), QStringLiteral("NTRF"),
                     QStringLiteral("B"), QString(4001, QLatin1Char('x'))}}),
         QStringLiteral("descrierea tranzactiei are 4001 caractere")},
        {"a transaction before the statement's period",
         own({good, {test::bankDay(17), QStringLiteral("D"), QStringLiteral("1,00"), QStringLiteral("NTRF"),
                     QStringLiteral("B"), QString()}}),
         QStringLiteral("Fisierul contine inregistrari cu data mai mica decat perioada extrasului!")},
        {"another account's file",
         test::statementMessage(QStringLiteral("RO12RNCB0082000000000999"), test::bankDay(18), Money(), {good}),
         QStringLiteral("Fisierul nu se refera la contul extrasului!\n\nRO12RNCB0082000000000999")},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // The call after the shift operator runs only when the check fails, so a passing case
        // imports its file once.
        EXPECT_TRUE(refusalOf(statement, c.file).contains(c.refusal)) << refusalOf(statement, c.file).toStdString();
        // The cases share one statement, so it must be empty after each. A row left behind would
        // make the next file fail as a repeated import, with a different message from the one
        // expected.
        EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1").arg(statement)), 0);
    }
    // The account written in groups is the same account.
    QString grouped = test::demoOwnAccount();
    // Spaces go in from the end towards the start, at 20, 16, 12, 8 and 4, so that an insertion
    // does not shift the positions still to come. The 24 characters become RO49 RNCB 0082 0000
    // 0000 0101.
    for (int at = 20; at > 0; at -= 4)
        grouped.insert(at, QLatin1Char(' '));
    EXPECT_EQ(import(statement, test::statementMessage(grouped, test::bankDay(18), Money(), {good})).rows, 1);
}

TEST_P(StatementImportTest, AReimportReplacesTheRowsUntilOneBecameADocument)
{
    auto& con = connection();
    const qint64 statement = newStatement(test::marchDay(18), test::marchDay(18));
    // Builds a file of n credits, numbered so that rows can be told apart: file(2) holds 1,00 with
    // reference R1 and 2,00 with reference R2. The row counts after each import then show which
    // file the rows came from.
    const auto file = [](int n) {
        QList<BankTransaction> txs;
        for (int i = 1; i <= n; ++i)
            txs << BankTransaction{test::bankDay(18), QStringLiteral("C"), QStringLiteral("%1,00").arg(i),
                                   QStringLiteral("NTRF"), QStringLiteral("R%1").arg(i), QString()};
        return test::statementMessage(test::demoOwnAccount(), test::bankDay(18), Money(), txs);
    };
    import(statement, file(1));
    const qint64 first = con.scalar(QStringLiteral("select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = %1")
                                        .arg(statement))
                             .toLongLong();
    // An allocation is hung on the first row by hand, to see that replacing the rows removes what
    // depends on them too.
    con.execute(QStringLiteral("insert into _ExtrasOnlineDetail (IdExtrasOnlineDetail, IdExtrasOnline, IdSpatiu, IdDocument, "
                               "Valoare) values (990001, %1, 1, 5, 1)")
                    .arg(first));
    // Without the replace flag a second file is refused as soon as the statement has rows, even
    // though none of them has been processed.
    EXPECT_EQ(refusalOf(statement, file(2)), QStringLiteral("Extrasul are deja randuri citite din fisier!"));
    // The result is two rows and not three: the old R1 is removed before the new R1 and R2 are
    // written.
    EXPECT_EQ(import(statement, file(2), true).rows, 2);
    EXPECT_EQ(rowsOf(statement).size(), 2);
    // The old row's id is gone, so a replaced row is a new row, not an updated one. An id kept
    // from before a repeated import no longer finds anything.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdExtrasOnline = %1").arg(first)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnlineDetail where IdExtrasOnlineDetail = 990001")), 0);

    // Only the mark is set and no document is linked. That is enough to block the import, which
    // goes by Prelucrat, and the message below counts the one marked row.
    con.execute(QStringLiteral("update _ExtrasOnline set Prelucrat = 1 where IdAccountingNoteMaster = %1 and Referinta = 'R2'")
                    .arg(statement));
    // The replace flag does not get past a processed row. The file has three transactions, so the
    // two rows counted afterwards are the old ones.
    EXPECT_EQ(refusalOf(statement, file(3), true),
              QStringLiteral("Extrasul are 1 randuri prelucrate in documente: fisierul nu se mai poate reimporta!"));
    EXPECT_EQ(rowsOf(statement).size(), 2);
}

TEST_P(StatementImportTest, ProcessingRunsTheKindsMakersAllOrNothing)
{
    auto& con = connection();
    const qint64 statement = newStatement(test::marchDay(18), test::marchDay(18));
    import(statement,
           test::statementMessage(test::demoOwnAccount(), test::bankDay(18), Money(),
                                  {{test::bankDay(18), QStringLiteral("C"), QStringLiteral("10,00"),
                                    QStringLiteral("NTRF"), QStringLiteral("A"), QString()},
                                   {test::bankDay(18), QStringLiteral("D"), QStringLiteral("1,00"),
                                    QStringLiteral("NDDT"), QStringLiteral("B"), QString()}}));
    int made = 0;
    // The program's own maker of the kind comes back after the test.
    const StatementRowMaker own = FindStatementRowMaker(KindBankCollection);
    // This maker stands in for the program's own, creates no document and returns a made-up id,
    // 777, which the processing must store on the row. It holds references to this test's local
    // variables, so it must not stay registered once the test ends.
    RegisterStatementRowMaker(KindBankCollection, [&](db::Connection&, const StatementRow& row) {
        ++made;
        EXPECT_EQ(row.statementId, statement);
        EXPECT_EQ(row.columns.value(QStringLiteral("Referinta")).toString(), QStringLiteral("A"));
        return qint64(777);
    });
    // Processing takes only the selected rows, and the import leaves them unselected. Both rows
    // are selected here, so that the one without a maker meets the one that has one.
    con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 1 where IdAccountingNoteMaster = %1").arg(statement));
    // The C++ makers are reached through the procedure's name, the same way on both engines. A
    // refusal leaves by exception before the commit, so marks made in the same run are not kept.
    const auto process = [&](qint64 id) {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), id);
        p.set(QStringLiteral("@NumeFisier"), QStringLiteral("/tmp/extras.sta"));
        con.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
        tran.commit();
    };
    // The debit's kind (none for a direct debit) has no maker: no maker runs,
    // nothing is marked.
    EXPECT_THROW(process(statement), db::DbError);
    // Row A has a maker and stands first in the file, yet the maker was not called: a missing
    // maker has to be found before the first document is made.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where Prelucrat = 1 and IdAccountingNoteMaster = %1")
                        .arg(statement)),
              0);
    // A file path alone names no statement.
    EXPECT_THROW(process(0), db::DbError);
    // With B no longer selected, the same call succeeds for A alone. The earlier refusal left
    // nothing behind that would stand in its way.
    con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 0 where Referinta = 'B'"));
    process(statement);
    // Put back before the checks below, so a failed check cannot leave the test's maker in place
    // for the tests that follow.
    RegisterStatementRowMaker(KindBankCollection, own);
    EXPECT_EQ(made, 1);
    // The id returned by the maker is stored on the row together with the mark, which ties the row
    // to its document.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where Prelucrat = 1 and IdDocumentFinanciar = 777 "
                                   "and Referinta = 'A'")),
              1);
    // Processed rows are not made again.
    process(statement);
    EXPECT_EQ(made, 1);
}

// Documents of kinds with no posting template are made without notes:
// each gets its one link row, as a document saved by its screen does,
// and the documents that were posted keep only their own links.
TEST_P(StatementImportTest, DocumentsThatWereNotPostedAreLinkedOnce)
{
    auto& con = connection();
    const qint64 statement = newStatement(test::marchDay(18), test::marchDay(18));
    const QString account = con.scalar(QStringLiteral("select min(CB.NrCont) from _ContBanca CB inner join _Firma F on "
                                                      "F.IdFirma = CB.IdFirma where F.IsClient = 1 and F.IsActiv = 1"))
                                .toString();
    // The account in the description is what gives the three rows their partner. With an empty one
    // they would get none, and the expected kinds would not come out.
    ASSERT_FALSE(account.isEmpty());
    import(statement, test::statementMessage(test::demoOwnAccount(), test::bankDay(18), Money(),
                                             {{test::bankDay(18), QStringLiteral("C"), QStringLiteral("10,00"),
                                               QStringLiteral("NTRF"), QStringLiteral("A"), QStringLiteral("?31") + account},
                                              {test::bankDay(18), QStringLiteral("C"), QStringLiteral("20,00"),
                                               QStringLiteral("NTRF"), QStringLiteral("B"), QStringLiteral("?31") + account},
                                              {test::bankDay(18), QStringLiteral("D"), QStringLiteral("5,00"),
                                               QStringLiteral("NTRF"), QStringLiteral("C"), QStringLiteral("?31") + account}}));
    // The collections lose their template; the payment keeps its own.
    con.execute(QStringLiteral("delete from _C_MachetaContareXTipTran where IdTipTran = -250"));
    // All three rows are processed in one run. A and B are collections of one partner, so a link
    // made per run or per partner, instead of per document, would show up in the counts below.
    con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 1 where IdAccountingNoteMaster = %1").arg(statement));
    {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), statement);
        p.set(QStringLiteral("@NumeFisier"), QString());
        con.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
        tran.commit();
    }
    QStringList made;
    // Each document becomes a short text: the row's reference, the document's kind, the number of
    // its links, and the number of those that point to a posted note (IdDoc not null).
    for (const auto& r : con.select(QStringLiteral(
        "select E.Referinta || ' ' || cast(D.IdTipDocument as varchar(10)) || ' ' || "
        "cast((select count(*) from _C_DocXDocument L where L.IdSpatiu = D.IdSpatiu "
        "and L.IdDocumentFinanciar = D.IdDocumentFinanciar) as varchar(5)) || ' ' || "
        "cast((select count(*) from _C_DocXDocument L where L.IdSpatiu = D.IdSpatiu "
        "and L.IdDocumentFinanciar = D.IdDocumentFinanciar and L.IdDoc is not null) as varchar(5)) "
        "from _ExtrasOnline E inner join _DocumentFinanciar D on D.IdDocumentFinanciar = E.IdDocumentFinanciar "
        "where E.IdAccountingNoteMaster = %1 order by E.Referinta").arg(statement)).rows)
        made << r[0].toString();
    // A and B have one link and none with a note, because their kind lost its template. C was
    // posted and has one link, with its note; a second, empty link would make it read 2 1.
    EXPECT_EQ(made, (QStringList{QStringLiteral("A -250 1 0"), QStringLiteral("B -250 1 0"), QStringLiteral("C 2032 1 1")}));
    // Each document has its partner's first work point and the currency of
    // the statement's own account.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline E inner join _DocumentFinanciar D on "
                                   "D.IdDocumentFinanciar = E.IdDocumentFinanciar where E.IdAccountingNoteMaster = %1 "
                                   "and D.IdPunctLucru = (select min(P.IdPunctLucru) from _PunctLucru P where P.IdFirma = "
                                   "E.IdPartener) and D.IdValuta = (select C.IdValuta from _ContBanca C where "
                                   "C.IdContBanca = E.IdContBanca)")
                        .arg(statement)),
              3);
}

TEST_P(StatementImportTest, EachStatementOpensWithTheClosingBalanceOfTheOneBefore)
{
    auto& con = connection();
    const qint64 first = con.scalar(QStringLiteral("select IdAccountingNoteMaster from _ExtrasCont where Numar = 52")).toLongLong();
    const qint64 second = newStatement(test::marchDay(18), test::marchDay(18));
    // Adds one movement to a statement. The value is signed and goes straight into the closing
    // balance: 500 raises it by 500 and -200 lowers it by 200. The note ids passed in must differ
    // from each other.
    const auto line = [&](qint64 statement, int note, int value) {
        con.execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                                   "IdAccountingNoteMaster, Valoare, TipCont) values (1, %1, %2, %3, 'D')")
                        .arg(note)
                        .arg(statement)
                        .arg(value));
    };
    const auto validate = [&](qint64 statement) {
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), statement);
        con.callProcedure(QStringLiteral("_C_ValideazaSolduriExtrasCont"), p);
    };
    // Shows a statement as opening and closing balance without decimals, with a word added when it
    // is confirmed, so that one comparison covers both balances and the mark.
    const auto state = [&](qint64 statement) {
        const db::ResultSet rs = con.select(
            QStringLiteral("select SoldInitial, SoldFinal, IsConfirmat from _ExtrasCont where IdAccountingNoteMaster = %1")
                .arg(statement));
        return QStringLiteral("%1 -> %2%3")
            .arg(test::storedMoney(rs.rows[0][0]).toString(0), test::storedMoney(rs.rows[0][1]).toString(0))
            .arg(rs.rows[0][2].toInt() == 1 ? QStringLiteral(" finalised") : QString());
    };
    line(first, 9001, 500);
    line(second, 9002, -200);
    // Only the second statement is validated, yet the first one's new line counts too: 10000 + 500
    // = 10500 closes the first and opens the second, and 10500 - 200 = 10300 closes the second.
    validate(second);
    EXPECT_EQ(state(first), QStringLiteral("10000 -> 10500"));
    EXPECT_EQ(state(second), QStringLiteral("10500 -> 10300"));
    con.execute(QStringLiteral("update _ExtrasCont set IsConfirmat = 1 where IdAccountingNoteMaster = %1").arg(second));
    // Validating a finalised statement whose balances still fit changes nothing and keeps its
    // mark.
    validate(second);
    EXPECT_EQ(state(second), QStringLiteral("10500 -> 10300 finalised"));
    // The earlier statement changes: the later finalised one no longer
    // fits and is opened again with the new balance.
    line(first, 9003, 100);
    // The call on the first statement carries on to the later one: 10000 + 500 + 100 = 10600, and
    // from there 10600 - 200 = 10400.
    validate(first);
    EXPECT_EQ(state(first), QStringLiteral("10000 -> 10600"));
    EXPECT_EQ(state(second), QStringLiteral("10600 -> 10400"));
    // Two statements of one account cannot cover the same day.
    const qint64 overlapping = newStatement(test::marchDay(18), test::marchDay(19), 61);
    EXPECT_THROW(validate(overlapping), db::DbError);
}

// Two users process one statement at once: the row becomes one document.
// The first session holds its processing open while the second starts its
// own; the second waits on the row and then finds it taken (or, started
// after the commit, finds nothing to do). The row allocates half of the
// invoice's rest, so the invoices' own check would not catch a second
// document.
TEST_P(StatementImportTest, TwoUsersProcessingOneStatementMakeOneDocument)
{
    auto& con = connection();
    const qint64 statement = newStatement(test::marchDay(18), test::marchDay(18));
    // Looks for a confirmed, uncancelled client invoice that still has more than 2 to pay and
    // whose client has a bank account. An invoice with no allocations has no row in the joined
    // view, so the missing sum counts as zero.
    const db::ResultSet invoice = con.select(QStringLiteral(
        "select D.IdDocument, D.IdPartener, F.ValDePlata - coalesce(V.Alocate, 0), CB.NrCont from _Document D "
        "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
        "left join _vwFacturaRestDePlataTotal V on V.IdSpatiu = D.IdSpatiu and V.IdDocument = D.IdDocument "
        "inner join _ContBanca CB on CB.IdFirma = D.IdPartener "
        "where D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (802, -1005, -120002, -300001) "
        "and F.ValDePlata - coalesce(V.Alocate, 0) > 2 order by D.IdDocument"));
    ASSERT_FALSE(invoice.isEmpty()) << "the demo has an open client invoice of a client with an account";
    // Rounded to two decimals, because the bank's file and the search for the document further
    // down both write the amount that way. A rest of 1500 gives 750,00.
    const Money half = Money::fromDouble(test::storedMoney(invoice.rows[0][2]).toDouble() / 2).rounded(2);
    import(statement, test::statementMessage(test::demoOwnAccount(), test::bankDay(18), Money(),
                                             {{test::bankDay(18), QStringLiteral("C"), test::bankAmountText(half),
                                               QStringLiteral("NTRF"), QStringLiteral("DOI"),
                                               QStringLiteral("?31") + invoice.rows[0][3].toString()}}));
    const QVariant row = con.scalar(QStringLiteral("select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = %1")
                                        .arg(statement));
    // The row is allocated to the invoice by hand, for its whole amount, since the import itself
    // does not choose this invoice.
    con.execute(QStringLiteral("insert into _ExtrasOnlineDetail (IdExtrasOnlineDetail, IdExtrasOnline, IdSpatiu, IdDocument, "
                               "Valoare) values (990002, :r, -1, :d, :v)"),
                db::params({{QStringLiteral("r"), row}, {QStringLiteral("d"), invoice.rows[0][0]},
                            {QStringLiteral("v"), QVariant::fromValue(half)}}));
    con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 1 where IdExtrasOnline = :r"),
                db::params({{QStringLiteral("r"), row}}));
    // The connection is a parameter because two threads run this, each on its own connection. The
    // statement's id is captured by value, so the threads share nothing through it.
    const auto process = [statement](db::Connection& c) {
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), statement);
        p.set(QStringLiteral("@NumeFisier"), QString());
        c.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
    };
    // Either outcome is accepted for the second session, a refusal or an empty run. The text is
    // kept only to explain a failed count. It is written in the thread and read after the join, so
    // the two never touch it at once.
    QString secondRefusal;
    {
        db::TransactionScope first(con);
        process(con);
        // The thread uses this test's variables by reference, which holds because it is joined
        // before the block ends. Exceptions of the processing are caught inside, since one that
        // leaves a thread's function ends the whole program.
        std::thread second([&] {
            auto other = database().connect();
            try {
                db::TransactionScope tran(*other);
                process(*other);
                tran.commit();
            } catch (const std::exception& e) {
                secondRefusal = QString::fromUtf8(e.what());
            }
        });
        // The second session is let run into the row before this commit.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The commit must come before the join. The second session may be waiting for the row that
        // this transaction holds, and joining first would leave each waiting for the other.
        first.commit();
        second.join();
    }
    // The client and the exact amount pick out the document of this row. Two documents would mean
    // that both sessions had made one from it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentFinanciar where IdTipDocument = -250 and IdPartener = %1 "
                                   "and ValDocument = %2")
                        .arg(invoice.rows[0][1].toString(), half.toString(2))),
              1)
        << secondRefusal.toStdString();
    // The surviving document is also the one the row points to, and the row is marked, so a later
    // run will not take it again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline E inner join _DocumentFinanciar D "
                                   "on D.IdDocumentFinanciar = E.IdDocumentFinanciar where E.IdExtrasOnline = %1 and E.Prelucrat = 1")
                        .arg(row.toString())),
              1);
}

// A row of the firm's own money that cannot become its document refuses
// the whole processing with the row named: nothing is made and no row is
// marked, the good row beside it included.
TEST_P(StatementImportTest, AnOwnMoneyRowThatCannotBeMadeRefusesTheProcessing)
{
    auto& con = connection();
    // Each case has the direction of the money, the kind chosen for the row, the fields the user
    // filled in, as an SQL assignment, and the end of the expected refusal. The first two set a
    // kind against its direction; the others leave out or get wrong one thing the kind needs: the
    // cash desk, the exchange rates, the date, or a partner who is a person.
    const struct {
        const char* mark;
        int kind;
        const char* completion;
        const char* refusal;
    } cases[] = {
        {"D", -220000, "IdCasa = 101, DataCasa = Data", "este pentru bani intrati, iar randul este o iesire din cont!"},
        {"C", -10006, "IdCasa = 101, DataCasa = Data", "este pentru bani iesiti, iar randul este o intrare din cont!"},
        {"D", -10006, "DataCasa = Data", "Nu aveti completata casa!"},
        {"D", -120017, "IdContBancaTransfer = 102, DataCasa = Data", "Introduceti cursurile valutelor!"},
        {"D", -120017, "IdContBancaTransfer = 102", "Nu aveti completata data banca!"},
        {"D", -110110, "IdPartener = (select min(IdFirma) from _Firma where IdPersoana is null and IdFirma > 0)",
         "partenerul avansului nu este o persoana!"},
    };
    int number = 70;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // The statements of earlier cases stay in the database, so each case takes the next
        // number: 71 with id 900071, then 72, and so on.
        const qint64 statement = newStatement(test::marchDay(18), test::marchDay(18), ++number);
        import(statement, test::statementMessage(test::demoOwnAccount(), test::bankDay(18), Money(),
                                                 {{test::bankDay(18), QLatin1String(c.mark), QStringLiteral("50,00"),
                                                   QStringLiteral("NTRF"), QStringLiteral("OWN"), QString()},
                                                  {test::bankDay(18), QStringLiteral("D"), QStringLiteral("10,00"),
                                                   QStringLiteral("NTRF"), QStringLiteral("FINE"), QString()}}));
        // The kind proposed by the import is overwritten with the one under test. The completion
        // goes in as SQL text, so DataCasa = Data copies the row's own date. The arguments are
        // filled one after another, so a completion must not contain a percent sign followed by a
        // digit.
        con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 1, IdTipDocument = %1, %2 "
                                   "where IdAccountingNoteMaster = %3 and Referinta = 'OWN'")
                        .arg(c.kind)
                        .arg(QLatin1String(c.completion))
                        .arg(statement));
        // Beside it a withdrawal that could be made on its own.
        con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 1, IdTipDocument = -10006, IdCasa = 101, DataCasa = Data "
                                   "where IdAccountingNoteMaster = %1 and Referinta = 'FINE'")
                        .arg(statement));
        // Counted after the import and before the processing, so a difference can come only from
        // the processing.
        const int before = count(QStringLiteral("select count(*) from _DocumentFinanciar"));
        QString refusal;
        try {
            db::TransactionScope tran(con);
            db::Params p;
            p.set(QStringLiteral("@IdAccountingNoteMaster"), statement);
            p.set(QStringLiteral("@NumeFisier"), QString());
            con.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
            tran.commit();
        } catch (const db::DbError& e) {
            refusal = e.message();
        }
        // The message must name the row by its reference as well as give the reason. If the
        // processing went through, the text stays empty and this check fails.
        EXPECT_TRUE(refusal.endsWith(QLatin1String(c.refusal)) && refusal.contains(QLatin1String("OWN"))) << refusal.toStdString();
        // The total would also rise if only the FINE row had become a document, so this covers
        // both rows.
        EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentFinanciar")), before);
        EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1 and Prelucrat = 1")
                            .arg(statement)),
                  0);
    }
}

// Bodies written with TEST_P run only once the suite is given its parameters; without this line
// googletest would not run the tests above.
PV_INSTANTIATE_DB_TEST(StatementImportTest);

// A company made anew, without the demo: the state budget is there for the
// debts and their payments.
namespace {
// Unlike the fixture above it gives no password for a demo company, and so it gets a database
// without the demo's data.
class EmptyCompanyTest : public pv::test::DbTest {};
} // namespace

TEST_P(EmptyCompanyTest, TheStateBudgetAndItsTreasuriesAreThereWithoutTheDemo)
{
    // Makes sure first that the demo is absent, otherwise the rows below could have come from it.
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _Document")).toInt(), 0);
    // The join gives one row for each work point of the firm, and the descending order puts
    // -100001 before -100002. The supplier flag and the supplier's own row are read apart, because
    // they differ here: the flag is 0 while one row exists.
    const auto rs = connection().select(
        QStringLiteral("select F.Nume, F.IsActiv, F.IsFurnizor, (select count(*) from _Furnizor S where S.IdFirma = F.IdFirma), "
                       "P.IdPunctLucru, P.Nume from _Firma F inner join _PunctLucru P on P.IdFirma = F.IdFirma "
                       "where F.IdFirma = -100001 order by P.IdPunctLucru desc"));
    QStringList got;
    for (const auto& r : rs.rows)
        got << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                                       r[4].toString(), r[5].toString());
    // Flags are compared as the texts 1 and 0, so both engines must hand them back as numbers; a
    // boolean would print as true or false.
    EXPECT_EQ(got, (QStringList{QStringLiteral("Bugetul de stat|1|0|1|-100001|Trezorerie - buget de stat"),
                                QStringLiteral("Bugetul de stat|1|0|1|-100002|Trezorerie - bugetul asigurarilor sociale")}));
}

PV_INSTANTIATE_DB_TEST(EmptyCompanyTest);


