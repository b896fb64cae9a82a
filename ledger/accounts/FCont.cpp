/*
 * Shows a chart of accounts as a tree next to the list grid, and one account on its own page. The
 * constructor builds the list side, the named actions and the empty data sources; HeadBuilt then
 * looks up the record page's widgets, and FormCreate attaches the datasets of the business object
 * that Chart returns. Typing in the search box moves the master dataset, which also feeds the
 * tree. ShowDetailView and ShowListView switch the tree's source off and on around the account
 * page. Deleting, synchronising and choosing accounts are handed to the business object.
 */
#include "ledger/accounts/FCont.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/BOCont.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Makes a button that stands for an action: a click runs it through ExecuteAction, and later
// changes of the action are copied to the button. Nothing is copied at creation, so the action
// should still be in its default enabled and visible state when it is passed in.
QPushButton* ActionButton(QWidget* parent, QAction* action, const char* name)
{
    auto* b = new QPushButton(action->text(), parent);
    b->setObjectName(QLatin1String(name));
    QObject::connect(b, &QPushButton::clicked, action, [action] { TFFBaseForm::ExecuteAction(action); });
    // The button is the context of this connection, so Qt drops it with the button and the
    // captured pointer is not used afterwards.
    QObject::connect(action, &QAction::changed, b, [b, action] {
        b->setEnabled(action->isEnabled());
        b->setVisible(action->isVisible());
    });
    return b;
}

} // namespace

