/*
 * Writes a report's result as dBase files, tab-separated text or a workbook, and lays it out as
 * pages for printing. The dBase and text exports take the columns of the raw result; the workbook
 * and the print layout take the columns passed in and ask the model for each row's colours and
 * font. WriteDbfFiles fixes field kinds and widths over the whole result before it writes, so its
 * part files share one structure. Both raw exports go through QSaveFile, which leaves an existing
 * file as it was when writing fails.
 */
#include "reports/catalogue/ReportExport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringEncoder>
#include <QtEndian>
#include <cmath>
#include <stdexcept>

#include "platform/db/Money.h"
#include "platform/xlsx/XlsxWriter.h"
#include "reports/catalogue/FRapoarteProc.h"

namespace pv::reports {

namespace exportdetail {

using pv::db::FieldType;

// A dBase field: its one-letter type, width and decimals.
struct DbfField {
    // The file header has 11 bytes for a name, the last one a terminating zero, hence the limit of
    // 10.
    QByteArray name; // up to 10 ASCII characters
    char type = 'C';
    // Stored in a single byte of the field descriptor, so it has to stay below 256.
    int width = 1;
    int decimals = 0;
};

// The kind of a column whose type the engine did not say: its first value's.
FieldType kindOf(const pv::db::ResultSet& rs, int c)
{
    // A declared type always wins. Otherwise the first non-null value decides for the whole
    // column, and later values of another type are not looked at.
    const FieldType declared = rs.columns[c].type;
    if (declared != FieldType::Unknown)
        return declared;
    for (const auto& row : rs.rows) {
        const QVariant& v = row.value(c);
        if (v.isNull() || !v.isValid())
            continue;
        if (v.userType() == qMetaTypeId<pv::Money>())
            return FieldType::Money;
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return FieldType::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return FieldType::Float;
        case QMetaType::Bool:
            return FieldType::Boolean;
        case QMetaType::QDate:
            return FieldType::Date;
        case QMetaType::QDateTime:
            return FieldType::DateTime;
        case QMetaType::QString:
            return FieldType::String;
        default:
            // Unknown makes WriteDbfFiles store the column as text and name it in textColumns,
            // unlike the String returned below for a column without values.
            return FieldType::Unknown;
        }
    }
    return FieldType::String; // no value at all: an empty text column
}

// Builds a name of at most 10 characters from the column's letters and digits plus its position.
// "Pret unitar" at position 3 gives PRET_UNI3. The position takes its room first: from 100 on,
// three digits leave only 7 characters for the text.
QByteArray fieldName(const QString& column, int position)
{
    const QByteArray number = QByteArray::number(position);
    QByteArray name;
    for (const QChar ch : column) {
        if (name.size() >= qMin(8, 10 - int(number.size())))
            break;
        // A character outside Latin-1 becomes 0 here and an accented letter falls outside the
        // ranges, so both end up as an underscore.
        const char c = ch.toLatin1();
        name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
    }
    return (name + number).toUpper();
}

// Windows-1250 has the cedilla forms of s and t, not the comma-below ones
// Romanian text is written with: they become their cedilla twins.
QByteArray toCp1250(QString text)
{
    // This has to happen before encoding, since the encoder has no byte for the comma-below
    // letters. Each replacement is one character for one, so text lengths stay the same.
    text.replace(QChar(0x0218), QChar(0x015E)).replace(QChar(0x0219), QChar(0x015F));
    text.replace(QChar(0x021A), QChar(0x0162)).replace(QChar(0x021B), QChar(0x0163));
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

// Formats without grouping and with a point as decimal sign. Money keeps its own decimal
// conversion and does not pass through double.
QString plainNumber(const QVariant& v, FieldType kind, int decimals)
{
    if (v.userType() == qMetaTypeId<pv::Money>())
        return v.value<pv::Money>().toString(decimals);
    if (kind == FieldType::Integer || kind == FieldType::SmallInt || kind == FieldType::LargeInt)
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    // Infinity and NaN have no dBase form; the empty text becomes a blank field in fitted().
    return std::isfinite(d) ? QString::number(d, 'f', decimals) : QString();
}

// Returns exactly `width` bytes, which the fixed record layout depends on: one byte too many would
// shift every later field. Text is cut at the end, but a number that is too long becomes
// asterisks, because a number cut short would read as a different one.
QByteArray fitted(QByteArray bytes, int width, bool right)
{
    if (bytes.size() > width)
        return right ? QByteArray(width, '*') : bytes.left(width);
    const QByteArray pad(width - bytes.size(), ' ');
    return right ? pad + bytes : bytes + pad;
}

// One dBase III file of rows [from, to) of the result.
void writeDbf(const QString& path, const pv::db::ResultSet& rs, const QList<DbfField>& fields,
              const QList<FieldType>& kinds, int from, int to)
{
    // The data goes to a temporary file that commit() renames into place. An exception before that
    // leaves the target untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const int count = to - from;
    // Starts at 1 for the deletion mark that precedes the fields of each record.
    int recordSize = 1;
    for (const auto& f : fields)
        recordSize += f.width;
    QByteArray head(32, '\0');
    const QDate today = QDate::currentDate();
    head[0] = 0x03;
    // dBase stores the year as an offset from 1900 in one byte, so 2024 is written as 124.
    head[1] = char(today.year() - 1900);
    head[2] = char(today.month());
    head[3] = char(today.day());
    qToLittleEndian<quint32>(quint32(count), head.data() + 4);
    // The header length covers the 32 fixed bytes, 32 for each field and the closing 0x0D: 97
    // bytes for two fields. Readers use it to find the first record, so it has to match what is
    // written below.
    qToLittleEndian<quint16>(quint16(32 + 32 * fields.size() + 1), head.data() + 8);
    qToLittleEndian<quint16>(quint16(recordSize), head.data() + 10);
    head[29] = char(0xC8); // language driver: Windows-1250
    for (const auto& f : fields) {
        QByteArray d(32, '\0');
        // At most 10 bytes are copied into a zeroed block, which leaves the terminating zero in
        // place.
        memcpy(d.data(), f.name.constData(), size_t(qMin<qsizetype>(10, f.name.size())));
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        head += d;
    }
    head += char(0x0D);
    file.write(head);
    QByteArray record;
    record.reserve(recordSize);
    for (int r = from; r < to; ++r) {
        record.clear();
        // A blank marks a live record; an asterisk would mark a deleted one.
        record += ' ';
        const auto& row = rs.rows[r];
        for (int c = 0; c < fields.size(); ++c) {
            const DbfField& f = fields[c];
            const QVariant v = row.value(c);
            const bool null = v.isNull() || !v.isValid();
            switch (f.type) {
            case 'N':
                // A null becomes an empty text and so a field of blanks, which keeps it apart from
                // a written 0.
                record += fitted(null ? QByteArray() : plainNumber(v, kinds[c], f.decimals).toLatin1(), f.width, true);
                break;
            case 'D': {
                const QDate d = null ? QDate()
                                     : v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
                // An empty date is eight blanks, which keeps the field at its width of 8.
                record += d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
                break;
            }
            case 'L':
                // The question mark is dBase's sign for a logical value that is not set.
                record += null ? '?' : (v.toBool() ? 'T' : 'F');
                break;
            default: {
                QString text;
                if (!null) {
                    if (kinds[c] == FieldType::DateTime || v.metaType().id() == QMetaType::QDateTime)
                        text = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
                    else if (v.metaType().id() == QMetaType::QByteArray)
                        text = QString::fromLatin1(v.toByteArray().toHex());
                    else
                        text = v.toString();
                }
                record += fitted(toCp1250(text), f.width, false);
            }
            }
        }
        file.write(record);
    }
    // 0x1A is the end-of-file mark that dBase expects after the last record.
    file.write(QByteArray(1, char(0x1A)));
    // QSaveFile remembers a failed write and refuses the commit, so this one test also covers the
    // unchecked write() calls above.
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

// A tab or line break inside a value would start a new column or row in the text file, so each
// becomes a space.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString exportText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.userType() == qMetaTypeId<pv::Money>())
        return v.value<pv::Money>().toPlainString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken to mean a day without a time, so only other times are written out.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 is written as
        // 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return oneLine(v.toString());
    }
}

} // namespace exportdetail

