/*
 * Keeps the header total of a compensation equal to the signed sum of its lines and saves after
 * each line is added or deleted. An added line starts from the current row of spDeAlocat and
 * passes through appendInvoice, which posts it, recalculates the header, saves and re-reads the
 * candidate invoices. If that save throws, the client rows and the total are put back before the
 * error goes on. Confirming has two steps: BOManager_M_OnCheckMaster refuses an unbalanced or
 * empty document, and BOManager__AfterUpdatesTran calls the posting procedure for a confirmed one.
 */
#include "ledger/allocation/BOCompensare.h"

#include "framework/data/DataModuleServices.h"
#include "ledger/allocation/AllocationRows.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::allocation;

namespace {

constexpr int KindCompensare = -120009;

} // namespace

TQivClientDataSet* TFBOCompensare::spDeAlocat() const
{
    return Component<TQivClientDataSet>(QStringLiteral("spDeAlocat"));
}

void TFBOCompensare::BOManagerInitializeDictionary()
{
    for (const char* name : {"Parteneri", "Valute"}) {
        ds::DataSet* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
}

// The placeholders are filled by position, so the location one must stay ahead of the document id.
// Both joins are inner: a document without its row in _C_AccountingNoteMaster or _C_Compensare
// gives no header at all.
QString TFBOCompensare::GetMasterSQL()
{
    // The location id only fills an always-true term.
    return QStringLiteral("select D.IdDocumentC, D.Data, D.Numar, D.IsAnulat, D.IsConfirmat, D.IdDocumentDefVersion, "
                          "D.IdTipDocument, A.IdAccountingNoteMaster, A.Valoare, A.IdPersoana, A.IdSpatiu, "
                          "A.MomentOperare, A.Comment, A.IdAccountingNote, C.IdPartener, C.IdValuta, C.ExchangeRate "
                          "from _C_Document D "
                          "inner join _C_AccountingNoteMaster A on A.IdDocumentC = D.IdDocumentC "
                          "inner join _C_Compensare C on C.IdAccountingNoteMaster = A.IdAccountingNoteMaster "
                          "where 345345 <> %d and D.IdDocumentC = %d");
}

void TFBOCompensare::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // Both keys are drawn before anything is saved, so that lines can take IdAccountingNoteMaster
    // from a header that is still new. Data and IdPartener are not filled here;
    // BOManager_M_OnCheckMaster refuses the header until they are.
    F(m, "IdDocumentC")->setValue(GetNextId(QStringLiteral("DocumentC")));
    F(m, "IdAccountingNoteMaster")->setValue(GetNextId(QStringLiteral("AccountingNoteMaster")));
    F(m, "IsAnulat")->setValue(0);
    F(m, "IsConfirmat")->setValue(0);
    F(m, "IdTipDocument")->setValue(KindCompensare);
    F(m, "IdPersoana")->setValue(DictionaryUserId());
    F(m, "MomentOperare")->setValue(GetServerDateTime());
    F(m, "IdValuta")->setValue(0);
    F(m, "ExchangeRate")->setAsMoney(Money::fromInt(1));
    F(m, "Valoare")->setAsMoney(Money());
}

void TFBOCompensare::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (F(m, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Alegeti partenerul!"));
    // An unconfirmed document may hold any total. The save after each line depends on this, since
    // a first line of 100 leaves the total at 100 until an opposite line is added.
    if (F(m, "IsConfirmat")->asInteger() != 1)
        return;
    // Confirming: the database posts what these checks let through.
    ds::DataSet* d = Detail();
    // Zero lines also sum to 0, so the total check below would not stop an empty document.
    if (!d->isActive() || d->isEmpty())
        RaiseError(QStringLiteral("Nu puteti confirma fara facturi!"));
    // Reads the total as CalculValori last stored it and does not add up the lines again.
    if (F(m, "Valoare")->asMoney() != Money())
        RaiseError(QStringLiteral("Nu puteti confirma compensarea daca are valoarea diferita de 0!"));
    if (F(m, "ExchangeRate")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs pozitiv!"));
}

void TFBOCompensare::MasterDataValidate(ds::Field* Sender)
{
    // An empty date passes here and is refused later by BOManager_M_OnCheckMaster.
    if (!Sender->isNull() && FBODictionary())
        FBODictionary()->CheckPeriodOpen(Sender->asDateTime());
}

void TFBOCompensare::MasterIdPartenerValidate(ds::Field*)
{
    // The lines were picked from a list read for the header's partner, so another partner would
    // leave them belonging to the wrong one.
    if (hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica partenerul daca aveti facturi in document!"));
}

void TFBOCompensare::MasterIdValutaValidate(ds::Field*)
{
    // The line values are added up without conversion, so they must all stay in the one currency
    // the invoices were read for.
    if (hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica valuta daca aveti facturi in document!"));
}

bool TFBOCompensare::editableLines()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || RightsLevel() < 1)
        return false;
    // A header not yet stored in the database stays editable whatever its flags say; once stored,
    // being confirmed or cancelled locks its lines.
    const bool fresh = m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted;
    return fresh || (F(m, "IsConfirmat")->asInteger() != 1 && F(m, "IsAnulat")->asInteger() != 1);
}

bool TFBOCompensare::CanInsertDetail() { return editableLines(); }

bool TFBOCompensare::CanDeleteDetail() { return editableLines() && hasRow(Detail()); }

void TFBOCompensare::CalculValori()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!hasRow(m))
        return;
    // Values are read by row index, so the current line does not move while summing. Lines of 120
    // and -50 give 70; an inactive detail counts as 0.
    Money total;
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row)
            total += moneyOf(d->value(row, F(d, "Valoare")));
    // Edits only on a difference, so a correct header is not marked as changed. A null Valoare is
    // still written, even when the total is 0.
    if (F(m, "Valoare")->isNull() || F(m, "Valoare")->asMoney() != total) {
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        F(m, "Valoare")->setAsMoney(total);
    }
    // Also posts an edit that was already open before the call, including when the total itself
    // did not change.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
}

