/*
 * Builds and drives the budget page: three linked grids for the cost centres, value rows and
 * accounts, with one toolbar for their row actions. The constructor creates the widgets and their
 * data sources, but the sources get their data sets only in FormCreate, once the business object
 * can be asked for them. Button, key and toolbar handlers look the business object up again when
 * they run and leave the work to it. The allocated columns stay hidden until the business object
 * reports through OnAllocatedValuesShown that the values are there, and each showing of the detail
 * page hides them again.
 */
#include "ledger/budgets/FBugete.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "ledger/allocation/AllocationRows.h"
#include "ledger/budgets/BOBugete.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// The object name matters beyond lookup in the form: HeadPlaceholder compares it with the
// placeholder's name to decide which editor to hand out.
QDateEdit* MakeDateEdit(const char* name, QWidget* owner)
{
    auto* e = new QDateEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// Green below the planned value, red from it on.
QColor PlanColour(const QVariant& allocated, const QVariant& planned)
{
    // The comparison is strict, so the limit itself counts as reached: 80 allocated of 100 planned
    // is green, 100 of 100 is red.
    return allocation::moneyOf(allocated) < allocation::moneyOf(planned) ? QColor(Qt::darkGreen) : QColor(Qt::red);
}

} // namespace

TFFBugete::TFFBugete(QObject* owner) : TFFMasterDetail(owner)
{
    // Created here rather than in FormCreate, because HeadPlaceholder hands out these two editors
    // and reads their object names.
    dtAlocatInceput = MakeDateEdit("dtAlocatInceput", this);
    dtAlocatSfarsit = MakeDateEdit("dtAlocatSfarsit", this);
    auto* refresh = new QAction(QStringLiteral(" Refresh valori alocate"), this);
    refresh->setObjectName(QStringLiteral("acRefreshAlocate"));
    // The dates are read when the action runs, so a range the user has changed is the one that is
    // used.
    SetActionHandler(refresh, [this] {
        if (auto* bo = Bugete())
            bo->RefreshAllocatedValues(dtAlocatInceput->date(), dtAlocatSfarsit->date());
    });

    m_dsCentre = new wdg::DataSource(this);
    m_dsValori = new wdg::DataSource(this);
    m_dsConturi = new wdg::DataSource(this);
    QWidget* host = pnlDetailGrid();
    // The inherited single detail grid gives way to the three grids added to the same host. It is
    // only hidden, so inherited code can still reach it.
    DBGrid2()->hide();
    grdCentre = addGrid(QStringLiteral("grdCentre"), m_dsCentre, host);
    grdCentre->setReadOnly(true);
    // Read-only whatever the page's editability: its rows change through
    // the navigator and the name's button only.
    grdCentre->setTag(1);
    grdCentre->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblCentruCost = new QLabel(QStringLiteral("Centru cost:"), host);
    lblCentruCost->setObjectName(QStringLiteral("lblCentruCost"));
    host->layout()->addWidget(lblCentruCost);
    grdValori = addGrid(QStringLiteral("grdValori"), m_dsValori, host);
    grdConturi = addGrid(QStringLiteral("grdConturi"), m_dsConturi, host);

    grdCentre->columns().add(QStringLiteral("Name"), QStringLiteral("Centre cost|Denumire centru cost"), 220);
    // Hidden from the user, but ValoareLinie is the planned value that the colour of a centre's
    // row is judged against in FormCreate.
    grdCentre->columns().add(QStringLiteral("ValoareLinie"), QStringLiteral("Centre cost|Valoare linie"), 100)
        ->setVisible(false);
    grdCentre->columns().add(QStringLiteral("ValoareTotala"), QStringLiteral("Centre cost|Valoare totala"), 100);
    grdCentre->columns().add(QStringLiteral("ValoareAlocata"), QStringLiteral("Centre cost|Valoare alocata"), 100);
    grdValori->columns().add(QStringLiteral("Descriere"), QStringLiteral("Descriere"), 200);
    grdValori->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 100);
    grdValori->columns().add(QStringLiteral("ValoareAlocata"), QStringLiteral("Valoare alocata"), 100)->setReadOnly(true);
    grdConturi->columns().add(QStringLiteral("NumeCont"), QStringLiteral("Conturi"), 250);
    grdConturi->columns().add(QStringLiteral("ValoareAlocata"), QStringLiteral("Valoare alocata"), 100)
        ->setReadOnly(true);

    // The navigators of the three grids.
    struct Nav {
        const char* name;
        const char* caption;
        std::function<void(TFBOBugete*)> run;
    };
    auto* bar = new QToolBar(host);
    bar->setObjectName(QStringLiteral("tbBugete"));
    // The cast relies on the host's layout being a box layout. Index 0 puts the bar ahead of the
    // grids and the label already added.
    static_cast<QBoxLayout*>(host->layout())->insertWidget(0, bar);
    for (const Nav& n : {
             Nav{"acAdaugaCentru", "Adauga centru cost", [](TFBOBugete* bo) { bo->AddCostCentre(); }},
             Nav{"acStergeCentru", "Sterge centru cost", [](TFBOBugete* bo) { bo->DeleteCostCentre(); }},
             // The new row is posted at once (its value 0): the value is then
             // typed over it like any other.
             Nav{"acAdaugaValoare", "Adauga valoare", [](TFBOBugete* bo) {
                     bo->ValueRows()->append();
                     bo->ValueRows()->post();
                 }},
             Nav{"acStergeValoare", "Sterge valoare", [](TFBOBugete* bo) {
                     if (!bo->ValueRows()->isEmpty())
                         bo->ValueRows()->deleteRecord();
                 }},
             // The new row takes its account from the picker at once; a
             // picker closed without one drops the row again.
             Nav{"acAdaugaCont", "Adauga cont", [](TFBOBugete* bo) {
                     ds::DataSet* rows = bo->AccountRows();
                     rows->append();
                     // ChooseAccount must take the row out of the Insert state for it to be kept.
                     // A row still in Insert afterwards is cancelled, both when the picker returns
                     // without a choice and when an error is thrown.
                     try {
                         bo->ChooseAccount(0);
                     } catch (...) {
                         if (rows->state() == ds::DataSetState::Insert)
                             rows->cancel();
                         // Thrown on after the clean-up, so that the caller still learns of the
                         // error.
                         throw;
                     }
                     if (rows->state() == ds::DataSetState::Insert)
                         rows->cancel();
                 }},
             Nav{"acStergeCont", "Sterge cont", [](TFBOBugete* bo) {
                     if (!bo->AccountRows()->isEmpty())
                         bo->AccountRows()->deleteRecord();
                 }},
         }) {
        auto* a = new QAction(QLatin1String(n.caption), this);
        a->setObjectName(QLatin1String(n.name));
        // The handler outlives the loop, while n refers to an element of a temporary list. Each
        // action therefore captures its own copy of the function, not a reference to n.
        const auto run = n.run;
        SetActionHandler(a, [this, run] {
            if (auto* bo = Bugete())
                run(bo);
        });
        bar->addAction(a);
    }
    LoadClassResource(this, &staticMetaObject);
}

