#pragma once
// "Contracte imprumut": the contracts, each with its instalments. A
// contract in state "In lucru" is edited freely and offers "Import date"
// and "Creare document dupa template"; in another state its page is
// read-only but for the state, which can put it back to work.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFContracteImprumut : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFContracteImprumut(QObject* owner = nullptr);

    QAction* acImportDate() const { return m_acImport; }
    QAction* acTemplate() const { return m_acTemplate; }
    void ActionList1Update() override;
    void SetDetailEditable() override;

protected:
    void HeadBuilt() override;

private:
    QAction* m_acImport = nullptr;
    QAction* m_acTemplate = nullptr;
    int m_shownState = 0;
};

} // namespace pv
