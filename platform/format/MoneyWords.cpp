/*
 * Spells a sum in Romanian words. MoneyInWords splits the rounded amount into lei and bani,
 * counted() picks the zero, singular or plural wording for each, and whole() breaks larger numbers
 * into groups of three digits that below1000() spells. Gender is passed down because 1, 2 and 12
 * change form with the noun they count.
 */
#include "platform/format/MoneyWords.h"

#include <QStringList>

namespace pv::fmt {

namespace {

enum class Gender { Masculine, Feminine };

// Takes 0 to 9, the bounds of the table; only 1 and 2 differ in the feminine.
QString unit(int n, Gender g)
{
    static const char* const words[] = {"", "unu", "doi", "trei", "patru", "cinci", "șase", "șapte", "opt", "nouă"};
    if (g == Gender::Feminine && n == 1)
        return QStringLiteral("una");
    if (g == Gender::Feminine && n == 2)
        return QStringLiteral("două");
    return QString::fromUtf8(words[n]);
}

// 1..999, the units of a count in gender `g`.
QString below1000(int n, Gender g)
{
    // Indexed by rest - 10, so 10 is the first entry.
    static const char* const teens[] = {"zece", "unsprezece", "doisprezece", "treisprezece", "paisprezece",
                                        "cincisprezece", "șaisprezece", "șaptesprezece", "optsprezece", "nouăsprezece"};
    static const char* const tens[] = {"", "", "douăzeci", "treizeci", "patruzeci", "cincizeci", "șaizeci", "șaptezeci",
                                       "optzeci", "nouăzeci"};
    QStringList parts;
    const int hundreds = n / 100;
    const int rest = n % 100;
    if (hundreds == 1)
        parts << QStringLiteral("una sută");
    else if (hundreds > 1)
        parts << unit(hundreds, Gender::Feminine) + QStringLiteral(" sute");
    // The gender reaches only the last digit: 42 is "patruzeci și două" before "mii" but
    // "patruzeci și doi" before "lei".
    if (rest >= 20)
        parts << QString::fromUtf8(tens[rest / 10]) + (rest % 10 ? QStringLiteral(" și ") + unit(rest % 10, g) : QString());
    else if (rest >= 10)
        parts << (g == Gender::Feminine && rest == 12 ? QStringLiteral("douăsprezece") : QString::fromUtf8(teens[rest - 10]));
    else if (rest > 0)
        parts << unit(rest, g);
    return parts.join(QLatin1Char(' '));
}

// A count of `n` things named `one` / `many`: "un milion", "două milioane".
QString count(qint64 n, Gender g, const QString& oneForm, const QString& one, const QString& many)
{
    if (n == 1)
        return oneForm + QLatin1Char(' ') + one;
    return below1000(int(n), g) + QLatin1Char(' ') + many;
}

// 1 and up, masculine units (lei, bani).
QString whole(qint64 n)
{
    QStringList parts;
    const qint64 milliards = n / 1000000000;
    const qint64 millions = n / 1000000 % 1000;
    const qint64 thousands = n / 1000 % 1000;
    const qint64 units = n % 1000;
    // From 1000 milliards on, the count exceeds what below1000() can index, so whole() calls
    // itself: 2000 milliards become "două mii miliarde". The other groups are cut to 0..999 by the
    // modulo.
    if (milliards > 0)
        parts << (milliards >= 1000 ? whole(milliards) + QStringLiteral(" miliarde")
                                    : count(milliards, Gender::Feminine, QStringLiteral("un"), QStringLiteral("miliard"),
                                            QStringLiteral("miliarde")));
    if (millions > 0)
        parts << count(millions, Gender::Feminine, QStringLiteral("un"), QStringLiteral("milion"), QStringLiteral("milioane"));
    // Empty groups add no words, so 1000005 reads "un milion cinci".
    if (thousands > 0)
        parts << count(thousands, Gender::Feminine, QStringLiteral("una"), QStringLiteral("mie"), QStringLiteral("mii"));
    if (units > 0)
        parts << below1000(int(units), Gender::Masculine);
    return parts.join(QLatin1Char(' '));
}

// Zero and one are handled before whole(), which would return an empty text for 0 and "unu"
// instead of "un" for 1.
QString counted(qint64 n, const QString& one, const QString& many)
{
    if (n == 0)
        return QStringLiteral("zero ") + many;
    if (n == 1)
        return QStringLiteral("un ") + one;
    return whole(n) + QLatin1Char(' ') + many;
}

} // namespace

QString MoneyInWords(const Money& sum)
{
    // Rounding comes before the split, so a carry reaches the lei: 1.999 becomes 2.00 and reads
    // "doi lei", not one leu and 100 bani. The sign is also taken from the rounded value, so a
    // tiny negative sum that rounds to zero gets no "minus".
    const Money rounded = sum.rounded(2);
    const bool negative = rounded.raw() < 0;
    const qint64 raw = negative ? -rounded.raw() : rounded.raw();
    const qint64 lei = raw / Money::Scale;
    // Scale / 100 is the raw value of one ban, so 1234.56 leaves 56 here and 1234 in lei.
    const qint64 bani = raw % Money::Scale / (Money::Scale / 100);
    QString text = counted(lei, QStringLiteral("leu"), QStringLiteral("lei"));
    if (bani > 0)
        text += QStringLiteral(" și ") + counted(bani, QStringLiteral("ban"), QStringLiteral("bani"));
    return negative ? QStringLiteral("minus ") + text : text;
}

} // namespace pv::fmt
