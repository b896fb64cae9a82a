#pragma once
// The leasing contracts' screen ("Contracte leasing"): the contracts, a
// contract's data and its schedule, and the import of a schedule from a
// comma-separated file ("Importa scadentar din CSV").

#include <QList>
#include <functional>

#include "framework/forms/FMasterDetail.h"

class QAction;

namespace pv {

class TFBOContracteLeasing;

class TFFContracteLeasing : public TFFMasterDetail {
    Q_OBJECT
public:
    explicit TFFContracteLeasing(QObject* owner = nullptr);

    TFBOContracteLeasing* Contracts() const;
    QAction* acImportScadentar() const { return m_acImport; }
    // The ellipsis of the contract's cost centre of `Level` (1-4).
    QAction* acCentruCost(int Level) const { return m_acCentruCost.value(Level - 1); }
    void ActionList1Update() override;
    // A cost-centre level shows, titled with its type's name, only when an
    // active type of that order exists.
    void FormCreate() override;

private:
    void ImportSchedule();
    void run(const std::function<void()>& step);
    QAction* m_acImport = nullptr;
    QList<QAction*> m_acCentruCost;
};

} // namespace pv
