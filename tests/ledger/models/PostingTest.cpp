// Posting confirmed documents into notes by their templates, on both
// engines: the lines a template gives for a document, the checks on the
// template's source and columns, values with quotes, re-posting, formula
// attributes called by template lines.
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "tests/support/FinancialYearFixture.h"
#include "tests/ledger/models/AttributeFixture.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::ledger;
using pv::test::moneyOf;

namespace {

// One line of a test document. document() stores valoare both as the price of a quantity of 1 and
// as the line's Valoare, and tva as its ValTVA, so these two numbers are what template expressions
// see.
struct DocLine {
    double valoare, tva;
};

// The fields hold expression text, not results, so a fixed account carries its own quotes: "'371'"
// is the account 371, while a bare IdPartener reads a column. A line given with three fields has
// no condition and no explanation.
struct TemplateLine {
    QString debit, credit, value, conditie = QString(), explicatie = QString();
};

// Fixture for the posting tests, with helpers that write templates and documents straight into the
// tables, post them and read the notes back as text. The tests are parameterised, so what they
// expect has to hold on either engine.
class PostingTest : public pv::test::DbTest {
protected:
    // Only declared here: the body stands further down because it uses postedRows, which is
    // defined after the first tests.
    void postTogetherAsAlone(const std::function<int(int)>& id);
    void SetUp() override
    {
        pv::test::DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends just that function, not this one.
        // Without this check the inserts below would run on a database that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The documents are of March 2025.
        pv::test::addOpenFinancialYear(connection(), 2025);
        // The accounts get ids 1 to 8 in list order. Several tests compare the number of accounts
        // with 8, so a symbol added here changes those checks too. 401.7 is the account that
        // '401.' joined with partener 7 must find.
        int id = 1;
        for (const char* s : {"371", "401", "401.7", "4426", "4111", "707", "4427", "5121"})
            connection().execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) "
                                                "values (:id, 0, :n, :s)"),
                                 db::params({{QStringLiteral("id"), id++},
                                             {QStringLiteral("n"), QString(QStringLiteral("Cont ") + QLatin1String(s))},
                                             {QStringLiteral("s"), QString::fromLatin1(s)}}));
        // Type 5 is the one postingTemplate writes into its template lines, so it has to exist
        // before a template is posted.
        connection().execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, "
                                            "Denumire) values (5, 'D', 'Facturi')"));
    }

    // A document of transaction type `tipTran` with its lines; confirmed.
    void document(int id, int tipTran, const QList<DocLine>& lines, const QString& descriere = QString())
    {
        auto& con = connection();
        // IdPartener is 7 for all documents made here. The expected 401.7 and the cost centre "7"
        // in later tests come from this value.
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                                   "IdPartener, NumarDocument, Descriere) values (1, :d, :data, 1, :t, 7, :nr, :descr)"),
                    db::params({{QStringLiteral("d"), id},
                                {QStringLiteral("data"), QDateTime(QDate(2025, 3, 10), QTime(0, 0))},
                                {QStringLiteral("t"), tipTran},
                                {QStringLiteral("nr"), QStringLiteral("F%1").arg(id)},
                                {QStringLiteral("descr"), descriere}}));
        int e = id * 100;
        for (const DocLine& l : lines) {
            // One set of parameters serves both inserts: the first makes no use of :t, the second
            // none of :d.
            const auto p = db::params({{QStringLiteral("e"), ++e},
                                       {QStringLiteral("d"), id},
                                       {QStringLiteral("v"), l.valoare},
                                       {QStringLiteral("t"), l.tva}});
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                                       "values (1, :e, :d, 1, :v)"),
                        p);
            con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA) "
                                       "values (1, :e, :v, :t)"),
                        p);
        }
    }

    // A template of kind "D" over the documents' posting view, used by
    // transaction type `tipTran`.
    void postingTemplate(int id, int tipTran, const QList<TemplateLine>& lines, int grupare = 1,
                         const QString& object = QStringLiteral("_vw_C_Contare_D_Document"))
    {
        auto& con = connection();
        con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                                   "Grupare) values (:id, :n, 'D', :o, :g)"),
                    db::params({{QStringLiteral("id"), id},
                                {QStringLiteral("n"), QStringLiteral("Macheta %1").arg(id)},
                                {QStringLiteral("o"), object},
                                {QStringLiteral("g"), grupare}}));
        // Ties the template to the transaction type, which is how a document reaches its template.
        // A document whose type has no such row has no template, a case that postTogetherAsAlone
        // relies on.
        con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (:t, :id)"),
                    db::params({{QStringLiteral("t"), tipTran}, {QStringLiteral("id"), id}}));
        int nr = 0;
        for (const TemplateLine& l : lines) {
            ++nr;
            con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                                       "IdTipDocumentContabil, NrLinie, DebitAccount, CreditAccount, Value, Conditie, "
                                       "Explicatie) values (:e, :id, 5, :nr, :d, :c, :v, :cond, :x)"),
                        db::params({{QStringLiteral("e"), id * 100 + nr},
                                    {QStringLiteral("id"), id},
                                    {QStringLiteral("nr"), nr},
                                    {QStringLiteral("d"), l.debit},
                                    {QStringLiteral("c"), l.credit},
                                    {QStringLiteral("v"), l.value},
                                    {QStringLiteral("cond"), l.conditie},
                                    {QStringLiteral("x"), l.explicatie}}));
        }
    }

    // Posts one document of space 1 through the stored procedure. The template is not named: it
    // follows from the document's transaction type. A refusal reaches the test as db::DbError.
    void post(int idDocument)
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), idDocument);
        p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
        connection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    }

    // "debit=credit value" of every line of the document's notes, sorted.
    QStringList noteLines(int idDocument)
    {
        // Inner joins decide what is seen: a note line whose note, document link or account row is
        // missing does not come back. Tests that must notice such leftovers count the detail table
        // as well.
        const auto rs = connection().select(
            QStringLiteral("select D.Symbol, C.Symbol, L.DebitValue, L.CreditValue from _C_AccountingNoteDetail L "
                           "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                           "N.IdAccountingNote = L.IdAccountingNote "
                           "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                           "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                           "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                           "where X.IdSpatiu = 1 and X.IdDocument = :d"),
            db::params({{QStringLiteral("d"), idDocument}}));
        QStringList out;
        for (const auto& r : rs.rows) {
            // Debit and credit value must agree on each line, which is why the text below shows
            // only the debit value.
            EXPECT_EQ(moneyOf(r[2]), moneyOf(r[3]));
            out << QStringLiteral("%1=%2 %3").arg(r[0].toString(), r[1].toString(), moneyOf(r[2]).toPlainString());
        }
        // The order is that of text, not of numbers, so expected lists have to be written the same
        // way: "4426=401 19" stands before "4426=401 9.5".
        std::sort(out.begin(), out.end());
        return out;
    }

    // Counts the notes of all documents, so it fits only tests where the total is known.
    int notes() { return connection().scalar(QStringLiteral("select count(*) from _C_AccountingNote_All")).toInt(); }
};

