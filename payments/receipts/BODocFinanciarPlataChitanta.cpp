#include "payments/receipts/BODocFinanciarPlataChitanta.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "payments/documents/CashDesk.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFBODocFinanciarPlataChitanta::TFBODocFinanciarPlataChitanta(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

void TFBODocFinanciarPlataChitanta::DataModuleCreate()
{
    TFBODocFinanciarAlocare::DataModuleCreate();
    AskUnallocatedRest = true;
    if (ProgramConnection())
        Component<ds::DataSet>(QStringLiteral("Case"))->open();
}

void TFBODocFinanciarPlataChitanta::BOManager_M_OnPutMasterIdPlataChitanta()
{
    BOManager_M_OnPutMasterIdAlocare();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IsAvans"))->setAsInteger(0);
    if (payments::NewDocumentContext::Current())
        return;
    const QVariant desk = payments::DefaultCashDesk(*Component<ds::DataSet>(QStringLiteral("Case")));
    if (!desk.isNull())
        m->fieldByName(QStringLiteral("IdCasa"))->setValue(desk);
}

void TFBODocFinanciarPlataChitanta::MasterIdCasaChange(ds::Field* Sender)
{
    payments::TakeCashDeskCurrency(*Component<ds::DataSet>(QStringLiteral("Case")), *Sender, *Master());
}

void TFBODocFinanciarPlataChitanta::BOManager__BeforeUpdatesPlataChitanta()
{
    ds::DataSet* m = Master();
    PostIfEditing(*m);
    // A payment made from a settlement for its employee is paid within
    // that settlement: no cash desk is expected.
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    const bool fromSettlement = ctx && ctx->values.person != 0;
    if (!fromSettlement && documents::FlagSet(m, "IsConfirmat") && !ConfirmedOnEntry
        && m->fieldByName(QStringLiteral("IdCasa"))->isNull() && m->fieldByName(QStringLiteral("IdDocumentFinanciarRef"))->isNull()
        && TranslatedMessageDlg(Translate(QStringLiteral("Nu ati ales nici o casa nici un decont!")) + QStringLiteral("\r\n")
                                    + Translate(QStringLiteral("Doriti sa salvati documentul?")),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    BOManager__BeforeUpdates();
}

} // namespace pv
