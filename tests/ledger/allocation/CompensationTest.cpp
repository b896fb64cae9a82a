// Compensating invoices of one partner, on the demo company and both
// engines: a compensation of a customer invoice against two supplier
// invoices closed to 0 and posted in the save; the refusals of a non-zero
// total and of a partner change; a failed save that leaves no pending
// line; a posting refused by the database rolling the save back.
#include <gtest/gtest.h>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "ledger/allocation/BOCompensare.h"
#include "ledger/allocation/FCompensare.h"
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

class CompensationTest : public pv::test::ScreenTest {
protected:
    TFBOCompensare* newCompensation(int partner)
    {
        auto* f = openScreen<TFFCompensare>(QStringLiteral("acCompensareNota"));
        TFBOCompensare* bo = f ? f->Compensare() : nullptr;
        if (!bo)
            return nullptr;
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("Data"))->setValue(QDateTime(programConnection().serverTime().date(), QTime()));
        m->fieldByName(QStringLiteral("IdPartener"))->setValue(partner);
        m->post();
        bo->ReloadInvoices();
        return bo;
    }

    static void choose(TFBOCompensare* bo, int note)
    {
        ASSERT_TRUE(bo->spDeAlocat()->locate(QStringLiteral("IdAccountingNote"), note));
    }

    static Money total(TFBOCompensare* bo) { return bo->Master()->fieldByName(QStringLiteral("Valoare"))->asMoney(); }

    static void confirm(TFBOCompensare* bo)
    {
        ds::DataSet* m = bo->Master();
        m->edit();
        m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(1);
        m->post();
        bo->Save();
    }

    static QString errorOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const EQivException& e) {
            return e.message();
        } catch (const db::DbError& e) {
            return e.message();
        }
        return QString();
    }

    int savedLines(TFBOCompensare* bo)
    {
        return scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail where IdAccountingNoteMaster = %1")
                          .arg(bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))
            .toInt();
    }
};

} // namespace

TEST_P(CompensationTest, InvoicesOfOppositeSignsCloseToZeroAndThePostingWritesTheirNote)
{
    PartnerNotes notes(programConnection(), 9801);
    const int sale = notes.customerInvoice(QStringLiteral("FC-1"), 1, 1000);
    const int first = notes.supplierInvoice(QStringLiteral("F-1"), 2, 600);
    const int second = notes.supplierInvoice(QStringLiteral("F-2"), 3, 700);
    TFBOCompensare* bo = newCompensation(notes.Partner);
    ASSERT_NE(bo, nullptr);
    EXPECT_TRUE(bo->CanInsertDetail());
    EXPECT_EQ(bo->spDeAlocat()->recordCount(), 3);
    choose(bo, first);
    EXPECT_EQ(bo->spDeAlocat()->fieldByName(QStringLiteral("Disponibil"))->asMoney(), Money::fromInt(-600));

    // Closing with nothing to close adds nothing.
    choose(bo, sale);
    bo->AddClosingDocument();
    EXPECT_TRUE(bo->Detail()->isEmpty());
    bo->AddDocument();
    EXPECT_EQ(total(bo), Money::fromInt(1000));
    EXPECT_FALSE(bo->spDeAlocat()->locate(QStringLiteral("IdAccountingNote"), sale)); // nothing left of it
    choose(bo, first);
    bo->AddClosingDocument(); // smaller than the total: whole, with its sign
    EXPECT_EQ(total(bo), Money::fromInt(400));
    choose(bo, second);
    bo->AddClosingDocument(); // larger: only what closes the total
    EXPECT_EQ(total(bo), Money());
    EXPECT_EQ(savedLines(bo), 3);
    choose(bo, second);
    bo->AddClosingDocument(); // the total is 0: nothing
    EXPECT_EQ(savedLines(bo), 3);

    ds::DataSet* m = bo->Master();
    m->edit();
    EXPECT_EQ(errorOf([&] { m->fieldByName(QStringLiteral("IdPartener"))->setValue(9802); }),
              QStringLiteral("Nu puteti modifica partenerul daca aveti facturi in document!"));
    m->cancel();

    confirm(bo);
    // Confirmed: its lines are frozen.
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    const QVariant note = scalar(QStringLiteral("select IdAccountingNote from _C_AccountingNoteMaster where "
                                                "IdAccountingNoteMaster = %1")
                                     .arg(m->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()));
    ASSERT_FALSE(note.isNull());
    // The customer's account is credited with its invoice, the supplier's
    // debited with the two parts.
    const QStringList entries = rows(QStringLiteral(
        "select CD.Symbol || ' / ' || CC.Symbol || ' ' || cast(cast(D.DebitValue as integer) as varchar(20)) "
        "from _C_AccountingNoteDetail D inner join _C_Account CD on CD.IdAccount = D.IdDebitAccount "
        "inner join _C_Account CC on CC.IdAccount = D.IdCreditAccount "
        "where D.IdAccountingNote = %1 order by D.DebitValue").arg(note.toInt()));
    EXPECT_EQ(entries, (QStringList{QStringLiteral("401.00001 / 411.00001 400"),
                                    QStringLiteral("401.00001 / 411.00001 600")}));
    EXPECT_FALSE(scalar(QStringLiteral("select Numar from _C_Document where IdDocumentC = %1")
                            .arg(m->fieldByName(QStringLiteral("IdDocumentC"))->asInteger()))
                     .toString()
                     .isEmpty());
    // What is left to settle: 300 of the second invoice.
    bo->ReloadInvoices();
    ASSERT_EQ(bo->spDeAlocat()->recordCount(), 1);
    EXPECT_EQ(bo->spDeAlocat()->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), second);
    EXPECT_EQ(bo->spDeAlocat()->fieldByName(QStringLiteral("Disponibil"))->asMoney(), Money::fromInt(-300));
    // Saving a compensated note keeps the compensation's lines.
    auto* notesScreen = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(notesScreen, nullptr);
    notesScreen->OpenDocument(-1, sale);
    TFBONotaContabila* nota = notesScreen->Nota();
    ASSERT_EQ(nota->Master()->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), sale);
    nota->Master()->edit();
    nota->Master()->fieldByName(QStringLiteral("Comment"))->setValue(QStringLiteral("Factura compensata"));
    nota->Master()->post();
    nota->Save();
    EXPECT_EQ(scalar(QStringLiteral("select Comment from _C_AccountingNote_All where IdAccountingNote = %1").arg(sale))
                  .toString(),
              QStringLiteral("Factura compensata"));
    EXPECT_EQ(savedLines(bo), 3);
    // A compensated note cannot be removed behind its compensation.
    EXPECT_FALSE(errorOf([&] {
                     db::Params p;
                     p.set(QStringLiteral("@IdSpatiu"), -1);
                     p.set(QStringLiteral("@IdAccountingNote"), sale);
                     programConnection().callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
                 }).isEmpty());
}

