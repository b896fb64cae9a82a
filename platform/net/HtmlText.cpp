/*
 * Turns the bytes of an HTML page into trimmed lines of text. The page is decoded to a string,
 * then a single loop looks at each position and handles a reference, a comment, a declaration, a
 * tag or plain text, moving its index past what it took. Text goes to a LineWriter, which
 * collapses white space, while tags tell it where lines and table cells begin and end. Its finish
 * call must come last, as it flushes the line still being built.
 */
#include "platform/net/HtmlText.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace pv::net {

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isHtmlSpace(QChar c)
{
    // The no-break space counts as white space, so a cell that holds only &nbsp; ends up as an
    // empty line, like a cell with nothing in it.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == QChar(0x00A0);
}

// Elements whose content is not text of the page.
const QSet<QString>& rawTextElements()
{
    static const QSet<QString> names = {QStringLiteral("script"),   QStringLiteral("style"),
                                        QStringLiteral("title"),    QStringLiteral("template"),
                                        QStringLiteral("noscript"), QStringLiteral("iframe"),
                                        QStringLiteral("textarea"), QStringLiteral("xmp"),
                                        QStringLiteral("noembed"),  QStringLiteral("noframes")};
    return names;
}

// Both the opening and the closing tag of these end the current line. Since an empty line is
// dropped by default, "</p><p>" or two <br> in a row still give one line end. Tags not listed
// here, apart from th and td, add no separation: "a<b>b</b>" reads as "ab".
const QSet<QString>& blockElements()
{
    static const QSet<QString> names = {
        QStringLiteral("p"),       QStringLiteral("div"),        QStringLiteral("br"),      QStringLiteral("tr"),
        QStringLiteral("table"),   QStringLiteral("thead"),      QStringLiteral("tbody"),   QStringLiteral("tfoot"),
        QStringLiteral("caption"), QStringLiteral("li"),         QStringLiteral("ul"),      QStringLiteral("ol"),
        QStringLiteral("dl"),      QStringLiteral("dt"),         QStringLiteral("dd"),      QStringLiteral("h1"),
        QStringLiteral("h2"),      QStringLiteral("h3"),         QStringLiteral("h4"),      QStringLiteral("h5"),
        QStringLiteral("h6"),      QStringLiteral("hr"),         QStringLiteral("pre"),     QStringLiteral("blockquote"),
        QStringLiteral("center"),  QStringLiteral("address"),    QStringLiteral("form"),    QStringLiteral("fieldset"),
        QStringLiteral("legend"),  QStringLiteral("section"),    QStringLiteral("article"), QStringLiteral("header"),
        QStringLiteral("footer"),  QStringLiteral("nav"),        QStringLiteral("main"),    QStringLiteral("aside"),
        QStringLiteral("figure"),  QStringLiteral("figcaption"), QStringLiteral("html"),    QStringLiteral("head"),
        QStringLiteral("body"),    QStringLiteral("option"),     QStringLiteral("select")};
    return names;
}

// The character a reference stands for; a null QString when it is not one
// (then the text stays as written).
QString decodeReference(const QString& s, int at, int* length)
{
    // Looked for within a few characters: a page of "&" without ";" stays
    // one pass.
    int semi = at + 1;
    // The name may take up to 12 characters between "&" and ";". The size test comes first so that
    // the index stays inside the string.
    while (semi < s.size() && semi - at <= 12 && s[semi] != u';')
        ++semi;
    if (semi >= s.size() || s[semi] != u';')
        return QString();
    // For "&#259;" the name is "#259" and the length 6, counting both "&" and ";". The length is
    // set even when the name then proves unknown, so it means something only with a non-null
    // result.
    const QString name = s.mid(at + 1, semi - at - 1);
    *length = semi - at + 1;
    if (name.startsWith(u'#')) {
        bool ok = false;
        // "#x103" is read as hexadecimal and "#259" as decimal, and both give the same character.
        // A bare "#" leaves nothing to convert, so ok stays false.
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                   : name.mid(1).toUInt(&ok, 10);
        // Zero, surrogates and values past U+10FFFF are no characters of their own, so such a
        // reference is left as written.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString();
        // A code above U+FFFF becomes two UTF-16 units, which is why the result is a string and
        // not one QChar.
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    // Lookup is case-sensitive, because case tells "Acirc" from "acirc". A name not in the table
    // stays in the text as written.
    static const QHash<QString, QChar> named = {
        {QStringLiteral("amp"), u'&'},           {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},            {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},         {QStringLiteral("nbsp"), QChar(0x00A0)},
        {QStringLiteral("acirc"), QChar(0x00E2)}, {QStringLiteral("Acirc"), QChar(0x00C2)},
        {QStringLiteral("icirc"), QChar(0x00EE)}, {QStringLiteral("Icirc"), QChar(0x00CE)},
        {QStringLiteral("abreve"), QChar(0x0103)}, {QStringLiteral("Abreve"), QChar(0x0102)},
        {QStringLiteral("scedil"), QChar(0x015F)}, {QStringLiteral("Scedil"), QChar(0x015E)},
        {QStringLiteral("tcedil"), QChar(0x0163)}, {QStringLiteral("Tcedil"), QChar(0x0162)},
        {QStringLiteral("copy"), QChar(0x00A9)}};
    const auto it = named.constFind(name);
    return it == named.constEnd() ? QString() : QString(*it);
}

// Builds the lines. m_current holds the line in progress, m_space a blank seen but not yet
// written, and the two cell flags make sure that each cell leaves at least one line.
class LineWriter {
public:
    void text(QChar c)
    {
        if (isHtmlSpace(c)) {
            // The blank is only remembered, and only after some text. It is written when the next
            // visible character comes, so leading and trailing blanks never reach a line: "  a \n
            // b " gives "a b".
            m_space = !m_current.isEmpty();
            return;
        }
        if (m_space)
            m_current += u' ';
        m_space = false;
        m_current += c;
    }
    void text(const QString& s)
    {
        for (QChar c : s)
            text(c);
    }
    // Ends the line; an empty one is kept only when asked.
    void breakLine(bool keepEmpty = false)
    {
        if (!m_current.isEmpty() || keepEmpty) {
            m_lines << m_current;
            // Tells endCell that the cell already has its line; outside a cell the flag has no
            // effect, as startCell resets it.
            m_cellHasLine = true;
        }
        m_current.clear();
        m_space = false;
    }
    void startCell()
    {
        // A cell whose end tag was left out is closed here by the next one. The breakLine after it
        // flushes text that stood before the cell, so that it does not run into the cell's own
        // text.
        endCell();
        breakLine();
        m_inCell = true;
        m_cellHasLine = false;
    }
    void endCell()
    {
        if (!m_inCell)
            return;
        // An empty line is added only if the cell produced none. "<td></td>" gives one empty line,
        // while "<td><p>a</p></td>" gives just "a", since </p> has already written it.
        breakLine(!m_cellHasLine);
        m_inCell = false;
    }
    QStringList finish()
    {
        // Covers a page that stops inside a cell; the second call flushes text outside any cell.
        endCell();
        breakLine();
        return m_lines;
    }

private:
    QStringList m_lines;
    QString m_current;
    bool m_space = false;
    bool m_inCell = false;
    bool m_cellHasLine = false;
};

QString decodePage(const QByteArray& page)
{
    // The decoder is invalid when the page names an encoding Qt does not support; the page is then
    // read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(page);
}

} // namespace

