#pragma once
// "Registru de casa" of fiscal receipts: the registers (list), the page of
// one (number, date, total, agent, "Finalizat") and its receipts typed in
// the grid: the pre-printed number, the date, the value and the client.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBORegistruCasa;

class TFFRegistruCasa : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFRegistruCasa(QObject* owner = nullptr);
    TFBORegistruCasa* Register() const;
    void FormCreate() override;
};

} // namespace pv
