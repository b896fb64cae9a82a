/*
 * Draws the nodes of the chosen version as a tree built from the master dataset, and lists under
 * it the staff of the focused node. A date refills the version list, a chosen version is written
 * to the business object's Fake dataset, and both paths end in RebuildChart, which makes every
 * tree item anew. Edits go to the dataset first and the chart is then redrawn from it, so the tree
 * is never the source of the structure. The m_filling flag keeps the version box's own signals
 * from acting while it is being refilled.
 */
#include "payroll/hr/FOrganigrama.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

#include <QDropEvent>
#include <functional>

#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/FBaseForm.h"
#include "payroll/hr/HrCommon.h"
#include "payroll/hr/BOOrganigrama.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Column 0 of an item carries three values besides its text: IdElemDic under Qt::UserRole for the
// staff query, IdFunctiuni under NodeRole to find the row, and the bare name under NameRole,
// because staff names are appended to the visible text.
constexpr int NodeRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;

// The chart's tree: a node dropped on another becomes its child, dropped
// on the empty area a top node; the form moves it in the data and draws
// the chart again.
class ChartTree : public QTreeWidget {
public:
    using Move = std::function<void(const QVariant& node, const QVariant& parent)>;
    ChartTree(QWidget* parent, Move move) : QTreeWidget(parent), m_move(std::move(move))
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::InternalMove);
    }

protected:
    void dropEvent(QDropEvent* event) override
    {
        QTreeWidgetItem* moved = currentItem();
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        // The base handler is not called and the drop is refused, so the view does not take the
        // drag for a completed move and remove the dragged item.
        event->ignore();
        if (!moved || moved == target)
            return;
        // Ids go into the queued call, not item pointers, because the redraw deletes every item.
        // Queuing also lets the drop handling finish before the tree is cleared.
        const QVariant node = moved->data(0, NodeRole);
        const QVariant parent = target ? target->data(0, NodeRole) : QVariant();
        // The form redraws the tree; the view must not move its item too.
        QMetaObject::invokeMethod(this, [this, node, parent] { m_move(node, parent); }, Qt::QueuedConnection);
    }

private:
    Move m_move;
};

} // namespace

QColor TFFOrganigrama::ChartColor(int level)
{
    // ChartImage folds the deeper levels together: level 5 gives 3 and falls to the default,
    // yellow.
    switch (ChartImage(level)) {
    case 0:
        return QColor(Qt::red);
    case 1:
        return QColor(Qt::cyan);
    case 2:
        return QColor(Qt::green);
    default:
        return QColor(Qt::yellow);
    }
}

