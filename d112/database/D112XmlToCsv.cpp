// The split of a declaration file into the ten payroll files:
//   _sp_ProceseazaXML(@FCO)   spreads the file the session holds in xx_XML
//                             over the ten files impD112_PVP11201 ..
//                             impD112_PVP11210, each with the columns of its
//                             file, kept as the session's lines;
//   get_csvFormat(@schemaname, @tablename, @header)
//                             one of the ten files as comma-separated lines
//                             (column CSV), the header first when @header is
//                             "Y"; the files are the caller's session's and
//                             no other table is answered.
// The file is read with a stream reader that takes no document type
// declaration, so no entity of the file is ever expanded or fetched.
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "d112/database/D112Csv.h"
#include "d112/database/D112Procedures.h"
#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"

namespace pv::database::d112 {

using namespace pv::database::procedures;
using pv::d112::CsvLayout;
using pv::d112::CsvSection;
using pv::d112::XmlAttributeSource;
using pv::d112::XmlLevel;
using pv::db::Connection;
using pv::db::DbError;

// Named (not anonymous): the library builds in unity batches, where
// anonymous namespaces of several files meet.
namespace xml_split {

// The rows of the ten files as they are read.
struct SplitFile {
    QStringList header;
    QHash<QString, int> columnOf;
    QList<QStringList> rows;
    // The attributes the version has no field for, by row.
    QHash<int, QList<pv::d112::OtherAttribute>> others;
};

class Splitter {
public:
    Splitter(QList<CsvLayout> layouts, QString fco) : m_layouts(std::move(layouts)), m_fco(std::move(fco)) {}

    void read(const QString& text)
    {
        refuseOverlongAttribute(text);
        QXmlStreamReader xml(text);
        QStringList open;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::DTD:
                throw DbError(QStringLiteral("Fisierul XML contine o declaratie de tip de document, care nu este "
                                             "acceptata."));
            case QXmlStreamReader::EntityReference:
                throw DbError(QStringLiteral("Fisierul XML foloseste entitati nedeclarate."));
            case QXmlStreamReader::StartElement:
                // A declaration is a few levels deep; a file nested past
                // that is not one, and is not followed down.
                if (open.size() >= MaxDepth)
                    refuse(xml, QStringLiteral("elementele sunt imbricate pe mai mult de %1 niveluri.").arg(MaxDepth));
                start(xml, open);
                open << xml.name().toString();
                break;
            case QXmlStreamReader::EndElement:
                // The person's own element ends him (not one of its parts,
                // the detachment's det1).
                if (const CsvSection* s = m_sectionOf.value(xml.name().toString());
                    s && s->level == XmlLevel::Person && s->name == xml.name())
                    m_person.clear();
                open.removeLast();
                break;
            default:
                break;
            }
        }
        if (xml.hasError())
            throw DbError(QStringLiteral("Fisierul XML nu este corect (linia %1, coloana %2): %3")
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(xml.errorString()));
        if (!m_layout)
            throw DbError(QStringLiteral("Fisierul XML nu contine nicio declaratie."));
        // A file whose elements carry attributes the version has no field
        // for keeps them in a last column.
        for (SplitFile& f : m_files) {
            if (f.others.isEmpty())
                continue;
            f.header << QString::fromLatin1(pv::d112::kCsvOtherAttributes);
            for (int r = 0; r < f.rows.size(); ++r)
                f.rows[r] << pv::d112::otherAttributesText(f.others.value(r));
        }
    }

    const CsvLayout& layout() const { return *m_layout; }
    const SplitFile& file(int slot) const { return m_files[slot]; }

