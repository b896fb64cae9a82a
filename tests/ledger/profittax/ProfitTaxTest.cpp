// The profit-tax computation as the accountant works it on the demo
// company: a new computation of the year stepped through its four pages,
// every line checked against this test's own working from the raw note
// lines (revenues, expenses, the non-deductible parts, the rate); a value
// typed by hand kept by "Recalcul pas"; a bad formula said, the step kept.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QTabWidget>
#include <cmath>

#include "framework/data/QivClientDataSet.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/profittax/BOCalculImpozitProfit.h"
#include "ledger/profittax/FCalculImpozitProfit.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Database amounts can arrive either as Money or as a plain number, and this reads both. An
// invalid or null variant comes out as 0, so a missing value looks like a stored zero; checks that
// care must test for presence separately.
double amount(const QVariant& v) { return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble(); }
// Two decimals, a half to the even neighbour.
double cents(double v) { return std::nearbyint(std::round(v * 10000.0) / 100.0) / 100.0; }

// Fixture that holds both sides of each comparison: note() and postYear() write the bookings,
// expected() works out the lines from those raw bookings without calling the screen's business
// object, and stored() reads back what the screen saved. Keep expected() free of the program's own
// results, or the tests would compare the program with itself.
class ProfitTaxTest : public ScreenTest {
protected:
    // Takes bound parameters. Declared here, it hides any scalar of the base class for every test
    // of this fixture.
    QVariant scalar(const QString& sql, const db::Params& p = db::Params()) { return programConnection().scalar(sql, p); }

