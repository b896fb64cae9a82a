#pragma once
// "Stare perioada": the state of the current month shown (inactive, open or
// closed, and whether it is closed for operations); it changes nothing. The
// layout is a resource (FExercitiuModificare.xml).

#include "framework/forms/FBaseForm.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace pv {

class TFFExercitiuModificare : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFExercitiuModificare(QObject* owner = nullptr);

    // Shows the month row the dataset stands on.
    void ShowPeriod(ds::DataSet* months);

    QRadioButton* Item(int index) const;
    QCheckBox* cbInchisaOperational() const { return m_closed; }

private:
    QGroupBox* m_group = nullptr;
    QCheckBox* m_closed = nullptr;
};

} // namespace pv
