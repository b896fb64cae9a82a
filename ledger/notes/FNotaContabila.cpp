/*
 * Drives the screen for accounting notes: a list grid, one note's header and its lines, over a
 * business object that holds the data and does the posting work. FormCreate hands that object
 * callbacks, through which it opens this screen's dialogs and shows or hides actions.
 * SetDetailEditable decides whether the open note may be changed, and the drop and key handlers
 * read its answer from ReadOnlyNote before they write. SelectedColumn, DragValue and StopRequested
 * carry state from one event to a later one. The modal variant at the end shows single notes and
 * gives a note's lock back when it loads another or is hidden.
 */
#include "ledger/notes/FNotaContabila.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "framework/data/DataModuleServices.h"
#include "framework/forms/BusyWindow.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FCalcul.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/PickDate.h"
#include "ledger/models/BOModelContare.h"
#include "ledger/models/FModelContare.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FModeleAlegereElement.h"
#include "ledger/notes/FNotaDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DataSource.h"
#include "framework/data/DataModuleServices.h"
#include "framework/forms/BusyWindow.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

wdg::DataSource* sharedSource(QObject* owner, const char* lookup)
{
    auto* s = new wdg::DataSource(owner);
    s->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(lookup))));
    return s;
}

} // namespace

TFFNotaContabila::TFFNotaContabila(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFNotaContabila"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Of the actions made in this constructor, acAlegeModel, acDocumentMacheta and the three
    // context menu items are connected by hand below. Each of the others has a member named after
    // it with "Execute" added, so renaming one means renaming both.
    m_acCentruCost = makeAction(list, QStringLiteral("acCentruCost"), QStringLiteral("Centre de cost"));
    m_acCentruCost->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_acAtribute = makeAction(list, QStringLiteral("acAtribute"), QStringLiteral("Atribute"));
    m_acAtribute->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_acSterge0 = makeAction(list, QStringLiteral("acSterge0"), QStringLiteral("Sterge nule"));
    m_acCalcul = makeAction(list, QStringLiteral("acCalcul"), QStringLiteral("Calcule"));
    m_acValidareSelectate = makeAction(list, QStringLiteral("acValidareSelectate"), QStringLiteral("Valideaza selectate"));
    m_acTiparire = makeAction(list, QStringLiteral("acTiparire"), QStringLiteral("Tiparire"));
    m_acDelete = makeAction(list, QStringLiteral("acDelete"), QStringLiteral("Sterge nota curenta"));
    m_acNotaSimilara = makeAction(list, QStringLiteral("acNotaSimilara"), QStringLiteral("Creaza nota similara"));
    m_acStergeSelectate = makeAction(list, QStringLiteral("acStergeSelectate"), QStringLiteral("Sterge selectate"));
    m_acAlocare = makeAction(list, QStringLiteral("acAlocare"), QStringLiteral("Alocare pe documente"));
    m_acDocument = makeAction(list, QStringLiteral("acDocument"), QStringLiteral("Doc primar"));
    m_acSalveazaModel = makeAction(list, QStringLiteral("acSalveazaModel"), QStringLiteral("Salveaza model"));
    m_acAlegeModel = makeAction(list, QStringLiteral("acAlegeModel"), QStringLiteral("Alege model (ctrl + M)"));
    m_acAlegeModel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_acDocumentMacheta = makeAction(list, QStringLiteral("acDocumentMacheta"), QStringLiteral("Document macheta"));
    // Limits Ctrl+K and Ctrl+A to the widgets that carry the actions and their children. Ctrl+A is
    // also "select all" in Qt's edits and views, and with the default window-wide context it would
    // compete with that everywhere on the form.
    for (QAction* a : {m_acCentruCost, m_acAtribute})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    // The list page's tool bar.
    QToolBar* listBar = MakeToolBar(pnlMaster(), QStringLiteral("ToolBarLista"),
                                    {m_acValidareSelectate, nullptr, m_acDelete, nullptr, m_acNotaSimilara, nullptr,
                                     m_acStergeSelectate});
    if (auto* box = qobject_cast<QBoxLayout*>(pnlMaster()->layout()))
        box->insertWidget(0, listBar);
    // Several notes can be marked for the batch actions. Whole-row selection matters to
    // SelectedNotes: Qt's selectedRows() reports a row only when all its columns are selected, so
    // cell selection would make it fall back to the current note.
    DBGrid1()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1()->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The header of one note (the group "gbDocument") is described in
    // FNotaContabila.xml and built with the business object (FormCreate).

    // The lines' tool bar: the base's line buttons, then the note's own.
    if (QToolBar* lines = ToolBar3()) {
        lines->addSeparator();
        lines->addAction(m_acAlegeModel);
        lines->addAction(m_acDocumentMacheta);
        lines->addAction(m_acSterge0);
        lines->addAction(m_acCalcul);
        lines->addAction(m_acDocument);
        lines->addAction(m_acTiparire);
    }
    buildLineSides();
    DBGrid2()->setFooterVisible(true);
    DBGrid2()->setAlternateRowColors(true);
    DBGrid2()->setAcceptDrops(true);
    // An item view gets its drag and drop events on the viewport, not on the view itself. The
    // filter is therefore installed there, and eventFilter compares the watched object with this
    // same widget.
    DBGrid2()->viewport()->setAcceptDrops(true);
    DBGrid2()->viewport()->installEventFilter(this);

    // The form's context menu items.
    auto* similar = makeAction(list, QStringLiteral("acCentreSimilare"), QStringLiteral("Completeaza centre cost similar"));
    auto* half = makeAction(list, QStringLiteral("acDeductibil50"), QStringLiteral("50% deductibilitate"));
    auto* duplicate = makeAction(list, QStringLiteral("acInregistrareSimilara"), QStringLiteral("Inregistrare similara"));
    // Turns a parameterless step of the business object into a slot. The object is looked up at
    // each trigger, not when the slot is made, so connecting here does not need it to exist yet.
    // Errors are caught inside the slot because an exception must not travel through Qt's signal
    // delivery.
    const auto run = [this](void (TFBONotaContabila::*step)()) {
        return [this, step] {
            try {
                if (TFBONotaContabila* bo = Nota())
                    (bo->*step)();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        };
    };
    connect(similar, &QAction::triggered, this, run(&TFBONotaContabila::FillSimilarCostCentres));
    connect(half, &QAction::triggered, this, run(&TFBONotaContabila::SetHalfDeductible));
    connect(duplicate, &QAction::triggered, this, run(&TFBONotaContabila::DuplicateLine));
    connect(m_acAlegeModel, &QAction::triggered, this, run(&TFBONotaContabila::ChooseAndApplyModel));
    connect(m_acDocumentMacheta, &QAction::triggered, this, run(&TFBONotaContabila::EditModelFields));
    // With this policy Qt builds the context menu from the grid's own action list, so whatever is
    // added by addActions becomes a menu item without further code.
    DBGrid2()->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid2()->addActions({similar, half, duplicate});

    LoadClassResource(this, &staticMetaObject);
}

// Gives null when no business object is set or it is of another class, which is why the callers
// test the result before using it.
TFBONotaContabila* TFFNotaContabila::Nota() const { return qobject_cast<TFBONotaContabila*>(BO); }

void TFFNotaContabila::buildLineSides()
{
    // Beside the lines: the narrow "..." that shows or hides the current
    // line's two sides one field a row (partner and currency of each side,
    // the amounts in currency, the VAT base, the journals' text).
    QWidget* holder = pnlDetailGrid();
    auto* column = qobject_cast<QBoxLayout*>(holder->layout());
    // Without a box layout the grid stays where it is, and neither the "..." button nor the side
    // panel is made.
    if (!column)
        return;
    // The grid leaves the column and goes into a new row with stretch 1, so it takes the spare
    // width while the button and the panel keep their own. The row is put back below at index 0
    // with stretch 1, the top of the column, and takes the spare height.
    column->removeWidget(DBGrid2());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(DBGrid2(), 1);
    m_btnLineSides = new QToolButton(holder);
    m_btnLineSides->setObjectName(QStringLiteral("btnDetaliiLinie"));
    m_btnLineSides->setText(QStringLiteral("..."));
    // A click on the button must not take the keyboard away from the grid cell being worked on.
    m_btnLineSides->setFocusPolicy(Qt::NoFocus);
    m_btnLineSides->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(m_btnLineSides);
    m_lineSides = new QWidget(holder);
    m_lineSides->setObjectName(QStringLiteral("pnlDetaliiLinie"));
    auto* form = new QFormLayout(m_lineSides);
    // Both helpers bind their control to the detail data source, so the panel shows the line the
    // grid stands on and what is typed there goes to the same record. The field name decides what
    // is edited; the object name only lets the control be found.
    const auto lookup = [&](const char* name, const char* field, const QString& caption) {
        auto* c = new wdg::DBLookupCombo(m_lineSides);
        c->setObjectName(QLatin1String(name));
        c->setDataSource(dsDetail());
        c->setDataField(QLatin1String(field));
        form->addRow(caption, c);
    };
    const auto edit = [&](const char* name, const char* field, const QString& caption) {
        auto* e = new wdg::DBEdit(m_lineSides);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(dsDetail());
        e->setDataField(QLatin1String(field));
        form->addRow(caption, e);
    };
    lookup("cbPartenerDebit", "PartenerDebitLK", QStringLiteral("Partener debit"));
    lookup("cbPartenerCredit", "PartenerCreditLK", QStringLiteral("Partener credit"));
    lookup("cbValutaDebit", "ValutaDebit", QStringLiteral("Valuta Debit"));
    lookup("cbValutaCredit", "ValutaCredit", QStringLiteral("Valuta Credit"));
    edit("edtRefDebit", "RefDebitValue", QStringLiteral("Suma valuta debit"));
    edit("edtRefCredit", "RefCreditValue", QStringLiteral("Suma valuta credit"));
    edit("edtValoareBaza", "ValoareBaza", QStringLiteral("Valoare baza"));
    edit("edtJurnal", "Jurnal", QStringLiteral("Jurnale/Rapoarte"));
    m_lineSides->setVisible(false);
    row->addWidget(m_lineSides);
    column->insertLayout(0, row, 1);
    // isVisible() is true only when the parents are shown too. That holds whenever the user can
    // click the button beside the panel, so the toggle reads the panel's real state.
    connect(m_btnLineSides, &QToolButton::clicked, this, [this] { m_lineSides->setVisible(!m_lineSides->isVisible()); });
}

// Collects the header controls that are built from the XML description, so that the rest of the
// screen can use plain pointers. It must run before anything that touches m_header, m_rgStare or
// the two labels.
void TFFNotaContabila::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    m_header = findChild<QWidget*>(QStringLiteral("gbDocument"));
    m_rgStare = findChild<wdg::DBRadioGroup*>(QStringLiteral("rgStare"));
    m_cbSystem = findChild<wdg::DBLookupCombo*>(QStringLiteral("cbSystem"));
    m_lblManual = findChild<QLabel*>(QStringLiteral("lblManual"));
    m_lblPreview = findChild<QLabel*>(QStringLiteral("lblPreview"));
    // A header lacking one of these stops the screen here with the resource named.
    // ActionList1Update and SetDetailEditable use the pointers without a null test and would
    // otherwise crash later, far from the cause.
    if (!m_header || !m_rgStare || !m_cbSystem || !m_lblManual || !m_lblPreview)
        throw ResourceError(QStringLiteral("FNotaContabila.xml"), 0, QStringLiteral("DocumentHead"),
                            QStringLiteral("the note's header lacks a control the screen drives"));
    m_lblManual->setStyleSheet(QStringLiteral("color: red"));
    m_lblPreview->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // Emptied first, so that a second build of the header does not leave the earlier widgets in
    // the list. Names the header lacks are skipped without an error; the modal viewer later locks
    // whatever was found.
    m_lockedEdits.clear();
    for (const char* name : {"edtCurs", "cbValuta", "cbPartener", "cbTip", "cbLocatie", "edtDocumentNumber",
                             "edtDocumentDate"})
        if (QWidget* w = m_header->findChild<QWidget*>(QLatin1String(name)))
            m_lockedEdits << w;
    // The header's buttons run actions; the keyboard stays in the fields.
    if (QWidget* buttons = m_header->findChild<QWidget*>(QStringLiteral("bndButtons")))
        for (auto* b : buttons->findChildren<QPushButton*>())
            b->setFocusPolicy(Qt::NoFocus);
}

