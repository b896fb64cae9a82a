/*
 * Edits the accounting document types as master rows and, as detail lines, the primary documents
 * each one covers with the template chosen for it. Two pick lists, primary documents and
 * templates, depend on the TipDoc of the current master row, so scrolling, changing TipDoc and
 * syncing the detail all go through ReadKindLists. The put-id handlers fill keys and starting
 * flags of new rows, and the check handlers raise an error when a required field is null.
 */
#include "ledger/doctypes/BOMachetaContare.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/LedgerForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

ds::DataSet* TFBOMachetaContare::DocumentPrimar() const
{
    return Component<ds::DataSet>(QStringLiteral("DocumentPrimar"));
}

ds::DataSet* TFBOMachetaContare::MachetaContare() const
{
    return Component<ds::DataSet>(QStringLiteral("MachetaContare"));
}

void TFBOMachetaContare::BOManagerInitializeDictionary()
{
    ds::DataSet* kinds = Component<ds::DataSet>(QStringLiteral("TipDoc"));
    kinds->close();
    kinds->open();
    ReadKindLists();
}

void TFBOMachetaContare::ReadKindLists()
{
    ds::DataSet* m = Master();
    // With no current row the kind is null. The primary list is still reopened with that null
    // parameter, so it does not keep the rows of the type shown before.
    const QVariant kind = m->isActive() && !m->isEmpty() ? m->fieldByName(QStringLiteral("TipDoc"))->value()
                                                         : QVariant();
    ds::DataSet* primary = DocumentPrimar();
    primary->close();
    primary->params().set(QStringLiteral("TipDoc"), kind);
    primary->open();
    // The templates belong to the posting templates' side of the ledger;
    // without their table there is no template to offer.
    ds::DataSet* templates = MachetaContare();
    // Closed before the table check, so that without the table the list ends up closed instead of
    // holding earlier rows.
    templates->close();
    if (RequireProgramConnection().tableExists(QStringLiteral("_C_MachetaContare"))) {
        templates->params().set(QStringLiteral("TipDoc"), kind);
        templates->open();
    }
}

void TFBOMachetaContare::SyncMasterDetail()
{
    // The lists are read before the base class syncs the lines, so they already match the current
    // type's kind when the lines load.
    ReadKindLists();
    TFBOMasterDetail::SyncMasterDetail();
}

void TFBOMachetaContare::MasterAfterScroll(ds::DataSet*) { ReadKindLists(); }
void TFBOMachetaContare::MasterTipDocChange(ds::Field*) { ReadKindLists(); }

void TFBOMachetaContare::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->setValue(GetNextId(QStringLiteral("TipDocumentContabil")));
    for (const char* flag : {"IsActiv", "IsAutoValid", "ShowNC"})
        m->fieldByName(QLatin1String(flag))->setValue(1);
}

void TFBOMachetaContare::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("Denumire"))->isNull())
        RaiseError(QStringLiteral("Alegeti denumirea tipului de document contabil!"));
    if (m->fieldByName(QStringLiteral("Cod"))->isNull())
        RaiseError(QStringLiteral("Alegeti un cod pentru tipul de document contabil!"));
}

void TFBOMachetaContare::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    // The line takes its master's key here. IdElemDic and IdMachetaContare are left for the user,
    // and BOManager_MD_OnCheckDetail refuses the line while either is null.
    d->fieldByName(QStringLiteral("IdTipDocumentContabil"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdTipDocumentContabil"))->value());
    d->fieldByName(QStringLiteral("IsInTranCont"))->setValue(1);
}

void TFBOMachetaContare::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    if (d->fieldByName(QStringLiteral("IdElemDic"))->isNull())
        RaiseError(QStringLiteral("Alegeti documentul primar!"));
    if (d->fieldByName(QStringLiteral("IdMachetaContare"))->isNull())
        RaiseError(QStringLiteral("Alegeti macheta de contare!"));
}

void TFBOMachetaContare::ShowTemplate()
{
    // Without a current line the id stays null and the template screen is opened all the same.
    ds::DataSet* d = Detail();
    const QVariant id = d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("IdMachetaContare"))->value()
                                                       : QVariant();
    ledger::OpenScreenOn(QStringLiteral("acMachetaContareEx"), QStringLiteral("IdMachetaContare"), id);
}

} // namespace pv

#include "moc_BOMachetaContare.cpp"
