#include "framework/data/UtilCNP.h"

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"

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

// The digits [from, from + count) of a CNP as a number; -1 when one of them
// is missing or is not a digit.
int digitsAt(const QString& cnp, int from, int count)
{
    if (cnp.size() < from + count)
        return -1;
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        if (!isAsciiDigit(cnp[i]))
            return -1;
        n = n * 10 + (cnp[i].unicode() - '0');
    }
    return n;
}

bool cnpChecksumMatches(const QString& cnp)
{
    static const int weights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    if (cnp.size() != 13)
        return false;
    for (QChar c : cnp)
        if (!isAsciiDigit(c))
            return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (cnp[i].unicode() - '0') * weights[i];
    int check = sum % 11;
    if (check == 10)
        check = 1;
    return check == cnp[12].unicode() - '0';
}

// The centuries a CNP's first digit allows for its birth year: one for a
// Romanian citizen (1/2 -> 1900s, 3/4 -> 1800s, 5/6 -> 2000s), any of them
// for residents and foreigners (7, 8, 9), whose code does not tell it; none
// for anything else.
QList<int> cnpCenturies(QChar first)
{
    switch (first.unicode()) {
    case '1': case '2': return {19};
    case '3': case '4': return {18};
    case '5': case '6': return {20};
    case '7': case '8': case '9': return {18, 19, 20};
    default: return {};
    }
}

// The birth date in century `century` that a CNP codes; invalid when the
// digits are missing or name a day that does not exist.
QDate cnpDateIn(const QString& cnp, int century)
{
    const int yy = digitsAt(cnp, 1, 2), mm = digitsAt(cnp, 3, 2), dd = digitsAt(cnp, 5, 2);
    return (yy < 0 || mm < 0 || dd < 0) ? QDate() : QDate(century * 100 + yy, mm, dd);
}

// A right check digit is not enough: the first digit must name a known
// kind of person and the birth date must exist in a century it allows.
bool cnpIsValid(const QString& cnp)
{
    if (!cnpChecksumMatches(cnp))
        return false;
    for (int century : cnpCenturies(cnp[0]))
        if (cnpDateIn(cnp, century).isValid())
            return true;
    return false;
}

} // namespace

void CheckCNP(const QString& CNP)
{
    if (cnpIsValid(CNP))
        return;
    askOrAbort(QStringLiteral("CNP-ul nu e valid!\r\n Doriti sa continuati?"));
}

QDate BirthDateFromCNP(const QString& CNP)
{
    // Residents and foreigners (7, 8, 9) do not code the century: no date.
    const QList<int> centuries = CNP.isEmpty() ? QList<int>() : cnpCenturies(CNP[0]);
    if (centuries.size() != 1)
        Abort();
    const QDate d = cnpDateIn(CNP, centuries.front());
    if (!d.isValid())
        RaiseError(QStringLiteral("CNP-ul %1 nu contine o data de nastere valida").arg(CNP));
    return d;
}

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

void CheckIBAN(const QString& IBAN)
{
    if (!IsValidIBANChars(IBAN))
        RaiseError(QStringLiteral("IBAN-ul introdus contine caractere nepermise!\n\rVerificati si daca nu exista un "
                                  "(ENTER) la inceputul sau sfarsitul contului."));
    const QString doubtful = QStringLiteral("Codul IBAN s-ar putea sa nu fie valid! Doriti sa continuati?");
    if (IBAN.left(2).toUpper() == QLatin1String("RO") && IBAN.size() != 24)
        askOrAbort(doubtful);

    int remainder = 0;
    try {
        // The whole account: IBANs of other countries run up to 34 characters.
        const QString moved = IBAN.mid(4) + IBAN.left(4);
        QString digits;
        for (QChar c : moved)
            digits += IBANCharToDigits(QString(c));
        remainder = ModOfDigitString(digits, 97);
    } catch (const std::exception&) {
        askOrAbort(QStringLiteral("S-a produs o eroare la validarea codului IBAN! Doriti sa continuati?"));
        return;
    }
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

QDate LastDayOfNextMonth(const QDate& D)
{
    return FirstDayOfMonth(D).addMonths(2).addDays(-1);
}

bool PeriodsOverlap(const QDateTime& Start1, const QDateTime& End1, const QDateTime& Start2, const QDateTime& End2)
{
    return Start2 <= End1 && End2 >= Start1;
}

int CountWeekendDays(const QDate& StartDate, const QDate& EndDate)
{
    const qint64 n = StartDate.daysTo(EndDate) + 1;
    qint64 result = (n / 7) * 2;
    const qint64 r = n % 7;
    if (r > 0) {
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

double NetFromGross(double Amount, double Rate)
{
    return Amount / (Rate / 100 + 1);
}

QString FormatDateYMD(const QDate& D)
{
    return QString::number(D.year()) + QStringLiteral("%1%2").arg(D.month(), 2, 10, QLatin1Char('0'))
                                           .arg(D.day(), 2, 10, QLatin1Char('0'));
}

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