void TFFNotaContabila::FormCreate()
{
    // The base step comes first and only then is the business object asked for. Without one the
    // screen gets no footer, no cell colours and no callbacks.
    TFFMasterDetail::FormCreate();
    TFBONotaContabila* bo = Nota();
    if (!bo)
        return;
    // The lists the header's and the line sides' boxes offer are read when
    // the screen opens, so that each box has its rows to choose from.
    for (const char* name : {"Partener", "Valuta", "Locatii", "TipDocumentContabil", "Jurnal"})
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name))); list && !list->isActive())
            list->open();
    // The lines' footer: the total of the values and of the currency amounts.
    auto& cols = DBGrid2()->columns();
    if (wdg::GridColumn* c = cols.find(QStringLiteral("ContC")))
        c->setFooter(wdg::FooterKind::Text, QStringLiteral("Total: "));
    for (const char* field : {"DebitValue", "RefDebitValue"})
        if (wdg::GridColumn* c = cols.find(QLatin1String(field)))
            c->setFooter(wdg::FooterKind::Sum);
    // Marks of the lines: allocation lines in red, account cells of accounts
    // split on cost centres and values left as a model's formula in green.
    DBGrid2()->setCellStyleHook([bo](const wdg::GridCell& cell, wdg::CellStyle& style) {
        const wdg::GridColumn* col = cell.gridColumn();
        if (!col)
            return;
        const QString field = col->fieldName();
        // The tests run in order and the first match returns. The ContD cell of an allocation line
        // therefore stays red even when its account has cost centres, while its ContC cell still
        // goes through the account test below.
        if (!cell.value(QStringLiteral("IdDocumentFinanciar")).isNull()
            && field.compare(QStringLiteral("ContD"), Qt::CaseInsensitive) == 0) {
            style.background = QColor(Qt::red);
            style.foreground = QColor(Qt::white);
            return;
        }
        // A value cell is coloured only while its line has a non-empty Formula; otherwise it goes
        // on to the next test, which lets only the two account columns through.
        if (field.compare(QStringLiteral("DebitValue"), Qt::CaseInsensitive) == 0
            && !cell.value(QStringLiteral("Formula")).toString().isEmpty()) {
            style.background = QColor(Qt::green);
            return;
        }
        const bool debit = field.compare(QStringLiteral("ContD"), Qt::CaseInsensitive) == 0;
        if (!debit && field.compare(QStringLiteral("ContC"), Qt::CaseInsensitive) != 0)
            return;
        ds::DataSet* accounts = bo->Accounts();
        // Each account column has its own key: ContD reads IdDebitAccount and ContC reads
        // IdCreditAccount. A null key or a closed account list leaves the cell plain, and so does
        // any HasCostCenter other than 1.
        const QVariant id = cell.value(debit ? QStringLiteral("IdDebitAccount") : QStringLiteral("IdCreditAccount"));
        // A lookup, not a locate: the list may stand under the account picker.
        if (accounts && accounts->isActive() && !id.isNull()
            && accounts->lookup(QStringLiteral("IdAccount"), id, QStringLiteral("HasCostCenter")).toInt() == 1)
            style.background = QColor(144, 238, 144);
    });
    // The dialogs kept in members are made once and shown again for each call, so what they
    // display has to be refreshed before they open. The callbacks capture this form and are called
    // by the business object whenever it needs an answer.
    m_costCentres = new TFFNotaCentruCost(bo, this);
    m_attributes = new TFFNotaAtribut(bo, this);
    bo->OnShowCostCentres = [this] {
        // The dialog is reused from line to line, so its labels are brought up to date before each
        // showing.
        m_costCentres->RefreshLabels();
        return RunModal(*m_costCentres) == QDialog::Accepted;
    };
    bo->OnShowAttributes = [this] { RunModal(*m_attributes); };
    m_vat = new TFFCalculTVA(bo, this);
    bo->OnShowVatEntry = [this] { RunModal(*m_vat); };
    // The element of a posting model for the line just added.
    m_elementPicker = CreateForm<TFFModeleAlegereElement>(this);
    bo->OnChooseModelElement = [this](const QList<TFBONotaContabila::ModelElement>& elements,
                                      const QVariant& model) {
        // The picker is filled anew for every call, because the same form serves all lines and
        // would otherwise still offer the elements of the previous one.
        m_elementPicker->SetElements(elements, model);
        if (RunModal(*m_elementPicker) != QDialog::Accepted)
            return -1;
        // The picker is only hidden when it closes, so its current row can still be read here. The
        // result is a position in the elements list passed in; -1 means no choice, either because
        // the dialog was left or because the list shows no row.
        return m_elementPicker->CurrentElement();
    };
    // "Alege model" shows only while the note's type has models to offer.
    bo->OnModelsAvailable = [this](bool available) { m_acAlegeModel->setVisible(available); };
    // Hidden until the business object reports through the callback above that there are models to
    // offer.
    m_acAlegeModel->setVisible(false);
    // "Document macheta" while the note's type has models with fields; the
    // field dialog is made for each edit, over the version's fields.
    bo->OnFieldModelsAvailable = [this](bool available) { m_acDocumentMacheta->setVisible(available); };
    m_acDocumentMacheta->setVisible(false);
    // The dialog is local to one edit and works on its own values. They are copied back only after
    // Accepted, so leaving it keeps the caller's values as they were and returns false.
    bo->OnEditModelFields = [this](const QList<ledger::ModelField>& fields, ledger::ModelDocumentValues& values) {
        TFFNotaContabilaFields dlg(
            fields, values, [](int lookupId) { return ledger::LookupFieldRows(RequireProgramConnection(), lookupId); },
            this);
        dlg.BuildFieldControls();
        if (RunModal(dlg) != QDialog::Accepted)
            return false;
        values = dlg.Values();
        return true;
    };
    // The allocation action is offered only when the dictionary is there and its AlocarePlataNota
    // setting is exactly "1". A missing setting counts as "0" and hides it.
    m_acAlocare->setVisible(FBODictionary()
                            && FBODictionary()->GetInitDef(QStringLiteral("AlocarePlataNota"), QStringLiteral("0"))
                                   == QStringLiteral("1"));
    // Remembers the clicked column for the cost centre and attribute actions. A click past the
    // known columns passes an empty name, so no stale column is kept.
    connect(DBGrid2(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        const auto& cols = DBGrid2()->columns();
        ShowColumnActions(index.column() < cols.count() ? cols.at(index.column())->fieldName() : QString());
    });
}

