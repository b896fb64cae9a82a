// Compensating invoices of one partner, on the demo company and both
// engines: a compensation of a customer invoice against two supplier
// invoices closed to 0 and posted in the save; the refusals of a non-zero
// total and of a partner change; a failed save that leaves no pending
// line; a posting refused by the database rolling the save back.
#include <gtest/gtest.h>

#include <QDialog>
#include <functional>

#include "framework/data/ModalRun.h"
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
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::moneyOf;
using pv::test::PartnerNotes;

namespace {

class CompensationTest : public pv::test::ScreenTest {
protected:
    // "Adauga" on the screen, today's date typed and the partner picked.
    TFBOCompensare* newCompensation(int partner)
    {
        f = openScreen<TFFCompensare>(QStringLiteral("acCompensareNota"));
        TFBOCompensare* bo = f ? f->Compensare() : nullptr;
        if (!bo)
            return nullptr;
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        EXPECT_TRUE(pv::test::PickDate(f, "edData", programConnection().serverTime().date()));
        EXPECT_TRUE(pv::test::Pick(f, "cbPartener", QStringLiteral("Partener %1 SRL").arg(partner)));
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), partner);
        return bo;
    }

    // The lines' "Adauga": in "Adaugare documente " the invoice `note`
    // clicked, `look` run on it, then `button` clicked ("btnAdaugaDocument",
    // "btnAdaugaInchidere" or "btnInchide").
    void add(int note, const char* button, const std::function<void(wdg::DBGrid*)>& look = {})
    {
        bool shown = false;
        ScopedModalHook chooser([&](QDialog& d) {
            shown = true;
            auto* grid = d.findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1"));
            EXPECT_TRUE(pv::test::ClickRow(grid, "IdAccountingNote", note)) << note;
            if (look)
                look(grid);
            pv::test::Click(&d, button);
            return d.result();
        });
        ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        EXPECT_TRUE(shown);
    }

    static Money total(TFBOCompensare* bo) { return bo->Master()->fieldByName(QStringLiteral("Valoare"))->asMoney(); }

    // "Confirmat" ticked, "Salveaza".
    void confirm()
    {
        ASSERT_TRUE(pv::test::Tick(f->chkConfirmat));
        pv::test::ClickAction(f, "acSalveaza");
    }

    int savedLines(TFBOCompensare* bo)
    {
        return scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail where IdAccountingNoteMaster = %1")
                          .arg(bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))
            .toInt();
    }

    TFFCompensare* f = nullptr;
};

} // namespace

TEST_P(CompensationTest, InvoicesOfOppositeSignsCloseToZeroAndThePostingWritesTheirNote)
{
    PartnerNotes notes(programConnection(), 9801);
    PartnerNotes other(programConnection(), 9802);
    const int sale = notes.customerInvoice(QStringLiteral("FC-1"), 1, 1000);
    const int first = notes.supplierInvoice(QStringLiteral("F-1"), 2, 600);
    const int second = notes.supplierInvoice(QStringLiteral("F-2"), 3, 700);
    TFBOCompensare* bo = newCompensation(notes.Partner);
    ASSERT_NE(bo, nullptr);
    pv::test::Said said;
    EXPECT_TRUE(bo->CanInsertDetail());

    // Closing with nothing to close adds nothing.
    add(sale, "btnAdaugaInchidere", [&](wdg::DBGrid* grid) {
        EXPECT_EQ(grid->model()->rowCount(), 3);
        ASSERT_TRUE(pv::test::ClickRow(grid, "IdAccountingNote", first));
        EXPECT_EQ(bo->spDeAlocat()->fieldByName(QStringLiteral("Disponibil"))->asMoney(), Money::fromInt(-600));
        ASSERT_TRUE(pv::test::ClickRow(grid, "IdAccountingNote", sale));
    });
    EXPECT_TRUE(bo->Detail()->isEmpty());
    add(sale, "btnAdaugaInchidere", [&](wdg::DBGrid* grid) {
        pv::test::Click(grid->window(), "btnAdaugaDocument");
        EXPECT_EQ(total(bo), Money::fromInt(1000));
        EXPECT_EQ(pv::test::ShownRowOf(grid, "IdAccountingNote", sale), -1); // nothing left of it
        // smaller than the total: whole, with its sign
        ASSERT_TRUE(pv::test::ClickRow(grid, "IdAccountingNote", first));
    });
    EXPECT_EQ(total(bo), Money::fromInt(400));
    add(second, "btnAdaugaInchidere"); // larger: only what closes the total
    EXPECT_EQ(total(bo), Money());
    EXPECT_EQ(savedLines(bo), 3);
    add(second, "btnAdaugaInchidere"); // the total is 0: nothing
    EXPECT_EQ(savedLines(bo), 3);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();

    // Another partner is refused while the compensation has invoices.
    pv::test::Pick(f, "cbPartener", QStringLiteral("Partener 9802 SRL"));
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu puteti modifica partenerul daca aveti facturi in document!")});
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), notes.Partner);
    said.lines.clear();

    // Open, its head takes typing.
    ASSERT_TRUE(pv::test::Type(f, "edComment", QStringLiteral("Compensare FC-1")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Comment"))->asString(), QStringLiteral("Compensare FC-1"));
    confirm();
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // Confirmed: its lines are frozen and its head read-only.
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    if (f->InDetailView) {
        EXPECT_FALSE(f->chkAnulat->isEnabled());
        pv::test::Type(f, "edComment", QStringLiteral("Alt comentariu"));
        EXPECT_EQ(m->fieldByName(QStringLiteral("Comment"))->asString(), QStringLiteral("Compensare FC-1"));
    }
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
    // Saving a compensated note keeps the compensation's lines: the note
    // opened as another screen opens it, its comment typed, "Salveaza".
    auto* notesScreen = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(notesScreen, nullptr);
    notesScreen->OpenDocument(-1, sale);
    TFBONotaContabila* nota = notesScreen->Nota();
    ASSERT_EQ(nota->Master()->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), sale);
    ASSERT_TRUE(pv::test::Type(notesScreen, "edtComment", QStringLiteral("Factura compensata")));
    ASSERT_TRUE(pv::test::ClickAction(notesScreen, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select Comment from _C_AccountingNote_All where IdAccountingNote = %1").arg(sale))
                  .toString(),
              QStringLiteral("Factura compensata"));
    EXPECT_EQ(savedLines(bo), 3);
    // A compensated note cannot be removed behind its compensation (the
    // database's own check, as another program's delete would meet it).
    bool refused = false;
    try {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), -1);
        p.set(QStringLiteral("@IdAccountingNote"), sale);
        programConnection().callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
    } catch (const db::DbError&) {
        refused = true;
    } catch (const EQivException&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
}

