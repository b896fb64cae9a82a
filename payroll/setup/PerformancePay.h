#pragma once
// The derived columns of the performance-pay rows: warehouse employees'
// plan realisation and pay, pharmacies' sales structure and bonus base.
// A row is read and written through two functions, so the same arithmetic
// serves a dataset row and a test's table.

#include <QVariant>
#include <functional>

namespace pv::payroll {

using RowGet = std::function<QVariant(const char* column)>;
using RowSet = std::function<void(const char* column, const QVariant& value)>;

// The manufacturer columns of a pharmacy row (M1, M2).
inline constexpr const char* Manufacturer1 = "Vanzari_Producator1";
inline constexpr const char* Manufacturer2 = "Vanzari_Producator2";

// Warehouse row: realised and weighted percentages of each indicator with a
// planned value (empty otherwise, counting 0 in the total), worked days,
// gross for the worked days, leave pay, the gross adjusted by the
// realisation and the realised gross.
void CalcWarehouseRow(const RowGet& get, const RowSet& set);
// Pharmacy row: sales without VAT and promotions, programmes without VAT,
// the other sales, the prescriptions, the percentages, the bonus base and
// its share of the fixed base (empty when the fixed base is 0).
void CalcPharmacyRow(const RowGet& get, const RowSet& set);

} // namespace pv::payroll
