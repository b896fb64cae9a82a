#pragma once
// The check digits of Romanian identity codes: the personal numeric code
// (CNP) of a person and the fiscal identification code (CIF / CUI) of a
// firm. Pure tests, for the checks of the client and of the database side.

#include <QDate>
#include <QList>
#include <QString>

namespace pv::fmt {

// 13 digits whose weighted check digit matches, whose first digit names a
// known kind of person (1 to 9) and whose birth date exists in a century
// that digit allows.
bool IsValidCnp(const QString& cnp);
// The centuries a CNP's first digit allows for the birth year: one for a
// Romanian citizen (1/2 -> 19, 3/4 -> 18, 5/6 -> 20), any of 18, 19, 20 for
// residents and foreigners (7, 8, 9); none for anything else.
QList<int> CnpCenturies(QChar first);
// The birth date in `century` that a CNP codes; invalid when the digits are
// missing or name a day that does not exist.
QDate CnpBirthDateIn(const QString& cnp, int century);
// 2 to 10 digits, the last one the check digit over the others (weights
// 753217532 from the right, times 10, modulo 11, 10 counting as 0).
bool IsValidCif(const QString& cif);

} // namespace pv::fmt
