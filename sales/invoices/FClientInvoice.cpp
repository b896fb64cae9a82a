/*
 * Runs over the client invoices selected in the list, exporting them to PDF, mailing them or
 * printing them, together with the picking of a client for the current invoice. The form gathers
 * ids, asks questions and reports; the work on each invoice is done by the document object,
 * reached through the interface that Runs() returns. A run first turns the grid selection into ids
 * and asks for confirmation, then remembers the selection, hands the ids over and shows the
 * failures that come back. The ids must be read before the run starts, because the run moves the
 * same list the grid shows.
 */
#include "sales/invoices/FClientInvoice.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilSystem.h"
#include "framework/documents/BODoc.h"
#include "framework/forms/FormHostServices.h"
#include "platform/db/FileLocks.h"
#include "platform/widgets/DBGrid.h"
#include "sales/invoices/BOFacturaIesireAlte.h"
#include "sales/invoices/ClientInvoice.h"
#include "sales/invoices/ClientInvoiceSteps.h"

namespace pv {

TFFClientInvoice::TFFClientInvoice(QObject* owner) : TFFDocOut(owner) {}

// Null when there is no document object or when it does not offer these runs, so callers test the
// result before using it.
sales::ClientInvoiceRuns* TFFClientInvoice::Runs() const { return dynamic_cast<sales::ClientInvoiceRuns*>(BODoc()); }

QString TFFClientInvoice::ExportFolder() { return QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Export")); }

// Turns the selected grid rows into document ids, in list order. A missing, closed or empty list
// gives no ids; with nothing selected, CurrentWhenNone decides between the current invoice alone
// and none.
QList<int> TFFClientInvoice::SelectedRows(wdg::DBGrid* Grid, ds::DataSet* List, bool CurrentWhenNone)
{
    QList<int> ids;
    if (!List || !List->isActive() || List->isEmpty())
        return ids;
    QList<int> rows;
    if (Grid && Grid->selectionModel())
        for (const QModelIndex& index : Grid->selectionModel()->selectedRows())
            rows << index.row();
    // The selection model promises no order for its rows; sorting makes a run follow the list from
    // top to bottom.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return CurrentWhenNone ? QList<int>{List->fieldByName(QStringLiteral("IdDocument"))->asInteger()} : ids;
    // The rows are positions in the list, read through a second cursor (the
    // list's own would move and lose the selection); the runs then move
    // the list.
    ds::DataSet rowsOfList;
    rowsOfList.cloneCursor(*List, false);
    for (int r : rows) {
        // Grid rows count from 0 and records from 1: rows 4 and 1, sorted to 1 and 4, are read as
        // records 2 and 5.
        rowsOfList.setRecNo(r + 1);
        ids << rowsOfList.fieldByName(QStringLiteral("IdDocument"))->asInteger();
    }
    return ids;
}

QList<int> TFFClientInvoice::SelectedInvoices() const
{
    TFBODoc* bo = BODoc();
    return bo ? SelectedRows(DBGrid1(), bo->Master(), SelectsCurrentWhenNone) : QList<int>();
}

void TFFClientInvoice::ReportFailures(const QStringList& Failures, const QString& Done)
{
    // Done appears only when nothing failed; after a partly successful run the user sees just the
    // heading and the reasons, one per line.
    if (Failures.isEmpty())
        TranslatedMessageDlg(Done);
    else
        TranslatedMessageDlg(FailuresHeading + QLatin1Char('\n') + Failures.join(QLatin1Char('\n')), MessageKind::Warning);
}

// Series mode needs a document with runs, a kind that has series and the company setting equal to
// "1"; a missing setting counts as "0".
bool TFFClientInvoice::UseSeries(bool KindHasSeries)
{
    sales::ClientInvoiceRuns* runs = Runs();
    const bool series = runs && KindHasSeries
                        && sales::steps::Setting(QStringLiteral("Serii factura client"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    // Passed on when false too, so a mode set earlier does not linger.
    if (runs)
        runs->SetSeriesMode(series);
    if (QWidget* w = findChild<QWidget*>(QStringLiteral("lcbSerie")))
        w->setVisible(series);
    return series;
}

namespace {

// A run over the selected invoices moves the list from one to the next;
// the user's rows stay selected afterwards and the list comes back to the
// row it was on, so the next run acts on the same invoices.
class KeepListSelection {
public:
    KeepListSelection(wdg::DBGrid* Grid, ds::DataSet* List) : m_grid(Grid), m_list(List)
    {
        if (!m_list || !m_list->isActive() || m_list->isEmpty())
            return;
        m_current = m_list->fieldByName(QStringLiteral("IdDocument"))->asInteger();
        if (m_grid && m_grid->selectionModel())
            for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
                m_rows << index.row();
    }
    // Runs when the caller's scope ends, after the result message has been closed.
    ~KeepListSelection()
    {
        // An exception leaving a destructor would end the program, so a failure here only costs
        // the selection.
        try {
            if (!m_list || !m_list->isActive() || m_list->isEmpty() || !m_current)
                return;
            // Moving the list can lose the selection, so the record is restored first and the rows
            // are selected after it.
            m_list->locate(QStringLiteral("IdDocument"), m_current);
            if (!m_grid || !m_grid->selectionModel() || m_rows.isEmpty())
                return;
            QItemSelectionModel* model = m_grid->selectionModel();
            model->clearSelection();
            // Rows are kept as positions. If rows 2 and 7 were selected and the list now has 5
            // rows, only row 2 is selected again.
            for (int r : m_rows)
                if (r < m_grid->model()->rowCount())
                    model->select(m_grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } catch (...) {
            // The list went away meanwhile: nothing to bring back.
        }
    }
    // A copy would restore the list a second time when it is destroyed.
    KeepListSelection(const KeepListSelection&) = delete;
    KeepListSelection& operator=(const KeepListSelection&) = delete;

private:
    wdg::DBGrid* m_grid;
    ds::DataSet* m_list;
    // IdDocument of the row the list stood on; 0 means nothing was recorded and the destructor
    // leaves the list alone.
    int m_current = 0;
    QList<int> m_rows;
};

} // namespace

// A non-null result guarantees at least one id and an existing document object, which is why
// callers use BODoc() without testing it. Ids may be filled even when the answer was No, so the
// result must be tested, not the list.
sales::ClientInvoiceRuns* TFFClientInvoice::AskForSelected(const QString& Question, QList<int>& Ids)
{
    sales::ClientInvoiceRuns* runs = Runs();
    Ids = SelectedInvoices();
    if (!runs || Ids.isEmpty())
        return nullptr;
    if (TranslatedMessageDlg(Question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return nullptr;
    return runs;
}

void TFFClientInvoice::ExportSelectedPdf()
{
    QList<int> ids;
    sales::ClientInvoiceRuns* runs = AskForSelected(QStringLiteral("Doriti exportarea facturilor selectate?"), ids);
    if (!runs)
        return;
    KeepListSelection keep(DBGrid1(), BODoc()->Master());
    // The folder holds this run's files only (its subfolders stay), never
    // the company's database when the folder is the company's own.
    const QDir folder(ExportFolder());
    // Clearing comes after the confirmation and before the export, so a refused question deletes
    // nothing and the new files are not removed.
    for (const QString& name : folder.entryList(QDir::Files))
        if (!db::isOpenDatabaseFile(folder.filePath(name)))
            QFile::remove(folder.filePath(name));
    // One entry is expected per failed invoice: 3 failures out of 5 still open the folder below, 5
    // out of 5 do not.
    const QStringList failures = runs->ExportInvoicesPdf(ids, ExportFolder());
    ReportFailures(failures, QStringLiteral("Facturile au fost exportate in %1").arg(QDir::toNativeSeparators(ExportFolder())));
    // The user goes on from the files: the folder is shown when any was
    // written.
    if (ShowsExportFolder && failures.size() < ids.size())
        OpenFolderInExplorer(ExportFolder());
}

// Uses the same folder as the export but does not empty it first.
void TFFClientInvoice::EmailSelectedPdf()
{
    QList<int> ids;
    sales::ClientInvoiceRuns* runs = AskForSelected(QStringLiteral("Doriti trimiterea pe email a facturilor selectate?"), ids);
    if (!runs)
        return;
    KeepListSelection keep(DBGrid1(), BODoc()->Master());
    ReportFailures(runs->SendInvoicesByEmail(ids, ExportFolder()), QStringLiteral("Facturile au fost trimise."));
}

void TFFClientInvoice::PrintSelected()
{
    QList<int> ids;
    sales::ClientInvoiceRuns* runs = AskForSelected(QStringLiteral("Doriti tiparirea facturilor selectate?"), ids);
    if (!runs)
        return;
    // The program's printer choice, when it has one; its list names the
    // chosen printer.
    QString printer;
    if (IsClassRegistered(QStringLiteral("TFGetPrinterIndex"))) {
        std::unique_ptr<QObject> form(CreateByClassName(QStringLiteral("TFGetPrinterIndex"), this, QString()));
        // Cancelling the dialog, or accepting it with no printer selected, leaves the name empty
        // and leads to the question about the default printer.
        if (auto* dialog = qobject_cast<QDialog*>(form.get()); dialog && RunModal(*dialog) == QDialog::Accepted)
            if (auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lbPrinters")); list && !list->selectedItems().isEmpty())
                printer = list->selectedItems().first()->text();
    }
    // Answering No ends the run before anything is printed; Yes passes the empty name on.
    if (printer.isEmpty()
        && TranslatedMessageDlg(QStringLiteral("Doriti tiparirea facturilor pe imprimanta implicita?"), MessageKind::Confirmation,
                                MessageButtons::YesNo)
               != MessageButton::Yes)
        return;
    KeepListSelection keep(DBGrid1(), BODoc()->Master());
    ReportFailures(runs->PrintInvoicesToPrinter(ids, printer), QStringLiteral("Facturile au fost tiparite."));
}

void TFFClientInvoice::acAlegeClientExecute() { ChooseClient(QString()); }

void TFFClientInvoice::ChooseClient(const QString& Typed)
{
    TFBODoc* bo = BODoc();
    sales::ClientInvoiceRuns* runs = Runs();
    // The picker is kept in m_clientPicker between calls. Sources are offered only after a client
    // was accepted, since they depend on the one chosen.
    if (!bo || !runs || !sales::steps::ChooseClient(*bo, runs->Client(), m_clientPicker, ClientPickerCaption, Typed))
        return;
    OfferSourcesOfChosenClient();
}

void TFFClientInvoice::OfferSourcesOfChosenClient()
{
    // The client's open delivery notes and proformas are offered as he is
    // chosen.
    if (auto* invoice = dynamic_cast<TFBOFacturaIesireAlte*>(BODoc()))
        invoice->OfferPendingSource();
}

// Both the form and ClientAction are captured by pointer, so they must live as long as the box can
// receive keys.
void TFFClientInvoice::OpenClientPickerOnTypedKey(QAction* ClientAction)
{
    sales::steps::OpenOnTypedKey(
        findChild<QWidget*>(QStringLiteral("lcbClient")),
        [this, ClientAction] {
            // Refreshes the action states first, so that the answer fits the document as it is at
            // this keystroke.
            ActionList1Update();
            return ClientAction->isEnabled();
        },
        [this](const QString& typed) { ChooseClient(typed); });
}

void TFFClientInvoice::acCreeazaMachetaExecute()
{
    sales::ClientInvoiceRuns* runs = Runs();
    if (!runs)
        return;
    runs->CreateTemplate();
}

} // namespace pv

#include "moc_FClientInvoice.cpp"
