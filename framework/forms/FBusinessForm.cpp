/*
 * Gives a form its business object and the standard commands on it: save, cancel, close, re-read,
 * filter and reload of the lookups. The constructor builds the widgets and actions, FormCreate
 * then finds or makes the object whose class the BOControl names, and FormShow queues the first
 * read of the list. Buttons and shortcut keys both end in the ac...Execute handlers, which pass
 * the work to the object; a timer and a queued call after each action bring the enabled states and
 * the list hint up to date. Closing goes through FormCloseQuery, which settles unsaved changes
 * before the form may go.
 */
#include "framework/forms/FBusinessForm.h"

#include <QLabel>
#include "framework/forms/FImportDocumentCSV.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/BO.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilText.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

// Looks at the direct children of the shared owner only. The pointers are borrowed: the objects
// stay owned by that owner, not by the form that asks.
QList<TFBO*> SharedBusinessObjects()
{
    QList<TFBO*> out;
    for (QObject* c : FormHostSharedOwner()->children())
        if (auto* bo = qobject_cast<TFBO*>(c))
            out.append(bo);
    return out;
}

// A null entry in actions becomes a separator. The bar belongs to parent, while the actions keep
// the owner they were made with.
QToolBar* MakeToolBar(QWidget* parent, const QString& name, std::initializer_list<QAction*> actions)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : actions) {
        if (a)
            bar->addAction(a);
        else
            bar->addSeparator();
    }
    return bar;
}

// widgetForAction gives the button the bar made for the action, so the action must be on the bar
// already; otherwise nothing is named.
void NameToolButton(QToolBar* bar, QAction* action, const char* name)
{
    if (QWidget* w = bar->widgetForAction(action))
        w->setObjectName(QLatin1String(name));
}

// Turns a Windows virtual-key code into a Qt key. 0 stands for "no key", both for an unset code
// and for one the function does not know, and KeyIs never matches it.
int QtKeyFromVirtualKey(int vk)
{
    if (vk <= 0)
        return 0;
    if (vk >= 0x100)
        return vk; // already a Qt key
    // Digits and capital letters have the same code in both systems: 'S' is 0x53 as a virtual key
    // and as Qt::Key_S.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;
    // Both ranges are contiguous, so the offset carries over: 0x74 is 4 past 0x70 and gives Key_F1
    // + 4, which is F5.
    if (vk >= 0x70 && vk <= 0x87) // F1 .. F24
        return Qt::Key_F1 + (vk - 0x70);
    // Qt has no separate codes for the pad digits, it marks them with a modifier. 0x65 gives
    // Key_5, and as KeyIs compares the key alone, the 5 of the main row matches too.
    if (vk >= 0x60 && vk <= 0x69) // numeric pad digits
        return Qt::Key_0 + (vk - 0x60);
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6F: return Qt::Key_Slash;
    default: return 0;
    }
}

int ShortcutKeyOf(const QString& name)
{
    return QtKeyFromVirtualKey(DataModuleShortcutKey(name));
}

QString ShortcutKeyText(const char* name)
{
    return ShortcutHint(ShortcutKeyOf(QLatin1String(name)), QString());
}

