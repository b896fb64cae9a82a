#pragma once
// "Modificare stare documente": the status-change documents; the invoices
// are added through the invoice picker ("Adauga"), the document confirmed
// with its "Confirmat" box.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFDocModificareStare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocModificareStare(QObject* owner = nullptr);
    void ShowDetailView() override;
};

} // namespace pv
