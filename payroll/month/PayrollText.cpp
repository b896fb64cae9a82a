/*
 * Converts payroll numbers to display texts and back; month and day names come from the shared
 * format settings, so both month functions read the same list.
 */
#include "payroll/month/PayrollText.h"

#include "platform/format/FormatSettings.h"

namespace pv::payroll {

QString MonthNameText(const QVariant& Luna)
{
    const int n = Luna.isNull() ? 0 : Luna.toInt();
    const QStringList& names = formatSettings().longMonthNames;
    // The list counts from 0: month 3 reads index 2, while 0 (also used for null) fails the lower
    // bound.
    return n >= 1 && n <= names.size() ? names.at(n - 1) : QString();
}

int MonthFromText(const QString& Text)
{
    const int i = formatSettings().longMonthNames.indexOf(Text);
    return i < 0 ? 0 : i + 1;
}

QString DayNameText(const QVariant& Ziua)
{
    const int n = Ziua.isNull() ? 0 : Ziua.toInt();
    const QStringList& names = formatSettings().longDayNames;
    return n >= 1 && n <= names.size() ? names.at(n - 1) : QString();
}

QString FlagText(const QVariant& Value)
{
    if (!Value.isNull() && Value.toInt() == 1)
        return QStringLiteral("DA");
    // A null QVariant converts to 0, so without the null test an unset flag would read "nu".
    if (!Value.isNull() && Value.toInt() == 0)
        return QStringLiteral("nu");
    return QStringLiteral("Nesetat");
}

int FlagFromText(const QString& Text)
{
    if (Text == QLatin1String("DA"))
        return 1;
    if (Text == QLatin1String("nu"))
        return 0;
    return -1;
}

} // namespace pv::payroll
