/*
 * Shows one accounting document and keeps its two toolbar actions and two state boxes in step with
 * the current record. Signals of the master source lead to UpdateStateControls, while those of the
 * detail source drive the value column: when the header fields have been read, BuildLookupColumns
 * loads the lookup lists and hooks the field's text handlers, and scrolling refreshes the offered
 * texts. All of that works from m_lookupLists, a cache by lookup id. The line editing itself
 * belongs to the business object, which calls back into this form for the dialog, so FormCreate
 * has to install that callback before the action can show it.
 */
#include "ledger/documents/FDocumentConta.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "ledger/LedgerForms.h"
#include "ledger/documents/BODocumentConta.h"
#include "ledger/notes/FNotaDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocumentConta::TFFDocumentConta(QObject* owner) : TFFMasterDetail(owner)
{
    // The head (date, number, definition, type, the state boxes) is
    // described in FDocumentConta.xml and built with the business object.
    acNoteGenerate = new QAction(QStringLiteral("Note contabile generate"), this);
    acNoteGenerate->setObjectName(QStringLiteral("acNoteGenerate"));
    ToolBar2()->addAction(acNoteGenerate);
    connect(acNoteGenerate, &QAction::triggered, this, [this] {
        auto* bo = qobject_cast<TFBODocumentConta*>(BO);
        if (!bo || !bo->HasGeneratedNotes())
            return;
        // Only the first generated note is opened; an empty list passes a null id.
        const QList<int> notes = bo->GeneratedNotes();
        ledger::OpenScreenOn(QStringLiteral("acNotaContabila"), QStringLiteral("IdAccountingNote"),
                             notes.isEmpty() ? QVariant() : QVariant(notes.first()));
    });
    // "Linii document": the line fields in the field dialog of the notes
    // (the lines grid only), enabled while the document can be changed.
    acLiniiDocument = new QAction(QStringLiteral("Linii document"), this);
    acLiniiDocument->setObjectName(QStringLiteral("acLiniiDocument"));
    ToolBar2()->addAction(acLiniiDocument);
    connect(acLiniiDocument, &QAction::triggered, this, [this] {
        if (auto* bo = qobject_cast<TFBODocumentConta*>(BO)) {
            try {
                bo->EditLines();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        }
    });
    // Ticking a box, reloading the record and moving to another document can each change what is
    // allowed, so all three signals lead to the same refresh.
    for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
        connect(dsMaster(), signal, this, &TFFDocumentConta::UpdateStateControls);
    // The header fields are read again (another document or definition):
    // their lookups with them.
    connect(dsDetail(), &wdg::DataSource::stateChanged, this, [this] {
        // Closing the data set clears the flag, so the lists are loaded once per opening. Without
        // the flag, each return from Edit to Browse would query every lookup again.
        ds::DataSet* d = dsDetail()->dataSet();
        if (!d || !d->isActive()) {
            m_lookupsBuilt = false;
            return;
        }
        if (!m_lookupsBuilt && d->state() == ds::DataSetState::Browse) {
            // Set before the build, so a state change raised while building does not start a
            // second one. A build that fails is therefore not retried until the data set has been
            // closed and opened again.
            m_lookupsBuilt = true;
            RunShowingErrors([this] { BuildLookupColumns(); });
        }
    });
    connect(dsDetail(), &wdg::DataSource::scrolled, this, &TFFDocumentConta::UpdateValueChoices);
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocumentConta::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    // findChild gives null when the built head has no such box, which is why UpdateStateControls
    // tests both pointers.
    chkAnulat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkAnulat"));
    chkConfirmat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkConfirmat"));
}

void TFFDocumentConta::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBODocumentConta*>(BO);
    if (!bo)
        return;
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // Runs when the business object edits its lines. The dialog works on a copy; the caller's
    // lines are replaced only on acceptance, and false tells the business object that the user
    // cancelled.
    bo->OnEditLines = [this](const QList<ledger::ModelField>& fields, QList<QHash<QString, QVariant>>& lines) {
        ledger::ModelDocumentValues values;
        values.lines = lines;
        TFFNotaContabilaFields dlg(
            fields, values, [](int lookupId) { return ledger::LookupFieldRows(RequireProgramConnection(), lookupId); },
            this);
        dlg.setWindowTitle(QStringLiteral("Linii document"));
        dlg.BuildFieldControls();
        if (RunModal(dlg) != QDialog::Accepted)
            return false;
        lines = dlg.Values().lines;
        return true;
    };
    UpdateStateControls();
}

// Uses LookupId of the data set's current row, so the caller must stand on the row it asks about.
// The pointer leads into m_lookupLists and is valid only until that hash changes; use it at once
// and do not keep it.
const TFFDocumentConta::LookupList* TFFDocumentConta::LookupListOf(const ds::Field& Value) const
{
    const QVariant id = Value.dataSet()->fieldByName(QStringLiteral("LookupId"))->value();
    if (id.isNull())
        return nullptr;
    const auto at = m_lookupLists.constFind(id.toInt());
    return at == m_lookupLists.constEnd() ? nullptr : &*at;
}

