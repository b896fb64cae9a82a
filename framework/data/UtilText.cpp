/*
 * Text and list helpers that keep no state between calls, apart from a table of printable
 * characters built on first use, and a list class that holds widget pointers in screen order.
 * TListSorted places each new control with a linear scan that asks Compare about the controls
 * already there. SplitDelimited makes one forward pass over the text with a single index, which
 * its blank-skipping lambda shares. The two password functions run the same scrambling routine in
 * opposite directions, so a change to that routine or its table affects both.
 */
#include "framework/data/UtilText.h"

#include <QLocale>
#include <QWidget>

namespace pv {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QChar asciiUpper(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

QChar asciiLower(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

// The printable ASCII characters that are not letters, in code order.
const QString& printableNonLetters()
{
    // Built once, on the first call. scramble works with positions in this string, so its content
    // and order are part of the scrambled form: with another order, text scrambled earlier would
    // no longer come back as it was.
    static const QString chars = [] {
        QString s;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
                s.append(QChar(c));
        return s;
    }();
    return chars;
}

// The shift starts at 11 and drops by 3 after every character, starting
// again at 11 when it would go below zero: 11, 8, 5, 2, 11, ...
constexpr int ShiftStart = 11;
constexpr int ShiftStep = 3;

// Shifts each character within its own group (A-Z, a-z or the other printable ASCII), so the
// reverse pass meets the same group at the same position and undoes the shift. With direction 1,
// "AZ" becomes "LH": A moves 11 places, and Z moves 8 to 33, which wraps to 7. With direction -1,
// H gives 7 - 8 = -1, and the added 26 brings it back to 25, Z.
QString scramble(const QString& text, int direction)
{
    const QString& others = printableNonLetters();
    const int nOthers = int(others.size());
    QString out;
    out.reserve(text.size());
    int shift = ShiftStart;
    for (QChar c : text) {
        const int s = direction * shift;
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            out.append(QChar(char16_t(u'A' + ((u - u'A' + s) % 26 + 26) % 26)));
        else if (u >= u'a' && u <= u'z')
            out.append(QChar(char16_t(u'a' + ((u - u'a' + s) % 26 + 26) % 26)));
        else if (const int i = int(others.indexOf(c)); i >= 0)
            out.append(others[((i + s) % nOthers + nOthers) % nOthers]);
        else
            out.append(c);
        // The shift moves on for characters left unchanged as well, so it depends on the position
        // alone and both directions stay in step.
        shift -= ShiftStep;
        if (shift < 0)
            shift = ShiftStart;
    }
    return out;
}

} // namespace

// With A at top 100, left 50 and B at top 104, left 10, the result is 1: the tops share a row and
// 50 is more than 10 + 5. The tolerance does not chain: tops 0 and 4 share a row, 4 and 8 too, but
// 0 and 8 do not. This is therefore not the strict ordering that std::sort requires.
int TListSorted::Compare(const QWidget* A, const QWidget* B) const
{
    const int aTop = A->geometry().top(), bTop = B->geometry().top();
    const int aLeft = A->geometry().left(), bLeft = B->geometry().left();
    if (aTop > bTop + 5 || (aTop > bTop - 5 && aLeft > bLeft + 5))
        return 1;
    return -1;
}

int TListSorted::AddSorted(QWidget* Control)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (Compare(m_items[i], Control) == 1) {
            m_items.insert(i, Control);
            return i;
        }
    }
    m_items.append(Control);
    return int(m_items.size()) - 1;
}

// With a comma as delimiter and not strict, "a b, c," gives a, b, c and an empty item. Strict, it
// gives "a b", " c" and an empty item.
void SplitDelimited(const QString& Text, QStringList& List, QChar QuoteChar, bool Strict, QChar Delimiter)
{
    List.clear();
    const int n = int(Text.size());
    int i = 0;
    auto skipBlanks = [&] {
        if (!Strict)
            while (i < n && isBlankOrControl(Text[i]))
                ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (Text[i] == QuoteChar) {
            // A quoted string; a doubled quote stands for one. Without a
            // closing quote the rest of the text is the item.
            ++i;
            while (i < n) {
                if (Text[i] == QuoteChar) {
                    if (i + 1 < n && Text[i + 1] == QuoteChar) {
                        item.append(QuoteChar);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.append(Text[i++]);
            }
        } else {
            const int start = i;
            while (i < n && Text[i] != Delimiter && (Strict || Text[i].unicode() > 32))
                ++i;
            item = Text.mid(start, i - start);
        }
        List.append(item);
        skipBlanks();
        // At most one delimiter is consumed per item, so two in a row leave an empty item between
        // them.
        if (i < n && Text[i] == Delimiter) {
            if (i == n - 1)
                List.append(QString());
            ++i;
            skipBlanks();
        }
    }
}

TStringArray SplitToArray(const QString& Text, const QString& Separator)
{
    return Text.split(Separator, Qt::SkipEmptyParts, Qt::CaseSensitive);
}

// Every capital is split off on its own, so "IdTVA" becomes "Id t v a". A blank is its own upper
// case form too and gets another one in front.
QString SplitCamelCase(const QString& Text)
{
    if (Text.isEmpty())
        return Text;
    QString out(Text[0]);
    for (int i = 1; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == asciiUpper(c)) {
            out.append(QLatin1Char(' '));
            out.append(asciiLower(c));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Each pattern works on the result of the previous one, so their order counts: "ab" with the
// patterns "a" and "xb" and the replacement "x" becomes "xb" and then "x".
QString ReplaceAll(const QString& Text, const QStringList& Patterns, const QString& Replacement)
{
    QString out = Text;
    for (const QString& p : Patterns)
        if (!p.isEmpty())
            out.replace(p, Replacement, Qt::CaseSensitive);
    return out;
}

QString DigitsOnly(const QString& Text)
{
    QString out;
    for (QChar c : Text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

QString JoinVariants(const QVariantList& Values)
{
    QString out;
    for (const QVariant& v : Values)
        out += v.toString();
    return out;
}

QVariant IfThenVariant(bool Condition, const QVariant& TrueValue, const QVariant& FalseValue)
{
    return Condition ? TrueValue : FalseValue;
}

bool IsNumeric(const QVariant& Value)
{
    bool ok = false;
    // The default locale decides which decimal and group separators are accepted. A null value has
    // an empty text and is not numeric.
    QLocale().toDouble(Value.toString(), &ok);
    return ok;
}

bool IsInStringArray(const QString& S, const QStringList& Items, bool CaseSensitive)
{
    if (CaseSensitive)
        return Items.contains(S);
    const QString upper = S.toUpper();
    for (const QString& item : Items)
        if (item.toUpper() == upper)
            return true;
    return false;
}

bool IsInIntArray(int N, const TIntArray& Items)
{
    return Items.contains(N);
}

bool InIntArrayOrAdd(int N, TIntArray& List)
{
    if (N == 0)
        return false;
    // Looked up before the append, or every number would be found.
    const bool found = List.contains(N);
    List.append(N);
    return found;
}

QString ScramblePassword(const QString& Text)
{
    return scramble(Text, 1);
}

QString UnscramblePassword(const QString& Text)
{
    return scramble(Text, -1);
}

void CheckSystemDateFormat() {}

QString ShortcutHint(int Key, const QString& Prefix)
{
    Q_UNUSED(Key);
    Q_UNUSED(Prefix);
    return QString();
}

} // namespace pv