    // The deepest nesting a declaration file is read to, and the longest
    // attribute value taken (the longest field of the form is far shorter).
    static constexpr int MaxDepth = 16;
    static constexpr int MaxAttributeLength = 1000;

private:
    // The stream reader takes a start tag whole before it hands over its
    // attributes: a value of a hundred million characters would be read to
    // its end, for a minute, before its length is looked at. The text is
    // first walked as far as its first value over the limit (an entity or
    // character reference counted as the one character it stands for), and
    // refused there, naming the line, the attribute and its element;
    // comments, processing instructions and CDATA are passed over.
    static void refuseOverlongAttribute(const QString& text)
    {
        const qsizetype n = text.size();
        int line = 1;
        const auto skipTo = [&](qsizetype from, QStringView end) {
            const qsizetype at = text.indexOf(end, from);
            const qsizetype to = at < 0 ? n : at + end.size();
            line += int(QStringView(text).mid(from, to - from).count(QLatin1Char('\n')));
            return to;
        };
        for (qsizetype i = 0; i < n;) {
            const QChar c = text[i];
            if (c == QLatin1Char('\n'))
                ++line;
            if (c != QLatin1Char('<')) {
                ++i;
                continue;
            }
            const QStringView rest = QStringView(text).mid(i);
            if (rest.startsWith(u"<!--")) {
                i = skipTo(i + 4, u"-->");
                continue;
            }
            if (rest.startsWith(u"<![CDATA[")) {
                i = skipTo(i + 9, u"]]>");
                continue;
            }
            if (rest.startsWith(u"<?")) {
                i = skipTo(i + 2, u"?>");
                continue;
            }
            if (rest.startsWith(u"<!") || rest.startsWith(u"</")) {
                ++i;
                continue;
            }
            // A start tag: its name, then name="value" pairs up to ">".
            qsizetype j = i + 1;
            while (j < n && !text[j].isSpace() && text[j] != QLatin1Char('>') && text[j] != QLatin1Char('/'))
                ++j;
            const QString element = text.mid(i + 1, j - i - 1);
            QString attribute;
            qsizetype nameStart = -1;
            while (j < n && text[j] != QLatin1Char('>')) {
                const QChar t = text[j];
                if (t == QLatin1Char('\n'))
                    ++line;
                if (t == QLatin1Char('"') || t == QLatin1Char('\'')) {
                    qsizetype k = j + 1;
                    int length = 0;
                    while (k < n && text[k] != t) {
                        if (text[k] == QLatin1Char('\n'))
                            ++line;
                        if (text[k] == QLatin1Char('&')) {
                            const qsizetype semi = text.indexOf(QLatin1Char(';'), k);
                            k = semi < 0 || semi - k > 12 ? k + 1 : semi + 1;
                        } else {
                            ++k;
                        }
                        if (++length > MaxAttributeLength)
                            throw DbError(QStringLiteral("Fisierul XML, linia %1: atributul %2 al elementului %3 are "
                                                         "peste %4 de caractere.")
                                              .arg(line)
                                              .arg(attribute, element)
                                              .arg(MaxAttributeLength));
                    }
                    j = k + 1;
                    nameStart = -1;
                    continue;
                }
                if (t.isSpace() || t == QLatin1Char('=')) {
                    if (nameStart >= 0)
                        attribute = text.mid(nameStart, j - nameStart);
                    nameStart = -1;
                } else if (nameStart < 0) {
                    nameStart = j;
                }
                ++j;
            }
            i = j;
        }
    }

    [[noreturn]] void refuse(const QXmlStreamReader& xml, const QString& text) const
    {
        throw DbError(QStringLiteral("Fisierul XML, linia %1: %2").arg(xml.lineNumber()).arg(text));
    }

