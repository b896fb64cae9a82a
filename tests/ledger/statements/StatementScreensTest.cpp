// Financial statements as the accountant works them on the demo company:
// the demo balance sheet agrees with the trial balance of the notes, the
// formula shown is always that of the current row and column, the preview
// takes corrections and writes them back only through an update of the
// statement's own values, and the XDP file holds every active form.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "d112/file/D112Programs.h"
#include "database/procedures/Procedures.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/database/FinancialStatements.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/Rounding.h"
#include "platform/db/Money.h"
#include "ledger/returns/BODeclaratie.h"
#include "ledger/statements/BOBilant.h"
#include "ledger/statements/FBilant.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbTypes.h"
#include "platform/widgets/DBGrid.h"
#include "shell/ExceptionHook.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Fixture for the parameterized screen tests. Message boxes and application errors both end up in
// messages, so a test clears that list before a step and reads it after. The hook members below
// replace handlers shared with the program and put the earlier ones back when the fixture is
// destroyed, even after a failed assertion.
class StatementScreensTest : public pv::test::ScreenTest {
protected:
    QVariant scalar(const QString& sql, const db::Params& p = db::Params()) { return programConnection().scalar(sql, p); }

    // Gives null when the screen did not open, so callers assert on the result before using it.
    TFFBilant* open()
    {
        mainForm().show();
        auto* f = openScreen<TFFBilant>(QStringLiteral("acIntretinereBilant"));
        if (f)
            f->show();
        return f;
    }

    // The closing (or opening) balances per account symbol, from the raw note
    // lines of the statutory notes: debit minus credit.
    QHash<QString, double> balances(const QDate& before)
    {
        QHash<QString, double> net;
        // The date bound is exclusive and taken at the start of the day: 1 January of next year
        // takes in the whole current year, while 1 January of this year leaves only what came
        // before it. Notes of another account system or with a negative State are left out.
        const db::ResultSet rs = programConnection().select(
            QStringLiteral("select L.IdDebitAccount, L.DebitValue, L.IdCreditAccount, L.CreditValue "
                           "from _C_AccountingNoteDetail L, _C_AccountingNote_All N where N.IdSpatiu = L.IdSpatiu "
                           "and N.IdAccountingNote = L.IdAccountingNote and N.IdAccountSystem = 0 and N.State >= 0 "
                           "and N.Data < :d"),
            db::params({{QStringLiteral("d"), before.startOfDay()}}));
        // Symbols are trimmed so padding cannot become part of a key. An account id without a
        // symbol falls under the empty key, which no prefix used below matches.
        QHash<qint64, QString> symbol;
        for (const auto& r : programConnection().select(QStringLiteral("select IdAccount, Symbol from _C_Account")).rows)
            symbol.insert(r[0].toLongLong(), r[1].toString().trimmed());
        for (const auto& r : rs.rows) {
            // Either side of a line may be null, so each is tested by itself. A debit-only line of
            // 1000 adds 1000 to its account, and a credit-only line of 1190 takes 1190 from its
            // own.
            if (!r[0].isNull())
                net[symbol.value(r[0].toLongLong())] += amount(r[1]);
            if (!r[2].isNull())
                net[symbol.value(r[2].toLongLong())] -= amount(r[3]);
        }
        return net;
    }
    // Each account is cut off at zero before it is added, so a credit balance never offsets
    // another account's debit. With prefix "4", 4426 at 190 and 401.00001 at -1190 give 190, not
    // -1000. An account matching two prefixes would be counted twice, so the prefixes of one call
    // must not overlap.
    static double debitOf(const QHash<QString, double>& net, const QStringList& prefixes)
    {
        double t = 0;
        for (auto it = net.cbegin(); it != net.cend(); ++it)
            for (const QString& p : prefixes)
                if (it.key().startsWith(p))
                    t += std::max(it.value(), 0.0);
        return t;
    }

