/*
 * Shows one online payment batch and offers two ways to fill it: picking existing payments in a
 * dialog, or making a new one from a menu. Both end in the batch object, which adds the lines; the
 * form posts the master row, checks that an account is chosen and refreshes the candidates around
 * those calls. The dialog knows nothing of the batch and works through two callbacks and a shared
 * data source. Export runs in a fixed order: save and read the lines, encode them, ask for a file
 * name, write.
 */
#include "cashbank/online/FPlataOnline.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "cashbank/CashBankRows.h"
#include "cashbank/online/BOPlataOnline.h"
#include "framework/data/AllocationPreset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace pv::cashbank;

namespace onlineform {

// Runs a step and reports its exception to the form host instead of letting it travel through Qt's
// signal delivery. The result tells the caller whether to go on; an empty function counts as
// success, so an unset callback does no harm.
bool guardedStep(const std::function<void()>& step)
{
    try {
        if (step)
            step();
        return true;
    } catch (...) {
        FormHostHandleError(std::current_exception());
        return false;
    }
}

} // namespace onlineform

TFFPlataOnlineAddDoc::TFFPlataOnlineAddDoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFPlataOnlineAddDoc"));
    setWindowTitle(QStringLiteral("Adaugare documente "));
    auto* layout = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter pressed in the grid would otherwise
        // click one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    QPushButton* add = button("Adauga documente", "btnAdaugaDocumente");
    QPushButton* all = button("Adauga tot", "btnAdaugaTot");
    row->addStretch();
    QPushButton* close = button("Inchide", "btnInchide");
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] {
        // The selected rows, in the order they were selected.
        QList<int> rows;
        // The row numbers are copied out before anything is added, because setRecNo below moves
        // the list's current record and the grid's selection may follow it.
        for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
            rows << i.row();
        ds::DataSet* list = m_grid->dataSource() ? m_grid->dataSource()->dataSet() : nullptr;
        if (!list)
            return;
        for (int r : rows) {
            // Grid rows count from 0 and records from 1: row 4 of the grid is record 5.
            // OnAddCurrent takes no argument and works on this current record.
            list->setRecNo(r + 1);
            // The first failure stops the run, so one cause is not reported again for the
            // remaining rows; lines added before it stay.
            if (!onlineform::guardedStep(OnAddCurrent))
                break;
        }
    });
    connect(all, &QPushButton::clicked, this, [this] {
        // After an error the dialog stays open, with the message already shown.
        if (onlineform::guardedStep(OnAddAll))
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 450);
}

void TFFPlataOnlineAddDoc::Bind(wdg::DataSource* candidates)
{
    m_grid->setDataSource(candidates);
    auto& cols = m_grid->columns();
    // Cleared first, so binding a second time does not double the columns.
    cols.clear();
    cols.add(QStringLiteral("TipDoc"), QStringLiteral("Tip document"), 150);
    cols.add(QStringLiteral("Numar"), QStringLiteral("Numar"), 80);
    cols.add(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    cols.add(QStringLiteral("ValDocument"), QStringLiteral("Valoare"), 100);
    cols.add(QStringLiteral("Locatie"), QStringLiteral("Locatie"), 100);
    cols.add(QStringLiteral("FurnizorS"), QStringLiteral("Partener"), 200);
    cols.add(QStringLiteral("ContFurnizor"), QStringLiteral("Cont furnizor"), 200);
}

TFFPlataOnline::TFFPlataOnline(QObject* owner) : TFFMasterDetail(owner)
{
    m_candidates = new wdg::DataSource(this);
    m_acExport = new QAction(QStringLiteral("Export plata online"), this);
    m_acExport->setObjectName(QStringLiteral("acExportPlataOnline"));
    SetActionHandler(m_acExport, [this] { acExportPlataOnlineExecute(); });
    m_acDoc = new QAction(QStringLiteral("Doc"), this);
    m_acDoc->setObjectName(QStringLiteral("acVeziDocument"));
    SetActionHandler(m_acDoc, [this] { acVeziDocumentExecute(); });
    // Lines of a batch cannot be modified (CanModifyDetail is false), so the base form's modify
    // action is reused to open the menu for new payments.
    acModifyDetail()->setText(QStringLiteral("Adauga plata noua"));
    LoadClassResource(this, &staticMetaObject);
}

TFBOPlataOnline* TFFPlataOnline::Batch() const { return qobject_cast<TFBOPlataOnline*>(BO); }

void TFFPlataOnline::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (TFBOPlataOnline* bo = Batch()) {
        // The source created in the constructor gets its data here, once the batch object can be
        // asked for it.
        m_candidates->setDataSet(bo->PlatiCandidate());
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
}

void TFFPlataOnline::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOPlataOnline* bo = Batch();
    // Tested first, because the field reads below need a master row; && skips them when there is
    // none.
    const bool has = bo && hasRow(bo->Master());
    m_acExport->setEnabled(has);
    // The add-payment menu needs the batch's account and day.
    acModifyDetail()->setEnabled(has && !F(bo->Master(), "IdContBanca")->isNull()
                                 && !F(bo->Master(), "MomentOperare")->isNull());
}