// Writes a dropped value into the field under the cursor and tells whether it did. False means
// that no field was given a value; the caller then leaves the drop unaccepted.
bool TFFNotaContabila::DropOnLines(QObject* Source, const QModelIndex& Cell, const QString& Text)
{
    TFBONotaContabila* bo = Nota();
    const auto& cols = DBGrid2()->columns();
    if (!bo || ReadOnlyNote || !Cell.isValid() || Cell.column() >= cols.count())
        return false;
    wdg::GridColumn* col = cols.at(Cell.column());
    ds::Field* f = col->field();
    ds::DataSet* d = bo->Detail();
    // A drop changes an existing line and never adds one, so an empty detail refuses it. Columns
    // without a field and read-only columns refuse it too.
    if (!f || col->readOnly() || !d->isActive() || d->isEmpty())
        return false;
    // An edit gives its text; a grid the value its drag started with.
    const bool fromGrid = qobject_cast<wdg::DBGrid*>(Source) || qobject_cast<QAbstractItemView*>(Source);
    const QVariant value = fromGrid ? DragValue : QVariant(Text);
    // Moves the detail to the row dropped on, by the distance from the current one: a drop on row
    // 5 while row 2 is current moves by 3, and a drop on row 1 while row 4 is current moves by -3.
    // This relies on grid rows and data set rows being numbered alike.
    d->moveBy(Cell.row() - d->currentRow());
    // Only a line at rest needs edit(); one already being edited or inserted goes on as it is.
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
    if (f->kind() == ds::FieldKind::Lookup) {
        // A lookup column takes the key of the list row whose text was dropped.
        ds::DataSet* list = f->lookupDataSet();
        // The locate puts the list on the matching row, and the key is then read from that row, so
        // it has to come first. When no row has the dropped text, the line's key is left alone.
        if (!list || !list->locate(f->lookupResultField(), value))
            return false;
        d->fieldByName(f->keyFields())->setValue(list->fieldByName(f->lookupKeyFields())->value());
        return true;
    }
    // The value goes into the line being edited. Nothing here posts it, so it is still pending
    // when the method returns.
    f->setValue(value);
    return true;
}

