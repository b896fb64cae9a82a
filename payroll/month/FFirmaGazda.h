#pragma once
// The employer firms with their salary months ("Firma gazda - Luna
// salariala").

#include "framework/forms/FMasterDetail.h"

namespace pv {

namespace wdg {
class DataSource;
}

class TFFFirmaGazda : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFFirmaGazda(QObject* owner = nullptr);
    void FormCreate() override;
    // "Sterge": removes the firm after confirmation and goes back to the list.
    void DeleteFirm();

private:
    wdg::DataSource* m_dsFirma = nullptr;
};

} // namespace pv
