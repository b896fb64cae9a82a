// Provisions for overdue client invoices on the demo company, both engines:
// the candidates and their rests are checked against the test's own
// reading of the raw invoice rows, collections and due dates; the lines'
// deductible values against its own rounding; the document posts through
// the ledger when confirmed and loses its note when unconfirmed.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/FilterOrderDialog.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/provisions/BOConstituireProvizioane.h"
#include "ledger/provisions/FConstituireProvizioane.h"
#include "ledger/provisions/FConstituireProvizioaneIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// A candidate as the test reads it from the raw rows.
struct Expected {
    // The number is the sort key on both sides, so the lists compare whatever order the screen
    // shows.
    QString number;
    // What is still open after collections and after the values earlier provisions allocated.
    Money rest;
    // Counted from the due date to the day asked for; negative while the invoice is not yet due.
    int days = 0;
};

// The tests write invoices as raw rows with invoice(), then compare two readings of the
// candidates: offered() walks the picker's dataset, expected() works them out from the tables.
// Both give Expected entries sorted by number, and text() makes them one string.
class ProvisionsTest : public pv::test::ScreenTest {
protected:
    // The day comes from the database connection, and both the invoice dates and the expected
    // overdue days are counted from it, so they rest on one clock.
    QDate today() { return programConnection().serverTime().date(); }

