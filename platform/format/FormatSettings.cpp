/*
 * Writes dates and numbers as text and reads them back by one FormatSettings object shared by the
 * whole process. The setters replace that object's content, and formatDate, the number writers,
 * parseDate and parseNumber look it up at every call, so a change shows from the next call on.
 * parseTypedDate and filterDate don't consult it: their accepted or written forms are fixed.
 * Nothing here locks the shared object, so it has to be set before other threads read it. The
 * readers answer bad input with an empty optional.
 */
#include "platform/format/FormatSettings.h"

#include <QLocale>
#include <QRegularExpression>

namespace pv {

namespace {
// Built on first use, so it exists even when another static's initialisation asks for it.
// Assignment happens in place, so a reference obtained earlier sees the new values.
FormatSettings& current()
{
    static FormatSettings s;
    return s;
}

// Expects digits only. A separator goes in where the count of digits left is a multiple of 3: for
// "1234567" that is before indexes 1 and 4, giving "1 234 567". The i > 0 test keeps "123" from
// starting with one.
QString group(const QString& digits, QChar sep)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// "-1234.50" -> "-1 234.50" with the settings' separators.
QString decorate(const QString& plain, bool grouped)
{
    const FormatSettings& fs = formatSettings();
    QString sign, intPart, frac;
    QString s = plain;
    // The sign comes off before grouping, because group() would count it as a digit: "-123" would
    // become "- 123".
    if (s.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        s = s.mid(1);
    }
    const int dot = s.indexOf(QLatin1Char('.'));
    intPart = dot < 0 ? s : s.left(dot);
    frac = dot < 0 ? QString() : s.mid(dot + 1);
    if (grouped)
        intPart = group(intPart, fs.thousandSeparator);
    return sign + intPart + (frac.isEmpty() ? QString() : QString(fs.decimalSeparator) + frac);
}
} // namespace

const FormatSettings& formatSettings()
{
    return current();
}

void setFormatSettings(const FormatSettings& s)
{
    current() = s;
}

// Works on a copy of the settings in force, so separators and patterns set earlier survive.
void applyRomanianNames()
{
    FormatSettings s = formatSettings();
    s.longMonthNames = {QStringLiteral("Ianuarie"), QStringLiteral("Februarie"), QStringLiteral("Martie"),
                        QStringLiteral("Aprilie"), QStringLiteral("Mai"), QStringLiteral("Iunie"),
                        QStringLiteral("Iulie"), QStringLiteral("August"), QStringLiteral("Septembrie"),
                        QStringLiteral("Octombrie"), QStringLiteral("Noiembrie"), QStringLiteral("Decembrie")};
    s.longDayNames = {QStringLiteral("Luni"), QStringLiteral("Marti"), QStringLiteral("Miercuri"),
                      QStringLiteral("Joi"), QStringLiteral("Vineri"), QStringLiteral("Sambata"),
                      QStringLiteral("Duminica")};
    setFormatSettings(s);
}

void applyProgramFormats()
{
    // Starts from the defaults and carries over only the names, so this may run before or after
    // applyRomanianNames().
    FormatSettings s;
    s.longMonthNames = formatSettings().longMonthNames;
    s.longDayNames = formatSettings().longDayNames;
    setFormatSettings(s);
    // Widgets that format through QLocale see '.' as the decimal mark and
    // no grouping, whatever the system locale is.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(c);
}

QString formatDate(const QDate& d)
{
    if (!d.isValid())
        return QString();
    const FormatSettings& fs = formatSettings();
    QString f = fs.shortDateFormat;
    // The separator is put into the pattern, not the result; the C locale then keeps the output
    // independent of the system's language.
    f.replace(QLatin1Char('/'), fs.dateSeparator);
    return QLocale::c().toString(d, f);
}

QString formatDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    return formatDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDate> parseDate(const QString& text)
{
    const QString t = text.trimmed();
    // Eight characters may also be "12.05.24"; toInt fails on the dots and the text goes on to the
    // separator path below. Eight plain digits are decided here, so an impossible "20241301"
    // yields nothing.
    if (t.size() == 8 && !t.contains(QLatin1Char('/'))) {
        bool ok = false;
        t.toInt(&ok);
        if (ok) {
            const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        }
    }
    const QChar sep = formatSettings().dateSeparator;
    QString norm = t;
    norm.replace(QLatin1Char('.'), sep).replace(QLatin1Char('-'), sep);
    const QStringList parts = norm.split(sep);
    if (parts.size() != 3)
        return std::nullopt;
    bool ok1, ok2, ok3;
    const int day = parts[0].toInt(&ok1), month = parts[1].toInt(&ok2);
    int year = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || parts[2].size() == 3 || parts[2].size() > 4)
        return std::nullopt;
    // Every short year lands in 20yy here, so "85" is 2085, while parseTypedDate reads it as 1985.
    if (parts[2].size() <= 2)
        year += 2000;
    const QDate d(year, month, day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

namespace {
constexpr int MinTypedYear = 1900;
}

std::optional<QDate> parseTypedDate(const QString& text, const QDate& today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The length decides, not the value: "69" is 2069 and "70" is 1970, but a four-digit "0070"
    // stays 70 and is then refused by make.
    auto yearOf = [](const QString& y) {
        const int n = y.toInt();
        return y.size() <= 2 ? (n < 70 ? 2000 + n : 1900 + n) : n;
    };
    // No day before 1900 is a date of the books (nor one a database of
    // both engines keeps alike).
    auto make = [](int y, int m, int d) {
        const QDate day(y, m, d);
        return day.isValid() && y >= MinTypedYear ? std::optional<QDate>(day) : std::nullopt;
    };
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(t).hasMatch()) {
        if (t.size() == 8) {
            // yyyymmdd when it starts with a year of 1900 to 2099 and goes
            // on with a month and a day; ddmmyyyy otherwise. Both cannot
            // hold at once: a ddmm starting 19 or 20 has no month.
            const int year = t.left(4).toInt();
            // A failed make falls through to ddmmyyyy. "20122024" starts with 2012, but 20 is no
            // month, so it is read as 20 December 2024.
            if (year >= 1900 && year <= 2099)
                if (auto d = make(year, t.mid(4, 2).toInt(), t.mid(6, 2).toInt()))
                    return d;
            return make(t.mid(4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
        }
        if (t.size() == 6)
            return make(yearOf(t.mid(4)), t.mid(2, 2).toInt(), t.left(2).toInt());
        return std::nullopt;
    }
    static const QRegularExpression parts(
        QStringLiteral("^([0-9]{1,2})[/.\\-]([0-9]{1,2})(?:[/.\\-]([0-9]{2}|[0-9]{4}))?$"));
    // The year first: yyyy-mm-dd.
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})[/.\\-]([0-9]{1,2})[/.\\-]([0-9]{1,2})$"));
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch())
        return make(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QRegularExpressionMatch m = parts.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // Without a year the day is taken in the year of `today`, so "29/2" gives a date only when
    // that year is a leap year.
    const int year = m.captured(3).isEmpty() ? today.year() : yearOf(m.captured(3));
    return make(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QString formatNumber(double v, int decimals, bool grouped)
{
    // QString::number writes '.' and no grouping whatever the locale, which is the plain form
    // decorate() takes apart. A negative count of decimals is treated as 0.
    return decorate(QString::number(v, 'f', qMax(0, decimals)), grouped);
}

QString formatMoney(const Money& m, int decimals, bool grouped)
{
    return decorate(m.toString(decimals), grouped);
}

std::optional<double> parseNumber(const QString& text)
{
    const FormatSettings& fs = formatSettings();
    QString t = text.trimmed();
    // Thousand separators must go before the decimal mark is turned into '.'. With '.' for
    // thousands and ',' for decimals, "1.234,5" becomes "1234,5" and then "1234.5"; the other
    // order would delete the decimal point too.
    t.remove(fs.thousandSeparator);
    // The no-break space is dropped as well, as pasted numbers may be grouped with it.
    t.remove(QChar(0x00A0));
    if (fs.decimalSeparator != QLatin1Char('.'))
        t.replace(fs.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString filterDate(const QDate& d)
{
    // Uses no setting, so the text stays the same whatever separators are in force; an invalid
    // date gives an empty string.
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace pv
