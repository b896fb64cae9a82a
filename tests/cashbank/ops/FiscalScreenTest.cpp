// The fiscal papers as the user works them, on both engines: debts to the
// state budget and the list of their obligations; the payments of fiscal
// receipts by cash and by bank with their article lines, VAT and the spread
// of a line over months; the fiscal receipts of a settlement entered in one
// grid; an employee's expense document with its payment. Sums are checked
// against the raw rows and the notes the documents were posted into.
#include <QMenu>
#include <QAction>
#include <QRegularExpression>
#include <QTest>

#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FPartener.h"
#include "cashbank/budgetdebts/BODocumentPlataBuget.h"
#include "cashbank/budgetdebts/FDocumentPlataBuget.h"
#include "cashbank/fiscal/BODocFinanciarPlataAlteDoc.h"
#include "cashbank/fiscal/FDocFinanciarPlataAlteDoc.h"
#include "cashbank/fiscal/BODocMultipluBonFiscal.h"
#include "cashbank/fiscal/FDocMultipluBonFiscal.h"
#include "cashbank/expenses/BODocAngajat.h"
#include "cashbank/ops/BODocFinanciarAvansDecontare.h"
#include "cashbank/ops/BODocFinanciarPropriu.h"
#include "cashbank/ops/FDocFinanciarPropriu.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/FLookupForm.h"
#include "cashbank/ops/FDocFinanciarAvansDecontare.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/documents/NewDocumentContext.h"
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include "framework/data/BOMaster.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "shell/ExceptionHook.h"
#include "shell/MainForm.h"
#include "tests/cashbank/CashBankScreenTest.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Joins a list into one string, so a failed comparison prints readable text: {"a", "b"} becomes
// "a" and "b" on two lines. An empty list gives an empty string.
std::string lines(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// The checks share the list of messages said to the user. A test clears it after each expected
// refusal, because the later checks that nothing was said look at everything gathered since the
// last clearing.
class FiscalScreenTest : public CashBankScreenTest {
protected:
    void SetUp() override
    {
        CashBankScreenTest::SetUp();
        // The refusals that reach the program's error handler (the started
        // program's, replaced here).
        startProgram();
        // Installed after startProgram so that the program's own handler does not replace it.
        // Refusals that arrive as exceptions then land in the same list as the other messages, and
        // one check covers both.
        m_previousHandler = SetApplicationExceptionHandler([this](const ApplicationError& e) { said << e.message; });
    }
    void TearDown() override
    {
        // The handler installed in SetUp holds a pointer to this fixture, so the earlier one is
        // put back while the fixture is still alive.
        if (m_previousHandler)
            SetApplicationExceptionHandler(m_previousHandler);
        CashBankScreenTest::TearDown();
    }

    // The lines of the notes a document was posted into, "debit=credit
    // value" (value in cents), from the note rows; `column` names the
    // document's key in the primary documents' table.
    QStringList postedLines(const char* column, int id)
    {
        // Goes from the document's key to its IdDoc, from there to the notes and their lines, and
        // joins the account table twice for the two symbols. A line of 1234.56 ends in 123456. The
        // rows are sorted as text, so "4426=..." comes before "628=...". A document without notes
        // gives an empty list. The column name goes into the statement as it is, so it must be a
        // real column of _C_DocXDocument.
        return rows(QStringLiteral(
                        "select DA.Symbol || '=' || CA.Symbol || ' ' || "
                        "cast(cast(round(D.DebitValue * 100) as integer) as varchar(20)) "
                        "from _C_DocXDocument L "
                        "inner join _C_AccountingNote N on N.IdDoc = L.IdDoc "
                        "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote "
                        "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
                        "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
                        "where L.%1 = %2 order by 1")
                        .arg(QLatin1String(column))
                        .arg(id));
    }
    QString leaf(const char* symbol)
    {
        // Finds the account that can be posted on: the symbol itself or one below it after a dot,
        // without analytic accounts of its own, with null counted as none. For 446 it may be 446
        // or the first of 446.x in text order, so the tests hold for both kinds of chart. The last
        // percent sign has no digit after it, so arg leaves it as the SQL wildcard. Without a
        // match the result is empty.
        return scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 and "
                                     "(Symbol = '%1' or Symbol like '%1.%')")
                          .arg(QLatin1String(symbol)))
            .toString();
    }

    // The text the VAT options show for a rate.
    QString vatOption(int percent)
    {
        // Builds the text in the form "19% - name". Where several active options share a rate, the
        // first in text order is taken, so repeated calls for one rate pick the same option.
        return scalar(QStringLiteral("select min(cast(cast(T.Valoare as integer) as varchar(20)) || '% - ' || E.Denumire) "
                                     "from _TVAEx E inner join _TVA T on T.IdTVA = E.IdTVA where E.IsActiv = 1 and T.Valoare = %1")
                          .arg(percent))
            .toString();
    }
    // The first active article by name. Tests that look for its row or its id start from this same
    // name, so typing and checking speak of one article.
    QString article() { return scalar(QStringLiteral("select min(Nume) from _Produs where IsActiv = 1")).toString(); }
    // A new line of a payment of fiscal papers typed in its grid: the
    // article picked, then the cells in order (lookups picked).
    void typeLine(TFFDocFinanciarPlataAlteDoc* f, const QList<QPair<const char*, QString>>& cells)
    {
        // The action puts the grid on the new line, so the row number is read only after it. The
        // order of the cells is the caller's and matters, because amounts are worked out again as
        // cells are filled: with the VAT rate before the amount paid, the amount can be split at
        // once.
        EXPECT_TRUE(ClickAction(f, "acAddDetail"));
        wdg::DBGrid* grid = f->DBGrid2();
        const int row = grid->currentIndex().row();
        PickInCell(grid, row, "TipDocument", article());
        for (const auto& [field, value] : cells) {
            if (QLatin1String(field) == QLatin1String("TVA"))
                PickInCell(grid, row, field, value);
            else
                TypeInCell(grid, row, field, value);
        }
    }
    // The box's text typed over: all selected, the new text typed.
    static void typeOver(QAbstractSpinBox* box, const QString& text)
    {
        // Ctrl+A selects the old text, so the new digits replace it instead of being added to it.
        // Events are processed at the end so that the box has taken the text before the caller
        // goes on.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QCoreApplication::processEvents();
    }
    // A date stepped with the arrow keys as a user does in a date box
    // ("dd/MM/yyyy"): the year at the end, the month in the middle, the day
    // at the start, each moved up or down to the day wanted.
    static void typeDate(QDateEdit* box, const QDate& day)
    {
        // The key presses below rely on this layout: with another format, Home and three steps to
        // the right would not reach the month.
        ASSERT_EQ(box->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        // Only one of the two loops runs, and none when the values are equal: from 2026 to 2025 it
        // is a single Down.
        const auto step = [box](int from, int to) {
            for (; from < to; ++from)
                QTest::keyClick(box, Qt::Key_Up);
            for (; from > to; --from)
                QTest::keyClick(box, Qt::Key_Down);
        };
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        step(box->date().year(), day.year());
        QTest::keyClick(box, Qt::Key_Home);
        // From the start of "14/03/2025", three steps pass the two digits of the day and the slash
        // and stop at the month.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box, Qt::Key_Right);
        step(box->date().month(), day.month());
        QTest::keyClick(box, Qt::Key_Home);
        // The day goes last, when year and month already stand, so a 31 can be reached where the
        // month has one. It is read from the box again because a change of month may have
        // shortened it.
        step(box->date().day(), day.day());
        QCoreApplication::processEvents();
        EXPECT_EQ(box->date(), day);
    }
    // The "..." over the cell of `field` on `row` clicked (the cell first).
    static void clickEllipsis(wdg::DBGrid* grid, int row, const char* field)
    {
        // The button is asked for only after the click, when the cell is the current one. The
        // click on the button may open a dialog, so a caller sets up the modal hook first; the
        // call comes back once that dialog has been dealt with.
        ASSERT_TRUE(ClickCell(grid, row, grid->columns().indexOf(QLatin1String(field))));
        QWidget* button = grid->ellipsisButton();
        ASSERT_TRUE(button && button->isVisible()) << field << " shows no button";
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Four decimals, so that a wrong rounding in the third or fourth place shows, as in 20.1681.
    static QString money(const ds::DataSet* d, const char* field)
    {
        return d->fieldByName(QLatin1String(field))->asMoney().toString(4);
    }

private:
    // The program's handler as SetUp found it, kept until TearDown.
    ApplicationExceptionHandler m_previousHandler;
};

} // namespace

