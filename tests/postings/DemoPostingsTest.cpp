// The demo company's books, document by document, against the entries an
// accountant writes for them by hand: a posted demo document must carry
// every note its documents call for, on the accounts they call for.
#include <gtest/gtest.h>

#include <QMap>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/RowAmount.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class DemoPostingsTest : public pv::test::ScreenTest {
protected:
    // Debit minus credit of the notes of one financial document (or one
    // stock document), by account (a partner's analytic by its synthetic),
    // in bani.
    QMap<QString, qint64> posted(const char* linkColumn, int document)
    {
        QMap<QString, qint64> out;
        const auto rs = programConnection().select(
            QStringLiteral("select A.Symbol, L.DebitValue, 1 from _C_DocXDocument X "
                           "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                           "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
                           "inner join _C_Account A on A.IdAccount = L.IdDebitAccount where X.%1 = %2 "
                           "union all select A.Symbol, L.CreditValue, -1 from _C_DocXDocument X "
                           "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                           "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
                           "inner join _C_Account A on A.IdAccount = L.IdCreditAccount where X.%1 = %2")
                .arg(QString::fromLatin1(linkColumn))
                .arg(document));
        for (const auto& r : rs.rows) {
            const qint64 raw = db::AmountOf(r[1]).raw();
            // The partners' analytics count on their synthetic account.
            QString symbol = r[0].toString();
            if (symbol.startsWith(QLatin1String("401.")) || symbol.startsWith(QLatin1String("411.")))
                symbol = symbol.left(3);
            out[symbol] += r[2].toInt() * ((raw + (raw >= 0 ? 50 : -50)) / 100);
        }
        for (auto it = out.begin(); it != out.end();)
            it = it.value() == 0 ? out.erase(it) : std::next(it);
        return out;
    }

    int nextId(const QString& counter)
    {
        db::Params p;
        p.set(QStringLiteral("@Nume"), counter);
        programConnection().callProcedure(QStringLiteral("_GetNextId"), p);
        return p.value(QStringLiteral("@NextId")).toInt();
    }
    QVariant currency(const char* name)
    {
        return scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume = '%1'").arg(QLatin1String(name)));
    }

    // A confirmed bank document of the kind from the own account, as its
    // screen saves it: in `currency` at `rate`, allocated in the invoices'
    // currency at `allocationRate`; posted as its confirmation posts it.
    int bankDocument(int kind, char sens, int partner, const char* value, const QVariant& currencyId, const char* rate,
                     int account, bool advance, const QList<std::pair<int, const char*>>& allocations = {},
                     const QVariant& allocationCurrency = QVariant(), const char* allocationRate = "1")
    {
        auto& con = programConnection();
        const int id = nextId(QStringLiteral("DocumentFinanciar"));
        db::Params p = db::params({{QStringLiteral("f"), id},
                                   {QStringLiteral("t"), kind},
                                   {QStringLiteral("sens"), QString(QLatin1Char(sens))},
                                   {QStringLiteral("v"), QVariant::fromValue(*Money::parse(QString::fromLatin1(value)))},
                                   {QStringLiteral("val"), currencyId},
                                   {QStringLiteral("c"), QVariant::fromValue(*Money::parse(QString::fromLatin1(rate)))},
                                   {QStringLiteral("va"), allocationCurrency.isNull() ? currencyId : allocationCurrency},
                                   {QStringLiteral("ca"), QVariant::fromValue(*Money::parse(QString::fromLatin1(allocationRate)))},
                                   {QStringLiteral("p"), partner},
                                   {QStringLiteral("a"), advance ? 1 : 0},
                                   {QStringLiteral("acc"), account},
                                   {QStringLiteral("day"), QDate::currentDate()}});
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                                   "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                                   "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, "
                                   "IdValutaAlocare, CursValutarAlocare) values (1, :f, 0, 'T' || cast(:f as varchar(20)), :day, :day, "
                                   ":v, 0, getdate(), 1, :t, 0, :val, :c, getdate(), 1, 1, :sens, 0, :p, :a, :va, :ca)"),
                    p);
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, "
                                   "IdTipDocBanca) values (1, :f, null, :acc, 1602)"),
                    p);
        for (const auto& [invoice, amount] : allocations)
            con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) values (1, :f, :d, :x)")
                            .arg(sens == 'O' ? QStringLiteral("_DocPlataXFactIn") : QStringLiteral("_DocIncasareXFactOut")),
                        db::params({{QStringLiteral("f"), id},
                                    {QStringLiteral("d"), invoice},
                                    {QStringLiteral("x"), QVariant::fromValue(*Money::parse(QString::fromLatin1(amount)))}}));
        db::Params post;
        post.set(QStringLiteral("@IdSpatiu"), 1);
        post.set(QStringLiteral("@IdDocument"), id);
        post.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
        post.set(QStringLiteral("@External"), 0);
        post.set(QStringLiteral("@Flag"), (advance ? 110 : 100) + (allocations.isEmpty() ? 0 : 1));
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
        return id;
    }

    // A confirmed supplier invoice of one line in `currencyId` at `rate`.
    int supplierInvoice(int partner, const char* value, const QVariant& currencyId, const char* rate)
    {
        auto& con = programConnection();
        const int id = nextId(QStringLiteral("Document"));
        const db::Params p = db::params({{QStringLiteral("d"), id},
                                         {QStringLiteral("p"), partner},
                                         {QStringLiteral("v"), QVariant::fromValue(*Money::parse(QString::fromLatin1(value)))},
                                         {QStringLiteral("val"), currencyId},
                                         {QStringLiteral("c"), QVariant::fromValue(*Money::parse(QString::fromLatin1(rate)))},
                                         {QStringLiteral("day"), QDate::currentDate()}});
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, NumarDocument, Numar, ValDocument, Curs) values (1, :d, :day, 0, 1, "
                                   "702, 819, :val, :p, 'FX' || cast(:d as varchar(20)), 'FX' || cast(:d as varchar(20)), :v, :c)"),
                    p);
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValTVA, BazaImpozitare, ValDePlata, RestDePlata) "
                                   "values (1, :d, 0, :v, :v, :v)"),
                    p);
        return id;
    }
    int supplier()
    {
        return scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1")).toInt();
    }
};

} // namespace

