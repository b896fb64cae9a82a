/*
 * Turns a spreadsheet file into a list of sheets of plain cell values. Workbook::Open chooses
 * between three readers by the first bytes of the file, or by its extension for text, and each
 * reader places its cells through Put, so that empty cells and short rows look the same whatever
 * the format. The .xlsx reader must load the workbook's relationships first, then the shared
 * strings, then the worksheets, because each step looks things up in the one before. Failures
 * leave through Fail as an exception, so a caller gets the whole workbook or none. The cell
 * conversions at the end interpret the values afterwards, and share the day serials with the
 * readers.
 */
#include "platform/xlsx/XlsxReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <stdexcept>
#include <zip.h>

namespace pv::xlsx {

namespace xlsxread {

// Ends the read by throwing. As it never returns, the code after a failed test may rely on what
// was tested, such as an index in range or an open handle.
[[noreturn]] void Fail(const QString& file, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(file, reason).toStdString());
}

// The zip archive of an .xlsx, closed with the reader.
class Archive {
public:
    // If opening fails, Fail throws out of the constructor and the destructor does not run, so
    // zip_close never sees a null archive. The error text is copied into `reason` before
    // zip_error_fini releases the structure that holds it.
    explicit Archive(const QString& file) : m_file(file)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
        if (!m_zip) {
            zip_error_t e;
            zip_error_init_with_code(&e, err);
            const QString reason = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            Fail(file, reason);
        }
    }
    ~Archive() { zip_close(m_zip); }
    // A copy would hold the same zip_t and close it a second time.
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Compares names without regard to case, as read() does, so a part found here is found there
    // too.
    bool has(const QString& entry) const
    {
        return zip_name_locate(m_zip, entry.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }
    QByteArray read(const QString& entry) const
    {
        const zip_int64_t index = zip_name_locate(m_zip, entry.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            Fail(m_file, QStringLiteral("lipseste partea %1").arg(entry));
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            Fail(m_file, QStringLiteral("partea %1 nu se poate deschide").arg(entry));
        QByteArray out;
        char buf[16384];
        zip_int64_t n;
        // zip_fread gives 0 at the end of the part and a negative number on an error. `n`
        // therefore outlives the loop: the entry is closed first, and only then does a negative
        // `n` become a failure, so the throw leaves no entry open.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
        if (n < 0)
            Fail(m_file, QStringLiteral("partea %1 este deteriorata").arg(entry));
        return out;
    }

private:
    QString m_file;
    zip_t* m_zip = nullptr;
};

// Spreadsheet programs write characters XML cannot carry as _xHHHH_.
QString DecodeEscapes(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    // Exactly four hex digits between the marks count as an escape; other text stays as it is.
    // Matches do not overlap, so an escaped underscore protects what follows: "_x005F_x0041_"
    // becomes "_x0041_", not "_A".
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// Drops a namespace prefix: "r:id" gives "id", and a name without a colon comes back whole.
QString LocalName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString();
}

// Finds an attribute by its local name, whatever prefix the file binds to the namespace. The first
// match wins; an absent attribute gives an empty string.
QString Attribute(const QXmlStreamAttributes& attributes, const char* local)
{
    for (const auto& a : attributes)
        if (LocalName(a.qualifiedName()) == QLatin1String(local))
            return a.value().toString();
    return {};
}

// Must follow each parsing loop: atEnd() also turns true on an XML error, so without this check a
// part broken halfway would pass for a shorter one.
void CheckXml(const QXmlStreamReader& x, const QString& file, const QString& part)
{
    if (x.hasError())
        Fail(file, QStringLiteral("partea %1 nu este XML valid (%2)").arg(part, x.errorString()));
}

// A part named by a relationship: relative to the folder of the part that
// names it, or absolute from the archive's root.
QString ResolveTarget(const QString& base, const QString& target)
{
    // Entries in the archive carry no leading slash, so "/xl/styles.xml" is looked up as
    // "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'));
    // Removes the file name of the naming part and keeps its folder: with base "xl/workbook.xml",
    // the target "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    parts.removeLast();
    for (const QString& p : target.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// "AB12" -> column 27 (0-based), row 11 (0-based).
bool ParseReference(QStringView ref, int& row, int& column)
{
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        // Column letters are a base-26 number whose digits run from 1 to 26, with no zero. For
        // "AB": A gives 1, then 1 * 26 + 2 = 28, which is column 27 counted from 0.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // Letters and a row number from 1 up are both required. On failure `row` and `column` keep the
    // values the caller gave them.
    if (i == 0 || !ok || r < 1)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// The text of an <si> or <is>: its own <t> or the <t> of each run, never
// the phonetic guide (<rPh>).
QString ReadRichText(QXmlStreamReader& x)
{
    // The reader must stand on the opening <si> or <is>. Its name is kept because the loop ends at
    // the closing tag of the same name, which leaves the caller's loop just past this text.
    const QString end = x.name().toString();
    QString text;
    // Counts the open <rPh> elements, since a phonetic guide has a <t> of its own that must not
    // join the text.
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return DecodeEscapes(text);
}

// Stores a value and grows the grid only as far as needed: a first value at row 2, column 3 makes
// three rows, the last with four cells. Empty values are dropped before any growth, which is what
// makes a row end at its last cell with a value.
void Put(ReadSheet& sheet, int row, int column, const QVariant& value)
{
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    while (sheet.rows.size() <= row)
        sheet.rows.append(QVariantList());
    QVariantList& cells = sheet.rows[row];
    while (cells.size() <= column)
        cells.append(QVariant());
    cells[column] = value;
}

void ReadWorksheet(const QString& file, const QString& part, const QByteArray& xml, const QStringList& shared,
                   ReadSheet& out)
{
    QXmlStreamReader x(xml);
    // The position of the last row and cell seen, -1 before the first. Both the row number and the
    // cell reference may be left out of the file, and the position then counts on from here.
    int row = -1, column = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            // A row without a usable number follows the previous one; after row index 4 it becomes
            // 5.
            row = ok && r >= 1 ? r - 1 : row + 1;
            column = -1;
        } else if (x.name() == QLatin1String("c")) {
            const auto a = x.attributes();
            // The defaults for a cell without a reference: the current row, next column. A
            // reference replaces both, so a cell after "C5" without one lands in D5.
            int r = row, c = column + 1;
            if (a.hasAttribute(QLatin1String("r")) && !ParseReference(a.value(QLatin1String("r")), r, c))
                Fail(file, QStringLiteral("referinta de celula gresita %1 in %2")
                               .arg(a.value(QLatin1String("r")).toString(), part));
            // A cell met before any row, and without a reference, goes to the first row.
            if (r < 0)
                r = 0;
            row = r;
            column = c;
            const QString type = a.value(QLatin1String("t")).toString();
            QString raw;
            QVariant value;
            bool haveInline = false;
            // Reads up to the closing </c>, because the type on the cell can only be applied once
            // its <v> or <is> is known. A formula's text is passed over, and only its stored
            // result is taken.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("v"))
                    raw = x.readElementText();
                else if (x.name() == QLatin1String("is")) {
                    value = ReadRichText(x);
                    haveInline = true;
                }
            }
            if (haveInline) {
                // an inline string
            } else if (type == QLatin1String("s")) {
                // The <v> of this type is a position in the shared strings, not the text itself. A
                // position outside the list fails the read rather than giving an empty cell.
                bool ok = false;
                const int index = raw.toInt(&ok);
                if (!raw.isEmpty() && (!ok || index < 0 || index >= shared.size()))
                    Fail(file, QStringLiteral("textul %1 al celulei %2 lipseste").arg(raw).arg(c + 1));
                if (!raw.isEmpty())
                    value = shared[index];
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                // A formula's text result, or an error such as "#DIV/0!", which is kept as text.
                value = DecodeEscapes(raw);
            } else if (type == QLatin1String("b")) {
                if (!raw.isEmpty())
                    value = raw.trimmed() == QLatin1String("1") || raw.trimmed() == QLatin1String("true");
            } else if (type == QLatin1String("d")) {
                if (!raw.isEmpty()) {
                    // An ISO date becomes a serial like the other dates, so 2024-01-15 is stored
                    // as 45306. A text that does not parse is kept as written.
                    const QDateTime when = QDateTime::fromString(raw, Qt::ISODate);
                    value = when.isValid() ? QVariant(DateTimeToSerial(when)) : QVariant(raw);
                }
            } else if (!raw.isEmpty()) {
                bool ok = false;
                // No type, or any type not handled above, means a number. It is parsed with a
                // decimal point whatever the user's locale.
                const double number = raw.trimmed().toDouble(&ok);
                if (!ok)
                    Fail(file, QStringLiteral("numarul %1 din %2 nu se poate citi").arg(raw, part));
                value = number;
            }
            Put(out, row, column, value);
        }
    }
    CheckXml(x, file, part);
}

QList<ReadSheet> ReadXlsx(const QString& file)
{
    const Archive zip(file);
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.has(workbookPart))
        Fail(file, QStringLiteral("nu este un registru de calcul (lipseste %1)").arg(workbookPart));

    // Relationships of the workbook: sheet ids -> parts, and the shared strings.
    QHash<QString, QString> targets;
    // The shared strings part is known by the end of its relationship type, since the beginning of
    // that address differs between the transitional and strict forms of the format. If no
    // relationship names it, the usual path is tried below.
    QString sharedPart;
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (zip.has(relsPart)) {
        QXmlStreamReader x(zip.read(relsPart));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")) {
                const auto a = x.attributes();
                const QString target = ResolveTarget(workbookPart, a.value(QLatin1String("Target")).toString());
                targets.insert(a.value(QLatin1String("Id")).toString(), target);
                if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
                    sharedPart = target;
            }
        CheckXml(x, file, relsPart);
    }
    if (sharedPart.isEmpty() && zip.has(QStringLiteral("xl/sharedStrings.xml")))
        sharedPart = QStringLiteral("xl/sharedStrings.xml");