TEST_P(CompensationTest, RefusalsAndFailedSavesLeaveNoPendingLine)
{
    PartnerNotes notes(programConnection(), 9803);
    const int sale = notes.customerInvoice(QStringLiteral("FC-7"), 1, 1000);
    const int purchase = notes.supplierInvoice(QStringLiteral("F-7"), 2, 300);
    TFBOCompensare* bo = newCompensation(notes.Partner);
    ASSERT_NE(bo, nullptr);
    pv::test::Said said;
    ds::DataSet* m = bo->Master();
    add(purchase, "btnAdaugaInchidere"); // the first line closes nothing: nothing
    EXPECT_EQ(total(bo), Money());
    add(purchase, "btnAdaugaDocument");
    EXPECT_EQ(total(bo), Money::fromInt(-300));

    confirm();
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu puteti confirma compensarea daca are valoarea diferita de 0!")});
    said.lines.clear();
    ASSERT_TRUE(pv::test::Tick(f->chkConfirmat, false));

    add(sale, "btnAdaugaInchidere");
    EXPECT_EQ(total(bo), Money());
    // The sale still has 700 to settle; a second line for it in the same
    // compensation is refused by the database's key: the save fails and the
    // line does not stay behind in the client.
    add(sale, "btnAdaugaDocument");
    EXPECT_FALSE(said.lines.isEmpty());
    said.lines.clear();
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_EQ(bo->Detail()->changeCount(), 0);
    EXPECT_EQ(savedLines(bo), 2);
    EXPECT_EQ(total(bo), Money());

    // Meanwhile another compensation (another user's) took part of the
    // purchase: the database refuses the posting and the confirmation is
    // rolled back.
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, IsAnulat, IsConfirmat, IdTipDocument) "
                               "values (987001, 0, 0, -120009)"));
    con.execute(QStringLiteral("insert into _C_AccountingNoteMaster (IdAccountingNoteMaster, IdDocumentC) "
                               "values (987001, 987001)"));
    con.execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                               "IdAccountingNoteMaster, Valoare) values (-1, %1, 987001, -100)")
                    .arg(purchase));
    confirm();
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Valoarea compensata depaseste restul de plata al documentului F-7!")});
    const int id = m->fieldByName(QStringLiteral("IdDocumentC"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _C_Document where IdDocumentC = %1").arg(id)).toInt(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select IdAccountingNote from _C_AccountingNoteMaster where IdDocumentC = %1")
                           .arg(id))
                    .isNull());
}

TEST_P(CompensationTest, TheFlagsReadAndAreTypedAsDaOrNu)
{
    PartnerNotes notes(programConnection(), 9804);
    TFBOCompensare* bo = newCompensation(notes.Partner);
    ASSERT_NE(bo, nullptr);
    pv::test::Said said;
    ds::DataSet* m = bo->Master();
    ds::Field* anulat = m->fieldByName(QStringLiteral("IsAnulat"));
    EXPECT_EQ(anulat->displayText(), QStringLiteral("nu"));
    // Saved, the compensation is reopened from its row of the list, where
    // "Anulat" shows and can be ticked.
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    if (f->InDetailView)
        ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail")); // leaves the new document
    ASSERT_FALSE(bo->InDetail);
    const QVariant id = m->fieldByName(QStringLiteral("IdDocumentC"))->value();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdDocumentC", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(f->InDetailView);
    f->pnlDetail()->window()->show();
    ASSERT_TRUE(f->chkAnulat->isVisible());
    ASSERT_TRUE(f->chkAnulat->isEnabled());
    ASSERT_TRUE(pv::test::Tick(f->chkAnulat));
    EXPECT_EQ(anulat->asInteger(), 1);
    EXPECT_EQ(anulat->displayText(), QStringLiteral("DA"));
    ASSERT_TRUE(pv::test::Tick(f->chkAnulat, false));
    EXPECT_EQ(anulat->asInteger(), 0);
    EXPECT_EQ(anulat->displayText(), QStringLiteral("nu"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // The list shows the texts, not check boxes.
    wdg::DBGrid* grid = f->DBGrid1();
    const int row = pv::test::ShownRowOf(grid, "IdDocumentC", id);
    ASSERT_GE(row, 0);
    for (const char* name : {"IsAnulat", "IsConfirmat"}) {
        const int column = grid->columns().indexOf(QLatin1String(name));
        ASSERT_GE(column, 0) << name;
        EXPECT_FALSE(grid->columns().at(column)->checkBox()) << name;
        EXPECT_EQ(grid->model()->index(row, column).data().toString(), QStringLiteral("nu")) << name;
    }
}

PV_INSTANTIATE_DB_TEST(CompensationTest);