    // The smallest id keeps the choice the same from run to run. With no such form, min gives
    // null, which the first test asserts against.
    QVariant demoForm() { return scalar(QStringLiteral("select min(ID_SituatiiFinanciare) from _SituatiiFinanciare where Tip = 1005")); }
    static double amount(const QVariant& v)
    {
        return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble();
    }
    // Reads what is saved in the database, not what the screen holds. The row is its two-digit
    // text, such as "02", and col is the column's order number: on the demo form 1 is the opening
    // balance and 2 the closing one.
    double stored(const QVariant& form, int year, const char* row, int col)
    {
        return amount(scalar(QStringLiteral("select V.Valoare from _SituatiiFinanciareValori V, _SituatiiFinanciareRanduri R, "
                                     "_SituatiiFinanciareColoane C where V.ID_SituatiiFinanciare = :f and V.An = :a and V.Sel = 0 "
                                     "and R.ID_SituatiiFinanciareRanduri = V.ID_SituatiiFinanciareRanduri and R.NrRand = :r "
                                     "and C.ID_SituatiiFinanciareColoane = V.ID_SituatiiFinanciareColoane and C.NrOrdine = :c"),
                      db::params({{QStringLiteral("f"), form},
                                  {QStringLiteral("a"), year},
                                  {QStringLiteral("r"), QString::fromLatin1(row)},
                                  {QStringLiteral("c"), col}})));
    }

    QStringList messages;
    // A box with only an OK button gets OK and every other one gets Yes, so confirmations are
    // accepted and no test waits for a person.
    ScopedMessageHook hook{[this](const MessageRequest& r) {
        messages << r.text;
        return r.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
    }};
    // Setting a handler returns the one it replaces, and that is what previous is built from.
    // Being declared after messages, this member is destroyed before it, so the lambda is taken
    // out while the list it writes to still exists.
    struct ErrorsToMessages {
        ApplicationExceptionHandler previous;
        ~ErrorsToMessages() { SetApplicationExceptionHandler(std::move(previous)); }
    } errors{SetApplicationExceptionHandler([this](const ApplicationError& e) { messages << e.message; })};
    // Tests put lambdas that capture their own local variables into this static function, so the
    // earlier one must come back before another test opens a dialog.
    struct DialogRestore {
        std::function<int(QDialog*)> previous = TFFBilant::ShowDialog;
        ~DialogRestore() { TFFBilant::ShowDialog = previous; }
    } dialogRestore;
};

