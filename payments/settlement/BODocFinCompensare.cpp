/*
 * Sets a client's open invoices against a supplier's within one compensation that holds two
 * financial documents. The client side uses the inherited line and invoice sets, the supplier side
 * has its own, and a SideSets value lets the same allocation code serve both. An allocation
 * recomputes the totals, checks the amount, appends lines, saves and reloads; a failed save takes
 * the new lines back. Both sides draw on the same document value, each with its own remaining
 * amount on the master row.
 */
#include "payments/settlement/BODocFinCompensare.h"

#include <cmath>

#include "framework/data/BOMaster.h"
#include "framework//data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/database/PaymentKinds.h"
#include "payments/documents/FIntroducere.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"

namespace pv {

namespace compensationbo {
// A missing or null field counts as zero, so sums and comparisons need no null checks of their
// own.
Money compMoney(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }
} // namespace compensationbo
using compensationbo::compMoney;

TFBODocFinCompensare::TFBODocFinCompensare(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

TQivClientDataSet* TFBODocFinCompensare::DetailFurnizor() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DetailFurnizor"));
}
TQivClientDataSet* TFBODocFinCompensare::FacturiDePlataFurn() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiDePlataFurn"));
}

void TFBODocFinCompensare::DataModuleCreate()
{
    TFBODocFinanciarAlocare::DataModuleCreate();
    if (ProgramConnection())
        Component<ds::DataSet>(QStringLiteral("Furnizori"))->open();
}

QString TFBODocFinCompensare::GetMasterSQL()
{
    // Found by either of its documents.
    QString text = masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    // The first %d is the space and the second the document looked for, which is tested against
    // both keys at once.
    text.replace(QStringLiteral("where DC.IdTipDocument = :IdTipDocument"),
                 QStringLiteral("where C.IdSpatiu = %d and %d in (C.IdDocumentFinanciarClient, C.IdDocumentFinanciarFurnizor)"));
    return text;
}

// Describes one side: its open invoices, its allocation lines, the master field with what is left
// to allocate, and whether it is the supplier's. The shared methods read the first three and
// branch on the last.
TFBODocFinCompensare::SideSets TFBODocFinCompensare::ClientSide() const
{
    return {FacturiDePlata(), Detail(), "ValDisponibila", false};
}

TFBODocFinCompensare::SideSets TFBODocFinCompensare::SupplierSide() const
{
    return {FacturiDePlataFurn(), DetailFurnizor(), "ValDisponibilaFurn", true};
}

// ------------------------------------------------------------------ a new compensation, the head

void TFBODocFinCompensare::BOManager_M_OnPutMasterIdCompensare()
{
    // The inherited step comes first because the client key below is copied from the identifier it
    // leaves in the row. The supplier document then draws a second one from the counter.
    BOManager_M_OnPutMasterIdAlocare();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdDocumentFinanciarClient"))->setValue(m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value());
    m->fieldByName(QStringLiteral("IdDocumentFinanciarFurnizor"))->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    m->fieldByName(QStringLiteral("ValDisponibilaFurn"))->setAsMoney(Money());
    // Invoices noted for the previous document must not be recalculated with the new one.
    m_removedSupplierInvoices.clear();
}

// The inherited step does not know the supplier sets, so they are brought onto the new master row
// here.
void TFBODocFinCompensare::BOManager_MD_OnSyncMasterDetailCompensare()
{
    BOManager_MD_OnSyncMasterDetailAlocare();
    ReloadSide(SupplierSide());
    ReloadSupplierPoints();
}

void TFBODocFinCompensare::ReloadSupplierPoints()
{
    if (!ProgramConnection())
        return;
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("PunctLucruFurn"));
    points->close();
    // An empty master has no supplier to read, so the parameter falls back to 0 and the set is
    // still opened.
    const bool any = Master()->isActive() && !Master()->isEmpty();
    points->paramByName(QStringLiteral("IdFirma")).value =
        any ? Master()->fieldByName(QStringLiteral("IdPartenerFurnizor"))->value() : QVariant(0);
    points->open();
}

