// Allocating payment notes to invoice notes, on the demo company and both
// engines: FIFO as a table of cases (including the walk that meets an
// invoice the allocation already has), a value above what is available,
// the posting inside the save and its reversal, and a posting refused by
// the database rolling the whole save back.
#include <gtest/gtest.h>

#include <QMap>

#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/allocation/BOAlocareNoteContabile.h"
#include "ledger/allocation/FAlegereDocumentAlocare.h"
#include "ledger/allocation/FAlocareNoteContabile.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger/allocation/AllocationFixture.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::moneyOf;
using pv::test::PartnerNotes;

namespace {

class AllocationTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The installation allocates payments to notes (the command shows).
        programConnection().execute(
            QStringLiteral("update _Initializari set Valoare = '1' where Nume = 'AlocarePlataNota'"));
    }

    // Returns null when the screen does not open, so callers assert on the result before they use
    // it. The returned object is the one behind the open form, so what a test does to it also
    // shows in the form's grids and chooser.
    TFBOAlocareNoteContabile* openAllocations()
    {
        auto* f = openScreen<TFFAlocareNoteContabile>(QStringLiteral("acAlocareNote"));
        return f ? f->Alocare() : nullptr;
    }

    // The saved lines of an allocation: invoice note -> value.
    QMap<int, qint64> savedLines(TFBOAlocareNoteContabile* bo)
    {
        QMap<int, qint64> out;
        // Reads the table rather than the client's datasets, so a line that exists only in memory
        // is missing from the result. The key is the location together with the allocation's id,
        // both taken from the current master record.
        const auto rs = programConnection().select(
            QStringLiteral("select IdAccountingNoteDoc, ValoareAlocata from _C_AccountingNote_AlocareXDoc "
                           "where IdSpatiu = :s and IdDocumentFinanciar = :id"),
            db::params({{QStringLiteral("s"), bo->Master()->fieldByName(QStringLiteral("IdSpatiu"))->value()},
                        {QStringLiteral("id"),
                         bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value()}}));
        for (const auto& r : rs.rows)
            out.insert(r[0].toInt(), moneyOf(r[1]).raw() / Money::Scale);
        return out;
    }

    // Makes the invoice current in the list offered to the allocation, which is the record that
    // AddValue and AddAll then work on. A failed ASSERT here leaves only this helper, not the
    // calling test.
    static void choose(TFBOAlocareNoteContabile* bo, int invoice)
    {
        ASSERT_TRUE(bo->DocumenteDoc()->locate(QStringLiteral("IdAccountingNote"), invoice));
    }

    static Money available(TFBOAlocareNoteContabile* bo)
    {
        return bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asMoney();
    }

    // Turns a refusal into a comparable text: the message when the step throws EQivException, an
    // empty string when it completes. Other exception types pass through, which is why the tests
    // that expect a database error convert it first.
    static QString errorOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const EQivException& e) {
            return e.message();
        }
        return QString();
    }
};

// One row of the FIFO table. `before` is an index into `invoices`, not a note id, and `expected`
// must have as many entries as `invoices` because the two are compared position by position.
struct FifoCase {
    const char* name;
    qint64 payment;
    QList<qint64> invoices;  // in date order
    int before = -1;         // an invoice given a line before the walk
    qint64 beforeValue = 0;
    QList<qint64> expected;  // saved value per invoice after the walk, 0: none
    qint64 available = 0;
    const char* error = "";  // the start of the message, empty: none
};

} // namespace