// Checked in two ways: first by how much each row moves after one known note, then by its full
// value against balances summed here without the statement's own formulas.
TEST_P(StatementScreensTest, TheDemoBalanceSheetIsTheTrialBalanceOfTheNotes)
{
    const QVariant form = demoForm();
    ASSERT_FALSE(form.isNull());
    const QDate today = scalar(QStringLiteral("select getdate()")).toDate();
    const int year = today.year();
    // Computes and stores the form for the current year, and also returns the rows the procedure
    // produces, which are checked at the end.
    auto recompute = [&] {
        db::Params p;
        p.set(QStringLiteral("@ID_SituatiiFinanciare"), form);
        p.set(QStringLiteral("@An"), year);
        p.set(QStringLiteral("@sel"), 0);
        p.set(QStringLiteral("@del"), 1);
        return programConnection().callProcedure(QStringLiteral("_PrintSituatieFinanciara"), p);
    };
    recompute();
    // Indexed by row number, so before[2] is row "02"; element 0 is never set or read.
    double before[10];
    for (int r = 1; r <= 9; ++r)
        before[r] = stored(form, year, QStringLiteral("0%1").arg(r).toLatin1().constData(), 2);

    // A purchase of goods: 371 = 401 for 1000 and 4426 = 401 for 190.
    auto account = [&](const char* symbol) {
        // A symbol that gives no number becomes id 0, and the assertion ahead of the write stops
        // the test there.
        return scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :s"),
                      db::params({{QStringLiteral("s"), QString::fromLatin1(symbol)}})).toInt();
    };
    ledger::NoteHeader h;
    h.Data = today;
    h.DocumentNumber = QStringLiteral("BIL-1");
    h.IsGenerated = 0;
    // Three one-sided lines instead of two pairs: debits of 1000 and 190 against a single credit
    // of 1190, so the note balances.
    ledger::NoteLine goods, vat, payable;
    goods.IdDebitAccount = account("371");
    goods.Value = Money::fromInt(1000);
    vat.IdDebitAccount = account("4426");
    vat.Value = Money::fromInt(190);
    payable.IdCreditAccount = account("401.00001");
    payable.Value = Money::fromInt(1190);
    ASSERT_TRUE(goods.IdDebitAccount && vat.IdDebitAccount && payable.IdCreditAccount);
    ledger::NoteWriter(programConnection()).Write(h, {goods, vat, payable});

    // The stored statement is kept until it is computed again.
    EXPECT_DOUBLE_EQ(stored(form, year, "02", 2), before[2]);
    const db::ResultSet shown = recompute();
    // The 1000 on 371 lands in row 02 and the 190 on 4426 in row 03. Row 05 totals them, so it
    // rises by 1000 + 190 = 1190, and row 06 rises by the same 1190 owed on 401.00001. Rows 07 and
    // 08 must not move.
    EXPECT_DOUBLE_EQ(stored(form, year, "02", 2), before[2] + 1000);
    EXPECT_DOUBLE_EQ(stored(form, year, "03", 2), before[3] + 190);
    EXPECT_DOUBLE_EQ(stored(form, year, "06", 2), before[6] + 1190);
    EXPECT_DOUBLE_EQ(stored(form, year, "05", 2), before[5] + 1190);
    EXPECT_DOUBLE_EQ(stored(form, year, "07", 2), before[7]);
    EXPECT_DOUBLE_EQ(stored(form, year, "08", 2), before[8]);

    // Against the trial balance worked out here from the raw note lines.
    const auto closing = balances(QDate(year + 1, 1, 1));
    // The purchase is dated today, so it falls outside this bound and must not show in column 1.
    const auto opening = balances(QDate(year, 1, 1));
    // Rounded once, after the sum. Rounding each account first would differ: 0.4 and 0.4 would
    // give 0 instead of 1.
    EXPECT_DOUBLE_EQ(stored(form, year, "04", 2),
                     std::round(debitOf(closing, {QStringLiteral("51"), QStringLiteral("53"), QStringLiteral("54")})));
    EXPECT_DOUBLE_EQ(stored(form, year, "02", 1),
                     std::round(debitOf(opening, {QStringLiteral("30"), QStringLiteral("33"), QStringLiteral("34"),
                                                  QStringLiteral("35"), QStringLiteral("37"), QStringLiteral("38")})));
    // Starts from the debit balances of every account beginning with 4, then takes off the credit
    // balances of those beginning with 49. With 4426 at 190 and an account 491 at -40 the row is
    // 190 - 40 = 150. A debit balance on a 49 account is already in the first sum, and the max
    // keeps it from being counted again.
    double receivables = debitOf(closing, {QStringLiteral("4")});
    for (auto it = closing.cbegin(); it != closing.cend(); ++it)
        if (it.key().startsWith(QLatin1String("49")))
            receivables -= std::max(-it.value(), 0.0);
    EXPECT_DOUBLE_EQ(stored(form, year, "03", 2), std::round(receivables));

    // The rows as the preview gets them: by position, total rows marked.
    ASSERT_EQ(shown.rowCount(), 9);
    // Columns are found by name, but rows count from 0: rows[4] is the total row 05 and rows[1] is
    // row 02.
    const int mark = shown.columnIndex(QStringLiteral("Evidentiat"));
    EXPECT_EQ(shown.rows[4][mark].toInt(), 1);
    EXPECT_EQ(shown.rows[0][mark].toInt(), 0);
    EXPECT_EQ(shown.rows[1][shown.columnIndex(QStringLiteral("Numar"))].toString(), QStringLiteral("02"));
    // The order of the columns matters as well as their names, since the preview test checks the
    // hidden grid columns by position, the last four among them.
    EXPECT_EQ(shown.columns.last().name, QStringLiteral("Pozitie"));
}

// A formula either gives a number or throws DbError; a text that is only partly readable must not
// give the value of its readable part.
TEST_P(StatementScreensTest, FormulasAreReadOrRefused)
{
    const QHash<QString, double> rows{{QStringLiteral("01"), 5}, {QStringLiteral("02"), 2.5}};
    // Without notes in the period every account function must come to 0, so the expected values
    // rest on the arithmetic and the two rows above.
    const QDate y(2001, 1, 1), e(2001, 12, 31); // a year without notes
    struct Case {
        const char* formula;
        double value;
    };
    // Minus binds to the row alone: -5 + 10 = 5, where negating the whole sum would give -15. MIN
    // compares 5 with 2.5 * 4 = 10, and MAX compares 5 - 9 = -4 with 0; arguments may be parted by
    // a semicolon or a comma. An empty formula, a division by zero and an unknown row all count as
    // 0 and are not errors.
    for (const Case& c : {Case{"", 0}, Case{"2*(3+4)", 14}, Case{"-R(01) + 10", 5}, Case{"R(01)/R(02)", 2},
                          Case{"R(01)/0", 0}, Case{"R(99)", 0}, Case{"SD(4) + SC(4) + RD(5) + SIC(1)", 0}, Case{" 1.5 * 2 ", 3},
                          Case{"MIN(R(01); R(02) * 4)", 5}, Case{"MAX(R(01) - 9, 0)", 0}})
        EXPECT_DOUBLE_EQ(ledger::EvaluateStatementFormula(programConnection(), QString::fromLatin1(c.formula), y, e, rows), c.value)
            << c.formula;
    // Covers unclosed brackets, an unknown function, a missing operand or argument, MIN with a
    // single value, and text left over after a complete expression, as in "R(01) R(02)".
    for (const char* bad : {"SD(", "XX(4)", "1 +", "SD()", "(1", "1; delete from _C_Account", "R(01) R(02)", "MIN(1)", "MAX(1; 2"})
        EXPECT_THROW(ledger::EvaluateStatementFormula(programConnection(), QString::fromLatin1(bad), y, e, rows), db::DbError)
            << bad;
}

