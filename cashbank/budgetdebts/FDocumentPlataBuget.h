#pragma once
// "Plati buget": the incoming-document screen over the debts to the state
// budget. A debt has no lines: the lines grid, its tool bar and the
// reception prints are not shown.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocumentPlataBuget : public TFFDocIn {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocumentPlataBuget(QObject* owner = nullptr);

    void FormCreate() override;
    void ActionList1Update() override;
};

} // namespace pv
