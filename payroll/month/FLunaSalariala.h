#pragma once
// The salary months list ("Luna salariala"): months added and commented
// here; closing and reopening a month is its own command.

#include <QStringList>

#include "framework/forms/FMaster.h"

namespace pv {

class TFFLunaSalariala : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFLunaSalariala(QObject* owner = nullptr);
    void ActionList1Update() override;
    QAction* acStareLuna() const { return m_acStareLuna; }
    void FormCreate() override;
    // The years offered for a month: 2012 to the current year.
    static QStringList YearItems(int CurrentYear);

private:
    QAction* m_acStareLuna = nullptr;
};

} // namespace pv