    // Looks the account up by symbol and creates it when the chart lacks it. A caller whose symbol
    // may be missing has to pass an existing parent, because the insert selects from the parent's
    // row and takes IdParent and Type from it; without that row nothing is inserted.
    int account(const QString& symbol, const QString& parent = QString())
    {
        QVariant id = scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :s"), db::params({{QStringLiteral("s"), symbol}}));
        if (id.isNull()) {
            id = ledger::NextCounterId(programConnection(), QStringLiteral("Account"));
            programConnection().execute(
                QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, IdParent, Name, Type, Symbol, HasAnalitics, "
                               "HasCostCenter, HasPartner) select :id, 0, IdAccount, :s, Type, :s, 0, 0, 0 from _C_Account "
                               "where Symbol = :p"),
                db::params({{QStringLiteral("id"), id}, {QStringLiteral("s"), symbol}, {QStringLiteral("p"), parent}}));
        }
        return id.toInt();
    }

    // Writes a note of one line through NoteWriter. Both symbols go to account() without a parent,
    // so they must already be in the chart.
    void note(const QDate& day, const QString& debit, const QString& credit, double value)
    {
        ledger::NoteHeader h;
        h.Data = day;
        h.DocumentNumber = QStringLiteral("IP-") + debit;
        h.IsGenerated = 0;
        ledger::NoteLine l;
        l.IdDebitAccount = account(debit);
        l.IdCreditAccount = account(credit);
        l.Value = Money::fromDouble(value);
        ledger::NoteWriter(programConnection()).Write(h, {l});
    }

    // Debit (or credit) amounts of the statutory note lines of the year up
    // to `end`, of the accounts whose symbol begins with `prefix`.
    double sum(const char* side, const char* prefix, const QDate& end)
    {
        double t = 0;
        // The side is pasted into both column names: "Debit" reads L.DebitValue and joins on
        // L.IdDebitAccount, so a line counts for the account on that side only. The dates form a
        // half-open range, from 1 January of the end's year to before the day after `end`, which
        // keeps notes of the last day that carry a time. State >= 0 leaves out notes with a
        // negative state.
        const auto rs = programConnection().select(
            QStringLiteral("select A.Symbol, L.%1Value from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N "
                           "on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote "
                           "inner join _C_Account A on A.IdAccount = L.Id%1Account "
                           "where N.IdAccountSystem = 0 and N.State >= 0 and N.Data >= :s and N.Data < :e")
                .arg(QLatin1String(side)),
            db::params({{QStringLiteral("s"), QDate(end.year(), 1, 1).startOfDay()}, {QStringLiteral("e"), end.addDays(1).startOfDay()}}));
        // The prefix is matched here on the trimmed symbol, so "6" gathers 641, 6458 and 691
        // alike, and "641" would also take in its sub-accounts.
        for (const auto& r : rs.rows)
            if (r[0].toString().trimmed().startsWith(QLatin1String(prefix)))
                t += amount(r[1]);
        return t;
    }

    // The lines as the law computes them, from the raw sums.
    QHash<QString, double> expected(const QDate& end, double sponsorshipShare = 0.0075)
    {
        // Order matters: each line uses earlier ones already rounded to cents, and operator[] on a
        // key not yet set would quietly give 0.
        QHash<QString, double> v;
        // With postYear()'s notes alone: VEN is 200000 and CHE 66000.37, as the 100 on 691 is
        // taken out again, so RCT is 133999.63.
        v["VEN"] = cents(sum("Credit", "7", end));
        v["CHE"] = cents(sum("Debit", "6", end) - sum("Debit", "691", end));
        v["RCT"] = cents(v["VEN"] - v["CHE"]);
        v["CSP"] = cents(sum("Debit", "6458", end));
        v["FSL"] = cents(sum("Debit", "641", end));
        // On the same notes LSP is 50000 * 0.05 = 2500, which leaves NSP 4000 - 2500 = 1500.
        v["LSP"] = cents(v["FSL"] * 0.05);
        v["NSP"] = cents(std::max(v["CSP"] - v["LSP"], 0.0));
        v["CPR"] = cents(sum("Debit", "623", end));
        // The protocol expenses are added back before the 2% is taken: (133999.63 + 9000.37) *
        // 0.02 = 2860, so NPR is 6140.37. A loss gives a limit of 0, never a negative one.
        v["LPR"] = cents(std::max((v["RCT"] + v["CPR"]) * 0.02, 0.0));
        v["NPR"] = cents(std::max(v["CPR"] - v["LPR"], 0.0));
        v["SPO"] = cents(sum("Debit", "6582", end));
        // Continuing the example: 133999.63 + 1500 + 6140.37 + 3000 = 144640, and 16% of it is
        // 23142.40.
        v["PIM"] = cents(std::max(v["RCT"] + v["NSP"] + v["NPR"] + v["SPO"], 0.0));
        v["IBR"] = cents(v["PIM"] * 0.16);
        // The smaller of the two limits wins: 200000 * 0.0075 = 1500 against 23142.40 * 0.2 =
        // 4628.48. Of the 3000 given, 1500 is credited, and IMP is 23142.40 - 1500 = 21642.40.
        v["LSS"] = cents(std::min(v["VEN"] * sponsorshipShare, v["IBR"] * 0.2));
        v["SSC"] = cents(std::min(v["SPO"], v["LSS"]));
        v["IMP"] = cents(std::max(v["IBR"] - v["SSC"], 0.0));
        return v;
    }

    // Reads the tables directly, so the checks see what was saved and not what the screen holds.
    // Lines without a value row are absent from the result, and the codes are trimmed to match the
    // keys of expected().
    QHash<QString, QVariant> stored(const QVariant& id)
    {
        QHash<QString, QVariant> out;
        const auto rs = programConnection().select(QStringLiteral("select T.Cod, S.Value from _C_CalculImpozit_TemplateDetail T "
                                                                  "inner join _C_CalculImpozit_Sume S on S.IdTemplateDetail = "
                                                                  "T.IdTemplateDetail where S.IdCalculImpozit = :c"),
                                                   db::params({{QStringLiteral("c"), id}}));
        for (const auto& r : rs.rows)
            out.insert(r[0].toString().trimmed(), r[1]);
        return out;
    }

    // A new computation of the year up to `end`, typed on the screen.
    TFFCalculImpozitProfit* newComputation(const QDate& end)
    {
        mainForm().show();
        auto* f = openScreen<TFFCalculImpozitProfit>(QStringLiteral("acCalculImpozitProfit"));
        if (!f)
            return nullptr;
        f->show();
        // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
        // value. The start must be 1 January of the end's year, the same range sum() reads.
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        EXPECT_TRUE(pv::test::PickDate(f, "edDataStart", QDate(end.year(), 1, 1)));
        EXPECT_TRUE(pv::test::PickDate(f, "edDataEnd", end));
        return f;
    }

    // The day after the database's current date, asked of the server and not of the test machine.
    // The tests post on the day before it, so their notes fall on the server's today.
    QDate end() { return scalar(QStringLiteral("select getdate()")).toDate().addDays(1); }

    void postYear(const QDate& day)
    {
        // These two come first: note() passes no parent, so 6458 and 6582 must exist before a note
        // names them.
        account(QStringLiteral("6458"), QStringLiteral("645"));
        account(QStringLiteral("6582"), QStringLiteral("658"));
        note(day, QStringLiteral("5311"), QStringLiteral("704"), 200000);
        note(day, QStringLiteral("641"), QStringLiteral("421"), 50000);
        note(day, QStringLiteral("6458"), QStringLiteral("5311"), 4000);
        note(day, QStringLiteral("623"), QStringLiteral("5311"), 9000.37);
        note(day, QStringLiteral("6582"), QStringLiteral("5121"), 3000);
        // A profit-tax expense, posted to prove that the computation leaves 691 out of CHE.
        note(day, QStringLiteral("691"), QStringLiteral("441"), 100);
    }
};

