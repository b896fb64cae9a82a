#pragma once
// "Explicatii alte documente financiare": the explanations' grid. A digit
// typed anywhere in it opens the account picker with that digit in its
// search (the name keeps its text); activating the "Cont" column opens it
// without one.

#include "framework/forms/FMaster.h"

namespace pv {

class TFBOExplicatieAlteFin;

class TFFExplicatieAlteFin : public TFFMaster {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFExplicatieAlteFin(QObject* owner = nullptr);

    TFBOExplicatieAlteFin* Explicatii() const;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
