#pragma once
// The posting models screen: the model list, the elements of a model and,
// below them, the fields of its document definition.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFModelContare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFModelContare(QObject* owner = nullptr);

protected:
    void FormCreate() override;
    // A digit typed in the elements' "Debit" or "Credit" column opens the
    // account picker with it.
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