// Creates the dialog at the first request and returns the same one later; without a batch object
// and an existing dialog the result is null. The callbacks keep the batch pointer taken at
// creation, so BO must remain the same object for as long as the dialog is used.
TFFPlataOnlineAddDoc* TFFPlataOnline::AddDialog()
{
    TFBOPlataOnline* bo = Batch();
    if (!m_addDialog && bo) {
        m_addDialog = new TFFPlataOnlineAddDoc(this);
        m_addDialog->OnAddAll = [bo] { bo->AddAllCandidates(); };
        m_addDialog->OnAddCurrent = [bo] { bo->AddPaymentToBatch(true); };
        m_addDialog->Bind(m_candidates);
    }
    return m_addDialog;
}

void TFFPlataOnline::AddDetail()
{
    TFBOPlataOnline* bo = Batch();
    if (!bo || !hasRow(bo->Master()))
        return;
    ds::DataSet* m = bo->Master();
    // Posts an open edit, so that the checks and the candidate query use the values the user has
    // just typed.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (F(m, "Banca")->asString().isEmpty())
        RaiseError(QStringLiteral("Selectati banca!"));
    if (F(m, "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Selectati contul!"));
    TFFPlataOnlineAddDoc* dialog = AddDialog();
    // The dialog is reused, so the candidates are read at each opening; otherwise it would show
    // the rows left from the previous one, perhaps of another account.
    bo->RefreshPaymentCandidates();
    RunModal(*dialog);
}

QMenu* TFFPlataOnline::AddPaymentMenu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmAdaugaPlata"));
    for (const auto& [caption, action] : {std::pair{"Plata prin banca", "acPlataBanca"}, {"Alte plati prin banca", "acAltePlatiBanca"}}) {
        QAction* a = m_menu->addAction(QLatin1String(caption));
        // Copied into a QString that the lambda holds by value, since the loop variables are gone
        // when the item is clicked.
        const QString name = QLatin1String(action);
        connect(a, &QAction::triggered, this, [this, name] { onlineform::guardedStep([&] { AddNewPayment(name); }); });
    }
    return m_menu;
}

void TFFPlataOnline::AddNewPayment(const QString& action)
{
    TFBOPlataOnline* bo = Batch();
    ds::DataSet* m = bo->Master();
    // Declared outside the block because the result is needed after the context has been
    // destroyed.
    int saved = 0;
    {
        // RunMainAction is given only the action's name, so the account, day and mode for the new
        // payment travel in this context. It has to be filled before the action runs and stay
        // alive until the saved document's id is read.
        payments::NewDocumentContext ctx;
        ctx.values.bankAccount = F(m, "IdContBanca")->asInteger();
        ctx.values.date = F(m, "MomentOperare")->asDateTime().date();
        ctx.values.person = 0;
        ctx.values.onlinePaymentMode = 1;
        if (!RunMainAction(action))
            RaiseError(QStringLiteral("Nu exista initializata forma!"));
        saved = ctx.LastSavedDocument();
    }
    // With 0, when nothing was saved, this only refreshes the candidates.
    bo->AddLastSavedPayment(saved);
}

void TFFPlataOnline::ModifyDetail()
{
    TFBOPlataOnline* bo = Batch();
    if (!bo || !hasRow(bo->Master()))
        return;
    ds::DataSet* m = bo->Master();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    // Leaves without a message: ActionList1Update disables the action in the same two cases.
    if (F(m, "IdContBanca")->isNull() || F(m, "MomentOperare")->isNull())
        return;
    QMenu* menu = AddPaymentMenu();
    // The form's top left corner is the fallback. If a visible tool button carries the action, the
    // menu opens at that button's top right corner instead.
    QPoint at = mapToGlobal(rect().topLeft());
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == acModifyDetail() && b->isVisible())
            at = b->mapToGlobal(b->rect().topRight());
    // popup returns at once, unlike exec; the choice arrives later through the triggered signal of
    // the item.
    menu->popup(at);
}

void TFFPlataOnline::acExportPlataOnlineExecute()
{
    TFBOPlataOnline* bo = Batch();
    if (!bo)
        return;
    QStringList lines;
    QString proposed;
    // False means there is no batch row or it has no id. By the time lines come back, pending
    // changes have been saved, and cancelling the file dialog later does not undo that.
    if (!bo->ExportLines(lines, proposed))
        return;
    // Refused before the dialog when a line cannot be written.
    const QByteArray bytes = TFBOPlataOnline::EncodeBankFile(lines);
    const QString file = AskSaveFileName(QStringLiteral("Export plata online: %1").arg(proposed),
                                         QStringLiteral("Fisiere text (*.txt);;Toate fisierele (*)"));
    if (file.isEmpty())
        return;
    if (QFile::exists(file)
        && ShowMessage(QStringLiteral("Fisierul %1 exista deja. Doriti sa il inlocuiti?").arg(file), MessageKind::Confirmation,
                       MessageButtons::YesNo)
               != MessageButton::Yes)
        return;
    QFile out(file);
    // Opened without QIODevice::Text: the bytes already hold CR LF, and text mode would expand the
    // line feeds again on Windows. Fewer bytes accepted than encoded count as a failure, like a
    // failed open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        RaiseError(QStringLiteral("Fisierul %1 nu se poate scrie: %2").arg(file, out.errorString()));
    out.close();
}

void TFFPlataOnline::acVeziDocumentExecute()
{
    if (TFBOPlataOnline* bo = Batch())
        bo->OpenBatchLineDocument();
}

} // namespace pv

#include "moc_FPlataOnline.cpp"
