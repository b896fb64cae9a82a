/*
 * Builds the command bar under the document list and runs the batch commands over the ticked rows.
 * The three batch commands end in runBatch, which asks for confirmation, takes a copy of the
 * selected rows from the business object, and calls it once for each row while a progress window
 * follows. Whatever the outcome, the list is then read again and the grid and cursor are put back.
 * The actions are found by object name, so the names given in the constructor must match those in
 * ActionList1Update.
 */
#include "ledger/tracking/FUrmarireDocPrimar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/CircleBar.h"
#include "framework/forms/FProgress.h"
#include "ledger/tracking/BOUrmarireDocPrimar.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFUrmarireDocPrimar::TFFUrmarireDocPrimar(QObject* owner) : TFFMaster(owner)
{
    QAction* vedeDocument = makeCommand(QStringLiteral("Vezi document primar"), "acVeziDocumentPrimar", [this] {
        if (TFBOUrmarireDocPrimar* bo = Urmarire())
            bo->OpenPrimaryDocument();
    });
    QAction* vedeNota = makeCommand(QStringLiteral("Vezi nota contabila"), "acVeziNotaContabila", [this] {
        if (TFBOUrmarireDocPrimar* bo = Urmarire())
            bo->ShowNote();
    });
    QAction* genereaza = makeCommand(QStringLiteral("Genereaza note"), "acGenereazaNote", [this] { PostSelected(); });
    QAction* stergeNote = makeCommand(QStringLiteral("Sterge note"), "acStergeNote", [this] { DeleteSelectedNotes(); });
    QAction* stergeDoc = makeCommand(QStringLiteral("Sterge documente"), "acStergeDocumente", [this] { DeleteSelected(); });
    QAction* checkAll = makeCommand(QStringLiteral("Check all"), "acCheckAll", [this] {
        if (TFBOUrmarireDocPrimar* bo = Urmarire()) {
            // The action is looked up by name because the local variable checkAll is still being
            // initialised when this lambda is made. Its checked state decides between ticking all
            // rows and none.
            bo->SelectAll(FindAction(QStringLiteral("acCheckAll"))->isChecked());
            updateCount();
        }
    });
    checkAll->setCheckable(true);

    auto* bottom = new QWidget(ClientArea());
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 2, 4, 2);
    lblCount = new QLabel(QStringLiteral("Nr. inregistrari: "), bottom);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    row->addWidget(lblCount);
    row->addWidget(MakeToolBar(bottom, QStringLiteral("tbComenzi"),
                               {vedeDocument, vedeNota, genereaza, stergeNote, stergeDoc, checkAll}));
    chkTrecePesteErori = new QCheckBox(QStringLiteral("Trece peste erori"), bottom);
    chkTrecePesteErori->setObjectName(QStringLiteral("chkTrecePesteErori"));
    row->addWidget(chkTrecePesteErori);
    row->addStretch();
    // The bar is placed below the existing content only if the client area has a vertical box
    // layout.
    if (auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout()))
        layout->addWidget(bottom);
    // Comes last, when the actions and controls already exist and carry their object names.
    LoadClassResource(this, &staticMetaObject);
}

// The action is a child of the form, which therefore owns it. The object name is the key
// FindAction uses, so changing it here means changing the lookups as well.
QAction* TFFUrmarireDocPrimar::makeCommand(const QString& caption, const char* name, std::function<void()> run)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    SetActionHandler(a, std::move(run));
    return a;
}

// Null when BO is unset or of another class; the callers test for that before using it.
TFBOUrmarireDocPrimar* TFFUrmarireDocPrimar::Urmarire() const { return qobject_cast<TFBOUrmarireDocPrimar*>(BO); }

void TFFUrmarireDocPrimar::FormCreate()
{
    TFFMaster::FormCreate();
    // Rows are never deleted from the grid: documents go only through
    // "Sterge documente".
    DBGrid1()->setCtrlDelDeletes(false);
    if (ds::DataSet* m = dsMaster()->dataSet()) {
        // The count follows both the rows and the opening or closing of the list. With the form as
        // context object, the connections end when the form is destroyed.
        connect(m, &ds::DataSet::dataChanged, this, [this] { updateCount(); });
        connect(m, &ds::DataSet::stateChanged, this, [this] { updateCount(); });
    }
    updateCount();
}