// The demo's advance of 500 lei paid to an employee from the lei account:
// 542 = 5121.01.
TEST_P(DemoPostingsTest, TheEmployeesAdvanceIsPostedFromItsAccount)
{
    const int advance = scalar(QStringLiteral("select IdDocumentFinanciar from _DocumentFinanciar where Numar = 'AV-1' "
                                              "and IdTipDocument = -110110")).toInt();
    ASSERT_GT(advance, 0);
    EXPECT_EQ(posted("IdDocumentFinanciar", advance),
              (QMap<QString, qint64>{{QStringLiteral("542"), 50000}, {QStringLiteral("5121.01"), -50000}}));
}

// A supplier advance paid from the lei account waits on 409 (not 401); its
// closing moves it onto the supplier, leaving 409 as it was.
TEST_P(DemoPostingsTest, ASupplierAdvanceIsPostedOn409AndItsClosingClearsIt)
{
    const int partner = supplier();
    ASSERT_GT(partner, 0);
    const int advance = bankDocument(2032, 'O', partner, "300", currency("RON"), "1", 101, true);
    EXPECT_EQ(posted("IdDocumentFinanciar", advance),
              (QMap<QString, qint64>{{QStringLiteral("409"), 30000}, {QStringLiteral("5121.01"), -30000}}));
    const int closing = bankDocument(-12003, 'O', partner, "300", currency("RON"), "1", 101, false);
    EXPECT_EQ(posted("IdDocumentFinanciar", closing),
              (QMap<QString, qint64>{{QStringLiteral("401"), 30000}, {QStringLiteral("409"), -30000}}));
}

// A collection on the euro account posts on that account's ledger account
// (5124.01), in lei at the document's rate, not on the lei account.
TEST_P(DemoPostingsTest, ABankCollectionPostsOnItsOwnAccountsLedgerAccount)
{
    const int client = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1 and IsActiv = 1")).toInt();
    ASSERT_GT(client, 0);
    const int euro = bankDocument(-250, 'I', client, "100", currency("EUR"), "4.9725", 102, false);
    EXPECT_EQ(posted("IdDocumentFinanciar", euro).value(QStringLiteral("5124.01")), 49725);
    EXPECT_FALSE(posted("IdDocumentFinanciar", euro).contains(QStringLiteral("5121.01")));
    const int lei = bankDocument(-250, 'I', client, "80", currency("RON"), "1", 101, false);
    EXPECT_EQ(posted("IdDocumentFinanciar", lei).value(QStringLiteral("5121.01")), 8000);
}