TEST_P(CompensationTest, RefusalsAndFailedSavesLeaveNoPendingLine)
{
    PartnerNotes notes(programConnection(), 9803);
    const int sale = notes.customerInvoice(QStringLiteral("FC-7"), 1, 1000);
    const int purchase = notes.supplierInvoice(QStringLiteral("F-7"), 2, 300);
    TFBOCompensare* bo = newCompensation(notes.Partner);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    choose(bo, purchase);
    bo->AddDocument();
    EXPECT_EQ(total(bo), Money::fromInt(-300));

    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(1);
    EXPECT_EQ(errorOf([&] { m->post(); }),
              QStringLiteral("Nu puteti confirma compensarea daca are valoarea diferita de 0!"));
    m->cancel();

    choose(bo, sale);
    bo->AddClosingDocument();
    EXPECT_EQ(total(bo), Money());
    // The sale still has 700 to settle; a second line for it in the same
    // compensation is refused by the database's key: the save fails and the
    // line does not stay behind in the client.
    choose(bo, sale);
    EXPECT_FALSE(errorOf([&] { bo->AddDocument(); }).isEmpty());
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_EQ(bo->Detail()->changeCount(), 0);
    EXPECT_EQ(savedLines(bo), 2);
    EXPECT_EQ(total(bo), Money());

    // Meanwhile another compensation took part of the purchase: the
    // database refuses the posting and the confirmation is rolled back.
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, IsAnulat, IsConfirmat, IdTipDocument) "
                               "values (987001, 0, 0, -120009)"));
    con.execute(QStringLiteral("insert into _C_AccountingNoteMaster (IdAccountingNoteMaster, IdDocumentC) "
                               "values (987001, 987001)"));
    con.execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                               "IdAccountingNoteMaster, Valoare) values (-1, %1, 987001, -100)")
                    .arg(purchase));
    EXPECT_EQ(errorOf([&] { confirm(bo); }),
              QStringLiteral("Valoarea compensata depaseste restul de plata al documentului F-7!"));
    const int id = m->fieldByName(QStringLiteral("IdDocumentC"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _C_Document where IdDocumentC = %1").arg(id)).toInt(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select IdAccountingNote from _C_AccountingNoteMaster where IdDocumentC = %1")
                           .arg(id))
                    .isNull());
}

TEST_P(CompensationTest, TheFlagsReadAndAreTypedAsDaOrNu)
{
    auto* f = openScreen<TFFCompensare>(QStringLiteral("acCompensareNota"));
    ASSERT_NE(f, nullptr);
    TFBOCompensare* bo = newCompensation(9804);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ds::Field* anulat = m->fieldByName(QStringLiteral("IsAnulat"));
    EXPECT_EQ(anulat->displayText(), QStringLiteral("nu"));
    // Saved, the compensation is reopened from its row of the list, where
    // "Anulat" shows and can be ticked.
    bo->Save();
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail")); // leaves the new document
    ASSERT_FALSE(bo->InDetail);
    const QVariant id = m->fieldByName(QStringLiteral("IdDocumentC"))->value();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdDocumentC", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(f->InDetailView);
    f->pnlDetail()->window()->show();
    ASSERT_TRUE(f->chkAnulat->isVisible());
    ASSERT_TRUE(f->chkAnulat->isEnabled());
    m->edit();
    anulat->setText(QStringLiteral("da"));
    EXPECT_EQ(anulat->asInteger(), 1);
    EXPECT_EQ(anulat->displayText(), QStringLiteral("DA"));
    anulat->setText(QStringLiteral("nu"));
    EXPECT_EQ(anulat->asInteger(), 0);
    EXPECT_EQ(anulat->displayText(), QStringLiteral("nu"));
    m->post();
    // The list shows the texts, not check boxes.
    wdg::DBGrid* grid = f->DBGrid1();
    const int row = m->recNo() - 1;
    for (const char* name : {"IsAnulat", "IsConfirmat"}) {
        const int column = grid->columns().indexOf(QLatin1String(name));
        ASSERT_GE(column, 0) << name;
        EXPECT_FALSE(grid->columns().at(column)->checkBox()) << name;
        EXPECT_EQ(grid->model()->index(row, column).data().toString(), QStringLiteral("nu")) << name;
    }
}

PV_INSTANTIATE_DB_TEST(CompensationTest);