void TFFUrmarireDocPrimar::updateCount()
{
    ds::DataSet* m = dsMaster()->dataSet();
    // A closed list shows the caption without a number, so it cannot be read as a list of 0 rows.
    lblCount->setText(QStringLiteral("Nr. inregistrari: ")
                      + (m && m->isActive() ? QString::number(m->recordCount()) : QString()));
}

void TFFUrmarireDocPrimar::ActionList1Update()
{
    TFFMaster::ActionList1Update();
    ds::DataSet* m = dsMaster()->dataSet();
    const bool rows = m && m->isActive() && !m->isEmpty();
    // The batch commands change the books: they need the right to change.
    const bool change = rows && !DBGrid1()->readOnly();
    for (const char* name : {"acGenereazaNote", "acStergeNote", "acStergeDocumente"})
        FindAction(QLatin1String(name))->setEnabled(change);
    for (const char* name : {"acVeziDocumentPrimar", "acVeziNotaContabila"})
        FindAction(QLatin1String(name))->setEnabled(rows);
    // Unlike the batch commands, this one stays enabled on an empty list, since it reads the list
    // again and needs no current row.
    FindAction(QStringLiteral("acCheckAll"))->setEnabled(m && m->isActive() && !DBGrid1()->readOnly());
}

void TFFUrmarireDocPrimar::PostSelected() { runBatch(Batch::Post); }
void TFFUrmarireDocPrimar::DeleteSelectedNotes() { runBatch(Batch::DeleteNotes); }
void TFFUrmarireDocPrimar::DeleteSelected() { runBatch(Batch::DeleteDocuments); }

// Nothing is touched until the question is answered with yes. After that, every way out passes
// through finish, which undoes the wait cursor and the frozen grid.
void TFFUrmarireDocPrimar::runBatch(Batch what)
{
    TFBOUrmarireDocPrimar* bo = Urmarire();
    if (!bo)
        return;
    const QString question = what == Batch::Post ? QStringLiteral("Doriti contarea/recontarea documentelor selectate?")
                             : what == Batch::DeleteNotes ? QStringLiteral("Doriti stergerea notelor contabile a documentelor selectate?")
                                                          : QStringLiteral("Doriti stergerea documentelor selectate?");
    if (TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DBGrid1()->setUpdatesEnabled(false);
    // Shared by the normal and the failing path. The list is read again because the steps that
    // succeeded have changed the database even if a later one failed.
    const auto finish = [this, bo] {
        DBGrid1()->setUpdatesEnabled(true);
        bo->RefreshData();
        updateCount();
        QApplication::restoreOverrideCursor();
    };
    try {
        // The rows are copied before the first step, so the loop works from a fixed list of keys.
        const QList<TFBOUrmarireDocPrimar::Row> rows = bo->SelectedRows();
        const bool silent = chkTrecePesteErori->isChecked();
        {
            // The inner block destroys the progress window before finish() reads the list again.
            TFProgress progress;
            progress.CircleBar1->SetProgress(0);
            progress.show();
            const BatchProgress bar(int(rows.size()));
            for (int k = 0; k < rows.size(); ++k) {
                const TFBOUrmarireDocPrimar::Row& r = rows[k];
                switch (what) {
                case Batch::Post:
                    // The result is not looked at: after a failed document the loop goes on to the
                    // next one, whatever the state of the check box. The box decides whether the
                    // error is shown.
                    bo->PostDocument(r.idSpatiu, r.idDocument, r.tip, silent);
                    break;
                case Batch::DeleteNotes:
                    // A row without a note has nothing to delete.
                    if (!r.idAccountingNote.isNull())
                        bo->DeleteNote(r.idSpatiuNota.toInt(), r.idAccountingNote.toInt(), r.tip, silent);
                    break;
                case Batch::DeleteDocuments:
                    bo->DeleteDocument(r.idSpatiu, r.idDocument, r.tip, silent);
                    break;
                }
                // With 4 documents the step is 25, so the bar reads 0, 25, 50 and 75; it does not
                // reach 100 inside the loop.
                progress.CircleBar1->SetProgress(bar.after(k));
                if (OnProgress)
                    OnProgress(progress.CircleBar1->Progress());
                // The loop holds the GUI thread, so pending events must be handled here for the
                // progress window to repaint.
                QApplication::processEvents();
            }
        }
    } catch (...) {
        // Runs before the rethrow; otherwise the wait cursor would stay and the grid would remain
        // frozen.
        finish();
        throw;
    }
    finish();
}

} // namespace pv

#include "moc_FUrmarireDocPrimar.cpp"