// A null value passes, since it is a field not filled in yet; 0 and negative amounts are refused.
void TFBODocFinCompensare::MasterValDocumentValidateCompensare(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney().toDouble() <= 0)
        RaiseError(QStringLiteral("Introduceti valoarea documentului mai mare decat 0!"));
}

// The name is copied while the supplier list is open. The work points are read again for the new
// supplier before the chosen point, which belonged to the former one, is cleared.
void TFBODocFinCompensare::MasterIdPartenerFurnizorChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    if (ds::DataSet* suppliers = Component<ds::DataSet>(QStringLiteral("Furnizori")); suppliers->isActive() && !Sender->isNull())
        m->fieldByName(QStringLiteral("Furnizor"))
            ->setValue(suppliers->lookup(QStringLiteral("IdFirma"), Sender->value(), QStringLiteral("Nume")));
    ReloadSupplierPoints();
    m->fieldByName(QStringLiteral("IdPunctLucruFurnizor"))->clear();
}

// Existing lines point to invoices of the current supplier, so the supplier is frozen until they
// are removed.
void TFBODocFinCompensare::MasterIdPartenerFurnizorValidate(ds::Field*)
{
    ds::DataSet* d = DetailFurnizor();
    if (d->isActive() && !d->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica furnizorul daca aveti alocari!"));
}

// The open invoices are read by work point as well as by supplier, so the point is frozen under
// the same condition.
void TFBODocFinCompensare::MasterIdPunctLucruFurnizorValidate(ds::Field* Sender) { MasterIdPartenerFurnizorValidate(Sender); }

// ------------------------------------------------------------------ totals and checks

Money TFBODocFinCompensare::SumOf(ds::DataSet* lines)
{
    Money sum;
    if (!lines || !lines->isActive())
        return sum;
    ds::DataSet copy;
    // The clone has a cursor of its own, so adding up does not move the current line the user
    // sees.
    copy.cloneCursor(*lines, true);
    for (copy.first(); !copy.eof(); copy.next())
        sum = sum + compMoney(copy.fieldByName(QStringLiteral("Valoare")));
    return sum;
}

// The supplier rest is rebuilt from the lines on each call instead of being adjusted. A document
// of 1000 with supplier lines of 300 and 250 leaves 450.
void TFBODocFinCompensare::WriteTotals()
{
    TFBODocFinanciarAlocare::WriteTotals();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("ValDisponibilaFurn"))
        ->setAsMoney(compMoney(m->fieldByName(QStringLiteral("ValDocument"))) - SumOf(DetailFurnizor()));
}

