/*
 * Lets the user narrow a dataset by typing and pick the record it then stands on. The form works
 * in one of two modes: with Filters empty, the first box filters on FilterFieldName or the first
 * visible column; with entries in Filters, the box's Tag selects the entry and so the field. A
 * change in a box runs FilterChanged, which rebuilds the dataset's filter, and the grid and the
 * add action follow through dsLookup. Both buttons and their keys run the same two actions, which
 * end in CloseWith and done(). The filter is set on the caller's own dataset, so the caller sees
 * its effect too.
 */
#include "framework/forms/FLookupForm.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/SearchBox.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// Edit stays null here; Create2 fills it in its own copy of the list.
TLookupFilter MakeLookupFilter(const QString& Caption, const QString& FieldName)
{
    TLookupFilter f;
    f.Caption = Caption;
    f.FieldName = FieldName;
    return f;
}

TFFLookupForm::TFFLookupForm(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFLookupForm"));
    resize(1194, 484);
    dsLookup = new wdg::DataSource(this);
    dsLookup->setObjectName(QStringLiteral("dsLookup"));

    auto* outer = new QVBoxLayout(this);
    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(62);
    auto* top = new QGridLayout(TopPanel);
    lbFiltrareTitle = new QLabel(QStringLiteral("Filtrare"), TopPanel);
    lbFiltrareTitle->setObjectName(QStringLiteral("lbFiltrareTitle"));
    top->addWidget(lbFiltrareTitle, 1, 0);
    const char* labelNames[] = {"lbFiltrare", "lbFiltrare2", "lbFiltrare3"};
    QLabel** labels[] = {&lbFiltrare, &lbFiltrare2, &lbFiltrare3};
    QLineEdit** boxes[] = {&edFiltrare1, &edFiltrare2, &edFiltrare3};
    // The Tag set here is the box's 0-based index into Filters: edFiltrare2 has Tag 1 and so
    // filters on Filters[1]. FilterChanged depends on the two orders agreeing.
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(TopPanel);
        (*labels[i])->setObjectName(QLatin1String(labelNames[i]));
        top->addWidget(*labels[i], 0, i + 1);
        *boxes[i] = new QLineEdit(TopPanel);
        (*boxes[i])->setObjectName(QStringLiteral("edFiltrare%1").arg(i + 1));
        (*boxes[i])->setProperty("Tag", i);
        top->addWidget(*boxes[i], 1, i + 1);
        QLineEdit* box = *boxes[i];
        connect(box, &QLineEdit::textChanged, this, [this, box] { FilterChanged(box); });
        box->installEventFilter(this);
        wdg::keepTypedText(box);
    }
    // All boxes and labels start hidden; UseOneFilter and Create2 show just the ones they use.
    for (QWidget* w : std::initializer_list<QWidget*>{lbFiltrareTitle, lbFiltrare, lbFiltrare2, lbFiltrare3,
                                                      edFiltrare1, edFiltrare2, edFiltrare3})
        w->setVisible(false);
    outer->addWidget(TopPanel);

    cxGrid1 = new wdg::DBGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(dsLookup);
    cxGrid1->setReadOnly(true);
    cxGrid1->setTag(1); // a picker's grid is never made editable
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    outer->addWidget(cxGrid1, 1);

    auto* bottom = new QHBoxLayout;
    acCancel = new QAction(QStringLiteral("Inchide (esc)"), this);
    acCancel->setObjectName(QStringLiteral("acCancel"));
    acAdauga = new QAction(QStringLiteral("Adauga (F12)"), this);
    acAdauga->setObjectName(QStringLiteral("acAdauga"));
    SetActionHandler(acCancel, [this] { CloseWith(QDialog::Rejected); });
    SetActionHandler(acAdauga, [this] { AdaugaExecute(); });
    btnCancel = new QPushButton(acCancel->text(), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnAdauga = new QPushButton(acAdauga->text(), this);
    btnAdauga->setObjectName(QStringLiteral("btnAdauga"));
    btnAdauga->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, [this] { ExecuteAction(acCancel); });
    connect(btnAdauga, &QPushButton::clicked, this, [this] { ExecuteAction(acAdauga); });
    // The button is not bound to the action, so its enabled state has to be copied whenever the
    // action changes.
    connect(acAdauga, &QAction::changed, this, [this] { btnAdauga->setEnabled(acAdauga->isEnabled()); });
    bottom->addWidget(btnCancel);
    bottom->addStretch(1);
    bottom->addWidget(btnAdauga);
    outer->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    // Fires once, just after FormShow, and sends the first box an End key. That puts the caret
    // after the text with nothing selected, so that typing adds to a kept filter text instead of
    // replacing it.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(edFiltrare1, &end);
    });
    // Whether there is a record to add can change with the data, the dataset's state or the
    // dataset itself, so all three signals lead to the same check.
    connect(dsLookup, &wdg::DataSource::dataChanged, this, [this] { UpdateAddEnabled(); });
    connect(dsLookup, &wdg::DataSource::stateChanged, this, [this] { UpdateAddEnabled(); });
    connect(dsLookup, &wdg::DataSource::dataSetChanged, this, [this] { UpdateAddEnabled(); });
    UpdateAddEnabled();
}

