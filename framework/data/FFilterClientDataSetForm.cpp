#include "framework/data/FFilterClientDataSetForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"

namespace pv {

namespace {
const char* const kOperandItems[] = {"=", ">", ">=", "<", "<=", "starts with", "<>", "Is Null"};
}

TFFilterClientDataSetForm::TFFilterClientDataSetForm(TFilterClientDataset* filter)
    : QDialog(nullptr), m_filter(filter)
{
    setWindowTitle(filter->TranslateText(QStringLiteral("Filter & Order")));
    auto* tabs = new QTabWidget(this);

    auto* filterPage = new QWidget;
    auto* fg = new QGridLayout(filterPage);
    fg->addWidget(new QLabel(filter->TranslateText(QStringLiteral("Filter fields"))), 0, 0);
    m_fields = new QListWidget;
    m_fields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < filter->FilterFields()->Count(); ++i) {
        TFilterField* f = filter->FilterFields()->Items(i);
        if (f->NotVisible())
            continue;
        auto* item = new QListWidgetItem(filter->TranslateText(f->DisplayName()), m_fields);
        item->setData(Qt::UserRole, f->DisplayName());
    }
    fg->addWidget(m_fields, 1, 0, 4, 1);
    m_operand = new QComboBox;
    for (const char* op : kOperandItems)
        m_operand->addItem(QString::fromLatin1(op));
    fg->addWidget(m_operand, 1, 1);
    fg->addWidget(new QLabel(filter->TranslateText(QStringLiteral("Value"))), 2, 1);
    m_value = new QLineEdit;
    fg->addWidget(m_value, 3, 1);
    auto* add = new QPushButton(QStringLiteral(">>>"));
    auto* remove = new QPushButton(QStringLiteral("<<<"));
    fg->addWidget(add, 4, 1);
    fg->addWidget(remove, 5, 1);
    m_noRecords = new QCheckBox(filter->TranslateText(QStringLiteral("No records")));
    fg->addWidget(m_noRecords, 6, 0);
    fg->addWidget(new QLabel(filter->TranslateText(QStringLiteral("Selected filters"))), 0, 2);
    m_selected = new QListWidget;
    m_selected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fg->addWidget(m_selected, 1, 2, 5, 1);
    auto* load = new QPushButton(filter->TranslateText(QStringLiteral("Load filter")));
    auto* save = new QPushButton(filter->TranslateText(QStringLiteral("Save filter")));
    fg->addWidget(load, 6, 1);
    fg->addWidget(save, 6, 2);
    load->setVisible(filter->parent() != nullptr);
    save->setVisible(filter->parent() != nullptr);
    tabs->addTab(filterPage, filter->TranslateText(QStringLiteral("Filter")));

    auto* orderPage = new QWidget;
    auto* og = new QGridLayout(orderPage);
    og->addWidget(new QLabel(filter->TranslateText(QStringLiteral("Order fields"))), 0, 0);
    m_orderFields = new QListWidget;
    m_orderFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < filter->OrderFields()->Count(); ++i) {
        TOrderField* o = filter->OrderFields()->Items(i);
        auto* item = new QListWidgetItem(filter->TranslateText(o->DisplayName()), m_orderFields);
        item->setData(Qt::UserRole, o->DisplayName());
    }
    og->addWidget(m_orderFields, 1, 0, 3, 1);
    auto* addOrder = new QPushButton(QStringLiteral(">>>"));
    auto* removeOrder = new QPushButton(QStringLiteral("<<<"));
    auto* direction = new QPushButton(filter->TranslateText(QStringLiteral("Change order direction")));
    og->addWidget(addOrder, 1, 1);
    og->addWidget(removeOrder, 2, 1);
    og->addWidget(direction, 3, 1);
    og->addWidget(new QLabel(filter->TranslateText(QStringLiteral("Selected orders"))), 0, 2);
    m_selectedOrders = new QListWidget;
    m_selectedOrders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    og->addWidget(m_selectedOrders, 1, 2, 3, 1);
    tabs->addTab(orderPage, filter->TranslateText(QStringLiteral("Order")));

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(filter->TranslateText(QStringLiteral("Filter")), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { AddConditionFromEditors(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveCondition(); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { RemoveCondition(); });
    connect(addOrder, &QPushButton::clicked, this, [this] { AddOrders(); });
    connect(m_orderFields, &QListWidget::itemDoubleClicked, this, [this] { AddOrders(); });
    connect(removeOrder, &QPushButton::clicked, this, [this] { RemoveOrders(); });
    connect(m_selectedOrders, &QListWidget::itemDoubleClicked, this, [this] { RemoveOrders(); });
    connect(direction, &QPushButton::clicked, this, [this] { ChangeOrderDirection(); });
    connect(m_noRecords, &QCheckBox::toggled, this, [this](bool on) { m_filter->SetNoRecords(on); });
    connect(load, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), m_filter->FilterFolder(),
                                                       QStringLiteral("Filtru (*.flt)"));
        if (!f.isEmpty()) {
            m_filter->LoadFilterFromFile(f);
            Refresh();
        }
    });
    connect(save, &QPushButton::clicked, this, [this] {
        QString f = QFileDialog::getSaveFileName(this, QString(), m_filter->FilterFolder(),
                                                 QStringLiteral("Filtru (*.flt)"));
        if (f.isEmpty())
            return;
        if (!f.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
            f += QLatin1String(".flt");
        m_filter->SaveFilterToFile(f);
    });

    filter->OnExecute = [this] {
        Refresh();
        return exec() == QDialog::Accepted;
    };
    Refresh();
}