QStringList htmlTextLines(const QByteArray& page)
{
    const QString s = decodePage(page);
    LineWriter out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c == u'&') {
            int length = 0;
            const QString decoded = decodeReference(s, i, &length);
            if (!decoded.isNull()) {
                out.text(decoded);
                i += length;
                continue;
            }
            // Not a known reference: only the "&" is written, and the characters after it are read
            // in the normal way.
            out.text(c);
            ++i;
            continue;
        }
        if (c != u'<') {
            out.text(c);
            ++i;
            continue;
        }
        // Comments are taken before tags, as they may contain ">" themselves. One that is never
        // closed swallows the rest of the page.
        if (s.mid(i, 4) == QLatin1String("<!--")) {
            const int end = int(s.indexOf(QLatin1String("-->"), i + 4));
            i = end < 0 ? n : end + 3;
            continue;
        }
        const bool closing = i + 1 < n && s[i + 1] == u'/';
        const int nameStart = i + (closing ? 2 : 1);
        if (nameStart < n && (s[nameStart] == u'!' || s[nameStart] == u'?')) {
            // A declaration or processing instruction: <!DOCTYPE ...>, <?xml ...?>.
            const int end = int(s.indexOf(u'>', nameStart));
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (nameStart >= n || !isAsciiLetter(s[nameStart])) {
            out.text(c); // a "<" that starts no tag is text
            ++i;
            continue;
        }
        int j = nameStart;
        while (j < n && (s[j].isLetterOrNumber() || s[j] == u'-' || s[j] == u':'))
            ++j;
        const QString name = s.mid(nameStart, j - nameStart).toLower();
        // The tag ends at the first ">" outside a quoted attribute value.
        QChar quote;
        // While quote is set, ">" does not end the tag, so <a title="a>b"> closes at its second
        // ">". The other kind of quote inside a value is ignored.
        while (j < n && (!quote.isNull() || s[j] != u'>')) {
            if (quote.isNull() && (s[j] == u'"' || s[j] == u'\''))
                quote = s[j];
            else if (s[j] == quote)
                quote = QChar();
            ++j;
        }
        i = j < n ? j + 1 : n;
        if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (closing)
                out.endCell();
            else
                out.startCell();
        } else if (name == QLatin1String("tr") || name == QLatin1String("table")) {
            // Opening and closing tags both end an open cell, which covers rows without </td>.
            // This test precedes the block set, which also lists these two names but would only
            // break the line.
            out.endCell();
            out.breakLine();
        } else if (blockElements().contains(name)) {
            out.breakLine();
        }
        // The tag's own line break has been handled by now. Skipping to the end tag keeps a "<"
        // inside a script from being read as markup; with no end tag the rest of the page is
        // dropped.
        if (!closing && rawTextElements().contains(name)) {
            // Its content up to its own end tag is skipped whole.
            const QString endTag = QStringLiteral("</") + name;
            const int end = int(s.indexOf(endTag, i, Qt::CaseInsensitive));
            if (end < 0) {
                i = n;
            } else {
                const int close = int(s.indexOf(u'>', end));
                i = close < 0 ? n : close + 1;
            }
        }
    }
    return out.finish();
}

} // namespace pv::net