TEST_P(AllocationTest, FifoWalksTheInvoicesInOrderAndSaysWhatItKeptWhenItMeetsAnAllocatedOne)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    // In the last row 2000 minus the earlier line of 100 leaves 1900; the walk saves 1000 on the
    // first invoice, leaving 900, then stops at the second, so the third gets nothing although
    // money remains.
    const QList<FifoCase> cases{
        {"whole invoices, then part of the next", 1500, {1000, 800}, -1, 0, {1000, 500}, 0},
        {"less than the first rest", 300, {1000, 800}, -1, 0, {300, 0}, 0},
        {"more than every invoice", 3000, {1000, 800}, -1, 0, {1000, 800}, 1200},
        {"the first invoice already has a line: nothing saved", 1500, {1000, 800}, 0, 200, {200, 0}, 1300,
         "Documentul T3-0 a mai fost alocat in documentul curent! Alocarea FIFO nu a salvat nicio linie."},
        {"a later invoice already has a line: what came before is saved", 2000, {1000, 800, 500}, 1, 100,
         {1000, 100, 0}, 900,
         "Documentul T4-1 a mai fost alocat in documentul curent! Alocarea FIFO a salvat cele 1 linii de dinaintea "
         "lui."},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const FifoCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // A separate partner per case keeps the invoices of earlier cases out of this case's list.
        PartnerNotes notes(programConnection(), 9600 + i);
        const int payment = notes.supplierPayment(QStringLiteral("OP-T%1").arg(i), 20, c.payment);
        QList<int> invoices;
        for (int k = 0; k < c.invoices.size(); ++k)
            invoices << notes.supplierInvoice(QStringLiteral("T%1-%2").arg(i).arg(k), k, c.invoices[k]);

        // Creates the allocation for the payment note at location -1. With no lines yet, the whole
        // payment is available.
        bo->AddForNote(-1, payment);
        EXPECT_EQ(available(bo), Money::fromInt(c.payment));
        // Puts a line on one invoice before the walk, so that the walk meets an invoice the
        // allocation already has.
        if (c.before >= 0) {
            choose(bo, invoices[c.before]);
            bo->AddValue(Money::fromInt(c.beforeValue));
        }
        bo->DocumenteDoc()->last(); // the walk starts from the first invoice wherever the list stands
        EXPECT_EQ(errorOf([&] { bo->AddFifo(); }), QString::fromUtf8(c.error));

        const QMap<int, qint64> saved = savedLines(bo);
        // QMap::value gives 0 for an invoice without a saved line, which matches the 0 used for
        // none in the table.
        for (int k = 0; k < invoices.size(); ++k)
            EXPECT_EQ(saved.value(invoices[k]), c.expected[k]) << "invoice " << k;
        EXPECT_EQ(available(bo), Money::fromInt(c.available));
        // What the client shows is what the database holds.
        EXPECT_FALSE(bo->HasChanges());
        EXPECT_EQ(bo->Detail()->recordCount(), saved.size());
        // Leaves this allocation and goes back to the list, so the next case begins from there.
        bo->GoToMaster();
    }
}

// Follows one payment of 500 through refusals, a capped value and a removed line. The steps depend
// on each other: 150 goes to the first invoice, the remaining 350 to the second, nothing is left
// for the third, and deleting the second line makes 350 available again.
TEST_P(AllocationTest, AValueIsCheckedAgainstTheRestAndCappedByWhatIsAvailable)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    PartnerNotes notes(programConnection(), 9701);
    const int payment = notes.supplierPayment(QStringLiteral("OP-1"), 10, 500);
    const int first = notes.supplierInvoice(QStringLiteral("F-1"), 1, 400);
    const int second = notes.supplierInvoice(QStringLiteral("F-2"), 2, 1000);
    // Its rest of 80 is the smallest while its date is the latest, so sorting by the rest gives a
    // different order from sorting by number.
    const int third = notes.supplierInvoice(QStringLiteral("F-3"), 4, 80);
    // A customer invoice of the same partner is not offered to a payment.
    notes.customerInvoice(QStringLiteral("FC-1"), 3, 700);

    // A note that is no payment cannot be allocated.
    EXPECT_EQ(errorOf([&] { bo->AddForNote(-1, first); }),
              QStringLiteral("Nota contabila nu este un document financiar de alocat!"));
    bo->AddForNote(-1, payment);
    // The three supplier invoices only; the customer invoice would have made it four.
    EXPECT_EQ(bo->DocumenteDoc()->recordCount(), 3);

    // "Cautare numar" goes to the first number with the prefix, any case;
    // a prefix no number has leaves the list where it was.
    auto* f = openScreen<TFFAlocareNoteContabile>(QStringLiteral("acAlocareNote"));
    ASSERT_NE(f, nullptr);
    // The form must work on the same object as `bo`, otherwise the chooser's searches and sorting
    // would not show in the list read below.
    ASSERT_EQ(f->Alocare(), bo);
    TFFAlegereDocumentAlocare* chooser = f->Chooser();
    const auto current = [&] { return bo->DocumenteDoc()->fieldByName(QStringLiteral("DocumentNumber"))->asString(); };
    chooser->SearchNumber(QStringLiteral("f-3"));
    EXPECT_EQ(current(), QStringLiteral("F-3"));
    chooser->SearchNumber(QStringLiteral("X"));
    EXPECT_EQ(current(), QStringLiteral("F-3"));
    // A click on a title orders the invoices by that column.
    const auto order = [&] {
        // Walks the list from the first record and leaves it at the end, so a test has to choose
        // an invoice again before adding a value.
        QStringList numbers;
        ds::DataSet* d = bo->DocumenteDoc();
        for (d->first(); !d->eof(); d->next())
            numbers << current();
        return numbers;
    };
    // Emits the grid's signal directly instead of clicking with the mouse. The rests are 400, 1000
    // and 80, so ascending order is F-3, F-1, F-2.
    emit chooser->gridInvoices()->titleClicked(5, Qt::NoModifier);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("F-3"), QStringLiteral("F-1"), QStringLiteral("F-2")}))
        << "by the rest to allocate";
    emit chooser->gridInvoices()->titleClicked(1, Qt::NoModifier);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("F-1"), QStringLiteral("F-2"), QStringLiteral("F-3")}));

    // The rest of F-1 is 400, so 401 is refused by one unit even though the payment has 500
    // available. The refusal stores nothing, and the same invoice then accepts 150.
    choose(bo, first);
    EXPECT_EQ(errorOf([&] { bo->AddValue(Money::fromInt(401)); }),
              QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"));
    bo->AddValue(Money::fromInt(150));
    // The invoice still has a rest of 250 and the payment 350, so the amount of 10 would fit; it
    // is refused because one allocation holds at most one line per invoice.
    choose(bo, first);
    EXPECT_EQ(errorOf([&] { bo->AddValue(Money::fromInt(10)); }),
              QStringLiteral("Acest document a a mai fost alocat in documentul curent!"));
    // Within the second invoice's rest but above what is left: the rest of
    // the payment is stored.
    choose(bo, second);
    // 900 is within the invoice's rest of 1000 but above the 350 still available (500 minus 150),
    // so 350 is stored without an error. Exceeding the invoice's rest is refused, whereas
    // exceeding the payment is capped.
    bo->AddValue(Money::fromInt(900));
    EXPECT_EQ(savedLines(bo), (QMap<int, qint64>{{first, 150}, {second, 350}}));
    EXPECT_EQ(available(bo), Money());
    // Nothing left: no empty line is stored.
    choose(bo, third);
    EXPECT_EQ(errorOf([&] { bo->AddValue(Money::fromInt(1)); }),
              QStringLiteral("Nu mai exista valoare disponibila de alocat!"));
    EXPECT_EQ(bo->Detail()->recordCount(), 2);

    // Removing a line gives its value back at once.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAccountingNoteDoc"), second));
    // Works on the current detail line, hence the locate before it. The deletion reaches the
    // database without a separate Save, as the saved lines and HasChanges show.
    bo->DeleteDetail();
    EXPECT_EQ(savedLines(bo), (QMap<int, qint64>{{first, 150}}));
    EXPECT_EQ(available(bo), Money::fromInt(350));
    EXPECT_FALSE(bo->HasChanges());
}