bool TFFNotaContabila::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid2()->viewport()) {
        // Enter and move events both derive from QDropEvent, which makes the cast below valid.
        // Both are accepted, since Qt offers the drop only where the latest of them was accepted.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(event);
            QObject* source = e->source();
            // Takes drags that start in a data edit, in an item view, or in a direct child of one,
            // such as its viewport. A drag from another program has a null source, fails all three
            // tests and goes on to the base class.
            if (qobject_cast<wdg::DBEdit*>(source) || qobject_cast<QAbstractItemView*>(source)
                || (source && qobject_cast<QAbstractItemView*>(source->parent()))) {
                e->acceptProposedAction();
                return true;
            }
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            // The event arrives at the viewport, so its position is already in the coordinates
            // indexAt() expects. Below the last line the index is invalid, and DropOnLines refuses
            // it.
            const QModelIndex cell = DBGrid2()->indexAt(e->position().toPoint());
            try {
                if (DropOnLines(e->source(), cell, e->mimeData() ? e->mimeData()->text() : QString()))
                    e->acceptProposedAction();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
            // A drop is always consumed here, even when it was refused or failed. Otherwise the
            // view's own drop handling would run on the same event.
            return true;
        }
    }
    return TFFMasterDetail::eventFilter(watched, event);
}