// A euro invoice booked at 4.90 paid in lei at 5.00: 100 EUR cost 500.00
// lei, the supplier is cleared of the 490.00 booked and the 10.00 more is
// a loss (665); paid at 4.85 the 5.00 less is a gain (765).
TEST_P(DemoPostingsTest, ALeiPaymentOfAEuroInvoiceBooksTheExchangeDifference)
{
    const int partner = supplier();
    ASSERT_GT(partner, 0);
    const int dearer = supplierInvoice(partner, "100", currency("EUR"), "4.9");
    const int paid = bankDocument(2032, 'O', partner, "500", currency("RON"), "1", 101, false, {{dearer, "100"}},
                                  currency("EUR"), "5");
    EXPECT_EQ(posted("IdDocumentFinanciar", paid),
              (QMap<QString, qint64>{{QStringLiteral("401"), 49000}, {QStringLiteral("665"), 1000},
                                     {QStringLiteral("5121.01"), -50000}}));
    const int cheaper = supplierInvoice(partner, "100", currency("EUR"), "4.9");
    const int gained = bankDocument(2032, 'O', partner, "485", currency("RON"), "1", 101, false, {{cheaper, "100"}},
                                    currency("EUR"), "4.85");
    EXPECT_EQ(posted("IdDocumentFinanciar", gained),
              (QMap<QString, qint64>{{QStringLiteral("401"), 49000}, {QStringLiteral("765"), -500},
                                     {QStringLiteral("5121.01"), -48500}}));
}

// The partner's balance keeps lei and euro apart: 1,000.00 lei and 200.00
// EUR of invoices, 300.00 lei paid, give two balances, never 900 "mixed".
TEST_P(DemoPostingsTest, APartnersBalanceIsKeptPerCurrency)
{
    auto& con = programConnection();
    const int partner = nextId(QStringLiteral("Firma"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsClient, IsActiv) values (%1, 'Furnizor valuta', 1, 0, 1)")
                    .arg(partner));
    supplierInvoice(partner, "1000", currency("RON"), "1");
    supplierInvoice(partner, "200", currency("EUR"), "4.95");
    const int payment = bankDocument(2032, 'O', partner, "300", currency("RON"), "1", 101, false);
    db::Params credit;
    credit.set(QStringLiteral("@IdSpatiu"), 1);
    credit.set(QStringLiteral("@IdDocumentFinanciar"), payment);
    credit.set(QStringLiteral("@Sens"), 1);
    credit.set(QStringLiteral("@Tip"), QStringLiteral("F"));
    con.callProcedure(QStringLiteral("_SaveCreditDocumentIesire"), credit);
    EXPECT_EQ(rows(QStringLiteral("select V.Nume, cast(round(S.ValFacturi * 100) as integer), cast(round(S.ValPlati * 100) as integer), "
                                  "cast(round(S.Sold * 100) as integer) from _SoldPartener S inner join _Valuta V on V.IdValuta = S.IdValuta "
                                  "where S.IdPartener = %1 and S.Tip = 'F' order by V.Nume")
                       .arg(partner)),
              (QStringList{QStringLiteral("EUR|20000|0|20000"), QStringLiteral("RON|100000|30000|70000")}));
}


// The demo's receptions with their VAT, dated today (21 %): the NIR of 20 x
// 4.50 (371 90.00, 4426 18.90 owed to the supplier, 108.90); the foreign
// invoice of 10 x 5.00 cleared by a customs declaration owes the goods to
// the supplier, and the declaration its duty (5.00), commission (1.00) and
// the import VAT on the three (21 % of 56.00 = 11.76) to customs (17.76).
TEST_P(DemoPostingsTest, TheDemosReceptionsPostTheirVat)
{
    const auto document = [&](const char* number) {
        return scalar(QStringLiteral("select min(IdDocument) from _Document where NumarDocument = '%1'").arg(QLatin1String(number))).toInt();
    };
    EXPECT_EQ(posted("IdDocument", document("NIR-DEMO-1")),
              (QMap<QString, qint64>{{QStringLiteral("371"), 9000}, {QStringLiteral("4426"), 1890}, {QStringLiteral("401"), -10890}}));
    EXPECT_EQ(posted("IdDocument", document("EXT-55")),
              (QMap<QString, qint64>{{QStringLiteral("371"), 5000}, {QStringLiteral("401"), -5000}}));
    EXPECT_EQ(posted("IdDocument", document("DVI-2026-1")),
              (QMap<QString, qint64>{{QStringLiteral("371"), 600}, {QStringLiteral("4426"), 1176}, {QStringLiteral("446"), -1776}}));
}

