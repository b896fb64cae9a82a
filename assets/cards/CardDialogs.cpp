/*
 * Builds the card's dialogs in code and ties their editors and grids to the card object's datasets
 * through data sources, so a dialog holds little data of its own. Commands go back to the card
 * object, or to a function it handed over, and the grids then show what changed in the datasets.
 * The schedule window shows no rows until Bind gives it a dataset, columns and rights, and it can
 * be bound again for the other schedule. A close button stores its result before closing, and
 * done() picks that result up. The split dialog may refuse to close, while the class picker only
 * passes the typed text to its owner's searches.
 */
#include "assets/cards/CardDialogs.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "assets/cards/BOFisaMF.h"
#include "assets/documents/CostCentreSplit.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace carddialogs {

QPushButton* commandButton(QWidget* parent, QLayout* into, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Qt makes the push buttons of a dialog auto-default, so Enter pressed in an editor could
    // click one of them.
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
}

// Writes what the user typed in the dialog's editors and has not written yet.
void writeTyped(QWidget* dialog)
{
    // The search reaches nested children too; a widget that is not data-aware gives null and is
    // passed over.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (wdg::DataAwareControl* c = wdg::DataAwareControl::of(w))
            c->updateRecord();
}

// Closes a dialog with its result (its close handling runs).
void closeWith(QDialog& dialog, int result)
{
    // The result has to be stored first: close() takes no result, and done() runs as part of
    // closing.
    SetCloseResult(dialog, result);
    dialog.close();
}

} // namespace carddialogs

// ------------------------------------------------------------------ TFFCardDialog

void TFFCardDialog::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // Set after the base call, so hiding wins over whatever action the base chose and the card's
    // pointer to the window stays good for the next use.
    Action = TCloseAction::caHide;
}

// Closing a dialog plainly brings Qt's own result in r; the one stored by closeWith is taken here,
// so the caller sees which button ended the dialog.
void TFFCardDialog::done(int r) { TFFBaseForm::done(TakeCloseResult(*this, r)); }

// ------------------------------------------------------------------ TFFAmortizare

TFFAmortizare::TFFAmortizare(TFBOFisaMF* bo) : TFFCardDialog(bo), m_bo(bo)
{
    setObjectName(QStringLiteral("FFAmortizare"));
    setWindowTitle(QStringLiteral("Amortizare mijloc fix"));
    resize(640, 520);
    // Left without a dataset on purpose: the same window serves both schedules, and Bind supplies
    // the one to show.
    m_rows = new wdg::DataSource(this);
    m_detailRows = new wdg::DataSource(bo->AmortizareDetail(), this);
    m_card = new wdg::DataSource(bo->Master(), this);
    m_types = new wdg::DataSource(bo->qTipAmortizare(), this);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tip amortizare"), this));
    m_type = new wdg::DBLookupCombo(this);
    m_type->setObjectName(QStringLiteral("cbTipAmortizare"));
    // The type is a field of the card row, not of the schedule, so a choice here edits the card
    // itself; the list only supplies the key and its name.
    m_type->setDataSource(m_card);
    m_type->setDataField(QStringLiteral("IdTipAmortizare"));
    m_type->setListSource(m_types);
    m_type->setKeyField(QStringLiteral("IdTipAmortizare"));
    m_type->setListField(QStringLiteral("Denumire"));
    top->addWidget(m_type, 1);
    outer->addLayout(top);

    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_rows);
    outer->addWidget(m_grid, 1);
    m_details = new wdg::DBGrid(this);
    m_details->setObjectName(QStringLiteral("DBGridCorectie"));
    m_details->setDataSource(m_detailRows);
    m_details->columns().add(QStringLiteral("DataCorectata"), QStringLiteral("Data corectata"), 100);
    m_details->columns().add(QStringLiteral("Corectie"), QStringLiteral("Valoare Corectie"), 100);
    m_details->setReadOnly(true);
    m_details->setMaximumHeight(140);
    m_details->hide();
    outer->addWidget(m_details);

    m_generate = new QAction(QStringLiteral("Generare amortizare"), this);
    m_generate->setObjectName(QStringLiteral("acGenerareAmortizare"));
    addAction(m_generate);
    auto* bottom = new QHBoxLayout;
    m_btnGenerate = carddialogs::commandButton(this, bottom, "btnGenerare", m_generate->text());
    connect(m_btnGenerate, &QPushButton::clicked, m_generate, &QAction::trigger);
    // The button follows the action's visibility, so code that hides the action needs no knowledge
    // of the button.
    connect(m_generate, &QAction::changed, m_btnGenerate, [this] { m_btnGenerate->setVisible(m_generate->isVisible()); });
    bottom->addStretch(1);
    auto* close = carddialogs::commandButton(this, bottom, "btnInchide", QStringLiteral("Inchide"));
    connect(close, &QPushButton::clicked, this, [this] { carddialogs::closeWith(*this, QDialog::Accepted); });
    outer->addLayout(bottom);

    // Each change reported by the schedule decides again whether the corrections grid applies to
    // the current row.
    connect(m_rows, &wdg::DataSource::dataChanged, this, [this] { followRow(); });
}

