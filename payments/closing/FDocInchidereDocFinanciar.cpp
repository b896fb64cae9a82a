/*
 * Adds to the document form an action that opens the explanations' editor and afterwards refreshes
 * the list offered.
 */
#include "payments/closing/FDocInchidereDocFinanciar.h"

#include <QAction>

#include "framework/data/AllocationPreset.h"
#include "framework/data/Resource.h"
#include "payments/closing/BODocInchidereDocFinanciar.h"

namespace pv {

TFFDocInchidereDocFinanciar::TFFDocInchidereDocFinanciar(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFDocInchidereDocFinanciar"));
    m_acExplicatii = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acExplicatii"), QStringLiteral("..."));
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocInchidereDocFinanciar::acExplicatiiExecute()
{
    RunMainActionForPartner(QStringLiteral("acExplicatiiFin"), 0);
    // Reread after the editor's call returns, so that entries added there appear; without a
    // business object of this class nothing is reread.
    if (auto* bo = qobject_cast<TFBODocInchidereDocFinanciar*>(BO))
        bo->RereadExplanations();
}

} // namespace pv

#include "moc_FDocInchidereDocFinanciar.cpp"
