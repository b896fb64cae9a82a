#pragma once
// The groups of each user at each location, with "Aceiasi locatie si grup":
// a new row with the current row's location and group.

#include "framework/forms/FMaster.h"

namespace pv {

class TFFGrupXUtilizator : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFGrupXUtilizator(QObject* owner = nullptr);

    QAction* acAceiasiLocatieSiGrup() const { return m_acSame; }
    void ApplyRights() override;
    Q_INVOKABLE void acAceiasiLocatieSiGrupExecute();

private:
    QAction* m_acSame = nullptr;
};

} // namespace pv
