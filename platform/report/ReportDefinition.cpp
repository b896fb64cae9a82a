/*
 * Turns report XML into a ReportDefinition and resolves report names to paths. loadReport reads
 * the bytes and hands them to parseReport, which runs one Parser: a single XML reader moves
 * forward through the document while nested read methods fill one shared definition. On
 * well-formed input a read method starts on its element's start tag, takes the attributes first
 * and leaves the reader on the matching end tag, which lets the caller's loop go on to the next
 * sibling. References are checked as they are met, so parameters and datasets have to stand before
 * the bands that use them. Problems surface as ReportError.
 */
#include "platform/report/ReportDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QSizeF>
#include <QXmlStreamReader>

#include "platform/db/Money.h"
#include "platform/db/Params.h"
#include "platform/format/FormatSettings.h"

namespace pv::report {

namespace {

class Parser {
public:
    Parser(const QByteArray& xml, const QString& fileName) : m_xml(xml), m_file(fileName) {}

    ReportDefinition run() {
        m_def.fileName = m_file;
        // Fallback name when <report> has no name attribute: "lists/sales.v2.rpt" gives
        // "sales.v2", since only the last extension is dropped.
        m_def.name = QFileInfo(m_file).completeBaseName();
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("se astepta elementul <report>, nu <%1>").arg(m_xml.name()));
                readReport();
                break;
            }
        }
        // Comes before the missing-element test because malformed XML can also end the loop
        // without a root element, and the reader's own message then says more.
        checkXml();
        if (!m_seenReport)
            fail(QStringLiteral("lipseste elementul <report>"));
        // Parameters, page header and page footer do not count as content. A dataset alone is
        // enough to pass.
        if (m_def.details.isEmpty() && m_def.datasets.isEmpty() && !m_def.reportHeader.present
            && !m_def.summary.present)
            fail(QStringLiteral("raportul nu are nicio sectiune"));
        return m_def;
    }