TFFOrganigrama::TFFOrganigrama(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFOrganigrama"));
    auto* row = new QWidget(ClientArea());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_date = new QDateEdit(QDate::currentDate(), row);
    m_date->setObjectName(QStringLiteral("Data"));
    m_versions = new QComboBox(row);
    m_versions->setObjectName(QStringLiteral("cbVersiune"));
    m_versions->setToolTip(QStringLiteral("Selectati versiunea"));
    layout->addWidget(m_date);
    layout->addWidget(m_versions, 1);
    // The helper may hold the constructor's locals by reference since it is called only here; the
    // click handler outlives the constructor and therefore copies run.
    const auto button = [&](const char* name, const char* caption, auto run) {
        auto* b = new QPushButton(QString::fromLatin1(caption), row);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, run] {
            if (BOOrganigrama()) {
                run(*BOOrganigrama());
                RebuildChart();
            }
        });
    };
    button("btnAdaugaVersiune", "Adauga versiune", [](TFBOOrganigrama& b) { b.AdaugaVersiune(); });
    button("btnStergeVersiune", "Sterge versiunea", [](TFBOOrganigrama& b) { b.StergeVersiune(); });
    // Parent -1 and level 0 ask for a top node, where AddSubordinate passes the focused node and
    // its level plus one.
    button("btnAdaugaFunctie", "Adauga functie", [](TFBOOrganigrama& b) { b.InsertNod(-1, 0); });
    // These buttons run members that check their own preconditions and redraw when they need to,
    // so no rebuild follows the call here.
    const auto own = [&](const char* name, const char* caption, void (TFFOrganigrama::*run)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), row);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, run] { RunShowingErrors([this, run] { (this->*run)(); }); });
    };
    own("btnAdaugaSubordonata", "Adauga functie subordonata", &TFFOrganigrama::AddSubordinate);
    own("btnStergeFunctie", "Sterge functie", &TFFOrganigrama::DeleteFocused);
    own("btnAdaugaNomenclator", "Adauga functie in nomenclator", &TFFOrganigrama::AddToDictionary);
    ClientArea()->layout()->addWidget(row);
    // The result of MoveNode is dropped: after a refused move the chart is still right, since the
    // tree itself moved nothing.
    m_chart = new ChartTree(ClientArea(), [this](const QVariant& node, const QVariant& parent) {
        RunShowingErrors([&] { MoveNode(node, parent); });
    });
    m_chart->setObjectName(QStringLiteral("Organigrama"));
    m_chart->setHeaderLabel(QStringLiteral("Organigrama"));
    ClientArea()->layout()->addWidget(m_chart);
    m_staffTitle = new QLabel(ClientArea());
    m_staffTitle->setObjectName(QStringLiteral("lblFunctie"));
    ClientArea()->layout()->addWidget(new QLabel(QStringLiteral("Lista salariatilor care au ocupat/ocupa functia"),
        ClientArea()));
    ClientArea()->layout()->addWidget(m_staffTitle);
    m_dsStaff = new wdg::DataSource(this);
    m_staff = new wdg::DBGrid(ClientArea());
    m_staff->setObjectName(QStringLiteral("DBGridSalariati"));
    m_staff->setDataSource(m_dsStaff);
    m_staff->setReadOnly(true);
    SetControlTag(m_staff, 1);
    m_staff->columns().add(QStringLiteral("Nume"), QStringLiteral("Salariat"), 200);
    m_staff->columns().add(QStringLiteral("data_inceput"), QStringLiteral("De la"), 90);
    m_staff->columns().add(QStringLiteral("data_sfarsit"), QStringLiteral("Pana la"), 90);
    ClientArea()->layout()->addWidget(m_staff);
    connect(m_chart, &QTreeWidget::currentItemChanged, this, [this] { RunShowingErrors([this] { ShowStaff(); }); });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_filling)
            RefreshVersions(QDateTime(d, QTime()));
    });
    connect(m_versions, &QComboBox::currentIndexChanged, this, [this](int index) {
        TFBOOrganigrama* bo = BOOrganigrama();
        // Emptying the box gives index -1, and the first entry added to an empty box becomes
        // current by itself. Neither is a choice of the user, so neither may reach the data.
        if (m_filling || !bo || index < 0)
            return;
        ds::DataSet* fake = bo->Fake();
        // The choice is kept in a single row: appended the first time, edited afterwards, so that
        // repeated choices do not pile up.
        if (fake->isEmpty())
            fake->append();
        else
            fake->edit();
        fake->fieldByName(QStringLiteral("IdVersiune"))->setValue(m_versions->itemData(index));
        fake->post();
        RebuildChart();
    });
    LoadClassResource(this, &staticMetaObject);
}

TFBOOrganigrama* TFFOrganigrama::BOOrganigrama() const { return qobject_cast<TFBOOrganigrama*>(BO); }

void TFFOrganigrama::FormCreate()
{
    TFFMaster::FormCreate();
    // Fills the versions for the day the date box starts with and draws the first chart. It must
    // follow the base call, which makes the business object.
    RefreshVersions(QDateTime(m_date->date(), QTime()));
}

void TFFOrganigrama::RefreshVersions(const QDateTime& date)
{
    TFBOOrganigrama* bo = BOOrganigrama();
    if (!bo)
        return;
    bo->RefreshVersiuni(date);
    m_filling = true;
    m_versions->clear();
    ds::DataSet* v = bo->Versiuni();
    for (v->first(); !v->eof(); v->next())
        m_versions->addItem(v->fieldByName(QStringLiteral("Perioada"))->asString(),
            v->fieldByName(QStringLiteral("IdVersiune"))->value());
    // When the chosen version is not among those offered for the date, findData gives -1 and the
    // box shows no selection.
    m_versions->setCurrentIndex(m_versions->findData(bo->ChosenVersion()));
    // Cleared before the redraw, because ShowStaff, which ends the redraw, empties the staff list
    // while the flag is set.
    m_filling = false;
    RebuildChart();
}

