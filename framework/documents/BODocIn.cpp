/*
 * Adds the rules of incoming documents to the general document: what a line needs, a duplicate
 * check during the save, a default currency and IdGestiune, and two ways to print. The field
 * handlers keep the line's quantities in step and hold the partner fixed once lines exist. Inside
 * the save transaction the base runs first, then the duplicate check, then a hook for derived
 * classes. Printing works from the saved key, so both print conditions require that no changes are
 * pending.
 */
#include "framework/documents/BODocIn.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {


TFBODocIn::TFBODocIn(QObject* owner) : TFBODoc(owner) {}

// The base calculation runs first. BBD and Lot become mandatory only when the head is confirmed,
// so a draft may leave them empty.
void TFBODocIn::RecalculateDetailRow()
{
    TFBODoc::RecalculateDetailRow();
    if (Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() == 0)
        return;
    if (Detail()->fieldByName(QStringLiteral("BBD"))->isNull())
        RaiseError(QStringLiteral("Introduceti BBD-ul!"));
    if (Detail()->fieldByName(QStringLiteral("Lot"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti Lot-ul!"));
}

void TFBODocIn::CheckLineVatAndQuantity()
{
    const ds::DataSet* d = Detail();
    if (d->fieldByName(QStringLiteral("CodTVA"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Trebuie sa se introduca cota de TVA dorita!"));
    // Only zero is refused; a negative quantity passes.
    if (ds::moneyOf(d, "CantDoc").isZero())
        RaiseError(QStringLiteral("Trebuie sa se introduca cantitatea produselor!"));
}

void TFBODocIn::CheckDuplicate()
{
    // The check is optional and is skipped when no such procedure is defined.
    if (!HasProcedure(QStringLiteral("CheckDuplicate")))
        return;
    ds::DataSet* m = Master();
    db::Params p;
    p.set(QStringLiteral("@Date"), m->fieldByName(QStringLiteral("DataDocument"))->value());
    p.set(QStringLiteral("@Number"), m->fieldByName(QStringLiteral("NumarDocument"))->value());
    p.set(QStringLiteral("@IdTip"), m->fieldByName(QStringLiteral("IdTipTran"))->value());
    p.set(QStringLiteral("@IdPartener"), m->fieldByName(QStringLiteral("IdPartener"))->value());
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    // The answer is not read, so a duplicate can stop the save only by an exception from this
    // call.
    RequireProgramConnection().callProcedure(Procedure(QStringLiteral("CheckDuplicate"))->procedureName(), p);
}

// Empty hook for derived classes, reached only after CheckDuplicate has let the document through.
void TFBODocIn::BeforeSaveInTran() {}

int TFBODocIn::DefaultIdGestiune() { return 1; }

void TFBODocIn::RequestReceiptPrint()
{
    ds::DataSet* m = Master();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    p.set(QStringLiteral("@IdTipTran"), -1002);
    // Without a dictionary the request goes out with an empty user name.
    p.set(QStringLiteral("@Utilizator"), FBODictionary() ? FBODictionary()->UserDisplayName : QString());
    Q_UNUSED(m);
    // The request is refused by a query on its key, not by reading an error
    // text: the procedure answers 0 when the request exists already.
    const db::ResultSet answer = RequireProgramConnection().callProcedure(
        Procedure(QStringLiteral("spCererePrintare"))->procedureName(), p);
    // An answer without rows is treated like 0, as a refusal. Abort then keeps the success message
    // below from appearing.
    if (answer.isEmpty() || answer.rows[0][0].toInt() == 0) {
        TranslatedMessageDlg(QStringLiteral("Exista deja aceasta cerere la tiparire!"), MessageKind::Error);
        Abort();
    }
    TranslatedMessageDlg(QStringLiteral("S-a trimis spre tiparire foaia de receptie!"));
}

void TFBODocIn::PrintNIR()
{
    // Names and values are paired by position, so both lists must keep the same order.
    DataModulePrintReport(QStringLiteral("NIR.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {QString::number(CurrentIdSpatiu()), QString::number(CurrentIdDocument())});
}

bool TFBODocIn::CanPrintNIR()
{
    // The report receives only the key, so edits not yet saved would be absent from the print.
    return !HasChanges() && documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat");
}

bool TFBODocIn::CanRequestReceiptPrint()
{
    // No document shown, no request: a request for document 0 would wait
    // for a print that can never come.
    return CurrentIdDocument() != 0 && !HasChanges() && !documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat");
}

void TFBODocIn::BOManager_M_OnPutMasterId()
{
    TFBODoc::BOManager_M_OnPutMasterId();
    // A currency id of 0 leaves IdValuta as the base set it.
    if (const int ron = documents::RonCurrencyId())
        Master()->fieldByName(QStringLiteral("IdValuta"))->setAsInteger(ron);
}

void TFBODocIn::BOManager__BeforeUpdatesTran()
{
    TFBODoc::BOManager__BeforeUpdatesTran();
    CheckDuplicate();
    BeforeSaveInTran();
}

void TFBODocIn::DetailCantDocChange(ds::Field* Sender)
{
    // Writing Cant may set off other field rules that write CantDoc again; the flag ends that loop
    // at the second entry.
    if (m_copyingQuantity)
        return;
    m_copyingQuantity = true;
    try {
        Detail()->fieldByName(QStringLiteral("Cant"))->setValue(Sender->value());
    } catch (...) {
        // Without this reset, one failed copy would make every later quantity change be ignored.
        m_copyingQuantity = false;
        throw;
    }
    m_copyingQuantity = false;
}

void TFBODocIn::DetailIdProdusChangeIn(ds::Field* Sender)
{
    DetailIdProdusChange(Sender);
    // Set after the base handler, so this default replaces whatever IdGestiune that handler may
    // have left.
    Detail()->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(DefaultIdGestiune());
}

void TFBODocIn::MasterPartnerValidate(ds::Field*)
{
    // The partner can be changed again once the lines are removed.
    if (Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica partenerul daca aveti inregistrari in detaliu!"));
}

} // namespace pv

#include "moc_BODocIn.cpp"
