#pragma once
// The list of cash desks: "..." in the "Simbol cont" column, or a digit
// typed there, opens the account picker for the desk's account.

#include "framework/forms/FMaster.h"

namespace pv {

class TFBOCasaMonetar;

class TFFCasaMonetar : public TFFMaster {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFCasaMonetar(QObject* owner = nullptr);

    TFBOCasaMonetar* Desks() const;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
