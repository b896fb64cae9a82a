#pragma once
// "Gestiuni": the stock locations' grid. The "Symbol cont contabil" column
// opens the account picker: activated (the ellipsis) with no key, or by a
// digit typed in it, which starts the picker's symbol search.

#include "framework/forms/FMaster.h"

namespace pv {

class TFBOGestiune;

class TFFGestiune : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFGestiune(QObject* owner = nullptr);

    TFBOGestiune* Gestiune() const;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