    QStringList shared;
    if (!sharedPart.isEmpty()) {
        // Cells refer to these strings by position, so an empty <si> must still take its place in
        // the list.
        QXmlStreamReader x(zip.read(sharedPart));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                shared << ReadRichText(x);
        CheckXml(x, file, sharedPart);
    }

    QList<ReadSheet> sheets;
    QXmlStreamReader x(zip.read(workbookPart));
    QList<QPair<QString, QString>> listed; // name, part
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet")) {
            const auto a = x.attributes();
            // The relationship id is normally written with a prefix, as "r:id", hence the lookup
            // by local name; "sheetId" is a different name and does not match.
            const QString id = Attribute(a, "id");
            QString part = targets.value(id);
            // When the relationship is missing, the part is guessed from the sheet's place in the
            // list: the first is sheet1.xml, the second sheet2.xml.
            if (part.isEmpty())
                part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(listed.size() + 1);
            listed.append({a.value(QLatin1String("name")).toString(), part});
        }
    CheckXml(x, file, workbookPart);
    for (const auto& [name, part] : listed) {
        ReadSheet sheet;
        sheet.name = name;
        // A chart sheet or a dialog sheet has no cells to read.
        if (part.contains(QLatin1String("/worksheets/")) && zip.has(part))
            ReadWorksheet(file, part, zip.read(part), shared, sheet);
        // A sheet without readable cells is added too, so names and order stay those of the
        // workbook.
        sheets.append(sheet);
    }
    return sheets;
}

