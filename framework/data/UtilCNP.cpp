/*
 * Checks personal codes (CNP) and bank accounts (IBAN), and holds small helpers for dates, a
 * percentage and SQL type names. Nothing is kept between calls. A doubtful code is put to the user
 * as a question, and any answer but Yes aborts; input that cannot be used at all raises an error.
 * CheckIBAN strings the account helpers together: it normalizes the text, checks its characters,
 * then its country's shape, then the remainder by 97, and each step relies on the one before.
 */
#include "framework/data/UtilCNP.h"

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "platform/format/IdentityCodes.h"

#include <QList>

namespace pv {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Asks a Yes/No question; anything but Yes ends the operation silently.
void askOrAbort(const QString& question)
{
    if (ShowMessage(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
}

} // namespace

void CheckCNP(const QString& CNP)
{
    if (fmt::IsValidCnp(CNP))
        return;
    askOrAbort(QStringLiteral("CNP-ul nu e valid!\r\n Doriti sa continuati?"));
}

QDate BirthDateFromCNP(const QString& CNP)
{
    // Residents and foreigners (7, 8, 9) do not code the century: no date.
    const QList<int> centuries = CNP.isEmpty() ? QList<int>() : fmt::CnpCenturies(CNP[0]);
    // front() below needs an element, so Abort must not return. A first character that leaves the
    // century open ends quietly here; a known century with an impossible date raises an error
    // instead.
    if (centuries.size() != 1)
        Abort();
    const QDate d = fmt::CnpBirthDateIn(CNP, centuries.front());
    if (!d.isValid())
        RaiseError(QStringLiteral("CNP-ul %1 nu contine o data de nastere valida").arg(CNP));
    return d;
}

// Reads only the first character and checks nothing else. 7 and 8 give a sex although
// BirthDateFromCNP gives no date for them; 9 gives an empty string.
QString SexFromCNP(const QString& CNP)
{
    if (CNP.isEmpty())
        return QString();
    switch (CNP[0].unicode()) {
    case '1': case '3': case '5': case '7': return QStringLiteral("M");
    case '2': case '4': case '6': case '8': return QStringLiteral("F");
    default: return QString();
    }
}

bool IsValidIBANChars(const QString& Text)
{
    for (QChar c : Text)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != QLatin1Char('-') && c != QLatin1Char('.')
            && c != QLatin1Char('_'))
            return false;
    return true;
}

QString IBANCharToDigits(const QString& Ch)
{
    if (Ch.size() == 1 && isAsciiLetter(Ch[0]))
        return QString::number(Ch[0].toUpper().unicode() - 'A' + 10);
    return Ch;
}

// Divides a number too long for an integer: the remainder of the first 8 digits takes their place,
// which leaves the remainder of the whole unchanged. With 1234567890 and 97, 12345678 leaves 3,
// the text becomes 390 and the result is 2.
int ModOfDigitString(const QString& Digits, int Divisor)
{
    if (Divisor <= 0)
        RaiseError(QStringLiteral("Impartitor nevalid: %1").arg(Divisor));
    auto toInt = [](const QString& s) {
        bool ok = !s.isEmpty();
        for (QChar c : s)
            ok = ok && isAsciiDigit(c);
        if (!ok)
            RaiseError(QStringLiteral("'%1' nu este un numar intreg valid").arg(s));
        return s.toLongLong();
    };
    QString rest = Digits;
    while (rest.size() > 8) {
        const qint64 chunk = toInt(rest.left(8));
        rest = QString::number(chunk % Divisor) + rest.mid(8);
    }
    return int(toInt(rest) % Divisor);
}

namespace {

// The shape of each country's account after the country code and the check
// pair (the IBAN registry's notation: a count, then n digits, a capital
// letters, c letters or digits).
struct IbanCountry {
    const char* code;
    const char* bban;
};

// Codes are compared with case, so they stand in capitals. Each count must be followed by its
// letter, because MatchesShape reads one after every count without looking for the end of the
// text.
const IbanCountry IbanCountries[] = {
    {"AD", "4n4n12c"}, {"AE", "3n16n"}, {"AL", "8n16c"}, {"AT", "5n11n"}, {"AZ", "4a20c"},
    {"BA", "3n3n8n2n"}, {"BE", "3n7n2n"}, {"BG", "4a4n2n8c"}, {"BH", "4a14c"}, {"BI", "5n5n11n2n"},
    {"BR", "8n5n10n1a1c"}, {"BY", "4c4n16c"}, {"CH", "5n12c"}, {"CR", "4n14n"}, {"CY", "3n5n16c"},
    {"CZ", "4n6n10n"}, {"DE", "8n10n"}, {"DJ", "5n5n11n2n"}, {"DK", "4n9n1n"}, {"DO", "4c20n"},
    {"EE", "2n2n11n1n"}, {"EG", "4n4n17n"}, {"ES", "4n4n1n1n10n"}, {"FI", "3n11n"}, {"FK", "2a12n"},
    {"FO", "4n9n1n"}, {"FR", "5n5n11c2n"}, {"GB", "4a6n8n"}, {"GE", "2a16n"}, {"GI", "4a15c"},
    {"GL", "4n9n1n"}, {"GR", "3n4n16c"}, {"GT", "4c20c"}, {"HR", "7n10n"}, {"HU", "3n4n1n15n1n"},
    {"IE", "4a6n8n"}, {"IL", "3n3n13n"}, {"IQ", "4a3n12n"}, {"IS", "4n2n6n10n"}, {"IT", "1a5n5n12c"},
    {"JO", "4a4n18c"}, {"KW", "4a22c"}, {"KZ", "3n13c"}, {"LB", "4n20c"}, {"LC", "4a24c"},
    {"LI", "5n12c"}, {"LT", "5n11n"}, {"LU", "3n13c"}, {"LV", "4a13c"}, {"LY", "3n3n15n"},
    {"MC", "5n5n11c2n"}, {"MD", "2c18c"}, {"ME", "3n13n2n"}, {"MK", "3n10c2n"}, {"MN", "4n12n"},
    {"MR", "5n5n11n2n"}, {"MT", "4a5n18c"}, {"MU", "4a2n2n12n3n3a"}, {"NI", "4a20n"}, {"NL", "4a10n"},
    {"NO", "4n6n1n"}, {"OM", "3n16c"}, {"PK", "4a16c"}, {"PL", "8n16n"}, {"PS", "4a21c"},
    {"PT", "4n4n11n2n"}, {"QA", "4a21c"}, {"RO", "4a16c"}, {"RS", "3n13n2n"}, {"RU", "9n5n15c"},
    {"SA", "2n18c"}, {"SC", "4a2n2n16n3a"}, {"SD", "2n12n"}, {"SE", "3n16n1n"}, {"SI", "5n8n2n"},
    {"SK", "4n6n10n"}, {"SM", "1a5n5n12c"}, {"SO", "4n3n12n"}, {"ST", "4n4n11n2n"}, {"SV", "4a20n"},
    {"TL", "3n14n2n"}, {"TN", "2n3n13n2n"}, {"TR", "5n1n16c"}, {"UA", "6n19c"}, {"VA", "3n15n"},
    {"VG", "4a16n"}, {"XK", "4n10n2n"},
};

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Whether `bban` follows the registry notation `shape` to its end.
bool MatchesShape(const QString& bban, const char* shape)
{
    int at = 0;
    for (const char* p = shape; *p;) {
        int count = 0;
        while (*p >= '0' && *p <= '9')
            count = count * 10 + (*p++ - '0');
        const char kind = *p++;
        for (int i = 0; i < count; ++i, ++at) {
            if (at >= bban.size())
                return false;
            const QChar c = bban[at];
            const bool ok = kind == 'n' ? isAsciiDigit(c) : kind == 'a' ? isCapital(c) : isAsciiDigit(c) || isCapital(c);
            if (!ok)
                return false;
        }
    }
    return at == bban.size();
}

} // namespace

QString NormalizedIBAN(const QString& IBAN)
{
    QString s;
    s.reserve(IBAN.size());
    for (QChar c : IBAN)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QChar(0x00A0) && c != QLatin1Char('-')
            && c != QLatin1Char('.'))
            s += c.toUpper();
    return s;
}