// Both layout overrides are empty on purpose of the override itself: a call to either on this
// screen neither reads nor stores grid layouts.
void TFFNotaContabila::LoadGridLayouts() {}
void TFFNotaContabila::SaveGridLayouts() {}

// True only for a note that already has its key. A closed or empty master gives false, and so does
// a new note whose IdAccountingNote is still null.
bool TFFNotaContabila::IsDocumentForm()
{
    TFBONotaContabila* bo = Nota();
    return bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
           && !bo->Master()->fieldByName(QStringLiteral("IdAccountingNote"))->isNull();
}

void TFFNotaContabila::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFFMasterDetail::OpenDocument(IdSpatiu, IdDocument);
    // Leaves 100 pixels free in each direction: on a screen of 1920 by 1080 the form becomes 1820
    // by 980.
    if (QScreen* s = screen())
        resize(s->size().width() - 100, s->size().height() - 100);
    // Has to follow the base call, since the decision is made from the fields of the note just
    // opened.
    SetDetailEditable();
}

void TFFNotaContabila::ShowDocumentMap()
{
    TFFMasterDetail::ShowDocumentMap();
    if (BO)
        BO->ShowDocumentMap();
}

void TFFNotaContabila::SetReadOnlyMode(bool ReadOnly)
{
    // The flag is kept twice, here for the grid's drop and key handlers and in the business object
    // for its own steps. Set it through this method so that the two agree.
    ReadOnlyNote = ReadOnly;
    if (TFBONotaContabila* bo = Nota())
        bo->ReadOnlyNote = ReadOnly;
}

void TFFNotaContabila::SetNewMasterEditable()
{
    TFFMasterDetail::SetNewMasterEditable();
    // Clears the read-only state a note shown earlier may have left, which would otherwise block
    // keys and drops on the new one.
    SetReadOnlyMode(false);
    SetPrimaryDocumentEditable(true);
    if (QWidget* tip = findChild<QWidget*>(QStringLiteral("cbTip")))
        tip->setFocus();
}

void TFFNotaContabila::SetPrimaryDocumentEditable(bool Editable)
{
    // Each edit and, once the form has put a calendar in its place, the
    // date edit that stands for it.
    for (const char* name : {"edtDocumentNumber", "edtDocumentDate", "edtDocumentDateDate"})
        if (auto* dac = wdg::DataAwareControl::of(findChild<QWidget*>(QLatin1String(name)))) {
            // Tag 1 leaves the control out of the general editability switch, so SetEditable on
            // the detail panel does not undo what is set here. SetDetailEditable relies on this to
            // give the primary document's fields a rule of their own.
            dac->setTag(1);
            dac->setReadOnly(!Editable);
        }
}

// Works out whether the open note may be changed and passes the answer to the controls, the flag
// and the primary document fields. It has to run again whenever another note is shown. With no
// note open it returns early and leaves the last answer in place.
void TFFNotaContabila::SetDetailEditable()
{
    TFFMasterDetail::SetDetailEditable();
    TFBONotaContabila* bo = Nota();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    ds::Field* data = bo->Master()->fieldByName(QStringLiteral("Data"));
    // A note outside an open period, or of an operator above the user, is
    // shown read-only.
    bool editable = MayEditNotes() && !data->isNull() && FBODictionary()
                    && FBODictionary()->IsPeriodOpen(data->asDateTime()) && bo->CanUserChangeNote();
    // A note is changed by one session at a time: one that another user has
    // open, or has saved since it was read, is shown read-only and the user
    // is told why.
    if (editable && !bo->HoldsNoteLock()) {
        // Reached only when the period, the rights and the operator's level all allow the change,
        // so a note shown read-only for those reasons is not locked from here. A lock already held
        // is not asked for again, which lets this method run repeatedly on one note.
        try {
            bo->LockDocument();
        } catch (const EQivException& e) {
            // A refused lock only turns the note read-only and the screen goes on. Errors that are
            // not EQivException are not caught here and reach the caller.
            editable = false;
            TranslatedMessageDlg(e.message(), MessageKind::Warning, MessageButtons::Ok);
        }
    }
    m_rgStare->setReadOnly(!editable);
    SetEditable(pnlDetail(), editable);
    SetReadOnlyMode(!editable);
    ds::Field* generated = bo->Master()->findField(QStringLiteral("IsGenerated"));
    // The document's number and date open only for an editable note whose IsGenerated is present
    // and 0. With 1, with null, or without the field they stay locked even while the rest of the
    // note can be edited.
    SetPrimaryDocumentEditable(editable && generated && !generated->isNull() && generated->asInteger() == 0);
}

// The answer here comes from the screen's own rights check; the modal viewer has its own version,
// which asks for the right by action.
bool TFFNotaContabila::MayEditNotes() { return RightsMatch(); }

void TFFNotaContabila::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBONotaContabila* bo = Nota();
    if (!bo)
        return;
    ds::DataSet* m = bo->Master();
    const bool hasNote = m->isActive() && !m->isEmpty();
    m_acNotaSimilara->setVisible(hasNote);
    m_lblManual->setVisible(bo->ManualValues);
    // The state drives two controls. At -2 the radio group is disabled and the preview label
    // shows; at -1 or above the group is enabled and the label hidden. Without a note the state
    // counts as 0, so the group is enabled and no label shows.
    const int state = hasNote ? m->fieldByName(QStringLiteral("State"))->asInteger() : 0;
    m_rgStare->setEnabled(state >= -1);
    m_lblPreview->setVisible(hasNote && state == -2);
}

