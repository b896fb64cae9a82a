#pragma once
// "Atribute": the formula attributes and the page of one: code, document
// family, description, result type, the formula in an SQL editor with
// "Valideaza formula", and the grid of its parameters.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFAttribute : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFAttribute(QObject* owner = nullptr);

    void FormCreate() override;
};

} // namespace pv