// Expects the output of NormalizedIBAN: small letters or separators fail. A country not in the
// table gives false.
bool IsIBANFormatOfCountry(const QString& IBAN)
{
    if (IBAN.size() < 4 || !isAsciiDigit(IBAN[2]) || !isAsciiDigit(IBAN[3]))
        return false;
    for (const IbanCountry& country : IbanCountries)
        if (IBAN.startsWith(QLatin1String(country.code)))
            return MatchesShape(IBAN.mid(4), country.bban);
    return false;
}

void CheckIBAN(const QString& IBAN)
{
    const QString account = NormalizedIBAN(IBAN);
    if (!IsValidIBANChars(account))
        RaiseError(QStringLiteral("IBAN-ul introdus contine caractere nepermise!\nVerificati si daca nu exista un "
                                  "(ENTER) la inceputul sau sfarsitul contului."));
    const QString doubtful = QStringLiteral("Codul IBAN s-ar putea sa nu fie valid! Doriti sa continuati?");
    // One question for a doubtful account, whatever is wrong with it.
    if (!IsIBANFormatOfCountry(account)) {
        askOrAbort(doubtful);
        // An underscore passes the character check but not the shape; going on with it would raise
        // an error in ModOfDigitString.
        return;
    }
    // The shape leaves only letters and digits: the number always computes.
    const QString moved = account.mid(4) + account.left(4);
    // Each letter becomes two digits, so GB82 moved to the end reads 161182. The whole number can
    // be far beyond 64 bits, hence the remainder by pieces; a correct check pair makes it 1.
    QString digits;
    for (QChar c : moved)
        digits += IBANCharToDigits(QString(c));
    const int remainder = ModOfDigitString(digits, 97);
    if (remainder != 1)
        askOrAbort(doubtful);
}

