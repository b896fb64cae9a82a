/*
 * Checks how column values become XML attribute text and how a writer lays those attributes out as
 * lines. The first test covers the value conversion alone, the second builds a small document with
 * both ways of adding attributes and parses it back with Qt's XML reader, and the third holds the
 * conversion and the writer to the same rounding of whole amounts. Reading the document back lets
 * the test compare values without depending on how special characters were escaped.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QXmlStreamReader>

#include "d112/database/DeclarationXml.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

using namespace pv;
using namespace pv::d112;

namespace {

TEST(DeclarationXml, ValuesAreWrittenAsTheFormReadsThem)
{
    // One conversion: the column value, the kind of text wanted, and the text expected. An empty
    // expectation also matches a null QString, because Qt compares the two as equal.
    struct Case {
        QVariant value;
        XmlValueKind kind;
        QString text;
    };
    // Money is given raw with four decimals, so 12345000 is 1234.5: Whole makes it 1235, and -1235
    // when negative, so halves move away from zero. Decimal drops trailing zeros, Text trims only
    // the ends, and Date ignores a time part.
    const Case cases[] = {
        {QVariant(), XmlValueKind::Text, {}},
        {QStringLiteral("   "), XmlValueKind::Text, {}},
        {QStringLiteral("  Ion  Pop "), XmlValueKind::Text, QStringLiteral("Ion  Pop")},
        {QVariant::fromValue(Money::fromRaw(12345000)), XmlValueKind::Whole, QStringLiteral("1235")},
        {QVariant::fromValue(Money::fromRaw(-12345000)), XmlValueKind::Whole, QStringLiteral("-1235")},
        {QVariant::fromValue(Money::fromRaw(12344999)), XmlValueKind::Whole, QStringLiteral("1234")},
        {QVariant::fromValue(Money::fromRaw(12345000)), XmlValueKind::Decimal, QStringLiteral("1234.5")},
        {QVariant(0), XmlValueKind::Whole, QStringLiteral("0")},
        {QVariant(2.5), XmlValueKind::Whole, QStringLiteral("3")},
        {QStringLiteral("17.50"), XmlValueKind::Decimal, QStringLiteral("17.5")},
        {QStringLiteral(""), XmlValueKind::Whole, {}},
        {QDate(2025, 3, 7), XmlValueKind::Date, QStringLiteral("07.03.2025")},
        {QStringLiteral("2025-03-07 00:00:00.000"), XmlValueKind::Date, QStringLiteral("07.03.2025")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlValueText(c.value, c.kind, QStringLiteral("f")), c.text) << c.value.toString().toStdString();
    // Blank text gives an empty result even for Whole, but text that is not a number must throw
    // rather than put a wrong amount in the file.
    EXPECT_THROW(xmlValueText(QStringLiteral("12a"), XmlValueKind::Whole, QStringLiteral("A_plata")), pv::db::DbError);
}

TEST(DeclarationXml, TextSurvivesEscapingAndLongTagsBreakBetweenAttributes)
{
    // A parser turns a literal tab or newline inside an attribute into a space, so these two
    // survive only if written as character references.
    const QString name = QStringLiteral("O'Brien \"Ștefan\" & <Fiii> ăîâșț\tx\ny\x01");
    DeclarationXmlWriter w(60);
    w.declaration();
    w.start(QStringLiteral("declaratieUnica"), {{QStringLiteral("luna_r"), QStringLiteral("3")}});
    QList<XmlAttribute> many;
    for (int i = 0; i < 12; ++i)
        many.append({QStringLiteral("D_%1").arg(i), QString::number(i * 1000)});
    many.append({QStringLiteral("gol"), QString()});
    many.append({QStringLiteral("den"), name});
    w.empty(QStringLiteral("angajator"), many);
    // The same from column values, as the declaration writes its rows.
    w.openTag(QStringLiteral("asigurat"));
    // B_0 is zero, which must still be written: only empty values are left out.
    for (int i = 0; i < 12; ++i)
        w.attribute(QStringLiteral("B_%1").arg(i), QVariant::fromValue(Money::fromRaw(i * 10004999LL)),
                    XmlValueKind::Whole, QStringLiteral("B"));
    w.attribute(QStringLiteral("gol"), QVariant(QStringLiteral("  ")), XmlValueKind::Text, QStringLiteral("gol"));
    w.attribute(QStringLiteral("nume"), QVariant(QStringLiteral(" A & B ")), XmlValueKind::Text, QStringLiteral("n"));
    w.closeTag(true);
    w.end(QStringLiteral("declaratieUnica"));

    // Lines break only between attributes, so the one long escaped value may pass the limit of 60.
    for (const QString& line : w.lines())
        if (!line.contains(QLatin1String("den=")))
            EXPECT_LE(line.size(), 60) << line.toStdString();
    EXPECT_GT(w.lines().size(), 4);

    QXmlStreamReader xml(w.lines().join(QStringLiteral("\r\n")));
    QXmlStreamAttributes seen, fromColumns;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("angajator"))
            seen = xml.attributes();
        if (xml.name() == QLatin1String("asigurat"))
            fromColumns = xml.attributes();
    }
    // A parse error also ends the loop above, so the attributes are compared only after a full
    // read.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(seen.size(), 13);  // the empty value is left out
    EXPECT_EQ(seen.value(QStringLiteral("D_11")), QStringLiteral("11000"));
    // Everything XML can hold comes back; the control character cannot and is dropped.
    EXPECT_EQ(seen.value(QStringLiteral("den")), QStringLiteral("O'Brien \"Ștefan\" & <Fiii> ăîâșț\tx\ny"));
    // Twelve B_ amounts and the name; the blank one is trimmed to nothing and omitted.
    EXPECT_EQ(fromColumns.size(), 13);
    EXPECT_EQ(fromColumns.value(QStringLiteral("B_1")), QStringLiteral("1000"));   // 1000.4999
    EXPECT_EQ(fromColumns.value(QStringLiteral("B_11")), QStringLiteral("11005"));  // 11005.4989
    EXPECT_EQ(fromColumns.value(QStringLiteral("nume")), QStringLiteral("A & B"));
}


// Whole lei by the fiscal rule, in the text and in the rows the file is
// written from: 50 bani and above go up, whatever the leu's parity (never
// to the even leu), less is dropped.
TEST(DeclarationXml, WholeLeiGoUpFromFiftyBaniWhateverTheParity)
{
    // Rounding to even would turn 2.5 into 2, 100.5 into 100 and 0.5 into 0, so these cases tell
    // the two rules apart.
    const struct {
        qint64 raw;  // four decimals
        const char* lei;
    } cases[] = {{25000, "3"}, {35000, "4"}, {24999, "2"}, {1005000, "101"}, {1004999, "100"}, {5000, "1"}};
    for (const auto& c : cases) {
        const QVariant v = QVariant::fromValue(Money::fromRaw(c.raw));
        EXPECT_EQ(xmlValueText(v, XmlValueKind::Whole, QStringLiteral("f")), QString::fromLatin1(c.lei)) << c.raw;
        // The wide limit keeps the tag on one line, so it can be compared whole.
        DeclarationXmlWriter w(800);
        w.openTag(QStringLiteral("e"));
        w.attribute(QStringLiteral("A_plata"), v, XmlValueKind::Whole, QStringLiteral("A_plata"));
        w.closeTag(true);
        EXPECT_EQ(w.lines().join(QString()), QStringLiteral("<e A_plata=\"%1\"/>").arg(QString::fromLatin1(c.lei)))
            << c.raw;
    }
}

} // namespace
