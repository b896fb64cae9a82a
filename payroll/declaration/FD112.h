#pragma once
// "Declaratia D112": the payroll's own declarations. The page of a
// declaration sets its salary month, signer and correction status; "Refresh
// date" has the server compute it, "Salveaza XML" also saves its text as
// the PDF form's data file.

#include "framework/forms/FMasterDetail.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

namespace pv {

class TFBOD112;

class TFFD112 : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFD112(QObject* owner = nullptr);
    void FormCreate() override;

    Q_INVOKABLE void btnRefreshClick();
    Q_INVOKABLE void btnSalveazaXmlClick();
    // The check box "Rectificativa" clicked.
    void chkRectificativaClick();

    QCheckBox* chkRectificativa = nullptr;
    QGroupBox* rgRectificativa = nullptr;
    QButtonGroup* rgButtons = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnSalveazaXml = nullptr;

private:
    TFBOD112* BOD112() const;
    // The box and the group as the current declaration has them.
    void ShowCorrection();
    void Generate(bool ExportXml);
    bool m_showing = false;
};

} // namespace pv
