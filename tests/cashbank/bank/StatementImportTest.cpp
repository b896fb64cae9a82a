// A statement file written into the statement's rows on both engines: the
// demo's imported statement; the rows of the statement's own account with
// their proposed kinds and recognised partners; refusals that write
// nothing; a re-import that replaces the rows unless one became a document;
// the processing of the rows through the kinds' makers, all or nothing; the
// chain of balances of an account's statements.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "cashbank/database/Mt940Reader.h"
#include "cashbank/database/StatementImport.h"
#include "platform/db/TransactionScope.h"
#include "tests/cashbank/bank/StatementFiles.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::cashbank;
using pv::test::BankTransaction;

namespace {

class StatementImportTest : public pv::test::DbTest {
protected:
    QString demoCompanyPassword() const override { return QStringLiteral("demo-password"); }

    // A new statement of the demo's own account over [start, end].
    qint64 newStatement(QDate start, QDate end, int number = 60)
    {
        auto& con = connection();
        const qint64 id = 900000 + number;
        con.execute(QStringLiteral("insert into _C_AccountingNoteMaster (IdAccountingNoteMaster, IdDocumentC, IdSpatiu) "
                                   "values (:Id, 0, 1)"),
                    db::params({{QStringLiteral("Id"), id}}));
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
        db::TransactionScope tran(con);
        const StatementImportResult r =
            ImportStatementRows(con, statement, ReadMt940(file, QStringLiteral("/tmp/extras.sta")), replace);
        tran.commit();
        return r;
    }

    QString refusalOf(qint64 statement, const QByteArray& file, bool replace = false)
    {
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
        const db::ResultSet rs = connection().select(
            QStringLiteral("select Data, TipTran, IdTipDocument, IdPartener, Debit, Credit, Referinta, Descriere "
                           "from _ExtrasOnline where IdAccountingNoteMaster = :Id order by LiniaFisier"),
            db::params({{QStringLiteral("Id"), statement}}));
        QStringList out;
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1 %2 kind=%3 partner=%4 D=%5 C=%6 ref=%7 [%8]")
                       .arg(r[0].toDateTime().date().toString(Qt::ISODate), r[1].toString(), r[2].toString(),
                            r[3].isNull() ? QStringLiteral("-") : r[3].toString(),
                            test::bankAmountText(test::storedMoney(r[4])),
                            test::bankAmountText(test::storedMoney(r[5])), r[6].toString(), r[7].toString());
        return out;
    }

    int count(const QString& sql) { return connection().scalar(sql).toInt(); }
};

} // namespace

TEST_P(StatementImportTest, TheDemoStatementHoldsTheRowsOfItsFile)
{
    const qint64 demo = connection().scalar(QStringLiteral("select IdAccountingNoteMaster from _ExtrasCont where Numar = 52")).toLongLong();
    EXPECT_EQ(test::text(rowsOf(demo)),
              test::text(QStringList{QStringLiteral("2024-03-15 NTRF kind=-250 partner=- D=0,00 C=1500,00 ref=FC 2024-0042//RNC240315001 "
                                          "[166?20Plata factura FC 2024-0042?31RO55BTRL0000005000012345?32Farmexim Distributie SRL]"),
                           QStringLiteral("2024-03-15 NTRF kind=2032 partner=- D=820,50 C=0,00 ref=OP 117//RNC240315002 "
                                          "[Plata furnizor Medimpact Logistic SRL factura 5531]"),
                           QStringLiteral("2024-03-15 NCHG kind=-9996 partner=- D=12,00 C=0,00 ref=NONREF "
                                          "[Comision administrare cont]")}));
}