// Covers the whole cycle of a confirmed allocation: the posting creates a VAT entry and a source
// mark, and un-confirming removes both. In between, a user without the needed right is refused and
// nothing changes.
TEST_P(AllocationTest, ConfirmingPostsInsideTheSaveAndDeconfirmingTakesItBack)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    PartnerNotes notes(con, 9702);
    // A cash-basis invoice: its VAT waits on 4428 until it is paid.
    const int invoice = notes.note(QStringLiteral("F-TVA"), 1, {{"371", "401.00001", 1000}, {"4428", "401.00001", 190}});
    const int payment = notes.supplierPayment(QStringLiteral("OP-2"), 5, 595);
    bo->AddForNote(-1, payment);
    choose(bo, invoice);
    // Takes the smaller of the invoice's rest and the available value, here 595 out of 1190.
    bo->AddAll();
    EXPECT_EQ(savedLines(bo), (QMap<int, qint64>{{invoice, 595}}));

    ds::DataSet* m = bo->Master();
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    // Finds the posted VAT entry, debit 4426 and credit 4428, by going from the entry to its note
    // and from the note's document to this allocation. Limiting it to the allocation's id keeps
    // other notes on these accounts out.
    const QString vatNote = QStringLiteral(
        "select D.DebitValue from _C_AccountingNoteDetail D "
        "inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu and N.IdAccountingNote = D.IdAccountingNote "
        "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
        "inner join _C_Account A on A.IdAccount = D.IdDebitAccount "
        "inner join _C_Account C on C.IdAccount = D.IdCreditAccount "
        "where X.IdDocumentFinanciar = %1 and A.Symbol = '4426' and C.Symbol = '4428'").arg(id);
    // Counts the marks that the posting leaves on entries for this allocation; one is expected
    // while it is confirmed and none afterwards.
    const QString marks = QStringLiteral("select count(*) from _C_AccountingNoteDetailSursa where Tip = 'Alocare' "
                                         "and IdDocumentSursa = %1").arg(id);
    // Posting the dataset only changes the client's record. The confirmation is written, and the
    // accounting posting made, by the Save that follows.
    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(1);
    m->post();
    bo->Save();
    // Half the invoice is paid: half its VAT becomes due.
    ASSERT_EQ(rows(vatNote).size(), 1);
    // 595 of 1190 is one half, and half of the VAT of 190 is 95.
    EXPECT_EQ(moneyOf(scalar(vatNote)), Money::fromInt(95));
    EXPECT_EQ(scalar(marks).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select IsAlocat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id))
                  .toInt(),
              1);
    // A confirmed allocation takes no more lines.
    EXPECT_FALSE(bo->CanInsertDetail());

    // Answers Yes to message requests until the end of the test, so no question can hold up the
    // un-confirming below.
    pv::ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    // Un-confirming takes the right that confirming takes.
    const int level = bo->RightsLevel();
    // Level 1 is too low to un-confirm. The original level is kept in `level` so that it can be
    // put back after the refusal.
    bo->SetRightsLevel(1);
    EXPECT_EQ(errorOf([&] { bo->Deconfirm(); }), QStringLiteral("Nu aveti dreptul sa deconfirmati alocarea!"));
    // A refusal has to leave both the mark in the database and the flag in the client's record as
    // they were.
    EXPECT_EQ(scalar(marks).toInt(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    // Puts back the original level but raises it to 2 if it was lower, because the next call must
    // pass the check that level 1 failed.
    bo->SetRightsLevel(level < 2 ? 2 : level);
    bo->Deconfirm();
    EXPECT_TRUE(rows(vatNote).isEmpty());
    EXPECT_EQ(scalar(marks).toInt(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id))
            .toInt(),
        0);
    EXPECT_TRUE(bo->CanInsertDetail());
}

