/*
 * Shows the master data set as a tree linked by key and parent fields, with three context-menu
 * actions that work on its current row. The two adding actions go through AddWorkCategory and
 * differ only in the parent they pass, while deleting acts on the data set directly. The actions
 * look up BO when triggered, not when they are built, and run inside RunShowingErrors.
 */
#include "masterdata/works/FCategoriiLucrari.h"

#include <QAction>
#include <QLayout>

#include "framework/data/Resource.h"
#include "masterdata/works/BOCategoriiLucrari.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DTClientTree.h"

namespace pv {

TFFCategoriiLucrari::TFFCategoriiLucrari(QObject* owner) : TFFMaster(owner)
{
    Tree = new wdg::TDTClientTree(ClientArea());
    Tree->setObjectName(QStringLiteral("DTClientTree1"));
    Tree->setKeyFieldName(QStringLiteral("IdCategoriiLucrariFB"));
    Tree->setParentFieldName(QStringLiteral("IdParinte"));
    Tree->setListFieldName(QStringLiteral("Nume"));
    // Rows with IdParinte 0 are the roots, the same 0 that `current` gives for an empty list.
    Tree->setParentOfRootValue(QStringLiteral("0"));
    Tree->setHeaderLabel(QStringLiteral("Categorii lucrari"));
    Tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    ClientArea()->layout()->addWidget(Tree);

    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        Tree->addAction(a);
        return a;
    };
    acAdauga = action("acAdauga", QStringLiteral("Adauga categorie"));
    acAdaugaCopil = action("acAdaugaCopil", QStringLiteral("Adauga subcategorie"));
    acSterge = action("acSterge", QStringLiteral("Sterge categorie"));
    // Gives 0 without an open, filled list, so the first category added becomes a root.
    auto current = [this](const char* field) {
        auto* bo = qobject_cast<TFBOMaster*>(BO);
        ds::DataSet* m = bo ? bo->Master() : nullptr;
        return m && m->isActive() && !m->isEmpty() ? m->fieldByName(QString::fromLatin1(field))->asInteger() : 0;
    };
    // With row 12 under parent 5 current, this action passes 5 and the next one passes 12.
    connect(acAdauga, &QAction::triggered, this, [this, current] {
        RunShowingErrors([&] { AddWorkCategory(qobject_cast<TFBOMaster*>(BO), current("IdParinte")); });
    });
    connect(acAdaugaCopil, &QAction::triggered, this, [this, current] {
        RunShowingErrors([&] { AddWorkCategory(qobject_cast<TFBOMaster*>(BO), current("IdCategoriiLucrariFB")); });
    });
    connect(acSterge, &QAction::triggered, this, [this] {
        RunShowingErrors([&] {
            auto* bo = qobject_cast<TFBOMaster*>(BO);
            if (bo && bo->Master()->isActive() && !bo->Master()->isEmpty())
                bo->Master()->deleteRecord();
        });
    });
    LoadClassResource(this, &staticMetaObject);
    // Attached last, when the tree already has its key, parent and list fields.
    Tree->SetDataSource(dsMaster());
}

} // namespace pv

#include "moc_FCategoriiLucrari.cpp"