TFFCont::TFFCont(QObject* owner) : TFFMasterDetail(owner)
{
    // The form owns these sources and they start without a dataset; FormCreate attaches one to
    // each.
    auto makeSource = [this](const char* name) {
        auto* s = new wdg::DataSource(this);
        s->setObjectName(QLatin1String(name));
        return s;
    };
    dsTree = makeSource("dsTree");
    dsFake = makeSource("dsFake");
    dsAccountSystem = makeSource("dsAccountSystem");
    dsAtributList = makeSource("dsAtributList");
    dsCentruCost = makeSource("dsCentruCost");
    dsTipCentruCostList = makeSource("dsTipCentruCostList");

    // The object name of each of these three actions plus "Execute" is the name of an invokable
    // method of this class, so the two names belong together.
    acDeleteMaster = new QAction(QStringLiteral("Sterge cont"), this);
    acDeleteMaster->setObjectName(QStringLiteral("acDeleteMaster"));
    acSyncIFRS = new QAction(QStringLiteral("Sincronizare IFRS"), this);
    acSyncIFRS->setObjectName(QStringLiteral("acSyncIFRS"));
    acPreluareSold = new QAction(QStringLiteral("Preia sold/rulaj parinte"), this);
    acPreluareSold->setObjectName(QStringLiteral("acPreluareSold"));

    // List page: system, IFRS synchronisation, search and delete, and the
    // tree, on the left of the list grid.
    QWidget* list = pnlMaster();
    // The cast is unchecked: it relies on the base form giving this panel a vertical layout.
    auto* listLayout = static_cast<QVBoxLayout*>(list->layout());
    // removeWidget takes the grid out of the layout without deleting it; it is placed again in the
    // new row, to the right of the tree.
    listLayout->removeWidget(DBGrid1());
    auto* row = new QWidget(list);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(row);
    left->setObjectName(QStringLiteral("pnlTree"));
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(QStringLiteral("Sistem contabil"), left));
    cbSistem = new wdg::DBLookupCombo(left);
    cbSistem->setObjectName(QStringLiteral("cbSistem"));
    // The chosen system is written to IdSystem of the Fake dataset, not to the account record; the
    // list source supplies the names and the keys.
    cbSistem->setDataSource(dsFake);
    cbSistem->setDataField(QStringLiteral("IdSystem"));
    cbSistem->setListSource(dsAccountSystem);
    cbSistem->setKeyField(QStringLiteral("IdAccountSystem"));
    cbSistem->setListField(QStringLiteral("Name"));
    cbSistem->setTag(1); // choosing the system is not an edit of the chart
    lv->addWidget(cbSistem);
    lv->addWidget(ActionButton(left, acSyncIFRS, "btnSyncIFRS"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cautare"), left));
    edCautare = new QLineEdit(left);
    edCautare->setObjectName(QStringLiteral("edCautare"));
    search->addWidget(edCautare, 1);
    search->addWidget(ActionButton(left, acDeleteMaster, "btnStergeContLista"));
    lv->addLayout(search);
    DTClientTree1 = new wdg::TDTClientTree(left);
    DTClientTree1->setObjectName(QStringLiteral("DTClientTree1"));
    DTClientTree1->setKeyFieldName(QStringLiteral("IdAccount"));
    DTClientTree1->setParentFieldName(QStringLiteral("IdP"));
    DTClientTree1->setListFieldName(QStringLiteral("Symbol"));
    // A record whose IdP is 0 stands at the top level; one whose IdP is 12 hangs under the record
    // whose IdAccount is 12.
    DTClientTree1->setParentOfRootValue(QStringLiteral("0"));
    DTClientTree1->setUseFilter(true);
    DTClientTree1->setTag(1);
    DTClientTree1->SetDataSource(dsTree);
    lv->addWidget(DTClientTree1, 1);
    // The stretch factors 1 and 2 share the width: of 900 free pixels the tree side gets about 300
    // and the grid about 600.
    h->addWidget(left, 1);
    h->addWidget(DBGrid1(), 2);
    listLayout->addWidget(row, 1);
    connect(edCautare, &QLineEdit::textChanged, this, &TFFCont::SearchChanged);
    edCautare->installEventFilter(this);
    connect(DTClientTree1, &QTreeWidget::itemDoubleClicked, this, [this] { ExecuteAction(acMasterDetail()); });

    // The record page is described in FCont.xml: the account's fields, its
    // revaluation accounts, its buttons and its attributes. The "..." of the
    // parent and of the revaluation accounts choose them in the chart.
    const std::pair<const char*, const char*> choices[] = {
        {"acAlegeParinte", "Parinte"}, {"acAlegeContDebit", "ContDebit"}, {"acAlegeContCredit", "ContCredit"}};
    // Each action passes its own field name on, so acAlegeContDebit ends in
    // ChooseAccount("ContDebit"). The captured name points into a string literal, which outlives
    // the handler. Chart is called when the action runs, not here, where there may be no business
    // object yet.
    for (const auto& [name, field] : choices) {
        auto* choose = new QAction(QStringLiteral("..."), this);
        choose->setObjectName(QLatin1String(name));
        SetActionHandler(choose, [this, field = QLatin1String(field)] { Chart()->ChooseAccount(field); });
    }

    // Below the lines grid ("Tip centru cost"), the split ("Centru cost").
    gridCentruCost = new wdg::DBGrid(pnlDetailGrid());
    gridCentruCost->setObjectName(QStringLiteral("gridCentruCost"));
    gridCentruCost->setDataSource(dsCentruCost);
    pnlDetailGrid()->layout()->addWidget(gridCentruCost);

    // The "..." of the split's cost centre: a double click or Enter on the
    // cell.
    connect(gridCentruCost, &wdg::DBGrid::cellActivated, this, [this] { Chart()->ChooseCostCentre(); });
    // The revaluation accounts show while the account is revalued: on a
    // tick of "Se reevalueaza" once the box has written the field.
    connect(dsMaster(), &wdg::DataSource::dataChanged, this, [this] { updateRevaluationGroup(); });
    // Moving to another record can change IsReev without an edit, so these two signals repeat the
    // same check.
    connect(dsMaster(), &wdg::DataSource::recordChanged, this, [this] { updateRevaluationGroup(); });
    connect(dsMaster(), &wdg::DataSource::scrolled, this, [this] { updateRevaluationGroup(); });

    // Runs last, when the named actions, sources and grids made above already exist under the
    // form.
    LoadClassResource(this, &staticMetaObject);
}

// Finds the record page's widgets by object name once the base has built the head. A name that is
// not found leaves its pointer null, which the code using gridAtribute and gbReevaluare allows
// for.
void TFFCont::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    rgTip = findChild<wdg::DBRadioGroup*>(QStringLiteral("rgTip"));
    chkReev = findChild<wdg::DBCheckBox*>(QStringLiteral("chkReev"));
    gbReevaluare = findChild<QGroupBox*>(QStringLiteral("gbReevaluare"));
    gridAtribute = findChild<wdg::DBGrid*>(QStringLiteral("gridAtribute"));
    // The "..." of the attribute's value: a double click or Enter on the
    // cell.
    if (gridAtribute)
        connect(gridAtribute, &wdg::DBGrid::cellActivated, this, [this](int, int column) {
            // The index is checked before at(), which requires a valid one. The column is
            // recognised by its field, so changing the column order does not break the choice.
            if (column >= 0 && column < gridAtribute->columns().count()
                && gridAtribute->columns().at(column)->fieldName() == QLatin1String("ImplicitValue"))
                Chart()->ChooseAttributeValue();
        });
}