// Puts the number in front of the file name and keeps the directory. Number 2 for "out/raport"
// gives "out/2_raport.dbf"; an ending already there in any case, such as .DBF, is not added again.
// The number is used even when there is only one file.
QString DbfFilePath(const QString& fileName, int number)
{
    const QFileInfo info(fileName);
    QString name = info.fileName();
    if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        name += QStringLiteral(".dbf");
    return info.dir().filePath(QString::number(number) + QLatin1Char('_') + name);
}

// Describes the columns once, then writes one file or several. A file that fails is noted in
// failures and the loop goes on with the next. When replace() refuses an existing file, the export
// stops; the files written before it stay on disk and in written.
DbfExport WriteDbfFiles(const QString& fileName, const pv::db::ResultSet& rs, bool split,
                        const std::function<bool(const QString& path)>& replace)
{
    using namespace exportdetail;
    DbfExport out;
    QList<DbfField> fields;
    QList<FieldType> kinds;
    for (int c = 0; c < rs.columnCount(); ++c) {
        const QString& name = rs.columns[c].name;
        const FieldType kind = kindOf(rs, c);
        kinds.append(kind);
        DbfField f;
        f.name = fieldName(name, c + 1);
        switch (kind) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            f.type = 'N';
            f.width = 20;
            break;
        case FieldType::Float:
            f.type = 'N';
            f.width = 20;
            f.decimals = 6;
            break;
        case FieldType::Money:
            f.type = 'N';
            // Twenty characters hold any 64-bit integer with its sign, and leave 15 places for the
            // sign and whole part of an amount with a point and 4 decimals.
            f.width = 20;
            f.decimals = 4;
            break;
        case FieldType::Date:
        case FieldType::DateTime:
            // A date field holds the day; the time of a date-time is the
            // field kind's loss, as in any dBase date.
            f.type = 'D';
            f.width = 8;
            break;
        case FieldType::Boolean:
            f.type = 'L';
            f.width = 1;
            break;
        case FieldType::String:
        case FieldType::Memo: {
            // Only a text that is longer than a dBase field is cut; a column
            // declared wider whose texts all fit loses nothing.
            int longest = 0;
            for (const auto& row : rs.rows)
                longest = qMax(longest, int(toCp1250(row.value(c).toString()).size()));
            if (longest > 254)
                out.cutColumns << name;
            // The declared size counts as well as the longest text: longest 12 with size 50 gives
            // 50. A column with only empty texts and size 0 still gets width 1, and 254 is the
            // most a character field can take.
            f.width = qBound(1, qMax(longest, rs.columns[c].size), 254);
            break;
        }
        default:
            // No dBase field for it: its text, said to the user.
            out.textColumns << name;
            f.width = 254;
        }
        fields.append(f);
    }

    const int rows = rs.rowCount();
    // Rounds up: with a limit of L rows, L rows give one file and L + 1 give two. An empty result
    // still gives one file, with its fields and no records.
    const int files = split ? qMax(1, (rows + DbfRowsPerFile - 1) / DbfRowsPerFile) : 1;
    for (int n = 1; n <= files; ++n) {
        const QString path = DbfFilePath(fileName, n);
        if (QFileInfo::exists(path)) {
            if (!replace(path)) {
                out.stopped = true;
                return out;
            }
        }
        const int from = split ? (n - 1) * DbfRowsPerFile : 0;
        // The range is half open, so one file's `to` is the next one's `from` and no row is
        // written twice or left out.
        const int to = split ? qMin(rows, n * DbfRowsPerFile) : rows;
        try {
            writeDbf(path, rs, fields, kinds, from, to);
            out.written << path;
        } catch (const std::exception& e) {
            out.failures << QStringLiteral("Eroare la generarea fisierului ") + QDir::toNativeSeparators(path)
                                + QStringLiteral("!\r\n") + QString::fromUtf8(e.what());
        }
    }
    return out;
}

