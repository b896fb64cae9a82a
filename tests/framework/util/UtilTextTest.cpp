/*
 * Checks the text helpers of UtilText.h on plain strings and arrays, without a database. Most
 * tests hold literal inputs next to their expected outputs, so these tables and lines state the
 * exact rules for blanks, quotes, empty items and letter case. The split tests go through a local
 * wrapper that also shows that the output list is replaced. The last test is the odd one out: it
 * places real widgets on an unshown form and checks the order in which a sorted list holds them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include "framework/data/UtilText.h"

using namespace pv;

namespace {

QStringList split(const QString& text, bool strict, QChar quote = QLatin1Char('\''), QChar delim = QLatin1Char(','))
{
    // The list starts with an item on purpose: no expected list contains it, so a SplitDelimited
    // that appended without clearing would fail even for the empty input, which must give no
    // items.
    QStringList out{QStringLiteral("left over")};
    SplitDelimited(text, out, quote, strict, delim);
    return out;
}

TEST(Text, SplitDelimitedLooseAndStrict)
{
    // Loose mode also splits at blanks outside quotes and drops the blanks around items, so "a b"
    // gives two items; strict mode splits at the delimiter alone and keeps blanks. In the strict
    // cases a doubled quote inside quotes stands for one quote, and a quote left open takes the
    // rest of the text, delimiters included.
    const struct {
        const char* text;
        bool strict;
        QStringList items;
    } cases[] = {
        {"a b,'c, d',e", false, {"a", "b", "c, d", "e"}},
        {"a b,'c, d',e", true, {"a b", "c, d", "e"}},
        {"  a ,  b  ", false, {"a", "b"}},
        {"  a ,  b  ", true, {"  a ", "  b  "}},
        {"a,,b", false, {"a", "", "b"}},
        {"a,,b", true, {"a", "", "b"}},
        {"a,", false, {"a", ""}},        // a delimiter at the end adds an empty item
        {"a,", true, {"a", ""}},
        {"a, ", false, {"a"}},           // ... but not when blanks follow it (loose)
        {"'it''s',x", true, {"it's", "x"}},
        {"'open, rest", true, {"open, rest"}},
        {"", true, {}},
        {"   ", false, {}},
        {"a\tb\nc", false, {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(QString::fromLatin1(c.text), c.strict), c.items)
            << (c.strict ? "strict: " : "loose: ") << c.text;
    // A file line as the importer splits it: double quotes, strict, comma.
    EXPECT_EQ(split(QStringLiteral("Cod,\"Denumire, lunga\",\"Spune \"\"da\"\"\""), true, QLatin1Char('"')),
              (QStringList{"Cod", "Denumire, lunga", "Spune \"da\""}));
}

TEST(Text, SplittingAndCase)
{
    // Empty items are dropped here, unlike in SplitDelimited, where "a,,b" keeps its middle one.
    EXPECT_EQ(SplitToArray(";a;;b;", ";"), (TStringArray{"a", "b"}));
    EXPECT_EQ(SplitToArray("", ";"), TStringArray());
    EXPECT_EQ(SplitToArray("abc", ";"), TStringArray{"abc"});

    EXPECT_EQ(SplitCamelCase("DataDocument"), QStringLiteral("Data document"));
    EXPECT_EQ(SplitCamelCase("IdPartener2"), QStringLiteral("Id partener 2"));
    EXPECT_EQ(SplitCamelCase("AlteDrepturi"), QStringLiteral("Alte drepturi"));
    EXPECT_EQ(SplitCamelCase("x"), QStringLiteral("x"));
    EXPECT_EQ(SplitCamelCase(""), QString());

    EXPECT_EQ(ReplaceAll("a-b.c-d", {"-", "."}, "/"), QStringLiteral("a/b/c/d"));
    // The match is case-sensitive, so "x" leaves "X" alone, and an empty pattern changes nothing.
    EXPECT_EQ(ReplaceAll("aXa", {"x", ""}, "_"), QStringLiteral("aXa"));
    // The first pattern turns "aaa" into "bbb"; the second then replaces the first "bb" by "b" and
    // leaves the last "b", giving "bb". The result is not scanned again, or it would shrink to
    // "b".
    EXPECT_EQ(ReplaceAll("aaa", {"a", "bb"}, "b"), QStringLiteral("bb")); // in turn, each once over the text
    EXPECT_EQ(DigitsOnly("RO 12-34.5x"), QStringLiteral("12345"));
}

TEST(Text, ValuesAndArrays)
{
    // A null variant adds no text, so the four values join as "1", "a", nothing and "2.5".
    EXPECT_EQ(JoinVariants({1, QStringLiteral("a"), QVariant(), 2.5}), QStringLiteral("1a2.5"));
    EXPECT_EQ(IfThenVariant(true, 1, "x"), QVariant(1));
    EXPECT_EQ(IfThenVariant(false, 1, "x"), QVariant("x"));
    for (const QVariant& v : {QVariant("12.5"), QVariant(" 3 "), QVariant(7), QVariant(-1.25), QVariant("1e3")})
        EXPECT_TRUE(IsNumeric(v)) << v.toString().toStdString();
    for (const QVariant& v : {QVariant("12,5x"), QVariant(""), QVariant(), QVariant("abc")})
        EXPECT_FALSE(IsNumeric(v)) << v.toString().toStdString();

    EXPECT_TRUE(IsInStringArray("abc", {"x", "ABC"}, false));
    EXPECT_FALSE(IsInStringArray("abc", {"x", "ABC"}, true));
    EXPECT_TRUE(IsInStringArray("ABC", {"x", "ABC"}, true));
    EXPECT_TRUE(IsInIntArray(3, {1, 3}));
    EXPECT_FALSE(IsInIntArray(2, {1, 3}));

    TIntArray list;
    EXPECT_FALSE(InIntArrayOrAdd(5, list));
    EXPECT_EQ(list, TIntArray{5});
    // A value that is found is still appended, so the list grows to two fives; the return value
    // only tells whether it was there before the call. Zero is neither reported nor added.
    EXPECT_TRUE(InIntArrayOrAdd(5, list));
    EXPECT_EQ(list, (TIntArray{5, 5}));
    EXPECT_FALSE(InIntArrayOrAdd(0, list));
    EXPECT_EQ(list, (TIntArray{5, 5}));
}

TEST(Text, ScrambleIsReversibleAndKeepsClasses)
{
    // Covers each printable ASCII character, then letters outside ASCII and control characters,
    // which must survive the round trip as well.
    QString all;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        all.append(QChar(c));
    all += QStringLiteral("ăîșțâ\t\n");
    for (const QString& text : {all, QString(), QStringLiteral("Parola123!"), QStringLiteral("zzzzzzzzzz"),
                                QStringLiteral("AAAAAAAAAA"), QStringLiteral("~~~~~~~~")}) {
        const QString s = ScramblePassword(text);
        ASSERT_EQ(s.size(), text.size());
        EXPECT_EQ(UnscramblePassword(s), text);
        for (int i = 0; i < text.size(); ++i) {
            const QChar a = text[i], b = s[i];
            // The check against 128 matters because isUpper and isLower follow Unicode: "ă" counts
            // as lower case there, but only ASCII letters are held to keep their class at the same
            // position.
            EXPECT_EQ(a.isUpper() && a.unicode() < 128, b.isUpper() && b.unicode() < 128) << i;
            EXPECT_EQ(a.isLower() && a.unicode() < 128, b.isLower() && b.unicode() < 128) << i;
            if (a.unicode() >= 0x20 && a.unicode() <= 0x7E)
                EXPECT_TRUE(b.unicode() >= 0x20 && b.unicode() <= 0x7E) << i;
        }
    }
    EXPECT_NE(ScramblePassword("Parola123"), QStringLiteral("Parola123"));
    // The stored form is stable: the same text always gives the same result.
    EXPECT_EQ(ScramblePassword("abcde"), ScramblePassword("abcde"));
    EXPECT_EQ(ShortcutHint(Qt::Key_F2, "Ctrl+"), QString());
}

TEST(Text, ListSortedOrdersByRowThenLeft)
{
    QWidget form;
    auto place = [&](int x, int y) {
        auto* w = new QLineEdit(&form);
        w->setGeometry(x, y, 50, 20);
        return static_cast<QWidget*>(w);
    };
    QWidget* right = place(100, 10);
    // Three pixels lower than `right` still counts as the same row, so the left edge decides: 10
    // comes before 100.
    QWidget* leftLower3 = place(10, 13); // same row as `right`
    QWidget* nextRow = place(5, 19);     // 6 below leftLower3: next row
    QWidget* sameSpot = place(12, 12);   // within 5 pixels of leftLower3 both ways
    TListSorted list;
    for (QWidget* w : {right, leftLower3, nextRow, sameSpot})
        list.AddSorted(w);
    EXPECT_EQ(list.items(), (QList<QWidget*>{leftLower3, sameSpot, right, nextRow}));
    EXPECT_EQ(list.Compare(right, leftLower3), 1);
    EXPECT_EQ(list.Compare(leftLower3, right), -1);
    // Two widgets within 5 pixels on both axes give -1 in either argument order, so swapping the
    // arguments does not flip the sign as it does for the pair above.
    EXPECT_EQ(list.Compare(sameSpot, leftLower3), -1);
    EXPECT_EQ(list.Compare(leftLower3, sameSpot), -1);
}

} // namespace