// Works in two passes, first an item for each row and then the links, because a child's row may
// come before its parent's.
void TFFOrganigrama::RebuildChart()
{
    m_chart->clear();
    TFBOOrganigrama* bo = BOOrganigrama();
    if (!bo || !bo->Master()->isActive())
        return;
    ds::DataSet* m = bo->Master();
    // A pending insert or edit is posted before the loop moves the cursor, so the chart is drawn
    // with its values.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    // The node that was current stays current, in the data and on the chart.
    const QVariant current = m->isEmpty() ? QVariant() : m->fieldByName(QStringLiteral("IdFunctiuni"))->value();
    QHash<qint64, QTreeWidgetItem*> items;
    QList<QPair<qint64, qint64>> links;
    for (m->first(); !m->eof(); m->next()) {
        auto* item = new QTreeWidgetItem(QStringList(m->fieldByName(QStringLiteral("Nume"))->asString()));
        item->setData(0, Qt::UserRole, m->fieldByName(QStringLiteral("IdElemDic"))->value());
        item->setData(0, NodeRole, m->fieldByName(QStringLiteral("IdFunctiuni"))->value());
        item->setData(0, NameRole, m->fieldByName(QStringLiteral("Nume"))->asString());
        const qint64 id = m->fieldByName(QStringLiteral("IdFunctiuni"))->value().toLongLong();
        items.insert(id, item);
        const QVariant parent = m->fieldByName(QStringLiteral("IdParinte"))->value();
        links << qMakePair(id, parent.isNull() ? qint64(-1) : parent.toLongLong());
    }
    for (const auto& [id, parent] : links) {
        // A node whose parent is not among the rows goes to the top, so it still shows. With rows
        // 5 (no parent), 7 (parent 5) and 9 (parent 4, absent), 7 goes under 5 while 5 and 9
        // become top nodes.
        if (parent >= 0 && items.contains(parent))
            items[parent]->addChild(items[id]);
        else
            m_chart->addTopLevelItem(items[id]);
    }
    const QDateTime date(m_date->date(), QTime());
    for (QTreeWidgetItem* item : items) {
        // The level is the number of ancestors, which can be counted only once all items are
        // linked.
        int level = 0;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            ++level;
        item->setBackground(0, ChartColor(level));
        // Under each node, the staff who held its function.
        ds::DataSet* staff = bo->Salariati(item->data(0, Qt::UserRole), date);
        if (!staff->isEmpty()) {
            QString text = item->text(0) + QStringLiteral("\n______________\n");
            for (staff->first(); !staff->eof(); staff->next())
                text += QStringLiteral("\n") + staff->fieldByName(QStringLiteral("Nume"))->asString();
            item->setText(0, text);
        }
    }
    m_chart->expandAll();
    if (!current.isNull()) {
        // The loop left the cursor past the last row, so the dataset is put back on the remembered
        // node before the chart is.
        m->locate(QStringLiteral("IdFunctiuni"), current);
        m_chart->setCurrentItem(items.value(current.toLongLong()));
    }
    // Drawing ran the staff query for every node: the list shows the
    // focused one's again.
    ShowStaff();
}

void TFFOrganigrama::ShowStaff()
{
    TFBOOrganigrama* bo = BOOrganigrama();
    QTreeWidgetItem* item = m_chart->currentItem();
    // With nothing to show, the title and the grid are emptied together, so the staff of an
    // earlier node do not stay listed.
    if (!bo || !item || m_filling) {
        m_staffTitle->clear();
        m_dsStaff->setDataSet(nullptr);
        return;
    }
    m_staffTitle->setText(item->data(0, NameRole).toString());
    // The staff are asked for by dictionary element, not by node: two nodes with the same
    // IdElemDic show the same people.
    m_dsStaff->setDataSet(bo->Salariati(item->data(0, Qt::UserRole), QDateTime(m_date->date(), QTime())));
}

