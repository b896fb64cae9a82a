#pragma once
// "Documente contabile": the accounting document types, the page of one
// with its flags, and the grid of the primary document types it posts with
// their templates; ">>>" opens the template of the current line.

#include "framework/forms/FMasterDetail.h"

class QPushButton;

namespace pv {

class TFBOMachetaContare;

class TFFMachetaContare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFMachetaContare(QObject* owner = nullptr);

    wdg::DataSource* dsDocumentPrimar = nullptr;
    wdg::DataSource* dsMachetaContare = nullptr;
    QPushButton* btnVeziMacheta = nullptr; // ">>>"

    void FormCreate() override;
};

} // namespace pv
