#pragma once
// Display and entry texts shared by the payroll's month screens: month and
// day names, and the three-state flags of an employer firm.

#include <QString>
#include <QVariant>

namespace pv::payroll {

// "Ianuarie".."Decembrie" for 1..12; nothing for 0, null or anything else.
QString MonthNameText(const QVariant& Luna);
// The number of a month name (exact, as listed), 0 for any other text.
int MonthFromText(const QString& Text);
// "Luni".."Duminica" for 1..7; nothing otherwise.
QString DayNameText(const QVariant& Ziua);
// "DA" for 1, "nu" for 0, "Nesetat" for anything else.
QString FlagText(const QVariant& Value);
// "DA" gives 1, "nu" 0, any other text -1 (case matters).
int FlagFromText(const QString& Text);

} // namespace pv::payroll
