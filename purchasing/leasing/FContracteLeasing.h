#pragma once
// The leasing contracts' screen ("Contracte leasing"): the contracts, a
// contract's data and its schedule, and the import of a schedule from a
// comma-separated file ("Importa scadentar din CSV").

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
    void ActionList1Update() override;

private:
    void ImportSchedule();
    QAction* m_acImport = nullptr;
};

} // namespace pv