// Converts a cell to the types the .xlsx reader gives: integers become doubles and dates become
// serials. Texts are copied into a QString, so the result does not depend on the open workbook.
QVariant FreeXlValue(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return DateTimeToSerial(QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate)
                                    .startOfDay());
    case FREEXL_CELL_DATETIME:
        return DateTimeToSerial(QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case FREEXL_CELL_TIME: {
        const QTime t = QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
        // A time alone is a fraction of a day: 06:00:00 is 21600000 / 86400000 = 0.25.
        return t.isValid() ? QVariant(t.msecsSinceStartOfDay() / 86400000.0) : QVariant();
    }
    default:
        return {};
    }
}

QList<ReadSheet> ReadXls(const QString& file)
{
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(file).constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        Fail(file, rc == FREEXL_BIFF_OBFUSCATED ? QStringLiteral("registrul este protejat cu parola")
                                                : QStringLiteral("registrul .xls este deteriorat (cod %1)").arg(rc));
    }
    // Closes the workbook on every way out from here, including the exceptions Fail throws in the
    // loops below.
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        Fail(file, QStringLiteral("foile registrului nu se pot citi"));
    QList<ReadSheet> sheets;
    for (unsigned short s = 0; s < count; ++s) {
        ReadSheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The library reads dimensions and cells from the active worksheet, so the selection must
        // come before both calls.
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            Fail(file, QStringLiteral("foaia %1 nu se poate citi").arg(sheet.name));
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    Fail(file, QStringLiteral("celula %1:%2 a foii %3 nu se poate citi").arg(r + 1).arg(c + 1).arg(sheet.name));
                Put(sheet, int(r), int(c), FreeXlValue(v));
            }
        sheets.append(sheet);
    }
    return sheets;
}

