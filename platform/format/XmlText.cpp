/*
 * Checks, cleans and escapes UTF-16 text bound for XML. The checking and stripping functions walk
 * the text by whole code points through codeAt and test each with the same predicate, so they
 * agree on what is refused. Escaping is a separate pass that does no checking.
 */
#include "platform/format/XmlText.h"

namespace pv::fmt {

namespace {

bool allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point at i and the number of UTF-16 units it takes; a lone
// surrogate is returned as itself (never allowed).
char32_t codeAt(QStringView text, qsizetype i, qsizetype& units)
{
    const QChar c = text[i];
    units = 1;
    // The bound is tested before the next unit is read, so a high surrogate at the very end counts
    // as lone.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    return c.unicode();
}

} // namespace

std::optional<XmlForbiddenCharAt> XmlForbiddenChar(QStringView text)
{
    // codeAt sets units on each pass, so the step is 2 after a surrogate pair.
    for (qsizetype i = 0, units = 1; i < text.size(); i += units) {
        const char32_t code = codeAt(text, i, units);
        if (!allowed(code))
            return XmlForbiddenCharAt{i, code};
    }
    return std::nullopt;
}

QString XmlCharName(char32_t code)
{
    // Four digits are a minimum: 1 gives U+0001, while 0x1F600 keeps its five as U+1F600.
    return QStringLiteral("U+") + QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString XmlForbiddenCharMessage(QStringView text, const QString& where)
{
    const auto bad = XmlForbiddenChar(text);
    if (!bad)
        return {};
    return QStringLiteral("%1: caracterul %2 (pozitia %3) nu este permis intr-un fisier XML")
        .arg(where, XmlCharName(bad->code))
        .arg(bad->position + 1);
}

QString XmlStripForbidden(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0, units = 1; i < text.size(); i += units) {
        // Copying units characters keeps both halves of a surrogate pair together.
        if (allowed(codeAt(text, i, units)))
            out += text.mid(i, units);
    }
    return out;
}

QString XmlEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    // Going unit by unit is enough, since surrogates match no case and are copied unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace pv::fmt
