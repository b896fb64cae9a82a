#pragma once
// The dialog of one invoice of a customs declaration: the invoice's head
// (date, series, number, the supplier's value, the invoice discount and
// whether each discount is already in the prices, the transport) above the
// grid of its lines, and the totals the declaration computes. The line
// buttons show where the declaration itself may be changed (its object's
// head-office flag agrees with the installation's), not only outside the
// head office as the plain line editor's do.

#include "framework/forms/FDetailMasterDetail.h"

namespace pv::wdg {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
} // namespace pv::wdg

namespace pv {

class TFFFacturaDVI : public TFFDetailMasterDetail {
    Q_OBJECT

public:
    TFFFacturaDVI(QObject* owner, TFBOMasterDetailDetail* BO);

    wdg::DBDateEdit* edDataDocument() const { return m_date; }
    wdg::DBEdit* edSerie() const { return m_serie; }
    wdg::DBEdit* edNumarDocument() const { return m_numar; }
    wdg::DBEdit* edValDocument() const { return m_valoare; }
    wdg::DBEdit* edProcDiscFact() const { return m_discount; }
    wdg::DBEdit* edValTransport() const { return m_transport; }
    wdg::DBCheckBox* chkDiscInPret() const { return m_lineIncluded; }
    wdg::DBCheckBox* chkDiscFactInPret() const { return m_invoiceIncluded; }

    void FormShow() override;

private:
    wdg::DBDateEdit* m_date = nullptr;
    wdg::DBEdit* m_serie = nullptr;
    wdg::DBEdit* m_numar = nullptr;
    wdg::DBEdit* m_valoare = nullptr;
    wdg::DBEdit* m_discount = nullptr;
    wdg::DBEdit* m_transport = nullptr;
    wdg::DBCheckBox* m_lineIncluded = nullptr;
    wdg::DBCheckBox* m_invoiceIncluded = nullptr;
};

} // namespace pv
