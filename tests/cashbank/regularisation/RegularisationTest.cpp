// Regularising invoices through accounting notes, on the demo company and
// both engines, as the user works the screen: a client's collection note
// chosen with "Alege document", its amount allocated to the client's
// invoice notes through the chooser, confirmed and posted; the refusals of
// confirming without lines, of changing the note once lines exist, and of
// allocating more than the note has left, also when another regularisation
// took part of it meanwhile.
#include <QAction>
#include <QPushButton>

#include "cashbank/regularisation/BOAlocareNote.h"
#include "cashbank/regularisation/FAlocareNote.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/allocation/FCompensareAdd.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "shell/MainForm.h"
#include "tests/ledger/allocation/AllocationFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class RegularisationTest : public ScreenTest {
protected:
    TFFAlocareNote* openRegularisations()
    {
        auto* f = openScreen<TFFAlocareNote>(QStringLiteral("acRegularizare"));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    // "Adauga" on a new regularisation, "Alege document" and "Adauga nota"
    // on the row of the note.
    static void chooseNote(TFFAlocareNote* f, int note, bool fresh = true)
    {
        if (fresh)
            press(f, "acNewMaster");
        ScopedModalHook chooser([&](QDialog& d) {
            auto* c = qobject_cast<TFFAlocareAddNota*>(&d);
            if (!c)
                return int(QDialog::Rejected);
            EXPECT_TRUE(c->Grid()->dataSource()->dataSet()->locate(QStringLiteral("IdAccountingNote"), note));
            Click(c, "BitBtn1");
            return c->result();
        });
        press(f, "acAlegeNota");
    }

    // The line chooser on the invoice `note`, pressing `button`; answers
    // what it offered (by number).
    static QStringList addInvoice(TFFAlocareNote* f, int note, const char* button)
    {
        QStringList offered;
        ScopedModalHook chooser([&](QDialog& d) {
            auto* c = qobject_cast<TFFCompensareAdd*>(&d);
            if (!c)
                return int(QDialog::Rejected);
            ds::DataSet* inv = c->Grid()->dataSource()->dataSet();
            for (int r = 0; r < inv->recordCount(); ++r)
                offered << inv->value(r, inv->fieldByName(QStringLiteral("DocumentNumber"))).toString();
            EXPECT_TRUE(inv->locate(QStringLiteral("IdAccountingNote"), note));
            Click(c, button);
            return int(QDialog::Rejected);
        });
        press(f, "acAddDetail");
        return offered;
    }

    static void confirm(TFFAlocareNote* f)
    {
        auto* box = Control<QAbstractButton>(f, "chkConfirmat");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isEnabled());
        Click(f, "chkConfirmat");
        EXPECT_EQ(f->Regularizare()->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
        press(f, "acSalveaza");
    }

    // Back to the list, onto the regularisation, and into its page.
    static void openFromList(TFFAlocareNote* f, int IdDocumentC)
    {
        TFBOAlocareNote* bo = f->Regularizare();
        if (bo->InDetail)
            press(f, "acMasterDetail");
        ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdDocumentC"), IdDocumentC));
        press(f, "acMasterDetail");
        ASSERT_TRUE(bo->InDetail);
    }

    static Money field(TFFAlocareNote* f, const char* name)
    {
        return f->Regularizare()->Master()->fieldByName(QLatin1String(name))->asMoney();
    }
    static int id(TFFAlocareNote* f, const char* name)
    {
        return f->Regularizare()->Master()->fieldByName(QLatin1String(name))->asInteger();
    }

    // The line values stored for a regularisation, from the raw rows.
    Money storedTotal(int master)
    {
        Money total;
        for (const QString& v : rows(QStringLiteral("select cast(Valoare as varchar(30)) from "
                                                    "_C_AccountingNoteMasterDetail where IdAccountingNoteMaster = %1")
                                         .arg(master)))
            total += *Money::parse(v);
        return total;
    }
};

} // namespace

