/*
 * Edits the hierarchies in which report views are linked, parent to child. The tree shows the
 * stored links, and the current item's id drives the rest: showLink reads that link's alias, its
 * SQL condition and the columns of both views, while Save, addLink and deleteLink act on it. After
 * a successful change the tree is read again through readLinks, so the form shows what is stored
 * rather than patching its own items. While the tree is being filled, m_filling holds back the
 * selection signal. Edits to the alias or condition that were not saved are lost when another link
 * is selected.
 */
#include "reports/tools/FViewLink.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "reports/tools/FViews.h"
#include "reports/tools/QueryDesigner.h"
#include "reports/ReportWidgets.h"

namespace pv::reports {

namespace viewlinkform {

// The object name matches the member's name, so the list can be found by it.
QListWidget* linkColumnList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace viewlinkform

using namespace viewlinkform;

TFFViewLink::TFFViewLink(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFViewLink"));
    setWindowTitle(QStringLiteral("Machete rapoarte"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    treeLegaturi = new QTreeWidget(this);
    treeLegaturi->setObjectName(QStringLiteral("treeLegaturi"));
    treeLegaturi->setHeaderLabels({QStringLiteral("Ierarhie"), QStringLiteral("Alias")});
    cbView = new QComboBox(this);
    cbView->setObjectName(QStringLiteral("cbView"));
    edtAlias = new QLineEdit(this);
    edtAlias->setObjectName(QStringLiteral("edtAlias"));
    memoLinkSQL = new QPlainTextEdit(this);
    memoLinkSQL->setObjectName(QStringLiteral("memoLinkSQL"));
    memoLinkSQL->setMaximumHeight(90);
    lstCampMaster = linkColumnList(this, "lstCampMaster");
    lstCampDetaliu = linkColumnList(this, "lstCampDetaliu");

    auto* root = pv::reports::NamedButton(this, "btnAdaugaIerarhie", QStringLiteral(" Adauga ierarhie noua"));
    auto* child = pv::reports::NamedButton(this, "btnAdaugaCopil", QStringLiteral("Adauga copil"));
    auto* del = pv::reports::NamedButton(this, "btnStergeLegatura", QStringLiteral("Sterge din ierarhie"));
    auto* save = pv::reports::NamedButton(this, "btnSalveaza", QStringLiteral("Salveaza"));
    auto* cancel = pv::reports::NamedButton(this, "btnRenunta", QStringLiteral("Renunta"));
    auto* close = pv::reports::NamedButton(this, "btnInchide", QStringLiteral("Inchide"));
    // The two add buttons share one method: false starts a new hierarchy, true hangs the view
    // under the current link.
    connect(root, &QPushButton::clicked, this, [this] { addLink(false); });
    connect(child, &QPushButton::clicked, this, [this] { addLink(true); });
    connect(del, &QPushButton::clicked, this, [this] { deleteLink(); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    // Cancelling is reading the current link again, which overwrites the edited fields with the
    // stored ones.
    connect(cancel, &QPushButton::clicked, this, [this] { showLink(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Clearing and refilling the tree also changes the current item. Without the guard showLink
    // would query the database in the middle of a fill; readLinks calls it once at the end
    // instead.
    connect(treeLegaturi, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_filling)
            showLink();
    });
    // Double-clicking a column writes it into the condition, with the prefix of the side it
    // belongs to.
    connect(lstCampMaster, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AppendParentColumn(item->text()); });
    connect(lstCampDetaliu, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AppendChildColumn(item->text()); });

    auto* left = new QVBoxLayout;
    left->addWidget(treeLegaturi, 1);
    auto* pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("View"), this));
    pick->addWidget(cbView, 1);
    left->addLayout(pick);
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(root);
    treeButtons->addWidget(child);
    treeButtons->addWidget(del);
    left->addLayout(treeButtons);
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Alias"), edtAlias);
    form->addRow(QStringLiteral("SQL link"), memoLinkSQL);
    right->addLayout(form);
    auto* lists = new QHBoxLayout;
    auto* master = new QVBoxLayout;
    master->addWidget(new QLabel(QStringLiteral("Camp master"), this));
    master->addWidget(lstCampMaster);
    auto* detail = new QVBoxLayout;
    detail->addWidget(new QLabel(QStringLiteral("Camp detaliu"), this));
    detail->addWidget(lstCampDetaliu);
    lists->addLayout(master);
    lists->addLayout(detail);
    right->addLayout(lists, 1);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(save);
    editButtons->addWidget(cancel);
    right->addLayout(editButtons);
    pv::reports::LayOutListAndEntry(this, left, 1, right, 1, close);
    // Without a connection the form opens empty. The designer right is asked for once, here: users
    // without it can browse the links, but the buttons that change them are disabled and both edit
    // fields are read-only.
    if (pv::ProgramConnection()) {
        const bool designer = HasDesignerRight();
        for (auto* b : {root, child, del, save})
            b->setEnabled(designer);
        edtAlias->setReadOnly(!designer);
        memoLinkSQL->setReadOnly(!designer);
        readViews();
        readLinks();
    }
}

// Fills the list of views from which addLink takes its choice. The item's text is the view's name,
// later the basis of the alias, and its data is IdView. Names may repeat, so IdView settles the
// order among equals.
void TFFViewLink::readViews()
{
    cbView->clear();
    const auto rs =
        RequireProgramConnection().select(QStringLiteral("select IdView, Name from Rep_View order by Name, IdView"));
    for (const auto& r : rs.rows)
        cbView->addItem(r.value(1).toString(), r.value(0));
}

// Walks the whole tree, all levels included, and compares the id kept under UserRole in column 0.
// Returns null for an id that is not in the tree.
QTreeWidgetItem* TFFViewLink::findItem(int id) const
{
    for (QTreeWidgetItemIterator it(treeLegaturi); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == id)
            return *it;
    return nullptr;
}

// Returns 0 when nothing is selected; callers take any value up to 0 as "no link".
int TFFViewLink::CurrentLinkId() const
{
    QTreeWidgetItem* item = treeLegaturi->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Rebuilds the tree and selects the given link, or the first hierarchy when select is not
// positive. If the id is not found, or the tree is empty, nothing is current and showLink just
// leaves the fields empty.
void TFFViewLink::readLinks(int select)
{
    m_filling = true;
    treeLegaturi->clear();
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select L.IdViewLink, coalesce(L.IdViewLinkParent, 0), V.Name, L.Alias, L.ParentHistory "
                       "from Rep_ViewLink L inner join Rep_View V on V.IdView = L.IdView order by L.IdViewLink"));
    // The 4 is the position of ParentHistory in the select above and must follow any change to its
    // columns. Parents have to come first because findItem sees just the items already added; a
    // child met before its parent would end up at the top level.
    const auto rows = DesignerLinksParentsFirst(rs, 4);
    for (const auto& r : rows) {
        QTreeWidgetItem* parent = r.value(1).toInt() > 0 ? findItem(r.value(1).toInt()) : nullptr;
        // Constructing the item with a parent or with the tree both inserts it and hands over its
        // ownership.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeLegaturi);
        item->setText(0, r.value(2).toString());
        item->setText(1, r.value(3).toString());
        item->setData(0, Qt::UserRole, r.value(0));
    }
    treeLegaturi->expandAll();
    QTreeWidgetItem* current = select > 0 ? findItem(select) : treeLegaturi->topLevelItem(0);
    treeLegaturi->setCurrentItem(current);
    // Lowered before the explicit call, so later selections by the user load their link again.
    m_filling = false;
    showLink();
}

// Everything is cleared first, so with no selection, or a link that has been deleted meanwhile,
// nothing of the previous one stays on screen.
void TFFViewLink::showLink()
{
    edtAlias->clear();
    memoLinkSQL->clear();
    lstCampMaster->clear();
    lstCampDetaliu->clear();
    const int id = CurrentLinkId();
    if (id <= 0)
        return;
    auto& con = RequireProgramConnection();
    // The second IdView is that of the parent link. The left join keeps the row for a top link,
    // which has no parent, and gives null there.
    const auto rs = con.select(QStringLiteral("select L.Alias, L.LinkSQL, L.IdView, P.IdView from Rep_ViewLink L "
                                              "left join Rep_ViewLink P on P.IdViewLink = L.IdViewLinkParent "
                                              "where L.IdViewLink = :l"),
                               pv::db::params({{QStringLiteral("l"), id}}));
    if (rs.isEmpty())
        return;
    edtAlias->setText(rs.rows[0].value(0).toString());
    memoLinkSQL->setPlainText(rs.rows[0].value(1).toString());
    // A null view leaves the list empty, which is what happens to "Camp master" for a top link.
    auto fill = [&](QListWidget* list, const QVariant& view) {
        if (view.isNull())
            return;
        const auto cols = con.select(QStringLiteral("select DBName from Rep_ViewField where IdView = :v "
                                                    "order by Caption, IdField"),
                                     pv::db::params({{QStringLiteral("v"), view}}));
        for (const auto& c : cols.rows)
            list->addItem(c.value(0).toString());
    };
    // The link's own view supplies the detail columns and the parent's view the master ones.
    fill(lstCampDetaliu, rs.rows[0].value(2));
    fill(lstCampMaster, rs.rows[0].value(3));
}

// Adds to the end of the text, wherever the cursor is, and puts in no operator. Starting from an
// empty condition, a double click on Cod gives "[p].Cod"; after typing " = ", a double click on
// Cod in the other list completes "[p].Cod = [c].Cod".
void TFFViewLink::AppendParentColumn(const QString& column)
{
    memoLinkSQL->setPlainText(memoLinkSQL->toPlainText() + QStringLiteral("[p].") + column);
}

// The counterpart for the current link's own view, marked [c].
void TFFViewLink::AppendChildColumn(const QString& column)
{
    memoLinkSQL->setPlainText(memoLinkSQL->toPlainText() + QStringLiteral("[c].") + column);
}

// Stores the view chosen in cbView as a new link. Does nothing when no view is chosen, or when a
// child is asked for with no link selected.
void TFFViewLink::addLink(bool child)
{
    if (cbView->currentIndex() < 0)
        return;
    const int parent = child ? CurrentLinkId() : 0;
    if (child && parent <= 0)
        return;
    auto& con = RequireProgramConnection();
    try {
        pv::db::TransactionScope tran(con);
        // The id is needed before the insert, because the link's own history and, for a top link,
        // its IdMasterLink contain it.
        const int id = pv::GetNextId(QStringLiteral("Rep_ViewLink"));
        // The history is the path of ids from the top link down to this one. A new top link 12
        // gets ";12" and is its own master; added under link 7 with history ";3;7" and master 3,
        // it gets ";3;7;12" and master 3.
        QString history = QStringLiteral(";%1").arg(id);
        QVariant master = id;
        if (parent > 0) {
            const auto p = con.select(QStringLiteral("select ParentHistory, IdMasterLink from Rep_ViewLink "
                                                     "where IdViewLink = :p"),
                                      pv::db::params({{QStringLiteral("p"), parent}}));
            // The parent may have been deleted since the tree was read; the method then leaves
            // before anything is inserted.
            if (p.isEmpty())
                return;
            history = p.rows[0].value(0).toString() + history;
            master = p.rows[0].value(1);
        }
        // The alias starts as the object's name made a plain name.
        QString alias = cbView->currentText();
        // Anything but ASCII letters, digits and the underscore becomes an underscore, and a
        // leading digit gets a V in front: "Stoc curent" gives "Stoc_curent", "2Stoc" gives
        // "V2Stoc". The result fits the pattern that Save demands.
        alias.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
        if (alias.isEmpty() || alias[0].isDigit())
            alias.prepend(QLatin1Char('V'));
        // The condition starts as null and is filled in later through Save. A top link's parent is
        // bound as a null typed as an integer.
        con.execute(QStringLiteral("insert into Rep_ViewLink (IdViewLink, IdView, IdViewLinkParent, IsChildMandatory, "
                                   "LinkSQL, ParentHistory, Alias, IdMasterLink) "
                                   "values (:i, :v, :p, 0, null, :h, :a, :m)"),
                    pv::db::params({{QStringLiteral("i"), id},
                                    {QStringLiteral("v"), cbView->currentData()},
                                    {QStringLiteral("p"), parent > 0 ? QVariant(parent) : QVariant(QMetaType(QMetaType::Int))},
                                    {QStringLiteral("h"), history},
                                    {QStringLiteral("a"), alias},
                                    {QStringLiteral("m"), master}}));
        tran.commit();
        // Read after the commit, so the new link is in the result and becomes the current one,
        // ready for its condition to be entered.
        readLinks(id);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

// Writes just the alias and the condition of the current link. Its view and its place in the
// hierarchy are set when it is added, so the view chosen in cbView plays no part here. Returns
// false when no link is selected, the alias is refused or the update fails.
bool TFFViewLink::Save()
{
    const int id = CurrentLinkId();
    if (id <= 0)
        return false;
    // A letter or underscore, then letters, digits or underscores: "Stoc_2" passes, while "2Stoc",
    // "Stoc curent" and an empty alias do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString alias = edtAlias->text().trimmed();
    // The alias is written into every statement that joins the link.
    if (!plain.match(alias).hasMatch()) {
        ShowMessage(QStringLiteral("Numele \"%1\" nu poate fi folosit in rapoarte!").arg(alias), MessageKind::Warning);
        return false;
    }
    try {
        // A condition of nothing but white space is stored as null, not as an empty text;
        // otherwise it is stored trimmed.
        RequireProgramConnection().execute(
            QStringLiteral("update Rep_ViewLink set Alias = :a, LinkSQL = :s where IdViewLink = :l"),
            pv::db::params({{QStringLiteral("a"), alias},
                            {QStringLiteral("s"), memoLinkSQL->toPlainText().trimmed().isEmpty()
                                                      ? QVariant(QMetaType(QMetaType::QString))
                                                      : QVariant(memoLinkSQL->toPlainText().trimmed())},
                            {QStringLiteral("l"), id}}));
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return false;
    }
    // Refreshes the alias shown in the tree and keeps the saved link selected. After a failed
    // update this is skipped, so the user's text stays in the fields.
    readLinks(id);
    return true;
}

// Any answer other than Yes stops before the database is touched.
void TFFViewLink::deleteLink()
{
    const int id = CurrentLinkId();
    if (id <= 0)
        return;
    if (ShowMessage(QStringLiteral("Se vor sterge toate inregistrarile legate de ierarhia stearsa!\r\nDoriti sa continuati?"),
                    MessageKind::Warning, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    auto& con = RequireProgramConnection();
    try {
        // The deletion runs inside one transaction and counts once it is committed; on an error
        // the tree is left as it was.
        pv::db::TransactionScope tran(con);
        DeleteDesignerLink(con, id);
        tran.commit();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return;
    }
    // The deleted link can no longer be selected, so no id is passed on.
    readLinks();
}

} // namespace pv::reports

#include "moc_FViewLink.cpp"