// The invoice is 1000 and this allocation takes it all while it is still free. A second allocation
// of 300 then appears in the database, so confirming would bring the total to 1300. The excess is
// found only during the save, and nothing of that save may remain.
TEST_P(AllocationTest, APostingRefusedByTheDatabaseRollsTheWholeSaveBack)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    PartnerNotes notes(con, 9703);
    const int invoice = notes.supplierInvoice(QStringLiteral("F-9"), 1, 1000);
    const int payment = notes.supplierPayment(QStringLiteral("OP-9"), 5, 1000);
    bo->AddForNote(-1, payment);
    choose(bo, invoice);
    bo->AddAll();
    ds::DataSet* m = bo->Master();
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    // Meanwhile another user's allocation took part of the same invoice.
    const int other = notes.supplierPayment(QStringLiteral("OP-10"), 6, 300);
    // Three rows make up the competing allocation: the document, its link to the payment note and
    // its line on the invoice. They are written straight to the tables, so the open object knows
    // nothing of them when it saves.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, IsConfirmat, "
                               "ValDocument) values (-1, 987654, 0, 0, 300)"));
    con.execute(QStringLiteral("insert into _C_AccountingNote_Alocare (IdSpatiu, IdDocumentFinanciar, "
                               "IdAccountingNoteFin) values (-1, 987654, %1)").arg(other));
    con.execute(QStringLiteral("insert into _C_AccountingNote_AlocareXDoc (IdSpatiu, IdAlocare, IdDocumentFinanciar, "
                               "IdAccountingNoteDoc, ValoareAlocata) values (-1, 987654, 987654, %1, 300)")
                    .arg(invoice));

    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(1);
    m->post();
    // Save may report the refusal as a DbError, which errorOf does not catch; rethrowing it as
    // EQivException lets the message be compared whichever of the two types arrives.
    EXPECT_EQ(errorOf([&] {
                  try {
                      bo->Save();
                  } catch (const pv::db::DbError& e) {
                      throw EQivException(e.message());
                  }
              }),
              QStringLiteral("Valoarea alocata depaseste restul de plata al documentului F-9!"));
    // Read from the database, because the client's record was already set to 1 before the save
    // failed.
    EXPECT_EQ(
        scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id))
            .toInt(),
        0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetailSursa where IdDocumentSursa = %1")
                         .arg(id))
                  .toInt(),
              0);
}