void TFFNotaContabila::ShowColumnActions(const QString& FieldName)
{
    // Stored before the business object is tested, because acCentruCostExecute and
    // acAtributeExecute later pass this name on to say which account of the line is meant.
    SelectedColumn = FieldName;
    TFBONotaContabila* bo = Nota();
    if (!bo)
        return;
    m_acCentruCost->setVisible(bo->AccountHasCostCentres(FieldName));
    m_acAtribute->setVisible(bo->AccountHasAttributes(FieldName));
}

// Gives the keys of the notes marked in the list, or the current note's key alone when no row is
// marked. The result is empty only when the list is closed or has no rows. Qt does not promise the
// order of selected rows, so callers should not count on it.
QList<int> TFFNotaContabila::SelectedNotes() const
{
    QList<int> ids;
    TFBONotaContabila* bo = Nota();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return ids;
    ds::DataSet* m = bo->Master();
    QList<int> rows;
    if (QItemSelectionModel* sel = DBGrid1()->selectionModel())
        for (const QModelIndex& i : sel->selectedRows())
            rows << i.row();
    if (rows.isEmpty()) {
        ids << m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger();
        return ids;
    }
    // Read in place: moving the cursor would make the grid select its row
    // alone, and the selection would be lost to the next reader.
    const ds::Field* id = m->fieldByName(QStringLiteral("IdAccountingNote"));
    for (int r : rows)
        ids << m->value(r, id).toInt();
    return ids;
}

void TFFNotaContabila::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base class sees the key first and gets it by reference, so the tests below work on
    // whatever it leaves in Key.
    TFFMasterDetail::FormKeyDown(Key, Shift);
    // Esc only raises a flag. A running validation reads it after the note in progress; at other
    // times it stays set until acValidareSelectateExecute clears it before the next run.
    if (Key == Qt::Key_Escape)
        StopRequested = true;
    else if (Key == Qt::Key_Down && (Shift & Qt::ControlModifier))
        DBGrid2()->setFocus();
    else if (Key == Qt::Key_Up && (Shift & Qt::ControlModifier))
        if (QWidget* tip = findChild<QWidget*>(QStringLiteral("cbTip")))
            tip->setFocus();
}

// Handles the line grid's own keys; true means the key is used up and the base class does not see
// it. Changes to the line are tried only when the note is not read-only.
bool TFFNotaContabila::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    TFBONotaContabila* bo = Nota();
    // The VAT links show on a read-only note too.
    if (Grid == DBGrid2() && bo && ReadOnlyNote && Key == Qt::Key_T && (Shift & Qt::ControlModifier)
        && (Shift & Qt::ShiftModifier)) {
        ShowDataSet(bo->ElemNotaXTVA(), this);
        return true;
    }
    if (Grid == DBGrid2() && bo && !ReadOnlyNote) {
        if (Key == Qt::Key_M && (Shift & Qt::ControlModifier) && (Shift & Qt::ShiftModifier)) {
            // From here on ActionList1Update shows the red manual label, since it reads this flag
            // at every update.
            bo->ManualValues = true;
            return true;
        }

        const bool ctrl = Shift & Qt::ControlModifier;
        const bool shift = Shift & Qt::ShiftModifier;
        try {
            if (ctrl && Key == Qt::Key_T) {
                bo->ShowVatEntry();
                // Ctrl+Shift+T goes on to the VAT links below.
                if (!shift)
                    return true;
                ShowDataSet(bo->ElemNotaXTVA(), this);
                return true;
            }
            // Takes plain Ctrl+C and Ctrl+V for copying a whole line within the note, ahead of the
            // base class. With Shift held they fall through to it.
            if (ctrl && !shift && Key == Qt::Key_C) {
                bo->CopyLine();
                return true;
            }
            if (ctrl && !shift && Key == Qt::Key_V) {
                bo->PasteToLine();
                return true;
            }
        } catch (...) {
            FormHostHandleError(std::current_exception());
            // A failed command still counts as handled; otherwise the base class would act on the
            // same key after the error was shown.
            return true;
        }
        // Qt numbers Key_0 to Key_9 in sequence, so the range test catches exactly the ten digits.
        // In ContD or ContC a digit starts the account picker; in other columns it goes on to the
        // base class as ordinary typing.
        if (Key >= Qt::Key_0 && Key <= Qt::Key_9) {
            // With no current cell the name stays empty, matches neither account column and the
            // digit is passed on.
            const QModelIndex current = DBGrid2()->currentIndex();
            const auto& cols = DBGrid2()->columns();
            const QString field = current.isValid() && current.column() < cols.count()
                                      ? cols.at(current.column())->fieldName()
                                      : QString();
            if (field.compare(QStringLiteral("ContD"), Qt::CaseInsensitive) == 0
                || field.compare(QStringLiteral("ContC"), Qt::CaseInsensitive) == 0) {
                int k = Key;
                try {
                    bo->PickAccount(field, k);
                } catch (...) {
                    FormHostHandleError(std::current_exception());
                }
                return true;
            }
        }
    }
    return TFFMasterDetail::GridKeyDown(Grid, Key, Shift);
}

// ------------------------------------------------------------------ actions

void TFFNotaContabila::acCentruCostExecute()
{
    if (TFBONotaContabila* bo = Nota())
        bo->ShowLineCostCentres(SelectedColumn);
}

void TFFNotaContabila::acAtributeExecute()
{
    if (TFBONotaContabila* bo = Nota())
        bo->ShowLineAttributes(SelectedColumn);
}