    // The lowest key among the active clients; the invoices of a test therefore all belong to the
    // same client.
    int client() { return scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1 and IsActiv = 1")).toInt(); }

    // A confirmed client invoice: issued `age` days ago with `term` days to
    // pay; `collected` typed on the invoice.
    int invoice(const QString& number, Money value, int age, int term, Money collected = Money(), int type = -1005,
                bool restricted = false)
    {
        // The key is drawn from the database's own numbering procedure, which returns it in
        // @NextId, so the rows added here take their keys from that sequence and not from a fixed
        // number.
        db::Params n;
        n.set(QStringLiteral("@Nume"), QStringLiteral("Document"));
        programConnection().callProcedure(QStringLiteral("_GetNextId"), n);
        const int id = n.value(QStringLiteral("@NextId")).toInt();
        // One parameter set serves all the inserts below; each statement names just those it
        // needs. The document is dated `age` days back at the start of the day.
        const db::Params p = db::params({{QStringLiteral("d"), id},
                                         {QStringLiteral("n"), number},
                                         {QStringLiteral("t"), type},
                                         {QStringLiteral("p"), client()},
                                         {QStringLiteral("z"), today().addDays(-age).startOfDay()},
                                         {QStringLiteral("v"), QVariant::fromValue(value)},
                                         {QStringLiteral("c"), QVariant::fromValue(collected)},
                                         {QStringLiteral("tp"), term}});
        db::Connection& con = programConnection();
        // Written as confirmed and not cancelled, the two conditions expected() puts on a document
        // before it looks at amounts.
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdPartener, NumarDocument, ValDocument) values (1, :d, :z, 0, 1, 701, :t, :p, :n, :v)"),
                    p);
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata) values (1, :d, :v)"), p);
        // Type 819 is the supplier invoice: its term goes to _FacturaIn, so it has no _FacturaOut
        // row and the inner join in expected() drops it.
        if (type == 819)
            con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata) values (1, :d, :tp)"), p);
        else
            con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) values (1, :d, :tp)"), p);
        // Only a restricted invoice gets this row. For the others the left join in expected()
        // yields null, which reads as 0, not restricted.
        if (restricted)
            con.execute(QStringLiteral("insert into _FacturaEx (IdSpatiu, IdDocument, IsRestrictiePlata) values (1, :d, 1)"), p);
        // The invoice's own key fills the financial document's column as well. With nothing
        // collected no row is written.
        if (!collected.isZero())
            con.execute(QStringLiteral("insert into _FacturaXIncasare (IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare) "
                                       "values (1, :d, :d, :c)"),
                        p);
        return id;
    }

    // The open client invoices at the day with their rest and overdue days,
    // read from the raw rows: value less the collections on the invoice
    // and by documents not cancelled, less what provisions allocated;
    // overdue by at least `threshold` days.
    QList<Expected> expected(const QDate& day, int threshold)
    {
        // The conditions are applied here in C++ on plain rows instead of in one query, so the
        // result does not lean on the program's own selection of candidates.
        QList<Expected> out;
        const auto rs = programConnection().select(QStringLiteral(
            "select D.NumarDocument, D.DataDocument, O.TermenPlata, F.ValDePlata, D.IdDocument, D.IsConfirmat, D.IsAnulat, "
            "D.IdTipTran, X.IsRestrictiePlata from _Document D inner join _FacturaOut O on O.IdSpatiu = D.IdSpatiu and "
            "O.IdDocument = D.IdDocument inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
            "left join _FacturaEx X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument"));
        // The transaction types counted as client invoices. -1005, the default of invoice(), is
        // among them and 819 is not; a type added to the program's selection has to be added here
        // too.
        const QList<int> clientTypes{802, -1005, -120002, -1030, -1022, -300001, -300014, -120003, -300013};
        for (const auto& r : rs.rows) {
            // Documents that are unconfirmed, cancelled, of another type or restricted drop out
            // before the queries per invoice are run.
            if (r[5].toInt() != 1 || r[6].toInt() != 0 || !clientTypes.contains(r[7].toInt()) || r[8].toInt() == 1)
                continue;
            const QString id = r[4].toString();
            Money paid;
            // First the collections typed on the invoice itself.
            for (const auto& c : programConnection()
                                     .select(QStringLiteral("select Valoare from _FacturaXIncasare where IdSpatiu = 1 and IdDocument = ") + id)
                                     .rows)
                paid += pv::test::moneyOf(c[0]);
            // Then those made through financial documents, where a cancelled document does not
            // count as payment.
            for (const auto& c : programConnection()
                                     .select(QStringLiteral("select A.Valoare from _DocIncasareXFactOut A inner join _DocumentFinanciar F "
                                                            "on F.IdSpatiu = A.IdSpatiu and F.IdDocumentFinanciar = A.IdDocumentFinanciar "
                                                            "where F.IsAnulat = 0 and A.IdSpatiu = 1 and A.IdDocument = ") + id)
                                     .rows)
                paid += pv::test::moneyOf(c[0]);
            Money provisioned;
            // Only the allocated value counts. A provision line without one leaves the rest
            // unchanged, so its invoice remains a candidate.
            for (const auto& c : programConnection()
                                     .select(QStringLiteral("select ValoareAlocata from _ProvizionFacturaClient where IdDocument = ") + id)
                                     .rows)
                provisioned += pv::test::moneyOf(c[0]);
            const Money open = pv::test::moneyOf(r[3]) - paid;
            // Collections are taken off before rounding to the cent and provisions after it. T-H:
            // 1000.00 less no collections, less 300.00 allocated, leaves 700.00.
            const Money rest = open.rounded(2) - provisioned;
            // The due date is the document date plus the term. An invoice 100 days old with 30
            // days to pay is 70 days overdue; one 5 days old with the same term gives -25.
            const int days = int(r[1].toDate().addDays(r[2].toInt()).daysTo(day));
            // The five-cent limit applies to the amount before provisions: 0.05 open is left out,
            // 0.06 is kept. After provisions any positive rest is enough.
            if (open > Money::fromDouble(0.05) && rest > Money() && days >= threshold)
                out.append({r[0].toString(), rest, days});
        }
        std::sort(out.begin(), out.end(), [](const Expected& a, const Expected& b) { return a.number < b.number; });
        return out;
    }

    // The walk leaves the dataset past its last row, so a caller that needs a current row has to
    // position it again afterwards.
    static QList<Expected> offered(ds::DataSet* c)
    {
        QList<Expected> out;
        for (c->first(); !c->eof(); c->next())
            out.append({c->fieldByName(QStringLiteral("NumarDocument"))->asString(), c->fieldByName(QStringLiteral("RestDePlata"))->asMoney(),
                        c->fieldByName(QStringLiteral("ZileIntarziere"))->asInteger()});
        std::sort(out.begin(), out.end(), [](const Expected& a, const Expected& b) { return a.number < b.number; });
        return out;
    }
    // An entry reads "number rest days", such as "T-H 700.00 80", so a single invoice can also be
    // looked for with contains().
    static QString text(const QList<Expected>& l)
    {
        QStringList s;
        for (const Expected& e : l)
            s << QStringLiteral("%1 %2 %3").arg(e.number, e.rest.toString(2)).arg(e.days);
        return s.join(QStringLiteral("; "));
    }

    // Types into a box of the picker without the Enter that would add.
    static void fill(QWidget* d, const char* box, const QString& value)
    {
        // ASSERT_NE may stand here because the function returns void. It ends this helper only;
        // the calling test goes on.
        auto* e = pv::test::Control<QLineEdit>(d, box);
        ASSERT_NE(e, nullptr);
        // The selection makes the typed keys replace what the box holds; otherwise a second fill
        // would be added to the first value.
        e->selectAll();
        QTest::keyClicks(e, value);
    }

    // Gives the provisions screen with a new document started, or null when the screen did not
    // open, which the callers check before using it.
    TFFConstituireProvizioane* openNew()
    {
        auto* f = openScreen<TFFConstituireProvizioane>(QStringLiteral("acProvizionClienti"));
        if (f)
            EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        return f;
    }
};

} // namespace

