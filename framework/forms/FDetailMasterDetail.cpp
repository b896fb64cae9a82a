/*
 * Lets the user edit the sub-lines of one line in a grid, while the business object behind it
 * makes the real changes. The constructor binds two data sources to that object's datasets and
 * builds the toolbar; FormCreate then fits the buttons to the user's rights and starts the timer
 * that keeps them current. Buttons and shortcut keys end in calls on the business object. Closing
 * goes through FormCloseQuery, and the Cancelling flag, set just before a cancelling close, tells
 * it to skip the checks.
 */
#include "framework/forms/FDetailMasterDetail.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/data/UtilText.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDetailMasterDetail::TFFDetailMasterDetail(QObject* owner, TFBOMasterDetailDetail* BO)
    : TFFBaseForm(owner), m_bo(BO)
{
    setObjectName(QStringLiteral("FFDetailMasterDetail"));
    m_dsDetail = new wdg::DataSource(this);
    m_dsDetail->setObjectName(QStringLiteral("dsDetail"));
    m_dsDetailDetail = new wdg::DataSource(this);
    m_dsDetailDetail->setObjectName(QStringLiteral("dsDetailDetail"));
    // Without a business object both sources stay unbound, the button states are left alone and
    // FormCloseQuery lets the window close at once.
    if (m_bo) {
        m_dsDetail->setDataSet(m_bo->Detail());
        m_dsDetailDetail->setDataSet(m_bo->DetailDetail());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pnlDetail = new QWidget(this);
    m_pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    auto* pl = new QVBoxLayout(m_pnlDetail);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(m_pnlDetail);
    header->setObjectName(QStringLiteral("pnlDetaliuMaster"));
    auto* hl = new QVBoxLayout(header);
    auto* recalc = new QToolButton(header);
    recalc->setObjectName(QStringLiteral("SpeedButton1"));
    recalc->setText(QStringLiteral("="));
    // An exception must not leave a Qt slot, so a failing recalculation is shown to the user here.
    connect(recalc, &QToolButton::clicked, this, [this] { RunShowingErrors([this] { SpeedButton1Click(); }); });
    hl->addWidget(recalc);
    auto make = [&](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromLatin1(caption), this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_acAdd = make("acAdd", "Adauga");
    m_acModify = make("acModify", "Modifica");
    m_acDelete = make("acDelete", "Sterge");
    m_acClose = make("acClose", "Inchide");
    m_acCancel = make("acCancel", "Renunta");
    hl->addWidget(MakeToolBar(header, QStringLiteral("ToolBar3"), {m_acAdd, m_acModify, m_acDelete, m_acClose, m_acCancel}));
    pl->addWidget(header);
    // The enabled states follow the business object, like an action list's
    // update: after each action and while the editor shows.
    auto update = [this] {
        // This runs from the event loop, four times a second with the timer, so an error is
        // dropped: it must neither escape into Qt nor show a message on each tick.
        try {
            ActionList1Update();
        } catch (...) {
        }
    };
    // Queued, so the update runs from the event loop after the action's direct handlers, and reads
    // the state they left behind.
    for (QAction* a : {m_acAdd, m_acModify, m_acDelete, m_acClose, m_acCancel})
        connect(a, &QAction::triggered, this, update, Qt::QueuedConnection);
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(250);
    // Hiding the window does not stop the timer; the ticks just do nothing until it is visible
    // again.
    connect(m_updateTimer, &QTimer::timeout, this, [this, update] {
        if (isVisible())
            update();
    });
    m_grid = new wdg::DBGrid(m_pnlDetail);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    m_grid->setDataSource(m_dsDetailDetail);
    pl->addWidget(m_grid, 1);
    layout->addWidget(m_pnlDetail);
}

void TFFDetailMasterDetail::FormCreate()
{
    TFFBaseForm::FormCreate();
    // Changing sub-lines needs a RightsLevel above 0 and a program that is not the head office.
    // Otherwise the three buttons are hidden, while the close and cancel ones stay.
    const bool edit = !DictionaryIsHeadOffice() && RightsLevel > 0;
    m_acDelete->setVisible(edit);
    m_acAdd->setVisible(edit);
    m_acModify->setVisible(edit);
    // Adds the shortcut to the caption: with a key text of "F4", "Inchide" becomes "Inchide F4".
    // An action without a key text keeps its caption. The text is added to what is there, so a
    // second run would add it twice.
    auto append = [](QAction* a, const char* key) {
        const QString t = ShortcutKeyText(key);
        if (!t.isEmpty())
            a->setText(a->text() + QLatin1Char(' ') + t);
    };
    append(m_acDelete, "VK_btnStergeDetaliu");
    append(m_acModify, "VK_btnVeziDetaliu");
    append(m_acAdd, "VK_btnInsert");
    append(m_acClose, "VK_btnInchide");
    m_updateTimer->start();
}

void TFFDetailMasterDetail::FormShow()
{
    TFFBaseForm::FormShow();
    try {
        ActionList1Update();
    } catch (...) {
        // A state that cannot be read leaves the buttons as they were.
    }
}

// The panel holds both the toolbar and the grid, so one call covers them together.
void TFFDetailMasterDetail::setEditable(bool editable)
{
    SetEditable(m_pnlDetail, editable);
}

int TFFDetailMasterDetail::execModal()
{
    return exec();
}

void TFFDetailMasterDetail::ActionList1Update()
{
    if (!m_bo)
        return;
    m_acDelete->setEnabled(m_bo->CanDeleteDetailDetail());
    m_acAdd->setEnabled(m_bo->CanAddDetailDetail());
    m_acModify->setEnabled(m_bo->CanModifyDetailDetail());
}

void TFFDetailMasterDetail::acAddExecute() { m_bo->AddDetailDetail(); }
void TFFDetailMasterDetail::acModifyExecute() { m_bo->ModifyDetailDetail(); }
void TFFDetailMasterDetail::acDeleteExecute() { m_bo->DeleteDetailDetail(); }
// Cancelling is false on this path, so the close runs the sub-line checks.
void TFFDetailMasterDetail::acCloseExecute() { close(); }

void TFFDetailMasterDetail::acCancelExecute()
{
    // Must be set before close(), because FormCloseQuery reads it to let the window go without the
    // checks.
    Cancelling = true;
    try {
        m_bo->CancelDetail();
    } catch (...) {
        // The editor stays open; its next close must run the checks again.
        Cancelling = false;
        throw;
    }
    close();
}

void TFFDetailMasterDetail::SpeedButton1Click()
{
    m_bo->RecalcDetailDetailTotals();
}

bool TFFDetailMasterDetail::FormCloseQuery()
{
    // Clears Cancelling on each way out, the early return included, so one cancel skips the checks
    // for one close only.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{Cancelling};
    if (Cancelling || !m_bo)
        return true;
    // The checks come first: a row they refuse with an exception keeps AfterDetailEdit from
    // running.
    return RunShowingErrors([this] {
        m_bo->CheckDetailDetailRows();
        m_bo->AfterDetailEdit();
    });
}

void TFFDetailMasterDetail::FormClose(TCloseAction& Action)
{
    // The base runs first, so that the caHide below replaces whatever it chose.
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide; // the business object keeps it
}

void TFFDetailMasterDetail::FormKeyDown(int& Key, Qt::KeyboardModifiers)
{
    // A shortcut with no key set gives 0 and must match nothing.
    auto is = [Key](const char* name) {
        const int k = ShortcutKeyOf(QLatin1String(name));
        return k != 0 && k == Key;
    };
    // The first match wins. Escape is tested last, so if it is also set as the closing shortcut,
    // it closes with the checks instead of cancelling.
    QAction* run = nullptr;
    if (is("VK_btnInsert"))
        run = m_acAdd;
    else if (is("VK_btnStergeDetaliu"))
        run = m_acDelete;
    else if (is("VK_btnInchide"))
        run = m_acClose;
    else if (Key == Qt::Key_Escape)
        run = m_acCancel;
    // The button states can be a timer interval old, so they are read again before the action
    // runs. Setting Key to 0 marks the key as used.
    if (run) {
        ActionList1Update();
        ExecuteAction(run);
        Key = 0;
    }
}

} // namespace pv

#include "moc_FDetailMasterDetail.cpp"