TEST_P(ProfitTaxTest, TheFourStepsGiveTheTaxOfTheNoteLines)
{
    const QDate last = end();
    postYear(last.addDays(-1));
    Said said;
    auto* f = newComputation(last);
    ASSERT_NE(f, nullptr);
    TFBOCalculImpozitProfit* bo = f->Calcul();
    EXPECT_EQ(f->pcPasi->count(), 4);
    EXPECT_EQ(f->pcPasi->tabText(3), QStringLiteral("6582 - Deductibilitate sponsorizare"));

    // Page 1: the trial balance taken over, the accounting result computed.
    press(f, "acInainte");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(bo->SavedStep(), 1);
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdCalculImpozit"))->value();
    // The step is checked in the table as well as in the business object, since only the row
    // survives the screen being closed.
    EXPECT_EQ(scalar(QStringLiteral("select Step from _C_CalculImpozit where IdCalculImpozit = :c"), db::params({{QStringLiteral("c"), id}})).toInt(), 1);
    ASSERT_GT(bo->Balanta()->recordCount(), 0);
    EXPECT_EQ(bo->Detail()->recordCount(), 3); // the lines of group 0 only
    // The balance's 704 row: its credit sums are the year's revenue of it.
    bool seen = false;
    for (bo->Balanta()->first(); !bo->Balanta()->eof(); bo->Balanta()->next())
        if (bo->Balanta()->fieldByName(QStringLiteral("Symbol"))->asString() == QLatin1String("704")) {
            // Without this flag the test would pass when no 704 row exists, as the checks inside
            // the loop would never run.
            seen = true;
            EXPECT_NEAR(amount(bo->Balanta()->fieldByName(QStringLiteral("TotalSumeCredit"))->value()),
                        sum("Credit", "704", last) + 0, 0.005);
            EXPECT_NEAR(amount(bo->Balanta()->fieldByName(QStringLiteral("SoldFinalCredit"))->value()),
                        sum("Credit", "704", last) - sum("Debit", "704", last), 0.005);
        }
    EXPECT_TRUE(seen);

    // Pages 2 to 4, each computed as it is entered.
    for (int step = 2; step <= 4; ++step) {
        press(f, "acInainte");
        ASSERT_TRUE(said.lines.isEmpty()) << said.text();
        EXPECT_EQ(f->CurrentStep(), step);
        EXPECT_EQ(f->pcPasi->currentIndex(), step - 1);
        // Pages count from 1 and groups from 0, so page 2 may show only lines of group 1.
        for (bo->Detail()->first(); !bo->Detail()->eof(); bo->Detail()->next())
            EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("NrGrup"))->asInteger(), step - 1);
    }
    EXPECT_EQ(bo->SavedStep(), 4);
    // Worked out before the extra note further down is posted, so `want` stays the picture of the
    // first computation.
    const auto want = expected(last);
    const auto got = stored(id);
    // The sizes are compared first because a missing code would read as 0 and pass for any line
    // whose expected value is 0.
    ASSERT_EQ(got.size(), want.size());
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_NEAR(amount(got.value(it.key())), it.value(), 0.005) << it.key().toStdString();
    // The test's notes make every limit bite.
    EXPECT_GT(want["NSP"], 0);
    EXPECT_GT(want["NPR"], 0);
    EXPECT_GT(want["SSC"], 0);
    // Sponsorship above its limit, 1500 credited of 3000 on the test's own notes; otherwise the
    // limit formula would go untested.
    EXPECT_LT(want["SSC"], want["SPO"]);

    // Back and forward again evaluates nothing: a changed note does not
    // reach the stored values.
    note(last.addDays(-1), QStringLiteral("5311"), QStringLiteral("704"), 1000);
    ASSERT_TRUE(pv::test::ClickTab(f->pcPasi, 0));
    EXPECT_EQ(f->CurrentStep(), 1);
    ASSERT_TRUE(pv::test::ClickTab(f->pcPasi, 3));
    EXPECT_EQ(f->CurrentStep(), 4);
    EXPECT_NEAR(amount(stored(id).value(QStringLiteral("VEN"))), want["VEN"], 0.005);
    // "Recalcul pas" on page 1 takes the balance again; the later pages
    // follow as they are entered.
    ASSERT_TRUE(pv::test::ClickTab(f->pcPasi, 0));
    press(f, "acRecalculPas");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // The recalculation takes the saved step back to 1, which is what makes the later pages
    // compute again when entered.
    EXPECT_EQ(bo->SavedStep(), 1);
    EXPECT_NEAR(amount(stored(id).value(QStringLiteral("VEN"))), want["VEN"] + 1000, 0.005);
    ASSERT_TRUE(pv::test::ClickTab(f->pcPasi, 3));
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // Summed afresh to include the extra 1000. On the test's notes alone VEN becomes 201000, the
    // sponsorship limit 1507.50 and IMP 21791.70.
    const auto again = expected(last);
    EXPECT_NEAR(amount(stored(id).value(QStringLiteral("IMP"))), again["IMP"], 0.005);
}