// Only widgets and actions are made here. The object's class name is read in FormCreate, after all
// the constructors have run, so nothing in this constructor may count on BO.
TFFBusinessForm::TFFBusinessForm(QObject* owner) : TFFBaseForm(owner)
{
    // A business form opened for one document without saving its layout
    // does not load a saved position either.
    OldCreateOrder = true;
    m_boControl = new TBOControl(this);
    m_boControl->setObjectName(QStringLiteral("BOControl"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnlClient"));
    // Stretch 1 gives the client area all the spare height; the hint and the toolbar below it keep
    // their own.
    layout->addWidget(m_client, 1);
    // A plain QObject that groups the actions. They are grandchildren of the form, which the
    // recursive search for actions still finds.
    m_actionList1 = new QObject(this);
    m_actionList1->setObjectName(QStringLiteral("ActionList1"));
    m_acSalveaza = makeAction(m_actionList1, QStringLiteral("acSalveaza"), QStringLiteral("Salveaza"));
    m_acAnuleaza = makeAction(m_actionList1, QStringLiteral("acAnuleaza"), QStringLiteral("Anuleaza"));
    m_acInchide = makeAction(m_actionList1, QStringLiteral("acInchide"), QStringLiteral("Inchide"));
    m_acReciteste = makeAction(m_actionList1, QStringLiteral("acReciteste"), QStringLiteral("Reciteste"));
    m_acFiltreaza = makeAction(m_actionList1, QStringLiteral("acFiltreaza"), QStringLiteral("Filtreaza"));
    m_acRecDic = makeAction(m_actionList1, QStringLiteral("acRecDic"), QStringLiteral("Reciteste dic"));
    m_toolBar1 = MakeToolBar(this, QStringLiteral("ToolBar1"),
                             {m_acFiltreaza, nullptr, m_acReciteste, nullptr, m_acSalveaza, nullptr, m_acAnuleaza,
                              nullptr, m_acInchide, nullptr, m_acRecDic});
    m_listHint = new QLabel(this);
    m_listHint->setObjectName(QStringLiteral("lblListHint"));
    m_listHint->setText(QStringLiteral("Lista nu are inregistrari: \"Filtreaza\" alege ce se arata, \"Reciteste\" "
                                       "citeste din nou, \"Adauga\" adauga o inregistrare noua."));
    m_listHint->setContentsMargins(6, 2, 6, 2);
    // Starts hidden; from here on UpdateListHint alone decides whether it shows.
    m_listHint->hide();
    layout->addWidget(m_listHint);
    layout->addWidget(m_toolBar1);
    connect(m_acFiltreaza, &QAction::hovered, this, [this] { acFiltreazaHint(); });

    // Typing in an editor triggers no action, so the states are also polled, four times a second.
    // The timer is started at the end of FormCreate, not here.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(250);
    connect(m_updateTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && BO) {
            // An exception must not leave a slot called from Qt's event loop, and an error shown
            // from here could come back at every tick.
            try {
                ActionList1Update();
            } catch (...) {
            }
        }
    });
}

TFFBusinessForm::~TFFBusinessForm() = default;

// The object name is what binds the handler: the action acSalveaza runs the invokable method
// acSalveazaExecute. A renamed action loses its handler unless the method is renamed with it.
QAction* TFFBusinessForm::makeAction(QObject* list, const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, list);
    a->setObjectName(name);
    // Runs after the action's handler: the enabled states follow at once.
    connect(a, &QAction::triggered, this, [this] {
        // The call is queued with the form as its receiver, so when the action closed and freed
        // the form, the pending call is dropped with it.
        if (BO) {
            try {
                ActionList1Update();
            } catch (...) {
            }
        }
    }, Qt::QueuedConnection);
    return a;
}

// --- creation

void TFFBusinessForm::FormCreate()
{
    // Has to come before the flag is copied to HeadOffice below, or the form and its object would
    // keep the old value.
    if (DictionaryIgnoresHeadOffice())
        m_boControl->SetIsHeadOffice(false);
    TFFBaseForm::FormCreate();
    // The form's flag is known before its object is made: the object takes
    // it (a head-office form's object is a head-office object).
    HeadOffice = m_boControl->IsHeadOffice();
    const QString boClass = m_boControl->BOClass();
    // A form without a class name is allowed: BO stays null and the commands that need it do
    // nothing.
    if (!boClass.isEmpty()) {
        // An unknown class ends the creation with an error, and the CreateForm helpers then free
        // the half-made form.
        const auto entry = FindClass(boClass);
        if (!entry)
            RaiseError(Translate(QStringLiteral("Nu exista Business Objectul ")) + boClass + QStringLiteral("!"));
        // With a shared object, one already living under the shared owner is preferred to a new
        // one. The rights level and the head-office flag are set here only on an object this form
        // creates, not on one it takes over.
        if (UseSharedBO()) {
            for (TFBO* shared : SharedBusinessObjects()) {
                if (IsInstanceOf(shared, *entry)) {
                    BO = shared;
                    BO->PrepareForReuse();
                }
            }
            if (!BO) {
                // Owned by the shared owner, so it is not freed with this form and the next form
                // that shares it can find it.
                BO = CreateByClassName<TFBO>(boClass, FormHostSharedOwner(),
                                             QStringLiteral("Nu exista Business Objectul ") + boClass + QStringLiteral("!"));
                BO->SetRightsLevel(RightsLevel);
                BO->BOManager()->SetIsHeadOffice(HeadOffice);
            }
        } else {
            // Owned by the form and freed with it.
            BO = CreateByClassName<TFBO>(boClass, this,
                                         QStringLiteral("Nu exista Business Objectul ") + boClass + QStringLiteral("!"));
            BO->SetRightsLevel(RightsLevel);
            BO->BOManager()->SetIsHeadOffice(HeadOffice);
        }
    }
    SetShortcutHints();
    // Started last, so a creation that ended in an error above never begins polling.
    m_updateTimer->start();
}

