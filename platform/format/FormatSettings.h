#pragma once
// The process-wide formats of dates and numbers. They are fixed at start-up
// and replace whatever the operating system's locale says, so a date typed or
// shown anywhere reads dd/mm/yyyy and numbers use "." as the decimal mark.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/Money.h"

namespace pv {

struct FormatSettings {
    QChar dateSeparator = QLatin1Char('/');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // Qt pattern
    QString longDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(' ');
    int currencyDecimals = 2;
    QStringList longMonthNames; // index 0 = January
    QStringList longDayNames;   // index 0 = Monday
};

// The settings in force (defaults above until start-up sets them). They
// are set once on the main thread before any worker thread starts.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& s);
// The Romanian month and day names ("Ianuarie".., "Luni"..).
void applyRomanianNames();
// The formats of the program (the defaults above, names kept) and Qt's
// default locale set to one whose numbers use '.' and no grouping.
void applyProgramFormats();

QString formatDate(const QDate& d);
QString formatDateTime(const QDateTime& dt); // date + " hh:mm:ss"
// Accepts d/m/yyyy with the date separator (also '.' and '-'), two-digit
// years (20yy), and yyyymmdd. Nothing for anything else or an invalid date.
std::optional<QDate> parseDate(const QString& text);
// A date as a user types it in a date box: day first, dd/mm/yyyy with "/",
// "." or "-" (one-digit days and months, two-digit years: 00-69 are 20yy,
// 70-99 19yy), ddmmyy without separators, and d/m for a day of `today`'s
// year; a date written year first (yyyy-mm-dd) is read as well. Eight
// digits are yyyymmdd when they start with a year of 1900 to 2099 followed
// by a month and a day, ddmmyyyy otherwise. Nothing for anything else, an
// impossible date or a day before 1900.
std::optional<QDate> parseTypedDate(const QString& text, const QDate& today = QDate::currentDate());
// Number with `decimals` decimals, thousands grouped when `grouped`.
QString formatNumber(double v, int decimals, bool grouped = false);
QString formatMoney(const Money& m, int decimals, bool grouped = false);
// Accepts the decimal separator and ignores thousand separators.
std::optional<double> parseNumber(const QString& text);
// Dates passed to filters: yyyymmdd.
QString filterDate(const QDate& d);

} // namespace pv