void TFFDocumentConta::BuildLookupColumns()
{
    m_lookupLists.clear();
    auto* bo = qobject_cast<TFBODocumentConta*>(BO);
    ds::DataSet* d = bo ? bo->Detail() : nullptr;
    if (d && d->isActive()) {
        ds::Field* lookup = d->fieldByName(QStringLiteral("LookupId"));
        // Reads the rows by index, so the current record does not move. Several fields sharing a
        // lookup cost one query, because an id already in the hash is skipped.
        for (int r = 0; r < d->recordCount(); ++r) {
            const QVariant id = d->value(r, lookup);
            if (!id.isNull() && !m_lookupLists.contains(id.toInt()))
                m_lookupLists.insert(id.toInt(), ledger::LookupFieldRows(RequireProgramConnection(), id.toInt()));
        }
        // The handlers sit on a field of the business object's data set and could be called after
        // the form is gone. The guarded pointer then reads as null and the field behaves as one
        // without a lookup.
        QPointer<TFFDocumentConta> self(this);
        ds::Field* value = d->fieldByName(QStringLiteral("Valoare"));
        value->onGetText = [self](ds::Field& f, QString& text, bool) {
            const LookupList* list = self ? self->LookupListOf(f) : nullptr;
            if (!list || f.isNull())
                return;
            const QString key = f.value().toString();
            // Keys are compared as text, so a list key of integer 5 matches a stored "5". A value
            // missing from the list leaves the text as it was handed in.
            for (const auto& [k, shown] : *list)
                if (k.toString() == key) {
                    text = shown.toString();
                    return;
                }
        };
        // A text of the list stores its key; so does the key itself. A
        // field without a lookup takes the text as typed.
        value->onSetText = [self](ds::Field& f, const QString& text) {
            const LookupList* list = self ? self->LookupListOf(f) : nullptr;
            if (!list) {
                f.setValue(text);
                return;
            }
            const QString typed = text.trimmed();
            if (typed.isEmpty()) {
                f.clear();
                return;
            }
            // Texts are tried before keys, and the order matters when one entry's text equals
            // another's key: with (1, "2") and (2, "X"), typing "2" stores 1. Texts match in any
            // letter case, keys only exactly.
            for (const auto& [k, shown] : *list)
                if (shown.toString().compare(typed, Qt::CaseInsensitive) == 0) {
                    f.setValue(k.toString());
                    return;
                }
            for (const auto& [k, shown] : *list)
                if (k.toString() == typed) {
                    f.setValue(typed);
                    return;
                }
            RaiseError(QStringLiteral("Valoarea %1 nu este in lista campului %2!")
                           .arg(typed, f.dataSet()->fieldByName(QStringLiteral("Nume"))->asString()));
        };
    }
    UpdateValueChoices();
    // The stored values have not changed, only their display, so the grid has to be told to
    // repaint.
    if (DBGrid2())
        DBGrid2()->viewport()->update();
}

// The pick list belongs to the whole column, not to a cell, so it must be replaced each time the
// current row changes. An empty data set has no row to take LookupId from and gets an empty list.
void TFFDocumentConta::UpdateValueChoices()
{
    wdg::GridColumn* column = DBGrid2() ? DBGrid2()->columns().find(QStringLiteral("Valoare")) : nullptr;
    if (!column)
        return;
    ds::DataSet* d = dsDetail()->dataSet();
    const LookupList* list =
        d && d->isActive() && !d->isEmpty() ? LookupListOf(*d->fieldByName(QStringLiteral("Valoare"))) : nullptr;
    QStringList texts;
    if (list)
        for (const auto& [k, shown] : *list)
            texts << shown.toString();
    column->setPickList(texts);
}

void TFFDocumentConta::UpdateStateControls()
{
    auto* bo = qobject_cast<TFBODocumentConta*>(BO);
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // Without a current document both flags stay false: both boxes are shown and both actions are
    // disabled. With IsConfirmat at 1, chkAnulat is hidden, the notes action is enabled and line
    // editing is disabled.
    const bool has = m && m->isActive() && !m->isEmpty();
    const bool confirmat = has && m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() == 1;
    const bool anulat = has && m->fieldByName(QStringLiteral("IsAnulat"))->asInteger() == 1;
    // The head's boxes are there once the head is built (FormCreate).
    if (chkAnulat)
        chkAnulat->setVisible(!confirmat);
    if (chkConfirmat)
        chkConfirmat->setVisible(!anulat);
    acNoteGenerate->setEnabled(confirmat);
    acLiniiDocument->setEnabled(has && !confirmat && !anulat);
}

} // namespace pv

#include "moc_FDocumentConta.cpp"