void TFFBusinessForm::FormActivate() {}

// --- virtual operations

void TFFBusinessForm::SetShortcutHints()
{
    m_acSalveaza->setToolTip(ShortcutKeyText("VK_btnSalveaza"));
    m_acAnuleaza->setToolTip(ShortcutKeyText("VK_btnAnuleaza"));
    m_acInchide->setToolTip(ShortcutKeyText("VK_btnInchide"));
    // Filter and re-read share one key, and Ctrl chooses the filter; FormKeyDown makes the same
    // choice, so the two must change together.
    m_acFiltreaza->setToolTip(QStringLiteral(" [Ctrl] + ")
                              + ShortcutKeyText("VK_btnFiltreaza"));
    m_acReciteste->setToolTip(ShortcutKeyText("VK_btnFiltreaza"));
}

// By default each form makes an object of its own; a descendant that answers true takes part in
// the sharing done in FormCreate.
bool TFFBusinessForm::UseSharedBO() { return false; }
bool TFFBusinessForm::CanShowAccountingNote() { return true; }
bool TFFBusinessForm::IsDocumentForm() { return false; }
void TFFBusinessForm::ShowAccountingNote() {}

void TFFBusinessForm::OpenDocument(int IdSpatiu, int IdDocument)
{
    if (BO)
        BO->OpenDocument(IdSpatiu, IdDocument);
}

void TFFBusinessForm::ShowPostingModel() {}
void TFFBusinessForm::ShowDocumentMap() {}

