/*
 * Builds the screen shared by the versioned trees and links it to its TFBOArboreCentre. The
 * constructor makes the version box, the two actions and the tree; HeadPlaceholder and HeadBuilt
 * fit the box and buttons into the record page; FormCreate binds the data. User choices go to the
 * business object, and its OnTreeChanged brings changes back by refreshing the tree and the
 * version box.
 */
#include "ledger/costcentres/FArboreCentre.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/costcentres/BOArboreCentre.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFArboreCentre::TFFArboreCentre(QObject* owner) : TFFMasterDetail(owner)
{
    // The record page is described in the resource of the derived screen:
    // the type's name and flag, and the version row with the form's own
    // version box and the version actions.
    cbVersiune = new QComboBox(this);
    cbVersiune->setObjectName(QStringLiteral("cbVersiune"));
    auto* newVersion = new QAction(QStringLiteral("Creare versiune"), this);
    newVersion->setObjectName(QStringLiteral("acCreareVersiune"));
    SetActionHandler(newVersion, [this] {
        if (auto* bo = Arbore()) {
            bo->NewVersion();
            // The box holds a copy of the version list, so a version just made appears only after
            // a refill.
            RefreshVersions();
        }
    });
    auto* parentHistory = new QAction(QStringLiteral("Istoric parinte"), this);
    parentHistory->setObjectName(QStringLiteral("acIstoricParinte"));
    SetActionHandler(parentHistory, [this] {
        if (auto* bo = Arbore())
            bo->ShowParentHistory();
    });

    DTClientTree1 = new wdg::TDTClientTree(pnlDetailGrid());
    DTClientTree1->setObjectName(QStringLiteral("DTClientTree1"));
    DTClientTree1->setParentFieldName(QStringLiteral("IdP"));
    DTClientTree1->setListFieldName(QStringLiteral("Name"));
    // A centre whose IdP is 0 stands at the top level of the tree.
    DTClientTree1->setParentOfRootValue(QStringLiteral("0"));
    DTClientTree1->setUseFilter(false);
    if (auto* l = qobject_cast<QBoxLayout*>(pnlDetailGrid()->layout()))
        l->insertWidget(0, DTClientTree1);

    // activated fires for a choice made by the user, not for setCurrentIndex, so refilling the box
    // does not choose a version again.
    connect(cbVersiune, &QComboBox::activated, this, [this](int index) {
        if (auto* bo = Arbore())
            bo->ChooseVersion(cbVersiune->itemData(index));
    });
}

void TFFArboreCentre::ConnectParentPicker()
{
    // The parent is chosen in the cost-centre picker, from the ellipsis of
    // its cell; the picker never offers the centre nor its descendants.
    if (wdg::GridColumn* parent = DBGrid2()->columns().find(QStringLiteral("Parinte")))
        parent->setOnEllipsis([this] {
            RunShowingErrors([this] {
                if (auto* bo = Arbore())
                    bo->PickParent();
            });
        });
}

QWidget* TFFArboreCentre::HeadPlaceholder(const QString& name, QWidget* parent)
{
    if (name != cbVersiune->objectName())
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    // The box made in the constructor is moved into the page rather than replaced, which keeps its
    // connection and the pointer other methods use.
    cbVersiune->setParent(parent);
    return cbVersiune;
}

void TFFArboreCentre::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    // The buttons are looked up only after the base has built the head; a pointer stays null when
    // the page has no such button.
    btnCreareVersiune = findChild<QPushButton*>(QStringLiteral("btnCreareVersiune"));
    btnIstoricParinte = findChild<QPushButton*>(QStringLiteral("btnIstoricParinte"));
}

// Null when BO is unset or of another class, hence the check in each caller.
TFBOArboreCentre* TFFArboreCentre::Arbore() const { return qobject_cast<TFBOArboreCentre*>(BO); }

void TFFArboreCentre::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = Arbore();
    if (!bo)
        return;
    // The key column differs from tree to tree, so it is set here, where the business object is at
    // hand, and not in the constructor.
    DTClientTree1->setKeyFieldName(bo->Names().key);
    DTClientTree1->SetDataSource(dsDetail());
    bo->OnTreeChanged = [this] {
        RefreshTree();
        RefreshVersions();
    };
    if (!bo->Master()->isActive())
        bo->Master()->open();
    RefreshVersions();
}

void TFFArboreCentre::RefreshVersions()
{
    auto* bo = Arbore();
    if (!bo)
        return;
    ds::DataSet* v = bo->Versiune();
    if (!v->isActive())
        v->open();
    // Keeps the box silent while clear and addItem change its current index.
    const QSignalBlocker block(cbVersiune);
    cbVersiune->clear();
    for (v->first(); !v->eof(); v->next()) {
        const QVariant id = v->fieldByName(QStringLiteral("IdVersiune"))->value();
        // The id travels as item data and is what ChooseVersion receives.
        cbVersiune->addItem(bo->VersionName(id), id);
    }
    // findData gives -1 for a version not in the list, which leaves the box without a selection.
    cbVersiune->setCurrentIndex(cbVersiune->findData(bo->ChosenVersion()));
}

void TFFArboreCentre::RefreshTree()
{
    // Detaching first makes the second call a real change of source, so the tree is built anew.
    DTClientTree1->SetDataSource(nullptr);
    DTClientTree1->SetDataSource(dsDetail());
}

} // namespace pv

#include "moc_FArboreCentre.cpp"