private:
    // Without an explicit line the message names the reader's current position. Callers that have
    // already read past the element they complain about pass the line they saved.
    [[noreturn]] void fail(const QString& what, qint64 line = -1) {
        throw ReportError(QStringLiteral("Fisierul raport %1, linia %2: %3")
                              .arg(m_file)
                              .arg(line >= 0 ? line : m_xml.lineNumber())
                              .arg(what));
    }
    // The reader does not throw: on a syntax error readNextStartElement just returns false, which
    // looks like the normal end of an element. Each loop or text read that could hide an error is
    // therefore followed, sooner or later, by this check.
    void checkXml() {
        if (m_xml.hasError())
            fail(QStringLiteral("XML invalid: %1").arg(m_xml.errorString()));
    }

    // The attributes belong to the current start tag, so attr, has and the helpers built on them
    // work only until the reader moves on. A missing attribute gives an empty string.
    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    // A value of blanks only counts as missing, and the result is trimmed, unlike that of attr.
    QString required(const char* name) {
        if (!has(name) || attr(name).trimmed().isEmpty())
            fail(QStringLiteral("elementul <%1> nu are atributul \"%2\"").arg(m_xml.name(), QLatin1String(name)));
        return attr(name).trimmed();
    }
    // A missing attribute returns def without any range check; a present one must lie within
    // -10000 to 10000, and above 0 when mustBePositive is set.
    double number(const char* name, double def, bool mustBePositive = false) {
        if (!has(name))
            return def;
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!ok || (mustBePositive && v <= 0) || v < -10000 || v > 10000)
            fail(QStringLiteral("atributul \"%1\" al elementului <%2> nu este un numar valid: \"%3\"")
                     .arg(QLatin1String(name), m_xml.name(), attr(name)));
        return v;
    }
    bool boolean(const char* name) {
        if (!has(name))
            return false;
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("atributul \"%1\" trebuie sa fie true sau false, nu \"%2\"")
                 .arg(QLatin1String(name), attr(name)));
    }
    void unexpected() { fail(QStringLiteral("element necunoscut <%1>").arg(m_xml.name())); }

    void readReport() {
        m_seenReport = true;
        if (has("name"))
            m_def.name = attr("name");
        if (has("page")) {
            const QString p = attr("page").trimmed().toUpper();
            QPageSize size;
            if (p == QLatin1String("A4"))
                size = QPageSize(QPageSize::A4);
            else if (p == QLatin1String("A5"))
                size = QPageSize(QPageSize::A5);
            else if (p == QLatin1String("A3"))
                size = QPageSize(QPageSize::A3);
            else if (p == QLatin1String("LETTER"))
                size = QPageSize(QPageSize::Letter);
            else
                fail(QStringLiteral("format de pagina necunoscut: \"%1\"").arg(attr("page")));
            // Named sizes are taken in portrait form, so A4 gives 210 by 297.
            const QSizeF mm = size.size(QPageSize::Millimeter);
            m_def.pageWidth = mm.width();
            m_def.pageHeight = mm.height();
        }
        // An explicit measure overrides the one from the named page, which serves as the default
        // here.
        m_def.pageWidth = number("page-width", m_def.pageWidth, true);
        m_def.pageHeight = number("page-height", m_def.pageHeight, true);
        // Has to follow both size sources because landscape swaps whatever they produced: A4
        // becomes 297 by 210, and an explicit page-width and page-height are swapped as well.
        if (has("orientation")) {
            const QString o = attr("orientation").trimmed().toLower();
            if (o == QLatin1String("landscape"))
                std::swap(m_def.pageWidth, m_def.pageHeight);
            else if (o != QLatin1String("portrait"))
                fail(QStringLiteral("orientare necunoscuta: \"%1\"").arg(attr("orientation")));
        }
        // The common margin is only the default for the four sides: margin="15" with
        // margin-left="20" gives 20 on the left and 15 elsewhere.
        const double margin = number("margin", 10);
        m_def.marginLeft = number("margin-left", margin);
        m_def.marginTop = number("margin-top", margin);
        m_def.marginRight = number("margin-right", margin);
        m_def.marginBottom = number("margin-bottom", margin);
        if (has("font"))
            m_def.fontFamily = attr("font");
        m_def.fontSize = number("font-size", m_def.fontSize, true);
        // Tested after the swap, so that the margins are compared with the final width and height.
        if (m_def.marginLeft + m_def.marginRight >= m_def.pageWidth
            || m_def.marginTop + m_def.marginBottom >= m_def.pageHeight)
            fail(QStringLiteral("marginile nu lasa loc pe pagina"));

        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("parameter"))
                readParameter();
            else if (n == QLatin1String("dataset"))
                readDataset();
            else if (n == QLatin1String("report-header"))
                readBand(m_def.reportHeader);
            else if (n == QLatin1String("page-header"))
                readBand(m_def.pageHeader);
            else if (n == QLatin1String("detail"))
                readDetail();
            else if (n == QLatin1String("summary"))
                readBand(m_def.summary);
            else if (n == QLatin1String("page-footer"))
                readBand(m_def.pageFooter);
            else
                unexpected();
        }
        checkXml();
        // On A4 with margins of 10 the usable height is 297 - 10 - 10 = 277, so a page header and
        // footer adding up to 277 or more are refused. Otherwise the layout would have no room for
        // body bands on any page.
        const double usable = m_def.pageHeight - m_def.marginTop - m_def.marginBottom;
        if (m_def.pageHeader.height + m_def.pageFooter.height >= usable)
            fail(QStringLiteral("antetul si subsolul de pagina nu lasa loc pe pagina"));
    }

    void readParameter() {
        ReportParameter p;
        p.name = required("name");
        // Names are stored without the prefix, so "@Client" and "Client" declare the same
        // parameter and the duplicate test below catches the pair.
        if (p.name.startsWith(QLatin1Char('@')))
            p.name.remove(0, 1);
        if (m_def.parameter(p.name))
            fail(QStringLiteral("parametrul \"%1\" este declarat de doua ori").arg(p.name));
        p.type = has("type") ? attr("type").trimmed().toLower() : QStringLiteral("string");
        static const QStringList types = {QStringLiteral("string"), QStringLiteral("integer"),
                                          QStringLiteral("money"), QStringLiteral("date")};
        // Must precede the default's conversion, whose last branch treats every remaining type as
        // a string.
        if (!types.contains(p.type))
            fail(QStringLiteral("tip de parametru necunoscut: \"%1\"").arg(p.type));
        // Converting here makes a bad default fail when the file is loaded, with its line, not
        // when the report runs. String defaults keep their blanks.
        if (has("default")) {
            p.hasDefault = true;
            const QString text = attr("default");
            if (p.type == QLatin1String("integer")) {
                bool ok = false;
                p.defaultValue = text.trimmed().toLongLong(&ok);
                if (!ok)
                    fail(QStringLiteral("valoarea implicita a parametrului \"%1\" nu este un numar intreg").arg(p.name));
            } else if (p.type == QLatin1String("money")) {
                auto m = Money::parse(text);
                if (!m)
                    fail(QStringLiteral("valoarea implicita a parametrului \"%1\" nu este o suma").arg(p.name));
                p.defaultValue = QVariant::fromValue(*m);
            } else if (p.type == QLatin1String("date")) {
                auto d = parseDate(text);
                if (!d)
                    fail(QStringLiteral("valoarea implicita a parametrului \"%1\" nu este o data").arg(p.name));
                p.defaultValue = *d;
            } else {
                p.defaultValue = text;
            }
        }
        m_def.parameters.append(p);
        m_xml.skipCurrentElement();
    }

    void readDataset() {
        ReportDataset d;
        // Saved now because readElementText moves the reader to the end tag, which for a long SQL
        // text is many lines further down.
        d.line = int(m_xml.lineNumber());
        d.name = required("name");
        if (m_def.dataset(d.name))
            fail(QStringLiteral("setul de date \"%1\" este declarat de doua ori").arg(d.name));
        // A child element inside <dataset> puts the reader into its error state, which checkXml
        // turns into a ReportError before the text is used.
        d.sql = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        checkXml();
        if (d.sql.isEmpty())
            fail(QStringLiteral("setul de date \"%1\" nu are SQL").arg(d.name), d.line);
        m_def.datasets.append(d);
    }

    void readDetail() {
        Detail det;
        det.dataset = required("dataset");
        // Only datasets read so far are known, hence the hint in the message to declare the
        // dataset before the band.
        if (!m_def.dataset(det.dataset))
            fail(QStringLiteral("setul de date \"%1\" nu este declarat (declarati-l inaintea benzii)").arg(det.dataset));
        // The detail's own band does not go through readBand, because its children mix items with
        // groups, so the flag and the height are set here.
        det.band.present = true;
        det.band.height = number("height", 0);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("group")) {
                Group g;
                g.field = required("field");
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == QLatin1String("group-header"))
                        readBand(g.header);
                    else if (m_xml.name() == QLatin1String("group-footer"))
                        readBand(g.footer);
                    else
                        unexpected();
                }
                // File order becomes nesting order: the first <group> is the outermost one, and
                // the layout relies on that when it decides which groups break.
                det.groups.append(g);
            } else if (!readItem(det.band)) {
                unexpected();
            }
        }
        m_def.details.append(det);
    }

    void readBand(Band& band) {
        // The present flag doubles as the duplicate check, which works because every Band starts
        // with it false.
        if (band.present)
            fail(QStringLiteral("sectiunea <%1> apare de doua ori").arg(m_xml.name()));
        band.present = true;
        band.height = number("height", 0);
        if (band.height < 0)
            fail(QStringLiteral("inaltimea sectiunii <%1> este negativa").arg(m_xml.name()));
        while (m_xml.readNextStartElement()) {
            if (!readItem(band))
                unexpected();
        }
    }

    // Returns false without moving the reader when the element is not an item, so the caller can
    // still try other names or report it by name. On true the item is in the band and the reader
    // is on its end tag.
    bool readItem(Band& band) {
        ReportItem it;
        const auto n = m_xml.name();
        if (n == QLatin1String("text"))
            it.kind = ItemKind::Text;
        else if (n == QLatin1String("field"))
            it.kind = ItemKind::Field;
        else if (n == QLatin1String("line"))
            it.kind = ItemKind::Line;
        else if (n == QLatin1String("frame"))
            it.kind = ItemKind::Frame;
        else
            return false;
        // Kept in the item because a column missing from the dataset is noticed only at layout,
        // when the reader is gone.
        it.line = int(m_xml.lineNumber());
        it.x = number("x", 0);
        it.y = number("y", 0);
        if (it.kind == ItemKind::Line) {
            // Lines are given by end points but stored as offsets, which may be zero or negative:
            // x=60 with x2=10 gives a width of -50. A missing x2 defaults to x, which makes a
            // vertical line.
            it.width = number("x2", it.x) - it.x;
            it.height = number("y2", it.y) - it.y;
        } else {
            it.width = number("width", 0);
            it.height = number("height", 0);
            if (it.width <= 0 || it.height <= 0)
                fail(QStringLiteral("elementul <%1> trebuie sa aiba latime si inaltime pozitive").arg(n));
        }
        it.lineWidth = number("line-width", 0.2);
        it.fontSize = number("font-size", 0);
        it.bold = boolean("bold");
        it.italic = boolean("italic");
        if (has("align")) {
            const QString a = attr("align").trimmed().toLower();
            if (a == QLatin1String("left"))
                it.align = Qt::AlignLeft;
            else if (a == QLatin1String("right"))
                it.align = Qt::AlignRight;
            else if (a == QLatin1String("center"))
                it.align = Qt::AlignHCenter;
            else
                fail(QStringLiteral("aliniere necunoscuta: \"%1\"").arg(attr("align")));
        }
        if (it.kind == ItemKind::Field) {
            it.source = required("source");
            // Lower case is needed because validFormat here and formatValue later compare exactly.
            it.format = attr("format").trimmed().toLower();
            if (!validFormat(it.format))
                fail(QStringLiteral("format necunoscut: \"%1\"").arg(attr("format")));
            it.grouped = boolean("grouped");
            const QString agg = attr("aggregate").trimmed().toLower();
            if (agg == QLatin1String("sum"))
                it.aggregate = Aggregate::Sum;
            else if (agg == QLatin1String("count"))
                it.aggregate = Aggregate::Count;
            else if (!agg.isEmpty())
                fail(QStringLiteral("functie de agregare necunoscuta: \"%1\"").arg(agg));
            // Parameters and named datasets can be checked already; a column cannot, since the
            // columns are known only once the SQL has run.
            if (it.source.startsWith(QLatin1Char('@'))) {
                if (!m_def.parameter(it.source.mid(1)))
                    fail(QStringLiteral("parametrul \"%1\" nu este declarat").arg(it.source));
            } else if (it.source.contains(QLatin1Char('.'))) {
                const QString ds = it.source.section(QLatin1Char('.'), 0, 0);
                if (!m_def.dataset(ds))
                    fail(QStringLiteral("setul de date \"%1\" nu este declarat").arg(ds));
            }
            // Amounts and numbers go to the right unless align says otherwise; 0 still means that
            // no alignment was given. "words" is text and falls through to the left default below.
            if (it.align == 0 && (it.format.startsWith(QLatin1String("money")) || it.format.startsWith(QLatin1String("number"))))
                it.align = Qt::AlignRight;
            m_xml.skipCurrentElement();
        } else if (it.kind == ItemKind::Text) {
            // The text is not trimmed, so blanks around the words are kept.
            it.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXml();
        } else {
            m_xml.skipCurrentElement();
        }
        if (it.align == 0)
            it.align = Qt::AlignLeft;
        band.items.append(it);
        return true;
    }

    static bool validFormat(const QString& f) {
        static const QStringList plain = {QString(), QStringLiteral("text"), QStringLiteral("date"),
                                          QStringLiteral("datetime"), QStringLiteral("money2"),
                                          QStringLiteral("money4"), QStringLiteral("words")};
        if (plain.contains(f))
            return true;
        // "number:2" leaves "2" after the seven characters of the prefix; 0 to 6 decimals are
        // accepted, and "number:" alone fails the conversion.
        if (f.startsWith(QLatin1String("number:"))) {
            bool ok = false;
            const int n = f.mid(7).toInt(&ok);
            return ok && n >= 0 && n <= 6;
        }
        return false;
    }

    QXmlStreamReader m_xml;
    QString m_file;
    ReportDefinition m_def;
    bool m_seenReport = false;
};

} // namespace