TEST_P(ProfitTaxTest, ATypedValueIsKeptAndABadFormulaKeepsTheStep)
{
    const QDate last = end();
    postYear(last.addDays(-1));
    Said said;
    auto* f = newComputation(last);
    ASSERT_NE(f, nullptr);
    TFBOCalculImpozitProfit* bo = f->Calcul();
    press(f, "acInainte");
    press(f, "acInainte");
    press(f, "acInainte");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    ASSERT_EQ(f->CurrentStep(), 3);
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdCalculImpozit"))->value();

    // The protocol expenses corrected by hand: the limit follows, the
    // typed value stays through "Recalcul pas".
    wdg::DBGrid* grid = f->grdLinii[2];
    // Stays -1 when CPR is not on the page, which the assertion below catches. recNo() counts from
    // 1 and grid rows from 0, hence the minus one.
    int row = -1;
    for (bo->Detail()->first(); !bo->Detail()->eof(); bo->Detail()->next())
        if (bo->Detail()->fieldByName(QStringLiteral("Cod"))->asString() == QLatin1String("CPR"))
            row = bo->Detail()->recNo() - 1;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(TypeInCell(grid, row, "Value", QStringLiteral("500")));
    press(f, "acRecalculPas");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    const auto values = stored(id);
    EXPECT_NEAR(amount(values.value(QStringLiteral("CPR"))), 500, 0.005);
    // The result is taken from the stored values, so only the protocol lines are under test. With
    // 133999.63 the limit is 134499.63 * 0.02 = 2689.99, above the typed 500, and NPR is held at
    // 0.
    const double rct = amount(values.value(QStringLiteral("RCT")));
    const double lpr = cents(std::max((rct + 500) * 0.02, 0.0));
    EXPECT_NEAR(amount(values.value(QStringLiteral("LPR"))), lpr, 0.005);
    EXPECT_NEAR(amount(values.value(QStringLiteral("NPR"))), cents(std::max(500 - lpr, 0.0)), 0.005);
    EXPECT_EQ(scalar(QStringLiteral("select S.IsManual from _C_CalculImpozit_Sume S inner join _C_CalculImpozit_TemplateDetail T "
                                    "on T.IdTemplateDetail = S.IdTemplateDetail where T.Cod = 'CPR' and S.IdCalculImpozit = :c"),
                     db::params({{QStringLiteral("c"), id}})).toInt(), 1);

    // A formula naming a line that does not exist: said, the step kept,
    // and entering the page again saves no higher step.
    programConnection().execute(QStringLiteral("update _C_CalculImpozit_TemplateDetail set Formula = 'R(NUEXISTA) * 2' "
                                               "where Cod = 'IBR'"));
    press(f, "acInainte");
    ASSERT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_TRUE(said.lines[0].contains(QStringLiteral("IBR")) && said.lines[0].contains(QStringLiteral("NUEXISTA")))
        << said.text();
    // The page does turn to the fourth, where IBR is computed; only the saved step stays at 3, in
    // the object and in the row.
    EXPECT_EQ(f->CurrentStep(), 4);
    EXPECT_EQ(bo->SavedStep(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select Step from _C_CalculImpozit where IdCalculImpozit = :c"), db::params({{QStringLiteral("c"), id}})).toInt(), 3);
}

// The 2016-2017 template picked on the header: its own lines are shown and
// evaluated (sponsorship credited up to 0.5% of the revenues), the other
// template's are not touched; once a step is computed the template stays.
TEST_P(ProfitTaxTest, TheChosenTemplateIsTheOneComputed)
{
    const QDate last = end();
    postYear(last.addDays(-1));
    // Revenues small enough for the revenue share to be the sponsorship limit.
    note(last.addDays(-1), QStringLiteral("6582"), QStringLiteral("5121"), 2000);
    Said said;
    auto* f = newComputation(last);
    ASSERT_NE(f, nullptr);
    TFBOCalculImpozitProfit* bo = f->Calcul();
    EXPECT_EQ(Control<QComboBox>(f, "cbMacheta")->currentText(), QStringLiteral("Impozit pe profit 16% (din 2018)"));
    ASSERT_TRUE(Pick(f, "cbMacheta", QStringLiteral("Impozit pe profit 16% (2016-2017")));
    // The first press computes page 1 without leaving it, so four presses are needed to save step
    // 4.
    for (int step = 1; step <= 4; ++step)
        press(f, "acInainte");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    ASSERT_EQ(bo->SavedStep(), 4);
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdCalculImpozit"))->value();
    EXPECT_EQ(scalar(QStringLiteral("select IdTemplate from _C_CalculImpozit where IdCalculImpozit = :c"),
                     db::params({{QStringLiteral("c"), id}})).toInt(), 2);
    // Every value row is one of template 2's lines.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_CalculImpozit_Sume S inner join _C_CalculImpozit_TemplateDetail T "
                                    "on T.IdTemplateDetail = S.IdTemplateDetail where S.IdCalculImpozit = :c and T.IdTemplate = 2"),
                     db::params({{QStringLiteral("c"), id}})).toInt(), 16);
    // The same count without the join to template 2: both being 16 means that no value row belongs
    // to another template.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_CalculImpozit_Sume where IdCalculImpozit = :c"),
                     db::params({{QStringLiteral("c"), id}})).toInt(), 16);
    const auto want = expected(last, 0.005);
    const auto got = stored(id);
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_NEAR(amount(got.value(it.key())), it.value(), 0.005) << it.key().toStdString();
    // Holds only while the revenue share is the smaller limit under both rates: 200000 gives 1000
    // at 0.005 and 1500 at 0.0075, both well below a fifth of the tax.
    EXPECT_LT(want["LSS"], expected(last)["LSS"]); // the older limit bites harder
    for (bo->Detail()->first(); !bo->Detail()->eof(); bo->Detail()->next())
        EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdTemplate"))->asInteger(), 2);

    // The template of a computed computation stays.
    Pick(f, "cbMacheta", QStringLiteral("Impozit pe profit 16% (din 2018)"));
    // `said` was empty after the four steps, so this single line is the refusal of the change just
    // tried.
    ASSERT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_TRUE(said.lines[0].contains(QStringLiteral("Macheta nu se mai poate schimba"))) << said.text();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdTemplate"))->asInteger(), 2);
}

// Posts nothing and relies on the demo data: its first computation must be in work, at step 4 and
// with all 16 lines stored.
TEST_P(ProfitTaxTest, TheDemoComputationIsListedAndComputed)
{
    mainForm().show();
    auto* f = openScreen<TFFCalculImpozitProfit>(QStringLiteral("acCalculImpozitProfit"));
    ASSERT_NE(f, nullptr);
    TFBOCalculImpozitProfit* bo = f->Calcul();
    ASSERT_GE(bo->Master()->recordCount(), 1);
    bo->Master()->first();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Stare"))->asString(), QStringLiteral("In lucru"));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Step"))->asInteger(), 4);
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_GT(bo->Balanta()->recordCount(), 0);
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdCalculImpozit"))->value();
    EXPECT_EQ(stored(id).size(), 16);
}

} // namespace

// TEST_P only defines the tests; they run for the parameters that an instantiation supplies.
PV_INSTANTIATE_DB_TEST(ProfitTaxTest);
