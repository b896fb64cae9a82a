#pragma once
// The payments and deductions list: edited in place, with "Alege" to choose
// the row's employee and "X" to give an applied scheduled row a new end.

#include "framework/forms/FMaster.h"

class QPushButton;

namespace pv {

class TFBORetineri;

class TFFRetineri : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFRetineri(QObject* owner = nullptr);

    TFBORetineri* BORetineri() const;
    QPushButton* btnAlege() const { return m_alege; }
    QPushButton* btnX() const { return m_x; }

    void ActionList1Update() override;
    // Shows the employee list; true when one was chosen.
    virtual bool ChooseEmployeeDialog();

private:
    QPushButton* m_alege = nullptr;
    QPushButton* m_x = nullptr;
};

} // namespace pv
