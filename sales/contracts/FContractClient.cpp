/*
 * Connects the client contracts' screen to its business object, TFBOContractClient. The
 * constructor creates named actions, and FormCreate then looks them up by name to place them in
 * the grid's context menu, the actions popup and the attachment cells. Handlers fetch the business
 * object through Contract() when they run and do nothing without it; they deal with dialogs, files
 * and progress, and leave the work on contracts to that object. Generating invoices is the longest
 * path: ticked rows, confirmation, date, generation, reload, then the form with the results.
 */
#include "sales/contracts/FContractClient.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/ContractFiles.h"
#include "framework/forms/CircleBar.h"
#include "framework/forms/FProgress.h"
#include "framework/forms/GridEhExcelExporter.h"
#include "framework/forms/PickDate.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FileDialogs.h"
#include "sales/contracts/BOContractClient.h"
#include "sales/invoices/ClientInvoiceSteps.h"
#include "sales/services/FFacturaIesireServ.h"

namespace pv {

TFFContractClient::TFFContractClient(QObject* owner) : TFFMasterDetail(owner)
{
    makeAction(QStringLiteral("Genereaza Facturi"), "acGenereazaFacturi", [this] { acGenereazaFacturiExecute(); });
    makeAction(QStringLiteral("Tiparire"), "asTiparire", [this] { asTiparireExecute(); });
    // Checkable, because acCheckAllExecute reads the new checked state to decide between ticking
    // and unticking.
    makeAction(QStringLiteral("Check all"), "acCheckAll", [this] { acCheckAllExecute(); })->setCheckable(true);
    makeAction(QStringLiteral("Exporta in Excel"), "acExportExcel", [this] { acExportExcelExecute(); });
    makeAction(QStringLiteral("..."), "acAlegeDelegat", [this] {
        if (TFBOContractClient* bo = Contract())
            bo->ChooseDelegate();
    });
    makeAction(QStringLiteral("..."), "acAlegeClient", [this] {
        if (TFBOContractClient* bo = Contract())
            bo->ChooseClient();
    });
    makeAction(QStringLiteral("Adauga"), "acAdaugaAtasament", [this] { acAdaugaAtasamentExecute(); });
    makeAction(QStringLiteral("Vezi"), "acVeziAtasament", [this] {
        if (TFBOContractClient* bo = Contract())
            bo->OpenAttachment();
    });
    makeAction(QStringLiteral("Reincarca"), "acReincarcaAtasament", [this] {
        TFBOContractClient* bo = Contract();
        // Reloading concerns an existing attachment, so the file dialog is not shown when the
        // attachment list is closed or empty.
        if (!bo || !bo->AtasamenteLocal()->isActive() || bo->AtasamenteLocal()->isEmpty())
            return;
        const QString file = AskOpenFileName(contractfiles::TempFolder());
        if (!file.isEmpty())
            bo->ReloadAttachment(file);
    });
    makeAction(QStringLiteral("Vezi factura"), "acVeziFactura", [this] {
        if (TFBOContractClient* bo = Contract())
            bo->OpenInvoice();
    });
    makeAction(QStringLiteral("Harta documente"), "acHartaFactura", [this] {
        if (TFBOContractClient* bo = Contract())
            bo->ShowInvoiceMap();
    });
    makeAction(QStringLiteral("Inregistrare similara"), "acInregistrareSimilara", [this] {
        if (TFBOContractClient* bo = Contract())
            bo->CopyLine();
    });
    // The level is captured by value, so each of the four actions keeps its own number. Their
    // names, acCentruCost1 to acCentruCost4, are built the same way in FormCreate and must stay in
    // step.
    for (int level = 1; level <= 4; ++level)
        makeAction(QStringLiteral("Centru cost %1").arg(level), QStringLiteral("acCentruCost%1").arg(level).toLatin1().constData(),
                   [this, level] {
                       if (TFBOContractClient* bo = Contract())
                           bo->ChooseContractCostCentre(level);
                   });
}

// The object name set here is the key by which action() finds the action again, so it must be
// unique among the form's children. The form is the parent and deletes the action.
QAction* TFFContractClient::makeAction(const QString& caption, const char* name, std::function<void()> run)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    SetActionHandler(a, std::move(run));
    return a;
}