// An obligation is typed in its list, stored as inactive, and then looked for in the debt screen.
// The list is worked first because the second screen is opened on what it stored.
TEST_P(FiscalScreenTest, TheObligationsOfTheStateBudgetAreTypedAndOnlyActiveOnesAreOffered)
{
    auto* f = shown(openScreen<TFFMaster>(QStringLiteral("acTipDocStat")));
    ASSERT_NE(f, nullptr);
    typeRow(f, {{"Cod", QStringLiteral("X")}});
    // The same refusal may be said more than once while the row is left, so repeats are dropped
    // before the comparison.
    said.removeDuplicates();
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti denumirea!")}));
    said.clear();
    QTest::keyClick(f->DBGrid1(), Qt::Key_Escape); // the refused row given up
    typeRow(f, {{"Denumire", QStringLiteral("Amenzi")}, {"IsActiv", QStringLiteral("nu")}, {"Cod", QStringLiteral("AM")}},
            {QStringLiteral("IsActiv")});
    EXPECT_TRUE(said.isEmpty()) << lines(said);
    // Besides the typed values, the join proves that the row was tied to the operation type
    // -110115, the type the demo's debt PB-1 also has. The word "nu" must arrive as 0.
    EXPECT_EQ(rows(QStringLiteral("select E.Denumire || '|' || cast(E.IsActiv as varchar(5)) || '|' || coalesce(E.Cod, '') "
                                  "from _Explicatie E inner join _ExplicatieXTipTran X on X.IdExplicatie = E.IdExplicatie "
                                  "where X.IdTipTran = -110115 and E.Denumire = 'Amenzi'")),
              QStringList{QStringLiteral("Amenzi|0|AM")});

    // A debt offers the active obligations of its type only.
    auto* d = shown(openScreen<TFFDocumentPlataBuget>(QStringLiteral("acDocumentStat")));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(ClickAction(d, "acNewMaster"));
    auto* explanation = Control<wdg::DBLookupCombo>(d, "lcbCauzaPV");
    ASSERT_NE(explanation, nullptr);
    QStringList offered;
    for (int i = 0; i < explanation->count(); ++i)
        offered << explanation->itemText(i);
    // The active obligation has to be there for the next check to mean anything: an empty list
    // would lack "Amenzi" as well.
    EXPECT_TRUE(offered.contains(QStringLiteral("TVA de plata"))) << lines(offered);
    EXPECT_FALSE(offered.contains(QStringLiteral("Amenzi"))) << lines(offered);
}

// One debt is taken through its whole life: refused step by step, saved, posted, opened by id and
// unconfirmed. Each step starts from the values the one before it left, so the order cannot be
// changed freely.
TEST_P(FiscalScreenTest, AStateBudgetDebtKeepsItsTermIsConfirmedWithoutLinesAndPosted)
{
    auto* f = shown(openScreen<TFFDocumentPlataBuget>(QStringLiteral("acDocumentStat")));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentPlataBuget*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    EXPECT_TRUE(ClickAction(f, "acNewMaster"));
    // The checks of the head, in order.
    Type(f, "edValDocument", QStringLiteral("0"));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o valoare a documentului mai mare decat 0!")}));
    said.clear();
    // The value is typed with a comma for the decimals, as the user writes it, and compared below
    // with a parsed 1234.56.
    Type(f, "edValDocument", QStringLiteral("1234,56"));
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o explicatie!")}));
    said.clear();
    Pick(f, "lcbCauzaPV", QStringLiteral("TVA de plata"));
    // With nothing paid yet, the amount to pay follows the document's value.
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValDePlata"))->asMoney(), *Money::parse(QStringLiteral("1234.56")));
    auto* date = Control<wdg::DBDateEdit>(f, "edDataDocument");
    ASSERT_NE(date, nullptr);
    // Tomorrow is worked out from the running day and not written down, because the refusal
    // compares with the current date.
    PickDate(f, "edDataDocument", QDate::currentDate().addDays(1));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o data mai mica decat ziua curenta!")}));
    said.clear();
    PickDate(f, "edDataDocument", QDate(2025, 3, 10));
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    // The explanation and the date are in place by now, so the save gets as far as the missing
    // supplier.
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti furnizorul!")}));
    said.clear();
    // The state budget: its first work point by name comes with it.
    Pick(f, "lcbFurnizor", QStringLiteral("Bugetul de stat"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), -100001);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Partener"))->asString(), QStringLiteral("Trezorerie - buget de stat"));

    // The due date sets the term; a due date before the document's is
    // refused, the same day is a term of 0; moving the document date keeps
    // the due date.
    auto* due = Control<wdg::DBDateEdit>(f, "edDataScadenta");
    ASSERT_NE(due, nullptr);
    PickDate(f, "edDataScadenta", QDate(2025, 3, 25));
    // From 10 to 25 March are 15 days.
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 15);
    PickDate(f, "edDataScadenta", QDate(2025, 3, 9));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o data scadenta mai mare decat data documumentului!")}));
    said.clear();
    // The refused due date leaves the earlier term in place; it must not turn into -1.
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 15);
    PickDate(f, "edDataScadenta", QDate(2025, 3, 10));
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 0);
    PickDate(f, "edDataScadenta", QDate(2025, 3, 25));
    PickDate(f, "edDataDocument", QDate(2025, 3, 12));
    // The document date moved by two days and the due date stayed, so the term gives way: 25 - 12
    // = 13.
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 13);
    EXPECT_EQ(m->fieldByName(QStringLiteral("DataScadenta"))->asDateTime().date(), QDate(2025, 3, 25));

    // Confirmed without lines: numbered, its credit recorded, posted.
    Click(f, "chkConfirmat");
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << lines(said);
    const int id = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    // To pay and left to pay are equal because nothing was paid. The term of 13 is the one worked
    // out after the last change of date, and the work point is the one that came with the partner.
    EXPECT_EQ(rows(QStringLiteral("select cast(cast(F.ValDePlata * 100 as integer) as varchar(20)) || '|' || "
                                  "cast(cast(F.RestDePlata * 100 as integer) as varchar(20)) || '|' || "
                                  "cast(FI.TermenPlata as varchar(10)) || '|' || cast(D.IsConfirmat as varchar(5)) || '|' || "
                                  "cast(D.IdPartener as varchar(10)) || '|' || cast(D.IdPunctLucru as varchar(10)) "
                                  "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                  "inner join _FacturaIn FI on FI.IdSpatiu = D.IdSpatiu and FI.IdDocument = D.IdDocument "
                                  "where D.IdDocument = %1")
                       .arg(id)),
              QStringList{QStringLiteral("123456|123456|13|1|-100001|-100001")});
    EXPECT_FALSE(m->fieldByName(QStringLiteral("Numar"))->asString().isEmpty());
    // No number was typed, so the document's own number takes over the one given at the save.
    EXPECT_EQ(m->fieldByName(QStringLiteral("NumarDocument"))->asString(), m->fieldByName(QStringLiteral("Numar"))->asString());
    // Exactly one row waits for posting, so the confirmation was recorded once.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1 and Tip = 'F'").arg(id)).toInt(),
              1);
    // The whole sum stands on one line, debit 635 and credit 446: 1234.56 as 123456 cents.
    EXPECT_EQ(lines(postedLines("IdDocument", id)),
              lines({leaf("635") + QLatin1Char('=') + leaf("446") + QStringLiteral(" 123456")}));

    // Opened by its id (the document navigation), the due date is the
    // document date plus the term.
    bo->OpenDocument(1, id);
    // The due date below says something only if the dataset really stands on this document, so a
    // failed opening ends the test here.
    ASSERT_EQ(m->fieldByName(QStringLiteral("IdDocument"))->asInteger(), id);
    EXPECT_EQ(m->fieldByName(QStringLiteral("DataScadenta"))->asDateTime().date(), QDate(2025, 3, 25));

    // Opened again: its note goes.
    f->ShowDetailView();
    // Unconfirming has to undo both sides: the flag goes back to 0 and no lines of a note are
    // left.
    EXPECT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(), 0);
    EXPECT_TRUE(postedLines("IdDocument", id).isEmpty());
}

