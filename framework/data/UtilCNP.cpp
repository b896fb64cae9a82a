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
    if (centuries.size() != 1)
        Abort();
    const QDate d = fmt::CnpBirthDateIn(CNP, centuries.front());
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
