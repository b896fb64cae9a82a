/*
 * Lays out the validation screen as a splitter, with the runs on the left and the findings above
 * their documents on the right. The constructor builds the commands, grids and empty data sources;
 * FormCreate attaches the datasets of TFBOValidari and asks it for the newest run. The commands
 * pass straight to the business object, and ActionList1Update keeps them and the documents grid in
 * line with what is loaded.
 */
#include "ledger/validations/FValidari.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/forms/FBusinessForm.h"
#include "ledger/validations/BOValidari.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFValidari::TFFValidari(QObject* owner) : TFFMaster(owner)
{
    // Makes a named action that calls run with the business object. The object is looked up at
    // each trigger, not here, so the constructor can finish before BO is set, and a trigger
    // without one does nothing. run is captured by value because the handler outlives this call.
    const auto command = [this](const QString& caption, const char* name, std::function<void(TFBOValidari*)> run) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        SetActionHandler(a, [this, run] {
            if (TFBOValidari* bo = Validari())
                run(bo);
        });
        return a;
    };
    QAction* valideaza = command(QStringLiteral("Valideaza"), "acValideaza", [](TFBOValidari* bo) { bo->RunValidation(); });
    valideaza->setToolTip(QStringLiteral("Revalideaza"));
    QAction* reciteste = command(QStringLiteral("Reciteste documente"), "acRecitesteDocumente",
                                 [](TFBOValidari* bo) { bo->ReloadDocuments(); });
    QAction* vezi = command(QStringLiteral("Vezi document"), "acVeziDocument", [](TFBOValidari* bo) { bo->OpenDocument(); });
    QAction* navigheaza = command(QStringLiteral("Navigheaza"), "acNavigheaza", [](TFBOValidari* bo) { bo->ShowMap(); });

    // The runs on the left, the findings and their documents on the right.
    auto* split = new QSplitter(Qt::Horizontal, ClientArea());
    split->setObjectName(QStringLiteral("splValidari"));
    DBGrid1()->setToolTip(QStringLiteral("Filtrati pentru a vedea istoricul validarilor"));
    // Added first so that the runs take index 0. The right pane, created with the splitter as its
    // parent, is then inserted by Qt at index 1, which setStretchFactor below relies on.
    split->addWidget(DBGrid1());
    auto* right = new QWidget(split);
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    QToolBar* checksBar = MakeToolBar(right, QStringLiteral("tbValidari"), {valideaza});
    checksBar->addWidget(new QLabel(QStringLiteral("Validari"), checksBar));
    r->addWidget(checksBar);
    m_dsVerificari = new wdg::DataSource(this);
    grdVerificari = new wdg::DBGrid(right);
    grdVerificari->setObjectName(QStringLiteral("grdVerificari"));
    grdVerificari->setDataSource(m_dsVerificari);
    grdVerificari->setReadOnly(true);
    grdVerificari->columns().add(QStringLiteral("Nume"), QStringLiteral("Tip"), 120);
    grdVerificari->columns().add(QStringLiteral("Descriere"), QStringLiteral("Descriere"), 300);
    grdVerificari->columns().add(QStringLiteral("TipAvertizare"), QStringLiteral("Tip avertizare"), 90);
    // The colour comes from the row's Status, not from the cell's own column, so the whole row is
    // painted alike. Status has no column in this grid. A null Status converts to 0 and gets the
    // error colour.
    grdVerificari->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        style.background = CheckColour(cell.value(QStringLiteral("Status")).toInt());
    });
    // Both grids have stretch 1 and so share the free height equally, while the toolbars keep
    // their own.
    r->addWidget(grdVerificari, 1);
    QToolBar* docsBar = MakeToolBar(right, QStringLiteral("tbDocumente"), {reciteste});
    docsBar->addWidget(new QLabel(QStringLiteral("Documente"), docsBar));
    r->addWidget(docsBar);
    m_dsDocumente = new wdg::DataSource(this);
    grdDocumente = new wdg::DBGrid(right);
    grdDocumente->setObjectName(QStringLiteral("grdDocumente"));
    grdDocumente->setDataSource(m_dsDocumente);
    grdDocumente->setToolTip(QStringLiteral("Click dreapta pentru detalii"));
    // Read-only is set column by column here, because "Rezolvat" in the same grid has to stay
    // editable.
    grdDocumente->columns().add(QStringLiteral("TranDoc"), QStringLiteral("Tip doc"), 150)->setReadOnly(true);
    grdDocumente->columns().add(QStringLiteral("Numar"), QStringLiteral("Numar"), 90)->setReadOnly(true);
    grdDocumente->columns().add(QStringLiteral("Data"), QStringLiteral("Data"), 90)->setReadOnly(true);
    grdDocumente->columns().add(QStringLiteral("IdDocument"), QStringLiteral("Id"), 70)->setReadOnly(true);
    wdg::GridColumn* rezolvat = grdDocumente->columns().add(QStringLiteral("Status"), QStringLiteral("Rezolvat"), 60);
    rezolvat->setCheckBox(true, 1, 0);
    // With Qt::ActionsContextMenu the grid's own actions form its right-click menu, so enabling or
    // disabling them in ActionList1Update also changes the menu.
    grdDocumente->addAction(vezi);
    grdDocumente->addAction(navigheaza);
    grdDocumente->setContextMenuPolicy(Qt::ActionsContextMenu);
    r->addWidget(grdDocumente, 1);
    split->setStretchFactor(1, 2);
    // The cast gives null when the client area has no vertical box layout, and the splitter is
    // then not added to one.
    if (auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout()))
        layout->addWidget(split);
    LoadClassResource(this, &staticMetaObject);
}

// Status 0 gives light red; 1 and any other value give light orange.
QColor TFFValidari::CheckColour(int status) { return status == 0 ? QColor(253, 168, 170) : QColor(242, 217, 170); }

TFBOValidari* TFFValidari::Validari() const { return qobject_cast<TFBOValidari*>(BO); }

void TFFValidari::FormCreate()
{
    TFFMaster::FormCreate();
    // Stops Ctrl+Del from deleting a run in the list.
    DBGrid1()->setCtrlDelDeletes(false);
    if (TFBOValidari* bo = Validari()) {
        // The data sources are attached before ShowNewestOnly, so the grids are already connected
        // when the data is refreshed.
        m_dsVerificari->setDataSet(bo->Detail());
        m_dsDocumente->setDataSet(bo->DetailDocument());
        bo->ShowNewestOnly();
    }
}

void TFFValidari::ActionList1Update()
{
    TFFMaster::ActionList1Update();
    TFBOValidari* bo = Validari();
    const bool checks = bo && bo->Detail()->isActive() && !bo->Detail()->isEmpty();
    // False when there is no business object, which is why the read-only test below can use bo
    // after !docs. For example, a warning with loaded documents leaves the grid editable if the
    // runs grid is editable too, while an error's documents stay locked.
    const bool docs = bo && bo->DetailDocument()->isActive() && !bo->DetailDocument()->isEmpty();
    FindAction(QStringLiteral("acRecitesteDocumente"))->setEnabled(checks);
    FindAction(QStringLiteral("acVeziDocument"))->setEnabled(docs);
    FindAction(QStringLiteral("acNavigheaza"))->setEnabled(docs);
    // Resolving is a change: the documents grid follows the rights and the
    // finding (only a warning's documents).
    grdDocumente->setReadOnly(DBGrid1()->readOnly() || !docs || bo->DetailDocument()->readOnly());
}

} // namespace pv

#include "moc_FValidari.cpp"