TFFLookupForm* TFFLookupForm::Create1(QObject* Owner, bool CloseOnAdd, const QString& FilterFieldName,
                                      const QString& Caption, ds::DataSet* DataSet)
{
    auto* f = CreateForm<TFFLookupForm>(Owner);
    f->dsLookup->setDataSet(DataSet);
    f->setWindowTitle(Caption);
    f->UseOneFilter(Caption, FilterFieldName, CloseOnAdd);
    // Loaded last, when the dataset, the title and the filter are already in place.
    f->LoadLayoutsQuietly();
    return f;
}

void TFFLookupForm::UseOneFilter(const QString& Caption, const QString& FieldName, bool CloseWhenAdded)
{
    // An empty Filters is what puts FilterChanged and SearchField into the one-box mode.
    Filters.clear();
    lbFiltrareTitle->setVisible(true);
    lbFiltrare->setVisible(true);
    edFiltrare1->setVisible(true);
    lbFiltrare->setText(Caption);
    FilterFieldName = FieldName;
    CloseOnAdd = CloseWhenAdded;
}

TFFLookupForm* TFFLookupForm::Create2(QObject* Owner, bool CloseOnAdd, const TLookupArray& Filters,
                                      const QString& Caption, ds::DataSet* DataSet)
{
    auto* f = CreateForm<TFFLookupForm>(Owner);
    f->dsLookup->setDataSet(DataSet);
    f->setWindowTitle(Caption);
    f->Filters = Filters;
    const QList<QLineEdit*> boxes = f->Boxes();
    const QList<QLabel*> labels = f->BoxLabels();
    // There are three boxes, so entries past the third get no box and their Edit stays null. With
    // an empty list no box is shown, and the title is hidden below.
    for (int i = 0; i < f->Filters.size() && i < 3; ++i) {
        labels[i]->setVisible(true);
        boxes[i]->setVisible(true);
        labels[i]->setText(f->Filters[i].Caption);
        f->Filters[i].Edit = boxes[i];
    }
    f->lbFiltrareTitle->setVisible(!f->Filters.isEmpty());
    f->CloseOnAdd = CloseOnAdd;
    f->LoadLayoutsQuietly();
    return f;
}

// Saved layouts are a convenience: if the tables or the layouts cannot be read, the error is
// dropped and the picker opens with its default look.
void TFFLookupForm::LoadLayoutsQuietly()
{
    try {
        EnsureLayoutTables();
        LoadFormPosition();
        LoadGridLayouts();
    } catch (...) {
    }
}

void TFFLookupForm::PrepareGrid()
{
    // Runs once per form, from the first FormShow or FilterChanged. Code that later attaches a
    // dataset with other fields must set GridPrepared back to false to have the columns rebuilt.
    if (GridPrepared)
        return;
    ds::DataSet* data = dsLookup->dataSet();
    cxGrid1->columns().clear();
    SearchColumnIndex = -1;
    if (data) {
        // The keys hidden, captions for the rest.
        cxGrid1->columns().addFields();
        for (int i = 0; i < cxGrid1->columns().count(); ++i) {
            wdg::GridColumn* c = cxGrid1->columns().at(i);
            // A column 720 pixels wide is cut to 500, while one of 300 keeps its width.
            if (cxGrid1->columnWidth(i) > 500)
                c->setWidth(500);
            ds::Field* f = c->field();
            // The first column that is visible, along with its field, becomes the search column.
            // If column 0 is a hidden key and column 1 a visible name, the index ends as 1; it
            // stays -1 when none qualifies.
            if (SearchColumnIndex < 0 && c->visible() && f && f->visible())
                SearchColumnIndex = i;
        }
    }
    GridPrepared = true;
}

