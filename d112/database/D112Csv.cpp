/*
 * Maps the sections of a D112 declaration to ten numbered CSV files, builds their headers, and
 * reads and writes the CSV text itself. The declaration's versions come from a function registered
 * through setCsvLayoutSource; until that is done, csvLayouts and csvLayoutOfPeriod throw. A layout
 * then answers which sections share a file and which columns it has. CsvTable splits a file's text
 * into rows of views, while csvLine does the reverse for one row. Attributes kept as a text of
 * small XML elements go through otherAttributesText and parseOtherAttributes. Bad input is
 * reported as DbError with a message in Romanian.
 */
#include "d112/database/D112Csv.h"

#include <algorithm>
#include <deque>

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "platform/db/DbTypes.h"

namespace pv::d112 {

using pv::db::DbError;

// Named (not anonymous): the library builds in unity batches, where
// anonymous namespaces of several files meet.
namespace csv_layout {

// A local static is built on the first call, so a source can be registered during static
// initialization of another file, whatever the order.
CsvLayoutSource& source()
{
    static CsvLayoutSource s;
    return s;
}

bool csvPersonLevel(XmlLevel l) { return l == XmlLevel::Person || l == XmlLevel::PersonSection; }

} // namespace csv_layout

// The level decides first and the element name only where a level is spread over several files.
// Root and Employer share slot 1, so a header covering both needs the section column.
int csvSlotOf(const QString& element, XmlLevel level)
{
    switch (level) {
    case XmlLevel::Root:
    case XmlLevel::Employer:
        return 1;
    case XmlLevel::Person:
        return 4;
    case XmlLevel::EmployerSection:
        return element == QLatin1String("angajatorA") ? 2 : 3;
    // Sections of a person are told apart by name, below the switch.
    case XmlLevel::PersonSection:
        break;
    }
    if (element == QLatin1String("coAsigurati"))
        return 5;
    if (element == QLatin1String("asiguratA"))
        return 6;
    // A prefix match: asiguratB1 and asiguratB11 both land in slot 7.
    if (element.startsWith(QLatin1String("asiguratB")))
        return 7;
    if (element == QLatin1String("asiguratC"))
        return 8;
    if (element == QLatin1String("asiguratD"))
        return 9;
    return 10;  // section E and whatever a later form adds to a person
}

// Pads to two digits: slot 7 gives PVP11207, slot 10 gives PVP11210.
QString csvSlotCode(int slot) { return QStringLiteral("PVP112%1").arg(slot, 2, 10, QLatin1Char('0')); }

// Only the ending counts, in either case, so "firm_pvp11207.CSV" gives 7. A name that does not
// match gives 0, which is no slot.
int csvSlotOfFileName(const QString& fileName)
{
    static const QRegularExpression ending(QStringLiteral("PVP112(0[1-9]|10)\\.csv$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = ending.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The pointers lead into this layout's own sections, so the layout must outlive them and its list
// must not change meanwhile. Sections keep their order in the layout, which also sets the column
// order in header().
QList<const CsvSection*> CsvLayout::sectionsOf(int slot) const
{
    QList<const CsvSection*> out;
    for (const CsvSection& s : sections)
        if (s.slot == slot)
            out << &s;
    return out;
}

const CsvSection* CsvLayout::section(const QString& name) const
{
    for (const CsvSection& s : sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Key columns come first, then the attributes of the slot's sections in order of first appearance.
// An attribute shared by two sections gets one column: sections with a, b and b, c give a, b, c.
QStringList CsvLayout::header(int slot) const
{
    const QList<const CsvSection*> parts = sectionsOf(slot);
    QStringList attributes;
    QSet<QString> seen;
    bool personal = false;
    for (const CsvSection* s : parts) {
        personal = personal || csv_layout::csvPersonLevel(s->level);
        for (const XmlAttributeSource& a : s->attributes)
            if (!seen.contains(a.attribute)) {
                seen.insert(a.attribute);
                attributes << a.attribute;
            }
    }
    QStringList keys{QString::fromLatin1(kCsvPeriod)};
    if (slot == 1)
        keys << QString::fromLatin1(kCsvFirmCode);
    else
        keys << QString::fromLatin1(kCsvFiscalCode);
    if (personal)
        keys << QString::fromLatin1(kCsvPerson);
    // A key the sections carry as an attribute of their own is that column.
    for (auto it = keys.begin(); it != keys.end();)
        it = attributes.contains(*it) ? keys.erase(it) : it + 1;
    // With a single section the slot already tells which one a row belongs to; with more, each row
    // has to name it.
    if (parts.size() > 1)
        keys << QString::fromLatin1(kCsvSection);
    return keys + attributes;
}

// Neighbouring attributes of the same element share one tag, so the order of the list matters: x=1
// and y=2 of a, then z=3 of b, give <a x="1" y="2"/><b z="3"/>.
QString otherAttributesText(const QList<OtherAttribute>& attributes)
{
    QString out;
    QString open;
    for (const OtherAttribute& a : attributes) {
        if (a.element != open) {
            if (!open.isEmpty())
                out += QLatin1String("/>");
            out += QLatin1Char('<') + a.element;
            open = a.element;
        }
        out += QLatin1Char(' ') + a.name + QLatin1String("=\"") + xmlAttributeEscape(a.value) + QLatin1Char('"');
    }
    if (!open.isEmpty())
        out += QLatin1String("/>");
    return out;
}

// Inverse of otherAttributesText. Depth 1 is the added wrapper and depth 2 the listed elements;
// anything deeper is refused because the flat result could not hold it. An element without
// attributes leaves no entry.
QList<OtherAttribute> parseOtherAttributes(const QString& text)
{
    QList<OtherAttribute> out;
    // Read inside an element of its own: the text is a list of elements.
    QXmlStreamReader xml(QStringLiteral("<x>") + text + QStringLiteral("</x>"));
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > 2)
                throw DbError(QStringLiteral("elementul %1 nu poate contine alte elemente.").arg(xml.name()));
            // The form's attributes are of no namespace; a declaration of
            // one would not be written back with them.
            if (!xml.namespaceDeclarations().isEmpty() || !xml.namespaceUri().isEmpty())
                throw DbError(QStringLiteral("elementul %1 declara un spatiu de nume.").arg(xml.name()));
            if (depth == 2)
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (!a.namespaceUri().isEmpty())
                        throw DbError(QStringLiteral("atributul %1 are un spatiu de nume.").arg(a.qualifiedName()));
                    out.append({xml.name().toString(), a.name().toString(), a.value().toString()});
                }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                throw DbError(QStringLiteral("textul \"%1\" nu este intr-un atribut.").arg(xml.text()));
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
            throw DbError(QStringLiteral("textul nu este o lista de elemente cu atribute."));
        default:
            break;
        }
    }
    // The loop also ends on malformed XML, so the error is checked here. The wrapper's three
    // characters are taken off the column: 10 is reported as 7, and never less than 1.
    if (xml.hasError())
        throw DbError(QStringLiteral("textul nu este corect (coloana %1): %2")
                          .arg(xml.columnNumber() > 3 ? xml.columnNumber() - 3 : 1)
                          .arg(xml.errorString()));
    return out;
}

// An element named by the attribute itself wins over the section's. For the root level the name
// comes from the layout, not from the section.
QString elementOfAttribute(const CsvLayout& layout, const CsvSection& section, const XmlAttributeSource& a)
{
    if (!a.element.isEmpty())
        return a.element;
    return section.level == XmlLevel::Root ? layout.rootElement : section.name;
}

void setCsvLayoutSource(CsvLayoutSource s) { csv_layout::source() = std::move(s); }

// The source is called anew each time; nothing is cached here.
QList<CsvLayout> csvLayouts()
{
    if (!csv_layout::source())
        throw DbError(QStringLiteral("Structura fisierelor de import D112 nu este inregistrata."));
    return csv_layout::source()();
}

// The first layout that covers the period wins. The period is year * 100 + month, so 202403
// appears in the message as 03/2024.
CsvLayout csvLayoutOfPeriod(int period)
{
    for (const CsvLayout& l : csvLayouts())
        if (l.covers(period))
            return l;
    throw DbError(QStringLiteral("Nu exista o versiune a declaratiei D112 pentru luna %1/%2.")
                      .arg(period % 100, 2, 10, QLatin1Char('0'))
                      .arg(period / 100));
}

// Quotes a value only where CsvTable would otherwise read it differently. Spaces at either end
// count too, since the reader trims unquoted values. Inner quotes are doubled: a"b becomes "a""b".
// No line end is added.
QString csvLine(const QStringList& values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QString& v : values) {
        const bool quote = v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) ||
                           v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')) ||
                           (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
        if (!quote) {
            out << v;
            continue;
        }
        QString q = v;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out << QLatin1Char('"') + q + QLatin1Char('"');
    }
    return out.join(QLatin1Char(','));
}

// The values are views into m_text or m_owned, so neither may change while the table is in use.
// Each row is a Span: its first line number, the index of its first value in m_values, and the
// number of values.
CsvTable::CsvTable(const QString& text, const QString& fileName) : m_text(text)
{
    const qsizetype size = m_text.size();
    m_rows.reserve(m_text.count(QLatin1Char('\n')) + 1);
    // Each value ends at a comma or at the end of a row, so commas plus rows is an upper bound.
    m_values.reserve(m_text.count(QLatin1Char(',')) + m_rows.capacity());
    QString value;
    bool inQuotes = false, quotedValue = false;
    Span current;
    auto push = [&](QStringView v) {
        m_values.push_back(v);
        ++current.count;
    };
    // A value that quotes or the line breaks inside its quotes changed is
    // kept apart, its view pointing there.
    auto pushOwned = [&] {
        m_owned.push_back(value);
        push(m_owned.back());
    };
    qsizetype from = 0;
    for (int i = 0; from <= size && size > 0; ++i) {
        qsizetype end = m_text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = size;
        QStringView line = QStringView(m_text).mid(from, end - from);
        from = end + 1;
        // Done inside quotes as well, so a CRLF within a quoted value is kept as a plain LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!inQuotes) {
            current = Span{i + 1, int(m_values.size()), 0};
            value.clear();
            quotedValue = false;
            // A blank line outside quotes carries nothing.
            if (line.trimmed().isEmpty())
                continue;
            // Most lines quote nothing: their values are the pieces between
            // the commas.
            if (!line.contains(QLatin1Char('"'))) {
                // Empty pieces are kept, so "a,,b" gives three values and later columns stay in
                // place.
                for (const QStringView piece : line.tokenize(QLatin1Char(',')))
                    push(piece.trimmed());
                m_rows.push_back(current);
                continue;
            }
        } else {
            // The split took away the line break that belongs to the open quoted value; it is put
            // back here.
            value += QLatin1Char('\n');
        }
        // A line with quotes: its values are made one character at a time.
        for (int c = 0; c < line.size(); ++c) {
            const QChar ch = line[c];
            if (inQuotes) {
                if (ch == QLatin1Char('"')) {
                    // A doubled quote stands for one quote character; a single one closes the
                    // value.
                    if (c + 1 < line.size() && line[c + 1] == QLatin1Char('"')) {
                        value += ch;
                        ++c;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    value += ch;
                }
            } else if (ch == QLatin1Char(',')) {
                // Quoted values keep their outer spaces; this is what csvLine relies on.
                if (!quotedValue)
                    value = value.trimmed();
                pushOwned();
                value.clear();
                quotedValue = false;
            } else if (ch == QLatin1Char('"') && value.trimmed().isEmpty() && !quotedValue) {
                // A quote opens a value only when nothing but spaces precedes it; those spaces are
                // dropped. In 5"x the quote is an ordinary character. The quotedValue test keeps a
                // closed empty "" from being opened again.
                value.clear();
                inQuotes = quotedValue = true;
            } else if (quotedValue) {
                // Spaces between the closing quote and the comma are ignored. The column reported
                // is the value's number in the row, not a character position.
                if (!ch.isSpace())
                    throw DbError(QStringLiteral("Fisierul %1, linia %2, coloana %3: text dupa ghilimelele de "
                                                 "inchidere.")
                                      .arg(fileName)
                                      .arg(i + 1)
                                      .arg(current.count + 1));
            } else {
                value += ch;
            }
        }
        // The row goes on in the next line and is stored once its quotes close, still under the
        // number of its first line.
        if (inQuotes)
            continue;
        if (!quotedValue)
            value = value.trimmed();
        pushOwned();
        m_rows.push_back(current);
    }
    // Reports the line where the unfinished row began, as the text has run to its end by now.
    if (inQuotes)
        throw DbError(QStringLiteral("Fisierul %1, linia %2: ghilimele deschise si neinchise.")
                          .arg(fileName)
                          .arg(current.line));
}

// Copies the values into strings of their own, which stay valid after the table is gone.
QStringList CsvTable::values(int row) const
{
    QStringList out;
    out.reserve(columnCount(row));
    for (int c = 0; c < columnCount(row); ++c)
        out << value(row, c).toString();
    return out;
}

QList<CsvRecord> CsvTable::records() const
{
    QList<CsvRecord> out;
    out.reserve(size());
    for (int r = 0; r < size(); ++r)
        out << CsvRecord{line(r), values(r)};
    return out;
}

// The table is a temporary, which works because records() returns copies. Line numbers count from
// 1 at the first entry of the list.
QList<CsvRecord> parseCsvLines(const QStringList& lines, const QString& fileName)
{
    return CsvTable(lines.join(QLatin1Char('\n')), fileName).records();
}

// Accepts ASCII letters, digits and underscores, not starting with a digit: tab_1 passes, 1tab and
// an empty name do not. Only the form is checked, not whether the word is an SQL keyword.
bool isPlainSqlName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace pv::d112
