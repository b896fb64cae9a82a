#pragma once
// The "Filter & Order" dialog of a list filter: picks conditions and sort
// entries into the filter component, which keeps them.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pv {

class TFilterClientDataset;

class TFFilterClientDataSetForm : public QDialog {
    Q_OBJECT
public:
    // Fills the lists from the filter's fields and installs itself as the
    // filter's question on open.
    explicit TFFilterClientDataSetForm(TFilterClientDataset* filter);

    QListWidget* FilterFieldList() const { return m_fields; }
    QComboBox* OperandBox() const { return m_operand; }
    QLineEdit* ValueEdit() const { return m_value; }
    QListWidget* SelectedFilters() const { return m_selected; }
    QListWidget* OrderFieldList() const { return m_orderFields; }
    QListWidget* SelectedOrders() const { return m_selectedOrders; }
    QCheckBox* NoRecordsBox() const { return m_noRecords; }

    // ">>>" of the filter page: a condition per selected field.
    void AddConditionFromEditors();
    void RemoveCondition();
    void AddOrders();
    void RemoveOrders();
    void ChangeOrderDirection();
    // Shows the chosen conditions and sort entries of the filter again.
    void Refresh();

private:
    TFilterClientDataset* m_filter;
    QListWidget* m_fields = nullptr;
    QComboBox* m_operand = nullptr;
    QLineEdit* m_value = nullptr;
    QListWidget* m_selected = nullptr;
    QCheckBox* m_noRecords = nullptr;
    QListWidget* m_orderFields = nullptr;
    QListWidget* m_selectedOrders = nullptr;
};

} // namespace pv
