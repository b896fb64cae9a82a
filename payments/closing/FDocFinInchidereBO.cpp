/*
 * Adds the note picker's action to the payment screen and passes it on to ChooseNote of the
 * business object.
 */
#include "payments/closing/FDocFinInchidereBO.h"

#include <QAction>

#include "framework/data/Resource.h"
#include "payments/closing/BODocFinInchidereBO.h"
#include "platform/dataset/DataSet.h"

namespace pv {

TFFDocFinInchidereBO::TFFDocFinInchidereBO(QObject* owner) : TFFDocFinanciar(owner)
{
    setObjectName(QStringLiteral("FFDocFinInchidereBO"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Created before the class resource is loaded, so the resource finds it by name.
    m_acBOInchidere = makeAction(list, QStringLiteral("acBOInchidere"), QStringLiteral("..."));
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is unset or of another class; both callers test for it.
TFBODocFinInchidereBO* TFFDocFinInchidereBO::BOInchidere() const { return qobject_cast<TFBODocFinInchidereBO*>(BO); }

void TFFDocFinInchidereBO::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    TFBODocFinInchidereBO* bo = BOInchidere();
    // Needs the detail view and an editable document.
    m_acBOInchidere->setEnabled(bo && InDetailView && bo->IsEditable());
}

void TFFDocFinInchidereBO::acBOInchidereExecute()
{
    if (TFBODocFinInchidereBO* bo = BOInchidere())
        bo->ChooseNote();
}

} // namespace pv

#include "moc_FDocFinInchidereBO.cpp"