    void start(QXmlStreamReader& xml, const QStringList& open)
    {
        const QString name = xml.name().toString();
        if (open.isEmpty()) {
            root(xml);
            return;
        }
        if (open.size() == 1 && name == m_layout->employerElement) {
            attributes(xml, m_header, m_headerRow, m_layout->sections.first(), name);
            m_cif = value(1, m_header, QString::fromLatin1(pv::d112::kCsvFiscalCode));
            return;
        }
        const CsvSection* s = m_sectionOf.value(name);
        if (!s)
            refuse(xml, QStringLiteral("elementul %1 nu face parte din versiunea %2 a declaratiei.")
                            .arg(name, m_layout->version));
        if (s->level == XmlLevel::PersonSection && m_person.isEmpty())
            refuse(xml, QStringLiteral("elementul %1 nu este in elementul unui asigurat.").arg(name));
        if (s->level == XmlLevel::EmployerSection && !open.contains(m_layout->employerElement) &&
            open.size() != 1)
            refuse(xml, QStringLiteral("elementul %1 nu este la locul lui.").arg(name));
        SplitFile& f = m_files[s->slot];
        // The elements of one row (C1 .. C5 of a section) fill the same line
        // until one repeats.
        // A person's parts (det1) complete his own row.
        const QString sectionKey =
            s->level == XmlLevel::Person ? s->name : s->name + QLatin1Char('/') + m_person;
        int rowIndex = m_openRow.value(sectionKey, -1);
        const bool split = std::any_of(s->attributes.cbegin(), s->attributes.cend(),
                                       [](const XmlAttributeSource& a) { return !a.element.isEmpty(); });
        if (!split || rowIndex < 0 || m_rowElements[sectionKey].contains(name)) {
            QStringList row;
            for (int i = 0; i < f.header.size(); ++i)
                row << QString();
            f.rows << row;
            rowIndex = int(f.rows.size()) - 1;
            m_openRow.insert(sectionKey, rowIndex);
            m_rowElements[sectionKey].clear();
            QStringList& r = f.rows.last();
            set(f, r, QString::fromLatin1(pv::d112::kCsvPeriod), QString::number(m_period));
            set(f, r, QString::fromLatin1(pv::d112::kCsvFiscalCode), m_cif);
            set(f, r, QString::fromLatin1(pv::d112::kCsvSection), s->name);
            if (s->level == XmlLevel::PersonSection)
                set(f, r, QString::fromLatin1(pv::d112::kCsvPerson), m_person);
        }
        m_rowElements[sectionKey].insert(name);
        attributes(xml, f.rows[rowIndex], rowIndex, *s, name);
        if (s->level == XmlLevel::Person) {
            m_person = value(s->slot, f.rows[rowIndex], QString::fromLatin1(pv::d112::kCsvPerson));
            if (m_person.isEmpty())
                refuse(xml, QStringLiteral("asiguratul nu are numar (%1).").arg(QString::fromLatin1(pv::d112::kCsvPerson)));
        }
    }

    void root(QXmlStreamReader& xml)
    {
        const QString ns = xml.namespaceUri().toString();
        QList<const CsvLayout*> candidates;
        for (const CsvLayout& l : m_layouts)
            if (l.rootNamespace == ns && l.rootElement == xml.name())
                candidates << &l;
        if (candidates.isEmpty())
            refuse(xml, QStringLiteral("nu este o declaratie D112 cunoscuta (elementul %1, spatiul de nume \"%2\").")
                            .arg(xml.name().toString(), ns));
        // The period names the version among those of the namespace.
        for (const CsvLayout* l : candidates) {
            int an = 0, luna = 0;
            for (const XmlAttributeSource& a : l->sections.first().attributes) {
                if (!a.element.isEmpty())
                    continue;
                const QString col = a.column.mid(a.column.indexOf(QLatin1Char('.')) + 1);
                const QString v = xml.attributes().value(a.attribute).toString();
                // Range-checked before any arithmetic: a year of ten digits
                // would overflow the period's number.
                bool ok = false;
                const int n = v.trimmed().toInt(&ok);
                if (col.compare(QLatin1String("An"), Qt::CaseInsensitive) == 0)
                    an = ok && n >= 1900 && n <= 9999 ? n : 0;
                else if (col.compare(QLatin1String("Luna"), Qt::CaseInsensitive) == 0)
                    luna = ok && n >= 1 && n <= 12 ? n : 0;
            }
            if (an > 0 && luna >= 1 && luna <= 12 && l->covers(an * 100 + luna)) {
                m_layout = l;
                m_period = an * 100 + luna;
                break;
            }
        }
        if (!m_layout)
            refuse(xml, QStringLiteral("luna declaratiei nu corespunde versiunii formularului (spatiul de nume \"%1\").")
                            .arg(ns));
        for (int slot = 1; slot <= 10; ++slot) {
            SplitFile& f = m_files[slot];
            f.header = m_layout->header(slot);
            for (int i = 0; i < f.header.size(); ++i)
                f.columnOf.insert(f.header[i], i);
        }
        for (const CsvSection& s : m_layout->sections) {
            if (s.level == XmlLevel::Root)
                continue;
            m_sectionOf.insert(s.name, &s);
            for (const XmlAttributeSource& a : s.attributes)
                if (!a.element.isEmpty())
                    m_sectionOf.insert(a.element, &s);
        }
        SplitFile& f = m_files[1];
        for (int i = 0; i < f.header.size(); ++i)
            m_header << QString();
        set(f, m_header, QString::fromLatin1(pv::d112::kCsvPeriod), QString::number(m_period));
        set(f, m_header, QString::fromLatin1(pv::d112::kCsvFirmCode), m_fco);
        f.rows << QStringList();  // the header row, completed by the employer
        m_headerRow = 0;
        attributes(xml, m_header, m_headerRow, m_layout->sections.first(), QString());
    }

