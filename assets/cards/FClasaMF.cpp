/*
 * Builds the list form of the asset classes with a tree beside the grid. Tree and grid read the
 * same master data source, so moving in one moves the other with no code here to keep them in
 * step.
 */
#include "assets/cards/FClasaMF.h"

#include <QBoxLayout>

#include "framework/data/Resource.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DTClientTree.h"

namespace pv {

TFFClasaMF::TFFClasaMF(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFClasaMF"));
    m_tree = new wdg::TDTClientTree(ClientArea());
    m_tree->setObjectName(QStringLiteral("tvClase"));
    m_tree->setKeyFieldName(QStringLiteral("IdClasaMF"));
    m_tree->setParentFieldName(QStringLiteral("IdP"));
    m_tree->setListFieldName(QStringLiteral("Nume"));
    m_tree->setParentOfRootValue(QStringLiteral("0"));
    m_tree->SetDataSource(dsMaster());
    // The tree stands left of the list.
    auto* column = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    // The grid must leave the column before it joins the row; the stretches 1 and 3 then give the
    // tree a quarter of the width.
    column->removeWidget(DBGrid1());
    auto* row = new QHBoxLayout;
    row->addWidget(m_tree, 1);
    row->addWidget(DBGrid1(), 3);
    column->addLayout(row);
    LoadClassResource(this, &staticMetaObject);
}

} // namespace pv

#include "moc_FClasaMF.cpp"