TEST_P(AllocationTest, OpenedForOnePaymentNoteItMakesAnAllocationOnlyWhenTheNoteHasNone)
{
    // Opened from the notes screen: the rights are its owner's.
    TFBOAlocareNoteContabile* owner = openAllocations();
    ASSERT_NE(owner, nullptr);
    PartnerNotes notes(programConnection(), 9704);
    notes.supplierInvoice(QStringLiteral("F-11"), 1, 100);
    const int payment = notes.supplierPayment(QStringLiteral("OP-11"), 2, 100);
    // Counts the allocations in the database that belong to this payment note: one after the first
    // opening, and still one after the second.
    const QString allocations =
        QStringLiteral("select count(*) from _C_AccountingNote_Alocare where IdAccountingNoteFin = %1").arg(payment);

    QStringList choosers;
    // Records the class of each dialog that reaches this hook and rejects it at once, so the
    // chooser closes without adding a line and the test does not wait for a user.
    pv::ScopedModalHook record([&](QDialog& d) {
        choosers << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    mainForm().OpenModalByClass(QStringLiteral("TFFAlocareNoteContabile"), owner, -1, payment);
    EXPECT_EQ(scalar(allocations).toInt(), 1);
    // The new allocation opens the chooser of invoices over the form.
    EXPECT_EQ(choosers, QStringList{QStringLiteral("pv::TFFAlegereDocumentAlocare")});
    EXPECT_EQ(modals, QStringList{QStringLiteral("pv::TFFAlocareNoteContabile")});

    // Both lists are emptied so that the checks below see only what the second opening shows: the
    // form again, but no chooser, since the allocation already exists.
    choosers.clear();
    modals.clear();
    mainForm().OpenModalByClass(QStringLiteral("TFFAlocareNoteContabile"), owner, -1, payment);
    EXPECT_EQ(scalar(allocations).toInt(), 1);
    EXPECT_TRUE(choosers.isEmpty());
    EXPECT_EQ(modals, QStringList{QStringLiteral("pv::TFFAlocareNoteContabile")});
}

// The payment is 700 and the first allocation takes 300, so the second starts with 400. Once the
// first is cancelled, its 300 returns and the second has the full 700.
TEST_P(AllocationTest, ASecondAllocationOfAPaymentHasWhatTheFirstLeftUntilTheFirstIsCancelled)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    PartnerNotes notes(programConnection(), 9705);
    const int invoice = notes.supplierInvoice(QStringLiteral("F-12"), 1, 1000);
    const int payment = notes.supplierPayment(QStringLiteral("OP-12"), 2, 700);
    bo->AddForNote(-1, payment);
    choose(bo, invoice);
    bo->AddValue(Money::fromInt(300));
    const int first = bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    bo->GoToMaster();

    bo->AddForNote(-1, payment);
    // No line has been added to the second allocation, so its unallocated value and its available
    // value are both 700 minus 300.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValoareNealocata"))->asMoney(), Money::fromInt(400));
    EXPECT_EQ(available(bo), Money::fromInt(400));
    const int second = bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    bo->GoToMaster();

    bo->RefreshData();
    EXPECT_TRUE(bo->Master()->locate(QStringLiteral("IdDocumentFinanciar"), first));
    EXPECT_TRUE(bo->Master()->locate(QStringLiteral("IdDocumentFinanciar"), second));

    // Cancels the allocation directly in the database, so the list shows it only after the data is
    // read again.
    programConnection().execute(
        QStringLiteral("update _DocumentFinanciar set IsAnulat = 1 where IdDocumentFinanciar = %1").arg(first));
    // Out of super mode the list leaves cancelled allocations out.
    bo->RefreshData();
    EXPECT_FALSE(bo->Master()->locate(QStringLiteral("IdDocumentFinanciar"), first));
    // The payment's allocations: the cancelled one is no longer among them.
    bo->OpenDocument(-1, payment);
    ASSERT_EQ(bo->Master()->recordCount(), 1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger(), second);
    // The unallocated value is worked out anew on entering the allocation: 700 instead of the
    // earlier 400. HasChanges below checks that this does not count as an edit to be saved.
    bo->GoToDetail();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValoareNealocata"))->asMoney(), Money::fromInt(700));
    EXPECT_EQ(available(bo), Money::fromInt(700));
    EXPECT_FALSE(bo->HasChanges());
}

TEST_P(AllocationTest, ASupplierInvoiceIsDueItsOwnTermOrElseTheSuppliersAfterItsDate)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    PartnerNotes notes(con, 9706);
    // A term of 30 days for the supplier, which applies to an invoice that has none of its own.
    con.execute(QStringLiteral("insert into _Furnizor (IdFirma, TermenPlata) values (9706, 30)"));
    const int plain = notes.supplierInvoice(QStringLiteral("F-30"), 1, 100);
    const int ownTerm = notes.supplierInvoice(QStringLiteral("F-10"), 27, 100);
    const int customer = notes.customerInvoice(QStringLiteral("FC-30"), 1, 100);
    // The second invoice was posted from a supplier invoice document with a
    // term of its own.
    con.execute(QStringLiteral("update _C_AccountingNote_All set IdDoc = 970601 where IdSpatiu = -1 and "
                               "IdAccountingNote = %1").arg(ownTerm));
    // The term is reached in steps: the note's IdDoc leads to this link row, and the link's
    // IdSpatiu and IdDocument lead to the _FacturaIn row holding the 10 days. The ids must agree
    // in all three statements, or the supplier's 30 days would apply.
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocument) "
                               "values (970601, 970601, -1, 970601)"));
    con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata) values (-1, 970601, 10)"));
    // Takes the note's date from the database, so the expected due dates do not depend on when in
    // the month the test runs.
    const auto dateOf = [&](int note) {
        return scalar(QStringLiteral("select DocumentDate from _C_AccountingNote_All where IdSpatiu = -1 and "
                                     "IdAccountingNote = %1").arg(note)).toDateTime().date();
    };
    // Kept with its placeholder; arg() returns a new string, so the same text serves for several
    // notes.
    const QString due = QStringLiteral("select DataScadenta from _vw_FacturiAlocare where IdSpatiu = -1 and "
                                       "IdAccountingNote = %1");
    EXPECT_TRUE(scalar(due.arg(customer)).isNull()) << "a customer invoice has no due date";

    const int payment = notes.supplierPayment(QStringLiteral("OP-30"), 28, 150);
    bo->AddForNote(-1, payment);
    ds::DataSet* inv = bo->DocumenteDoc();
    // Serves both the list of invoices and the allocation's lines, which carry the due date under
    // the same field name.
    const auto dueOf = [](ds::DataSet* d) { return d->fieldByName(QStringLiteral("DataScadenta"))->asDateTime().date(); };
    choose(bo, plain);
    EXPECT_EQ(dueOf(inv), dateOf(plain).addDays(30));
    choose(bo, ownTerm);
    // Day 27 plus 10 days runs into the next month.
    EXPECT_EQ(dueOf(inv), dateOf(ownTerm).addDays(10));
    bo->AddAll();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAccountingNoteDoc"), ownTerm));
    EXPECT_EQ(dueOf(bo->Detail()), dateOf(ownTerm).addDays(10));
    // A supplier without a term: no due date.
    con.execute(QStringLiteral("update _Furnizor set TermenPlata = null where IdFirma = 9706"));
    EXPECT_TRUE(scalar(due.arg(plain)).isNull());
}

