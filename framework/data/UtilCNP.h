#pragma once
// Checks of what users type (the personal numeric code CNP, bank accounts in
// IBAN form) and small date routines.
//
// The two checks suit field validation: a doubtful value asks the user
// (through the message hook) whether to go on, and a "No" ends the
// operation with the silent abort pv::EAbort.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/db/DbTypes.h"

namespace pv {

// Returns quietly for a valid CNP (13 digits whose weighted check digit
// matches, whose first digit is 1 to 9 and whose birth date exists: in the
// century the first digit names, or in any of 1800-2099 for residents and
// foreigners, 7 to 9); otherwise asks "CNP-ul nu e valid! Doriti sa continuati?" and
// aborts silently unless the answer is Yes. A code with a character that is
// not a digit counts as not valid.
void CheckCNP(const QString& CNP);
// The birth date coded in a CNP (century from the first digit: 1/2 -> 19,
// 3/4 -> 18, 5/6 -> 20; any other first character aborts silently). A code
// too short to hold a date, or whose date is impossible, raises EQivException.
QDate BirthDateFromCNP(const QString& CNP);
// "M" for a first digit 1, 3, 5, 7; "F" for 2, 4, 6, 8; else empty.
QString SexFromCNP(const QString& CNP);

// The account as it is kept: the blanks (spaces, tabs), hyphens and dots of
// its printed form removed and its letters upper-cased; any other character
// is left for the check to refuse.
QString NormalizedIBAN(const QString& IBAN);
// Whether a normalised IBAN has the length and the shape (letters, digits
// or either, position by position) its country's accounts have; false for
// a country without IBANs.
bool IsIBANFormatOfCountry(const QString& IBAN);
// Checks the normalised account: raises for characters other than letters,
// digits, '.' and '_'; asks (and aborts silently on anything but Yes) when
// the length or shape is not that of its country's accounts, or else when
// the check pair is wrong (mod 97 over the whole account). A doubtful
// account is asked about once.
void CheckIBAN(const QString& IBAN);
bool IsValidIBANChars(const QString& Text);
// A letter becomes its number 10 (A) .. 35 (Z); anything else is returned as is.
QString IBANCharToDigits(const QString& Ch);
// The remainder of a long decimal text by Divisor, computed in chunks of
// eight digits. Raises EQivException for a text that is not all digits or
// is empty, and for a Divisor that is not positive.
int ModOfDigitString(const QString& Digits, int Divisor);

QDate FirstDayOfMonth(const QDate& D);
QDate FirstDayOfNextMonth(const QDate& D);
QDate LastDayOfMonth(const QDate& D);
QDate LastDayOfNextMonth(const QDate& D);
// Whether [Start1, End1] and [Start2, End2] share a moment; touching ends do.
bool PeriodsOverlap(const QDateTime& Start1, const QDateTime& End1, const QDateTime& Start2, const QDateTime& End2);
// Saturdays and Sundays from StartDate to EndDate, both counted. The dates
// are not reordered: an EndDate before StartDate gives 0 or a negative number.
int CountWeekendDays(const QDate& StartDate, const QDate& EndDate);
// The amount without a percentage added on top: Amount / (Rate / 100 + 1).
double NetFromGross(double Amount, double Rate);
// yyyymmdd (the year as a plain number), the date form filters use.
QString FormatDateYMD(const QDate& D);
// The reverse; raises EQivException for a text that is not such a date.
QDate ParseDateYMD(const QString& Text);

// "varchar", "integer"/"int", "smallint", "datetime", "money",
// "double"/"numeric", "bit" (exact case); anything else is Unknown.
pv::db::FieldType SQLTypeToFieldType(const QString& TypeName);

} // namespace pv
