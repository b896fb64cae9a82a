/*
 * Drives the allocation screen on top of the master-detail form and leaves the data changes to the
 * business object, which Alocare() fetches for each action. The constructor sets up what needs no
 * data: toolbar actions, signals and the invoice-note column. FormCreate then builds the head,
 * attaches the invoice dataset and opens the list. From there the master's data source calls
 * UpdateStateControls, which derives the boxes and the deconfirm action from the current row.
 * Lines are added by the modal chooser, whose hooks lead back to the same business object.
 */
#include "ledger/allocation/AllocationRows.h"
#include "ledger/allocation/FAlocareNoteContabile.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/FBODictionary.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "ledger/LedgerForms.h"
#include "ledger/allocation/BOAlocareNoteContabile.h"
#include "ledger/allocation/FAlegereDocumentAlocare.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Runs a step of a button; errors go to the application's error handling.
void guarded(const std::function<void()>& step)
{
    // Catches whatever a step throws, because Qt does not support exceptions that leave a slot and
    // pass through its event loop.
    try {
        step();
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

} // namespace

TFFAlocareNoteContabile::TFFAlocareNoteContabile(QObject* owner) : TFFMasterDetail(owner)
{
    dsDocumenteDoc = new wdg::DataSource(this);
    dsDocumenteDoc->setObjectName(QStringLiteral("dsDocumenteDoc"));

    // The head is described in FAlocareNoteContabile.xml and built with the
    // business object (FormCreate).

    const auto action = [this](const char* name, const QString& caption, const std::function<void()>& step) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        ToolBar2()->addAction(a);
        connect(a, &QAction::triggered, this, [step] { guarded(step); });
        return a;
    };
    // When Deconfirm raises an error, the two calls after it are skipped, so the view stays as it
    // was and the error is reported by guarded().
    acDeconfirmare = action("acDeconfirmare", QStringLiteral("Deconfirmare"), [this] {
        if (TFBOAlocareNoteContabile* bo = Alocare()) {
            bo->Deconfirm();
            ShowDetailView();
            UpdateStateControls();
        }
    });
    acVeziNotaFin = action("acVeziNotaFin", QStringLiteral("Vezi nota doc fin"), [this] {
        if (TFBOAlocareNoteContabile* bo = Alocare())
            bo->ShowPaymentNote();
    });
    acNavigare = action("acNavigare", QStringLiteral("Navigare documente"), [this] { ShowDocumentMap(); });
    acNavigare->setVisible(false);
    acModifyDetail()->setVisible(false);

    // The boxes must follow both edits and moves between rows, so three signals lead to one
    // update. They may fire before the head exists, which UpdateStateControls allows for.
    for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
        connect(dsMaster(), signal, this, &TFFAlocareNoteContabile::UpdateStateControls);
    LoadClassResource(this, &staticMetaObject);

    // "Vezi nota": the invoice note of a line, from the button in the
    // line's own cell (the lines grid is read-only; the button only shows).
    colVeziNota = DBGrid2()->columns().add(QString(), QStringLiteral("Vezi nota"), 60);
    colVeziNota->setReadOnly(true);
    colVeziNota->setEllipsisViewOnly(true);
    colVeziNota->setEllipsisCaption(QStringLiteral("Vezi"));
    colVeziNota->setOnEllipsis([this] {
        RunShowingErrors([this] {
            if (TFBOAlocareNoteContabile* bo = Alocare())
                bo->ShowInvoiceNote();
        });
    });
}

TFBOAlocareNoteContabile* TFFAlocareNoteContabile::Alocare() const
{
    // Gives nullptr when there is no business object or it is of another class, which is why
    // callers test the result.
    return qobject_cast<TFBOAlocareNoteContabile*>(BO);
}

void TFFAlocareNoteContabile::HeadBuilt()
{
    // The base call comes first so that the lookups below can find the boxes among the form's
    // children; a box not found stays nullptr.
    TFFMasterDetail::HeadBuilt();
    chkAnulat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkAnulat"));
    chkConfirmat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkConfirmat"));
}