TEST_P(AllocationTest, TheButtonInALinesCellShowsThatLinesInvoiceNote)
{
    auto* f = openScreen<TFFAlocareNoteContabile>(QStringLiteral("acAlocareNote"));
    ASSERT_NE(f, nullptr);
    TFBOAlocareNoteContabile* bo = f->Alocare();
    PartnerNotes notes(programConnection(), 9707);
    const int first = notes.supplierInvoice(QStringLiteral("F-V1"), 1, 100);
    const int second = notes.supplierInvoice(QStringLiteral("F-V2"), 2, 100);
    const int payment = notes.supplierPayment(QStringLiteral("OP-V"), 3, 500);
    bo->AddForNote(-1, payment);
    // 500 covers both invoices of 100, so the walk creates one line for each.
    bo->AddFifo();
    ASSERT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_EQ(f->findChildren<QAction*>(QStringLiteral("acVeziNota")).size(), 0) << "no toolbar action any more";

    wdg::DBGrid* grid = f->DBGrid2();
    QList<int> shown;
    // Presses the button of the current cell and notes which accounting note the viewer then
    // shows. A failed ASSERT leaves only the lambda; the missing id then makes the comparison of
    // `shown` fail as well.
    const auto showAndRecord = [&] {
        grid->clickEllipsis();
        auto* viewer = qobject_cast<TFFNotaContabilaModal*>(bo->NoteViewer());
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(viewer->Nota(), nullptr);
        // Shown beside the allocation, not modally.
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_FALSE(viewer->isModal());
        shown << viewer->Nota()->Master()->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger();
    };
    // Finds the button column by its object instead of assuming a fixed position, so reordering
    // the grid's columns does not break the test. If the column is not in the grid, -1 remains and
    // the ASSERT stops the test.
    int column = -1;
    for (int i = 0; i < grid->columns().count(); ++i)
        if (grid->columns().at(i) == f->colVeziNota)
            column = i;
    ASSERT_GE(column, 0);
    // The column is bound to no field; it exists only for its button.
    EXPECT_TRUE(f->colVeziNota->fieldName().isEmpty());
    EXPECT_EQ(f->colVeziNota->ellipsisCaption(), QStringLiteral("Vezi"));
    // The lines grid is read-only: the button still shows, on the line's row.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAccountingNoteDoc"), second));
    // recNo counts from 1 while the clicked row counts from 0. The second line is tried before the
    // first, so a button that merely showed the first line's invoice would fail.
    pv::test::ClickCell(grid, bo->Detail()->recNo() - 1, column);
    showAndRecord();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAccountingNoteDoc"), first));
    pv::test::ClickCell(grid, bo->Detail()->recNo() - 1, column);
    showAndRecord();
    EXPECT_EQ(shown, (QList<int>{second, first}));

    // The viewer leads back to the invoice's document, whose number and date
    // may be corrected on a note that may be changed.
    auto* viewer = qobject_cast<TFFNotaContabilaModal*>(bo->NoteViewer());
    ASSERT_NE(viewer, nullptr);
    auto* doc = viewer->findChild<QAction*>(QStringLiteral("acDocument"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->isVisible());
    for (const char* name : {"edtDocumentNumber", "edtDocumentDate"}) {
        auto* edit = viewer->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_FALSE(edit->property("readOnly").toBool()) << name;
    }
    // The currency stays as set.
    auto* valuta = viewer->findChild<QWidget*>(QStringLiteral("cbValuta"));
    ASSERT_NE(valuta, nullptr);
    EXPECT_TRUE(valuta->property("readOnly").toBool());
}

// Which accounts count as the partner's is data in _C_ContPartenerAlocare, not a fixed list. At
// first a note on 408 is offered and one on 403 is not; changing the table's rows reverses this
// and also lets a payment on 403 be allocated.
TEST_P(AllocationTest, ThePartnerAccountsAreTheInstallationsPrefixes)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    PartnerNotes notes(con, 9708);
    const int bill = notes.note(QStringLiteral("EF-1"), 1, {{"371", "403", 500}});
    const int unbilled = notes.note(QStringLiteral("FN-1"), 2, {{"371", "408", 200}});
    const int payment = notes.note(QStringLiteral("OP-EF"), 3, {{"403", "5121.01", 500}});
    const QString offered = QStringLiteral("select IdAccountingNote from _vw_DocumenteDocAlocare where IdPartener = 9708 "
                                           "order by IdAccountingNote");
    // Runs the query again on each call, so the same lambda shows the offer before and after the
    // prefixes change.
    const auto ids = [&] {
        QList<int> out;
        for (const auto& r : programConnection().select(offered).rows)
            out << r[0].toInt();
        return out;
    };
    EXPECT_EQ(ids(), QList<int>{unbilled});
    // The payment debits 403, which is not yet a partner account, so it is refused like a note
    // that is no payment.
    EXPECT_EQ(errorOf([&] { bo->AddForNote(-1, payment); }),
              QStringLiteral("Nota contabila nu este un document financiar de alocat!"));

    // The installation settles its bills of exchange with the suppliers and
    // no longer its invoices still to come.
    con.execute(QStringLiteral("insert into _C_ContPartenerAlocare (Prefix, Sens) values ('403', 'F')"));
    con.execute(QStringLiteral("delete from _C_ContPartenerAlocare where Prefix = '408'"));
    // The notes themselves are unchanged: adding 403 brings in the bill, and removing 408 takes
    // the unbilled note out.
    EXPECT_EQ(ids(), QList<int>{bill});
    bo->AddForNote(-1, payment);
    choose(bo, bill);
    bo->AddAll();
    ds::DataSet* m = bo->Master();
    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(1);
    m->post();
    bo->Save();
    // The posting found the payment's partner line on 403 and marked it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetailSursa where Tip = 'Alocare' and "
                                    "IdDocumentSursa = %1")
                         .arg(m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger()))
                  .toInt(),
              1);
}

