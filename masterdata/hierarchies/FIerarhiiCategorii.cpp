/*
 * Shows the current hierarchy as a tree and passes the buttons' work to the business object. The
 * root node stands for the hierarchy itself and each node below it for a category, whose id it
 * carries under CategoryRole; having no parent node is what marks the root. RefreshTree rebuilds
 * everything from the detail rows, on showing the card and whenever the business object reports a
 * change. The buttons change the data first and then only the node concerned, so a refused change
 * leaves the tree as it was.
 */
#include "masterdata/hierarchies/FIerarhiiCategorii.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "ledger/LedgerForms.h"
#include "masterdata/hierarchies/BOIerarhiiCategorii.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
// The top node carries no category.
constexpr int CategoryRole = Qt::UserRole;
} // namespace

TFFIerarhiiCategorii::TFFIerarhiiCategorii(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = ledger::RecordForm(pnlDetaliuMaster());
    ledger::AddEdit(form, dsMaster(), "edIerarhie", "Nume", QStringLiteral("Ierarhie"));
    tvCategorii = new QTreeWidget(pnlDetaliuMaster());
    tvCategorii->setObjectName(QStringLiteral("tvCategorii"));
    tvCategorii->setHeaderHidden(true);
    tvCategorii->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Names change only through the name box and its button, so the nodes cannot be edited in
    // place.
    tvCategorii->setEditTriggers(QAbstractItemView::NoEditTriggers);
    form->addRow(QStringLiteral("Categorie"), tvCategorii);
    edCategorie = new QLineEdit(pnlDetaliuMaster());
    edCategorie->setObjectName(QStringLiteral("edCategorie"));
    form->addRow(edCategorie);
    chkAdaugaCopil = new QCheckBox(QStringLiteral("Adauga copil"), pnlDetaliuMaster());
    chkAdaugaCopil->setObjectName(QStringLiteral("chkAdaugaCopil"));
    form->addRow(chkAdaugaCopil);
    auto* buttons = new QHBoxLayout;
    btnAdauga = new QPushButton(QStringLiteral("Adauga"), pnlDetaliuMaster());
    btnModifica = new QPushButton(QStringLiteral("Modifica categoria selectata"), pnlDetaliuMaster());
    btnSterge = new QPushButton(QStringLiteral("Sterge categoria selectata"), pnlDetaliuMaster());
    for (QPushButton* b : {btnAdauga, btnModifica, btnSterge})
        buttons->addWidget(b);
    form->addRow(buttons);
    connect(btnAdauga, &QPushButton::clicked, this, [this] { Adauga(); });
    connect(btnModifica, &QPushButton::clicked, this, [this] { Modifica(); });
    connect(btnSterge, &QPushButton::clicked, this, [this] { Sterge(); });
    // The box follows the selection, ready for a rename. Clearing the tree reports a null item,
    // and the text then stays.
    connect(tvCategorii, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            edCategorie->setText(item->text(0));
    });
    // The tree takes the place of the detail grid, whose rows are the same categories.
    pnlDetailGrid()->setVisible(false);
    LoadClassResource(this, &staticMetaObject);
}

TFBOIerarhiiCategorii* TFFIerarhiiCategorii::Ierarhii() const { return qobject_cast<TFBOIerarhiiCategorii*>(BO); }

void TFFIerarhiiCategorii::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (TFBOIerarhiiCategorii* bo = Ierarhii()) {
        // Set before the list is opened, so the tree follows every later save or deletion of a
        // hierarchy.
        bo->OnCategoriesChanged = [this] { RefreshTree(); };
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
}

void TFFIerarhiiCategorii::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    RefreshTree();
}

// Goes down depth first and stops at categories without children. Each item attaches itself to the
// node given to its constructor, in the order of names that ChildCategories returns. It needs the
// business object, which RefreshTree has tested.
void TFFIerarhiiCategorii::addChildren(QTreeWidgetItem* node, const QVariant& parent)
{
    for (const auto& [id, name] : Ierarhii()->ChildCategories(parent)) {
        auto* child = new QTreeWidgetItem(node, QStringList{name});
        child->setData(0, CategoryRole, id);
        addChildren(child, id);
    }
}

void TFFIerarhiiCategorii::RefreshTree()
{
    // Deletes all the items, so no pointer to a node may be used after a refresh. With no
    // hierarchy to show, the tree stays empty.
    tvCategorii->clear();
    TFBOIerarhiiCategorii* bo = Ierarhii();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    auto* top = new QTreeWidgetItem(tvCategorii, QStringList{bo->Master()->fieldByName(QStringLiteral("Nume"))->asString()});
    addChildren(top, QVariant());
    tvCategorii->expandAll();
}

// The new category goes under the selected node when "Adauga copil" is checked, otherwise beside
// it. With category 2 selected under category 1, the parent is 2 when checked and 1 when not.
void TFFIerarhiiCategorii::Adauga()
{
    const QString name = edCategorie->text();
    if (name.trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un nume pentru categorie!"));
    QTreeWidgetItem* selected = tvCategorii->currentItem();
    if (!selected)
        return;
    const bool isTop = !selected->parent();
    TFBOIerarhiiCategorii* bo = Ierarhii();
    QTreeWidgetItem* under = nullptr;
    QVariant parent;
    if (chkAdaugaCopil->isChecked()) {
        under = selected;
        // The root has no id to give, so its children get a null parent, which makes them top
        // categories.
        parent = isTop ? QVariant() : selected->data(0, CategoryRole);
    } else {
        // A sibling of the top node does not exist.
        if (isTop)
            return;
        under = selected->parent();
        parent = under->parent() ? under->data(0, CategoryRole) : QVariant();
    }
    const int id = bo->AddCategory(name, parent);
    // The node is added last among its siblings; the next refresh puts it in its place by name.
    auto* node = new QTreeWidgetItem(under, QStringList{name});
    node->setData(0, CategoryRole, id);
}

void TFFIerarhiiCategorii::Modifica()
{
    const QString name = edCategorie->text();
    if (name.trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un nume pentru categorie!"));
    QTreeWidgetItem* selected = tvCategorii->currentItem();
    // The root is the hierarchy, whose name is edited in its own field, so this button passes it
    // over.
    if (!selected || !selected->parent())
        return;
    Ierarhii()->RenameCategory(selected->data(0, CategoryRole).toInt(), name);
    selected->setText(0, name);
}

void TFFIerarhiiCategorii::Sterge()
{
    QTreeWidgetItem* selected = tvCategorii->currentItem();
    if (!selected)
        return;
    if (!selected->parent()) {
        Ierarhii()->DeleteHierarchy();
        // DeleteHierarchy has already rebuilt the tree through OnCategoriesChanged, so selected no
        // longer exists and must not be touched.
        return;
    }
    Ierarhii()->DeleteCategoryTree(selected->data(0, CategoryRole).toInt());
    // Deleting the item also deletes the items under it, matching the subtree just removed from
    // the data.
    delete selected;
}

} // namespace pv

#include "moc_FIerarhiiCategorii.cpp"