void TFBOCompensare::ReloadInvoices()
{
    TQivClientDataSet* inv = spDeAlocat();
    ds::DataSet* m = Master();
    // Closed before the header is checked, so without a header no invoices of a previous partner
    // remain to be added.
    inv->close();
    if (!hasRow(m))
        return;
    if (inv->params().isEmpty())
        inv->fetchParams();
    inv->paramByName(QStringLiteral("IdPartner")).value = F(m, "IdPartener")->asInteger();
    inv->paramByName(QStringLiteral("IdValuta")).value = F(m, "IdValuta")->asInteger();
    inv->open();
}

void TFBOCompensare::CopyInvoiceToLine()
{
    // The line must already be in insert or edit state, as it is after the append in
    // appendInvoice. Valoare is left out because the caller decides how much of the invoice is
    // taken.
    ds::DataSet* d = Detail();
    ds::DataSet* inv = spDeAlocat();
    for (const char* name : {"IdSpatiu", "IdAccountingNote", "DocumentNumber", "DocumentDate", "TipDocument",
                             "IdAccount", "TipCont"})
        F(d, name)->setValue(F(inv, name)->value());
}

void TFBOCompensare::appendInvoice(const QVariant& value)
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // The header is posted first, so the new line refers to a settled row and takes its key from
    // it.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (!d->isActive())
        SyncMasterDetail();
    d->append();
    CopyInvoiceToLine();
    F(d, "IdAccountingNoteMaster")->setValue(F(m, "IdAccountingNoteMaster")->value());
    F(d, "Valoare")->setValue(value);
    d->post();
    // The invoice is remembered here because the current row may no longer be this line when the
    // save fails.
    const QVariant spatiu = F(d, "IdSpatiu")->value();
    const QVariant note = F(d, "IdAccountingNote")->value();
    CalculValori();
    try {
        Save();
    } catch (...) {
        // The save rolled back: the line leaves the client too, and the
        // total follows.
        for (int r = d->recordCount(); r >= 1; --r) {
            // Record numbers start at 1. Going from the end reaches the newest line first, and the
            // Inserted test spares a stored line of the same invoice.
            d->setRecNo(r);
            if (d->updateStatus() == ds::UpdateStatus::Inserted && F(d, "IdSpatiu")->value() == spatiu
                && F(d, "IdAccountingNote")->value() == note) {
                d->deleteRecord();
                break;
            }
        }
        CalculValori();
        ReloadInvoices();
        throw;
    }
    // Read again after the save, so the next add takes its Disponibil from fresh data.
    ReloadInvoices();
}

void TFBOCompensare::AddDocument()
{
    ds::DataSet* inv = spDeAlocat();
    if (!hasRow(inv))
        return;
    const Money available = F(inv, "Disponibil")->asMoney();
    if (available == Money())
        return;
    // The sign is kept: an invoice with -80 left enters as -80 and lowers the total.
    appendInvoice(QVariant::fromValue(available));
}

void TFBOCompensare::AddClosingDocument()
{
    ds::DataSet* inv = spDeAlocat();
    if (!hasRow(inv))
        return;
    const Money available = F(inv, "Disponibil")->asMoney();
    if (available == Money())
        return;
    const Money total = F(Master(), "Valoare")->asMoney();
    if (total == Money())
        return;
    // Only an invoice of the other sign closes the total.
    if ((total > Money()) == (available > Money()))
        return;
    // Takes the smaller size and gives it the invoice's sign. With a total of 150 and -200
    // available the line is -150 and the total becomes 0; with -80 available the line is -80 and
    // 70 remains.
    const Money part = absMoney(total) < absMoney(available) ? absMoney(total) : absMoney(available);
    appendInvoice(QVariant::fromValue(available > Money() ? part : -part));
}

void TFBOCompensare::BOManager_MD_OnDeleteDetail()
{
    TFBOMasterDetail::BOManager_MD_OnDeleteDetail();
    // The total is recalculated before the save, so the header and the removed line are written
    // together.
    CalculValori();
    try {
        Save();
    } catch (...) {
        // The line stays where the database keeps it.
        Detail()->cancelUpdates();
        CalculValori();
        throw;
    }
    ReloadInvoices();
}

void TFBOCompensare::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    // Tests the current flag and not whether it has just changed, so the procedure is called on
    // every run while the document is confirmed.
    if (!hasRow(m) || F(m, "IsConfirmat")->asInteger() != 1)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdDocumentC"), F(m, "IdDocumentC")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_SaveCompensare"), p);
}

void TFBOCompensare::FlagGetText(ds::Field* Sender, QString& Text, bool) { Text = FlagToText(*Sender); }

void TFBOCompensare::FlagSetText(ds::Field* Sender, const QString& Text) { TextToFlag(*Sender, Text); }

} // namespace pv

#include "moc_BOCompensare.cpp"