void TFFNotaContabila::acSterge0Execute()
{
    if (TFBONotaContabila* bo = Nota())
        bo->DeleteNullLines();
}

void TFFNotaContabila::acCalculExecute()
{
    TFFCalcul calc(this);
    // The source grid has to be set before LoadFromGrid, which has no other way to know where to
    // read.
    calc.SourceGrid = DBGrid2();
    calc.LoadFromGrid();
    RunModal(calc);
}

void TFFNotaContabila::acTiparireExecute()
{
    if (BO)
        BO->Print();
}

void TFFNotaContabila::acDeleteExecute()
{
    if (TFBONotaContabila* bo = Nota())
        bo->DeleteCurrentNote();
}

void TFFNotaContabila::acDocumentExecute()
{
    if (TFBONotaContabila* bo = Nota())
        bo->ShowPrimaryDocument();
}

void TFFNotaContabila::AddDetail()
{
    // The line must exist before a model element can be chosen for it. The business object then
    // offers the elements through OnChooseModelElement, which opens the picker.
    TFFMasterDetail::AddDetail();
    if (TFBONotaContabila* bo = Nota())
        bo->ChooseModelElement();
}

// Saves the current note as a posting model by driving the models screen: it stores the note,
// opens that screen through its menu command, fills a new model from the note and runs that
// screen's own save.
void TFFNotaContabila::acSalveazaModelExecute()
{
    TFBONotaContabila* bo = Nota();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    // The model is made from the note as stored.
    bo->PostPendingEdits();
    // Pending edits are posted just before this test so that HasChanges can count them; without
    // that step a value still being typed could be left out of the model.
    if (bo->HasChanges())
        bo->Save();
    DictionaryHost* host = dictionaryHost();
    QAction* command = host ? host->findCommand(QStringLiteral("acModelContare")) : nullptr;
    // RaiseError has to leave the method by an exception, as the next step uses the command
    // without a test. A missing host ends here too, so it is known to exist further down.
    if (!command)
        RaiseError(QStringLiteral("Ecranul \"Modele contare\" nu este disponibil!"));
    // The command opens the models screen, so the search for it comes afterwards.
    command->trigger();
    TFFModelContare* models = nullptr;
    if (QWidget* main = host->window())
        for (TFFModelContare* f : main->findChildren<TFFModelContare*>())
            if (f->isVisible() || !models)
                models = f;
    auto* modelBO = models ? qobject_cast<TFBOModelContare*>(models->BOMD()) : nullptr;
    if (!modelBO)
        return;
    // The note is handed over by its two keys, not by its fields, which is why it had to be stored
    // first. The new model is then shown and made editable before its save action runs.
    modelBO->AddFromNote(bo->Master()->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                         bo->Master()->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger());
    models->ShowDetailView();
    models->SetNewMasterEditable();
    models->ExecuteAction(models->acSalveaza());
}

void TFFNotaContabila::acAlocareExecute()
{
    if (TFBONotaContabila* bo = Nota())
        bo->OpenAllocation();
}

void TFFNotaContabila::acStergeSelectateExecute()
{
    if (TFBONotaContabila* bo = Nota())
        bo->DeleteNotes(SelectedNotes());
}

void TFFNotaContabila::acNotaSimilaraExecute()
{
    TFBONotaContabila* bo = Nota();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creeati o nota similara?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return;
    const QDate day = PickDate();
    // Leaving the date picker gives an invalid date, and then nothing is created.
    if (!day.isValid())
        return;
    // The business object asks the question again only when it is asked
    // directly; here it has been answered.
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    // The hook above lasts until the method returns, so it answers Yes to each message raised
    // while the note is cloned, not only to the repeated question. Keep other work that may ask
    // the user out of its scope.
    bo->CloneNote(day);
}

void TFFNotaContabila::acValidareSelectateExecute()
{
    TFBONotaContabila* bo = Nota();
    if (!bo)
        return;
    const bool allocations = TranslatedMessageDlg(QStringLiteral("Doriti sa validati si alocarile pe centrele de cost?"),
                                                  MessageKind::Confirmation, MessageButtons::YesNo)
                             == MessageButton::Yes;
    const bool skip = TranslatedMessageDlg(QStringLiteral("Doriti sarirea peste erori?"), MessageKind::Confirmation,
                                           MessageButtons::YesNo)
                      == MessageButton::Yes;
    // An Esc pressed at any time before leaves the flag set, and the run would then stop after its
    // first note. It is cleared after both questions, so a key used to answer them does not count
    // either.
    StopRequested = false;
    // A window counts the notes validated; its "Opreste" (or Esc) stops the
    // run after the current note.
    const QList<int> notes = SelectedNotes();
    // The notes are read once before the window opens, so the total shown and the notes validated
    // come from the same list, whatever happens to the selection during the run.
    BusyWindow busy(QStringLiteral("Note contabile"), QStringLiteral("Se valideaza notele"),
                    [this] { StopRequested = true; });
    busy.step(0, int(notes.size()));
    int done = 0;
    bo->OnBatchStep = [this, &busy, &done, &notes] {
        busy.step(++done, int(notes.size()));
        // The run holds the main thread, so a click on the button or an Esc is delivered only
        // here. With three notes the window shows 1, 2 and 3 of 3, and a stop asked for during the
        // second takes effect when its step returns true.
        QCoreApplication::processEvents();
        return StopRequested;
    };
    // Cleans up however the run ends, by an exception too. The callback refers to the local busy
    // window and counter, so it must not outlive this method. Being declared after them, this
    // object is destroyed first and removes the callback while they still exist.
    struct End {
        TFFNotaContabila* f;
        TFBONotaContabila* bo;
        ~End()
        {
            f->StopRequested = false;
            bo->OnBatchStep = nullptr;
        }
    } end{this, bo};
    bo->ValidateNotes(notes, allocations, skip);
}