TEST_P(StatementImportTest, RowsOfTheOwnAccountGetTheirKindsAndPartners)
{
    const QString partnerAccount =
        connection().scalar(QStringLiteral("select NrCont from _ContBanca where IdContBanca = 1001")).toString();
    const qint64 statement = newStatement(QDate(2024, 3, 18), QDate(2024, 3, 18));
    // The bank's file holds another account's statement too.
    const QByteArray file =
        test::statementMessage(QStringLiteral("RO12RNCB0082000000000999"), QStringLiteral("240318"), Money(),
                               {{QStringLiteral("240318"), QStringLiteral("C"), QStringLiteral("9,00"), QStringLiteral("NTRF"),
                                 QStringLiteral("ALT"), QString()}},
                               QStringLiteral("OTHER"))
        + test::statementMessage(
            QStringLiteral("RNCBROBU/") + test::demoOwnAccount(), QStringLiteral("240317"), Money::fromInt(100),
            {{QStringLiteral("240318"), QStringLiteral("C"), QStringLiteral("250,00"), QStringLiteral("NTRF"),
              QStringLiteral("FC 9"), QStringLiteral("?20Plata FC 9?31") + partnerAccount + QStringLiteral("?32Client")},
             {QStringLiteral("240318"), QStringLiteral("D"), QStringLiteral("75,25"), QStringLiteral("NTRF"),
              QStringLiteral("AV 3"), QStringLiteral("Avans DECONT deplasare")},
             {QStringLiteral("240319"), QStringLiteral("D"), QStringLiteral("5,00"), QStringLiteral("NCHG"),
              QStringLiteral("NONREF"), QStringLiteral("Comision colectare RTC")}});
    const StatementImportResult r = import(statement, file);
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.latest, QDate(2024, 3, 19));
    EXPECT_EQ(test::text(rowsOf(statement)),
              test::text(QStringList{QStringLiteral("2024-03-18 NTRF kind=-250 partner=1001 D=0,00 C=250,00 ref=FC 9 [?20Plata FC 9?31")
                               + partnerAccount + QStringLiteral("?32Client]"),
                           QStringLiteral("2024-03-18 NTRF kind=-110110 partner=- D=75,25 C=0,00 ref=AV 3 [Avans DECONT deplasare]"),
                           QStringLiteral("2024-03-19 NCHG kind=-220000 partner=- D=5,00 C=0,00 ref=NONREF [Comision colectare RTC]")}));
    // What is left to allocate is the whole amount of each row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1 "
                                   "and ValoareDisponibila = Debit + Credit and Selectat = 0 and Prelucrat = 0")
                        .arg(statement)),
              3);
}

TEST_P(StatementImportTest, ARefusedFileWritesNoRow)
{
    const qint64 statement = newStatement(QDate(2024, 3, 18), QDate(2024, 3, 20));
    const BankTransaction good{QStringLiteral("240318"), QStringLiteral("C"), QStringLiteral("10,00"), QStringLiteral("NTRF"),
                               QStringLiteral("A"), QStringLiteral("Bun")};
    const auto own = [&](QList<BankTransaction> txs) {
        return test::statementMessage(test::demoOwnAccount(), QStringLiteral("240318"), Money(), txs);
    };
    struct Refused {
        const char* name;
        QByteArray file;
        QString refusal;
    };
    const Refused cases[] = {
        {"a description longer than a row keeps",
         own({good, {QStringLiteral("240318"), QStringLiteral("C"), QStringLiteral("1,00"), QStringLiteral("NTRF"),
                     QStringLiteral("B"), QString(4001, QLatin1Char('x'))}}),
         QStringLiteral("descrierea tranzactiei are 4001 caractere")},
        {"a transaction before the statement's period",
         own({good, {QStringLiteral("240317"), QStringLiteral("D"), QStringLiteral("1,00"), QStringLiteral("NTRF"),
                     QStringLiteral("B"), QString()}}),
         QStringLiteral("Fisierul contine inregistrari cu data mai mica decat perioada extrasului!")},
        {"another account's file",
         test::statementMessage(QStringLiteral("RO12RNCB0082000000000999"), QStringLiteral("240318"), Money(), {good}),
         QStringLiteral("Fisierul nu se refera la contul extrasului!\n\r\n\rRO12RNCB0082000000000999")},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(refusalOf(statement, c.file).contains(c.refusal)) << refusalOf(statement, c.file).toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1").arg(statement)), 0);
    }
    // The account written in groups is the same account.
    QString grouped = test::demoOwnAccount();
    for (int at = 20; at > 0; at -= 4)
        grouped.insert(at, QLatin1Char(' '));
    EXPECT_EQ(import(statement, test::statementMessage(grouped, QStringLiteral("240318"), Money(), {good})).rows, 1);
}

