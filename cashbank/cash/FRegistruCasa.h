#pragma once
// "Registru de casa" of fiscal receipts: the registers (list), the page of
// one (number, date, total, agent, "Finalizat") and its receipts typed in
// the grid: the pre-printed number, the date, the value and the client
// (whose work point the receipt takes). "Alocare facturi" allocates the current receipt to the open
// invoices of its work point (the payment documents' dialog); its
// allocations are listed under the receipts, "Sterge alocare" removes the
// current one. "Sterge registru" deletes a register without receipts,
// "Tiparire" prints it.

#include "framework/forms/FMasterDetail.h"

class QAction;

namespace pv {

class TFBORegistruCasa;
class TFFIntroducere;

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFRegistruCasa : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFRegistruCasa(QObject* owner = nullptr);
    TFBORegistruCasa* Register() const;
    void FormCreate() override;
    void ActionList1Update() override;
    wdg::DBGrid* gridAlocari() const { return m_allocations; }

private:
    void allocate();

    QAction* m_acAlocare = nullptr;
    QAction* m_acStergeAlocare = nullptr;
    QAction* m_acStergeRegistru = nullptr;
    QAction* m_acTiparire = nullptr;
    wdg::DBGrid* m_allocations = nullptr;
    wdg::DataSource* m_allocationSource = nullptr;
    TFFIntroducere* m_dialog = nullptr;
};

} // namespace pv
