// The partner balance report of the demo catalogue and its row action,
// against the ledger lines the test writes.

#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/support/TestDatabase.h"

using pv::db::params;

namespace {

// Fixture with a small ledger whose totals can be worked out by hand. SetUp writes partners,
// accounts, notes and their lines through note() and line(), and balances() runs the report and
// flattens each row to text. The expected rows in the test follow from these amounts, so changing
// one here means recalculating them there.
class PartnerBalanceTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or skip inside the base SetUp only returns from that function, so
        // without this check the inserts would still run.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = connection();
        // Later calls use these ids, while the expected rows show the names and symbols: partner 1
        // is Alfa, account 1 is 4111.
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (1, 'Alfa SRL'), (2, 'Beta SA')"));
        con.execute(QStringLiteral("insert into _C_Account (IdAccount, Name, Symbol) values (1, 'Clienti', '4111'), "
                                   "(2, 'Furnizori', '401'), (3, 'Marfuri', '371')"));
        // Notes: in force (0 and 1), cancelled (-1), a preview (-2).
        note(1, 0, QDate(2024, 3, 1));
        note(2, -1, QDate(2024, 3, 2));
        note(3, 1, QDate(2024, 4, 10));
        note(4, -2, QDate(2024, 3, 5));
        // Only one side of each line names a partner. The other side, on 371, has none, and no 371
        // row is expected in the report.
        line(1, 1, 1, "100", 1, 3, "100", QVariant()); // Alfa owes 100 on 4111
        line(2, 1, 3, "40", QVariant(), 2, "40", 2);    // Beta is owed 40 on 401
        line(3, 2, 1, "999", 1, 3, "999", QVariant());  // cancelled
        // Posted on the credit side of 4111, so Alfa's lei balance is 100 - 30 = 70. Its note is
        // dated 10 April, so a report up to the end of March still shows 100.
        line(4, 3, 3, "30", QVariant(), 1, "30", 1);    // Alfa paid 30
        line(5, 4, 1, "555", 1, 3, "555", QVariant());  // preview
        // Alfa also owes 100.00 EUR (497.50 lei) on 4111: a balance of its own.
        con.execute(QStringLiteral("insert into _Valuta (IdValuta, Nume) values (2, 'EUR')"));
        // line() has no currency argument, so the row is inserted first and the update below then
        // gives it EUR and 100. Lines left without a currency are expected under RON.
        line(6, 1, 1, "497.50", 1, 3, "497.50", QVariant());
        con.execute(QStringLiteral("update _C_AccountingNoteDetail set IdValutaDebit = 2, RefDebitValue = 100 "
                                   "where IdAccountingNoteDetail = 6"));
    }
    // The number is built from the id, so note 3 becomes NC3, which the row action check relies
    // on.
    void note(int id, int state, QDate day)
    {
        connection().execute(QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, Number, Data, State) "
                                            "values (1, :i, :n, :d, :s)"),
                             params({{QStringLiteral("i"), id}, {QStringLiteral("n"), QStringLiteral("NC%1").arg(id)},
                                     {QStringLiteral("d"), QDateTime(day, QTime(0, 0))}, {QStringLiteral("s"), state}}));
    }
    // Accounts are given by id, not symbol. Amounts must be text that Money::parse accepts,
    // because the result is dereferenced at once.
    void line(int id, int noteId, int debitAccount, const char* debit, const QVariant& debitPartner, int creditAccount,
              const char* credit, const QVariant& creditPartner)
    {
        pv::db::Params p = params({{QStringLiteral("i"), id}, {QStringLiteral("n"), noteId},
                                   {QStringLiteral("da"), debitAccount},
                                   {QStringLiteral("dv"), QVariant::fromValue(*pv::Money::parse(QString::fromLatin1(debit)))},
                                   {QStringLiteral("ca"), creditAccount},
                                   {QStringLiteral("cv"), QVariant::fromValue(*pv::Money::parse(QString::fromLatin1(credit)))}});
        // A default QVariant carries no type, so the parameter is marked Integer explicitly for
        // the side that has no partner.
        p.set(QStringLiteral("dp"), debitPartner).type = pv::db::FieldType::Integer;
        p.set(QStringLiteral("cp"), creditPartner).type = pv::db::FieldType::Integer;
        connection().execute(QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, "
                                            "IdDebitAccount, DebitValue, IdPartenerDebit, IdCreditAccount, CreditValue, "
                                            "IdPartenerCredit, Explicatie) values (1, :i, :n, :da, :dv, :dp, :ca, :cv, :cp, 'x')"),
                             p);
    }
    // "partner|account|currency|debit|credit|balance|currency balance|painted" per row.
    QStringList balances(const QVariant& partner, const QVariant& to, const QVariant& account)
    {
        // A null argument means no filter on that parameter. The types are set by hand because a
        // null value has none of its own.
        pv::db::Params p;
        p.set(QStringLiteral("@IdPartener"), partner).type = pv::db::FieldType::Integer;
        p.set(QStringLiteral("@PanaLa"), to).type = pv::db::FieldType::DateTime;
        p.set(QStringLiteral("@Cont"), account).type = pv::db::FieldType::String;
        const auto rs = connection().callProcedure(QStringLiteral("_rpt__SolduriParteneri"), p);
        QStringList out;
        // Amounts may arrive as Money or as another numeric type. Both are written with two
        // decimals so that the text compares equal either way.
        auto money = [](const QVariant& v) {
            return v.userType() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>().toString(2)
                                                             : QString::number(v.toDouble(), 'f', 2);
        };
        // A null currency balance becomes "-", which keeps it distinct from 0.00. For Color only
        // null or not null matters, not the value. Rows keep the order the procedure returns, so
        // the comparison checks the order too.
        for (const auto& r : rs.rows)
            out << QStringList{r.value(rs.columnIndex(QStringLiteral("Partener"))).toString(),
                               r.value(rs.columnIndex(QStringLiteral("Cont"))).toString(),
                               r.value(rs.columnIndex(QStringLiteral("Valuta"))).toString(),
                               money(r.value(rs.columnIndex(QStringLiteral("Rulaj|Debit")))),
                               money(r.value(rs.columnIndex(QStringLiteral("Rulaj|Credit")))),
                               money(r.value(rs.columnIndex(QStringLiteral("Sold")))),
                               r.value(rs.columnIndex(QStringLiteral("Sold valuta"))).isNull()
                                   ? QStringLiteral("-")
                                   : money(r.value(rs.columnIndex(QStringLiteral("Sold valuta")))),
                               r.value(rs.columnIndex(QStringLiteral("Color"))).isNull() ? QStringLiteral("-")
                                                                                         : QStringLiteral("painted")}
                       .join(QLatin1Char('|'));
        return out;
    }
};