// Gives null for an unknown name. Several callers use the result unchecked, so renaming an action
// means changing the names passed here as well.
QAction* TFFContractClient::action(const char* name) const { return findChild<QAction*>(QLatin1String(name)); }

// The cast gives null when BO is unset or of another class, which is why callers test the result.
TFBOContractClient* TFFContractClient::Contract() const { return qobject_cast<TFBOContractClient*>(BO); }

QWidget* TFFContractClient::HeadPlaceholder(const QString& name, QWidget* parent)
{
    // Other placeholders go to the base class. Until this one is requested m_models stays null, so
    // FormCreate and asTiparireExecute test it.
    if (name != QLatin1String("phModelRaport"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    m_models = new QComboBox(parent);
    m_models->setObjectName(QStringLiteral("cbModelRaport"));
    return m_models;
}

void TFFContractClient::FormCreate()
{
    // The base class runs first, as the steps below work on its grid, popup and widgets found by
    // object name.
    TFFMasterDetail::FormCreate();
    LetListTick(QStringLiteral("Selectat"));
    for (const char* name : {"acGenereazaFacturi", "acCheckAll", "acExportExcel"})
        DBGrid1()->addAction(action(name));
    // With this policy Qt builds the context menu from the actions just added to the grid.
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const char* name : {"asTiparire", "acCentruCost1", "acCentruCost2", "acCentruCost3", "acCentruCost4", "acAdaugaAtasament",
                             "acVeziAtasament", "acVeziFactura", "acHartaFactura", "acInregistrareSimilara"})
        popupActiuni()->addAction(action(name));
    acActiuniDocument()->setVisible(true);
    if (QAction* sep = findChild<QAction*>(QStringLiteral("sepActiuni")))
        sep->setVisible(true);
    // The cells trigger the actions instead of calling the business object, so the cell and the
    // action share one handler, including the checks for reloading.
    contractfiles::AddAttachmentCells(findChild<wdg::DBGrid*>(QStringLiteral("grdAtasamente")),
                                      [this] { action("acVeziAtasament")->trigger(); },
                                      [this] { action("acReincarcaAtasament")->trigger(); });
    // A character typed into "Partener" opens the client picker on it.
    sales::steps::OpenOnTypedKey(
        findChild<QWidget*>(QStringLiteral("lcbPartener")),
        [this] {
            TFBOContractClient* bo = Contract();
            return bo && bo->Master()->isActive() && !bo->Master()->isEmpty() && bo->IsEditable();
        },
        [this](const QString& typed) {
            if (TFBOContractClient* bo = Contract())
                bo->ChooseClient(typed);
        });
    // A character typed into a level's cost-centre box opens that level's
    // tree with the name search started on it.
    for (int level = 1; level <= 4; ++level)
        sales::steps::OpenOnTypedKey(
            findChild<QWidget*>(QStringLiteral("edCentruCost%1").arg(level)),
            [this, level] {
                // The enabled state is brought up to date before it is read, since the typed key
                // may arrive before the actions were last refreshed.
                ActionList1Update();
                QAction* a = action(QStringLiteral("acCentruCost%1").arg(level).toLatin1().constData());
                TFBOContractClient* bo = Contract();
                return a && a->isEnabled() && bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
            },
            [this, level](const QString& typed) {
                // Only the first typed character is passed on, so the text must not be empty.
                if (TFBOContractClient* bo = Contract())
                    bo->ChooseContractCostCentre(level, typed.at(0));
            });
    TFBOContractClient* bo = Contract();
    if (m_models && bo && bo->qRapoarte()) {
        ds::DataSet* titles = bo->qRapoarte();
        if (!titles->isActive())
            titles->open();
        // The blank first entry means that no title is chosen at the start; asTiparireExecute then
        // raises its error instead of printing whichever title comes first.
        m_models->addItem(QString());
        for (titles->first(); !titles->eof(); titles->next())
            m_models->addItem(titles->fieldByName(QStringLiteral("Nume"))->asString());
    }
}

void TFFContractClient::acCheckAllExecute()
{
    if (TFBOContractClient* bo = Contract())
        bo->SetAllSelected(action("acCheckAll")->isChecked() ? 1 : 0);
}

void TFFContractClient::acGenereazaFacturiExecute()
{
    TFBOContractClient* bo = Contract();
    if (!bo)
        return;
    // A tick still being edited is posted first, so that TickedContracts can take it into account.
    PostIfEditing(*bo->Master());
    const QList<TFBOContractClient::Ticked> ticked = bo->TickedContracts();
    // Nothing ticked: nothing to ask.
    if (ticked.isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa generati %1 facturi din contractele selectate?").arg(ticked.size()),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // An invalid date means that none was picked, and the run ends before anything is generated.
    const QDate date = PickDate();
    if (!date.isValid())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList failures;
    // Override cursors are stacked, so the wait cursor has to be restored on the error path too
    // before the exception goes on. The progress window lives inside this block and is gone before
    // the result message appears.
    try {
        TFProgress progress;
        progress.CircleBar1->SetProgress(0);
        const int count = int(ticked.size());
        failures = bo->GenerateInvoices(ticked, date, [&](int done) {
            // The count cannot be zero, as an empty selection returned earlier. With 3 contracts
            // the bar shows 33, 66 and then 99, because the cap holds back the computed 100 while
            // the call is still running.
            progress.CircleBar1->SetProgress(qMin(99, done * 100 / count));
        });
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Pending changes are dropped without asking before the reload, so no question about saving
    // comes between the generation and its result.
    bo->CancelChangesWithoutQuestion();
    bo->RefreshData();
    if (failures.isEmpty())
        TranslatedMessageDlg(QStringLiteral("Facturile au fost generate cu succes!"));
    else
        TranslatedMessageDlg(QStringLiteral("Facturile nu au fost generate pentru contractele:\n") + failures.join(QLatin1Char('\n')),
                             MessageKind::Warning);
    // When all the ticked contracts failed there are no new invoices to show. With 3 ticked and 1
    // failed, the form still opens for the other 2.
    if (failures.size() == ticked.size())
        return;
    // The day's invoices of the contracts, still to confirm.
    auto* form = CreateForm<TFFFacturaIesireServ>(parent() ? parent() : this);
    form->ShowGeneratedInvoices(date);
    form->show();
}

void TFFContractClient::asTiparireExecute()
{
    TFBOContractClient* bo = Contract();
    if (!bo)
        return;
    // A missing combo box and the blank entry both give an empty title, and so the same error.
    // Trimming matters because TemplateFor compares titles exactly.
    const QString title = m_models ? m_models->currentText().trimmed() : QString();
    if (title.isEmpty())
        RaiseError(QStringLiteral("Trebuie sa selectati tipul de raport dorit"));
    bo->GenerateWordDocument(title);
}

void TFFContractClient::acExportExcelExecute()
{
    const QString file =
        pv::wdg::saveFileName(this, QStringLiteral("Exporta in Excel"), QString(), QStringLiteral("Excel (*.xlsx)"));
    if (file.isEmpty())
        return;
    TGridEhExcelExporter exporter(this);
    exporter.SetDBGridEh(DBGrid1());
    // The extension is added only when missing, whatever its case: "lista" becomes "lista.xlsx",
    // while "Lista.XLSX" is kept as typed.
    exporter.FileName = file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".xlsx");
    exporter.Export();
}

void TFFContractClient::acAdaugaAtasamentExecute()
{
    TFBOContractClient* bo = Contract();
    if (!bo)
        return;
    // Unlike reloading, which passes the temporary folder to the dialog, adding passes no folder.
    // An empty name means that no file was chosen, and nothing is added.
    const QString file = AskOpenFileName(QString());
    if (!file.isEmpty())
        bo->AddAttachment(file);
}

} // namespace pv

#include "moc_FContractClient.cpp"
