/*
 * Brings fiscal codes to one spelling for storing or comparing and tests their check digit.
 * Validity is judged on the normalized form, so blanks, "RO" and leading zeros do not affect it.
 */
#include "masterdata/partners/FiscalCode.h"

#include "framework/data/QivError.h"

#include <QRegularExpression>

namespace pv {

namespace {

QString WithoutBlanks(const QString& Code)
{
    QString c = Code;
    c.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]")));
    return c;
}

// Keeps the last character even when it is a zero: "0012" gives "12", "000" gives "0", and an
// empty text stays empty.
QString WithoutLeadingZeros(const QString& Digits)
{
    int i = 0;
    while (i < Digits.size() - 1 && Digits[i] == QLatin1Char('0'))
        ++i;
    return Digits.mid(i);
}

} // namespace

QString StoredFiscalCode(const QString& Code, bool Foreign)
{
    QString c = WithoutBlanks(Code);
    if (Foreign)
        return c;
    const bool prefixed = c.startsWith(QLatin1String("RO"), Qt::CaseInsensitive);
    if (prefixed)
        c.remove(0, 2);
    c = WithoutLeadingZeros(c);
    return prefixed ? QStringLiteral("RO") + c : c;
}

QString NormalizedFiscalCode(const QString& Code)
{
    QString c = WithoutBlanks(Code).toUpper();
    if (c.startsWith(QLatin1String("RO")))
        c.remove(0, 2);
    c = WithoutLeadingZeros(c);
    if (c.isEmpty() || c.size() > 10)
        return {};
    // QChar::isDigit also accepts digits of other scripts, which the check digit's arithmetic on
    // '0' could not handle.
    for (const QChar ch : c)
        if (!ch.isDigit() || ch.unicode() > '9')
            return {};
    return c;
}

bool IsValidFiscalCode(const QString& Code)
{
    const QString c = NormalizedFiscalCode(Code);
    if (c.size() < 2)
        return false;
    // The key 753217532 weighs the digits before the check digit, aligned to
    // the right.
    static const int key[] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    const QString body = c.left(c.size() - 1).rightJustified(9, QLatin1Char('0'));
    // For "19" the body is "000000001": the sum is 1 * 2 = 2, and 20 % 11 = 9 matches the last
    // digit. For "60" the sum is 12, and 120 % 11 = 10 counts as 0.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (body[i].unicode() - '0') * key[i];
    int check = sum * 10 % 11;
    if (check == 10)
        check = 0;
    return check == c.back().unicode() - '0';
}

void CheckFiscalCode(const QString& Code)
{
    if (!IsValidFiscalCode(Code))
        RaiseError(QStringLiteral("Codul fiscal nu este valid!"));
}

} // namespace pv