// Every line, titles included, starts with a tab, so the first column of the text is empty.
// Readers of the file have to count from the second one. Text is UTF-8 without a byte order mark,
// with CR LF line ends.
void WriteTabText(const QString& fileName, const pv::db::ResultSet& rs)
{
    using namespace exportdetail;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    QString line;
    for (const auto& c : rs.columns)
        line += QLatin1Char('\t') + oneLine(c.name);
    file.write(line.toUtf8() + "\r\n");
    for (const auto& row : rs.rows) {
        line.clear();
        for (int c = 0; c < rs.columnCount(); ++c)
            line += QLatin1Char('\t') + exportText(row.value(c));
        file.write(line.toUtf8() + "\r\n");
    }
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

// Puts the header text in row 0, leaves row 1 empty, puts titles in row 2 and data from row 3. The
// same r indexes the model and its result, so the two must keep their rows in the same order.
void WriteResultWorkbook(const QString& fileName, const pv::ReportResultModel& model,
                         const QList<ShownColumn>& columns, const QString& header)
{
    const auto& rs = model.result();
    pv::xlsx::Sheet sheet;
    sheet.name = QStringLiteral("Raport");
    pv::xlsx::CellFormat headFormat;
    headFormat.fontName = QStringLiteral("Tahoma");
    headFormat.fontSize = 8;
    headFormat.bold = true;
    pv::xlsx::CellFormat titleFormat = headFormat;
    titleFormat.background = QColor(0xA6, 0xCA, 0xF0); // sky blue
    titleFormat.border = true;
    titleFormat.wrap = true;
    sheet.cells.append({0, 0, header, sheet.addFormat(headFormat)});
    const int titleFmt = sheet.addFormat(titleFormat);
    constexpr int FirstDataRow = 3;
    for (int i = 0; i < columns.size(); ++i) {
        sheet.cells.append({2, i, columns[i].title, titleFmt});
        // Turns a grid width into character units at 7 to a character and keeps it between 4 and
        // 80: a width of 140 gives 20, and one of 14 is raised to 4.
        sheet.columnWidths.append(qBound(4.0, columns[i].width / 7.0, 80.0));
    }
    // Rows without a look of their own go through the plain table; the
    // others are placed with their format.
    for (int i = 0; i < FirstDataRow; ++i)
        sheet.rows.append(QVariantList());
    for (int r = 0; r < rs.rowCount(); ++r) {
        // The look is read from the model's first column and applied to the whole row, even when
        // that column is not among those shown.
        const QModelIndex first = model.index(r, 0);
        const QVariant back = model.data(first, Qt::BackgroundRole);
        const QVariant fore = model.data(first, Qt::ForegroundRole);
        const QVariant font = model.data(first, Qt::FontRole);
        QVariantList values;
        values.reserve(columns.size());
        for (const auto& c : columns)
            values.append(rs.rows[r].value(c.column));
        if (!back.isValid() && !fore.isValid() && !font.isValid()) {
            sheet.rows.append(values);
            continue;
        }
        // An empty row holds the place in the plain table. Without it the following plain rows
        // would move up into this one.
        sheet.rows.append(QVariantList());
        pv::xlsx::CellFormat f;
        f.fontName = QStringLiteral("Tahoma");
        f.fontSize = 8;
        if (back.isValid())
            f.background = back.value<QColor>();
        if (fore.isValid())
            f.fontColor = fore.value<QColor>();
        if (font.isValid()) {
            f.bold = font.value<QFont>().bold();
            f.italic = font.value<QFont>().italic();
        }
        const int fmt = sheet.addFormat(f);
        for (int i = 0; i < values.size(); ++i)
            sheet.cells.append({FirstDataRow + r, i, values[i], fmt});
    }
    pv::xlsx::WriteWorkbook(fileName, {sheet});
}

namespace {

// The width a text takes when printed, in millimetres (measured on a PDF
// device of fine resolution, the same whatever the screen).
double printedWidth(const QString& text, const QFont& font)
{
    static QBuffer sink;
    static QPdfWriter device(&sink);
    // The static initialiser runs once and sets the resolution before the first measurement; the
    // conversion below relies on 1200 units to the inch, so 2400 units are 50.8 mm.
    static const bool ready = [] {
        device.setResolution(1200);
        return true;
    }();
    Q_UNUSED(ready);
    return QFontMetricsF(font, &device).horizontalAdvance(text) * 25.4 / 1200;
}

// `text` broken into lines no wider than `width` at its words.
QStringList wrapped(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && printedWidth(longer, font) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // An empty text still gives one empty line, so each column has at least one title line to
    // place.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

} // namespace

// Lays the result out in millimetres on A4 landscape pages. It measures the columns first, then
// wraps the titles to the widths found, and places the rows last, since the height of the title
// block has to be known before page breaks can be. An empty result still gives one page with its
// titles.
pv::report::ReportLayout ResultPrintLayout(const pv::ReportResultModel& model, const QList<ShownColumn>& columns,
                                           const QStringList& headLines, const QString& caption,
                                           const QString& footer)
{
    using pv::report::LayoutItem;
    pv::report::ReportLayout layout;
    layout.reportName = caption;
    layout.pageWidth = 297;
    layout.pageHeight = 210;
    constexpr double Margin = 10, Line = 4.5, FooterHeight = 6, Padding = 1.5;
    const double usable = layout.pageWidth - 2 * Margin;
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(7);
    QFont bold = plain;
    bold.setBold(true);
    // Each column at least as wide as its longest value and its title's
    // longest word (titles wrap at their words, values never are cut); what
    // is left of the page goes to the columns as the grid widens them. When
    // the page is too narrow for that, the text is made smaller to fit.
    auto needed = [&](double scale) {
        QFont p = plain, b = bold;
        p.setPointSizeF(plain.pointSizeF() * scale);
        b.setPointSizeF(bold.pointSizeF() * scale);
        QList<double> need;
        for (const auto& c : columns) {
            double w = 0;
            for (const QString& word : c.title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                w = qMax(w, printedWidth(word, b));
            for (int r = 0; r < model.rowCount(); ++r)
                w = qMax(w, printedWidth(model.data(model.index(r, c.column), Qt::DisplayRole).toString(), p));
            need.append(w + Padding);
        }
        return need;
    };
    QList<double> need = needed(1.0);
    double needTotal = 0;
    for (double w : need)
        needTotal += w;
    if (needTotal > usable) {
        const double scale = qMax(0.6, usable / needTotal);
        plain.setPointSizeF(plain.pointSizeF() * scale);
        bold.setPointSizeF(bold.pointSizeF() * scale);
        need = needed(scale);
        needTotal = 0;
        for (double w : need)
            needTotal += w;
    }
    // Widths below 1 count as 1, so each column gets a share of the spare room.
    double totalWidth = 0;
    for (const auto& c : columns)
        totalWidth += qMax(1, c.width);
    const double spare = qMax(0.0, usable - needTotal);
    QList<double> lefts, widths;
    double x = Margin;
    for (int i = 0; i < columns.size(); ++i) {
        // The spare room is shared in proportion to the grid widths. Needs of 50 and 100 leave 127
        // of the 277 mm; with grid widths of 100 and 300 the columns get 81.75 and 195.25 mm.
        const double w = need[i] + (totalWidth > 0 ? spare * qMax(1, columns[i].width) / totalWidth : 0);
        lefts.append(x);
        widths.append(w);
        x += w;
    }
    QList<QStringList> titleLines;
    int titleHeight = 1;
    for (int i = 0; i < columns.size(); ++i) {
        // Wrapped to the width less the padding, as it was measured. The tallest title sets the
        // height of the block for all columns.
        titleLines.append(wrapped(columns[i].title, bold, widths[i] - Padding));
        titleHeight = qMax(titleHeight, int(titleLines.last().size()));
    }
    auto text = [](pv::report::LayoutPage& page, QRectF rect, const QString& t, const QFont& f, int align) {
        LayoutItem item;
        item.kind = LayoutItem::Text;
        item.rect = rect;
        item.text = t;
        item.font = f;
        item.align = align;
        page.items.append(item);
    };
    double y = 0;
    // Adds a page with caption and footer and sets y back to the top. titles() has to follow it,
    // as it draws at y on the last page and moves y below its rule.
    auto newPage = [&] {
        layout.pages.append(pv::report::LayoutPage());
        auto& page = layout.pages.last();
        text(page, QRectF(Margin, Margin, usable / 2, Line), caption, bold, Qt::AlignLeft | Qt::AlignVCenter);
        text(page, QRectF(Margin + usable / 2, layout.pageHeight - Margin - Line, usable / 2, Line), footer, plain,
             Qt::AlignRight | Qt::AlignVCenter);
        y = Margin + Line * 1.5;
    };
    auto titles = [&] {
        auto& page = layout.pages.last();
        for (int i = 0; i < columns.size(); ++i)
            for (int l = 0; l < titleLines[i].size(); ++l)
                text(page, QRectF(lefts[i], y + l * Line, widths[i], Line), titleLines[i][l], bold,
                     Qt::AlignLeft | Qt::AlignVCenter);
        LayoutItem rule;
        rule.kind = LayoutItem::Line;
        rule.rect = QRectF(QPointF(Margin, y + titleHeight * Line), QPointF(Margin + usable, y + titleHeight * Line));
        page.items.append(rule);
        y += titleHeight * Line + 0.5;
    };
    // Rows stop at 194 mm while the footer's line starts at 195.5, so the two do not overlap.
    const double bottom = layout.pageHeight - Margin - FooterHeight;
    newPage();
    // These lines appear on the first page only; later pages start straight with the titles, which
    // leaves them more rows.
    for (const QString& l : headLines) {
        text(layout.pages.last(), QRectF(Margin, y, usable, Line), l, plain, Qt::AlignLeft | Qt::AlignVCenter);
        y += Line;
    }
    titles();
    for (int r = 0; r < model.rowCount(); ++r) {
        // The test is made before a row is placed, so a row is never split. With one-line titles a
        // following page starts its rows at 21.75 mm and holds 38 of them.
        if (y + Line > bottom) {
            newPage();
            titles();
        }
        // The row's look as the grid and the formatted spreadsheet show it:
        // its ground over the whole row, its text colour, bold and italic.
        const QModelIndex first = model.index(r, 0);
        const QVariant f = model.data(first, Qt::FontRole);
        const QVariant back = model.data(first, Qt::BackgroundRole);
        const QVariant fore = model.data(first, Qt::ForegroundRole);
        // Only bold and italic come from the model's font; family and size stay those of the
        // layout, which the column widths were measured with.
        QFont rowFont = plain;
        if (f.isValid()) {
            rowFont.setBold(f.value<QFont>().bold());
            rowFont.setItalic(f.value<QFont>().italic());
        }
        for (int i = 0; i < columns.size(); ++i) {
            const QModelIndex idx = model.index(r, columns[i].column);
            const QVariant align = model.data(idx, Qt::TextAlignmentRole);
            text(layout.pages.last(), QRectF(lefts[i], y, widths[i], Line), model.data(idx, Qt::DisplayRole).toString(),
                 rowFont, align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter));
            // Picks up the item that text() has just appended, so nothing may be added to the page
            // between the two. The columns adjoin one another, so the backgrounds of a row's items
            // form one unbroken band.
            auto& item = layout.pages.last().items.last();
            if (back.isValid())
                item.background = back.value<QColor>();
            if (fore.isValid())
                item.color = fore.value<QColor>();
        }
        y += Line;
    }
    return layout;
}

} // namespace pv::reports
