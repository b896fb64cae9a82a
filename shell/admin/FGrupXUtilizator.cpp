/*
 * Adds one command to the list form, which asks the business object for a new row like the current
 * one. Its enabled state follows the grid's read-only state, and the handler tests that state
 * again.
 */
#include "shell/admin/FGrupXUtilizator.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "platform/widgets/DBGrid.h"
#include "shell/admin/BOGrupXActiune.h"

namespace pv {

TFFGrupXUtilizator::TFFGrupXUtilizator(QObject* owner) : TFFMaster(owner)
{
    m_acSame = new QAction(QStringLiteral("Aceiasi locatie si grup"), this);
    m_acSame->setObjectName(QStringLiteral("acAceiasiLocatieSiGrup"));
    connect(
        m_acSame, &QAction::triggered, this, [this] { RunShowingErrors([this] { acAceiasiLocatieSiGrupExecute(); }); });
    if (QToolBar* bar = ToolBar1())
        bar->addAction(m_acSame);
    LoadClassResource(this, &staticMetaObject);
}

void TFFGrupXUtilizator::ApplyRights()
{
    TFFMaster::ApplyRights();
    if (m_acSame)
        m_acSame->setEnabled(DBGrid1() && !DBGrid1()->readOnly());
}

void TFFGrupXUtilizator::acAceiasiLocatieSiGrupExecute()
{
    // Q_INVOKABLE lets the handler be called by name, without the action, so a disabled action
    // must be refused here too.
    if (auto* bo = qobject_cast<TFBOGrupXUtilizator*>(BO); bo && m_acSame->isEnabled())
        bo->AddSameLocationAndGroup();
}

} // namespace pv

#include "moc_FGrupXUtilizator.cpp"