// Reads the demo data alone and opens no screen. The three sums hold together: 1000.00 paid and
// 500.00 left make the 1500.00 posted.
TEST_P(FiscalScreenTest, TheDemoDebtIsPartlyPaidFromTheBank)
{
    // The demo's debt and the bank payment allocated to it, from the rows.
    const int debt = scalar(QStringLiteral("select IdDocument from _Document where IdTipTran = -110115 and Numar = 'PB-1'")).toInt();
    // A missing row reads as id 0, so the absence of the demo document is caught here and not in
    // the sums below.
    ASSERT_NE(debt, 0);
    // Only confirmed and not cancelled payments count as paid; other allocations are left out of
    // the sum.
    const QString paid = scalar(QStringLiteral("select cast(cast(sum(A.Valoare) * 100 as integer) as varchar(20)) "
                                               "from _DocPlataXFactIn A inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu "
                                               "and F.IdDocumentFinanciar = A.IdDocumentFinanciar where A.IdDocument = %1 "
                                               "and F.IsConfirmat = 1 and F.IsAnulat = 0")
                                    .arg(debt))
                             .toString();
    EXPECT_EQ(paid, QStringLiteral("100000"));
    EXPECT_EQ(scalar(QStringLiteral("select cast(cast(RestDePlata * 100 as integer) as varchar(20)) from _Factura where IdDocument = %1")
                         .arg(debt))
                  .toString(),
              QStringLiteral("50000"));
    EXPECT_EQ(lines(postedLines("IdDocument", debt)), lines({leaf("635") + QLatin1Char('=') + leaf("446") + QStringLiteral(" 150000")}));
}