// ------------------------------------------------------------------ the viewer

TFFNotaContabilaModal::TFFNotaContabilaModal(QObject* owner) : TFFNotaContabila(owner)
{
    setObjectName(QStringLiteral("FFNotaContabilaModal"));
    DesignFormStyle = TFormStyle::fsNormal;
    setWindowState(Qt::WindowNoState);
    BOControl()->Set_MD_MasterAfterCancel(false);
    // "Doc primar" is offered only by the callers whose notes come from a
    // primary document (EnablePrimaryDocument).
    if (QAction* doc = findChild<QAction*>(QStringLiteral("acDocument")))
        doc->setVisible(false);
}

TFormStyle TFFNotaContabilaModal::GetFormStyle() { return TFormStyle::fsNormal; }

// Left empty, so this viewer does not apply rights to its controls at this point; whether a note
// may be edited is settled by MayEditNotes.
void TFFNotaContabilaModal::ApplyRights() {}

void TFFNotaContabilaModal::FormCreate()
{
    // Must come first: it builds the header and fills m_lockedEdits, which the steps below use.
    TFFNotaContabila::FormCreate();
    // The header edits that stay as set: left out of the editability switch.
    for (QWidget* w : m_lockedEdits) {
        if (auto* dac = wdg::DataAwareControl::of(w)) {
            dac->setTag(1);
            dac->setReadOnly(true);
        } else {
            // A widget that is not data-aware has no tag of its own, so the mark is kept as a Qt
            // property named "tag".
            w->setProperty("tag", 1);
        }
    }
    auto* del = new QPushButton(QStringLiteral("Sterge nota curenta"), m_header);
    del->setObjectName(QStringLiteral("btnSterge"));
    del->setFocusPolicy(Qt::NoFocus);
    connect(del, &QPushButton::clicked, this, [this] { ExecuteAction(acDelete()); });
    // rowCount() is the first row after the existing ones, so the button lands under the header's
    // fields, two columns wide. Under another kind of layout it is not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(m_header->layout()))
        grid->addWidget(del, grid->rowCount(), 0, 1, 2);
    ShowDetailView();
    if (ToolBar1())
        ToolBar1()->setVisible(false);
    // The viewer shows one note at a time, so the ways to the list and to adding a new note from
    // here are hidden.
    acMasterDetail()->setVisible(false);
    acAddMasterFromDetail()->setVisible(false);
}

void TFFNotaContabilaModal::SetDetailEditable() { TFFNotaContabila::SetDetailEditable(); }

bool TFFNotaContabilaModal::MayEditNotes()
{
    const QVariant tag = RequireProgramConnection().scalar(
        QStringLiteral("select DelphiTag from _Actiune where Nume = 'acNotaContabila'"));
    // A missing action tag or dictionary denies the change; otherwise the user's right on the
    // action has to be at least 1. The tag is read from the database at every call, so this runs a
    // query each time editability is worked out.
    return !tag.isNull() && FBODictionary() && FBODictionary()->GetUserActionRight(tag.toInt()) >= 1;
}

// For callers that know only the note's key; -1 stands in for IdSpatiu.
void TFFNotaContabilaModal::LoadNote(int IdAccountingNote) { LoadNoteAt(-1, IdAccountingNote); }

// The order matters: the lock is released while the business object still stands on the old note,
// then the new one is opened, and SetDetailEditable comes last because it reads the new note's
// fields and takes its lock.
void TFFNotaContabilaModal::LoadNoteAt(int IdSpatiu, int IdAccountingNote)
{
    TFBONotaContabila* bo = Nota();
    if (!bo)
        return;
    // The note shown before is free again.
    bo->UnlockDocument();
    // The note is looked up behind the same access rule as the list.
    bo->OpenDocument(IdSpatiu, IdAccountingNote);
    bo->InDetail = true;
    ShowDetailView();
    SetDetailEditable();
}

void TFFNotaContabilaModal::EnablePrimaryDocument()
{
    if (QAction* doc = findChild<QAction*>(QStringLiteral("acDocument")))
        doc->setVisible(true);
    for (const char* name : {"edtDocumentNumber", "edtDocumentDate"})
        if (auto* edit = findChild<wdg::DBEdit*>(QLatin1String(name))) {
            // Takes back the tag and the read-only state that FormCreate gave these two edits. The
            // other locked header edits keep theirs.
            SetControlTag(edit, 0);
            edit->setReadOnly(false);
        }
    // The loaded note's own editability decides from here on.
    if (Nota() && Nota()->Master()->isActive())
        SetDetailEditable();
}

void TFFNotaContabilaModal::hideEvent(QHideEvent* event)
{
    // A viewer put away leaves its note to the others.
    if (TFBONotaContabila* bo = Nota())
        bo->UnlockDocument();
    TFFNotaContabila::hideEvent(event);
}

void TFFNotaContabilaModal::acDeleteExecute()
{
    // An error (the operator's level) keeps the viewer open; otherwise it
    // closes whatever the answer.
    TFFNotaContabila::acDeleteExecute();
    // Hiding leads to hideEvent, which releases the note's lock. An exception from the delete
    // skips this line, which is how the viewer stays open after an error.
    hide();
}

} // namespace pv

#include "moc_FNotaContabila.cpp"
