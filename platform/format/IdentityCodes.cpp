#include "platform/format/IdentityCodes.h"

#include "platform/db/DbTypes.h"

namespace pv::fmt {

namespace {

// The digits [from, from + count) as a number; -1 when one of them is
// missing or is not a digit.
int digitsAt(const QString& s, int from, int count)
{
    if (s.size() < from + count)
        return -1;
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        if (!pv::db::isAsciiDigit(s[i]))
            return -1;
        n = n * 10 + (s[i].unicode() - '0');
    }
    return n;
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!pv::db::isAsciiDigit(c))
            return false;
    return !s.isEmpty();
}

bool cnpChecksumMatches(const QString& cnp)
{
    static const int weights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    if (cnp.size() != 13 || !allDigits(cnp))
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (cnp[i].unicode() - '0') * weights[i];
    int check = sum % 11;
    if (check == 10)
        check = 1;
    return check == cnp[12].unicode() - '0';
}

} // namespace

QList<int> CnpCenturies(QChar first)
{
    switch (first.unicode()) {
    case '1': case '2': return {19};
    case '3': case '4': return {18};
    case '5': case '6': return {20};
    case '7': case '8': case '9': return {18, 19, 20};
    default: return {};
    }
}

QDate CnpBirthDateIn(const QString& cnp, int century)
{
    const int yy = digitsAt(cnp, 1, 2), mm = digitsAt(cnp, 3, 2), dd = digitsAt(cnp, 5, 2);
    return (yy < 0 || mm < 0 || dd < 0) ? QDate() : QDate(century * 100 + yy, mm, dd);
}

bool IsValidCnp(const QString& cnp)
{
    if (!cnpChecksumMatches(cnp))
        return false;
    // The county of birth or registration: 01-46, Bucharest's sectors
    // 41-46, Calarasi 51, Giurgiu 52, 70 for registrations from abroad;
    // the sectors 7 and 8 (47, 48) only for those born while they existed
    // (up to 1979). The serial within the county and day starts at 001.
    const int county = digitsAt(cnp, 7, 2);
    const bool sector78 = county == 47 || county == 48;
    if (!((county >= 1 && county <= 46) || sector78 || county == 51 || county == 52 || county == 70))
        return false;
    if (digitsAt(cnp, 9, 3) == 0)
        return false;
    for (int century : CnpCenturies(cnp[0])) {
        const QDate born = CnpBirthDateIn(cnp, century);
        if (born.isValid() && (!sector78 || born.year() <= 1979))
            return true;
    }
    return false;
}

bool IsValidCif(const QString& cif)
{
    static const int weights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    if (cif.size() < 2 || cif.size() > 10 || !allDigits(cif))
        return false;
    const QString body = cif.left(cif.size() - 1).rightJustified(9, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (body[i].unicode() - '0') * weights[i];
    int check = sum * 10 % 11;
    if (check == 10)
        check = 0;
    return check == cif.back().unicode() - '0';
}

} // namespace pv::fmt
