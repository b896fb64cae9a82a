/*
 * Puts the provision documents on a master-detail form, adding two toolbar actions, a read-only
 * grid of the sums per client and the rules for enabling the actions. The work itself is left to
 * the business object, which Provizioane() casts from the form's BO at each use. HeadPlaceholder
 * builds the sums grid on an unbound data source, and FormCreate binds that source to the Sumar
 * dataset afterwards.
 */
#include "ledger/provisions/FConstituireProvizioane.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "ledger/provisions/BOConstituireProvizioane.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFConstituireProvizioane::TFFConstituireProvizioane(QObject* owner) : TFFMasterDetail(owner)
{
    auto* unconfirm = new QAction(QStringLiteral("Deconfirmare"), this);
    unconfirm->setObjectName(QStringLiteral("acDeconfirmare"));
    // The business object is looked up when the action runs, not captured here, so the handler
    // does nothing while BO is unset or of another class.
    SetActionHandler(unconfirm, [this] {
        if (TFBOConstituireProvizioane* bo = Provizioane())
            bo->Unconfirm();
    });
    auto* remove = new QAction(QStringLiteral("Stergere"), this);
    remove->setObjectName(QStringLiteral("acStergere"));
    SetActionHandler(remove, [this] {
        if (TFBOConstituireProvizioane* bo = Provizioane())
            bo->DeleteDocument();
    });
    if (ToolBar1()) {
        ToolBar1()->addAction(unconfirm);
        ToolBar1()->addAction(remove);
    }
    LoadClassResource(this, &staticMetaObject);
}

TFBOConstituireProvizioane* TFFConstituireProvizioane::Provizioane() const
{
    return qobject_cast<TFBOConstituireProvizioane*>(BO);
}

QWidget* TFFConstituireProvizioane::HeadPlaceholder(const QString& name, QWidget* parent)
{
    if (name != QLatin1String("pnlSumar"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    m_dsSumar = new wdg::DataSource(this);
    grdSumar = new wdg::DBGrid(parent);
    grdSumar->setObjectName(QStringLiteral("grdSumar"));
    grdSumar->setDataSource(m_dsSumar);
    grdSumar->setReadOnly(true);
    for (const auto& [field, title] : {std::pair{"Nume", "Client"}, std::pair{"ValoareRestDePlata", "Valoare|Neincasata"},
                                       std::pair{"ValoareDeductibil", "Valoare|Deductibila"},
                                       std::pair{"ValoareNedeductibil", "Valoare|Nedeductibila"}})
        grdSumar->columns().add(QLatin1String(field), QLatin1String(title), 110);
    grdSumar->setMinimumHeight(90);
    return grdSumar;
}

void TFFConstituireProvizioane::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // m_dsSumar stays null when no pnlSumar placeholder was requested, so both pointers are tested
    // before the sums are bound.
    if (m_dsSumar && Provizioane())
        m_dsSumar->setDataSet(Provizioane()->Sumar());
    acAddDetail()->setText(QStringLiteral("Adauga facturi "));
    acDeleteDetail()->setText(QStringLiteral("Sterge factura"));
}

void TFFConstituireProvizioane::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOConstituireProvizioane* bo = Provizioane();
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // Both actions are off while the row is being inserted or edited. The tests run left to right,
    // so the state is not read from a null, closed or empty dataset.
    const bool saved = m && m->isActive() && !m->isEmpty() && m->state() == ds::DataSetState::Browse;
    const bool change = saved && RightsLevel >= 1;
    // change is tested first, so IsConfirmat is read only when there is a current record.
    if (QAction* a = FindAction(QStringLiteral("acDeconfirmare")))
        a->setEnabled(change && m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() == 1);
    if (QAction* a = FindAction(QStringLiteral("acStergere")))
        a->setEnabled(change);
}

} // namespace pv

#include "moc_FConstituireProvizioane.cpp"