// Comma-separated values, as spreadsheet programs save a sheet.
QList<ReadSheet> ReadCsv(const QString& file, const QByteArray& bytes)
{
    QByteArray data = bytes;
    // The byte order mark would otherwise become part of the first cell, or keep a quote there
    // from opening.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    // The decoder records an error when bytes are not valid UTF-8, and the same data is then
    // decoded again from the start. Latin-1 steps in where Qt has no Windows-1250 codec.
    if (utf8.hasError()) {
        QStringDecoder cp1250("windows-1250");
        text = cp1250.isValid() ? cp1250.decode(data) : QString::fromLatin1(data);
    }
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    QChar separator = QLatin1Char(';');
    // Starts below zero so that ';' is taken even when the line has no separator. Only a higher
    // count replaces it, so a tie keeps the earlier one: "a;b,c" is split at ';', "a,b,c;d" at
    // ','.
    qsizetype best = -1;
    for (const QChar c : {QChar(QLatin1Char(';')), QChar(QLatin1Char(',')), QChar(QLatin1Char('\t'))})
        if (firstLine.count(c) > best) {
            best = firstLine.count(c);
            separator = c;
        }
    ReadSheet sheet;
    sheet.name = QStringLiteral("Sheet1");
    int row = 0, column = 0;
    QString cell;
    // `quoted` is true between the quotes; `wasQuoted` lasts until the cell ends, so that blanks
    // inside quotes are kept while those of an unquoted cell are trimmed.
    bool quoted = false, wasQuoted = false;
    const auto endCell = [&] {
        Put(sheet, row, column, wasQuoted ? cell : cell.trimmed());
        cell.clear();
        wasQuoted = false;
        ++column;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Two quotes inside a quoted cell stand for one, so "a ""b""" between its outer
                // quotes reads as a "b". A single one closes the quoting. Separators and line ends
                // met while quoted belong to the cell.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += ch;
                    ++i;
                } else
                    quoted = false;
            } else
                cell += ch;
        } else if (ch == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            // A quote opens quoting only when nothing but blanks came before it in the cell, and
            // those blanks are dropped. Further on it is an ordinary character, as in 5" pipe.
            quoted = wasQuoted = true;
            cell.clear();
        } else if (ch == separator) {
            endCell();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // CR LF is one line end; counted as two, it would put an empty row after each line.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endCell();
            // Put adds nothing for an empty line, so its row is added here and the rows after it
            // keep their numbers.
            if (sheet.rows.size() <= row)
                sheet.rows.append(QVariantList());
            ++row;
            column = 0;
        } else
            cell += ch;
    }
    if (quoted)
        Fail(file, QStringLiteral("randul %1 are ghilimele neinchise").arg(row + 1));
    // The last line may lack a line end. After a file that does end with one, `cell` is empty and
    // `column` is 0, so no extra cell is made.
    if (!cell.isEmpty() || column > 0)
        endCell();
    return {sheet};
}

} // namespace xlsxread

// Judges by the text form, so the number 0 and the Boolean false are not blank.
bool CellIsBlank(const QVariant& cell)
{
    return !cell.isValid() || cell.isNull() || cell.toString().trimmed().isEmpty();
}