TEST_P(PostingTest, TemplatesGiveTheLinesTheirExpressionsSay)
{
    const TemplateLine purchase = {QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")};
    const TemplateLine purchaseVat = {QStringLiteral("'4426'"), QStringLiteral("'401'"), QStringLiteral("ValTVA"),
                                      QStringLiteral("ValTVA <> 0")};
    const QList<DocLine> twoLines = {{100, 19}, {50, 9.5}};
    // A computed amount posts to four decimals, a half away from zero:
    // values on and near a tie at the fifth decimal (1 / 32, 0.0016 / 32),
    // and plain ones.
    const QList<DocLine> fractions = {{1, 0}, {0.0016, 0}, {100, 0}, {123456.78, 0}};
    QStringList computed;
    // Works out the expected lines with the same rule as the posting. For 1 / 32 = 0.03125 the
    // product with 10000 is 312.5, std::round takes it away from zero to 313, and the line expects
    // 0.0313; 1 / 7 gives 0.1429.
    for (const DocLine& l : fractions)
        for (const auto& [debit, divisor] : {std::pair{"371=401 ", 32.0}, std::pair{"4111=707 ", 7.0}}) {
            const double v = std::round(l.valoare / divisor * 10000.0) / 10000.0;
            // An amount that rounds to zero expects no line, as with the sales invoice without VAT
            // below, whose zero VAT line is not posted.
            if (v != 0)
                computed << QLatin1String(debit) + Money::fromDouble(v).rounded(4).toPlainString();
        }
    // Sorted as noteLines sorts, or the comparison would fail on order alone.
    std::sort(computed.begin(), computed.end());
    struct Case {
        const char* name;
        QList<TemplateLine> lines;
        // With 1 the rows of a template line are added up, so 100 and 50 post as 150; with 0 they
        // post as two lines. An aggregate in the value gives one line even with 0: 150 + 28.5 =
        // 178.5.
        int grupare;
        QList<DocLine> doc;
        QStringList expected;
        const char* refusal = nullptr; // the posting fails with this text
    };
    // For the account built from a column, '401.' || IdPartener becomes 401.7, and 10.01 * 1.1 =
    // 11.011 is rounded by the expression itself to 11.01. The refused case expects an empty list,
    // since no note may remain.
    const QList<Case> cases = {
        {"purchase invoice, grouped", {purchase, purchaseVat}, 1, twoLines,
         {QStringLiteral("371=401 150"), QStringLiteral("4426=401 28.5")}},
        {"purchase invoice, line by line", {purchase, purchaseVat}, 0, twoLines,
         {QStringLiteral("371=401 100"), QStringLiteral("371=401 50"), QStringLiteral("4426=401 19"),
          QStringLiteral("4426=401 9.5")}},
        {"sales invoice without VAT posts no VAT line",
         {{QStringLiteral("'4111'"), QStringLiteral("'707'"), QStringLiteral("Valoare")},
          {QStringLiteral("'4111'"), QStringLiteral("'4427'"), QStringLiteral("ValTVA")}},
         1, {{200, 0}}, {QStringLiteral("4111=707 200")}},
        {"payment of the total, one line over all rows",
         {{QStringLiteral("'401'"), QStringLiteral("'5121'"), QStringLiteral("sum(Valoare + coalesce(ValTVA, 0))")}}, 0, twoLines,
         {QStringLiteral("401=5121 178.5")}},
        {"account built from a column",
         {{QStringLiteral("'371'"), QStringLiteral("'401.' || IdPartener"),
           QStringLiteral("round(Valoare * 1.1, 2)")}},
         1, {{10.01, 0}}, {QStringLiteral("371=401.7 11.01")}},
        {"computed amounts, line by line",
         {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare / 32")},
          {QStringLiteral("'4111'"), QStringLiteral("'707'"), QStringLiteral("Valoare / 7")}},
         0, fractions, computed},
        // A confirmed document left without its note would pass for posted.
        {"a condition that no row meets is refused as nothing to post",
         {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare"), QStringLiteral("Valoare > 1000")}},
         1, twoLines, {}, "nimic de contat"},
    };
    // The cases share one database, so each gets its own template, document and transaction type
    // 1000 + id. With a shared type a document could meet the template of another case.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        postingTemplate(id, 1000 + id, c.lines, c.grupare);
        document(id, 1000 + id, c.doc);
        if (c.refusal) {
            try {
                post(id);
                // Reached only when post() did not throw. The failure is not fatal, so the
                // remaining cases still run.
                ADD_FAILURE() << "posted";
            } catch (const db::DbError& e) {
                // Compares a fragment of the message, so the text around it may change without
                // breaking the test.
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.refusal))) << e.what();
            }
        } else {
            post(id);
        }
        // Checked after a refusal too, where the expected list is empty: the error alone would not
        // show that no lines were left behind.
        EXPECT_EQ(noteLines(id), c.expected);
    }
}