// Ignores case, so "Sales" and "SALES" cannot both be declared. The pointer leads into the list
// and is good only until the list changes.
const ReportDataset* ReportDefinition::dataset(const QString& name) const {
    for (const auto& d : datasets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

const ReportParameter* ReportDefinition::parameter(const QString& name) const {
    for (const auto& p : parameters)
        if (db::Params::sameName(p.name, name))
            return &p;
    return nullptr;
}

ReportDefinition parseReport(const QByteArray& xml, const QString& fileName) {
    return Parser(xml, fileName).run();
}

ReportDefinition loadReport(const QString& path) {
    QFile f(path);
    if (!f.exists())
        throw ReportError(QStringLiteral("Nu exista fisierul raport: %1").arg(QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Fisierul raport %1 nu poate fi citit: %2").arg(path, f.errorString()));
    return parseReport(f.readAll(), path);
}

// Cleans the joined path first and then tests that it still begins with the folder. With
// /srv/reports, "clients/../a.rpt" becomes /srv/reports/a.rpt and passes, while
// "../reports2/a.rpt" becomes /srv/reports2/a.rpt and is refused. The slash added to the base in
// the test is what tells reports2 from reports.
QString reportFileInFolder(const QString& folder, const QString& name) {
    QString relative = name.trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const bool drive = relative.size() >= 2 && relative.at(1) == QLatin1Char(':'); // "C:..." on any system
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    // The absolute test cannot be left to the prefix test: "/etc/a" joined to the base would clean
    // to a path inside the folder. A name of "." gives the base itself, which lacks the trailing
    // slash and is refused.
    if (relative.isEmpty() || drive || QDir::isAbsolutePath(relative) || !path.startsWith(base + QLatin1Char('/')))
        throw ReportError(QStringLiteral("Fisierul raport \"%1\" nu este in folderul de rapoarte!").arg(name));
    return path;
}

// Adds the extension itself, whereas reportFileInFolder expects a name that already has it.
QString reportFilePath(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + QStringLiteral(".rpt"));
}

} // namespace pv::report
