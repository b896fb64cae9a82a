/*
 * Drives the page of one bank statement: it builds the actions, shows or hides them by the
 * statement's state, and passes the user's commands to the object that Statement() returns.
 * Reading a bank file runs from acFisierBancaExecute through readFile, which imports and fills the
 * header, to showFileRows, which opens the row dialog and processes the rows once it is accepted.
 * Adding lines goes through AddDetail and the note picker. Both dialogs are created on first use
 * and then kept, while dsDocAsociat and dsFisierBanca, filled in FormCreate, carry the statement's
 * data sets to them.
 */
#include "cashbank/bank/FExtrasBanca.h"

#include <QEvent>

#include <QAction>

#include "cashbank/CashBankRows.h"
#include "cashbank/bank/BOExtrasBancaNota.h"
#include "cashbank/bank/FExtrasBancaDialogs.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include <QToolBar>

#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace pv::cashbank;

// The actions are made before the master's signals are connected, because UpdateStateControls uses
// their pointers without a null test. The two data sources stay empty until FormCreate.
TFFExtrasBanca::TFFExtrasBanca(QObject* owner) : TFFMasterDetail(owner)
{
    dsDocAsociat = new wdg::DataSource(this);
    dsDocAsociat->setObjectName(QStringLiteral("dsDocAsociat"));
    dsFisierBanca = new wdg::DataSource(this);
    dsFisierBanca->setObjectName(QStringLiteral("dsFisierBanca"));
    m_acFisierBanca = makeAction(QStringLiteral("Fisier banca"), "acFisierBanca", &TFFExtrasBanca::acFisierBancaExecute);
    m_acStergeAnulat = makeAction(QStringLiteral("Sterge extras anulat"), "acStergeAnulat",
                                  &TFFExtrasBanca::acStergeAnulatExecute);
    m_acTiparireFisa = makeAction(QStringLiteral("Tiparire fisa cont"), "actTiparireFisa",
                                  &TFFExtrasBanca::acTiparireFisaExecute);
    m_acRecalculeaza = makeAction(QStringLiteral("="), "acRecalculeaza", &TFFExtrasBanca::acRecalculeazaExecute);
    m_acVeziDocument = makeAction(QStringLiteral("Doc"), "acVeziDocument", &TFFExtrasBanca::acVeziDocumentExecute);
    m_acVeziNota = makeAction(QStringLiteral("Nota"), "acVeziNota", &TFFExtrasBanca::acVeziNotaExecute);
    // The account sheet is printed from the statement's bar.
    ToolBar2()->addAction(m_acTiparireFisa);
    acDeleteDetail()->setText(QStringLiteral("Sterge din extras"));
    acModifyDetail()->setText(QStringLiteral("Adauga doc  nou"));
    for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
        connect(dsMaster(), signal, this, &TFFExtrasBanca::UpdateStateControls);
    LoadClassResource(this, &staticMetaObject);
}

// The action is a child of the form, so it is freed with it. The member pointer is captured by
// value and called on this form each time the action runs.
QAction* TFFExtrasBanca::makeAction(const QString& caption, const char* name, void (TFFExtrasBanca::*slot)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    SetActionHandler(a, [this, slot] { (this->*slot)(); });
    return a;
}

// Gives null when BO is unset or of another class, so a caller that may run that early has to test
// the result.
TFBOExtrasBancaNota* TFFExtrasBanca::Statement() const { return qobject_cast<TFBOExtrasBancaNota*>(BO); }

// The check boxes and the balance editor are looked up by object name after the base call. One
// that is not found leaves its pointer null, which UpdateStateControls allows for.
void TFFExtrasBanca::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    chkFinalizat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkFinalizat"));
    chkAnulat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkAnulat"));
    if (QWidget* opening = findChild<QWidget*>(QStringLiteral("edSoldInitial")))
        opening->installEventFilter(this);
}

// Returning true swallows the double click, so the editor does not also act on it. Errors are
// shown here because an exception must not travel out through Qt's event delivery.
bool TFFExtrasBanca::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("edSoldInitial")) {
        RunShowingErrors([this] { ReadOpeningBalanceAgain(); });
        return true;
    }
    return TFFMasterDetail::eventFilter(watched, event);
}

void TFFExtrasBanca::ReadOpeningBalanceAgain()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    if (ShowMessage(QStringLiteral("Doriti sa readuceti soldul initial?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // The order matters: the final balance is recalculated after the opening one has been read, or
    // it would still reflect the old figure.
    bo->ReadOpeningBalance();
    bo->RecalculateFinalBalance();
}

// Binds the data sources to the statement's sets and opens the master if nothing has done so yet.
// The state is then refreshed once by hand, for a master that was already open.
void TFFExtrasBanca::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    dsDocAsociat->setDataSet(bo->DocAsociat());
    dsFisierBanca->setDataSet(bo->FisierBanca());
    if (!bo->Master()->isActive())
        bo->Master()->open();
    UpdateStateControls();
}

// With IsConfirmat = 1 and IsAnulat = 0, "Anulat" is disabled while "Finalizat" stays enabled and
// can be unticked; the bank file and new document actions disappear. Without a current row both
// flags are false and the three actions are hidden.
void TFFExtrasBanca::UpdateStateControls()
{
    TFBOExtrasBancaNota* bo = Statement();
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    const bool has = hasRow(m);
    const bool finalised = has && F(m, "IsConfirmat")->asInteger() == 1;
    const bool cancelled = has && F(m, "IsAnulat")->asInteger() == 1;
    // The two states exclude each other.
    if (chkAnulat)
        chkAnulat->setEnabled(!finalised);
    if (chkFinalizat)
        chkFinalizat->setEnabled(!cancelled);
    m_acFisierBanca->setVisible(has && !finalised && !cancelled);
    // New documents join an open statement only.
    acModifyDetail()->setVisible(RightsMatch() && has && !finalised && !cancelled);
    m_acStergeAnulat->setVisible(has && cancelled);
}

// Runs after the base update, so the visibility set here is the one that remains.
void TFFExtrasBanca::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    UpdateStateControls();
}