void TFBODocFinCompensare::ValidateHeader()
{
    ds::DataSet* m = Master();
    // Tested before the inherited checks so that its message comes first; a number made of spaces
    // counts as empty.
    if (m->fieldByName(QStringLiteral("Numar"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului de compensare!"));
    TFBODocFinanciarAlocare::ValidateHeader();
    if (m->fieldByName(QStringLiteral("IdPartenerFurnizor"))->isNull())
        RaiseError(QStringLiteral("Alegeti furnizorul!"));
}

void TFBODocFinCompensare::CheckAllocation()
{
    TFBODocFinanciarAlocare::CheckAllocation();
    const Money rest = compMoney(Master()->fieldByName(QStringLiteral("ValDisponibilaFurn")));
    // The absolute value is compared, so a supplier side allocated beyond the document value
    // raises the question too, not just one with an amount left.
    if (std::fabs(rest.toDouble()) < payments::RestTolerance)
        return;
    const QString question = TranslatedFormat(QStringLiteral("Documentul financiar mai are rest nealocat %f. "), {rest.toDouble()})
                             + QStringLiteral("\r\n") + Translate(QStringLiteral("Doriti sa salvati documentul ca si ALOCAT?"));
    if (TranslatedMessageDlg(question, MessageKind::Warning, MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
}

void TFBODocFinCompensare::PrepareSave()
{
    // Both documents are in the document's currency: it is their
    // allocation currency, stored with them.
    ds::DataSet* m = Master();
    // The row is put into edit when the two currencies differ and otherwise left as it is. This
    // has to precede the inherited preparation, which then works with the allocation currency and
    // rate already aligned.
    if (m->fieldByName(QStringLiteral("IdValutaAlocare"))->value() != m->fieldByName(QStringLiteral("IdValuta"))->value()) {
        EditIfBrowse(*m);
        m->fieldByName(QStringLiteral("IdValutaAlocare"))->setValue(m->fieldByName(QStringLiteral("IdValuta"))->value());
        m->fieldByName(QStringLiteral("CursValutarAlocare"))->setAsFloat(compMoney(m->fieldByName(QStringLiteral("Curs"))).toDouble());
    }
    TFBODocFinanciarAlocare::PrepareSave();
}

// ------------------------------------------------------------------ in the save transaction

void TFBODocFinCompensare::WriteOwnRowsInTran()
{
    TFBODocFinanciarAlocare::WriteOwnRowsInTran();
    db::Connection& con = RequireProgramConnection();
    const int spatiu = CurrentIdSpatiu();
    const int supplier = Master()->fieldByName(QStringLiteral("IdDocumentFinanciarFurnizor"))->asInteger();
    // The lines of these invoices are gone, so the document no longer leads to them; the set
    // filled by DeleteSupplierAllocation is what names them.
    for (int invoice : std::as_const(m_removedSupplierInvoices)) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocument"), invoice);
        con.callProcedure(QStringLiteral("_ActualizeazaRestFactura"), p);
    }
    m_removedSupplierInvoices.clear();
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), spatiu);
    key.set(QStringLiteral("@IdDocumentFinanciar"), supplier);
    // The supplier side's rests taken under their locks too: of two
    // sessions allocating one rest, one wins.
    con.callProcedure(QStringLiteral("_VerificaAlocareFacturi"), key);
    // Both partners' balances, supplier first.
    const ds::DataSet* m = Master();
    // A compensation neither allocated nor confirmed stops here, after the rests were checked but
    // before the balances are touched.
    if (!documents::FlagSet(m, "IsAlocat") && !documents::FlagSet(m, "IsConfirmat"))
        return;
    // Each document is sent with the letter of its partner: the supplier's key with "F", the
    // current document's with "C".
    for (const auto& [document, tip] : {std::pair{supplier, "F"}, std::pair{CurrentIdDocument(), "C"}}) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocumentFinanciar"), document);
        p.set(QStringLiteral("@Sens"), 1);
        p.set(QStringLiteral("@Tip"), QString::fromLatin1(tip));
        con.callProcedure(QStringLiteral("_SaveCreditDocumentIesire"), p);
    }
}

// ------------------------------------------------------------------ the dialogs

void TFBODocFinCompensare::RequireNumber()
{
    if (Master()->fieldByName(QStringLiteral("Numar"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul compensarii!"));
}

// The number and the client are demanded before the dialog opens, as the allocation saves the
// document straight away.
void TFBODocFinCompensare::BOManager_MD_OnAddDetailCompensare()
{
    RequireNumber();
    if (Master()->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Alegeti clientul!"));
    // The dialog is built on first use and kept. Its callbacks hold a pointer to this object,
    // which is also passed as its owner. The open invoices are read again before each showing, so
    // the kept dialog does not start from old rests.
    if (!m_clientDialog) {
        m_clientDialog = new TFFIntroducere(this);
        m_clientDialog->OnAllocateAmount = [this](double amount, double equivalent) { AllocateClientAmount(amount, equivalent); };
        m_clientDialog->OnRefresh = [this] { RefreshOpenInvoices(); };
        m_clientDialog->OnAllocateInvoice = [this](double equivalent) { AllocateClientInvoice(equivalent); };
        m_clientDialog->OnAllocateFIFO = [this] { AllocateClientFIFO(); };
        m_clientDialog->OnShowLines = [this] { ShowInvoiceLines(); };
        m_clientDialog->SetDataSets(FacturiDePlata(), Detail(), Master());
        m_clientDialog->ShowAllocationDate(false);
    }
    RefreshOpenInvoices();
    RunModal(*m_clientDialog);
}

void TFBODocFinCompensare::AddSupplierAllocation()
{
    RequireNumber();
    if (Master()->fieldByName(QStringLiteral("IdPartenerFurnizor"))->isNull())
        RaiseError(QStringLiteral("Alegeti furnizorul!"));
    // Same arrangement as the client dialog, but bound to the supplier sets. The separate object
    // name tells the two dialogs apart, and the request to show invoice lines is answered with an
    // empty callback.
    if (!m_supplierDialog) {
        m_supplierDialog = new TFFIntroducere(this);
        m_supplierDialog->setObjectName(QStringLiteral("FFIntroducereFurnizor"));
        m_supplierDialog->OnAllocateAmount = [this](double amount, double equivalent) { AllocateSupplierAmount(amount, equivalent); };
        m_supplierDialog->OnRefresh = [this] { RefreshSupplierInvoices(); };
        m_supplierDialog->OnAllocateInvoice = [this](double equivalent) { AllocateSupplierInvoice(equivalent); };
        m_supplierDialog->OnAllocateFIFO = [this] { AllocateSupplierFIFO(); };
        m_supplierDialog->OnShowLines = [] {};
        m_supplierDialog->SetDataSets(FacturiDePlataFurn(), DetailFurnizor(), Master());
        m_supplierDialog->ShowAllocationDate(false);
        // What is left is the supplier side's.
        m_supplierDialog->edDisponibil()->setDataField(QStringLiteral("ValDisponibilaFurn"));
    }
    RefreshSupplierInvoices();
    RunModal(*m_supplierDialog);
}

// Reads the supplier's open invoices again for the point, currency and partner now on the master.
// The parameters are set while the set is closed, so the reopening uses them.
void TFBODocFinCompensare::RefreshSupplierInvoices()
{
    TQivClientDataSet* open = FacturiDePlataFurn();
    const int position = open->isActive() ? open->recNo() : 0;
    open->close();
    ds::DataSet* m = Master();
    open->paramByName(QStringLiteral("IdPunctLucru")).value = m->fieldByName(QStringLiteral("IdPunctLucruFurnizor"))->value();
    open->paramByName(QStringLiteral("IdValuta")).value = m->fieldByName(QStringLiteral("IdValuta"))->value();
    open->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartenerFurnizor"))->value();
    open->open();
    const int count = open->recordCount();
    if (count > 0) {
        // The place is kept by row number, not by invoice. If row 5 of 5 was current and 4 rows
        // remain, the last one is taken; on a first opening the position is 0 and the last row is
        // chosen as well.
        if (position > 0 && position <= count)
            open->setRecNo(position);
        else
            open->last();
    }
}

// The client lines are reopened with the parameters they already have. The supplier lines belong
// to the second document, so they are bound to IdDocumentFinanciarFurnizor explicitly, with 0 when
// there is no master row.
void TFBODocFinCompensare::ReloadSide(const SideSets& side)
{
    ds::DataSet* lines = side.lines;
    if (!side.supplier) {
        lines->close();
        lines->open();
        return;
    }
    if (!ProgramConnection())
        return;
    const bool any = Master()->isActive() && !Master()->isEmpty();
    lines->close();
    lines->paramByName(QStringLiteral("IdSpatiu")).value = any ? Master()->fieldByName(QStringLiteral("IdSpatiu"))->value() : QVariant(0);
    lines->paramByName(QStringLiteral("IdDocumentFinanciar")).value =
        any ? Master()->fieldByName(QStringLiteral("IdDocumentFinanciarFurnizor"))->value() : QVariant(0);
    lines->open();
}

// Searches a clone for the invoice, leaving the visible line where it is. The set must be open, as
// it is cloned without a test.
bool TFBODocFinCompensare::Allocated(const SideSets& side, int invoice) const
{
    ds::DataSet copy;
    copy.cloneCursor(*side.lines, true);
    for (copy.first(); !copy.eof(); copy.next())
        if (copy.fieldByName(QStringLiteral("IdDocument"))->asInteger() == invoice)
            return true;
    return false;
}

// Adds one line for the current row of the open invoices and posts it. The caller has already
// settled the amount and ruled out a duplicate; neither is tested here.
void TFBODocFinCompensare::AppendOn(const SideSets& side, const Money& amount)
{
    ds::DataSet* open = side.open;
    ds::DataSet* lines = side.lines;
    ds::DataSet* m = Master();
    {
        documents::GuardScope guard(LineEditGuard);
        lines->append();
    }
    // A supplier line takes its keys from the master, under the supplier document's identifier. A
    // client line has them set by the inherited step and copies three more fields from the
    // invoice.
    if (side.supplier) {
        lines->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
        lines->fieldByName(QStringLiteral("IdDocumentFinanciar"))
            ->setValue(m->fieldByName(QStringLiteral("IdDocumentFinanciarFurnizor"))->value());
    } else {
        BOManager_MD_OnPutDetailIdAlocare();
        for (const char* f : {"Tip", "Ordine", "DataScadenta"})
            lines->fieldByName(QLatin1String(f))->setValue(open->fieldByName(QLatin1String(f))->value());
    }
    lines->fieldByName(QStringLiteral("IdDocument"))->setValue(open->fieldByName(QStringLiteral("IdDocument"))->value());
    lines->fieldByName(QStringLiteral("Valoare"))->setAsMoney(amount);
    // The invoices are in the document's currency: the line's equivalent
    // in the allocation currency is its value.
    lines->fieldByName(QStringLiteral("EchivalentValuta"))->setAsMoney(amount);
    for (const char* f : {"NumarDocument", "DataDocument", "ValDePlata"})
        lines->fieldByName(QLatin1String(f))->setValue(open->fieldByName(QLatin1String(f))->value());
    // The moment of operation is the document's date, not the current time.
    lines->fieldByName(QStringLiteral("MomentOperare"))->setValue(m->fieldByName(QStringLiteral("Data"))->value());
    lines->post();
}

// Saves the document after lines were appended and reloads the side. The caller passes the line
// count taken before it appended, which is how a failure knows what to take back.
void TFBODocFinCompensare::SaveSide(const SideSets& side, int before)
{
    ds::DataSet* lines = side.lines;
    try {
        EditIfBrowse(*Master());
        Save();
        ReloadSide(side);
        if (side.supplier)
            RefreshSupplierInvoices();
        else
            RefreshOpenInvoices();
    } catch (...) {
        // The lines this operation made go; the rest of the document keeps
        // its pending state.
        {
            documents::GuardScope guard(LineEditGuard);
            // With 3 lines before and 2 added, the last line is deleted twice, until 3 remain.
            // This relies on the new lines standing at the end of the set.
            while (lines->isActive() && lines->recordCount() > before) {
                lines->last();
                lines->deleteRecord();
            }
        }
        // The totals are recomputed for the remaining lines as far as possible. A second error
        // here is dropped so that the user gets the one that stopped the save, rethrown below.
        try {
            CalculValori();
            PostIfEditing(*Master());
        } catch (...) {
        }
        throw;
    }
}

// Allocates a typed amount to the current invoice. The totals are recomputed first, because the
// amount is measured against the remaining value stored on the master.
void TFBODocFinCompensare::AllocateAmountOn(const SideSets& side, double value)
{
    ds::DataSet* open = side.open;
    if (!open->isActive() || open->isEmpty())
        RaiseError(QStringLiteral("Alegeti o factura!"));
    CalculValori();
    // Rounding to 4 decimals comes before the limits, which allow half of the last decimal.
    // Against a rest of 100, a typed 100.00004 becomes 100 and passes, while 100.0001 is refused.
    const Money amount = Money::fromDouble(value).rounded(4);
    if (amount.toDouble() > compMoney(open->fieldByName(QStringLiteral("RestDePlata"))).toDouble() + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"));
    if (amount.toDouble() > compMoney(Master()->fieldByName(QLatin1String(side.available))).toDouble() + 0.00005)
        RaiseError(QStringLiteral("Ati depasit valoare disponibila de compensare!"));
    // Zero or a negative amount ends quietly, without a message and without a save.
    if (amount.toDouble() <= 0)
        return;
    // An invoice may appear once per side of a document; a second allocation is refused instead of
    // being added to the first.
    if (Allocated(side, open->fieldByName(QStringLiteral("IdDocument"))->asInteger()))
        RaiseError(QStringLiteral("Aceasta factura a mai fost alocata in acest document!"));
    const int before = side.lines->recordCount();
    AppendOn(side, amount);
    SaveSide(side, before);
    CalculValori();
}

void TFBODocFinCompensare::AllocateInvoiceOn(const SideSets& side)
{
    ds::DataSet* open = side.open;
    if (!open->isActive() || open->isEmpty())
        RaiseError(QStringLiteral("Alegeti o factura!"));
    CalculValori();
    const Money rest = compMoney(open->fieldByName(QStringLiteral("RestDePlata")));
    const Money available = compMoney(Master()->fieldByName(QLatin1String(side.available)));
    // The smaller of the two amounts is taken: a rest of 300 with 200 available allocates 200 and
    // leaves the invoice partly open. With nothing available the user gets a message, unlike with
    // a typed amount of zero.
    const Money amount = rest.toDouble() <= available.toDouble() ? rest : available;
    if (amount.toDouble() <= 0)
        RaiseError(QStringLiteral("Ati depasit valoare disponibila de compensare!"));
    if (Allocated(side, open->fieldByName(QStringLiteral("IdDocument"))->asInteger()))
        RaiseError(QStringLiteral("Aceasta factura a mai fost alocata in acest document!"));
    const int before = side.lines->recordCount();
    AppendOn(side, amount);
    SaveSide(side, before);
}

// Spreads the available value over the open invoices in the order of their set. With 500 available
// and rests of 300, 150 and 200, the lines are 300, 150 and 50, and the walk ends.
void TFBODocFinCompensare::AllocateFIFOOn(const SideSets& side)
{
    ds::DataSet* open = side.open;
    CalculValori();
    // Kept as a local copy and counted down in the loop, so the walk does not depend on the
    // master's total being rewritten between lines.
    Money available = compMoney(Master()->fieldByName(QLatin1String(side.available)));
    if (!open->isActive() || open->isEmpty() || available.toDouble() <= 0)
        return;
    ds::DataSet* lines = side.lines;
    const int before = lines->recordCount();
    // The invoices already on the side are gathered once, which spares a scan of the lines for
    // each invoice visited.
    QSet<int> allocated;
    {
        ds::DataSet copy;
        copy.cloneCursor(*lines, true);
        for (copy.first(); !copy.eof(); copy.next())
            allocated.insert(copy.fieldByName(QStringLiteral("IdDocument"))->asInteger());
    }
    // Bound controls would otherwise follow each step of the walk. The disabling must be matched
    // on both ways out, which is why the failure branch enables them again before it rethrows.
    lines->disableControls();
    open->disableControls();
    try {
        // An invoice this side allocates already (partly, say) is passed
        // over and the walk goes on.
        for (open->first(); !open->eof() && available.toDouble() > 0; open->next()) {
            const int invoice = open->fieldByName(QStringLiteral("IdDocument"))->asInteger();
            if (allocated.contains(invoice))
                continue;
            const Money rest = compMoney(open->fieldByName(QStringLiteral("RestDePlata")));
            const Money amount = rest.toDouble() <= available.toDouble() ? rest : available;
            // Invoices with nothing left to pay are passed over without ending the walk.
            if (amount.toDouble() <= 0)
                continue;
            AppendOn(side, amount);
            allocated.insert(invoice);
            available = available - amount;
        }
    } catch (...) {
        lines->enableControls();
        open->enableControls();
        throw;
    }
    lines->enableControls();
    open->enableControls();
    CalculValori();
    // The lines are saved together in one go, so a failed save removes the whole distribution. If
    // no line was added there is no save.
    if (lines->recordCount() > before)
        SaveSide(side, before);
}

// The dialog also sends an equivalent, which these forwarders leave out: the invoices are in the
// document's currency, so value and equivalent are the same.
void TFBODocFinCompensare::AllocateClientAmount(double Amount, double) { AllocateAmountOn(ClientSide(), Amount); }
void TFBODocFinCompensare::AllocateClientInvoice(double) { AllocateInvoiceOn(ClientSide()); }
void TFBODocFinCompensare::AllocateClientFIFO() { AllocateFIFOOn(ClientSide()); }
void TFBODocFinCompensare::AllocateSupplierAmount(double Amount, double) { AllocateAmountOn(SupplierSide(), Amount); }
void TFBODocFinCompensare::AllocateSupplierInvoice(double) { AllocateInvoiceOn(SupplierSide()); }
void TFBODocFinCompensare::AllocateSupplierFIFO() { AllocateFIFOOn(SupplierSide()); }

// Removes the current supplier line and saves at once. Both guards stay held through the save and
// are released before the lists and totals are refreshed.
void TFBODocFinCompensare::DeleteSupplierAllocation()
{
    ds::DataSet* lines = DetailFurnizor();
    if (!lines->isActive() || lines->isEmpty() || !CanDeleteSupplierLine())
        return;
    {
        documents::GuardScope guard(LineEditGuard);
        documents::GuardScope removing(RemovingLine);
        // The invoice must be noted before the deletion, while its line can still be read;
        // WriteOwnRowsInTran recalculates its rest during the save below.
        m_removedSupplierInvoices.insert(lines->fieldByName(QStringLiteral("IdDocument"))->asInteger());
        lines->deleteRecord();
        EditIfBrowse(*Master());
        Save();
    }
    // The open invoices are refreshed if they were opened before, so the freed rest shows up
    // there; otherwise the next opening of the dialog reads them.
    if (FacturiDePlataFurn()->isActive())
        RefreshSupplierInvoices();
    CalculValori();
}

// Supplier lines follow the insert rule of the inherited detail.
bool TFBODocFinCompensare::CanInsertSupplierLine() { return BOManager_MD_OnCanInsertDetail(); }

bool TFBODocFinCompensare::CanDeleteSupplierLine()
{
    ds::DataSet* m = Master();
    ds::DataSet* lines = DetailFurnizor();
    if (!lines->isActive() || lines->isEmpty() || !m->isActive() || m->isEmpty())
        return false;
    // While the compensation is a new row not yet stored, its lines may be removed whatever its
    // flags say.
    if (m->updateStatus() == ds::UpdateStatus::Inserted)
        return true;
    // Once stored, the lines are fixed as soon as the document is allocated or cancelled.
    return !documents::FlagSet(m, "IsAlocat") && !documents::FlagSet(m, "IsAnulat");
}

} // namespace pv

#include "moc_BODocFinCompensare.cpp"