// A field name, when set, wins over the search column. The index is checked against the present
// column count because the columns are public and may have changed since PrepareGrid.
ds::Field* TFFLookupForm::SearchField() const
{
    ds::DataSet* data = dsLookup->dataSet();
    if (!data)
        return nullptr;
    if (!FilterFieldName.isEmpty())
        return data->fieldByName(FilterFieldName);
    if (SearchColumnIndex >= 0 && SearchColumnIndex < cxGrid1->columns().count())
        return cxGrid1->columns().at(SearchColumnIndex)->field();
    // No visible column and no field named: there is nothing to filter on.
    return nullptr;
}

// The old filter is switched off before anything else, so each early return below leaves the rows
// unfiltered. Filters of several boxes are not combined: with "AB" in the first box, typing "C" in
// the second filters on the second field alone.
void TFFLookupForm::FilterChanged(QLineEdit* Box)
{
    PrepareGrid();
    ds::DataSet* data = dsLookup->dataSet();
    if (!data)
        return;
    data->setFilterOptions(ds::FilterOption::CaseInsensitive);
    data->setFiltered(false);
    QString text;
    if (!Filters.isEmpty()) {
        const int tag = Box ? Box->property("Tag").toInt() : 0;
        if (tag < 0 || tag >= Filters.size())
            return;
        // Stored so that SearchField, called below, resolves to the field of the box that changed.
        FilterFieldName = Filters[tag].FieldName;
        text = Box->text();
    } else {
        text = edFiltrare1->text();
    }
    // A lone "%" or "_" counts as no filter, but "%a" is searched for as typed.
    if (text.isEmpty() || text == QLatin1String("%") || text == QLatin1String("_"))
        return;
    ds::Field* field = SearchField();
    if (!field)
        return;
    data->setFilter(TextPrefixFilter(field->fieldName(), text));
    data->setFiltered(true);
}

void TFFLookupForm::FormShow()
{
    TFFBaseForm::FormShow();
    PrepareGrid();
    // Clearing a box that held text emits textChanged, so FilterChanged also lifts the filter left
    // from the last showing.
    if (!KeepFilterText)
        for (QLineEdit* box : Boxes())
            box->clear();
    // The flag serves one showing; the caller sets it again before each showing that should keep
    // the text.
    KeepFilterText = false;
    edFiltrare1->setCursorPosition(edFiltrare1->text().size());
    edFiltrare1->deselect();
    // The first box is hidden when Create2 was given no filters, and focus then stays where it is.
    if (edFiltrare1->isVisible())
        edFiltrare1->setFocus();
    Timer1->start();
    UpdateAddEnabled();
}

void TFFLookupForm::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

void TFFLookupForm::CloseWith(int Result)
{
    // Recorded first, since close() carries no result of its own; done() reads it back.
    SetCloseResult(*this, Result);
    close();
}

void TFFLookupForm::done(int r)
{
    TFFBaseForm::done(TakeCloseResult(*this, r));
}

void TFFLookupForm::UpdateAddEnabled()
{
    ds::DataSet* data = dsLookup->dataSet();
    // The order matters: the dataset must exist and be active before it is asked whether it is
    // empty.
    acAdauga->setEnabled(data && data->isActive() && !data->isEmpty());
}

void TFFLookupForm::AdaugaExecute()
{
    // The callback runs while the picker is still open and the dataset stands on the chosen
    // record. With CloseOnAdd false the picker stays open, so several records can be added in
    // turn.
    if (OnAdd)
        OnAdd(acAdauga);
    if (CloseOnAdd)
        CloseWith(QDialog::Accepted);
}

bool TFFLookupForm::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in a filter box move through the rows.
    if (event->type() == QEvent::KeyPress && Boxes().contains(qobject_cast<QLineEdit*>(watched))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        ds::DataSet* data = dsLookup->dataSet();
        // The focus stays in the box while the current record moves, so typing can go on; without
        // an active dataset the key is passed on.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && data && data->isActive()) {
            key == Qt::Key_Up ? data->prior() : data->next();
            return true;
        }
    }
    return TFFBaseForm::eventFilter(watched, event);
}

void TFFLookupForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base form sees the key first; if it sets Key to 0, neither branch below applies.
    TFFBaseForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F12 || Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // Zeroed to mark the key as handled, and before the action runs because the action may
        // close the form.
        Key = 0;
        ExecuteAction(acAdauga);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        ExecuteAction(acCancel);
    }
}

} // namespace pv

#include "moc_FLookupForm.cpp"