// Returns null while there is no statement. The callbacks keep the statement object found at the
// first call, so that object has to outlive the picker.
TFFExtrasContNote* TFFExtrasBanca::NotePicker()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!m_picker && bo) {
        m_picker = new TFFExtrasContNote(this);
        m_picker->OnAddNote = [bo] { bo->AddCurrentNote(); };
        m_picker->OnAddAll = [bo] { bo->AddAllNotes(); };
        m_picker->Bind(dsDocAsociat);
    }
    return m_picker;
}

TFFExtrasConfirmareFisier* TFFExtrasBanca::FileDialog()
{
    if (!m_fileDialog) {
        m_fileDialog = new TFFExtrasConfirmareFisier(this);
        m_fileDialog->OnReimport = [this] { acReimportaFisierExecute(); };
        m_fileDialog->Bind(dsFisierBanca);
        if (TFBOExtrasBancaNota* bo = Statement())
            m_fileDialog->BindStatement(bo);
    }
    return m_fileDialog;
}

// Does nothing until the account and the start date are filled in. Pending edits of the master are
// posted first, then the note list is refreshed, so the picker opens on the values just entered.
void TFFExtrasBanca::AddDetail()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo || !bo->CanInsertDetail())
        return;
    ds::DataSet* m = bo->Master();
    if (F(m, "IdContBanca")->isNull() || F(m, "DataInitial")->isNull())
        return;
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    TFFExtrasContNote* picker = NotePicker();
    bo->RefreshAvailableNotes();
    RunModal(*picker);
}

// Also false when the import returns a negative number; the dialog then keeps the file name and
// header it had.
bool TFFExtrasBanca::readFile(bool reimport)
{
    const QString file = AskOpenFileName(QString());
    if (file.isEmpty())
        return false;
    if (Statement()->ImportStatementFile(file, reimport) < 0)
        return false;
    FileDialog()->ShowFile(file);
    showFileHeader();
    return true;
}

void TFFExtrasBanca::showFileHeader()
{
    // What the file said when it was read, kept with the statement.
    const TFBOExtrasBancaNota::FileHeader h = Statement()->LastFileHeader();
    // The header is hidden only when both fields are empty; an account without a currency is still
    // shown.
    if (h.account.isEmpty() && h.currency.isEmpty())
        FileDialog()->HideHeader();
    else
        FileDialog()->ShowHeader(h.account, h.currency, h.opening, h.explanation, h.difference);
}

// The dialog is accepted only after its own check of the rows has passed, so closing it with
// "Inchide" processes nothing.
void TFFExtrasBanca::showFileRows()
{
    TFBOExtrasBancaNota* bo = Statement();
    bo->ReopenFileRows();
    if (RunModal(*FileDialog()) == QDialog::Accepted)
        bo->ProcessStatementFile();
}

void TFFExtrasBanca::acFisierBancaExecute()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo || !hasRow(bo->Master()))
        return;
    if (F(bo->Master(), "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Alegeti contul bancar!"));
    // Reopened before the emptiness test, which decides between showing stored rows and asking for
    // a file.
    bo->ReopenFileRows();
    // A statement reads its file once; later the rows are shown again,
    // with the header the file gave.
    if (!bo->FisierBanca()->isEmpty())
        showFileHeader();
    else if (!readFile(false))
        return;
    showFileRows();
}

// Called from inside the open row dialog, so it only reads the file and renews the header; it does
// not start the dialog a second time.
void TFFExtrasBanca::acReimportaFisierExecute()
{
    if (ShowMessage(QStringLiteral("Doriti sa reimportati fisierul?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    readFile(true);
}

void TFFExtrasBanca::acStergeAnulatExecute()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    // Success is judged by the row count: 5 rows before and 4 after means the statement went, so
    // the page returns to the list. An unchanged count leaves the page as it is, with no message.
    const int before = bo->Master()->recordCount();
    bo->DeleteCancelledStatement();
    if (bo->Master()->recordCount() < before) {
        BackToList();
        ShowMessage(QStringLiteral("Extrasul s-a sters!"));
    }
}

void TFFExtrasBanca::acTiparireFisaExecute()
{
    if (TFBOExtrasBancaNota* bo = Statement())
        bo->PrintAccountSheet();
}

void TFFExtrasBanca::acRecalculeazaExecute()
{
    if (TFBOExtrasBancaNota* bo = Statement())
        bo->RecalculateFinalBalance();
}

} // namespace pv

#include "moc_FExtrasBanca.cpp"
