#pragma once
// Text and list routines, the arrays the business objects pass around, and
// the list that orders controls by their place on the screen.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace pv {

using TStringArray = QStringList;
using TIntArray = QList<int>;

// Controls kept in screen order: top to bottom, and within one row (tops
// at most 5 pixels apart) left to right.
class TListSorted {
public:
    virtual ~TListSorted() = default;
    // 1 when A comes after B, else -1 (never 0): A is after B when its top
    // is more than 5 pixels lower, or when it is in the same row (tops
    // within 5 pixels) and more than 5 pixels to the right.
    virtual int Compare(const QWidget* A, const QWidget* B) const;
    // Inserts before the first element that comes after Control; controls
    // of equal position keep the order they were added in. Returns the index.
    int AddSorted(QWidget* Control);
    const QList<QWidget*>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    QWidget* at(int i) const { return m_items[i]; }

private:
    QList<QWidget*> m_items;
};

// Splits delimited text into List (cleared first). An item that begins with
// QuoteChar is a quoted string (a doubled quote inside stands for one).
// Strict: only Delimiter separates items and blanks stay inside them; not
// strict: blanks and control characters separate items too and are skipped
// around them. A delimiter at the very end adds an empty last item.
void SplitDelimited(const QString& Text, QStringList& List, QChar QuoteChar, bool Strict, QChar Delimiter);
// The pieces of Text between occurrences of Separator; empty pieces dropped.
TStringArray SplitToArray(const QString& Text, const QString& Separator);
// "DataDocument" -> "Data document", "IdPartener2" -> "Id partener 2": every
// character after the first that is its own upper case form gets a blank in
// front and is written in lower case (only A-Z change case).
QString SplitCamelCase(const QString& Text);
// Replaces every occurrence of each pattern in turn (case-sensitive; an
// empty pattern is skipped).
QString ReplaceAll(const QString& Text, const QStringList& Patterns, const QString& Replacement);
QString DigitsOnly(const QString& Text);

// The texts of the values, without separator.
QString JoinVariants(const QVariantList& Values);
QVariant IfThenVariant(bool Condition, const QVariant& TrueValue, const QVariant& FalseValue);
// Whether the value's text reads as a number in the program's number format.
bool IsNumeric(const QVariant& Value);

bool IsInStringArray(const QString& S, const QStringList& Items, bool CaseSensitive);
bool IsInIntArray(int N, const TIntArray& Items);
// 0 gives false and adds nothing. Otherwise tells whether N was in List
// already and appends N in either case (List may hold repeats).
bool InIntArrayOrAdd(int N, TIntArray& List);

// A reversible scrambling of text. NOT a way to keep secrets: anyone can
// undo it, so passwords are stored as salted hashes
// (platform/system/PasswordHash.h) and never through these two. Letters stay
// letters of their case, other printable ASCII characters stay printable
// non-letters, anything else is left as it is, so Unscramble always gives
// the original back.
QString ScramblePassword(const QString& Text);
QString UnscramblePassword(const QString& Text);

// Kept for the callers that expect them; they do nothing.
void CheckSystemDateFormat();
QString ShortcutHint(int Key, const QString& Prefix);

} // namespace pv