    // The attributes of an element into the row of its file; one the
    // version has no field for is kept beside the row, in the order read.
    void attributes(QXmlStreamReader& xml, QStringList& row, int rowIndex, const CsvSection& s, const QString& element)
    {
        SplitFile& f = m_files[s.slot];
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            if (!a.namespaceUri().isEmpty())
                continue;  // xsi:schemaLocation and the like are not the form's
            const QString name = a.name().toString();
            bool known = false;
            for (const XmlAttributeSource& src : s.attributes) {
                const bool here = s.level == XmlLevel::Root ? (element.isEmpty() ? src.element.isEmpty()
                                                                                  : src.element == element)
                                                            : (src.element.isEmpty() ? element == s.name
                                                                                     : src.element == element);
                if (here && src.attribute == name) {
                    known = true;
                    break;
                }
            }
            if (known)
                set(f, row, name, a.value().toString());
            else
                f.others[rowIndex].append(
                    {element.isEmpty() ? m_layout->rootElement : element, name, a.value().toString()});
        }
        if (&row == &m_header)
            f.rows[m_headerRow] = m_header;
    }

    static void set(SplitFile& f, QStringList& row, const QString& column, const QString& value)
    {
        const auto it = f.columnOf.constFind(column);
        if (it != f.columnOf.constEnd())
            row[*it] = value;
    }
    QString value(int slot, const QStringList& row, const QString& column) const
    {
        const auto it = m_files[slot].columnOf.constFind(column);
        return it == m_files[slot].columnOf.constEnd() ? QString() : row[*it];
    }

    QList<CsvLayout> m_layouts;
    QString m_fco;
    const CsvLayout* m_layout = nullptr;
    int m_period = 0;
    QString m_cif, m_person;
    QStringList m_header;
    int m_headerRow = 0;
    SplitFile m_files[11];
    QHash<QString, const CsvSection*> m_sectionOf;
    QHash<QString, int> m_openRow;
    QHash<QString, QSet<QString>> m_rowElements;
};

// The slot of one of the ten split files named as a table
// ("impD112_PVP11203"); 0 for any other name.
int splitSlotOf(const QString& table)
{
    for (int slot = 1; slot <= 10; ++slot)
        if (table.compare(QStringLiteral("impD112_") + pv::d112::csvSlotCode(slot), Qt::CaseInsensitive) == 0)
            return slot;
    return 0;
}

