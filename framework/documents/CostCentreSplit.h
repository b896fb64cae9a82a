#pragma once
// A value split over cost centres, as the window "Centre de cost"
// (forms/FCentreCost.h) edits it: the financial documents split their
// value, the stock and commercial documents the current line's value.

#include <QStringList>

#include "platform/db/Money.h"

namespace pv {

namespace ds {
class DataSet;
}

// What the window edits: the split rows (fields CentruCost1..4, Valoare,
// Explicatie and, where the rows have them, Cant or Procent) and their sums.
class CostCentreSplitSource {
public:
    virtual ~CostCentreSplitSource() = default;
    virtual ds::DataSet* CostCentreRows() const = 0;
    // The names of the levels in use (an empty name where none is).
    virtual QStringList CostCentreLevels() = 0;
    virtual void RecalcCostCentreRest() = 0;
    virtual Money CostCentreSplit() const = 0;
    virtual Money CostCentreRest() const = 0;
    // A row added for the user (its keys and what the split still leaves).
    virtual void AddCostCentreRow() = 0;
};

} // namespace pv
