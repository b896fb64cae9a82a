#include "stock/cancellations/FDocAnulareIesire.h"

#include <QAbstractButton>

#include "framework/data/Resource.h"
#include "platform/widgets/DBEditors.h"
#include "stock/cancellations/BODocAnulareIesire.h"

namespace pv {

TFFDocAnulareIesire::TFFDocAnulareIesire(QObject* owner) : TFFDocIn(owner)
{
    setObjectName(QStringLiteral("FFDocAnulareIesire"));
    m_acCautaDocument = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acCautaDocument"),
                                   QStringLiteral("Cautare"));
    // Run by the form's own hook of acCautaDocumentExecute: a connection of
    // its own here ran the search twice a click, the second refused.
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocAnulareIesire::acCautaDocumentExecute()
{
    if (auto* bo = qobject_cast<TFBODocAnulareIesire*>(BO))
        bo->ChooseInitialDocument();
}

void TFFDocAnulareIesire::ShowDetailView()
{
    TFFDocIn::ShowDetailView();
    chkAnulat()->setVisible(false);
    chkConfirmat()->setVisible(false);
    // The date is given at the save.
    edDataDocument()->setReadOnly(true);
    // The cancelled document is chosen once, while the cancellation is new.
    const bool isNew = HeadIsNew();
    m_acCautaDocument->setEnabled(isNew);
    if (auto* button = findChild<QAbstractButton*>(QStringLiteral("BitBtn1")))
        button->setVisible(isNew);
}

void TFFDocAnulareIesire::ApplyRights()
{
    TFFDocIn::ApplyRights();
    // Lines are the cancelled document's: none is added, changed or removed.
    acAddDetail()->setVisible(false);
    acDeleteDetail()->setVisible(false);
    acModifyDetail()->setVisible(false);
}

} // namespace pv

#include "moc_FDocAnulareIesire.cpp"
