// Values written into XML: what XML 1.0 cannot carry is found and named,
// what it can is escaped so that a real XML reader gives the text back.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "platform/format/XmlText.h"

using namespace pv::fmt;

namespace {

// The value of attribute `v` of the only element, as an XML reader reads
// the document; an error text when the reader refuses it.
QString readBack(const QString& document)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.attributes().value(QLatin1String("v")).toString();
    }
    return QStringLiteral("<error: %1>").arg(xml.errorString());
}

} // namespace

TEST(XmlTextTest, ForbiddenCharactersAreFoundAndNamed)
{
    const struct {
        QString text;
        qsizetype position; // -1: allowed
        const char* name;
    } cases[] = {
        {QStringLiteral("SC Alfa SRL"), -1, ""},
        {QStringLiteral("tab\tnl\ncr\r"), -1, ""},
        {QStringLiteral("Ştefan \U0001F600 \uFFFD"), -1, ""},      // a pair of surrogates is one allowed character
        {QStringLiteral("Alfa\x01SRL"), 4, "U+0001"},
        {QString(QChar(0)) + QStringLiteral("x"), 0, "U+0000"},
        {QStringLiteral("ab\x1f"), 2, "U+001F"},
        {QStringLiteral("ab\uFFFE"), 2, "U+FFFE"},
        {QStringLiteral("ab\uFFFF"), 2, "U+FFFF"},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), 1, "U+D800"}, // lone high surrogate
        {QStringLiteral("a") + QChar(0xDC00), 1, "U+DC00"},                      // lone low surrogate
    };
    for (const auto& c : cases) {
        const auto bad = XmlForbiddenChar(c.text);
        if (c.position < 0) {
            EXPECT_FALSE(bad.has_value()) << c.text.toStdString();
            EXPECT_TRUE(XmlForbiddenCharMessage(c.text, QStringLiteral("x")).isEmpty());
            continue;
        }
        ASSERT_TRUE(bad.has_value()) << c.name;
        EXPECT_EQ(bad->position, c.position) << c.name;
        EXPECT_EQ(XmlCharName(bad->code), QLatin1String(c.name));
        EXPECT_EQ(XmlForbiddenCharMessage(c.text, QStringLiteral("Documentul 7, campul Partener")),
                  QStringLiteral("Documentul 7, campul Partener: caracterul %1 (pozitia %2) nu este permis intr-un fisier XML")
                      .arg(QLatin1String(c.name))
                      .arg(c.position + 1));
        // What is left after stripping is what a reader accepts.
        EXPECT_FALSE(XmlForbiddenChar(XmlStripForbidden(c.text)).has_value()) << c.name;
    }
    // An unescaped forbidden character is what makes the file ill-formed.
    EXPECT_TRUE(readBack(QStringLiteral("<a v=\"Alfa\x01SRL\"/>")).startsWith(QLatin1String("<error")));
}

TEST(XmlTextTest, EscapedValuesReadBackUnchanged)
{
    const QString texts[] = {
        QStringLiteral("Alfa & Beta <SRL> \"x\" 'y'"),
        QStringLiteral("line one\nline two\r\n\tend"),
        QStringLiteral("&amp; stays as typed"),
        QStringLiteral("]]> and \U0001F600"),
    };
    for (const QString& t : texts) {
        EXPECT_EQ(readBack(QStringLiteral("<a v=\"%1\"/>").arg(XmlEscaped(t))), t) << t.toStdString();
        EXPECT_EQ(readBack(QStringLiteral("<a v='%1'/>").arg(XmlEscaped(t))), t) << t.toStdString();
    }
}