// Sets the window up for one schedule and may be called repeatedly on the kept window. The flags
// are stored before the dataset is swapped, because a data change leads to followRow, which reads
// m_withCorrections and must not see the value of the previous schedule.
void TFFAmortizare::Bind(ds::DataSet* schedule, std::function<void()> generate, bool editable, bool withCorrections)
{
    m_onGenerate = std::move(generate);
    m_editable = editable;
    m_withCorrections = withCorrections;
    m_rows->setDataSet(schedule);
    auto& cols = m_grid->columns();
    // The columns depend on the schedule bound, and without clearing them a second Bind would add
    // them all again.
    cols.clear();
    cols.add(QStringLiteral("Data"), QStringLiteral("Data"), 90);
    wdg::GridColumn* amount = cols.add(QStringLiteral("Amortizare"), QStringLiteral("Amortizare"), 110);
    amount->setFooter(wdg::FooterKind::Sum);
    if (withCorrections) {
        wdg::GridColumn* tip = cols.add(QStringLiteral("Tip"), QStringLiteral("Este corectie"), 80);
        // The list offers texts while the field holds a number: the card's text handlers show 1 as
        // "DA" and anything else as "nu", and followRow tests the number.
        tip->setPickList({QStringLiteral("nu"), QStringLiteral("DA")});
    }
    // The document columns stay read-only even when the schedule itself may be edited.
    cols.add(QStringLiteral("NumarDocument"), QStringLiteral("Document|Numar"), 90)->setReadOnly(true);
    cols.add(QStringLiteral("DataDocument"), QStringLiteral("Document|Data"), 90)->setReadOnly(true);
    m_grid->setFooterVisible(true);
    m_grid->setReadOnly(!editable);
    m_type->setReadOnly(!editable);
    m_type->setEnabled(editable);
    m_generate->setVisible(editable);
    m_btnGenerate->setVisible(editable);
    // Called directly as well, so the corrections grid is right even if the swap reported no
    // change, for example when the same dataset is bound again.
    followRow();
}

// Shows the corrections grid only when the current row is a correction (Tip is 1) of a schedule
// bound with corrections, and narrows it to the details with the same Data. A closed or empty
// dataset, or one with no Tip field, counts as no correction and hides the grid. When it is hidden
// the filter is left as it was, since it is set again before the next showing.
void TFFAmortizare::followRow()
{
    ds::DataSet* rows = m_rows->dataSet();
    ds::DataSet* details = m_detailRows->dataSet();
    bool correction = false;
    if (m_withCorrections && rows && rows->isActive() && !rows->isEmpty() && details && details->isActive()) {
        const ds::Field* tip = rows->findField(QStringLiteral("Tip"));
        correction = tip && tip->asInteger() == 1;
        if (correction)
            FilterByMaster(*rows, *details, {QStringLiteral("Data")}, {QStringLiteral("Data")});
    }
    m_details->setVisible(correction);
}