// Finds the document's type and its folder, reads the links stored for the document, then opens
// the one picked or adds a new file. It ends without a message when the document object, the type
// list or the type's row is not found, or when the document has no key.
void TFFBusinessForm::ShowAttachments()
{
    TFBODictionary* dictionary = FBODictionary();
    auto* boDocument = BO ? BO->findChild<TBODocument*>(QStringLiteral("BODocument")) : nullptr;
    ds::DataSet* types = dictionary ? dictionary->findChild<ds::DataSet*>(QStringLiteral("TipDocumente")) : nullptr;
    if (!boDocument || !types)
        return;
    if (!types->isActive())
        types->open();
    const int idTipTran = boDocument->IdTipTran();
    if (!types->locate(QStringLiteral("IdElemDic"), QString::number(idTipTran)))
        return;
    const QString repository = types->fieldByName(QStringLiteral("FileRepositoryPath"))->asString();

    // A document not saved yet has no key.
    TQivClientDataSet* attachments = BO->Atasamente();
    // The parameters are set before the dataset is reopened below, because that read uses them.
    attachments->paramByName(QStringLiteral("IdTipDocument")).setValue(idTipTran);
    // A document object names the column that keys its documents (its
    // DocumentKeyField property: IdDocument, IdDocumentFinanciar, ...); the
    // attachments of another object keep the key of the previous call.
    const QString idField = BO->property("DocumentKeyField").toString();
    if (!idField.isEmpty()) {
        auto* master = BO->findChild<ds::DataSet*>(QStringLiteral("Master"));
        if (!master)
            return;
        const QVariant idDocument = master->fieldByName(idField)->value();
        if (idDocument.isNull() || !idDocument.isValid())
            return;
        attachments->paramByName(QStringLiteral("IdSpatiu")).setValue(master->fieldByName(QStringLiteral("IdSpatiu"))->value());
        attachments->paramByName(QStringLiteral("IdDocument")).setValue(idDocument);
    }
    // Closed first so that the rows are read again with the parameters just set, not kept from an
    // earlier document.
    attachments->close();
    attachments->open();

    // With no attachments the picker is skipped, and a cancelled picker comes to the same place:
    // the question for a new file.
    if (!attachments->isEmpty()
        && PickFromDataSet(attachments, this,
                           QStringLiteral("Alegeti un atasament! (ctr + Del pentru a sterge) sau \"Cancel\" pentru "
                                          "a adauga un nou fisier."),
                           true)
               == QDialog::Accepted) {
        OpenDocumentFile(attachments->fieldByName(QStringLiteral("Link"))->asString());
        return;
    }
    const QString fileName = AskOpenFileName(repository);
    if (fileName.isEmpty())
        return;
    // Stored as an absolute path, so the link does not depend on the program's current directory.
    const QString link = QFileInfo(fileName).absoluteFilePath();
    attachments->append();
    attachments->fieldByName(QStringLiteral("Link"))->setValue(link);
    attachments->fieldByName(QStringLiteral("IdTipDocument"))->setValue(idTipTran);
    // The key is copied from the parameters the list was read with, so the next read for this
    // document finds the new row.
    attachments->fieldByName(QStringLiteral("IdSpatiu"))->setValue(attachments->paramByName(QStringLiteral("IdSpatiu")).value);
    attachments->fieldByName(QStringLiteral("IdDocument"))->setValue(attachments->paramByName(QStringLiteral("IdDocument")).value);
    // The file is opened only once its link is stored; a link that could
    // not be written is dropped, not left pending in the list.
    try {
        attachments->post();
        // A result above 0 counts as a failed write. It is raised as an error so that the catch
        // below treats it like an exception from post.
        if (attachments->applyUpdates(-1) > 0)
            RaiseError(Translate(QStringLiteral("Atasamentul nu a fost salvat!")));
    } catch (...) {
        attachments->cancelUpdates();
        throw;
    }
    OpenDocumentFile(link);
}

void TFFBusinessForm::ImportCSV()
{
    // The dialog lives for this call only: FormPtr runs its FormDestroy and then deletes it, also
    // when an exception leaves the method.
    FormPtr<TFFImportDocumentCSV> import(CreateForm<TFFImportDocumentCSV>(this));
    RunModal(*import);
}

TImportFields TFFBusinessForm::GetImportFields()
{
    return BO ? BO->GetImportFields() : TImportFields();
}

bool TFFBusinessForm::SupportsCSVImport() { return false; }

// Runs at every timer tick while the form is visible, so it must stay cheap. Disabling an action
// also stops its shortcut key, since ExecuteAction respects the enabled state.
void TFFBusinessForm::ActionList1Update()
{
    const bool changes = BO && BO->HasChanges();
    m_acSalveaza->setEnabled(changes);
    m_acAnuleaza->setEnabled(changes);
    UpdateListHint();
}

void TFFBusinessForm::FormShow()
{
    TFFBaseForm::FormShow();
    if (m_listRead)
        return;
    // Set before the read is queued, so hiding and showing the form again does not read the list a
    // second time, even after a failed read.
    m_listRead = true;
    // After the window is up: a long read shows the window first.
    QTimer::singleShot(0, this, [this] {
        try {
            ReadListOnFirstShow();
        } catch (...) {
            // Errors are passed to the program's handler here because none may travel on into Qt's
            // event loop.
            FormHostHandleError(std::current_exception());
        }
    });
}

