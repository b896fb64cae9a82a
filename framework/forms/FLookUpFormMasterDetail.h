#pragma once
// Two grids, documents over their lines (the invoices of an order, the
// templates offered to a new document): the caller points dsFactura and
// dsElementFactura at its master and detail, may set OnViewDetail ("Vezi
// detaliu") and shows the dialog modally. It hides itself on close, so one
// instance serves its caller many times. A caller whose rows are corrected
// in place sets OnSave: "Salveaza" then shows and runs it, without closing.

#include <functional>

#include "framework/forms/FBaseForm.h"

class QPushButton;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFLookUpFormMasterDetail : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFLookUpFormMasterDetail(QObject* owner = nullptr);

    wdg::DataSource* dsFactura = nullptr;
    wdg::DataSource* dsElementFactura = nullptr;
    wdg::DBGrid* DBGridFactura = nullptr;
    wdg::DBGrid* DBGridElementFactura = nullptr;
    QPushButton* btnVeziDetaliu = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnInchide = nullptr;
    QPushButton* btnSalveaza = nullptr;

    std::function<void(QObject* Sender)> OnViewDetail;
    std::function<void()> OnSave;

    void CloseWith(int Result);
    void FormClose(TCloseAction& Action) override;
    void done(int r) override;
};

} // namespace pv