// Three lines are typed, one for each way of working out the amounts, one of them is spread over
// months, and the document is saved against two refusals. The stored total is 24 + 109 - 50 =
// 83.00.
TEST_P(FiscalScreenTest, ACashPaymentOfReceiptsComputesItsLinesAsksForADeskOrASettlementAndPostsItsLines)
{
    auto* f = shown(openScreen<TFFDocFinanciarPlataAlteDoc>(QStringLiteral("acPlataBonFiscal")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarPlataAlteDoc* bo = f->Payment();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ds::DataSet* d = bo->Detail();
    EXPECT_TRUE(ClickAction(f, "acNewMaster"));
    // The demo's only cash desk comes with a new document.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdCasa"))->value(), scalar(QStringLiteral("select min(IdCasa) from _Casa")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Sens"))->asString(), QStringLiteral("O"));
    PickDate(f, "edData", QDate(2025, 3, 14));

    // Price and quantity, then the VAT option: the amounts follow.
    typeLine(f, {{"Pret", QStringLiteral("12")}, {"Cant", QStringLiteral("2")}, {"TVA", vatOption(19)}});
    // The price includes VAT: 2 x 12 = 24 paid, 24 / 1.19 = 20.1681 without VAT, and the rest,
    // 3.8319, is the VAT.
    EXPECT_EQ(money(d, "ValPlata"), QStringLiteral("24.0000"));
    EXPECT_EQ(money(d, "Valoare"), QStringLiteral("20.1681"));
    EXPECT_EQ(money(d, "ValTVA"), QStringLiteral("3.8319"));
    // The amount paid typed: one piece at that price.
    typeLine(f, {{"TVA", vatOption(9)}, {"ValPlata", QStringLiteral("109")}});
    // Worked backwards from the amount paid: 109 / 1.09 = 100 and 9 of VAT. The quantity becomes 1
    // and the price the full 109.
    EXPECT_EQ(money(d, "Valoare"), QStringLiteral("100.0000"));
    EXPECT_EQ(money(d, "ValTVA"), QStringLiteral("9.0000"));
    EXPECT_EQ(money(d, "Cant"), QStringLiteral("1.0000"));
    EXPECT_EQ(money(d, "Pret"), QStringLiteral("109.0000"));
    // A refund without VAT: the cash kind takes any value but 0.
    typeLine(f, {{"TVA", vatOption(0)}, {"Valoare", QStringLiteral("-50")}});
    EXPECT_TRUE(said.isEmpty()) << lines(said);
    // At 0 % the value and the amount paid are the same, and the minus sign is kept.
    EXPECT_EQ(money(d, "ValPlata"), QStringLiteral("-50.0000"));

    // The second line spread over three months from 15 March, twice: the
    // months replace each other.
    ClickCell(f->DBGrid2(), 1, f->DBGrid2()->columns().indexOf(QStringLiteral("ValPlata")));
    // Rows count from 0, so row 1 is the second line. The dialog spreads the current line, so the
    // test stops here if the click landed on another one.
    ASSERT_EQ(money(d, "ValPlata"), QStringLiteral("109.0000"));
    QStringList months;
    // Runs in place of the user while the dialog is open, so it has to exist before the action
    // below is clicked. It writes to the list of months, which is compared only after the action
    // has returned.
    ScopedModalHook period([&](QDialog& dialog) {
        auto* p = qobject_cast<TFFFacturaAlocarePerioada*>(&dialog);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(QDialog::Rejected);
        typeOver(p->seLuni(), QStringLiteral("3"));
        typeDate(p->dtpStart(), QDate(2025, 3, 15));
        p->btnAloca()->click();
        p->btnAloca()->click();
        // Walks the rows after both clicks on the button: three months and not six show that the
        // second spread took the place of the first.
        ds::DataSet* rows = bo->DocumentXActiune();
        for (rows->first(); !rows->eof(); rows->next())
            months << rows->fieldByName(QStringLiteral("DataActiune"))->asDateTime().date().toString(Qt::ISODate) + QLatin1Char(' ')
                          + rows->fieldByName(QStringLiteral("Val1"))->asMoney().toString(2);
        // A month raised by a cent passes the line's value: the dialog stays.
        TypeInCell(p->Grid(), rows->recordCount() - 1, "Val1", QStringLiteral("33,35"));
        // 33.33 + 33.33 + 33.35 = 100.01 is a cent over the line's 100.00, so closing is refused
        // with a message.
        p->btnInchide()->click();
        EXPECT_EQ(lines(said), lines({QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!")}));
        said.clear();
        // Within half a cent it closes.
        TypeInCell(p->Grid(), rows->recordCount() - 1, "Val1", QStringLiteral("33,344"));
        // 33.33 + 33.33 + 33.344 = 100.004, less than half a cent over, is let through.
        p->btnInchide()->click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ClickAction(f, "acAlocarePerioada"));
    // What is spread is the value without VAT, 100.00 and not 109.00. Each month stands at its
    // last day, whatever the start day, and the last one takes the cent left by the rounding: 2 x
    // 33.33 + 33.34.
    EXPECT_EQ(months, (QStringList{QStringLiteral("2025-03-31 33.33"), QStringLiteral("2025-04-30 33.33"),
                                   QStringLiteral("2025-05-31 33.34")}));
    EXPECT_TRUE(said.isEmpty()) << lines(said);

    // Lines with VAT need the supplier.
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti partenerul!")}));
    said.clear();
    const QString supplier = scalar(QStringLiteral("select min(Nume) from _Firma where IsFurnizor = 1 and IsActiv = 1")).toString();
    // The lines at 19 % and 9 % are what make the supplier necessary; the refusal was provoked on
    // purpose before this pick.
    Pick(f, "cbFurnizor", supplier);
    // Confirmed without a desk or a settlement: asked; No keeps it unsaved.
    // The desk taken off as the user does: Delete in its box.
    QTest::keyClick(Control<QWidget>(f, "cbCasa"), Qt::Key_Delete);
    // Makes sure that the key press really cleared the desk, since the question checked next
    // depends on it.
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdCasa"))->isNull());
    Click(f, "chkConfirmat");
    // The reply is queued before the save because the question comes up while the action runs.
    answers << MessageButton::No;
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Nu ati ales nici o casa nici un decont!\r\nDoriti sa salvati documentul?")}));
    said.clear();
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    // The id already stands in the dataset although nothing was stored, so only a count in the
    // table can prove that No kept the document out.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id)).toInt(), 0);
    Pick(f, "cbCasa", QStringLiteral("Casa"));
    // With a desk chosen the question no longer comes: no reply is queued and nothing may be said.
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << lines(said);

    // Stored: the value is what the lines paid, allocated to them; the
    // number from its counter; the three months of the second line.
    EXPECT_EQ(rows(QStringLiteral("select cast(cast(F.ValDocument * 100 as integer) as varchar(20)) || '|' || "
                                  "cast(F.IsConfirmat as varchar(2)) || '|' || cast(F.IsAlocat as varchar(2)) || '|' || "
                                  "cast(cast((select sum(L.ValPlata) from _ElemDocumentFinanciar L where L.IdSpatiu = F.IdSpatiu "
                                  "and L.IdDocumentFinanciar = F.IdDocumentFinanciar) * 100 as integer) as varchar(20)) "
                                  "from _DocumentFinanciar F where F.IdDocumentFinanciar = %1")
                       .arg(id)),
              QStringList{QStringLiteral("8300|1|1|8300")});
    EXPECT_FALSE(m->fieldByName(QStringLiteral("Numar"))->asString().isEmpty());
    // The line is recognised by its 109 paid. The months sum up to 100.004 because of the 33,344
    // typed last, which is 10000 whole cents.
    EXPECT_EQ(rows(QStringLiteral("select cast(cast(sum(A.Val1) * 100 as integer) as varchar(20)) || '|' || "
                                  "cast(count(*) as varchar(5)) from _DocumentXActiune A inner join _ElemDocumentFinanciar L "
                                  "on L.IdSpatiu = A.IdSpatiu and L.IdElemDocumentFinanciar = A.IdElemDocument "
                                  "where A.TipDoc = 'DF' and A.IdDocPrimar = %1 and A.IdActiuneDocument = -2 and L.ValPlata = 109")
                       .arg(id)),
              QStringList{QStringLiteral("10000|3")});
    // Posted line by line: the expense and the VAT out of the desk's
    // account, in the sums the raw lines give.
    const QString desk = leaf(qPrintable(scalar(QStringLiteral("select C.SymbolCont from _DocumentCasa D inner join _Casa C on "
                                                               "C.IdCasa = D.IdCasa where D.IdDocumentFinanciar = %1")
                                                    .arg(id))
                                             .toString()));
    // Rounds each line to cents before adding, the way the notes do it line by line. For the
    // values without VAT that is 2017 + 10000 - 5000 = 7017, for the VAT 383 + 900 = 1283,
    // together the 8300 of the document. Rounding only the total could differ by a cent.
    const auto cents = [&](const char* column) {
        return scalar(QStringLiteral("select cast(sum(round(%1 * 100)) as integer) from _ElemDocumentFinanciar "
                                     "where IdDocumentFinanciar = %2 and %1 <> 0")
                          .arg(QLatin1String(column))
                          .arg(id))
            .toLongLong();
    };
    qint64 expense = 0, vat = 0;
    // Cuts each line at its space into accounts and cents and adds the cents by debit account. A
    // line on other accounts fails the test at once, so nothing posted can go unnoticed.
    for (const QString& line : postedLines("IdDocumentFinanciar", id)) {
        const qint64 value = line.section(QLatin1Char(' '), 1).toLongLong();
        if (line.startsWith(leaf("628") + QLatin1Char('=') + desk))
            expense += value;
        else if (line.startsWith(leaf("4426") + QLatin1Char('=') + desk))
            vat += value;
        else
            ADD_FAILURE() << line.toStdString();
    }
    EXPECT_EQ(expense, cents("Valoare"));
    EXPECT_EQ(vat, cents("ValTVA"));
}

// The same screen as the cash payment but opened for the bank: it takes account and day from a
// context object and refuses the negative line that the cash payment allows.
TEST_P(FiscalScreenTest, ABankPaymentOfReceiptsTakesTheStatementsAccountAndDateAndWantsPositiveLines)
{
    const QDate day(2025, 3, 20);
    auto* f = shown(openScreen<TFFDocFinanciarPlataAlteDoc>(QStringLiteral("acPlataBancaFiscal")));
    ASSERT_NE(f, nullptr) << lines(said) << lines(modals);
    TFBODocFinanciarPlataAlteDoc* bo = f->Payment();
    ds::DataSet* m = bo->Master();
    {
        // As the bank statement opens it: the account and the day given.
        payments::NewDocumentContext ctx;
        // Nothing hands the object to the screen: it only has to exist while the action is
        // clicked. The inner block ends it afterwards, so the second context further down does not
        // meet this one.
        ctx.values.bankAccount = 101;
        ctx.values.date = day;
        EXPECT_TRUE(ClickAction(f, "acNewMaster"));
        EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), day);
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdContBancaProprie"))->asInteger(), 101);
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDocBanca"))->asInteger(), 1602);
    }
    Type(f, "edNumar", QStringLiteral("CARD-7"));
    // The same -50 went through in the cash test; here it is taken in the cell and refused at the
    // save.
    typeLine(f, {{"TVA", vatOption(0)}, {"Valoare", QStringLiteral("-50")}});
    Click(f, "chkConfirmat");
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o valoare pozitiva!")}));
    said.clear();
    // The refused line is corrected in place. No new line is added, so the stored value is 80.00
    // alone.
    TypeInCell(f->DBGrid2(), f->DBGrid2()->currentIndex().row(), "Valoare", QStringLiteral("80"));
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << lines(said);
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    // The typed number is kept, and the bank row carries the account from the context, 101,
    // although the user never picked it.
    EXPECT_EQ(rows(QStringLiteral("select F.Numar || '|' || cast(cast(F.ValDocument * 100 as integer) as varchar(20)) || '|' || "
                                  "cast(B.IdContBancaProprie as varchar(10)) || '|' || cast(B.IdTipDocBanca as varchar(10)) "
                                  "from _DocumentFinanciar F inner join _DocumentBanca B on B.IdSpatiu = F.IdSpatiu "
                                  "and B.IdDocumentFinanciar = F.IdDocumentFinanciar where F.IdDocumentFinanciar = %1")
                       .arg(id)),
              QStringList{QStringLiteral("CARD-7|8000|101|1602")});
    const QString bank = leaf(qPrintable(scalar(QStringLiteral("select SymbolCont from _ContBanca where IdContBanca = 101")).toString()));
    // At 0 % there is no VAT line: the note is the one line of 80.00 from the expense account to
    // the bank's.
    EXPECT_EQ(lines(postedLines("IdDocumentFinanciar", id)), lines({leaf("628") + QLatin1Char('=') + bank + QStringLiteral(" 8000")}));

    // A day more than ten years old is not taken.
    payments::NewDocumentContext ctx;
    ctx.values.bankAccount = 101;
    // Only the day is turned down: the document gets today's date, while the account of the same
    // context is still taken.
    ctx.values.date = QDate::currentDate().addDays(-3651);
    EXPECT_TRUE(ClickAction(f, "acAddMasterFromDetail"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdContBancaProprie"))->asInteger(), 101);
}

// The settlement is saved first, because the receipts are made from its menu and tied to its id.
// Most of the work happens in the modal hook, while the menu click further down has not yet
// returned.
TEST_P(FiscalScreenTest, ASettlementsFiscalReceiptsAreEnteredInOneGridPostedAndSettled)
{
    const int person = scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1 and IdPersoana > 1")).toInt();
    ASSERT_NE(person, 0);
    const QString name = scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(person)).toString();
    auto* f = shown(openScreen<TFFDocFinanciarAvansDecontare>(QStringLiteral("acAvansDecontareDiferenta")));
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarAvansDecontare* settlement = f->Settlement();
    EXPECT_TRUE(ClickAction(f, "acNewMaster"));
    PickDate(f, "edData", QDate(2025, 4, 15));
    Pick(f, "cbSalariat", name);
    Type(f, "edDescriere", QStringLiteral("Deplasare Brasov"));
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_TRUE(said.isEmpty()) << lines(said);
    const int master = settlement->Master()->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger();
    // An item of the settlement's "Creaza document nou" menu above a list.
    const auto newDocument = [&](const char* menuButton, const char* menuName, const char* caption) {
        // Clicks through the button and its popup menu as a user would, at the middle of the item
        // found by its caption. The click returns only after the screen it opens is closed. An
        // ASSERT in here leaves just this lambda, so the test goes on to its own checks.
        f->ActionList1Update();
        auto* button = Control<QAbstractButton>(f, menuButton);
        ASSERT_TRUE(button && button->isEnabled()) << menuButton;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* menu = f->findChild<QMenu*>(QLatin1String(menuName));
        ASSERT_TRUE(menu && menu->isVisible()) << menuName << " did not pop up";
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(caption)) {
                EXPECT_TRUE(a->isEnabled()) << caption;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        // Reached only when the caption is not found: the menu is closed so that it does not stay
        // open over the checks that follow.
        menu->hide();
        ADD_FAILURE() << "no item " << caption;
    };

    const QString supplier = scalar(QStringLiteral("select min(F.Nume || ' - ' || F.CodFiscal) from _Firma F "
                                                   "where F.IsFurnizor = 1 and F.IsActiv = 1 and F.CodFiscal is not null"))
                                 .toString();
    QStringList months;
    // The id is looked up from the very text picked above, so the name typed in the picker and the
    // row clicked there belong to one firm.
    const int supplierId = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1 "
                                                 "and CodFiscal is not null and Nume || ' - ' || CodFiscal = '%1'")
                                      .arg(supplier))
                               .toInt();
    const int articleId = scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 and Nume = '%1'").arg(article())).toInt();
    // The first pick of a supplier makes a new one ("Creaza nou" and the
    // partner card).
    bool createSupplier = true;
    // One hook serves every dialog, and it is entered again while it is still running: the
    // receipts' grid opens a picker, and the picker opens the partner card. Each dialog is told
    // apart by its class, and whatever is none of the known ones must be the receipts' grid.
    ScopedModalHook screens([&](QDialog& d) {
        if (auto* card = qobject_cast<TFFPartener*>(&d)) {
            ds::DataSet* partner = card->BOPartener()->Master();
            // The new firm must already be marked as a supplier, because the card was opened from
            // the supplier's picker.
            EXPECT_EQ(partner->fieldByName(QStringLiteral("IsFurnizor"))->asInteger(), 1);
            card->show();
            Type(card, "edtNume", QStringLiteral("Benzinaria Bonuri SRL"));
            Type(card, "edtCodFiscal", QStringLiteral("18547290"));
            EXPECT_TRUE(ClickAction(card, "acSalveaza"));
            return d.result();
        }
        if (auto* p = qobject_cast<TFFLookupForm*>(&d)) {
            // The pickers: the supplier by its id, the article by its own.
            ds::DataSet* list = p->dsLookup->dataSet();
            // Supplier and article are picked in the same class of form, so the window title
            // decides which one it is.
            const bool supplierList = p->windowTitle() == QStringLiteral("Furnizor");
            if (supplierList && createSupplier) {
                // Cleared before the click, so that the next supplier picker takes the branch
                // below and picks an existing firm.
                createSupplier = false;
                EXPECT_TRUE(Click(p, "btnCreazaNou"));
                return d.result();
            }
            // The name typed in the search box, the row found clicked.
            const QString name = supplierList ? supplier.section(QStringLiteral(" - "), 0, 0) : article();
            TypeInto(p->edFiltrare1, name);
            // The filter is applied by a direct call, so the list is already narrowed when the row
            // is looked for.
            p->FilterChanged(p->edFiltrare1);
            auto* grid = p->findChild<wdg::DBGrid*>();
            // The row is found by its key and not by its place, because the name typed may match
            // more than one row.
            EXPECT_TRUE(grid && ClickRow(grid, supplierList ? "IdFirma" : "IdElemDic", supplierList ? supplierId : articleId));
            EXPECT_EQ(list->fieldByName(supplierList ? QStringLiteral("IdFirma") : QStringLiteral("IdElemDic"))->asInteger(),
                      supplierList ? supplierId : articleId);
            QTest::mouseClick(p->btnAdauga, Qt::LeftButton);
            return int(QDialog::Accepted);
        }
        if (auto* p = qobject_cast<TFFFacturaAlocarePerioada*>(&d)) {
            // Both the number of months and the start are set before the spread; with two months
            // from 15 April the rows fall on the last days of April and May.
            typeOver(p->seLuni(), QStringLiteral("2"));
            typeDate(p->dtpStart(), QDate(2025, 4, 15));
            p->btnAloca()->click();
            p->btnInchide()->click();
            return int(QDialog::Accepted);
        }
        auto* r = qobject_cast<TFFDocMultipluBonFiscal*>(&d);
        EXPECT_NE(r, nullptr) << d.metaObject()->className();
        if (!r)
            return int(QDialog::Rejected);
        TFBODocMultipluBonFiscal* bo = r->Receipts();
        ds::DataSet* m = bo->Master();
        wdg::DBGrid* grid = r->DBGrid1();
        // Fuel with VAT: refused without its supplier.
        grid->setFocus();
        // Insert opens a new row, and its number is read from the grid only after that.
        QTest::keyClick(grid, Qt::Key_Insert);
        int row = grid->currentIndex().row();
        TypeInCell(grid, row, "Numar", QStringLiteral("B-1"));
        // The article from its picker (the column's "...").
        clickEllipsis(grid, row, "Articol");
        // The picker returns the article into the dataset of the receipts, so its id is checked
        // there and not in the cell's text.
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipElement"))->asInteger(), articleId);
        TypeInCell(grid, row, "Pret", QStringLiteral("12"));
        TypeInCell(grid, row, "Cant", QStringLiteral("2"));
        PickInCell(grid, row, "ProcentTVA", vatOption(19));
        EXPECT_EQ(money(m, "ValPlata"), QStringLiteral("24.0000"));
        // The same sums as for a cash payment: 24 paid at 19 % gives 20.1681 and 3.8319.
        EXPECT_EQ(money(m, "Valoare"), QStringLiteral("20.1681"));
        EXPECT_EQ(money(m, "ValTVA"), QStringLiteral("3.8319"));
        EXPECT_TRUE(ClickAction(r, "acSalveaza"));
        EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti partenerul!")}));
        said.clear();
        clickEllipsis(grid, row, "Furnizor");
        // The highest id with this name is the firm just made in the card.
        const QVariant created =
            scalar(QStringLiteral("select max(IdFirma) from _Firma where Nume = 'Benzinaria Bonuri SRL' and IsFurnizor = 1"));
        EXPECT_FALSE(created.isNull());
        // The firm made in the card goes into the receipt without another pick. The second click
        // on the button then replaces it with the existing supplier, which the stored rows keep.
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->value().toInt(), created.toInt());
        clickEllipsis(grid, row, "Furnizor");
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), supplierId);
        // A receipt without cost centres is asked about; No stops the save
        // and stores nothing.
        const QString noCentres = QStringLiteral("Pe acest document nu ati introdus centre de cost! Doriti sa continuati?");
        // Queued for one question only, so just the first of the two saves that follow is stopped.
        answers << MessageButton::No;
        EXPECT_TRUE(ClickAction(r, "acSalveaza"));
        EXPECT_EQ(lines(said), lines({noCentres}));
        said.clear();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where Numar = 'B-1' and IdTipDocument = -110109"))
                      .toInt(),
                  0);
        // Saved as it stands: the next save stores the rest.
        EXPECT_TRUE(ClickAction(r, "acSalveaza"));
        // The same question came again and no reply was queued for it; this time the save goes on.
        EXPECT_EQ(lines(said), lines({noCentres}));
        said.clear();
        // Parking without VAT, a row added below: no supplier needed; the
        // value typed.
        ClickCell(grid, row, grid->columns().indexOf(QStringLiteral("Numar")));
        // Down on the last row opens a new one below it, so the current row is read again before
        // typing.
        QTest::keyClick(grid, Qt::Key_Down);
        row = grid->currentIndex().row();
        TypeInCell(grid, row, "Numar", QStringLiteral("B-2"));
        PickInCell(grid, row, "Articol", article());
        PickInCell(grid, row, "ProcentTVA", vatOption(0));
        TypeInCell(grid, row, "Valoare", QStringLiteral("100"));
        EXPECT_EQ(money(m, "ValPlata"), QStringLiteral("100.0000"));
        // With only the value typed, the price is filled in as for one piece at 100.
        EXPECT_EQ(money(m, "Pret"), QStringLiteral("100.0000"));
        // The current receipt over two months; the other one like it.
        EXPECT_TRUE(ClickAction(r, "acAlocaPerioada"));
        // "Aloca pe perioada similar" from the receipt row's menu.
        EXPECT_TRUE(ChooseInPopup(grid->viewport(), InsideRow(grid, grid->currentIndex().row()),
                                  QStringLiteral("Aloca pe perioada similar")));
        // A second cursor over the same rows, so that the walk does not move the one the screen
        // works with. It must see the months of both receipts, as the list is checked for four.
        ds::DataSet all;
        all.cloneCursor(*bo->DocumentXActiune(), true);
        for (all.first(); !all.eof(); all.next())
            months << all.fieldByName(QStringLiteral("DataActiune"))->asDateTime().date().toString(Qt::ISODate) + QLatin1Char(' ')
                          + all.fieldByName(QStringLiteral("Val1"))->asMoney().toString(2);
        EXPECT_TRUE(ClickAction(r, "acSalveaza"));
        // Two receipts are saved, and the question about cost centres comes once for each.
        EXPECT_EQ(lines(said), lines({noCentres, noCentres}));
        said.clear();
        return int(QDialog::Accepted);
    });
    newDocument("btnCreazaDecont", "pmDecontNou", "Plata cash alte documente fiscale");
    // The order in which the months were gathered is not fixed, so they are sorted as text, by
    // date and then by sum, before the comparison.
    months.sort();
    // 100.00 from 15 April and, like it, 20.1681 from the receipts' date.
    EXPECT_EQ(months, (QStringList{QStringLiteral("2025-04-30 10.08"), QStringLiteral("2025-04-30 50.00"),
                                   QStringLiteral("2025-05-31 10.09"), QStringLiteral("2025-05-31 50.00")}));
    EXPECT_TRUE(said.isEmpty()) << lines(said);

    // Both receipts stored confirmed, the employee's, and settled here.
    const QStringList stored = rows(QStringLiteral(
        "select D.Numar || '|' || cast(cast(D.ValDocument * 100 as integer) as varchar(20)) || '|' || "
        "cast(D.IsConfirmat as varchar(2)) || cast(D.IsAlocat as varchar(2)) || '|' || cast(S.IdPersoana as varchar(10)) "
        "from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu "
        "and D.IdDocumentFinanciar = X.IdDocumentFinanciar left join _DocumentFinanciarSalariat S on "
        "S.IdSpatiu = D.IdSpatiu and S.IdDocumentFinanciar = D.IdDocumentFinanciar "
        "where X.IdDocumentFinanciarMaster = %1 and X.Tip = 'D' and D.IdTipDocument = -110109 order by D.Numar")
                                               .arg(master));
    // Nobody ticked a confirmation in the grid, yet both flags stand at 1. The values are the sums
    // paid with VAT, 24.00 and 100.00, and the employee comes from the settlement.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("B-1|2400|11|%1").arg(person), QStringLiteral("B-2|10000|11|%1").arg(person)}));
    // The months stored with the receipts: each receipt's value without VAT.
    EXPECT_EQ(rows(QStringLiteral("select cast(count(*) as varchar(5)) || '|' || cast(cast(round(sum(A.Val1) * 100) as integer) "
                                  "as varchar(20)) from _DocumentXActiune A inner join _DocumentFinanciarMasterXDoc X on "
                                  "X.IdSpatiu = A.IdSpatiu and X.IdDocumentFinanciar = A.IdDocPrimar where A.TipDoc = 'DF' "
                                  "and A.IdActiuneDocument = -2 and X.IdDocumentFinanciarMaster = %1")
                       .arg(master)),
              QStringList{QStringLiteral("4|12017")});
    // Posted against the employee's advance, in the sums of the raw lines.
    const QString advances = leaf("542");
    qint64 expense = 0, vat = 0;
    // Adds up the notes of every document tied to the settlement as "D". The totals are compared
    // with the raw lines only at the end of the test, after the second screen was opened and
    // closed.
    for (const QString& id : rows(QStringLiteral("select cast(X.IdDocumentFinanciar as varchar(20)) from _DocumentFinanciarMasterXDoc X "
                                                 "where X.IdDocumentFinanciarMaster = %1 and X.Tip = 'D'")
                                      .arg(master)))
        for (const QString& line : postedLines("IdDocumentFinanciar", id.toInt())) {
            const qint64 value = line.section(QLatin1Char(' '), 1).toLongLong();
            if (line.startsWith(leaf("628") + QLatin1Char('=') + advances))
                expense += value;
            else if (line.startsWith(leaf("4426") + QLatin1Char('=') + advances))
                vat += value;
            else
                ADD_FAILURE() << line.toStdString();
        }
    // The firm's card opens the bank payments of fiscal papers on a new
    // document (closed here unsaved: nothing more is settled or advanced).
    modals.clear();
    newDocument("btnCreazaAvans", "pmAvansNou", "Plati bonuri fiscale card firma");
    EXPECT_TRUE(modals.contains(QStringLiteral("pv::TFFDocFinanciarPlataAlteDoc"))) << lines(modals);
    // Still the two receipts: opening a new payment and leaving it must not tie anything to the
    // settlement.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = %1")
                         .arg(master))
                  .toInt(),
              2);

    // The first marker stands for the column, in both places, and the second for the settlement.
    // Each line is rounded before the sum, as in the notes: 2017 + 10000 for the values and 383
    // for the VAT. Lines without VAT are left out by the test for 0.
    const QString raw = QStringLiteral("select cast(sum(round(L.%1 * 100)) as integer) from _ElemDocumentFinanciar L "
                                       "inner join _DocumentFinanciarMasterXDoc X on X.IdSpatiu = L.IdSpatiu "
                                       "and X.IdDocumentFinanciar = L.IdDocumentFinanciar "
                                       "where X.IdDocumentFinanciarMaster = %2 and L.%1 <> 0 and L.IdDocumentFinanciar in "
                                       "(select IdDocumentFinanciar from _DocumentFinanciar where IdTipDocument = -110109)");
    EXPECT_EQ(expense, scalar(raw.arg(QStringLiteral("Valoare")).arg(master)).toLongLong());
    EXPECT_EQ(vat, scalar(raw.arg(QStringLiteral("ValTVA")).arg(master)).toLongLong());
}