TEST_P(StatementImportTest, AReimportReplacesTheRowsUntilOneBecameADocument)
{
    auto& con = connection();
    const qint64 statement = newStatement(QDate(2024, 3, 18), QDate(2024, 3, 18));
    const auto file = [](int n) {
        QList<BankTransaction> txs;
        for (int i = 1; i <= n; ++i)
            txs << BankTransaction{QStringLiteral("240318"), QStringLiteral("C"), QStringLiteral("%1,00").arg(i),
                                   QStringLiteral("NTRF"), QStringLiteral("R%1").arg(i), QString()};
        return test::statementMessage(test::demoOwnAccount(), QStringLiteral("240318"), Money(), txs);
    };
    import(statement, file(1));
    const qint64 first = con.scalar(QStringLiteral("select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = %1")
                                        .arg(statement))
                             .toLongLong();
    con.execute(QStringLiteral("insert into _ExtrasOnlineDetail (IdExtrasOnlineDetail, IdExtrasOnline, IdSpatiu, IdDocument, "
                               "Valoare) values (1, %1, 1, 5, 1)")
                    .arg(first));
    EXPECT_EQ(refusalOf(statement, file(2)), QStringLiteral("Extrasul are deja randuri citite din fisier!"));
    EXPECT_EQ(import(statement, file(2), true).rows, 2);
    EXPECT_EQ(rowsOf(statement).size(), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where IdExtrasOnline = %1").arg(first)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnlineDetail")), 0);

    con.execute(QStringLiteral("update _ExtrasOnline set Prelucrat = 1 where IdAccountingNoteMaster = %1 and Referinta = 'R2'")
                    .arg(statement));
    EXPECT_EQ(refusalOf(statement, file(3), true),
              QStringLiteral("Extrasul are 1 randuri prelucrate in documente: fisierul nu se mai poate reimporta!"));
    EXPECT_EQ(rowsOf(statement).size(), 2);
}

TEST_P(StatementImportTest, ProcessingRunsTheKindsMakersAllOrNothing)
{
    auto& con = connection();
    const qint64 statement = newStatement(QDate(2024, 3, 18), QDate(2024, 3, 18));
    import(statement,
           test::statementMessage(test::demoOwnAccount(), QStringLiteral("240318"), Money(),
                                  {{QStringLiteral("240318"), QStringLiteral("C"), QStringLiteral("10,00"),
                                    QStringLiteral("NTRF"), QStringLiteral("A"), QString()},
                                   {QStringLiteral("240318"), QStringLiteral("D"), QStringLiteral("1,00"),
                                    QStringLiteral("NINT"), QStringLiteral("B"), QString()}}));
    int made = 0;
    RegisterStatementRowMaker(KindBankCollection, [&](db::Connection&, const StatementRow& row) {
        ++made;
        EXPECT_EQ(row.statementId, statement);
        EXPECT_EQ(row.columns.value(QStringLiteral("Referinta")).toString(), QStringLiteral("A"));
        return qint64(777);
    });
    con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 1 where IdAccountingNoteMaster = %1").arg(statement));
    const auto process = [&](qint64 id) {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), id);
        p.set(QStringLiteral("@NumeFisier"), QStringLiteral("/tmp/extras.sta"));
        con.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
        tran.commit();
    };
    // The debit's kind (none for NINT out) has no maker: nothing is marked.
    EXPECT_THROW(process(statement), db::DbError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where Prelucrat = 1")), 0);
    // A file path alone names no statement.
    EXPECT_THROW(process(0), db::DbError);
    con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 0 where Referinta = 'B'"));
    process(statement);
    UnregisterStatementRowMaker(KindBankCollection);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExtrasOnline where Prelucrat = 1 and IdDocumentFinanciar = 777 "
                                   "and Referinta = 'A'")),
              1);
    // Processed rows are not made again.
    process(statement);
    EXPECT_EQ(made, 2);
}

TEST_P(StatementImportTest, EachStatementOpensWithTheClosingBalanceOfTheOneBefore)
{
    auto& con = connection();
    const qint64 first = con.scalar(QStringLiteral("select IdAccountingNoteMaster from _ExtrasCont where Numar = 52")).toLongLong();
    const qint64 second = newStatement(QDate(2024, 3, 18), QDate(2024, 3, 18));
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
    validate(second);
    EXPECT_EQ(state(first), QStringLiteral("10000 -> 10500"));
    EXPECT_EQ(state(second), QStringLiteral("10500 -> 10300"));
    con.execute(QStringLiteral("update _ExtrasCont set IsConfirmat = 1 where IdAccountingNoteMaster = %1").arg(second));
    validate(second);
    EXPECT_EQ(state(second), QStringLiteral("10500 -> 10300 finalised"));
    // The earlier statement changes: the later finalised one no longer
    // fits and is opened again with the new balance.
    line(first, 9003, 100);
    validate(first);
    EXPECT_EQ(state(first), QStringLiteral("10000 -> 10600"));
    EXPECT_EQ(state(second), QStringLiteral("10600 -> 10400"));
    // Two statements of one account cannot cover the same day.
    const qint64 overlapping = newStatement(QDate(2024, 3, 18), QDate(2024, 3, 19), 61);
    EXPECT_THROW(validate(overlapping), db::DbError);
}

PV_INSTANTIATE_DB_TEST(StatementImportTest);