QDate FirstDayOfMonth(const QDate& D)
{
    return QDate(D.year(), D.month(), 1);
}

QDate FirstDayOfNextMonth(const QDate& D)
{
    return FirstDayOfMonth(D).addMonths(1);
}

QDate LastDayOfMonth(const QDate& D)
{
    return FirstDayOfNextMonth(D).addDays(-1);
}

// Two months on from day 1, then one day back: 31 January goes to 1 March and then to the last day
// of February, leap year or not.
QDate LastDayOfNextMonth(const QDate& D)
{
    return FirstDayOfMonth(D).addMonths(2).addDays(-1);
}

// Both ends belong to their period, so periods that only touch overlap; each start must not come
// after its own end.
bool PeriodsOverlap(const QDateTime& Start1, const QDateTime& End1, const QDateTime& Start2, const QDateTime& End2)
{
    return Start2 <= End1 && End2 >= Start1;
}

// Both days count, and StartDate must not come after EndDate. Every whole week gives two; the r
// days left over start on the same weekday as StartDate.
int CountWeekendDays(const QDate& StartDate, const QDate& EndDate)
{
    const qint64 n = StartDate.daysTo(EndDate) + 1;
    qint64 result = (n / 7) * 2;
    const qint64 r = n % 7;
    if (r > 0) {
        // Days run from 1 for Monday to 7 for Sunday, and the last leftover day is w + r - 1.
        // Thursday with r = 3 ends on Saturday and adds 1; Friday with r = 4 passes Sunday and
        // adds 2; a Sunday start cannot reach the next Saturday.
        const int w = StartDate.dayOfWeek();
        if (w == 7)
            result += 1;
        else if (w + r < 8)
            result += (w + r == 7) ? 1 : 0;
        else
            result += 2;
    }
    return int(result);
}

// Rate is a percentage already contained in Amount: 119 at 19 is 119 / 1.19, or 100. Nothing is
// rounded.
double NetFromGross(double Amount, double Rate)
{
    return Amount / (Rate / 100 + 1);
}

// Month and day are padded to two digits but the year is not, so ParseDateYMD reads the text back
// only for years of four digits.
QString FormatDateYMD(const QDate& D)
{
    return QString::number(D.year()) + QStringLiteral("%1%2").arg(D.month(), 2, 10, QLatin1Char('0'))
                                           .arg(D.day(), 2, 10, QLatin1Char('0'));
}

// Characters after the eighth are ignored; a missing part or an impossible day raises the error.
QDate ParseDateYMD(const QString& Text)
{
    bool okY = false, okM = false, okD = false;
    const int y = Text.mid(0, 4).toInt(&okY);
    const int m = Text.mid(4, 2).toInt(&okM);
    const int d = Text.mid(6, 2).toInt(&okD);
    const QDate date = (okY && okM && okD) ? QDate(y, m, d) : QDate();
    if (!date.isValid())
        RaiseError(QStringLiteral("'%1' nu este o data valida").arg(Text));
    return date;
}

// Names must match whole and in small letters: VARCHAR or varchar(20) gives Unknown, which is
// returned without an error.
pv::db::FieldType SQLTypeToFieldType(const QString& TypeName)
{
    using pv::db::FieldType;
    if (TypeName == QLatin1String("varchar"))
        return FieldType::String;
    if (TypeName == QLatin1String("integer") || TypeName == QLatin1String("int"))
        return FieldType::Integer;
    if (TypeName == QLatin1String("smallint"))
        return FieldType::SmallInt;
    if (TypeName == QLatin1String("datetime"))
        return FieldType::DateTime;
    if (TypeName == QLatin1String("money"))
        return FieldType::Money;
    if (TypeName == QLatin1String("double") || TypeName == QLatin1String("numeric"))
        return FieldType::Float;
    if (TypeName == QLatin1String("bit"))
        return FieldType::Boolean;
    return FieldType::Unknown;
}

} // namespace pv