// _sp_ProceseazaXML(@FCO)
void proceseazaXml(ProcCall& call)
{
    auto& con = call.connection();
    const QString fco = call.inString(QStringLiteral("@FCO")).trimmed();
    static const QRegularExpression threeDigits(QStringLiteral("^[0-9]{3}$"));
    if (!threeDigits.match(fco).hasMatch())
        throw DbError(QStringLiteral("Codul firmei nu este introdus corect, trebuie sa fie din 3 cifre."));
    const pv::db::Params session = params({{QStringLiteral("ses"), con.sessionId()}});
    const auto stored = con.select(QStringLiteral("select XMLBody from xx_XML where Sesiune = :ses"), session);
    if (stored.rowCount() != 1 || stored.rows[0][0].toString().trimmed().isEmpty())
        throw DbError(QStringLiteral("Nu exista un fisier XML de procesat."));

    SweepEndedImports(con);
    Splitter splitter(pv::d112::csvLayouts(), fco);
    splitter.read(stored.rows[0][0].toString());

    // The session's earlier split goes; another session's stays.
    con.execute(QStringLiteral("delete from impD112_Linii where Sesiune = :ses"), session);
    const QString insert = QStringLiteral("insert into impD112_Linii (Sesiune, Slot, IdRand, CSV) "
                                          "values (:ses, :s, :r, :c)");
    for (int slot = 1; slot <= 10; ++slot) {
        const SplitFile& f = splitter.file(slot);
        for (const QString& column : f.header)
            if (!pv::d112::isPlainSqlName(column))
                throw DbError(QStringLiteral("Nume de coloana invalid: %1").arg(column));
        for (int r = 0; r <= f.rows.size(); ++r) {
            pv::db::Params p = session;
            p.set(QStringLiteral("s"), slot);
            p.set(QStringLiteral("r"), r);
            p.set(QStringLiteral("c"), pv::d112::csvLine(r == 0 ? f.header : f.rows[r - 1]));
            con.execute(insert, p);
        }
    }
}

// get_csvFormat: the lines of one of the split's ten files of the caller's
// session, in their order, the header first when asked.
void csvFormat(ProcCall& call)
{
    auto& con = call.connection();
    const QString schema = call.inString(QStringLiteral("@schemaname")).trimmed();
    if (!schema.isEmpty() && schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("get_csvFormat: schema %1 nu exista.").arg(schema));
    const QString name = call.inString(QStringLiteral("@tablename")).trimmed();
    if (!pv::d112::isPlainSqlName(name))
        throw DbError(QStringLiteral("get_csvFormat: nume de tabela invalid: %1").arg(name));
    const bool header =
        call.inString(QStringLiteral("@header")).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    // Only the split's own files: the procedure is reachable from the
    // import of any user, and any other table (the users' password hashes
    // among them) is none of its business.
    const int slot = splitSlotOf(name);
    if (!slot)
        throw DbError(QStringLiteral("get_csvFormat: tabela %1 nu este un fisier al importului D112.").arg(name));
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("CSV"), FieldType::Memo, 0}};
    const auto lines = con.select(QStringLiteral("select IdRand, CSV from impD112_Linii "
                                                 "where Sesiune = :ses and Slot = :s order by IdRand"),
                                  params({{QStringLiteral("ses"), con.sessionId()}, {QStringLiteral("s"), slot}}));
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Tabela %1 nu exista.").arg(name));
    for (const auto& r : lines.rows)
        if (header || r[0].toInt() > 0)
            rs.rows.append({r[1].toString()});
    call.setResult(std::move(rs));
}

} // namespace xml_split

void registerXmlToCsvProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(def("_sp_ProceseazaXML", {in("@FCO", FieldType::String, 10)}, xml_split::proceseazaXml));
    reg.add(def("get_csvFormat",
                {in("@schemaname", FieldType::String, 128), in("@tablename", FieldType::String, 128),
                 in("@header", FieldType::String, 1)},
                xml_split::csvFormat));
}

} // namespace pv::database::d112
