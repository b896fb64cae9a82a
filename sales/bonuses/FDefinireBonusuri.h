#pragma once
// "Definire bonusuri": the definitions, each with its persons;
// "Stergere" deletes the current definition, "Adauga toate persoanele"
// (in the persons grid's menu) adds every person not listed yet.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFDefinireBonusuri : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDefinireBonusuri(QObject* owner = nullptr);

    QAction* acDeleteMaster() const { return m_acDeleteMaster; }
    QAction* acAddAll() const { return m_acAddAll; }
    void ActionList1Update() override;

private:
    QAction* m_acDeleteMaster = nullptr;
    QAction* m_acAddAll = nullptr;
};

} // namespace pv