TEST(ProvisionAmounts, DeductibleValuesRoundHalfToEven)
{
    struct Case {
        const char* rest;
        const char* percent;
        const char* deductible;
        const char* rest2;
    } cases[] = {
        {"1234.57", "25", "308.6425", "925.9275"},
        {"1190.00", "30", "357.0000", "833.0000"},
        {"0.01", "12.5", "0.0012", "0.0088"},   // 0.00125 to the even 0.0012
        {"0.03", "12.5", "0.0038", "0.0262"},   // 0.00375 to the even 0.0038
        {"700.00", "0", "0.0000", "700.0000"},
        {"700.00", "100", "700.0000", "0.0000"},
    };
    // The amounts are parsed from text, not built from doubles, so that the exact halves in the
    // table stay halves: 12.5 % of 0.01 is 12.5 ten-thousandths and goes to 12, while 37.5 goes to
    // 38.
    for (const Case& c : cases) {
        const Money rest = *Money::parse(QString::fromLatin1(c.rest));
        const Money d = TFBOConstituireProvizioane::DeductibleOf(rest, *Money::parse(QString::fromLatin1(c.percent)));
        EXPECT_EQ(d.toString(4), QString::fromLatin1(c.deductible)) << c.rest << " at " << c.percent;
        // The non-deductible part is the rest less the rounded deductible one, so the two add up
        // to the rest again: 0.0012 + 0.0088 = 0.0100.
        EXPECT_EQ((rest - d).toString(4), QString::fromLatin1(c.rest2)) << c.rest << " at " << c.percent;
    }
}

