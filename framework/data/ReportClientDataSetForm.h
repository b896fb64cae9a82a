#pragma once
// The "Fields & Filter & Order" dialog of the report filter: the filter and
// order pages of the list filter's dialog with the report's own operand
// texts, before them a "Fields" page that only shows the fields, and no
// filter files.

#include "framework/data/FilterOrderDialog.h"

namespace pv {

class TReportClientDataset;

class TFReportClientDataSetForm : public TFilterOrderDialog {
    Q_OBJECT
public:
    // Fills the lists from the report filter's fields and installs itself as
    // its question on open.
    explicit TFReportClientDataSetForm(TReportClientDataset* report);

    QListWidget* AvailableFields() const { return m_available; }
    QListWidget* SelectedFields() const { return m_chosenFields; }
    QComboBox* AggregateBox() const { return m_aggregate; }

protected:
    bool noRecordsState() const override;
    // Ticking only notes the state; it counts when the filter applies.
    void noRecordsChanged(bool on) override;

private:
    TReportClientDataset* m_report;
    QListWidget* m_available = nullptr;
    QListWidget* m_chosenFields = nullptr;
    QComboBox* m_aggregate = nullptr;
};

} // namespace pv