void TFFAmortizare::acGenerareAmortizareExecute()
{
    // Hiding the button does not stop a direct call of this invokable method, so the right is
    // tested again; calling an empty std::function would throw.
    if (!m_editable || !m_onGenerate)
        return;
    m_onGenerate();
    // Generation may replace the rows, so the corrections grid is matched to the row that is now
    // current.
    followRow();
}

// ------------------------------------------------------------------ TFFInputAmortizare

TFFInputAmortizare::TFFInputAmortizare(TFBOFisaMF* bo) : TFFCardDialog(bo)
{
    setObjectName(QStringLiteral("FFInputAmortizare"));
    setWindowTitle(QStringLiteral("Date amortizare"));
    // Both answers are fields of the card's Fake dataset; the dialog's result only tells whether
    // the user went on.
    m_fake = new wdg::DataSource(bo->Fake(), this);
    auto* outer = new QVBoxLayout(this);
    const auto edit = [&](const char* name, const char* field, const char* caption) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(caption), this));
        auto* e = new wdg::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(m_fake);
        e->setDataField(QString::fromLatin1(field));
        row->addWidget(e, 1);
        outer->addLayout(row);
        return e;
    };
    m_start = edit("edLunaIncepere", "LunaIncepere", "Data incepere amortizare noua");
    m_months = edit("edLuniRamase", "LuniRamase", "Nr luni amortizare ramase");
    auto* bottom = new QHBoxLayout;
    auto* ok = carddialogs::commandButton(this, bottom, "btnGenerare", QStringLiteral("Generare amortizare"));
    bottom->addStretch(1);
    auto* close = carddialogs::commandButton(this, bottom, "btnInchide", QStringLiteral("Inchide"));
    outer->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] {
        // What the user typed last is taken even without Enter.
        carddialogs::writeTyped(this);
        // Posting comes after writeTyped: the typed text must first reach the row being edited, or
        // the post would leave it out.
        PostIfEditing(*m_fake->dataSet());
        carddialogs::closeWith(*this, QDialog::Accepted);
    });
    // Leaving this way neither calls writeTyped nor posts the row; the caller gets Rejected.
    connect(close, &QPushButton::clicked, this, [this] { carddialogs::closeWith(*this, QDialog::Rejected); });
}

// ------------------------------------------------------------------ TFFNotaCentruCostFisa