QVariant TFFOrganigrama::FocusedNode() const
{
    QTreeWidgetItem* item = m_chart->currentItem();
    return item ? item->data(0, NodeRole) : QVariant();
}

// Gives 0 for a top node and also when nothing is focused, so a caller has to test FocusedNode
// first, as AddSubordinate does.
int TFFOrganigrama::FocusedLevel() const
{
    int level = 0;
    QTreeWidgetItem* item = m_chart->currentItem();
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TFFOrganigrama::AddSubordinate()
{
    TFBOOrganigrama* bo = BOOrganigrama();
    const QVariant node = FocusedNode();
    if (!bo || node.isNull())
        return;
    // For a focused node two levels below the top, the new node is inserted with level 3.
    bo->InsertNod(node.toInt(), FocusedLevel() + 1);
    RebuildChart();
}

void TFFOrganigrama::DeleteFocused()
{
    TFBOOrganigrama* bo = BOOrganigrama();
    QTreeWidgetItem* item = m_chart->currentItem();
    if (!bo || !item)
        return;
    // The item's visible text may go on with the staff list, so the question takes the bare name.
    const QString text = item->data(0, NameRole).toString();
    if (TranslatedMessageDlg(QStringLiteral("Doriti stergerea departamentului/functiei ") + text + QStringLiteral(" ?"),
            MessageKind::Confirmation, MessageButtons::OkCancel)
        != MessageButton::Ok)
        return;
    ds::DataSet* m = bo->Master();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    // Focusing a node on the chart does not move the dataset, so its row is located first; if it
    // is not found, nothing is deleted.
    if (m->locate(QStringLiteral("IdFunctiuni"), item->data(0, NodeRole)))
        m->deleteRecord();
    RebuildChart();
}

void TFFOrganigrama::AddToDictionary()
{
    DictionaryHost* host = dictionaryHost();
    // The button runs this inside RunShowingErrors, which is where the error raised here ends up.
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    // The internal functions' dictionary.
    host->openModalByClass(QStringLiteral("TFFDictionarHR"), this, 0, -513);
    if (TFBOOrganigrama* bo = BOOrganigrama()) {
        ds::DataSet* functions = hr::DS(bo, "qFunctii");
        functions->close();
        functions->open();
    }
}

// Returns true only when the new parent was posted; the chart is redrawn in that case alone.
bool TFFOrganigrama::MoveNode(const QVariant& node, const QVariant& newParent)
{
    TFBOOrganigrama* bo = BOOrganigrama();
    if (!bo || node.isNull() || !bo->Master()->isActive())
        return false;
    ds::DataSet* m = bo->Master();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    // Walk up from the new parent: meeting the node means its own branch.
    QHash<qint64, QVariant> parents;
    for (m->first(); !m->eof(); m->next())
        parents.insert(m->fieldByName(QStringLiteral("IdFunctiuni"))->value().toLongLong(),
            m->fieldByName(QStringLiteral("IdParinte"))->value());
    // With 7 under 5 and 9 under 7, moving 5 under 9 visits 9, 7, 5 and is refused; moving 9 under
    // 5 visits 5 and ends at its null parent. A node dropped on itself is met at the first step. A
    // null new parent skips the loop, and an id without a row yields null and ends it.
    for (QVariant p = newParent; !p.isNull(); p = parents.value(p.toLongLong()))
        if (p.toLongLong() == node.toLongLong())
            return false;
    // Collecting the parents moved the cursor to the end, so the node's row has to be found again
    // before the edit.
    if (!m->locate(QStringLiteral("IdFunctiuni"), node))
        return false;
    m->edit();
    m->fieldByName(QStringLiteral("IdParinte"))->setValue(newParent);
    m->post();
    RebuildChart();
    return true;
}

void TFFOrganigrama::acSalveazaExecute()
{
    TFFMaster::acSalveazaExecute();
    if (BOOrganigrama()) {
        // After the base has saved, the rows are read afresh, and the chart is drawn from what was
        // read back and not from the edited copy.
        BOOrganigrama()->Master()->close();
        BOOrganigrama()->Master()->open();
    }
    RebuildChart();
}

} // namespace pv

#include "moc_FOrganigrama.cpp"