TEST_P(ProvisionsTest, TheCandidatesAreTheOverdueClientInvoicesWithTheirRest)
{
    // Overdue 70, 40 and 60 days; one due in 25 days; one restricted; one a
    // supplier invoice; one fully collected; one provisioned elsewhere.
    invoice(QStringLiteral("T-A"), Money::fromInt(1000), 100, 30);
    // 50 days old with 10 to pay, so 40 days overdue: offered at threshold 0 and dropped at 45.
    invoice(QStringLiteral("T-B"), *Money::parse(QStringLiteral("1234.57")), 50, 10);
    // Due only in 25 days. A threshold of -30 read with its sign would let this one in, which the
    // last filter below checks.
    invoice(QStringLiteral("T-C"), Money::fromInt(500), 5, 30);
    // Partly collected: 800 less 200 leaves 600 as the rest.
    invoice(QStringLiteral("T-D"), Money::fromInt(800), 60, 0, Money::fromInt(200));
    invoice(QStringLiteral("T-E"), Money::fromInt(300), 90, 0, Money(), -1005, true);
    invoice(QStringLiteral("T-F"), Money::fromInt(400), 90, 0, Money(), 819);
    invoice(QStringLiteral("T-G"), Money::fromInt(250), 90, 0, Money::fromInt(250));
    const int h = invoice(QStringLiteral("T-H"), Money::fromInt(1000), 80, 0);
    // The provision is written straight to its table with 300 of the 1000 allocated, so T-H should
    // be offered with 700.
    programConnection().execute(QStringLiteral("insert into _ProvizionFacturaClient (IdProvizionFacturaClient, IdSpatiu, "
                                               "IdDocumentProvizion, IdDocument, ValoareRestDePlata, ValoareAlocata) "
                                               "values (-5, 1, -5, %1, 1000, 300)").arg(h));

    pv::test::Said said;
    TFFConstituireProvizioane* f = openNew();
    ASSERT_NE(f, nullptr) << said.text();
    TFBOConstituireProvizioane* bo = f->Provizioane();
    QString atZero, atFortyFive, futureFiltered;
    // "acAddDetail" shows the picker as a modal dialog, and the hook acts as its user while that
    // click is still running. The lists are copied to strings inside it, because each filtering
    // reloads the same dataset.
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFConstituireProvizioaneIntroducere*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        // Read before any threshold is typed, so this is the list the picker opens with; it must
        // match a threshold of 0.
        atZero = text(offered(bo->Facturi()));
        fill(&d, "edFiltruZile", QStringLiteral("45"));
        pv::test::Click(&d, "btnFiltreaza");
        atFortyFive = text(offered(bo->Facturi()));
        // A negative threshold counts days overdue as well: never an
        // invoice not yet due.
        fill(&d, "edFiltruZile", QStringLiteral("-30"));
        pv::test::Click(&d, "btnFiltreaza");
        futureFiltered = text(offered(bo->Facturi()));
        // The picker is left without adding anything, so the raw rows read by expected()
        // afterwards are those the picker worked from.
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    EXPECT_EQ(atZero, text(expected(today(), 0))) << said.text();
    // Fixed numbers besides the comparison: if both readings were wrong in the same way, or empty,
    // the line above would still pass.
    EXPECT_TRUE(atZero.contains(QStringLiteral("T-H 700.00 80"))) << atZero.toStdString();
    EXPECT_TRUE(atZero.contains(QStringLiteral("T-D 600.00 60"))) << atZero.toStdString();
    EXPECT_FALSE(atZero.contains(QStringLiteral("T-C"))) << "not yet due";
    // Restricted, supplier's and fully collected, in that order.
    for (const char* out : {"T-E", "T-F", "T-G"})
        EXPECT_FALSE(atZero.contains(QLatin1String(out))) << out;
    EXPECT_EQ(atFortyFive, text(expected(today(), 45)));
    EXPECT_FALSE(atFortyFive.contains(QStringLiteral("T-B")));
    // -30 must give the same list as 30: T-B with 40 days is in, T-C with its due date ahead is
    // not.
    EXPECT_EQ(futureFiltered, text(expected(today(), 30)));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
}