void TFFAlocareNoteContabile::FormCreate()
{
    // The base call has to run before the rest: the boxes that UpdateStateControls sets at the end
    // come from the head built there.
    TFFMasterDetail::FormCreate();
    if (TFBOAlocareNoteContabile* bo = Alocare()) {
        dsDocumenteDoc->setDataSet(bo->DocumenteDoc());
        // The list shows the allocations from the start.
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
    acModifyDetail()->setVisible(false);
    UpdateStateControls();
}

void TFFAlocareNoteContabile::UpdateStateControls()
{
    TFBOAlocareNoteContabile* bo = Alocare();
    const allocation::DocumentState st = allocation::documentState(bo ? bo->Master() : nullptr);
    const bool confirmat = st.confirmat, anulat = st.anulat;
    if (!chkAnulat || !chkConfirmat)
        return; // the head is built in FormCreate
    chkAnulat->setVisible(st.saved);
    chkAnulat->setEnabled(!confirmat && !anulat);
    // Confirming asks for more than cancelling: on an open row a user with rights level 1 can tick
    // chkAnulat but not chkConfirmat, while level 2 can tick both. Once either flag is set, both
    // boxes are locked.
    chkConfirmat->setEnabled(!anulat && !confirmat && bo && bo->RightsLevel() >= 2);
    // Offered just on the page of one allocation that is confirmed and not cancelled, and then
    // still subject to the business object's own answer.
    acDeconfirmare->setVisible(confirmat && !anulat && InDetailView && bo && bo->CanDeconfirm());
}

TFFAlegereDocumentAlocare* TFFAlocareNoteContabile::Chooser()
{
    TFBOAlocareNoteContabile* bo = Alocare();
    // The hooks keep the pointer bo taken here, so the chooser belongs to the business object
    // present at its first use. Without one, nothing is made and the result may be nullptr.
    if (!m_chooser && bo) {
        m_chooser = new TFFAlegereDocumentAlocare(this);
        m_chooser->OnAddValue = [bo](Money v) { bo->AddValue(v); };
        m_chooser->OnRefresh = [bo] { bo->ReloadInvoices(); };
        m_chooser->OnAddAll = [bo] { bo->AddAll(); };
        m_chooser->OnAddFifo = [bo] { bo->AddFifo(); };
        m_chooser->OnDelete = [this] { DeleteDetail(); };
        m_chooser->OnShowDetail = nullptr; // "Vezi detaliu" shows nothing
        // The chooser shares the form's own detail and master sources, so its lower grid and the
        // available amount show the same rows as the page behind it.
        m_chooser->Bind(dsDocumenteDoc, dsDetail(), dsMaster());
    }
    return m_chooser;
}

void TFFAlocareNoteContabile::AddDetail()
{
    TFBOAlocareNoteContabile* bo = Alocare();
    if (!bo || !bo->CanInsertDetail())
        return;
    TFFAlegereDocumentAlocare* chooser = Chooser();
    // The kept chooser may still hold the rows of an earlier use, so the invoices are reloaded and
    // the available amount refreshed before it is shown. The adding itself happens in its hooks
    // while RunModal runs.
    bo->ReloadInvoices();
    chooser->RefreshAvailable();
    RunModal(*chooser);
}

void TFFAlocareNoteContabile::OpenDocument(int IdSpatiu, int IdDocument)
{
    // Opened for one payment note: its allocations, or a new one.
    resize(1100, 770);
    TFFBusinessForm::OpenDocument(IdSpatiu, IdDocument);
    OpenedOnOneDocument = true;
    TFBOAlocareNoteContabile* bo = Alocare();
    if (!bo)
        return;
    // Existing allocations end the method at the list; just an empty result goes on to make a new
    // one.
    if (!bo->Master()->isEmpty()) {
        ShowListView();
        return;
    }
    // The new allocation must exist before AddDetail, which first asks CanInsertDetail and then
    // offers invoices for it.
    bo->AddForNote(IdSpatiu, IdDocument);
    ShowDetailView();
    bo->InDetail = true;
    UpdateStateControls();
    AddDetail();
}

void TFFAlocareNoteContabile::ShowDocumentMap()
{
    TFBOAlocareNoteContabile* bo = Alocare();
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // The two ids below are read from the current row, so a closed or empty list has to stop here.
    if (!m || !m->isActive() || m->isEmpty() || !FBODictionary())
        return;
    FBODictionary()->ShowDocumentMap(m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                                     m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger(),
                                     QStringLiteral("DF"), 0, 0);
}

} // namespace pv

#include "moc_FAlocareNoteContabile.cpp"