// Callers must go by the return value: `out` may be overwritten even when the result is false.
bool CellToNumber(const QVariant& cell, double& out)
{
    if (CellIsBlank(cell) || cell.typeId() == QMetaType::Bool)
        return false;
    if (cell.typeId() == QMetaType::Double) {
        out = cell.toDouble();
        return std::isfinite(out);
    }
    QString text = cell.toString().trimmed().remove(QLatin1Char(' '));
    bool ok = false;
    out = text.toDouble(&ok);
    // The decimal comma is tried only after the plain reading fails. "1.234,56" loses its point
    // and becomes 1234.56, but "1.234" already reads as 1.234, so a point alone is never taken as
    // a thousands mark.
    if (!ok && text.contains(QLatin1Char(','))) {
        text.remove(QLatin1Char('.'));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        out = text.toDouble(&ok);
    }
    return ok && std::isfinite(out);
}

bool CellToDateTime(const QVariant& cell, QDateTime& out)
{
    if (CellIsBlank(cell))
        return false;
    // Only a double is taken as a serial; a text such as "45306" matches none of the formats below
    // and gives false.
    if (cell.typeId() == QMetaType::Double) {
        out = SerialToDateTime(cell.toDouble());
        return out.isValid();
    }
    const QString text = cell.toString().trimmed();
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd.MM.yyyy HH:mm:ss",
                               "dd.MM.yyyy HH:mm", "dd/MM/yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        // The whole text must fit a format. Day comes before month in the forms with points and
        // slashes, so "05/03/2024" is the 5th of March.
        out = QDateTime::fromString(text, QLatin1String(format));
        if (out.isValid())
            return true;
    }
    return false;
}

Workbook Workbook::Open(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        xlsxread::Fail(fileName, f.errorString());
    const QByteArray head = f.read(8);
    // The signature has been read from `f`, so it goes back to the start for ReadCsv's readAll().
    // The other two readers open the file again by name.
    f.seek(0);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    Workbook out;
    out.m_fileName = fileName;
    // Must come before the signature test: an .ods is a zip as well and would be taken for an
    // .xlsx.
    if (suffix == QLatin1String("ods"))
        xlsxread::Fail(fileName, QStringLiteral("registrele .ods nu se pot citi; salvati-l ca .xlsx"));
    if (head.startsWith("PK\x03\x04"))
        out.m_sheets = xlsxread::ReadXlsx(fileName);
    else if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        out.m_sheets = xlsxread::ReadXls(fileName);
    else if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        out.m_sheets = xlsxread::ReadCsv(fileName, f.readAll());
    else
        xlsxread::Fail(fileName, QStringLiteral("nu este un registru de calcul .xlsx, .xls sau .csv"));
    return out;
}

QStringList Workbook::sheetNames() const
{
    QStringList out;
    for (const ReadSheet& s : m_sheets)
        out << s.name;
    return out;
}

// The pointer leads into this Workbook's own list and is valid only while that lasts. If two names
// match, the first sheet wins.
const ReadSheet* Workbook::sheet(const QString& name) const
{
    for (const ReadSheet& s : m_sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Day 60 of the 1900 system is the 29th of February 1900 that never was:
// serials from 61 on count from 1899-12-30, those below from 1899-12-31.
QDateTime SerialToDateTime(double serial)
{
    // Serial 2958465 is 9999-12-31, so the first one refused is the day after.
    if (!std::isfinite(serial) || serial < 1 || serial >= 2958466)
        return {};
    double day = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - day) * 86400000.0));
    // Rounding can reach a full day, as with 1.9999999999, which must become the next midnight.
    // This comes before the base is chosen, because the carry may take day 60 to 61.
    if (ms >= 86400000) {
        day += 1;
        ms = 0;
    }
    // Serial 1 gives 1900-01-01 and 59 gives 1900-02-28. Both 60 and 61 give 1900-03-01, as the
    // false leap day has no date of its own.
    const QDate base = day >= 61 ? QDate(1899, 12, 30) : QDate(1899, 12, 31);
    return QDateTime(base.addDays(qint64(day)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double DateTimeToSerial(const QDateTime& when)
{
    // An invalid date gives 0, which SerialToDateTime refuses in turn.
    if (!when.isValid())
        return 0;
    qint64 day = QDate(1899, 12, 30).daysTo(when.date());
    // Takes back the leap day that dates before March 1900 have not passed: 1900-01-01 is 2 days
    // after the base and becomes 1, 1900-02-28 goes from 60 to 59, and 1900-03-01 stays 61. No
    // date gives 60.
    if (day < 61)
        day -= 1;
    return double(day) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace pv::xlsx
