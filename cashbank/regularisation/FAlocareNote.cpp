/*
 * Shows the regularisation page and the dialog that chooses the note to allocate. The dialog
 * reuses the compensation's chooser with one button renamed and its callback passed on to
 * OnAddNote. The page creates the dialog when it is first needed, binds it to the data source of
 * the notes and lets the business object take the current one. Signals from the master's data
 * source keep the choosing action in step with the document's state.
 */
#include "cashbank/regularisation/FAlocareNote.h"

#include <QAction>
#include <QPushButton>

#include "cashbank/regularisation/BOAlocareNote.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAlocareAddNota::TFFAlocareAddNota(QWidget* parent) : TFFCompensareAdd(parent)
{
    setObjectName(QStringLiteral("FFAlocareAddNota"));
    // One button adds the note and closes: the closing one.
    if (auto* stay = findChild<QPushButton*>(QStringLiteral("btnAdaugaDocument")))
        stay->hide();
    // The inherited button is reused, so its click still arrives through OnAddClosing; only its
    // text, name and default role change.
    if (auto* add = findChild<QPushButton*>(QStringLiteral("btnAdaugaInchidere"))) {
        add->setText(QStringLiteral("Adauga nota"));
        add->setObjectName(QStringLiteral("BitBtn1"));
        add->setDefault(true);
    }
    // OnAddNote is looked up at the click, so it can be assigned after construction, as
    // NoteChooser does. While it is unset the button adds nothing.
    OnAddClosing = [this] {
        if (OnAddNote)
            OnAddNote();
    };
}

void TFFAlocareAddNota::Bind(wdg::DataSource* notes)
{
    TFFCompensareAdd::Bind(notes);
    auto& cols = Grid()->columns();
    // Cleared after the inherited Bind, so that columns it may have set up do not remain beside
    // the ones for notes.
    cols.clear();
    cols.add(QStringLiteral("Partener"), QStringLiteral("Partener"), 200);
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Document|Tip"), 160);
    cols.add(QStringLiteral("DocumentNumber"), QStringLiteral("Document|Numar"), 90);
    cols.add(QStringLiteral("DocumentDate"), QStringLiteral("Document|Data"), 80);
    cols.add(QStringLiteral("Disponibil"), QStringLiteral("Disponibil"), 100);
    cols.add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 100);
}

TFFAlocareNote::TFFAlocareNote(QObject* owner) : TFFCompensare(owner)
{
    setObjectName(QStringLiteral("FFAlocareNote"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlegeNota = makeAction(list, QStringLiteral("acAlegeNota"), QStringLiteral("Alege document"));
    makeAction(list, QStringLiteral("acVeziNota"), QStringLiteral("Vezi nota document"));
    makeAction(list, QStringLiteral("acVeziNotaReg"), QStringLiteral("Vezi nota regularizare"));
    makeAction(list, QStringLiteral("acVeziNotaLinie"), QStringLiteral("Vezi"));
    m_dsNote = new wdg::DataSource(this);
    // Three signals lead to the same update, so both moving to another document and changing the
    // current one refresh the action.
    for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
        connect(dsMaster(), signal, this, &TFFAlocareNote::UpdateRegularisationControls);
    LoadClassResource(this, &staticMetaObject);
}

TFBOAlocareNote* TFFAlocareNote::Regularizare() const { return qobject_cast<TFBOAlocareNote*>(BO); }

void TFFAlocareNote::FormCreate()
{
    TFFCompensare::FormCreate();
    if (TFBOAlocareNote* bo = Regularizare())
        m_dsNote->setDataSet(bo->spNoteDeAlocat());
    UpdateRegularisationControls();
}

void TFFAlocareNote::UpdateRegularisationControls()
{
    TFBOAlocareNote* bo = Regularizare();
    const bool any = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    // Without a master row the action is shown, because choosing a note is what creates the row.
    // With a row IsEditable decides, and without a business object the action is hidden.
    m_acAlegeNota->setVisible(bo && (!any || bo->IsEditable()));
}

// Made once and then reused; the form is its parent and destroys it. The callback keeps the bo
// pointer of the first call, so BO has to remain the same object as long as the dialog is used.
TFFAlocareAddNota* TFFAlocareNote::NoteChooser()
{
    TFBOAlocareNote* bo = Regularizare();
    if (!m_noteChooser && bo) {
        m_noteChooser = new TFFAlocareAddNota(this);
        m_noteChooser->OnAddNote = [bo] { bo->TakeChosenNote(); };
        m_noteChooser->Bind(m_dsNote);
    }
    return m_noteChooser;
}

void TFFAlocareNote::acAlegeNotaExecute()
{
    TFBOAlocareNote* bo = Regularizare();
    // The method can be invoked without going through the action, so the action's visibility is
    // tested again here.
    if (!bo || !m_acAlegeNota->isVisible())
        return;
    TFFAlocareAddNota* chooser = NoteChooser();
    // Read again before the dialog is shown, as the amounts left on the notes may have changed
    // since the last time.
    bo->RefreshNotesToAllocate();
    RunModal(*chooser);
}

void TFFAlocareNote::acVeziNotaExecute()
{
    if (TFBOAlocareNote* bo = Regularizare())
        bo->ShowDocumentNote();
}

void TFFAlocareNote::acVeziNotaRegExecute()
{
    if (TFBOAlocareNote* bo = Regularizare())
        bo->ShowRegularisationNote();
}

void TFFAlocareNote::acVeziNotaLinieExecute()
{
    if (TFBOAlocareNote* bo = Regularizare())
        bo->ShowLineNote();
}

} // namespace pv

#include "moc_FAlocareNote.cpp"
