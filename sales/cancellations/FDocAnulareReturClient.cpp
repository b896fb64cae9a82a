/*
 * Lets the user choose the client on a new cancellation of a client's return, by the "..." action
 * or by typing in the partner box. Both ways lead to ChooseClient(), and MayChooseClient() decides
 * for both whether a choice is still possible.
 */
#include "sales/cancellations/FDocAnulareReturClient.h"

#include "framework/documents/PartnerPicker.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "stock/cancellations/BODocAnulareIesire.h"

namespace pv {

TFFDocAnulareReturClient::TFFDocAnulareReturClient(QObject* owner) : TFFDocAnulareIesire(owner)
{
    setObjectName(QStringLiteral("FFDocAnulareReturClient"));
    m_acAlegeClient = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acAlegeClient"),
                                 QStringLiteral("..."));
    // The action passes no typed text, unlike the partner box wired in FormCreate().
    connect(m_acAlegeClient, &QAction::triggered, this, [this] { ChooseClient(); });
}

bool TFFDocAnulareReturClient::MayChooseClient() const
{
    auto* bo = qobject_cast<TFBODocAnulareIesire*>(BO);
    // The client is fixed once the cancelled return is chosen, and on a
    // stored cancellation (confirmed from birth).
    return bo && bo->Master()->isActive() && !bo->Master()->isEmpty() && bo->IsEditable() && HeadIsNew()
           && bo->Master()->fieldByName(QStringLiteral("IdDocumentAnulat")) != nullptr
           && bo->Master()->fieldByName(QStringLiteral("IdDocumentAnulat"))->isNull();
}

bool TFFDocAnulareReturClient::ChooseClient(const QString& Typed)
{
    // Asked again here because the action can be triggered without passing through the partner
    // box's own test. False means that nothing was changed.
    if (!MayChooseClient())
        return false;
    auto* bo = qobject_cast<TFBODocAnulareIesire*>(BO);
    return documents::ChoosePartner(*bo, bo->Component<ds::DataSet>(QStringLiteral("qClient")), m_clientPicker,
                                    QStringLiteral("Nume"), Typed, QStringLiteral("IdFirma"));
}

void TFFDocAnulareReturClient::FormCreate()
{
    TFFDocAnulareIesire::FormCreate();
    // Connected after the base class's FormCreate(). The same condition guards the typing, so the
    // box does not open a choice that ChooseClient() would refuse.
    documents::OpenOnTypedKey(
        findChild<QWidget*>(QStringLiteral("edPartener")), [this] { return MayChooseClient(); },
        [this](const QString& typed) { ChooseClient(typed); });
}

} // namespace pv

#include "moc_FDocAnulareReturClient.cpp"