void TFFBusinessForm::ReadListOnFirstShow()
{
    ds::DataSet* list = ShownList();
    // A list that is already open, for example by a descendant, is left as it is, and an object
    // with unsaved changes is not re-read over them.
    if (BO && list && !list->isActive() && !BO->HasChanges()) {
        try {
            BO->RefreshData();
            // An object whose re-read is its own handler's and which has
            // none leaves the list closed: it is opened as it stands.
            if (!list->isActive())
                list->open();
        } catch (...) {
            // A list that cannot be read without the user's choice (a
            // month, a partner) stays closed: its hint says what to do, and
            // "Reciteste" shows the reason.
        }
    }
    UpdateListHint();
}

void TFFBusinessForm::UpdateListHint()
{
    ds::DataSet* list = ShownList();
    // A closed list counts as empty. A form that shows no list gets no hint at all.
    const bool empty = list && (!list->isActive() || list->isEmpty());
    // isHidden is the label's own flag, while isVisible would be false whenever the window is
    // hidden. Equal values mean a change is due: hidden (true) with an empty list (true) shows the
    // hint. Otherwise nothing is touched, which spares the layout at each tick.
    if (m_listHint->isHidden() == empty)
        m_listHint->setVisible(empty);
}

// --- actions

void TFFBusinessForm::RequireVisible(QAction* action)
{
    // Abort ends the calling handler silently. The action hook already ignores hidden actions;
    // this covers a handler called directly as a method.
    if (!action->isVisible())
        Abort();
}

void TFFBusinessForm::acSalveazaExecute()
{
    RequireVisible(m_acSalveaza);
    if (!BO)
        return;
    // An error in Save leaves the handler here, so the message below appears only after a save
    // that returned normally.
    BO->Save();
    // A save is acknowledged where the user looks without a window to
    // close: the status bar, with the window and the time.
    if (TFBODictionary* d = FBODictionary())
        d->ShowStatusMessage(Translate(QStringLiteral("Salvat")) + QStringLiteral(": ") + windowTitle()
                             + QStringLiteral(" (") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))
                             + QLatin1Char(')'));
}

void TFFBusinessForm::acAnuleazaExecute()
{
    RequireVisible(m_acAnuleaza);
    if (BO)
        BO->CancelChanges();
}

void TFFBusinessForm::acInchideExecute()
{
    RequireVisible(m_acInchide);
    // close() asks the close question, so unsaved changes are offered for saving on this way out
    // too.
    close();
}

void TFFBusinessForm::acRecitesteExecute()
{
    RequireVisible(m_acReciteste);
    if (BO)
        BO->RefreshData();
}

void TFFBusinessForm::acFiltreazaExecute()
{
    RequireVisible(m_acFiltreaza);
    if (BO)
        BO->FilterData();
}

void TFFBusinessForm::acRecDicExecute()
{
    RequireVisible(m_acRecDic);
    ReloadLookups();
}

void TFFBusinessForm::acFiltreazaHint()
{
    // Asked for at each hover, so the text follows the current filter. With an object present it
    // replaces the shortcut hint set at creation.
    if (BO)
        m_acFiltreaza->setToolTip(BO->GetFilterDescription());
}

namespace {
// Several controls often share one lookup dataset. The done list makes it re-read once: three
// combos on the same dataset cost one close and open.
void reopen(ds::DataSet* d, QList<ds::DataSet*>& done)
{
    if (!d || done.contains(d))
        return;
    done.append(d);
    d->close();
    d->open();
}

// Goes down the widget tree one level at a time, so that it can stop at a combo or a grid and not
// search the inner widgets these are built from.
void walkLookups(QWidget* parent, QList<ds::DataSet*>& done)
{
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        if (auto* combo = qobject_cast<wdg::DBLookupCombo*>(c)) {
            // A lookup field brings its own dataset; for an ordinary field the rows come from the
            // combo's list source. A combo without a field is passed over.
            ds::Field* f = combo->field();
            if (f && f->kind() == ds::FieldKind::Lookup)
                reopen(f->lookupDataSet(), done);
            else if (f && combo->listSource())
                reopen(combo->listSource()->dataSet(), done);
            continue;
        }
        if (auto* grid = qobject_cast<wdg::DBGrid*>(c)) {
            for (int i = 0; i < grid->columns().count(); ++i) {
                wdg::GridColumn* col = grid->columns().at(i);
                ds::Field* f = col->field();
                // The same choice for each column: the field's lookup dataset first, otherwise the
                // one set on the column itself.
                if (f && f->kind() == ds::FieldKind::Lookup)
                    reopen(f->lookupDataSet(), done);
                else if (col->isLookup())
                    reopen(col->lookupDataSet(), done);
            }
            continue;
        }
        walkLookups(c, done);
    }
}
} // namespace

