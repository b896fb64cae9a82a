#pragma once
// The list of the company's own locations, edited in place under the rights
// of the action that opens it. Its caption, business object and columns are
// its resource (FPunctLucruPropriu.xml).

#include "framework/forms/FMaster.h"

namespace pv {

class TFFPunctLucruPropriu : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFPunctLucruPropriu(QObject* owner = nullptr);
};

} // namespace pv