TEST_P(PartnerBalanceTest, BalancesOfTheNotesInForceByPartnerAndAccount)
{
    const QDateTime march(QDate(2024, 3, 31), QTime(0, 0));
    // Cancelled 999 and preview 555 would raise Alfa's debit if their notes were counted. Only
    // Beta's negative balance, 0 - 40 = -40, is expected to be painted. The quoted account text
    // must match nothing; spliced into the SQL as text, it could turn into a condition that is
    // true for every row.
    const struct {
        const char* what;
        QVariant partner, to, account;
        QStringList rows;
    } cases[] = {
        {"everything", {}, {}, {},
         {"Alfa SRL|4111|EUR|497.50|0.00|497.50|100.00|-", "Alfa SRL|4111|RON|100.00|30.00|70.00|-|-",
          "Beta SA|401|RON|0.00|40.00|-40.00|-|painted"}},
        {"up to the end of March", {}, march, {},
         {"Alfa SRL|4111|EUR|497.50|0.00|497.50|100.00|-", "Alfa SRL|4111|RON|100.00|0.00|100.00|-|-",
          "Beta SA|401|RON|0.00|40.00|-40.00|-|painted"}},
        {"one partner", 2, {}, {}, {"Beta SA|401|RON|0.00|40.00|-40.00|-|painted"}},
        {"accounts beginning with 41", {}, {}, QStringLiteral("41"),
         {"Alfa SRL|4111|EUR|497.50|0.00|497.50|100.00|-", "Alfa SRL|4111|RON|100.00|30.00|70.00|-|-"}},
        {"an account text with a quote is a value", {}, {}, QStringLiteral("4' or '1'='1"), {}},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the label tells which one
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(balances(c.partner, c.to, c.account), c.rows) << c.what;

    // The row action: Alfa's lines on 4111, each with its note.
    pv::db::Params p = params({{QStringLiteral("@IdPartener"), 1}, {QStringLiteral("@IdAccount"), 1}});
    // The action takes the account id, whereas the report's @Cont takes the beginning of a symbol.
    const auto lines = connection().callProcedure(QStringLiteral("_rpt__act_FisaPartener"), p);
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.value(0, QStringLiteral("IdAccountingNote")).toInt(), 1);
    EXPECT_EQ(lines.value(2, QStringLiteral("IdAccountingNote")).toInt(), 3);
    EXPECT_EQ(lines.value(2, QStringLiteral("Nota")).toString(), QStringLiteral("NC3"));
}

} // namespace

// A TEST_P suite runs only once it is instantiated with parameters, which this macro does for the
// fixture.
PV_INSTANTIATE_DB_TEST(PartnerBalanceTest);