TEST_P(RegularisationTest, ACollectionNoteIsAllocatedToTheClientsInvoicesAndPosted)
{
    PartnerNotes notes(programConnection(), 9811);
    const int collection = notes.note(QStringLiteral("INC-1"), 1, {{"5121.01", "411.00001", 1000}});
    const int big = notes.customerInvoice(QStringLiteral("FC-1"), 2, 1500);
    const int small = notes.customerInvoice(QStringLiteral("FC-2"), 3, 300);
    notes.supplierInvoice(QStringLiteral("FF-1"), 3, 500);
    auto* f = openRegularisations();
    ASSERT_NE(f, nullptr);
    Said said;
    // Confirming with no line is refused.
    chooseNote(f, collection);
    confirm(f);
    EXPECT_EQ(said.text(), "Nu puteti confirma fara facturi!");
    press(f, "acAnuleaza");
    said.lines.clear();

    chooseNote(f, collection);
    EXPECT_EQ(said.text(), "");
    EXPECT_EQ(field(f, "DeAlocat"), Money::fromInt(1000));
    EXPECT_EQ(field(f, "ValoareDocument"), Money::fromInt(1000));
    EXPECT_EQ(id(f, "IdPartener"), notes.Partner);
    EXPECT_EQ(f->Regularizare()->Master()->fieldByName(QStringLiteral("DocumentNumber"))->asString(),
              QStringLiteral("INC-1"));


    // The client's invoices only (not the supplier's); closing takes what the
    // note has left, then nothing more.
    EXPECT_EQ(addInvoice(f, big, "btnAdaugaInchidere"), (QStringList{QStringLiteral("FC-1"), QStringLiteral("FC-2")}));
    EXPECT_EQ(field(f, "Valoare"), Money::fromInt(1000));
    addInvoice(f, small, "btnAdaugaInchidere");
    EXPECT_EQ(said.text(), "");
    const int master = id(f, "IdAccountingNoteMaster");
    EXPECT_EQ(storedTotal(master), Money::fromInt(1000));

    // The note cannot change once it has lines.
    chooseNote(f, collection, false);
    EXPECT_EQ(said.text(), "Nu puteti modifica nota daca are alocari!");
    said.lines.clear();

    confirm(f);
    EXPECT_EQ(said.text(), "");
    const int note = f->Regularizare()->RegularisationNote();
    ASSERT_NE(note, 0);
    // The regularisation's note: the line's total out of the collection's
    // account into the invoice's, from the note rows.
    const QStringList entries = rows(QStringLiteral(
        "select CD.Symbol || ' / ' || CC.Symbol || ' ' || cast(D.DebitValue as varchar(30)) "
        "from _C_AccountingNoteDetail D inner join _C_Account CD on CD.IdAccount = D.IdDebitAccount "
        "inner join _C_Account CC on CC.IdAccount = D.IdCreditAccount where D.IdAccountingNote = %1").arg(note));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("411.00001 / 411.00001 "))) << entries[0].toStdString();
    EXPECT_EQ(Money::parse(entries[0].section(QLatin1Char(' '), 3)), storedTotal(master));
    EXPECT_FALSE(scalar(QStringLiteral("select Numar from _C_Document where IdDocumentC = %1").arg(id(f, "IdDocumentC")))
                     .toString()
                     .isEmpty());
    // Confirmed: read-only, nothing left of the collection to allocate, and
    // the rest of the first invoice is what another regularisation may take.
    EXPECT_FALSE(f->Regularizare()->CanInsertDetail());
    EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("acAlegeNota"))->isVisible());
    f->Regularizare()->RefreshNotesToAllocate();
    EXPECT_FALSE(f->Regularizare()->spNoteDeAlocat()->locate(QStringLiteral("IdAccountingNote"), collection));
    EXPECT_EQ(scalar(QStringLiteral("select cast(ValoareNealocata as varchar(30)) from _vw_FacturiAlocare where "
                                    "IdAccountingNote = %1").arg(big))
                  .toString()
                  .toDouble(),
              500.0);
}

// The note's value bounds one regularisation, what it has left bounds the
// next; a regularisation typed while another took part of the note is
// refused by the database when it is confirmed.
TEST_P(RegularisationTest, NoRegularisationTakesMoreThanTheNoteHasLeft)
{
    PartnerNotes notes(programConnection(), 9812);
    const int collection = notes.note(QStringLiteral("INC-2"), 1, {{"5121.01", "411.00001", 1000}});
    const int big = notes.customerInvoice(QStringLiteral("FC-10"), 2, 1500);
    const int mid = notes.customerInvoice(QStringLiteral("FC-11"), 3, 800);
    const int small = notes.customerInvoice(QStringLiteral("FC-12"), 4, 300);
    auto* f = openRegularisations();
    ASSERT_NE(f, nullptr);
    Said said;
    TFBOAlocareNote* bo = f->Regularizare();

    // A: the whole first invoice (1500) is more than the note's 1000.
    chooseNote(f, collection);
    addInvoice(f, big, "btnAdaugaDocument");
    EXPECT_EQ(field(f, "Valoare"), Money::fromInt(1500));
    confirm(f);
    EXPECT_EQ(said.text(), "Nu puteti confirma pentru ca ati supraalocat!");
    said.lines.clear();
    press(f, "acAnuleaza");
    said.lines.clear();
    // Its line goes; the second invoice (800) fits, stays unconfirmed.
    press(f, "acDeleteDetail");
    addInvoice(f, mid, "btnAdaugaDocument");
    EXPECT_EQ(field(f, "Valoare"), Money::fromInt(800));
    const int first = id(f, "IdDocumentC");

    // B, typed meanwhile, takes 300 and is confirmed first.
    chooseNote(f, collection);
    EXPECT_EQ(field(f, "DeAlocat"), Money::fromInt(1000));
    addInvoice(f, small, "btnAdaugaDocument");
    confirm(f);
    EXPECT_EQ(said.text(), "");

    // A's screen still holds 1000 to allocate: the database refuses, and A
    // stays unconfirmed with its line.
    openFromList(f, first);
    EXPECT_EQ(field(f, "DeAlocat"), Money::fromInt(1000));
    confirm(f);
    EXPECT_EQ(said.text(), "Nu puteti confirma pentru ca ati supraalocat!");
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _C_Document where IdDocumentC = %1").arg(first)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdDocumentC = %1").arg(first)).toInt(), 0);
    // Read again, the screen itself refuses: 700 left, 800 asked.
    press(f, "acAnuleaza");
    if (bo->InDetail)
        press(f, "acMasterDetail");
    press(f, "acReciteste");
    said.lines.clear();
    openFromList(f, first);
    EXPECT_EQ(field(f, "DeAlocat"), Money::fromInt(700));
    confirm(f);
    EXPECT_EQ(said.text(), "Nu puteti confirma pentru ca ati supraalocat!");
}

PV_INSTANTIATE_DB_TEST(RegularisationTest);
