#pragma once
// The "Filter & Order" dialog of a list filter: picks conditions and sort
// entries into the filter component, which keeps them, and saves and loads
// the conditions as filter files.

#include "framework/data/FilterOrderDialog.h"

namespace pv {

class TFFilterClientDataSetForm : public TFilterOrderDialog {
    Q_OBJECT
public:
    // Fills the lists from the filter's fields and installs itself as the
    // filter's question on open.
    explicit TFFilterClientDataSetForm(TFilterClientDataset* filter);

    QPushButton* LoadButton() const { return m_load; }
    QPushButton* SaveButton() const { return m_save; }

protected:
    bool noRecordsState() const override;
    // Ticking or unticking applies at once.
    void noRecordsChanged(bool on) override;

private:
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pv