void TFFilterClientDataSetForm::Refresh()
{
    m_selected->clear();
    for (const TFilterFieldResult& c : m_filter->Conditions())
        m_selected->addItem(c.Text);
    m_selectedOrders->clear();
    for (const TOrderEntry& e : m_filter->Orders())
        m_selectedOrders->addItem(e.Text);
    const QSignalBlocker block(m_noRecords);
    m_noRecords->setChecked(m_filter->NoRecords());
}

void TFFilterClientDataSetForm::AddConditionFromEditors()
{
    if (m_noRecords->isChecked())
        m_noRecords->setChecked(false); // applies at once
    const int op = m_operand->currentIndex();
    const QString sqlOperand = TFilterClientDataset::SqlOperands().value(op);
    const bool isNull = sqlOperand == QLatin1String(" is null ");
    for (int i = 0; i < m_fields->count(); ++i) {
        QListWidgetItem* item = m_fields->item(i);
        if (!item->isSelected())
            continue;
        const QString name = item->data(Qt::UserRole).toString();
        TFilterField* f = m_filter->FilterFields()->Find(name);
        if (!f)
            continue;
        if (sqlOperand == QLatin1String(" like ") && f->FilterType() != db::FieldType::String)
            RaiseError(m_filter->TranslateText(QStringLiteral("You must use string fields for this operand!")));
        if (isNull)
            m_value->clear();
        const QString caption = f->NoOperand() ? QString()
                                               : TFilterClientDataset::OperandCaptions().value(op) + m_value->text();
        m_filter->AddConditionEntry(name, sqlOperand, m_filter->TranslateText(f->DisplayName()) + caption,
                                    isNull ? QVariant() : QVariant(m_value->text()));
    }
    Refresh();
}

void TFFilterClientDataSetForm::RemoveCondition()
{
    for (int i = 0; i < m_selected->count(); ++i)
        if (m_selected->item(i)->isSelected()) {
            m_filter->RemoveCondition(i);
            break;
        }
    Refresh();
}

void TFFilterClientDataSetForm::AddOrders()
{
    for (int i = 0; i < m_orderFields->count(); ++i)
        if (m_orderFields->item(i)->isSelected())
            m_filter->AddOrder(m_orderFields->item(i)->data(Qt::UserRole).toString());
    Refresh();
}

void TFFilterClientDataSetForm::RemoveOrders()
{
    for (int i = m_selectedOrders->count() - 1; i >= 0; --i)
        if (m_selectedOrders->item(i)->isSelected())
            m_filter->RemoveOrder(i);
    Refresh();
}

void TFFilterClientDataSetForm::ChangeOrderDirection()
{
    QList<int> rows;
    for (int i = 0; i < m_selectedOrders->count(); ++i)
        if (m_selectedOrders->item(i)->isSelected())
            rows << i;
    for (int i : rows)
        m_filter->ToggleOrder(i);
    Refresh();
    for (int i : rows)
        m_selectedOrders->item(i)->setSelected(true);
}

} // namespace pv