TEST_P(PostingTest, RepostingReplacesTheNoteAndAnUnconfirmedDocumentLosesIt)
{
    postingTemplate(1, 1001, {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")}});
    document(1, 1001, {{100, 19}});
    post(1);
    // The second posting of an unchanged document has to take the place of the first. If it added
    // a note instead, the count would be 2 and the line would appear twice.
    post(1);
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(noteLines(1), QStringList{QStringLiteral("371=401 100")});
    connection().execute(QStringLiteral("update _Document set IsConfirmat = 0 where IdDocument = 1"));
    // Posting a document that is no longer confirmed raises no error; it takes the note away and
    // writes none.
    post(1);
    EXPECT_EQ(notes(), 0);
}

TEST_P(PostingTest, ABadTemplateIsRefusedAndLeavesNothing)
{
    struct Case {
        const char* name;
        TemplateLine line;
        // The template's source view. It is part of the case because two of the refusals concern
        // the source and not the expressions.
        QString object;
        const char* message;
    };
    // The cases stop at different checks: a column unknown to the view, a character the expression
    // language does not take, a subquery, two wrong sources, and an account symbol that reads well
    // but is not in the chart. The fragments differ, so a refusal for another reason fails the
    // case.
    const QList<Case> cases = {
        {"a column the view does not have", {QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Pret")},
         QStringLiteral("_vw_C_Contare_D_Document"), "coloana Pret nu exista"},
        {"SQL after the expression", {QStringLiteral("'371'"), QStringLiteral("'401'"),
                                      QStringLiteral("Valoare; delete from _C_Account")},
         QStringLiteral("_vw_C_Contare_D_Document"), "caracter nepermis"},
        {"a subquery", {QStringLiteral("'371'"), QStringLiteral("'401'"),
                        QStringLiteral("(select max(IdAccount) from _C_Account)")},
         QStringLiteral("_vw_C_Contare_D_Document"), "Expresie gresita"},
        {"a source that is not a posting view", {QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")},
         QStringLiteral("_Document"), "nu este o sursa de contare"},
        {"a source name with SQL in it", {QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")},
         QStringLiteral("_vw_C_Contare_D_Document where 1=0 --"), "nu este o sursa de contare"},
        {"an account missing from the chart", {QStringLiteral("'999'"), QStringLiteral("'401'"), QStringLiteral("Valoare")},
         QStringLiteral("_vw_C_Contare_D_Document"), "Nu s-a gasit contul 999"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        postingTemplate(id, 1000 + id, {c.line}, 1, c.object);
        document(id, 1000 + id, {{100, 19}});
        // Opened after the template and document are written, so the rollback takes back the
        // attempted posting and leaves the setup in place.
        db::TransactionScope tran(connection());
        try {
            post(id);
            ADD_FAILURE() << "posted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
        tran.rollback();
        EXPECT_EQ(notes(), 0);
        // 8 is the number of accounts SetUp inserts, so the delete written into one of the
        // expressions has had no lasting effect.
        EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _C_Account")).toInt(), 8);
    }
}

TEST_P(PostingTest, CostCentreLinesOfTheTemplateSplitTheExpenseOrIncomeAccount)
{
    auto& con = connection();
    postingTemplate(1, 1001, {{QStringLiteral("'4111'"), QStringLiteral("'707'"), QStringLiteral("Valoare")},
                              {QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("ValTVA")},
                              {QStringLiteral("'4111'"), QStringLiteral("'4427'"), QStringLiteral("ValTVA")}});
    // All but the line id is expression text, evaluated for the document: "11" gives 11 and
    // "IdPartener" gives 7. An empty second centre stays empty, and an empty percentage assigns
    // the whole amount.
    struct Centre {
        int line;
        const char *c1, *c2, *procent;
    };
    // Sales to a centre named by the document's partener (60%) and a fixed
    // one (40%); the stock line on one centre; the VAT line on none.
    const QList<Centre> centres = {{101, "11", "IdPartener", "60"}, {101, "12", "", "40"}, {102, "13", "", ""}};
    int k = 0;
    for (const Centre& c : centres)
        con.execute(QStringLiteral("insert into _C_ElemMachetaContareXCentruCost (IdElemMachetaContareXCentruCost, "
                                   "IdMachetaContare, IdElemMachetaContare, IdCentruCost1, IdCentruCost2, Procent) "
                                   "values (:k, 1, :e, :c1, :c2, :p)"),
                    db::params({{QStringLiteral("k"), ++k},
                                {QStringLiteral("e"), c.line},
                                {QStringLiteral("c1"), QString::fromLatin1(c.c1)},
                                {QStringLiteral("c2"), QString::fromLatin1(c.c2)},
                                {QStringLiteral("p"), QString::fromLatin1(c.procent)}}));
    // The template groups, so the rows add up before the split: 100 + 33.33 = 133.33 for the sale
    // and 19 + 6.33 = 25.33 for the stock line.
    document(1, 1001, {{100, 19}, {33.33, 6.33}});
    post(1);
    // The order by symbol and first centre is fixed because the result is compared as a list,
    // position by position.
    const auto rs = con.select(QStringLiteral("select A.Symbol, S.IdCentruCost1, S.IdCentruCost2, S.Valoare, "
                                              "S.IdTipCheltuiala, L.DebitValue from _C_AccountingNoteDetailXCentruCost S "
                                              "inner join _C_AccountingNoteDetail L on L.IdSpatiu = S.IdSpatiu "
                                              "and L.IdAccountingNoteDetail = S.IdAccountingNoteDetail "
                                              "inner join _C_Account A on A.IdAccount = S.IdAccount "
                                              "order by A.Symbol, S.IdCentruCost1"));
    QStringList got;
    for (const auto& r : rs.rows) {
        got << QStringLiteral("%1 %2/%3 %4 of %5")
                   .arg(r[0].toString(), r[1].toString(), r[2].toString(), moneyOf(r[3]).toPlainString(),
                        moneyOf(r[5]).toPlainString());
        EXPECT_EQ(r[4].toInt(), -120026);
    }
    // 60% of 133.33 is 79.998 and 40% is 53.332, which together give the line's value again, so
    // shares are not cut to two decimals. The shares hang on 707, a credit account, and on 371, a
    // debit one, not on 4111 or 401.
    EXPECT_EQ(got, (QStringList{QStringLiteral("371 13/ 25.33 of 25.33"), QStringLiteral("707 11/7 79.998 of 133.33"),
                                QStringLiteral("707 12/ 53.332 of 133.33")}));

    // A share that is not a percentage, or shares over 100%, refuse the
    // posting and leave nothing.
    for (const char* procent : {"'abc'", "-5", "70"}) {
        SCOPED_TRACE(procent);
        con.execute(QStringLiteral("update _C_ElemMachetaContareXCentruCost set Procent = :p where "
                                   "IdElemMachetaContareXCentruCost = 1"),
                    db::params({{QStringLiteral("p"), QString::fromLatin1(procent)}}));
        // An edit outside the template editor raises the version itself.
        con.execute(QStringLiteral("update _C_MachetaContare set Versiune = coalesce(Versiune, 0) + 1"));
        db::TransactionScope tran(con);
        try {
            post(1);
            ADD_FAILURE() << "posted";
        } catch (const db::DbError& e) {
            // A wrong single share and a sum over 100% are worded differently, so either word is
            // accepted.
            EXPECT_TRUE(e.message().contains(QLatin1String("centru")) || e.message().contains(QLatin1String("Centrele")))
                << e.message().toStdString();
        }
        tran.rollback();
        // The three shares of the first, successful posting must still be there. That posting was
        // made before the scope opened, so the rollback does not touch it.
        EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetailXCentruCost")).toInt(), 3);
    }
}

TEST_P(PostingTest, AccountsKeptForAVersionedTemplateFollowEveryChartSave)
{
    auto& con = connection();
    postingTemplate(1, 901, {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")}});
    // Gives the template a version, the condition under which its accounts are kept between
    // postings. The test is about those kept ids.
    con.execute(QStringLiteral("update _C_MachetaContare set Versiune = 1"));
    document(1, 901, {{100, 19}});
    document(2, 901, {{50, 9.5}});
    // The first posting finds 371 under its old id, so there is a kept id that can go out of date.
    // Its line is checked right away, because noteLines joins accounts by id and the old account
    // is deleted next.
    post(1);
    EXPECT_EQ(noteLines(1), QStringList{QStringLiteral("371=401 100")});
    // The chart's 371 is replaced by another account of the same symbol and
    // the chart's save ends as every save does: the next posting takes the
    // new account, not the id it kept.
    con.execute(QStringLiteral("delete from _C_Account where Symbol = '371'"));
    // Id 99 lies outside the 1 to 8 of SetUp, so the old and the new account can be told apart
    // although the symbol is the same.
    con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) "
                               "values (99, 0, 'Marfuri noi', '371')"));
    con.execute(QStringLiteral("exec _C_DoHasAnalitics"));
    post(2);
    // Reads the id itself: the symbol 371 would look right for either account.
    EXPECT_EQ(con.scalar(QStringLiteral("select L.IdDebitAccount from _C_AccountingNoteDetail L "
                                        "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                        "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X "
                                        "on X.IdDoc = N.IdDoc where X.IdDocument = 2"))
                  .toInt(),
              99);
    EXPECT_EQ(noteLines(2), QStringList{QStringLiteral("371=401 50")});
}

TEST_P(PostingTest, TextsWithQuotesAreValuesNotStatements)
{
    // If this text were pasted into a statement between quotes, its quote would end the literal
    // and the rest would run as SQL. As a value it has to come through unchanged.
    const QString descr = QStringLiteral("O'Brien'); delete from _C_Account; --");
    // Inside an expression a doubled quote stands for one, so the condition compares with x'y and
    // holds for this document. The explanation joins texts with +, where an earlier test uses ||;
    // the expressions take both.
    postingTemplate(1, 1001, {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare"),
                               QStringLiteral("Descriere <> 'x''y'"), QStringLiteral("'Marfa: ' + Descriere")}});
    document(1, 1001, {{100, 0}}, descr);
    post(1);
    // Needs no where clause, as the one document with one row leaves a single note line.
    EXPECT_EQ(connection().scalar(QStringLiteral("select Explicatie from _C_AccountingNoteDetail")).toString(),
              QStringLiteral("Marfa: ") + descr);
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _C_Account")).toInt(), 8);
}

TEST_P(PostingTest, TemplateLinesCallFormulaAttributesWithTheValuesOfTheirArguments)
{
    auto& con = connection();
    // The attribute takes one money argument and rounds to two decimals, so 100 gives 19, 50 gives
    // 9.5 and their sum 150 gives 28.5. These are the amounts the cases expect.
    pv::test::addFormulaAttribute(con, 1, QStringLiteral("TVA19"), QStringLiteral("set @Result = round(@Valoare * 0.19, 2)"),
                                  QStringLiteral("money"), {QStringLiteral("Valoare money")});
    pv::test::addFormulaAttribute(con, 2, QStringLiteral("ContFurnizor"), QStringLiteral("set @Result = '401'"),
                                  QStringLiteral("varchar"));
    // The VAT of the rows is zero, so an expected 19 or 9.5 can only come from the attribute and
    // not from ValTVA.
    const QList<DocLine> twoLines = {{100, 0}, {50, 0}};
    struct Case {
        const char* name;
        TemplateLine line;
        QStringList expected;
    };
    // The first case calls the attribute for each row. In the second the argument is an aggregate,
    // so one call covers both rows. In the third 19 > 10 keeps the row of 100 and 9.5 drops the
    // row of 50.
    const QList<Case> cases = {
        {"a value per row, the account from an attribute without arguments",
         {QStringLiteral("'4426'"), QStringLiteral("A[ContFurnizor]"), QStringLiteral("A[TVA19(Valoare)]")},
         {QStringLiteral("4426=401 19"), QStringLiteral("4426=401 9.5")}},
        {"an argument over all the rows, the code in any case",
         {QStringLiteral("'4426'"), QStringLiteral("'401'"), QStringLiteral("A[tva19(sum(Valoare))] + 0")},
         {QStringLiteral("4426=401 28.5")}},
        {"an attribute in the condition",
         {QStringLiteral("'4426'"), QStringLiteral("'401'"), QStringLiteral("Valoare"),
          QStringLiteral("A[TVA19(Valoare)] > 10")},
         {QStringLiteral("4426=401 100")}},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // Posted without grouping, so the number of lines shows how often the expression was
        // evaluated.
        postingTemplate(id, 1000 + id, {c.line}, 0);
        document(id, 1000 + id, twoLines);
        post(id);
        EXPECT_EQ(noteLines(id), c.expected);
    }
}

TEST_P(PostingTest, AnAttributeThatCannotBeCalledRefusesThePostingAndLeavesTheNoteAsItWas)
{
    auto& con = connection();
    pv::test::addFormulaAttribute(con, 1, QStringLiteral("TVA19"), QStringLiteral("set @Result = round(@Valoare * 0.19, 2)"),
                                  QStringLiteral("money"), {QStringLiteral("Valoare money")});
    pv::test::addFormulaAttribute(con, 2, QStringLiteral("Rupt"), QStringLiteral("set @Result = @Valoare"),
                                  QStringLiteral("money"), {QStringLiteral("Valoare money")});
    // Changed behind the screen's save: the posting checks it as the save does.
    con.execute(QStringLiteral("update _C_Attribute set Formula = 'set @Result = 1; delete from _C_Account' "
                               "where IdAttribute = 2"));
    struct Case {
        const char* name;
        QString value;
        const char* message;
    };
    // The refusals come from different stages: looking up the code, counting the arguments,
    // checking the stored formula, and parsing the call. TVA19 is sound, so the second and fourth
    // cases fail because of the call and not the attribute.
    const QList<Case> cases = {
        {"an unknown attribute", QStringLiteral("A[Lipsa(Valoare)]"), "Atributul Lipsa nu s-a gasit"},
        {"too many arguments", QStringLiteral("A[TVA19(Valoare, 1)]"), "Atributul TVA19 cere 1 parametri, nu 2"},
        {"a formula its save would refuse", QStringLiteral("A[Rupt(Valoare)]"), "Atributul Rupt: Formula nu poate contine"},
        {"an attribute call left open", QStringLiteral("A[TVA19(Valoare)"), "se astepta ']'"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // Posted once by a plain template, then the template calls the attribute.
        postingTemplate(id, 1000 + id, {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")}});
        document(id, 1000 + id, {{100, 19}});
        // This note is posted outside the scope below, so it is the state that the rollback must
        // come back to.
        post(id);
        con.execute(QStringLiteral("update _C_ElemMachetaContare set Value = :v where IdMachetaContare = :id"),
                    db::params({{QStringLiteral("v"), c.value}, {QStringLiteral("id"), id}}));
        // The line was changed directly in the table, so the version is raised by hand. Otherwise
        // the posting could go on with the template it kept from the first time and never meet the
        // new value.
        con.execute(QStringLiteral("update _C_MachetaContare set Versiune = Versiune + 1 where IdMachetaContare = :id"),
                    db::params({{QStringLiteral("id"), id}}));
        db::TransactionScope tran(con);
        try {
            post(id);
            ADD_FAILURE() << "posted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
        tran.rollback();
        // The line of the first posting must be there again, with the value of the plain template.
        EXPECT_EQ(noteLines(id), QStringList{QStringLiteral("371=401 100")});
    }
    // Looked at once after all cases: the delete put into the second attribute's formula must not
    // have reached the chart.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_Account")).toInt(), 8);
}

TEST_P(PostingTest, ARefusedRepostingKeepsTheEarlierNoteWhenTheCallerGoesOn)
{
    auto& con = connection();
    // Holds only the two fields that are changed after the first posting; one case breaks the
    // value, the other the debit account.
    struct Case {
        const char* name;
        QString debit, value;
        const char* message;
    };
    // Refused while the new note is built, and while it is written (after
    // the earlier one was taken away).
    const QList<Case> cases = {
        {"a bad expression", QStringLiteral("'371'"), QStringLiteral("Pret"), "coloana Pret nu exista"},
        {"an account missing from the chart", QStringLiteral("'999'"), QStringLiteral("Valoare"),
         "Nu s-a gasit contul 999"},
    };
    int id = 0;
    for (const Case& c : cases)
        for (const bool byProcedure : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byProcedure ? ", by the procedure" : ", by the function"));
            ++id;
            postingTemplate(id, 1000 + id, {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")}});
            document(id, 1000 + id, {{100, 19}});
            post(id);
            con.execute(QStringLiteral("update _C_ElemMachetaContare set DebitAccount = :d, Value = :v "
                                       "where IdMachetaContare = :id"),
                        db::params({{QStringLiteral("d"), c.debit}, {QStringLiteral("v"), c.value},
                                    {QStringLiteral("id"), id}}));
            con.execute(QStringLiteral("update _C_MachetaContare set Versiune = Versiune + 1 where IdMachetaContare = :id"),
                        db::params({{QStringLiteral("id"), id}}));
            // Counts the whole table, so it also notices lines left without a note, which the
            // joins in noteLines would hide.
            const int linesBefore = con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail")).toInt();
            // Unlike in the tests above, this scope is committed. No rollback by the caller hides
            // what the refused posting left, so the posting must undo its own part and leave the
            // transaction usable.
            db::TransactionScope tran(con);
            try {
                if (byProcedure)
                    post(id);
                else
                    postDocumentByTemplate(con, 1, id, id);
                ADD_FAILURE() << "posted";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
            }
            // The caller goes on and keeps its other work.
            con.execute(QStringLiteral("update _Document set Descriere = 'dupa' where IdDocument = :d"),
                        db::params({{QStringLiteral("d"), id}}));
            tran.commit();
            EXPECT_EQ(noteLines(id), QStringList{QStringLiteral("371=401 100")});
            EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail")).toInt(), linesBefore);
            // Shows that undoing the posting did not take the caller's own change with it.
            EXPECT_EQ(con.scalar(QStringLiteral("select Descriere from _Document where IdDocument = :d"),
                                 db::params({{QStringLiteral("d"), id}}))
                          .toString(),
                      QStringLiteral("dupa"));
        }
}

// Every row the postings of the documents left in the notes' tables, the
// documents' links and the posting queue (the times of writing aside), in
// key order.
QStringList postedRows(db::Connection& con)
{
    QStringList out;
    // Each table is paired with the column its rows are sorted by. Without a fixed order, equal
    // contents could give different lists.
    const QList<std::pair<const char*, const char*>> tables = {
        {"_C_Doc", "IdDoc"},
        {"_C_AccountingNote_All", "IdAccountingNote"},
        {"_C_AccountingNote_Ex", "IdAccountingNote"},
        {"_C_AccountingNoteDetail", "IdAccountingNoteDetail"},
        {"_C_AccountingNoteDetailXCentruCost", "IdAccountingXCentruCost"},
        {"_C_DocXDocument", "IdDocXDoc"},
        {"_C_ContareInAsteptare", "IdDocument"},
        {"_C_Account_BalanceStale", "StaleFrom"}};
    for (const auto& [table, key] : tables) {
        // Takes all columns, so a column added to a table later is compared without a change here.
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the fixed list above.
        const auto rs = con.select(QStringLiteral("select * from %1 order by %2").arg(QLatin1String(table), QLatin1String(key)));
        for (const auto& r : rs.rows) {
            QStringList cells;
            // Leaves out the two columns that hold times, which differ between runs. Their names
            // are compared without regard to case.
            for (int c = 0; c < rs.columnCount(); ++c)
                if (rs.columns[c].name.compare(QLatin1String("InternalTime"), Qt::CaseInsensitive) != 0
                    && rs.columns[c].name.compare(QLatin1String("DataCerere"), Qt::CaseInsensitive) != 0)
                    cells << rs.columns[c].name + QLatin1Char('=') + r[c].toString();
            // The table name is followed by a space, which lets a caller search by prefix:
            // "_C_AccountingNoteDetail " does not match the rows of
            // _C_AccountingNoteDetailXCentruCost.
            out << QLatin1String(table) + QLatin1Char(' ') + cells.join(QLatin1Char(' '));
        }
    }
    return out;
}

// The documents are read in blocks by their ids: a block made together
// (ids close to each other) by its range, scattered ids by lists; `id`
// gives the document of each of the scenario's places 1..8.
void PostingTest::postTogetherAsAlone(const std::function<int(int)>& id)
{
    auto& con = connection();
    auto& t = *this;
    // Grouped lines, a line per row with a second note type (two notes for
    // one document), cost-centre shares; documents without a template, not
    // confirmed, and one posted before (its note replaced).
    t.postingTemplate(1, 1001, {{QStringLiteral("'371'"), QStringLiteral("'401'"), QStringLiteral("Valoare")},
                              {QStringLiteral("'4426'"), QStringLiteral("'401'"), QStringLiteral("ValTVA"),
                               QStringLiteral("ValTVA <> 0")}});
    t.postingTemplate(2, 1002, {{QStringLiteral("'4111'"), QStringLiteral("'707'"), QStringLiteral("Valoare")},
                              {QStringLiteral("'4111'"), QStringLiteral("'4427'"), QStringLiteral("ValTVA")}},
                    0);
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire) "
                               "values (6, 'D', 'TVA')"));
    con.execute(QStringLiteral("update _C_ElemMachetaContare set IdTipDocumentContabil = 6 where IdElemMachetaContare = 202"));
    con.execute(QStringLiteral("insert into _C_ElemMachetaContareXCentruCost (IdElemMachetaContareXCentruCost, "
                               "IdMachetaContare, IdElemMachetaContare, IdCentruCost1, Procent) values "
                               "(1, 2, 201, '11', '60'), (2, 2, 201, 'IdPartener', '40')"));
    // Places 1, 4 and 6 use the grouped template, 2, 5 and 7 the one posting line by line, and
    // place 3 has a type without a template. Neighbours differ, so a block mixes the templates.
    const QList<std::pair<int, int>> docs = {{1, 1001}, {2, 1002}, {3, 1003}, {4, 1001}, {5, 1002}, {6, 1001}, {7, 1002}};
    for (const auto& [place, tipTran] : docs)
        t.document(id(place), tipTran, {{100 + place, 19}, {50, place % 2 == 0 ? 0 : 9.5}});
    con.execute(QStringLiteral("update _Document set IsConfirmat = 0 where IdDocument = :d"),
                db::params({{QStringLiteral("d"), id(6)}}));
    // Done before either scope opens, so both runs find the earlier note of place 5 and have to
    // replace it.
    t.post(id(5));

    QList<DocumentToPost> all;
    for (const auto& [place, tipTran] : docs)
        all.append({1, id(place), QVariant()});
    const documents::DocumentKind kind = documents::requireDocumentKind(QStringLiteral("D"));
    // Both ways from the same start: the ids the counters give are the same.
    QStringList alone, together;
    {
        // The scope ends without a commit, which takes these postings back. The second run then
        // starts from the same rows and counters, so even the generated ids can be compared.
        db::TransactionScope tran(con);
        for (const DocumentToPost& d : all)
            t.post(d.idDocument);
        // Has to be read while the scope is open; afterwards the rows are gone.
        alone = postedRows(con);
    }
    {
        db::TransactionScope tran(con);
        postDocumentsInTran(con, kind, all);
        together = postedRows(con);
    }
    // The cases are there: shares of cost centres, a queued document.
    for (const char* table : {"_C_AccountingNoteDetailXCentruCost ", "_C_ContareInAsteptare ", "_C_AccountingNote_All "})
        EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [&](const QString& r) { return r.startsWith(QLatin1String(table)); }))
            << table;
    EXPECT_EQ(together, alone);
    // Nothing of a refused batch stays: a document whose template gives
    // nothing is refused as it is alone.
    t.document(id(8), 1001, {{0, 0}});
    all.append({1, id(8), QVariant()});
    // Taken after both runs were undone, so it holds the earlier posting of place 5, which the
    // refused batch must not lose either.
    const QStringList before = postedRows(con);
    try {
        // No scope is opened around this call, so what it wrote for the earlier documents has to
        // be undone by the call itself.
        postDocumentsInTran(con, kind, all);
        ADD_FAILURE() << "posted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("nimic de contat"))) << e.message().toStdString();
    }
    EXPECT_EQ(postedRows(con), before);
}

TEST_P(PostingTest, PostingManyDocumentsTogetherLeavesWhatPostingEachAloneLeaves)
{
    // Ids 1 to 8 lie next to each other, which is the case of a block read by its range.
    postTogetherAsAlone([](int place) { return place; });
}

TEST_P(PostingTest, PostingManyScatteredDocumentsTogetherLeavesWhatPostingEachAloneLeaves)
{
    // Gives 37, 148, 333 and so on up to 2368, with gaps that grow, so the ids do not form a close
    // range and are read by lists.
    postTogetherAsAlone([](int place) { return place * place * 37; });
}

// The TEST_P bodies above are only patterns; this line gives them the parameters to run with.
PV_INSTANTIATE_DB_TEST(PostingTest);

} // namespace