// The text the procedure itself produces must be accepted, and small changes to that same text
// refused, so the check cannot pass by turning everything down.
TEST_P(StatementScreensTest, OnlyAnUpdateOfTheStatementsOwnValuesIsRunBack)
{
    db::Params p;
    p.set(QStringLiteral("@ID_SituatiiFinanciare"), demoForm());
    p.set(QStringLiteral("@An"), 2026);
    p.set(QStringLiteral("@sel"), 0);
    const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("fn_return_statement"), p);
    ASSERT_EQ(rs.rows.size(), 1);
    const QString ours = rs.rows[0][rs.columnIndex(QStringLiteral("sql"))].toString();
    EXPECT_TRUE(ledger::IsStatementUpdate(ours)) << ours.toStdString();
    // Statements in the text are parted by "!" and a line break. The first one alone is the base
    // for the altered texts below.
    const QString one = ours.section(QStringLiteral("!\n"), 0, 0);
    // Besides the empty text and other tables, these add a second statement, widen the condition,
    // place a delete after a good update, and set one more column. The last relies on "Valoare =
    // :C1" being in the text: if it were not, replace would change nothing and the accepted
    // statement would be tested as a bad one.
    for (const QString& bad : QStringList{QString(), QStringLiteral("delete from _C_Account"),
                               QStringLiteral("update _C_Account set Nume = :C1 where ID_SituatiiFinanciare = 1"),
                               one + QStringLiteral("; delete from _C_Account"), one + QStringLiteral(" or 1 = 1"),
                               one + QStringLiteral("!\ndelete from _SituatiiFinanciareValori"),
                               QString(one).replace(QStringLiteral("Valoare = :C1"), QStringLiteral("Valoare = 0, An = :C1"))})
        EXPECT_FALSE(ledger::IsStatementUpdate(bad)) << bad.toStdString();
}

