#pragma once
// The filter and order pages shared by the list filter's "Filter & Order"
// dialog and the report filter's "Fields & Filter & Order" dialog. The
// chosen conditions and sort entries live in a filter component (the
// dialog only shows and edits them); what differs between the two dialogs
// (operand items and captions, the refusals, whether an empty value stops
// the adding, what "No records" does) is given by the subclass.
//
// The value editor follows the field chosen in the list: a lookup box over
// the field's lookup list, a text box and a date picker for dates, a text
// box for the rest.
//
// Tests answer the modal dialog through ShowHook instead of a window.

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace pv {

class TFilterClientDataset;
class TFilterField;

struct FilterDialogTexts {
    QString caption;
    QStringList operandItems;    // the operand choice, in order
    QStringList operandCaptions; // put into a condition's shown text
    QStringList sqlOperands;     // put into the SQL
    QString noRecords;           // the box's text
    QString lookupLikeError;     // "starts with" on a lookup field
    QString nonStringLikeError;  // "starts with" on a field that is not a string
    bool stopOnEmptyValue = false; // an empty value editor stops the adding
};

class TFilterOrderDialog : public QDialog {
    Q_OBJECT
public:
    // When set, Ask() shows the dialog without a modal loop, calls it with
    // the dialog shown and takes its answer (QDialog::Accepted goes on).
    static std::function<int(TFilterOrderDialog&)> ShowHook;

    QTabWidget* Pages() const { return m_pages; }
    QListWidget* FilterFieldList() const { return m_fields; }
    QComboBox* OperandBox() const { return m_operand; }
    QLineEdit* ValueEdit() const { return m_value; }
    QComboBox* LookupBox() const { return m_lookup; }
    QDateEdit* DatePicker() const { return m_date; }
    QListWidget* SelectedFilters() const { return m_selected; }
    QCheckBox* NoRecordsBox() const { return m_noRecords; }
    QListWidget* OrderFieldList() const { return m_orderFields; }
    QListWidget* SelectedOrders() const { return m_selectedOrders; }
    QPushButton* FilterButton() const { return m_filterButton; }

    // ">>>" of the filter page: a condition per selected field, in list
    // order, from the value editor of the field.
    void AddConditionFromEditors();
    // "<<<": removes the first selected condition.
    void RemoveCondition();
    void AddOrders();
    void RemoveOrders();
    void ChangeOrderDirection();
    // Shows the chosen conditions, sort entries and "No records" again.
    void Refresh();
    // Shows the value editor of the field (the one chosen in the list).
    void ShowEditorFor(const TFilterField* field);
    // Refresh, then the modal dialog (or ShowHook); true for "Filter".
    bool Ask();

protected:
    TFilterOrderDialog(TFilterClientDataset* core, const FilterDialogTexts& texts, QWidget* parent = nullptr);

    // The state of "No records" and what ticking it does.
    virtual bool noRecordsState() const = 0;
    virtual void noRecordsChanged(bool on) = 0;

    TFilterClientDataset* core() const { return m_core; }
    QGridLayout* filterGrid() const { return m_filterGrid; }

private:
    void fillLookup(const TFilterField* field);

    TFilterClientDataset* m_core;
    FilterDialogTexts m_texts;
    QTabWidget* m_pages = nullptr;
    QGridLayout* m_filterGrid = nullptr;
    QListWidget* m_fields = nullptr;
    QComboBox* m_operand = nullptr;
    QLineEdit* m_value = nullptr;
    QComboBox* m_lookup = nullptr;
    QDateEdit* m_date = nullptr;
    QListWidget* m_selected = nullptr;
    QCheckBox* m_noRecords = nullptr;
    QListWidget* m_orderFields = nullptr;
    QListWidget* m_selectedOrders = nullptr;
    QPushButton* m_filterButton = nullptr;
};

} // namespace pv