// The grid goes to the end of the parent's layout, so the order of the calls is the order on the
// page. This is why lblCentruCost, added between two calls, stands between the centres and the
// values.
wdg::DBGrid* TFFBugete::addGrid(const QString& name, wdg::DataSource* source, QWidget* parent)
{
    auto* g = new wdg::DBGrid(parent);
    g->setObjectName(name);
    g->setDataSource(source);
    parent->layout()->addWidget(g);
    return g;
}

QWidget* TFFBugete::HeadPlaceholder(const QString& name, QWidget* parent)
{
    // Matching by name moves the existing editor into the head, so the page keeps using the same
    // two objects through its fields. Other names are left to the inherited form.
    for (QDateEdit* e : {dtAlocatInceput, dtAlocatSfarsit})
        if (name == e->objectName()) {
            e->setParent(parent);
            return e;
        }
    return TFFMasterDetail::HeadPlaceholder(name, parent);
}

TFBOBugete* TFFBugete::Bugete() const { return qobject_cast<TFBOBugete*>(BO); }

void TFFBugete::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = Bugete();
    // Without the business object the sources stay unconnected and none of the hooks below are
    // set.
    if (!bo)
        return;
    m_dsCentre->setDataSet(bo->MasterXCentreCost());
    m_dsValori->setDataSet(bo->ValueRows());
    m_dsConturi->setDataSet(bo->AccountRows());
    if (wdg::GridColumn* c = grdCentre->columns().find(QStringLiteral("Name"))) {
        c->setEllipsisButton(true);
        c->setEllipsisViewOnly(false);
        // Unlike the account button below, this one has no readOnly() check: grdCentre is
        // read-only from the constructor on, so such a check would block every replacement.
        c->setOnEllipsis([this] {
            RunShowingErrors([this] {
                if (auto* b = Bugete())
                    b->ReplaceCostCentre();
            });
        });
    }
    if (wdg::GridColumn* c = grdConturi->columns().find(QStringLiteral("NumeCont"))) {
        c->setEllipsisButton(true);
        c->setOnEllipsis([this] {
            if (grdConturi->readOnly())
                return;
            // The 0 means that no key was typed; GridKeyDown passes the digit instead.
            RunShowingErrors([this] {
                if (auto* b = Bugete())
                    b->ChooseAccount(0);
            });
        });
    }
    // The centre is measured by its line value, not by the total shown in ValoareTotala.
    grdCentre->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        style.foreground = PlanColour(cell.value(QStringLiteral("ValoareAlocata")), cell.value(QStringLiteral("ValoareLinie")));
    });
    grdValori->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        style.foreground = PlanColour(cell.value(QStringLiteral("ValoareAlocata")), cell.value(QStringLiteral("Valoare")));
    });
    // An inactive or empty list of centres gives just "Centru cost:", so the label doesn't keep
    // the name of a centre that is gone. With a centre named Depozit it reads "Centru cost:
    // Depozit".
    auto caption = [this] {
        auto* b = Bugete();
        const QString name = b && b->MasterXCentreCost()->isActive() && !b->MasterXCentreCost()->isEmpty()
            ? b->MasterXCentreCost()->fieldByName(QStringLiteral("Name"))->asString()
            : QString();
        lblCentruCost->setText(QStringLiteral("Centru cost:") + (name.isEmpty() ? QString() : QLatin1Char(' ') + name));
    };
    connect(m_dsCentre, &wdg::DataSource::dataChanged, this, caption);
    // The business object keeps this callback, which captures the form and so needs the form to be
    // alive when it is called.
    bo->OnAllocatedValuesShown = [this] { ShowAllocatedColumns(true); };
    // A value row is posted as soon as its cell is left, so that the totals
    // follow.
    connect(grdValori->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        auto* b = Bugete();
        ds::DataSet* values = b ? b->ValueRows() : nullptr;
        // An editor can also close with nothing pending, and a row in Browse state has nothing to
        // post.
        if (values && values->isActive() && values->state() != ds::DataSetState::Browse)
            RunShowingErrors([values] { values->post(); });
    });
    ShowAllocatedColumns(false);
}

