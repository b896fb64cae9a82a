/*
 * Adds the document search action to the outgoing document form and keeps the quantity and price
 * columns in step with the current line. ShowDetailView connects to the lines dataset once; from
 * then on scrolling or a change of IsNotStock leads to FollowLineKind, which locks or opens the
 * columns.
 */
#include "purchasing/returns/FDocReturFurnizor.h"

#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/returns/BODocReturFurnizor.h"

namespace pv {

TFFDocReturFurnizor::TFFDocReturFurnizor(QObject* owner) : TFFDocOut(owner)
{
    setObjectName(QStringLiteral("FFDocReturFurnizor"));
    m_acCautare = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acCautare"),
                             QStringLiteral("Cautare document"));
    // The business object is looked up at each click, so it need not exist when the form is
    // constructed.
    connect(m_acCautare, &QAction::triggered, this, [this] {
        if (auto* bo = qobject_cast<TFBODocReturFurnizor*>(BO))
            bo->ChooseInitialDocument();
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocReturFurnizor::ShowDetailView()
{
    TFFDocOut::ShowDetailView();
    auto* bo = qobject_cast<TFBODocReturFurnizor*>(BO);
    // The flag keeps a second showing from connecting the signals twice. The editable columns must
    // be noted before FollowLineKind first runs, because it changes their read-only state itself.
    if (bo && !m_followsLines && DBGrid2()) {
        m_followsLines = true;
        for (const char* name : {"CantDoc", "PretDoc"})
            if (wdg::GridColumn* c = DBGrid2()->columns().find(QLatin1String(name)); c && !c->readOnly())
                m_typedOnNonStock << QLatin1String(name);
        ds::DataSet* d = bo->Detail();
        connect(d, &ds::DataSet::scrolled, this, &TFFDocReturFurnizor::FollowLineKind);
        connect(d, &ds::DataSet::recordChanged, this, [this](ds::Field* f) {
            // A null field means the change is not tied to one column, so the line's kind is
            // checked again.
            if (!f || f->fieldName().compare(QStringLiteral("IsNotStock"), Qt::CaseInsensitive) == 0)
                FollowLineKind();
        });
    }
    FollowLineKind();
    ActionList1Update();
}

void TFFDocReturFurnizor::FollowLineKind()
{
    auto* bo = qobject_cast<TFBODocReturFurnizor*>(BO);
    if (!bo || m_typedOnNonStock.isEmpty())
        return;
    ds::DataSet* d = bo->Detail();
    const ds::Field* kind = d->isActive() ? d->findField(QStringLiteral("IsNotStock")) : nullptr;
    // No open dataset, no row or no IsNotStock column counts as a stock line, so the columns stay
    // locked.
    const bool stockLine = !kind || d->isEmpty() || kind->asInteger() == 0;
    for (const QString& name : m_typedOnNonStock)
        if (wdg::GridColumn* c = DBGrid2()->columns().find(name))
            c->setReadOnly(stockLine);
}

void TFFDocReturFurnizor::ActionList1Update()
{
    TFFDocOut::ActionList1Update();
    auto* bo = qobject_cast<TFBODocReturFurnizor*>(BO);
    if (m_acCautare)
        m_acCautare->setEnabled(bo && bo->Master()->isActive() && !bo->Master()->isEmpty() && bo->CanChooseInitialDocument());
}

} // namespace pv

#include "moc_FDocReturFurnizor.cpp"