void TFFBusinessForm::ReloadLookups()
{
    QList<ds::DataSet*> done;
    walkLookups(this, done);
    // The object's own dictionary is set up again after the datasets reached through the widgets;
    // a form without an object still reloads those.
    if (BO)
        BO->InitializeDictionary();
}

// --- close and keys

bool TFFBusinessForm::FormCloseQuery()
{
    // When the base refuses, the user is not asked about changes, since the form stays open
    // anyway.
    if (!TFFBaseForm::FormCloseQuery())
        return false;
    if (!BO || !BO->HasChanges())
        return true;
    const MessageButton answer = TranslatedMessageDlg(QStringLiteral("Doriti sa salvati modificarile?"),
                                                      MessageKind::Confirmation, MessageButtons::YesNoCancel);
    // Yes and No let the form close only if their step ends without an error. Any other answer
    // reaches the last return and keeps the form open with its changes.
    if (answer == MessageButton::Yes)
        return RunShowingErrors([this] { BO->Save(); });
    // A cancel that fails is shown and keeps the form, like a failed save.
    if (answer == MessageButton::No)
        return RunShowingErrors([this] { BO->CancelChangesWithoutQuestion(); });
    return false;
}

bool TFFBusinessForm::RightsMatch() const
{
    // Both sides must agree, so two false flags match as well as two true ones; a level of 0 never
    // matches.
    return RightsLevel > 0 && DictionaryIsHeadOffice() == m_boControl->IsHeadOffice();
}

bool TFFBusinessForm::ToolBar1Showing() const
{
    // isVisibleTo tells whether the bar would show once the form does, so a form not on screen yet
    // still answers true unless the bar itself was hidden.
    return m_toolBar1 && m_toolBar1->isVisibleTo(const_cast<TFFBusinessForm*>(this));
}

bool TFFBusinessForm::KeyIs(int Key, const char* name)
{
    const int k = ShortcutKeyOf(QLatin1String(name));
    // The test for 0 keeps an unset shortcut from matching a Key of 0, which means a key already
    // used.
    return k != 0 && k == Key;
}

void TFFBusinessForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TFFBaseForm::FormKeyDown(Key, Shift);
    // The base runs first and may use the key. A form whose toolbar is hidden has none of the keys
    // below.
    if (Key == 0 || !ToolBar1Showing())
        return;
    if (KeyIs(Key, "VK_btnFiltreaza")) {
        ExecuteAction((Shift & Qt::ControlModifier) ? m_acFiltreaza : m_acReciteste);
        // Cleared even when the action was disabled and did nothing: the key counts as used and
        // goes no further.
        Key = 0;
    } else if (KeyIs(Key, "VK_btnSalveaza")) {
        ExecuteAction(m_acSalveaza);
        Key = 0;
    } else if (KeyIs(Key, "VK_btnAnuleaza") && !(Shift & Qt::AltModifier)) {
        // With Alt held, Key is left as it was, so whatever handles the key next still gets that
        // combination.
        ExecuteAction(m_acAnuleaza);
        Key = 0;
    } else if (KeyIs(Key, "VK_btnInchide")) {
        ExecuteAction(m_acInchide);
        Key = 0;
    }
}

} // namespace pv

#include "moc_FBusinessForm.cpp"