// The screen keeps an expense document and the payment for it in one row, so each step is checked
// on both: the save, the posting, the unconfirming and the deletion.
TEST_P(FiscalScreenTest, AnEmployeesExpenseDocumentCarriesHisPaymentAndItsSettlement)
{
    // A service of its own with a known id and a rate of 19 %, so that the picker's row and the
    // expected sums do not depend on the demo's articles.
    programConnection().execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, IdTVA) "
                                               "select 990001, 'Cazare hotel', 1, 1, min(IdTVA) from _TVA where Valoare = 19"));
    const int person = scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1 and IdPersoana > 1")).toInt();
    const QString name = scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(person)).toString();
    // The demo's open settlement of the employee.
    const int settlement = scalar(QStringLiteral("select min(IdDocumentFinanciarMaster) from _DocumentFinanciarMaster "
                                                 "where IdTipDocument = -120018 and IsFinalizat = 0 and IdPersoana = %1")
                                      .arg(person))
                               .toInt();
    ASSERT_NE(settlement, 0);
    auto* f = shown(openScreen<TFFDocIn>(QStringLiteral("acDocAngajat")));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocAngajat*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    EXPECT_TRUE(ClickAction(f, "acNewMaster"));
    // Two documents in one row: the payment's own id, kind and operation.
    EXPECT_NE(m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDocument"))->asInteger(), -120020);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipOperatie"))->asInteger(), -120021);
    EXPECT_EQ(money(m, "Curs"), QStringLiteral("1.0000"));
    Type(f, "edNumarDocument", QStringLiteral("F-55"));
    Pick(f, "lcbSalariat", name);
    Pick(f, "lcbAvans", QStringLiteral("1 din"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDecont"))->asInteger(), settlement);
    // With a settlement linked, the employee stays.
    QStringList others = rows(QStringLiteral("select Nume from _Persoana where IsActiv = 1 and IdPersoana <> %1 and IdPersoana > 1 "
                                             "order by Nume").arg(person));
    // With a single employee there is nobody to change to, and the check is left out.
    if (!others.isEmpty()) {
        Pick(f, "lcbSalariat", others.first());
        EXPECT_EQ(lines(said), lines({QStringLiteral("Nu puteti modifica salariatul daca aveti asociat avans!")}));
        said.clear();
        // The refusal must also put the employee back, not just show the message.
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), person);
    }

    // A service from the picker: 2 x 50.00 at 19 %.
    {
        // Limited to this block, so the hook is gone before the later actions of the test.
        ScopedModalHook picker([&](QDialog& d) {
            auto* p = qobject_cast<TFFLookupForm*>(&d);
            EXPECT_NE(p, nullptr);
            if (!p)
                return int(QDialog::Rejected);
            p->show();
            auto* grid = p->findChild<wdg::DBGrid*>();
            EXPECT_TRUE(grid && ClickRow(grid, "IdProdus", 990001));
            EXPECT_EQ(p->dsLookup->dataSet()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), 990001);
            QTest::mouseClick(p->btnAdauga, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(ClickAction(f, "acAddDetail"));
    }
    wdg::DBGrid* lines2 = f->DBGrid2();
    const int row = lines2->currentIndex().row();
    TypeInCell(lines2, row, "CantDoc", QStringLiteral("2"));
    TypeInCell(lines2, row, "PretDoc", QStringLiteral("0"));
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    // A price of 0 is accepted in the cell and refused only at the save.
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introducetiun pret pozitiv!")}));
    said.clear();
    TypeInCell(lines2, row, "PretDoc", QStringLiteral("50"));
    Click(f, "chkConfirmat");
    EXPECT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << lines(said);

    const int document = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    const int payment = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    // The document's value from its raw line, and the payment used whole.
    const QString computed = scalar(QStringLiteral("select cast(round(sum(CantDoc * PretDoc * (1 + ProcTVA / 100.0)) * 100) as integer) "
                                                   "from _ElemDocument where IdDocument = %1")
                                        .arg(document))
                                 .toString();
    EXPECT_EQ(computed, QStringLiteral("11900"));
    // One joined row shows that the parts agree: the document, the payment and the allocation
    // between them are each 119.00, nothing of the payment is left, and it belongs to the employee
    // and his settlement. If the settlement link were missing, its null would spoil the whole text
    // and the comparison would fail.
    EXPECT_EQ(rows(QStringLiteral("select cast(cast(round(D.ValDocument * 100) as integer) as varchar(20)) || '|' || "
                                  "cast(cast(round(F.ValDocument * 100) as integer) as varchar(20)) || '|' || "
                                  "cast(cast(F.ValDisponibila as integer) as varchar(20)) || '|' || "
                                  "cast(cast(round(P.Valoare * 100) as integer) as varchar(20)) || '|' || "
                                  "cast(F.IsConfirmat as varchar(2)) || '|' || cast(S.IdPersoana as varchar(10)) || '|' || "
                                  "cast(S.IdTipOperatie as varchar(10)) || '|' || cast(X.IdDocumentFinanciarMaster as varchar(10)) "
                                  "from _Document D inner join _DocPlataXFactIn P on P.IdSpatiu = D.IdSpatiu and P.IdDocument = D.IdDocument "
                                  "inner join _DocumentFinanciar F on F.IdSpatiu = P.IdSpatiu and F.IdDocumentFinanciar = P.IdDocumentFinanciar "
                                  "inner join _DocumentFinanciarSalariat S on S.IdSpatiu = F.IdSpatiu and S.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                  "left join _DocumentFinanciarMasterXDoc X on X.IdSpatiu = F.IdSpatiu and X.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                  "where D.IdDocument = %1 and F.IdDocumentFinanciar = %2")
                       .arg(document)
                       .arg(payment)),
              QStringList{QStringLiteral("%1|%1|0|%1|1|%2|-120021|%3").arg(computed).arg(person).arg(settlement)});
    // Posted with kind D: the expense and the VAT owed to the employee.
    const QString advances = leaf("542");
    // The VAT line comes first because the lines are sorted as text, 4426 before 628.
    EXPECT_EQ(lines(postedLines("IdDocument", document)),
              lines({leaf("4426") + QLatin1Char('=') + advances + QStringLiteral(" 1900"),
                     leaf("628") + QLatin1Char('=') + advances + QStringLiteral(" 10000")}));

    // Opened again, the payment with it; deleted, the payment goes too.
    EXPECT_TRUE(ClickAction(f, "acDeconfirmare"));
    said.clear();
    // The two flags are read side by side: "00" means that the payment was unconfirmed together
    // with the document.
    EXPECT_EQ(scalar(QStringLiteral("select cast(D.IsConfirmat as varchar(2)) || cast(F.IsConfirmat as varchar(2)) from _Document D, "
                                    "_DocumentFinanciar F where D.IdDocument = %1 and F.IdDocumentFinanciar = %2")
                         .arg(document)
                         .arg(payment))
                  .toString(),
              QStringLiteral("00"));
    EXPECT_TRUE(postedLines("IdDocument", document).isEmpty());
    EXPECT_TRUE(ClickAction(f, "acStergere"));
    // Three counts in one sum: the payment, its tie to the settlement and the document itself must
    // all be gone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(payment)).toInt() +
                  scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where IdDocumentFinanciar = %1").arg(payment))
                      .toInt() +
                  scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(document)).toInt(),
              0);
}