// Throws instead of returning null, so callers use the result without a check. It must not be
// called before BO is set.
TFBOCont* TFFCont::Chart() const
{
    auto* bo = qobject_cast<TFBOCont*>(BO);
    if (!bo)
        throw std::logic_error("TFFCont without its chart of accounts");
    return bo;
}

void TFFCont::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOCont* bo = Chart();
    dsFake->setDataSet(bo->Fake());
    dsAccountSystem->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("AccountSystem")));
    dsAtributList->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("AtributList")));
    dsCentruCost->setDataSet(bo->CentruCost());
    dsTipCentruCostList->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("TipCentruCostList")));
    dsTree->setDataSet(bo->Master());
    updateRevaluationGroup();
}

// Shows the revaluation group while IsReev is 1 on the current account. A missing, closed or empty
// dataset hides it, and the order of the tests keeps fieldByName from being reached without a row.
void TFFCont::updateRevaluationGroup()
{
    if (!gbReevaluare)
        return;
    ds::DataSet* m = dsMaster()->dataSet();
    const bool revalued = m && m->isActive() && !m->isEmpty()
                          && m->fieldByName(QStringLiteral("IsReev"))->asInteger() == 1;
    gbReevaluare->setVisible(revalued);
}

// Moves the cursor of the master dataset rather than selecting a tree item directly. While the
// master is closed, typing does nothing.
void TFFCont::SearchChanged(const QString& Text)
{
    ds::DataSet* m = dsMaster()->dataSet();
    if (m && m->isActive())
        LocateTextPrefix(m, m->findField(QStringLiteral("Symbol")), Text);
}

bool TFFCont::eventFilter(QObject* watched, QEvent* event)
{
    // Every key pressed in "Cautare" also goes to the tree, so the arrow
    // keys move in it.
    if (watched == edCautare && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        switch (ke->key()) {
        // These six keys are taken from the search box, so Left and Right move in the tree and not
        // the caret. Other keys go on to the base filter.
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_PageUp: case Qt::Key_PageDown: {
            // sendEvent delivers at once and does not take ownership, so an event on the stack is
            // enough.
            QKeyEvent copy(QEvent::KeyPress, ke->key(), ke->modifiers());
            QApplication::sendEvent(DTClientTree1, &copy);
            return true;
        }
        default:
            break;
        }
    }
    return TFFMasterDetail::eventFilter(watched, event);
}

void TFFCont::ShowDetailView()
{
    // The tree stops following the list while one account is shown.
    dsTree->setEnabled(false);
    TFFMasterDetail::ShowDetailView();
    // Set after the base call, so that the base's own switch to the page cannot show the action
    // again.
    acAddMasterFromDetail()->setVisible(false);
    updateRevaluationGroup();
}

void TFFCont::ShowListView()
{
    // The reverse order of ShowDetailView: the list is back before the tree follows the dataset
    // again.
    TFFMasterDetail::ShowListView();
    dsTree->setEnabled(true);
}

void TFFCont::OpenDocument(int IdSpatiu, int IdDocument)
{
    resize(930, 730);
    TFFMasterDetail::OpenDocument(IdSpatiu, IdDocument);
}

// Asks, deletes and then reports. An exception from DeleteAccount skips the change of view and the
// success message.
void TFFCont::acDeleteMasterExecute()
{
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti contul?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // Read before the deletion, as the view on screen decides whether to go back to the list
    // afterwards.
    const bool wasInDetail = InDetailView;
    Chart()->DeleteAccount();
    if (wasInDetail) {
        ShowListView();
        // The form changes its view directly here, so the business object's two mode flags are set
        // to match by hand.
        Chart()->InDetail = false;
        Chart()->ListMode = true;
    }
    ShowMessage(Translate(QStringLiteral("Contul s-a sters cu succes!")));
}

void TFFCont::acSyncIFRSExecute() { Chart()->SyncIFRS(); }
void TFFCont::acPreluareSoldExecute() { Chart()->TakeOverParentBalances(); }

} // namespace pv

#include "moc_FCont.cpp"