TEST_P(AllocationTest, AnAllocationTakesOnlyInvoicesOfThePaymentNotesLocation)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    PartnerNotes notes(con, 9709);
    const int here = notes.supplierInvoice(QStringLiteral("F-L1"), 1, 300);
    const int payment = notes.supplierPayment(QStringLiteral("OP-L"), 3, 500);
    // An invoice of the same partner written at another location.
    ledger::NoteHeader h;
    // PartnerNotes::note writes to location -1 only, so the invoice at location 2 is built by hand
    // with the same partner and accounts.
    h.IdSpatiu = 2;
    h.Data = con.serverTime().date();
    h.DocumentNumber = QStringLiteral("F-L2");
    h.IdTipDocumentContabil = scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                    "where IdTipDocumentContabil > 0")).toInt();
    h.IdPartener = notes.Partner;
    ledger::NoteLine l;
    l.IdDebitAccount = notes.account("371");
    l.IdCreditAccount = notes.account("401.00001");
    l.Value = Money::fromInt(200);
    const int elsewhere = ledger::NoteWriter(con).Write(h, {l});
    // Both invoices must be in the view before the allocation is made. Otherwise the single record
    // found below could mean that the second was never written properly, not that its location
    // left it out.
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _vw_DocumenteDocAlocare where IdPartener = 9709")).toInt(), 2);

    bo->AddForNote(-1, payment);
    ds::DataSet* inv = bo->DocumenteDoc();
    EXPECT_EQ(inv->recordCount(), 1);
    EXPECT_EQ(inv->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), here);
    EXPECT_EQ(inv->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), -1);

    // A line that names the other location's invoice (its number at this
    // location is no invoice of the partner) is refused by the posting.
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _vw_FacturiAlocare where IdSpatiu = -1 and "
                                    "IdAccountingNote = %1 and IdPartener = 9709").arg(elsewhere)).toInt(), 0);
    ds::DataSet* m = bo->Master();
    // The line goes straight into the table, because the object's own list does not offer this
    // invoice. It names the other invoice's number together with location -1, where no such
    // invoice of the partner exists.
    con.execute(QStringLiteral("insert into _C_AccountingNote_AlocareXDoc (IdSpatiu, IdAlocare, IdDocumentFinanciar, "
                               "IdAccountingNoteDoc, ValoareAlocata) values (-1, 970901, %1, %2, 100)")
                    .arg(m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger())
                    .arg(elsewhere));
    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(1);
    m->post();
    // The database error is converted as in the test of the refused posting, so that errorOf can
    // return its message.
    EXPECT_EQ(errorOf([&] {
                  try {
                      bo->Save();
                  } catch (const pv::db::DbError& e) {
                      throw EQivException(e.message());
                  }
              }),
              QStringLiteral("Documentul alocat nu este o factura a partenerului documentului financiar!"));
}