// The picker's "Filtru": the candidates due at least 50 days ago by
// "Zile scadenta" (days from today to the due date), the most overdue
// first; the dialog offers the four orders; a cancelled dialog leaves the
// list as it was, and what was chosen stays through an addition.
TEST_P(ProvisionsTest, TheCandidatesAreFilteredByTheirDueDaysAndOrdered)
{
    invoice(QStringLiteral("T-A"), Money::fromInt(1000), 100, 30); // 70 days overdue
    invoice(QStringLiteral("T-B"), Money::fromInt(300), 50, 10);   // 40
    invoice(QStringLiteral("T-D"), Money::fromInt(800), 60, 0);    // 60
    // Due exactly 50 days ago, the edge of the filter: "<=" has to keep it.
    invoice(QStringLiteral("T-K"), Money::fromInt(900), 52, 2);    // 50

    pv::test::Said said;
    TFFConstituireProvizioane* f = openNew();
    ASSERT_NE(f, nullptr) << said.text();
    TFBOConstituireProvizioane* bo = f->Provizioane();
    // The dialog's hook is set once and calls whatever `answer` holds, so each press of "Filtru"
    // below can be answered differently.
    std::function<int(TFilterOrderDialog&)> answer;
    TFilterOrderDialog::ShowHook = [&](TFilterOrderDialog& d) { return answer(d); };
    // The hook is static and refers to locals of this test. The destructor clears it on any way
    // out, including an ASSERT that returns early, so that it does not outlive them.
    struct ResetHook {
        ~ResetHook() { TFilterOrderDialog::ShowHook = nullptr; }
    } reset;
    QStringList orders, chosen, days, afterCancel, afterAdding;
    // Keeps the dataset's own order, unlike offered(), because the order is what is tested here.
    const auto shown = [&] {
        QStringList out;
        ds::DataSet* c = bo->Facturi();
        for (c->first(); !c->eof(); c->next())
            out << QStringLiteral("%1 %2").arg(c->fieldByName(QStringLiteral("NumarDocument"))->asString())
                       .arg(c->fieldByName(QStringLiteral("ZileIntarziere"))->asInteger());
        return out;
    };
    ScopedModalHook hook([&](QDialog& d) {
        if (!qobject_cast<TFFConstituireProvizioaneIntroducere*>(&d))
            return int(QDialog::Rejected);
        answer = [&](TFilterOrderDialog& fd) {
            fd.show(); // as its exec shows it
            for (int i = 0; i < fd.OrderFieldList()->count(); ++i)
                orders << fd.OrderFieldList()->item(i)->text();
            QListWidget* fields = fd.FilterFieldList();
            const auto found = fields->findItems(QStringLiteral("Zile scadenta"), Qt::MatchExactly);
            // Without the field the dialog is cancelled, and the checks after the click fail
            // instead of the test reading an empty list.
            if (found.isEmpty())
                return int(QDialog::Rejected);
            pv::test::ClickCell(fields, fields->row(found.first()), 0);
            pv::test::PickIn(fd.OperandBox(), QStringLiteral("<="), Qt::MatchExactly);
            // "Zile scadenta" is negative for an overdue invoice: 70 days late is -70, which is <=
            // -50 and stays, while 40 days late is -40 and goes.
            pv::test::TypeInto(fd.ValueEdit(), QStringLiteral("-50"));
            fd.AddConditionFromEditors();
            // The default orders shown; the user keeps only "Zile scadenta".
            chosen.clear();
            // Noted before they are removed, since the two default orders are checked at the end.
            for (int i = 0; i < fd.SelectedOrders()->count(); ++i)
                chosen << fd.SelectedOrders()->item(i)->text();
            // Each pass selects the first order and removes it, so the count falls until none is
            // left and only the order added next applies.
            while (fd.SelectedOrders()->count() > 0) {
                fd.SelectedOrders()->item(0)->setSelected(true);
                fd.RemoveOrders();
            }
            const auto order = fd.OrderFieldList()->findItems(QStringLiteral("Zile scadenta"), Qt::MatchExactly);
            if (!order.isEmpty()) {
                order.first()->setSelected(true);
                fd.AddOrders();
            }
            return int(QDialog::Accepted);
        };
        pv::test::Click(&d, "btnFiltru");
        days = shown();
        // From now on the filter dialog is cancelled; the second press must leave the list as the
        // first one set it.
        answer = [](TFilterOrderDialog&) { return int(QDialog::Rejected); };
        pv::test::Click(&d, "btnFiltru");
        afterCancel = shown();
        // An addition reloads the candidates: the choice stays.
        bo->Facturi()->first();
        // Positioned on the first row beforehand, because shown() left the dataset at its end and
        // the button adds the current invoice.
        fill(&d, "edProcent", QStringLiteral("20"));
        pv::test::Click(&d, "btnAdaugaFactura");
        afterAdding = shown();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // Only the first answer fills this list, so the four orders appear once although the dialog
    // was opened twice.
    EXPECT_EQ(orders, (QStringList{QStringLiteral("Numar document"), QStringLiteral("Data document"), QStringLiteral("Data operare"),
                                   QStringLiteral("Zile scadenta")}));
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_TRUE(chosen[0].startsWith(QStringLiteral("Zile scadenta"))) << chosen.join(QLatin1Char(',')).toStdString();
    // The test's own reading: overdue by 50 days or more, most overdue first.
    QList<Expected> want = expected(today(), 50);
    // expected() returns the list by number, so it is sorted again by days, the largest first.
    std::stable_sort(want.begin(), want.end(), [](const Expected& a, const Expected& b) { return a.days > b.days; });
    // The sizes must agree before the loop below indexes both lists by the same position.
    ASSERT_EQ(days.size(), want.size()) << days.join(QStringLiteral("; ")).toStdString();
    // Only the days are compared by position, as invoices equally overdue may stand in either
    // order. The part after the first blank is taken: "T-A 70" gives 70.
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(days[i].section(QLatin1Char(' '), 1).toInt(), want[i].days) << i;
    for (const char* in : {"T-A 70", "T-D 60", "T-K 50"})
        EXPECT_TRUE(days.contains(QLatin1String(in))) << in;
    EXPECT_FALSE(days.join(QLatin1Char(' ')).contains(QStringLiteral("T-B"))) << "40 days only";
    EXPECT_EQ(afterCancel, days);
    // The first (most overdue) went to the document, with no value
    // allocated: it stays offered, and the list keeps the user's choice.
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(afterAdding, days);
}

TEST_P(ProvisionsTest, LinesTakeTheRestAndADecimalPercentageAndPostWhenConfirmed)
{
    invoice(QStringLiteral("T-A"), Money::fromInt(1000), 100, 30);
    invoice(QStringLiteral("T-B"), *Money::parse(QStringLiteral("1234.57")), 50, 10);

    pv::test::Said said;
    TFFConstituireProvizioane* f = openNew();
    ASSERT_NE(f, nullptr) << said.text();
    TFBOConstituireProvizioane* bo = f->Provizioane();
    // Read before the picker adds lines, so these are the rests and days the new lines have to
    // take over.
    const QList<Expected> candidates = expected(today(), 0);
    ScopedModalHook hook([&](QDialog& d) {
        if (!qobject_cast<TFFConstituireProvizioaneIntroducere*>(&d))
            return int(QDialog::Rejected);
        // Out of range: refused, nothing added.
        fill(&d, "edProcent", QStringLiteral("150"));
        pv::test::Click(&d, "btnAdaugaToate");
        // The refusal has to come before any line is written: 150 adds none of the invoices, not
        // even the first.
        EXPECT_EQ(bo->Detail()->recordCount(), 0);
        fill(&d, "edProcent", QStringLiteral("12.5"));
        pv::test::Click(&d, "btnAdaugaToate");
        // Twice: each invoice once.
        pv::test::Click(&d, "btnAdaugaToate");
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    // Exactly one message: the addition at 12.5 and its repetition went through silently, the
    // repeated invoices being passed over without a word.
    ASSERT_EQ(said.lines, QStringList{QStringLiteral("Procentul de deductibilitate trebuie sa fie intre 0 si 100!")});
    said.lines.clear();
    // Every addition saved the document: nothing is left to save.
    f->ActionList1Update();
    EXPECT_FALSE(f->acSalveaza()->isEnabled());

    const int doc = bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    // Ordered by invoice number like the candidates, so that row i of one belongs to entry i of
    // the other.
    const auto rows = programConnection().select(
        QStringLiteral("select F.NumarDocument, P.ValoareRestDePlata, P.ProcentDeductibil, P.ValoareDeductibil, P.ProcentNedeductibil, "
                       "P.ValoareNedeductibil, P.ZileIntarziere from _ProvizionFacturaClient P inner join _Document F on "
                       "F.IdSpatiu = P.IdSpatiu and F.IdDocument = P.IdDocument where P.IdDocumentProvizion = %1 "
                       "order by F.NumarDocument").arg(doc));
    // Equal counts show that the second "btnAdaugaToate" doubled nothing, and keep the index into
    // the candidates within range.
    ASSERT_EQ(rows.rowCount(), candidates.size());
    Money total;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const auto& r = rows.rows[i];
        const Expected& e = candidates[i];
        // 12.5 % of the rest, in ten-thousandths, a half to the even one.
        const qint64 scaled = e.rest.raw() * 125;          // x 1000 too many
        qint64 q = scaled / 1000;
        const qint64 left = scaled % 1000;
        // 1543212 is even, so the half is dropped and 154.3212 is expected; an odd quotient would
        // go up by one.
        if (left > 500 || (left == 500 && q % 2 != 0))
            ++q;
        const Money deductible = Money::fromRaw(q);
        EXPECT_EQ(r[0].toString(), e.number);
        EXPECT_EQ(pv::test::moneyOf(r[1]), e.rest) << e.number.toStdString();
        EXPECT_EQ(pv::test::moneyOf(r[2]).toString(2), QStringLiteral("12.50"));
        EXPECT_EQ(pv::test::moneyOf(r[3]), deductible) << e.number.toStdString();
        EXPECT_EQ(pv::test::moneyOf(r[4]).toString(2), QStringLiteral("87.50"));
        // The remainder, not a second rounding of 87.5 %: 1234.57 - 154.3212 = 1080.2488.
        EXPECT_EQ(pv::test::moneyOf(r[5]), e.rest - deductible) << e.number.toStdString();
        EXPECT_EQ(r[6].toInt(), e.days);
        // The whole rests are summed, whatever part of them is deductible; the document's value,
        // the per-client sums and the note are all held against this total.
        total += e.rest;
    }
    EXPECT_EQ(pv::test::moneyOf(scalar(QStringLiteral("select ValDocument from _Document where IdDocument = %1").arg(doc))), total);
    // The per-client sums.
    ds::DataSet* sums = bo->Sumar();
    ASSERT_TRUE(sums->isActive());
    Money summed;
    // The sums per client must add up to the document's value, so no line is lost or counted twice
    // in the grouping.
    for (sums->first(); !sums->eof(); sums->next())
        summed += sums->fieldByName(QStringLiteral("ValoareRestDePlata"))->asMoney();
    EXPECT_EQ(summed, total);

    // The date cannot change under the lines.
    ds::DataSet* m = bo->Master();
    // The row is put in edit state first so that the exception comes from the date and not from a
    // closed row; the cancel below drops the edit before the document is confirmed.
    m->edit();
    EXPECT_ANY_THROW(m->fieldByName(QStringLiteral("DataDocument"))->setValue(today().addDays(-1).startOfDay()));
    m->cancel();

    // Confirmed: posted through the ledger, 681 = 491 of the whole rest.
    pv::test::Click(f, "chkConfirmat");
    // Ticking the box only changes the document on the screen; the note is looked for after the
    // save.
    pv::test::ScreenTest::press(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // Accounts are matched by the start of their symbol, so sub-accounts count too. Without a
    // matching note the sum is still one row, holding null, and fails the comparison with the
    // total below.
    const auto note = programConnection().select(
        QStringLiteral("select sum(L.DebitValue) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                       "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
                       "inner join _C_Account D on D.IdAccount = L.IdDebitAccount inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                       "where X.IdSpatiu = 1 and X.IdDocument = %1 and D.Symbol like '681%' and C.Symbol like '491%'").arg(doc));
    EXPECT_EQ(pv::test::moneyOf(note.rows[0][0]), total);
    // Adding has to be closed while the note stands, since a further line would change a total
    // already posted.
    EXPECT_FALSE(bo->CanInsertDetail()) << "a confirmed document takes no lines";

    // "Deconfirmare" takes the posting back.
    pv::test::ScreenTest::press(f, "acDeconfirmare");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(doc)).toInt(), 0);
    // The notes are counted through the document's links, on any account, so nothing of the
    // posting may remain.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                    "where X.IdDocument = %1").arg(doc)).toInt(), 0);
}

TEST_P(ProvisionsTest, AValueAllocatedReducesTheRestOfferedAgain)
{
    invoice(QStringLiteral("T-A"), Money::fromInt(1000), 100, 30);
    pv::test::Said said;
    TFFConstituireProvizioane* f = openNew();
    ASSERT_NE(f, nullptr);
    TFBOConstituireProvizioane* bo = f->Provizioane();
    QString after;
    ScopedModalHook hook([&](QDialog& d) {
        if (!qobject_cast<TFFConstituireProvizioaneIntroducere*>(&d))
            return int(QDialog::Rejected);
        ds::DataSet* c = bo->Facturi();
        // The loop stops on T-A and leaves it as the current row, the one the button below
        // allocates to; the demo company may have other candidates before it.
        for (c->first(); !c->eof(); c->next())
            if (c->fieldByName(QStringLiteral("NumarDocument"))->asString() == QLatin1String("T-A"))
                break;
        // A value that is no number is refused with a message and adds no line.
        fill(&d, "edValoareAlocata", QStringLiteral("abc"));
        pv::test::Click(&d, "btnAdaugaValFactura");
        fill(&d, "edValoareAlocata", QStringLiteral("300"));
        // The percentage is treated differently: "x" is not refused but taken as 0, so the line is
        // added with the 300 allocated.
        fill(&d, "edProcent", QStringLiteral("x"));
        pv::test::Click(&d, "btnAdaugaValFactura");
        // Read while the picker is still open, so the list must have been reloaded by the addition
        // itself.
        after = text(offered(c));
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    // One message for the two presses: the bad value was reported, the bad percentage was not.
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti un numar corect!")});
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    // A percentage that is no number: 0 % deductible, 100 % not.
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcentDeductibil"))->asMoney(), Money());
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcentNedeductibil"))->asMoney(), Money::fromInt(100));
    EXPECT_EQ(d->fieldByName(QStringLiteral("ValoareAlocata"))->asMoney(), Money::fromInt(300));
    // 100 days old with 30 to pay puts the due date 70 days back.
    EXPECT_EQ(d->fieldByName(QStringLiteral("DataScadenta"))->asDateTime().date(), today().addDays(-70));
    // The invoice is offered again with the allocated value taken off.
    EXPECT_TRUE(after.contains(QStringLiteral("T-A 700.00 70"))) << after.toStdString();
    // expected() reads the stored provision rows, so the agreement also shows that the line was
    // already saved by the addition.
    EXPECT_EQ(after, text(expected(today(), 0)));

    // "Stergere" deletes the document with its lines: the whole rest is
    // open to provisions again.
    const int doc = bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    said.lines.clear();
    pv::test::ScreenTest::press(f, "acStergere");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti sa stergeti definitiv documentul?")});
    // The document, its provision lines and its links to other documents are three tables, and all
    // three must be empty of it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(doc)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ProvizionFacturaClient where IdDocumentProvizion = %1").arg(doc)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentXDocument where IdDocument = %1").arg(doc)).toInt(), 0);
    // With the line gone the 300 is free again and the rest is back from 700.00 to 1000.00.
    EXPECT_TRUE(text(expected(today(), 0)).contains(QStringLiteral("T-A 1000.00 70")));
}

// Runs the TEST_P cases on the engines; the rounding table in ProvisionAmounts is a plain TEST and
// runs once, without a database.
PV_INSTANTIATE_DB_TEST(ProvisionsTest);