TFFNotaCentruCostFisa::TFFNotaCentruCostFisa(TFBOFisaMF* bo) : TFFCardDialog(bo), m_bo(bo)
{
    setObjectName(QStringLiteral("FFNotaCentruCostFisa"));
    setWindowTitle(QStringLiteral("Centre de cost"));
    resize(700, 360);
    auto* outer = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    // A command marked as a row command is refused by run() on a read-only split and its button is
    // hidden there: row true becomes evenReadOnly false.
    const auto command = [&](const char* name, const QString& caption, std::function<void()> step, bool row) {
        QPushButton* b = carddialogs::commandButton(this, buttons, name, caption);
        // The step is captured by value because the connection outlives this lambda's arguments.
        connect(b, &QPushButton::clicked, this, [this, step, row] { run(step, !row); });
        if (row)
            m_rowCommands << b;
        return b;
    };
    command("btnInsert", QStringLiteral("Adauga (ins)"), [this] { m_bo->AddCostCentreRow(); }, true);
    command("btnDelete", QStringLiteral("Sterge (del)"), [this] { m_bo->DeleteCostCentreRow(); }, true);
    command("btnTot", QStringLiteral("Adauga ramas (ctrl + R)"), [this] { m_bo->FillRemainingPercent(); }, true);
    // "Adauga similar" works on a read-only split too (it is hidden there).
    QPushButton* similar =
        carddialogs::commandButton(this, buttons, "btnAdaugaSimilar", QStringLiteral("Adauga similar"));
    connect(similar, &QPushButton::clicked, this, [this] { run([this] { m_bo->AddSimilarCostCentreRow(); }, true); });
    m_rowCommands << similar;
    buttons->addStretch(1);
    QPushButton* ok = carddialogs::commandButton(this, buttons, "btnOK", QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, [this] { carddialogs::closeWith(*this, QDialog::Accepted); });

    m_rows = new wdg::DataSource(bo->FisaXCentruCost(), this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_rows);
    outer->addWidget(m_grid, 1);
    auto& cols = m_grid->columns();
    const char* titles[] = {"Centru cost", "Centru cost 2", "Centru buget", "CentruCost4"};
    ds::DataSet* types = bo->qTipCentruCost();
    // Orders count from 1 and the titles from 0: order 3 gives field CentruCost3 and the fallback
    // title titles[2], "Centru buget".
    for (int order = 1; order <= 4; ++order) {
        const QString field = QStringLiteral("CentruCost%1").arg(order);
        wdg::GridColumn* c = cols.add(field, QString::fromLatin1(titles[order - 1]), 140);
        c->setReadOnly(true);
        // A column shows only for a type of its order that the cards show.
        bool shown = false;
        // Needs the types open when the dialog is built: with a closed list, or no type of this
        // order, the column stays hidden. The test runs once, in the constructor, and the dialog
        // is kept, so a later change of the types does not reach it.
        if (types->isActive() && types->locate(QStringLiteral("Ordine"), order)) {
            shown = types->fieldByName(QStringLiteral("VizibilMF"))->asInteger() == 1;
            if (shown)
                c->setTitle(types->fieldByName(QStringLiteral("Name"))->asString());
        }
        c->setVisible(shown);
        c->setEllipsisButton(true);
        // The column is read-only for typing, so the cost centre is set through the picker; run()
        // refuses this on a read-only split.
        c->setOnEllipsis([this, order] { run([this, order] { m_bo->ChooseRowCostCentre(order); }); });
    }
    cols.add(QStringLiteral("Procent"), QStringLiteral("Procent"), 80);
    // Key presses go to the focused grid before the dialog, so the filter has to catch the
    // dialog's shortcuts there.
    m_grid->installEventFilter(this);
}

void TFFNotaCentruCostFisa::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_grid->setReadOnly(readOnly);
    QPalette p = m_grid->palette();
    // Both colours come from the application palette, not from the grid's current one, so going
    // back to editable restores the normal background.
    p.setColor(QPalette::Base, readOnly ? QApplication::palette().color(QPalette::ToolTipBase)
                                        : QApplication::palette().color(QPalette::Base));
    m_grid->setPalette(p);
    for (QPushButton* b : m_rowCommands)
        b->setVisible(!readOnly);
}

// The one gate for the dialog's commands: buttons, shortcuts and column pickers pass here, so a
// shortcut does nothing on a read-only split even though only the buttons are hidden.
void TFFNotaCentruCostFisa::run(const std::function<void()>& step, bool evenReadOnly)
{
    if (m_readOnly && !evenReadOnly)
        return;
    RunShowingErrors(step);
}

void TFFNotaCentruCostFisa::FormClose(TCloseAction& Action)
{
    // A split that does not hold stays open with its message.
    try {
        // The row still being edited is posted first, so the check sees its last values; a post
        // that fails keeps the dialog open as well.
        PostIfEditing(*m_bo->FisaXCentruCost());
        m_bo->CheckCostCentreSplit();
    } catch (const EAbort&) {
        // An abort keeps the window open without a message, so it is caught ahead of the general
        // handler.
        Action = TCloseAction::caNone;
        return;
    } catch (const std::exception&) {
        Action = TCloseAction::caNone;
        // The bare throw raises the exception being handled again, which works only because the
        // lambda runs while this handler is still active.
        RunShowingErrors([] { throw; });
        return;
    }
    TFFCardDialog::FormClose(Action);
}