TEST_P(StatementScreensTest, TheScreenShowsEachPairsFormulaAndTakesATypedOne)
{
    // Forms of other kinds are not listed.
    programConnection().execute(QStringLiteral("insert into _SituatiiFinanciare (ID_SituatiiFinanciare, Denumire, NrZecimale, "
                                               "Stare, Tip, CodMF) values (90001, 'Bilant entitati mici', 0, 1, 1003, 'S1003')"));
    auto* f = open();
    ASSERT_NE(f, nullptr);
    TFBOBilant* bo = f->Bilant();
    EXPECT_EQ(bo->Master()->recordCount(),
              scalar(QStringLiteral("select count(*) from _SituatiiFinanciare where Tip = 1005")).toInt());
    bo->Master()->first();
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_GE(bo->Detail()->recordCount(), 3);
    ASSERT_EQ(bo->Coloane()->recordCount(), 2);
    // Both keys are read at the moment of the call, so the answer follows the current row and
    // column. A pair without a stored formula gives empty text, which is what the memo must then
    // show.
    auto formulaOf = [&] {
        return scalar(QStringLiteral("select Formula from _SituatiiFinanciareFormule where ID_SituatiiFinanciareRanduri = :r "
                                     "and ID_SituatiiFinanciareColoane = :c"),
                      db::params({{QStringLiteral("r"), bo->Detail()->fieldByName(QStringLiteral("ID_SituatiiFinanciareRanduri"))->value()},
                                  {QStringLiteral("c"), bo->Coloane()->fieldByName(QStringLiteral("ID_SituatiiFinanciareColoane"))->value()}}))
            .toString();
    };
    // Every row and column: the memo shows exactly that pair's formula.
    for (int c = 0; c < 2; ++c) {
        // Record numbers start at 1, hence c + 1. The memo is compared right after each move, so
        // it has to follow both datasets without a further click.
        bo->Coloane()->setRecNo(c + 1);
        for (bo->Detail()->first(); !bo->Detail()->eof(); bo->Detail()->next())
            EXPECT_EQ(f->mmFormula->toPlainText(), formulaOf());
    }
    // A row typed by hand has no formula: the memo is empty; one typed is
    // kept when the row changes and written by the save.
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), f->DBGrid2()->currentIndex().row(), "Denumire", QStringLiteral("G. Provizioane")));
    EXPECT_EQ(f->mmFormula->toPlainText(), QString());
    f->mmFormula->setFocus();
    QTest::keyClicks(f->mmFormula, QStringLiteral("SC(15)"));
    // The key is taken now, while the new row is still current, because the moves below and the
    // save come before it is looked up.
    const QVariant newRow = bo->Detail()->fieldByName(QStringLiteral("ID_SituatiiFinanciareRanduri"))->value();
    // Leaving the row and coming back shows that the typed text was kept for that row and not
    // merely left standing in the memo. This counts on the new row being the last.
    bo->Detail()->first();
    bo->Detail()->last();
    EXPECT_EQ(f->mmFormula->toPlainText(), QStringLiteral("SC(15)"));
    messages.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Formula from _SituatiiFinanciareFormule where ID_SituatiiFinanciareRanduri = :r"),
                     db::params({{QStringLiteral("r"), newRow}})).toString(),
              QStringLiteral("SC(15)"));
}

// Follows one value, row 01 of the closing column, through a correction, a preview that keeps it,
// a fresh computation, and a save whose write-back text is turned down.
TEST_P(StatementScreensTest, ThePreviewTakesACorrectionAndRefusesAForeignStatement)
{
    auto* f = open();
    ASSERT_NE(f, nullptr);
    TFBOBilant* bo = f->Bilant();
    bo->Master()->first();
    const QVariant form = bo->Master()->fieldByName(QStringLiteral("ID_SituatiiFinanciare"))->value();
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    const int year = scalar(QStringLiteral("select getdate()")).toDate().year();
    // Read before anything is corrected. No note is written during this test, so computing again
    // must bring back this same figure.
    const double computed = stored(form, year, "01", 2);
    f->seAn->setFocus();
    // Selecting everything first makes the typed year replace the old one instead of being added
    // to its digits.
    QTest::keyClick(f->seAn, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->seAn, QString::number(year));
    ASSERT_EQ(f->seAn->value(), year);

    // Correct the first row's closing value and save it in the window.
    QString info;
    // Called while the click on btnPrev is still running, so the window is worked in here and its
    // results are ready once Click returns. A gtest ASSERT cannot be used in a lambda that returns
    // a value, hence the EXPECT followed by an early return.
    TFFBilant::ShowDialog = [&](QDialog* d) {
        d->show();
        auto* w = qobject_cast<TFFPreviewFormular*>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        // Copied out because the label belongs to the window, which need not outlive this call.
        info = w->lblInfo->text();
        const auto& cols = w->grdPreview->columns();
        for (int i = 0; i < cols.count(); ++i)
            if (i == 0 || i == 3 || i == 4 || i >= cols.count() - 4)
                EXPECT_FALSE(cols.at(i)->visible()) << i;
        EXPECT_TRUE(pv::test::TypeInCell(w->grdPreview, 0, "C2", QStringLiteral("12345")));
        EXPECT_TRUE(pv::test::Click(w, "btnSalveaza"));
        return 1;
    };
    ASSERT_TRUE(pv::test::Click(f, "btnPrev"));
    EXPECT_TRUE(info.startsWith(QStringLiteral("Cod<S1005>    Denumire<"))) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral("Tip<Anual>    An<%1>    ").arg(year))) << info.toStdString();
    EXPECT_DOUBLE_EQ(stored(form, year, "01", 2), 12345);

    // Without "Recalcul" the correction stays; with it the value is computed again.
    TFFBilant::ShowDialog = [&](QDialog*) { return 0; };
    // The dialog function now returns at once without showing the window, yet the preview data is
    // still loaded and can be read from the screen's object.
    ASSERT_TRUE(pv::test::Click(f, "btnPrev"));
    EXPECT_DOUBLE_EQ(amount(bo->Preview()->fieldByName(QStringLiteral("C2"))->value()), 12345);
    ASSERT_TRUE(pv::test::Click(f, "chkRecalcul"));
    ASSERT_TRUE(pv::test::Click(f, "btnPrev"));
    EXPECT_DOUBLE_EQ(stored(form, year, "01", 2), computed);

    // A write-back text that is not an update of the statement's values is
    // refused before it runs: the partners stay, the value too.
    auto& registry = db::ProcedureRegistry::instance();
    // Takes the place of the real procedure under the same name, with the same parameters and the
    // same single "sql" column, so only the text it returns is different.
    registry.add(pv::database::procedures::def(
        "fn_return_statement",
        {pv::database::procedures::in("@ID_SituatiiFinanciare", db::FieldType::Integer),
         pv::database::procedures::in("@An", db::FieldType::Integer), pv::database::procedures::in("@sel", db::FieldType::Integer)},
        [](db::ProcCall& call) {
            db::ResultSet rs;
            rs.columns << db::ResultColumn{QStringLiteral("sql"), db::FieldType::Memo, 0};
            rs.rows << QVector<QVariant>{QStringLiteral("delete from _C_Account")};
            call.setResult(std::move(rs));
        }));
    // The registry is shared by the whole process. Registering the real procedures from a
    // destructor brings them back even when an assertion leaves the test early.
    struct Restore {
        ~Restore() { ledger::RegisterFinancialStatementProcedures(); }
    } restore;
    const int partners = scalar(QStringLiteral("select count(*) from _C_Account")).toInt();
    ASSERT_TRUE(pv::test::Click(f, "chkRecalcul"));
    messages.clear();
    TFFBilant::ShowDialog = [&](QDialog* d) {
        d->show();
        auto* w = qobject_cast<TFFPreviewFormular*>(d);
        pv::test::TypeInCell(w->grdPreview, 0, "C2", QStringLiteral("777"));
        pv::test::Click(w, "btnSalveaza");
        // Drops what the refused save left pending, so the 777 is not carried on past this window.
        bo->Preview()->cancelUpdates();
        return 1;
    };
    ASSERT_TRUE(pv::test::Click(f, "btnPrev"));
    EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(QStringLiteral("nu este acceptata"))) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account")).toInt(), partners);
    EXPECT_DOUBLE_EQ(stored(form, year, "01", 2), computed);
}

