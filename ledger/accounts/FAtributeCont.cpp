/*
 * Builds the form for account attributes on top of the general master-detail form: the constructor
 * adds the bound editors, FormCreate makes sure the attribute list is open, and SetDetailEditable
 * decides whether the detail panel accepts changes.
 */
#include "ledger/accounts/FAtributeCont.h"

#include <QFormLayout>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/Resource.h"
#include "ledger/LedgerForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"

namespace pv {

TFFAtributeCont::TFFAtributeCont(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = ledger::RecordForm(pnlDetaliuMaster());
    ledger::AddEdit(form, dsMaster(), "edAtribut", "Name", QStringLiteral("Atribut"));
    ledger::AddEdit(form, dsMaster(), "edCod", "Cod", QStringLiteral("Cod"));
    ledger::AddCheck(form, dsMaster(), "chkActiv", "IsActiv", QStringLiteral("Activ"));
    // Never editable here: outside the form's editability switch.
    auto* system = ledger::AddCheck(form, dsMaster(), "chkSistem", "IsSystem", QStringLiteral("Atribut de sistem"));
    system->setReadOnly(true);
    system->setTag(1);
    LoadClassResource(this, &staticMetaObject);
}

void TFFAtributeCont::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // Opens the list only when it is closed, so one that is already open keeps its current row.
    if (BOMD() && !BOMD()->Master()->isActive())
        BOMD()->Master()->open();
}

void TFFAtributeCont::SetDetailEditable()
{
    // A system attribute belongs to the database's own logic: neither it
    // nor its values change here.
    TFFMasterDetail::SetDetailEditable();
    // Without a business object the panel is locked. The result is applied after the base call, so
    // it has the last word on pnlDetail.
    const bool editable = BOMD() && BOMD()->IsEditable() && RightsMatch();
    SetEditable(pnlDetail(), editable);
}

void TFFAtributeCont::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    // Applied again after the base has shown the view, so the panel matches the current state.
    SetDetailEditable();
}

} // namespace pv

#include "moc_FAtributeCont.cpp"