void TFFNotaCentruCostFisa::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Insert and Delete count only without modifiers, so Shift+Delete, for one, goes on to the
    // base. Key set to 0 marks the key as used.
    if (Key == Qt::Key_Insert && !Shift) {
        Key = 0;
        run([this] { m_bo->AddCostCentreRow(); });
        return;
    }
    if (Key == Qt::Key_Delete && !Shift) {
        Key = 0;
        run([this] { m_bo->DeleteCostCentreRow(); });
        return;
    }
    // Only Ctrl is tested, so Ctrl+Shift+R fills the remaining percent too.
    if (Key == Qt::Key_R && (Shift & Qt::ControlModifier)) {
        Key = 0;
        run([this] { m_bo->FillRemainingPercent(); });
        return;
    }
    TFFCardDialog::FormKeyDown(Key, Shift);
}

bool TFFNotaCentruCostFisa::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A level of 0 means the key does not start a search in a cost-centre column, and the
        // shortcuts below are tried. Any other level is the order of the column, 1 to 4.
        if (const int order = assets::split::TypedColumnLevel(*m_grid, *key)) {
            // at(0) needs a key that carries text, so a non-zero level must come only from a typed
            // character; that character is passed on to begin the search.
            const QChar typed = key->text().at(0);
            run([this, order, typed] { m_bo->ChooseRowCostCentre(order, typed); });
            return true;
        }
        if (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete
            || (key->key() == Qt::Key_R && (key->modifiers() & Qt::ControlModifier))) {
            int k = key->key();
            // FormKeyDown changes its key argument, hence the local copy. The event is then
            // reported as handled in every case, so the grid's own handling of these keys does not
            // run.
            FormKeyDown(k, key->modifiers());
            return true;
        }
    }
    return TFFCardDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ TFFAlegereClasa

TFFAlegereClasa::TFFAlegereClasa(QObject* owner) : TFFTreePicker(owner)
{
    setObjectName(QStringLiteral("FFAlegereClasa"));
    setWindowTitle(QStringLiteral("Alegere Clasa"));
    Label1->setText(QStringLiteral("Clasa"));
    Label2->setText(QStringLiteral("Denumire clasa"));
    btnAdauga->setText(QStringLiteral("Alege"));
    // The tree is built from flat rows: IdP holds the IdClasaMF of the parent class, and CodNume
    // is the text shown.
    DTClientTree1->setKeyFieldName(QStringLiteral("IdClasaMF"));
    DTClientTree1->setParentFieldName(QStringLiteral("IdP"));
    DTClientTree1->setListFieldName(QStringLiteral("CodNume"));
}

void TFFAlegereClasa::FormShow()
{
    TFFTreePicker::FormShow();
    Edit1->setFocus();
    if (!StartKey.isNull()) {
        Edit1->setText(QString(StartKey));
        // The cursor goes behind the first character, so typing continues the code: start key 2
        // followed by 1 gives 21.
        Edit1->setCursorPosition(1);
    }
}

void TFFAlegereClasa::Edit1Changed(const QString& Text)
{
    // An emptied box starts no search, and a search the owner has not set is skipped, since
    // calling an empty std::function throws.
    if (OnLocateCode && !Text.isEmpty())
        OnLocateCode(Text);
}

void TFFAlegereClasa::Edit2Changed(const QString& Text)
{
    // The name search works under the same two conditions and is independent of the code box.
    if (OnLocateName && !Text.isEmpty())
        OnLocateName(Text);
}

} // namespace pv

#include "moc_CardDialogs.cpp"
