#pragma once
// "PV compunere mijloace fixe": the compositions' list and a composition's
// page: its lines with their type (modernised or absorbed) and, once
// confirmed, each card's value change; the "Vezi" button in the current
// line's "Vezi Fisa MF" cell shows that line's card.

#include "framework/documents/forms/FDoc.h"

namespace pv {

namespace wdg {
class GridColumn;
}

class TFBOPVMFCompunere;

class TFFPVMFCompunere : public TFFDoc {
    Q_OBJECT

public:
    explicit TFFPVMFCompunere(QObject* owner = nullptr);

    TFBOPVMFCompunere* BOCompunere() const;
    // The lines' column without a field whose current cell holds "Vezi".
    wdg::GridColumn* colVeziFisa = nullptr;

    void FormCreate() override;
    void ActionList1Update() override;
};

} // namespace pv
