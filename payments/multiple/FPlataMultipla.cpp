/*
 * Runs the multiple payment screen, a list of batches with a detail page, over the business object
 * that does the actual work. The constructor builds the actions, most of which look up that object
 * when triggered and call one of its operations. ApplyStateRules then decides from the batch's
 * state, unsaved changes and the user's rights what is visible and editable. It runs when the
 * detail page is shown and at each action list update, so the screen follows the batch without
 * being told of a change.
 */
#include "payments/multiple/FPlataMultipla.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "payments/multiple/BOPlataMultipla.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFPlataMultipla::TFFPlataMultipla(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFPlataMultipla"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Wraps an operation so that the business object is looked up at the trigger, not now, and
    // nothing runs when there is none. EAbort ends the command silently; other exceptions go to
    // the form host.
    const auto action = [this, list](const char* name, const char* caption, std::function<void(TFBOPlataMultipla&)> operation) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            try {
                if (TFBOPlataMultipla* bo = BOPM())
                    operation(*bo);
            } catch (const EAbort&) {
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acStergePlata = action("acStergePlata", "Sterge plata", [](TFBOPlataMultipla& bo) { bo.DeletePaymentContent(); });
    m_acModificaPlata = action("acModificaPlata", "Modifica plata", [](TFBOPlataMultipla& bo) { bo.UnconfirmPayment(); });
    m_acProforma = action("acProforma", "Adauga Proforma", [](TFBOPlataMultipla& bo) { bo.AddProforma(); });
    m_acAltePlati = action("acAltePlati", "Adauga Alte plati", [](TFBOPlataMultipla& bo) { bo.AddOtherPayment(); });
    m_acGenereazaFisier = action("acGenereazaFisier", "Genereaza fisier", [this](TFBOPlataMultipla& bo) {
        bo.ExportPaymentFile([this](const QString& proposed) {
            const QString answer = AskSaveFileName(proposed, QStringLiteral("*.txt"));
            return answer;
        });
    });
    // The card opened by this screen lets the partner's accounts be added
    // (it knows its owner's class).
    m_acEditFirma = action("acEditFirma", "Editeaza partener", [this](TFBOPlataMultipla& bo) {
        ds::DataSet* d = bo.Detail();
        // The card needs a current line to take the partner's id from; without one it is not
        // opened, but the dictionaries are still read again below.
        if (d->isActive() && !d->isEmpty() && dictionaryHost())
            dictionaryHost()->openModalByClass(QStringLiteral("TFFPartener"), this, 0,
                                               d->fieldByName(QStringLiteral("IdFirma"))->asInteger());
        // An account added on the card is offered at once.
        bo.InitializeDictionary();
    });
    m_acVizualizarePlata = action("acVizualizarePlata", "Vizualizare plata", [](TFBOPlataMultipla& bo) { bo.ShowPaymentDocument(); });
    // The lines to and from a spreadsheet: the export for whoever opens
    // the batch, the import for a user who may change it.
    m_acExportCSV = action("acExportCSV", "Export CSV", [this](TFBOPlataMultipla&) {
        // The title serves as the file name, so a slash, which would be read as a folder
        // separator, is replaced: "Plata 3/7" is proposed as "Plata 3_7.xlsx". A title already
        // ending in .xlsx, in either case, gets no second extension.
        QString proposed = windowTitle();
        proposed.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (!proposed.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            proposed += QStringLiteral(".xlsx");
        ExportGridToExcel(DBGrid2(), proposed);
    });
    m_acImportCSV = action("acImportCSV", "Import CSV", [this](TFBOPlataMultipla& bo) {
        const QString path = AskOpenFileName(QString());
        if (!path.isEmpty())
            bo.ImportLinesFromSpreadsheet(path);
    });
    // Made without the wrapper above because it runs no operation itself; the two entries of its
    // menu do.
    m_acAdaugaDoc = makeAction(list, QStringLiteral("acAdaugaDoc"), QStringLiteral("Adauga alte plati"));
    m_addMenu = new QMenu(this);
    m_addMenu->setObjectName(QStringLiteral("PopupAltePlati"));
    m_addMenu->addAction(m_acProforma);
    m_addMenu->addAction(m_acAltePlati);
    m_acAdaugaDoc->setMenu(m_addMenu);
    connect(m_acAdaugaDoc, &QAction::triggered, this, [this] {
        if (QWidget* button = ToolBar3()->widgetForAction(m_acAdaugaDoc))
            m_addMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    ToolBar2()->addAction(m_acStergePlata);
    ToolBar2()->addAction(m_acModificaPlata);
    ToolBar2()->addAction(m_acGenereazaFisier);
    ToolBar3()->addAction(m_acAdaugaDoc);
    ToolBar3()->addAction(m_acExportCSV);
    ToolBar3()->addAction(m_acImportCSV);
    // The tool button exists only once the action has been added to the toolbar, so this must
    // follow addAction. With InstantPopup a press opens the menu without triggering the action;
    // the handler above covers other triggers.
    if (auto* b = qobject_cast<QToolButton*>(ToolBar3()->widgetForAction(m_acAdaugaDoc)))
        b->setPopupMode(QToolButton::InstantPopup);
    m_count = new QLabel(QStringLiteral("Numar plati: 0"), this);
    m_count->setObjectName(QStringLiteral("lblNumarPlati"));
    ToolBar3()->addWidget(m_count);
    // With this policy Qt builds the grid's context menu from the actions added to the grid, so
    // the next two lines are what fills it.
    DBGrid2()->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid2()->addAction(m_acEditFirma);
    DBGrid2()->addAction(m_acVizualizarePlata);
    LoadClassResource(this, &staticMetaObject);
}

// Gives null when BO is unset or of another class, so callers test the result.
TFBOPlataMultipla* TFFPlataMultipla::BOPM() const { return qobject_cast<TFBOPlataMultipla*>(BO); }

// The list shows the location's batches as soon as the window opens.
void TFFPlataMultipla::FormCreate()
{
    // The base goes first, and the list is opened only if it is not active by then.
    TFFMasterDetail::FormCreate();
    if (TFBOPlataMultipla* bo = BOPM())
        if (!bo->Master()->isActive())
            bo->Master()->open();
}

// A batch without an IdPlata yet does not count as a document; the earlier tests keep the field
// from being read with no current row.
bool TFFPlataMultipla::IsDocumentForm()
{
    TFBOPlataMultipla* bo = BOPM();
    return bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
        && !bo->Master()->fieldByName(QStringLiteral("IdPlata"))->isNull();
}

// The page's editability follows the state rules alone.
void TFFPlataMultipla::SetDetailEditable() {}

// Passing true sets the controls even if m_editable already holds the right value, since that
// value may stem from a batch shown before.
void TFFPlataMultipla::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    ApplyStateRules(true);
}

// Runs after the base so that these rules have the last word on visibility; false leaves the
// controls alone unless editability has changed.
void TFFPlataMultipla::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    ApplyStateRules(false);
}

void TFFPlataMultipla::ApplyStateRules(bool editableToo)
{
    TFBOPlataMultipla* bo = BOPM();
    if (!bo || !m_acStergePlata)
        return;
    const bool current = bo->Master()->isActive() && !bo->Master()->isEmpty();
    const int state = bo->StateOf();
    const bool changes = bo->HasChanges();
    // A state other than 0 locks the batch only once it is saved. With state 1 and unsaved changes
    // locked is false, so the user can still correct the page; after the save it becomes true.
    const bool locked = state != 0 && !changes;
    const bool editable = !locked && bo->RightsLevel() > 0;
    // This runs at every update, so the controls are touched only when the value differs from the
    // last one applied or the caller forces it.
    if (InDetailView && (editableToo || editable != m_editable)) {
        SetEditable(pnlDetaliuMaster(), editable);
        DBGrid2()->setReadOnly(!editable);
        m_editable = editable;
    }
    m_acModificaPlata->setVisible(state == 1 && !InDetailView);
    m_acStergePlata->setVisible(current && !bo->Master()->fieldByName(QStringLiteral("IdPlata"))->isNull() && !InDetailView);
    m_acAdaugaDoc->setVisible(InDetailView && (state == 0 || changes));
    // Offered in the list and on the page alike, but not with unsaved changes, because the file's
    // lines are read from the database.
    m_acGenereazaFisier->setVisible(current && state == 1 && !changes);
    m_acExportCSV->setVisible(InDetailView && current);
    // Stricter than editable: a batch moved off state 0 but not yet saved can still be edited, yet
    // offers no import.
    m_acImportCSV->setVisible(InDetailView && current && state == 0 && bo->RightsLevel() > 0);
    const int lines = bo->Detail()->isActive() ? bo->Detail()->recordCount() : 0;
    m_count->setText(QStringLiteral("Numar plati: %1").arg(lines));
}

} // namespace pv

#include "moc_FPlataMultipla.cpp"