// The demo's invoice FD-101 billed ten units still on their way; its NIR
// received six. Returning goods against the invoice offers those six, which
// the NIR brought in (not nothing, as when only the invoice's own entries
// were offered).
TEST_P(DemoPostingsTest, GoodsReceivedThroughANirCanBeReturnedAgainstTheirInvoice)
{
    const int billed = scalar(QStringLiteral("select IdDocument from _Document where NumarDocument = 'FD-101'")).toInt();
    ASSERT_GT(billed, 0);
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), billed);
    const db::ResultSet offered = programConnection().callProcedure(QStringLiteral("_StocReturFurnizor"), p);
    ASSERT_EQ(offered.rowCount(), 1);
    EXPECT_EQ(db::AmountOf(offered.value(0, QStringLiteral("CantUV"))), Money::fromInt(6));
    EXPECT_EQ(db::AmountOf(offered.value(0, QStringLiteral("PretDoc"))), Money::fromInt(4));
}

// The demo's client service invoices: each line's value and VAT to the ban
// worked out in fixed point from what the line holds (never by integer
// division of a column SQLite stored as an integer: a VAT of 52.50 is not
// 52), and the note posts exactly the lines' VAT.
TEST_P(DemoPostingsTest, TheDemosServiceInvoicesCarryTheirVatToTheBan)
{
    const auto invoices = programConnection().select(QStringLiteral(
        "select IdDocument from _Document where IdTipTran = -120002 and IsConfirmat = 1 order by IdDocument"));
    ASSERT_FALSE(invoices.isEmpty());
    Money allVat;
    for (const auto& invoice : invoices.rows) {
        const int document = invoice[0].toInt();
        Money vatOfLines;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select E.CantDoc, E.PretCuDisc, E.ProcTVA, V.Valoare, V.ValTVA from _ElemDocument E "
                                                        "inner join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu "
                                                        "and V.IdElemDocument = E.IdElemDocument where E.IdDocument = %1")
                                             .arg(document))
                                 .rows) {
            const Money value = (db::AmountOf(r[0]) * db::AmountOf(r[1])).rounded(2);
            const Money vat = (value * db::AmountOf(r[2]) / Money::fromInt(100)).rounded(2);
            EXPECT_EQ(db::AmountOf(r[3]), value) << document;
            EXPECT_EQ(db::AmountOf(r[4]), vat) << document;
            vatOfLines += vat;
        }
        EXPECT_EQ(posted("IdDocument", document).value(QStringLiteral("4427")), -vatOfLines.raw() / 100) << document;
        allVat += vatOfLines;
    }
    EXPECT_GT(allVat, Money()) << "the invoices carry VAT";
}

PV_INSTANTIATE_DB_TEST(DemoPostingsTest);

// A partner's entries in the demo's books sit on the partners' accounts with
// the partner on the line, on the synthetic account or on an analytic that
// names no other partner: the analytics of 401 and 411 are kinds of
// settlement, not a partner each (the templates take the account's first
// analytic for every partner).
TEST_P(DemoPostingsTest, NoPartnersEntryIsOnAnAnalyticNamedAfterAnotherPartner)
{
    const auto lines = programConnection().select(QStringLiteral(
        "select A.Symbol, A.Name, F.Nume from _C_AccountingNoteDetail L "
        "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote "
        "inner join _C_Account A on A.IdAccount = L.IdDebitAccount "
        "inner join _Firma F on F.IdFirma = coalesce(L.IdPartenerDebit, N.IdPartener) "
        "where A.Symbol like '401.%' or A.Symbol like '411.%' "
        "union select A.Symbol, A.Name, F.Nume from _C_AccountingNoteDetail L "
        "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote "
        "inner join _C_Account A on A.IdAccount = L.IdCreditAccount "
        "inner join _Firma F on F.IdFirma = coalesce(L.IdPartenerCredit, N.IdPartener) "
        "where A.Symbol like '401.%' or A.Symbol like '411.%'"));
    ASSERT_FALSE(lines.isEmpty()) << "the demo posts to the partners' analytics";
    const auto partners = programConnection().select(QStringLiteral("select Nume from _Firma where Nume is not null and Nume <> ''"));
    QStringList wrong;
    for (const auto& l : lines.rows)
        for (const auto& p : partners.rows)
            if (p[0].toString() != l[2].toString() && l[1].toString().contains(p[0].toString(), Qt::CaseInsensitive))
                wrong << QStringLiteral("%1 %2: %3").arg(l[0].toString(), l[1].toString(), l[2].toString());
    wrong.removeDuplicates();
    EXPECT_EQ(wrong, QStringList());
}
