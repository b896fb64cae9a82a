/*
 * Fits the generic document form to the monthly sheet: it hides the inherited actions a sheet does
 * not use and adds one that cancels a confirmed sheet. FormCreate and ActionList1Update let the
 * base run first and then hide actions again, so the choices made here come last. The Execute
 * methods pass the work on to the base or to the business object behind BOFisa.
 */
#include "assets/documents/FFisaAmortizareLunara.h"

#include <QAction>
#include <QToolBar>

#include "assets/documents/BODocumentMasterMF.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFFisaAmortizareLunara::TFFFisaAmortizareLunara(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFFisaAmortizareLunara"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAnulareFisa = makeAction(list, QStringLiteral("acAnulareFisa"), QStringLiteral("Anulare fisa"));
    for (QAction* a : {acCalcul(), acCentruCost(), acCentruBugetat(), acModifyDetail(), acDeleteDetail(), acStergere(),
                       acDeconfirmare()})
        a->setVisible(false);
    acAddDetail()->setText(QStringLiteral("Preluare amortizari"));
    LoadClassResource(this, &staticMetaObject);
}

TFBOFisaAmortizareLunara* TFFFisaAmortizareLunara::BOFisa() const { return qobject_cast<TFBOFisaAmortizareLunara*>(BO); }

void TFFFisaAmortizareLunara::FormCreate()
{
    TFFDoc::FormCreate();
    DBGrid2()->setReadOnly(true);
    for (QAction* a : {acModifyDetail(), acDeleteDetail(), acStergere(), acDeconfirmare()})
        a->setVisible(false);
}

void TFFFisaAmortizareLunara::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    acStergere()->setVisible(false);
    acDeconfirmare()->setVisible(false);
    TFBOFisaAmortizareLunara* bo = BOFisa();
    // The tests run left to right, so the flags are read only from an open master that has a row.
    // A true result also means bo is not null, which the HasChanges call below relies on.
    const bool confirmed = bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
                           && documents::FlagSet(bo->Master(), "IsConfirmat") && !documents::FlagSet(bo->Master(), "IsAnulat");
    m_acAnulareFisa->setVisible(confirmed);
    m_acAnulareFisa->setEnabled(confirmed && !bo->HasChanges());
}

void TFFFisaAmortizareLunara::acAddDetailExecute()
{
    // The number typed last is posted before the amounts come.
    if (auto* number = edNumarDocument())
        number->setFocus();
    TFFDoc::acAddDetailExecute();
}

void TFFFisaAmortizareLunara::acAnulareFisaExecute()
{
    TFBOFisaAmortizareLunara* bo = BOFisa();
    if (!bo)
        return;
    bo->CancelSheet();
    // Cancelling can leave the master closed; the page then has no row to show, so the form goes
    // back to the list.
    if (!bo->Master()->isActive()) {
        if (InDetailView)
            LeaveDetail();
        ShowListView();
    }
}

} // namespace pv

#include "moc_FFisaAmortizareLunara.cpp"
