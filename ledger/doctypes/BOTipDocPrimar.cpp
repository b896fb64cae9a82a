/*
 * Shows the primary document types and, as detail, the lines of the template each is mapped to.
 * SyncMasterDetail refills those lines, also when the row's IdMachetaContare changes. Modifying a
 * line edits nothing here: it opens the template screen on the row's template.
 */
#include "ledger/doctypes/BOTipDocPrimar.h"

#include <QAction>

#include "framework/data/DataModuleServices.h"
#include "framework/forms/FMasterDetail.h"
#include "ledger/LedgerForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

void TFBOTipDocPrimar::SyncMasterDetail()
{
    // The template lines live on the posting templates' side of the ledger:
    // without their table the lines stay empty.
    if (RequireProgramConnection().tableExists(QStringLiteral("_C_ElemMachetaContare")))
        TFBOMasterDetail::SyncMasterDetail();
    else
        Detail()->close();
}

void TFBOTipDocPrimar::MasterIdMachetaContareChange(ds::Field*) { SyncMasterDetail(); }

bool TFBOTipDocPrimar::BOManager_MD_OnCanModifyDetail() { return true; }

void TFBOTipDocPrimar::BOManager_MD_OnModifyDetail()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    ledger::OpenScreenOn(QStringLiteral("acMachetaContareEx"), QStringLiteral("IdMachetaContare"),
                         m->fieldByName(QStringLiteral("IdMachetaContare"))->value());
}

void TFBOTipDocPrimar::ShowAccountingDocumentType()
{
    ds::DataSet* m = Master();
    const QVariant type = m->isActive() && !m->isEmpty()
                              ? m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->value()
                              : QVariant();
    // A null type still opens the screen, but leaves it as it comes up. With a type,
    // acMasterDetail is executed only if the screen is not in its detail view yet, so one already
    // showing the detail is left alone.
    TFFBusinessForm* screen =
        ledger::OpenScreenOn(QStringLiteral("acMachetaContare"), QStringLiteral("IdTipDocumentContabil"), type);
    auto* types = qobject_cast<TFFMasterDetail*>(screen);
    if (types && !type.isNull() && !types->InDetailView)
        TFFBaseForm::ExecuteAction(types->acMasterDetail());
}

} // namespace pv

#include "moc_BOTipDocPrimar.cpp"
