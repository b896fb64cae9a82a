#pragma once
// The timesheet screen ("Pontaj"): a month is chosen when it opens (the
// form closes when the choice is cancelled); "Alege luna" chooses another.

#include "framework/forms/FMasterDetail.h"

class QPushButton;

namespace pv {

class TFBOPontaj;

class TFFPontaj : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFPontaj(QObject* owner = nullptr);
    TFBOPontaj* Pontaj() const;
    void FormCreate() override;
    bool CanAddMaster() override { return false; }
    void ActionList1Update() override;
    // Chooses a month in the picker; false when cancelled.
    bool ChooseMonth();

private:
    QPushButton* m_fetchAll = nullptr;
    QPushButton* m_fetchMissing = nullptr;
};

} // namespace pv
