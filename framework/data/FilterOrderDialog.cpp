/*
 * Builds and runs a two-page dialog where the user picks filter conditions and sort entries for a
 * TFilterClientDataset. The core object holds the choices; the widgets just mirror them. Buttons,
 * double clicks and the Delete key change the core at once, and Refresh then rebuilds the lists
 * from it, so a row number in a selected list is also the index in the core's list. Ask shows the
 * dialog and reports whether it was accepted; no SQL is built here.
 */
#include "framework/data/FilterOrderDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "platform/dataset/Field.h"

namespace pv {

// When set, it takes the place of exec() in Ask: it receives the dialog already shown, and its
// return value is read as the dialog result.
std::function<int(TFilterOrderDialog&)> TFilterOrderDialog::ShowHook;

TFilterOrderDialog::TFilterOrderDialog(TFilterClientDataset* core, const FilterDialogTexts& texts, QWidget* parent)
    : QDialog(parent), m_core(core), m_texts(texts)
{
    auto text = [core](const char* s) { return core->TranslateText(QString::fromLatin1(s)); };
    setWindowTitle(core->TranslateText(texts.caption));
    m_pages = new QTabWidget(this);

    // --- filter page
    auto* filterPage = new QWidget;
    m_filterGrid = new QGridLayout(filterPage);
    QGridLayout* fg = m_filterGrid;
    fg->addWidget(new QLabel(text("Filter fields")), 0, 0);
    m_fields = new QListWidget;
    m_fields->setObjectName(QStringLiteral("FilterFields"));
    m_fields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Hidden fields are skipped, so a row number here is not an index into FilterFields(). Rows
    // are matched back to their field by name instead.
    for (int i = 0; i < core->FilterFields()->Count(); ++i) {
        TFilterField* f = core->FilterFields()->Items(i);
        if (f->NotVisible())
            continue;
        auto* item = new QListWidgetItem(core->TranslateText(f->DisplayName()), m_fields);
        // The row shows the translated name, while Find compares the untranslated one exactly, so
        // the original travels along as item data.
        item->setData(Qt::UserRole, f->DisplayName());
    }
    fg->addWidget(m_fields, 1, 0, 5, 1);
    m_operand = new QComboBox;
    m_operand->setObjectName(QStringLiteral("Operand"));
    // The index chosen here also picks from sqlOperands and operandCaptions, so the three lists
    // must keep the same order.
    m_operand->addItems(texts.operandItems);
    fg->addWidget(m_operand, 1, 1);
    fg->addWidget(new QLabel(text("Value")), 2, 1);
    m_value = new QLineEdit;
    m_value->setObjectName(QStringLiteral("Value"));
    fg->addWidget(m_value, 3, 1);
    m_lookup = new QComboBox;
    m_lookup->setObjectName(QStringLiteral("LookupValue"));
    m_lookup->hide();
    // Shares its grid cell with the value line; ShowEditorFor makes one of the two visible at a
    // time.
    fg->addWidget(m_lookup, 3, 1);
    m_date = new QDateEdit(QDate::currentDate());
    m_date->setObjectName(QStringLiteral("DateValue"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->hide();
    fg->addWidget(m_date, 4, 1);
    auto* add = new QPushButton(QStringLiteral(">>>"));
    add->setObjectName(QStringLiteral("AddFilter"));
    auto* remove = new QPushButton(QStringLiteral("<<<"));
    remove->setObjectName(QStringLiteral("RemoveFilter"));
    fg->addWidget(add, 5, 1);
    fg->addWidget(remove, 6, 1);
    m_noRecords = new QCheckBox(core->TranslateText(texts.noRecords));
    m_noRecords->setObjectName(QStringLiteral("NoRecords"));
    fg->addWidget(m_noRecords, 7, 0);
    fg->addWidget(new QLabel(text("Selected filters")), 0, 2);
    m_selected = new QListWidget;
    m_selected->setObjectName(QStringLiteral("SelectedFilters"));
    m_selected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fg->addWidget(m_selected, 1, 2, 6, 1);
    m_pages->addTab(filterPage, text("Filter"));

    // --- order page
    auto* orderPage = new QWidget;
    auto* og = new QGridLayout(orderPage);
    og->addWidget(new QLabel(text("Order fields")), 0, 0);
    m_orderFields = new QListWidget;
    m_orderFields->setObjectName(QStringLiteral("OrderFields"));
    m_orderFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < core->OrderFields()->Count(); ++i) {
        TOrderField* o = core->OrderFields()->Items(i);
        auto* item = new QListWidgetItem(core->TranslateText(o->DisplayName()), m_orderFields);
        item->setData(Qt::UserRole, o->DisplayName());
    }
    og->addWidget(m_orderFields, 1, 0, 3, 1);
    auto* addOrder = new QPushButton(QStringLiteral(">>>"));
    addOrder->setObjectName(QStringLiteral("AddOrder"));
    auto* removeOrder = new QPushButton(QStringLiteral("<<<"));
    removeOrder->setObjectName(QStringLiteral("RemoveOrder"));
    auto* direction = new QPushButton(text("Change order direction"));
    direction->setObjectName(QStringLiteral("ChangeOrderDirection"));
    og->addWidget(addOrder, 1, 1);
    og->addWidget(removeOrder, 2, 1);
    og->addWidget(direction, 3, 1);
    og->addWidget(new QLabel(text("Selected orders")), 0, 2);
    m_selectedOrders = new QListWidget;
    m_selectedOrders->setObjectName(QStringLiteral("SelectedOrders"));
    m_selectedOrders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* directionItem = new QAction(text("Change order direction"), m_selectedOrders);
    m_selectedOrders->addAction(directionItem);
    m_selectedOrders->setContextMenuPolicy(Qt::ActionsContextMenu);
    og->addWidget(m_selectedOrders, 1, 2, 3, 1);
    m_pages->addTab(orderPage, text("Order"));

    auto* buttons = new QDialogButtonBox;
    m_filterButton = buttons->addButton(text("Filter"), QDialogButtonBox::AcceptRole);
    m_filterButton->setObjectName(QStringLiteral("FilterButton"));
    buttons->addButton(QDialogButtonBox::Cancel);
    m_filterButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { AddConditionFromEditors(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveCondition(); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { RemoveCondition(); });
    // With WidgetShortcut the key acts only while this list has the focus, so Delete still edits
    // text in the value line.
    new QShortcut(QKeySequence::Delete, m_selected, [this] { RemoveCondition(); }, Qt::WidgetShortcut);
    connect(addOrder, &QPushButton::clicked, this, [this] { AddOrders(); });
    connect(m_orderFields, &QListWidget::itemDoubleClicked, this, [this] { AddOrders(); });
    connect(removeOrder, &QPushButton::clicked, this, [this] { RemoveOrders(); });
    connect(m_selectedOrders, &QListWidget::itemDoubleClicked, this, [this] { RemoveOrders(); });
    new QShortcut(QKeySequence::Delete, m_selectedOrders, [this] { RemoveOrders(); }, Qt::WidgetShortcut);
    connect(direction, &QPushButton::clicked, this, [this] { ChangeOrderDirection(); });
    connect(directionItem, &QAction::triggered, this, [this] { ChangeOrderDirection(); });
    // toggled also fires when code changes the box. AddConditionFromEditors relies on that, and
    // Refresh has to block it.
    connect(m_noRecords, &QCheckBox::toggled, this, [this](bool on) { noRecordsChanged(on); });
    // The editor follows the current row, while adding works on the selected rows, so several
    // selected fields share the one editor shown. With no current row the plain value line is
    // used.
    connect(m_fields, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        ShowEditorFor(item ? m_core->FilterFields()->Find(item->data(Qt::UserRole).toString()) : nullptr);
    });
    // The picked day goes into the value, as the user would type it.
    connect(m_date, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { m_value->setText(d.toString(QStringLiteral("dd/MM/yyyy"))); });
}

// A lookup source wins over the field type: a date field with a lookup gets the combo box.
// Otherwise a date field shows the value line and the date editor together, since the picked day
// is written into that line.
void TFilterOrderDialog::ShowEditorFor(const TFilterField* field)
{
    const bool lookup = field && field->LookupDataSource();
    const bool date = field && !lookup
                      && (field->FilterType() == db::FieldType::DateTime || field->FilterType() == db::FieldType::Date);
    m_value->setVisible(!lookup);
    m_lookup->setVisible(lookup);
    m_date->setVisible(date);
    if (lookup)
        fillLookup(field);
}

// Reloads the combo box from the lookup dataset each time such a field becomes current. The
// dataset is opened if needed and stays open; if either column is missing, the combo box stays
// empty.
void TFilterOrderDialog::fillLookup(const TFilterField* field)
{
    m_lookup->clear();
    ds::DataSet* list = field->LookupDataSource();
    if (!list->isActive())
        list->open();
    // Fetched once before the loop: the field objects give the value of whichever record the
    // cursor is on.
    const ds::Field* name = list->findField(field->LookupName());
    const ds::Field* key = list->findField(field->LookupKey());
    if (!name || !key)
        return;
    const int recNo = list->recNo();
    // The name is what the user sees; the key rides along as item data and becomes the condition's
    // value.
    for (list->first(); !list->eof(); list->next())
        m_lookup->addItem(name->asString(), key->value());
    // The loop moved the dataset's own cursor to the end, so anything else using that dataset
    // would see its position change without this.
    if (recNo > 0)
        list->setRecNo(recNo);
    // Adding to an empty combo box selects the first entry. Clearing that forces a deliberate
    // choice, which AddConditionFromEditors tests with currentIndex() < 0.
    m_lookup->setCurrentIndex(-1);
}

// Rebuilds both selected lists in the core's order, which drops the user's selection in them. Call
// it after every change to the core's choices, or the row numbers used for removal no longer
// match.
void TFilterOrderDialog::Refresh()
{
    m_selected->clear();
    for (const TFilterFieldResult& c : m_core->Conditions())
        m_selected->addItem(c.Text);
    m_selectedOrders->clear();
    for (const TOrderEntry& e : m_core->Orders()) {
        // The direction is read from the entry's text, which ends in " (asc)" or " (desc)"; there
        // is no separate flag.
        const bool ascending = e.Text.contains(QLatin1String("(asc)"));
        auto* item = new QListWidgetItem(e.Text, m_selectedOrders);
        item->setIcon(style()->standardIcon(ascending ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    }
    // Without the blocker, setChecked would emit toggled and run noRecordsChanged as if the user
    // had clicked.
    const QSignalBlocker block(m_noRecords);
    m_noRecords->setChecked(noRecordsState());
}

// Adds one condition per selected field, all with the same operand and value. A missing value ends
// the whole run, not just that field.
void TFilterOrderDialog::AddConditionFromEditors()
{
    // Adding a condition cancels the no-records choice. This runs noRecordsChanged(false) before
    // the first condition is added.
    if (m_noRecords->isChecked())
        m_noRecords->setChecked(false);
    // This is -1 when the combo box is empty; value() then yields an empty string instead of
    // reading out of range.
    const int op = m_operand->currentIndex();
    const QString sqlOperand = m_texts.sqlOperands.value(op);
    const bool isLike = sqlOperand == QLatin1String(" like ");
    const bool isNull = sqlOperand == QLatin1String(" is null ");
    // Conditions added before a refusal stay.
    struct ShowAtEnd {
        TFilterOrderDialog* d;
        // Runs on the early returns and during an exception too, so the list shows what was added
        // up to that point.
        ~ShowAtEnd() { d->Refresh(); }
    } show{this};
    for (int i = 0; i < m_fields->count(); ++i) {
        QListWidgetItem* item = m_fields->item(i);
        if (!item->isSelected())
            continue;
        const QString name = item->data(Qt::UserRole).toString();
        TFilterField* f = m_core->FilterFields()->Find(name);
        if (!f)
            continue;
        const QString display = m_core->TranslateText(f->DisplayName());
        const QString caption = m_texts.operandCaptions.value(op);
        if (f->LookupDataSource()) {
            if (m_lookup->currentIndex() < 0 || m_lookup->currentText().isEmpty())
                return;
            // The condition will hold the key, not the name shown, so matching part of a text
            // makes no sense here.
            if (isLike)
                RaiseError(m_core->TranslateText(m_texts.lookupLikeError));
            // With caption " = " and the entry "Ana" whose key is 7, a field shown as "Client"
            // gives the text "Client = Ana" and the value 7. With NoOperand the text is just
            // "Client", but operand and key are still passed.
            m_core->AddConditionEntry(name, sqlOperand,
                                      display + (f->NoOperand() ? QString() : caption + m_lookup->currentText()),
                                      m_lookup->currentData());
            continue;
        }
        if (m_texts.stopOnEmptyValue && m_value->text().isEmpty())
            return;
        if (isLike && f->FilterType() != db::FieldType::String)
            RaiseError(m_core->TranslateText(m_texts.nonStringLikeError));
        // Must come before the text is built, or a leftover entry would appear after the " is null
        // " caption.
        if (isNull)
            m_value->clear();
        // The value goes on as typed, also for numbers and dates. With "ab" and the caption "
        // starts with ", the field "Nume" gives "Nume starts with ab" and the value "ab".
        m_core->AddConditionEntry(name, sqlOperand,
                                  display + (f->NoOperand() ? QString() : caption + m_value->text()),
                                  isNull ? QVariant() : QVariant(m_value->text()));
    }
}

// Removes the topmost selected condition, then stops: the core's later indexes have moved down by
// one, while the list still shows the old rows until Refresh.
void TFilterOrderDialog::RemoveCondition()
{
    for (int i = 0; i < m_selected->count(); ++i)
        if (m_selected->item(i)->isSelected()) {
            m_core->RemoveCondition(i);
            break;
        }
    Refresh();
}

void TFilterOrderDialog::AddOrders()
{
    for (int i = 0; i < m_orderFields->count(); ++i)
        if (m_orderFields->item(i)->isSelected())
            m_core->AddOrder(m_orderFields->item(i)->data(Qt::UserRole).toString());
    Refresh();
}

void TFilterOrderDialog::RemoveOrders()
{
    // Goes from the bottom up so the rows still to be visited keep their index. With rows 1 and 3
    // selected, removing 1 first would turn 3 into 2.
    for (int i = m_selectedOrders->count() - 1; i >= 0; --i)
        if (m_selectedOrders->item(i)->isSelected())
            m_core->RemoveOrder(i);
    Refresh();
}

void TFilterOrderDialog::ChangeOrderDirection()
{
    // Collected up front because Refresh clears the list and its selection. The same rows are
    // selected again afterwards, so pressing the button again flips the same entries back.
    QList<int> rows;
    for (int i = 0; i < m_selectedOrders->count(); ++i)
        if (m_selectedOrders->item(i)->isSelected())
            rows << i;
    for (int i : rows)
        m_core->ToggleOrder(i);
    Refresh();
    for (int i : rows)
        m_selectedOrders->item(i)->setSelected(true);
}

// Returns true when the dialog is accepted. The lists are refreshed first, since the core's
// choices may have changed since the last showing.
bool TFilterOrderDialog::Ask()
{
    Refresh();
    m_filterButton->setFocus();
    if (!ShowHook)
        return exec() == QDialog::Accepted;
    // Shown as exec shows it, as RunModal shows a hooked dialog.
    setResult(0);
    show();
    // The hook's return value decides here, not the result() stored in the dialog.
    return ShowHook(*this) == QDialog::Accepted;
}

} // namespace pv

#include "moc_FilterOrderDialog.cpp"