void TFFBugete::ShowAllocatedColumns(bool Show)
{
    for (wdg::DBGrid* g : {grdCentre, grdValori, grdConturi})
        if (wdg::GridColumn* c = g->columns().find(QStringLiteral("ValoareAlocata")))
            c->setVisible(Show);
}

void TFFBugete::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    // Values shown for an earlier range or budget would not belong to the page now opened, so they
    // disappear until they are refreshed.
    ShowAllocatedColumns(false);
    auto* bo = Bugete();
    if (!bo || !bo->Master()->isActive())
        return;
    const QDate today = QDate::currentDate();
    const QVariant start = bo->Master()->fieldByName(QStringLiteral("DataStart"))->value();
    const QVariant end = bo->Master()->fieldByName(QStringLiteral("DataEnd"))->value();
    // The range starts out as the budget's own period, with today in place of a missing end. A
    // budget from 01/01/2024 without DataEnd gives 01/01/2024 to today.
    dtAlocatInceput->setDate(start.isNull() ? today : start.toDateTime().date());
    dtAlocatSfarsit->setDate(end.isNull() ? today : end.toDateTime().date());
}

bool TFFBugete::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    const bool digit = (Key >= Qt::Key_0 && Key <= Qt::Key_9);
    // A plain digit in the accounts grid opens the choice of account with that digit. With Ctrl or
    // Shift held, or in a read-only grid, the key goes to the inherited handling.
    if (Grid == grdConturi && digit && !(Shift & (Qt::ControlModifier | Qt::ShiftModifier)) && !grdConturi->readOnly()) {
        RunShowingErrors([this, Key] {
            if (auto* bo = Bugete())
                bo->ChooseAccount(Key);
        });
        // Reports the key as handled even if the choice failed and its error was shown, so the
        // digit isn't processed a second time.
        return true;
    }
    return TFFMasterDetail::GridKeyDown(Grid, Key, Shift);
}

void TFFBugete::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Enter anywhere posts a pending value row (its totals follow).
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && Bugete()) {
        ds::DataSet* values = Bugete()->ValueRows();
        // Posting needs an open data set with a change under way. The key is passed on unchanged
        // afterwards, so Enter keeps its inherited effect.
        if (values->isActive() && values->state() != ds::DataSetState::Browse)
            RunShowingErrors([values] { values->post(); });
    }
    TFFMasterDetail::FormKeyDown(Key, Shift);
}

} // namespace pv

#include "moc_FBugete.cpp"