TEST_P(AllocationTest, TheNotesOfAnAllocationAtAnotherLocationAreShownFromThatLocation)
{
    TFBOAlocareNoteContabile* bo = openAllocations();
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    PartnerNotes notes(con, 9710);
    // Writes a one-entry note of 100 for the partner at location 2, since the fixture's own
    // helpers use location -1.
    const auto write = [&](const char* number, const char* debit, const char* credit) {
        ledger::NoteHeader h;
        h.IdSpatiu = 2;
        h.Data = con.serverTime().date();
        h.DocumentNumber = QString::fromLatin1(number);
        h.IdTipDocumentContabil = scalar(QStringLiteral("select min(IdTipDocumentContabil) from "
                                                        "_C_TipDocumentContabil where IdTipDocumentContabil > 0"))
                                      .toInt();
        h.IdPartener = notes.Partner;
        ledger::NoteLine l;
        l.IdDebitAccount = notes.account(debit);
        l.IdCreditAccount = notes.account(credit);
        l.Value = Money::fromInt(100);
        return ledger::NoteWriter(con).Write(h, {l});
    };
    const int invoice = write("F-S2", "371", "401.00001");
    const int payment = write("OP-S2", "401.00001", "5121.01");
    // The location is passed with the note's number because the number alone does not identify a
    // note.
    bo->AddForNote(2, payment);
    choose(bo, invoice);
    bo->AddAll();
    ASSERT_EQ(bo->Detail()->recordCount(), 1);

    // Gives the location and number of the note on display, or (0, 0) when there is no viewer, no
    // note in it or the window is hidden, so each of these fails the comparison without reading a
    // missing record.
    const auto shown = [&] {
        auto* viewer = qobject_cast<TFFNotaContabilaModal*>(bo->NoteViewer());
        ds::DataSet* m = viewer && viewer->Nota() ? viewer->Nota()->Master() : nullptr;
        if (!m || m->isEmpty() || !viewer->isVisible())
            return QPair<int, int>(0, 0);
        return qMakePair(m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                         m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger());
    };
    bo->ShowInvoiceNote();
    EXPECT_EQ(shown(), qMakePair(2, invoice));
    // Called with the viewer already open on the invoice, so it must replace that note with the
    // payment.
    bo->ShowPaymentNote();
    EXPECT_EQ(shown(), qMakePair(2, payment));
}

// The TEST_P bodies above run only through this instantiation, which supplies their parameter. The
// test below is a plain TEST and needs no database.
PV_INSTANTIATE_DB_TEST(AllocationTest);

// Money keeps four decimals, so 12,5 becomes 125000 and 1000.0001 becomes 10000001. The accepted
// cases also show that surrounding blanks are ignored and that both a comma and a point separate
// the decimals.
TEST(AllocationChooserTest, TheTypedValueIsCheckedBeforeAnyLineIsAdded)
{
    const struct {
        const char* text;
        const char* error; // empty: accepted
        qint64 raw;
    } cases[] = {
        {"", "Completati valoarea alocata!", 0},
        {"   ", "Completati valoarea alocata!", 0},
        {"12a", "Introduceti doar cifre in rubricile cu cantitati si valori!", 0},
        {"0", "Introduceti o valoare mai mare decat 0!", 0},
        {"-5", "Introduceti o valoare mai mare decat 0!", 0},
        {" 12,5 ", "", 125000},
        {"1000.0001", "", 10000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Either outcome is checked: a returned value requires the expected error to be empty, and
        // an exception must carry exactly the expected text. For refused input `raw` is not looked
        // at.
        try {
            const Money value = TFFAlegereDocumentAlocare::CheckValue(QString::fromLatin1(c.text));
            EXPECT_STREQ(c.error, "");
            EXPECT_EQ(value.raw(), c.raw);
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.error));
        }
    }
}
