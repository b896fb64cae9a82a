#pragma once
// "Evidenta tichete masa": the voucher documents, the page of one with its
// month, nominal value, comment and "Finalizat", the buttons that fetch the
// employees or delete the document, and the grid of its lines.

#include "framework/forms/FMasterDetail.h"

class QPushButton;

namespace pv {

class TFFTicheteMaster : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFTicheteMaster(QObject* owner = nullptr);

    void FormCreate() override;

private:
    wdg::DataSource* m_dsLuni = nullptr;
};

} // namespace pv
