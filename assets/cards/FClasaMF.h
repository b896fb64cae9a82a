#pragma once
// "Clase mijloace fixe": the list of classes with their tree beside it; the
// tree and the list follow each other's current class.

#include "framework/forms/FMaster.h"

namespace pv {

namespace wdg {
class TDTDBTreeView;
}

class TFFClasaMF : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFClasaMF(QObject* owner = nullptr);

    wdg::TDTDBTreeView* Tree() const { return m_tree; }

private:
    wdg::TDTDBTreeView* m_tree = nullptr;
};

} // namespace pv
