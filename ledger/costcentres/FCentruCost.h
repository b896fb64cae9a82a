#pragma once
// "Centre de cost": the tree of cost centres in versions (TFFArboreCentre)
// and, beside it, the attributes of the current cost centre.

#include "ledger/costcentres/FArboreCentre.h"

namespace pv {

class TFBOCentruCost;
namespace wdg {
class DBGrid;
class DataSource;
}

class TFFCentruCost : public TFFArboreCentre {
    Q_OBJECT

public:
    explicit TFFCentruCost(QObject* owner = nullptr);

    // The attributes of the current cost centre.
    wdg::DataSource* dsAtribut = nullptr;
    wdg::DBGrid* grdAtribut = nullptr;

    TFBOCentruCost* CentruCost() const;
    void FormCreate() override;
};

} // namespace pv