// Runs one list of cases through the same steps: bank fees, interest and a withdrawal. They differ
// in the action, in who gives the number, and in the accounts expected.
TEST_P(FiscalScreenTest, OwnBankOperationsArePostedOnTheirOwnAccount)
{
    const QString account = scalar(QStringLiteral("select NrCont from _ContBanca where IdContBanca = 101")).toString();
    const QString bank = leaf(qPrintable(scalar(QStringLiteral("select SymbolCont from _ContBanca where IdContBanca = 101")).toString()));
    const QString desk = leaf(qPrintable(scalar(QStringLiteral("select SymbolCont from _Casa where IdCasa = 101")).toString()));
    // A null number means that the counter gives it, and the number box must then be hidden. The
    // flag toDesk asks for a cash desk, which only the withdrawal has.
    struct Case {
        const char* action;
        const char* number;
        const char* value;
        bool toDesk;
        QStringList posted;
    };
    // Interest and fees are numbered by hand only with "OPBANCA-NrDoc" 1;
    // without it their counter numbers them (the number is not typed).
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('OPBANCA-NrDoc', '1')"));
    // Fees leave the bank's account, interest comes into it, and a withdrawal passes through 581:
    // into the desk from 581 and out of the bank into 581, each time the full 700.00.
    const QList<Case> cases{
        {"acComisionBancar", "C-1", "35", false, {leaf("627") + QLatin1Char('=') + bank + QStringLiteral(" 3500")}},
        {"acDobandaBancara", nullptr, "12,5", false, {bank + QLatin1Char('=') + leaf("766") + QStringLiteral(" 1250")}},
        {"acRetragereBanca", "R-1", "700", true,
         {desk + QLatin1Char('=') + leaf("581") + QStringLiteral(" 70000"), leaf("581") + QLatin1Char('=') + bank + QStringLiteral(" 70000")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The setting is removed before the screen is opened, and it stays removed for the cases
        // that follow. The withdrawal comes after it and still has its number typed, so it does
        // not depend on the setting.
        if (!c.number)
            programConnection().execute(QStringLiteral("delete from _AppParam where Cod = 'OPBANCA-NrDoc'"));
        auto* f = shown(openScreen<TFFDocFinanciarPropriu>(QLatin1String(c.action)));
        ASSERT_NE(f, nullptr);
        ds::DataSet* m = f->Operation()->Master();
        EXPECT_TRUE(ClickAction(f, "acNewMaster"));
        // The box is shown exactly when the case brings a number, so nothing is typed into a
        // hidden field.
        EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("edNumar"))->isVisible(), c.number != nullptr);
        if (c.number)
            Type(f, "edNumar", QLatin1String(c.number));
        PickDate(f, "edData", QDate(2025, 6, 10));
        Pick(f, "cbContPropriu", account);
        Type(f, "edValDocument", QLatin1String(c.value));
        if (c.toDesk)
            Pick(f, "cbCasa", QStringLiteral("Casa sediu"));
        Click(f, "chkConfirmat");
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << lines(said);
        // Emptied for the next case, so that a message from one action is not blamed on another.
        said.clear();
        const QString number = m->fieldByName(QStringLiteral("Numar"))->asString();
        // A typed number must be kept as it is; a number from the counter only has to be there,
        // since its value depends on the documents made before.
        EXPECT_TRUE(c.number ? number == QLatin1String(c.number) : !number.trimmed().isEmpty()) << number.toStdString();
        QStringList posted = postedLines("IdDocumentFinanciar", m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger());
        // Both lists are sorted because the cases are written in the order they are read, while
        // the notes come back in text order.
        posted.sort();
        QStringList expected = c.posted;
        expected.sort();
        EXPECT_EQ(posted, expected);
    }
}

PV_INSTANTIATE_DB_TEST(FiscalScreenTest);