// Runs the export three times with one dialog function: cancelled, with a name that has no
// extension, and with a name that has a foreign one.
TEST_P(StatementScreensTest, TheXdpFileHoldsEveryActiveFormBesideTheAuthorityForm)
{
    programConnection().execute(QStringLiteral("insert into _SituatiiFinanciare (ID_SituatiiFinanciare, Denumire, NrZecimale, "
                                               "Stare, Tip, CodMF) values (90002, 'Bilant entitati mici', 0, 1, 1003, 'S1003')"));
    // Stare 0 marks this form as inactive. Its code must not appear anywhere in the file, while
    // the active S1003 form above must, though it is not on the screen's list.
    programConnection().execute(QStringLiteral("insert into _SituatiiFinanciare (ID_SituatiiFinanciare, Denumire, NrZecimale, "
                                               "Stare, Tip, CodMF) values (90003, 'Formular vechi', 0, 0, 1002, 'S1002')"));
    // Kept apart so that the folder the form copy is looked up in and the folder the files are
    // written to cannot be confused.
    QTemporaryDir program, out;
    QString chosen;
    // The answer is captured by reference, so each step below picks its file by setting chosen
    // before the click.
    ReturnFileQuestion previous = SetReturnFileQuestion([&](const QString&, const QString& proposed) {
        EXPECT_EQ(proposed, QStringLiteral("bilant_SC_1217_XML_060218"));
        return chosen;
    });
    struct Restore {
        ReturnFileQuestion q;
        ~Restore() { SetReturnFileQuestion(std::move(q)); }
    } restore{std::move(previous)};
    QStringList opened;
    // Records the path of each file instead of opening it; the order shows which export it came
    // from.
    d112::DeclarationOpener opener = d112::setDeclarationOpener([&](const QString& file) { opened << file; });
    auto* f = open();
    ASSERT_NE(f, nullptr);
    // Points at an empty folder, so the first export finds no form to copy and has to say so.
    FBODictionary()->setProgramDir(program.path());
    f->Bilant()->Master()->first();
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    // Also captured by reference: 0 cancels the parameters window and 1 accepts it.
    int answer = 1;
    TFFBilant::ShowDialog = [&](QDialog* d) {
        d->show();
        auto* p = qobject_cast<TFFParametriBilant*>(d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return 0;
        // A fixed year keeps the expected an="2025" independent of the clock, and the first entry
        // of the list is the one written as period "A".
        pv::test::TypeOver(p->edAn, QStringLiteral("2025"));
        pv::test::PickIn(p->cbTip, p->cbTip->itemText(0), Qt::MatchExactly);
        return answer;
    };

    // Cancelled parameters write nothing.
    answer = 0;
    // A file name is ready even for the cancelled run, so an empty folder can only come from the
    // cancelling.
    chosen = out.filePath(QStringLiteral("bilant_SC_1217_XML_060218"));
    ASSERT_TRUE(pv::test::Click(f, "btnGenerarePDF"));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    // The proposed name: the extension is added; no form to copy is said.
    answer = 1;
    messages.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnGenerarePDF"));
    const QString file = out.filePath(QStringLiteral("bilant_SC_1217_XML_060218.xdp"));
    QFile x(file);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(x.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(text.contains(QStringLiteral("<bilant an=\"2025\" perioada=\"A\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("cod=\"S1005\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("cod=\"S1003\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("S1002"))) << "an inactive form is not exported";
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("</xdp:xdp>")));
    EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(QStringLiteral("lipseste"))) << messages.join(QLatin1Char('|')).toStdString();
    // The value call gives an empty string when nothing was opened, where indexing would fail
    // hard. Finding this file at position 0 also shows that the cancelled run opened nothing.
    EXPECT_EQ(opened.value(0), file);

    // Another extension: ".xdp" is added and the form copy is Bilant.pdf.
    QDir(program.path()).mkpath(QStringLiteral("xml"));
    {
        // The block closes the file at its end, so its bytes are on disk before the export copies
        // it. It is found by the proposed name with ".pdf", in the xml folder under the program's
        // own.
        QFile form(program.filePath(QStringLiteral("xml/bilant_SC_1217_XML_060218.pdf")));
        ASSERT_TRUE(form.open(QIODevice::WriteOnly));
        form.write("%PDF-bilant");
    }
    chosen = out.filePath(QStringLiteral("bilant.txt"));
    messages.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnGenerarePDF"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("bilant.txt.xdp"))));
    // The copy goes beside the chosen file, and comparing the bytes shows it came from the one
    // written above.
    QFile copy(out.filePath(QStringLiteral("Bilant.pdf")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-bilant"));
    EXPECT_EQ(opened.value(1), out.filePath(QStringLiteral("bilant.txt.xdp")));
    d112::setDeclarationOpener(std::move(opener));
}

// The four rounding kinds, to a number of decimals, on halves and on
// other rests, both signs.
TEST(StatementRounding, EachKindRoundsAsItSays)
{
    using ledger::RoundingKind;
    // Amounts are kept as text because a value like 1.135 has no exact double; it would no longer
    // be a true half by the time it was rounded.
    struct Case {
        const char* value;
        int decimals;
        RoundingKind kind;
        const char* rounded;
    };
    // HalfEven takes 1.125 to 1.12 and 1.135 to 1.14, the even neighbour each time, but 1.1251 is
    // past the half and goes up. Away moves on any rest at all, so 0.0001 becomes 1, while 1.12
    // has no rest at two decimals and stays. Negative amounts mirror the positive ones.
    const Case cases[] = {
        {"1.125", 2, RoundingKind::HalfEven, "1.1200"},   {"1.135", 2, RoundingKind::HalfEven, "1.1400"},
        {"-1.125", 2, RoundingKind::HalfEven, "-1.1200"}, {"1.1251", 2, RoundingKind::HalfEven, "1.1300"},
        {"2.5", 0, RoundingKind::HalfEven, "2.0000"},     {"3.5", 0, RoundingKind::HalfEven, "4.0000"},
        {"1.125", 2, RoundingKind::HalfAway, "1.1300"},   {"-1.125", 2, RoundingKind::HalfAway, "-1.1300"},
        {"1.1249", 2, RoundingKind::HalfAway, "1.1200"},  {"2.5", 0, RoundingKind::HalfAway, "3.0000"},
        {"1.1201", 2, RoundingKind::Away, "1.1300"},      {"-1.1201", 2, RoundingKind::Away, "-1.1300"},
        {"1.12", 2, RoundingKind::Away, "1.1200"},        {"0.0001", 0, RoundingKind::Away, "1.0000"},
        {"1.1299", 2, RoundingKind::TowardZero, "1.1200"}, {"-1.1299", 2, RoundingKind::TowardZero, "-1.1200"},
        {"9.9999", 0, RoundingKind::TowardZero, "9.0000"}, {"1.2345", 4, RoundingKind::TowardZero, "1.2345"},
    };
    // The parsed amount is dereferenced unchecked, so every value in the table must be one that
    // Money can read. Four decimals are printed whatever the rounding, hence the trailing zeros.
    for (const Case& c : cases)
        EXPECT_EQ(ledger::RoundAmount(*Money::parse(QString::fromLatin1(c.value)), c.decimals, c.kind).toString(4),
                  QString::fromLatin1(c.rounded))
            << c.value << " to " << c.decimals << " kind " << int(c.kind);
    // A form with no kind chosen rounds half to even, but a number outside the known kinds is an
    // error and does not fall back to that.
    EXPECT_EQ(ledger::RoundingKindOf(QVariant()), RoundingKind::HalfEven);
    EXPECT_THROW(ledger::RoundingKindOf(7), db::DbError);
}

// A form's rounding kind, chosen on its header, rounds its computed values:
// a row worth 1.125 at two decimals.
TEST_P(StatementScreensTest, TheFormsRoundingKindRoundsItsComputedValues)
{
    auto* f = open();
    ASSERT_NE(f, nullptr);
    TFBOBilant* bo = f->Bilant();
    bo->Master()->first();
    const QVariant form = bo->Master()->fieldByName(QStringLiteral("ID_SituatiiFinanciare"))->value();
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(pv::test::Type(f, "edNrZecimale", QStringLiteral("2")));
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    const int row = f->DBGrid2()->currentIndex().row();
    // The number given here is what stored() later finds the row by.
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "NrRand", QStringLiteral("98")));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "Denumire", QStringLiteral("Rand de proba")));
    // A formula belongs to a row and column pair, so the column is chosen before typing. The value
    // is then read back from the highest-numbered column of TipColoana 2.
    bo->Coloane()->last();
    f->mmFormula->setFocus();
    // 9 / 8 is exactly 1.125, a true half at two decimals, and it does not depend on any note.
    QTest::keyClicks(f->mmFormula, QStringLiteral("9 / 8"));
    const int year = scalar(QStringLiteral("select getdate()")).toDate().year();
    // Without computing again, the value stored for the first kind would stay and be read for all
    // the others.
    ASSERT_TRUE(pv::test::Click(f, "chkRecalcul"));
    TFFBilant::ShowDialog = [](QDialog*) { return 0; };
    const int column = scalar(QStringLiteral("select max(NrOrdine) from _SituatiiFinanciareColoane where ID_SituatiiFinanciare = :f "
                                             "and TipColoana = 2"),
                              db::params({{QStringLiteral("f"), form}}))
                           .toInt();
    struct Kind {
        const char* choice;
        double value;
    };
    for (const Kind& k : {Kind{"Jumatate la par", 1.12}, Kind{"Jumatate in sus", 1.13}, Kind{"In sus", 1.13}, Kind{"In jos", 1.12}}) {
        ASSERT_TRUE(pv::test::Pick(f, "cbTipRotunjire", QString::fromLatin1(k.choice)));
        messages.clear();
        // The choice has to be saved before the preview, because the computation works from the
        // stored form.
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(pv::test::Click(f, "btnPrev"));
        EXPECT_DOUBLE_EQ(stored(form, year, "98", column), k.value) << k.choice;
    }
    // The last of the four choices, "In jos", is stored as 3, so the kinds are numbered from 0 in
    // the order picked above.
    EXPECT_EQ(scalar(QStringLiteral("select TipRotunjire from _SituatiiFinanciare where ID_SituatiiFinanciare = :f"),
                     db::params({{QStringLiteral("f"), form}})).toInt(), 3);
}

} // namespace

// Cases written with TEST_P run only when their suite is instantiated. The rounding table is a
// plain TEST and does not depend on this.
PV_INSTANTIATE_DB_TEST(StatementScreensTest);
