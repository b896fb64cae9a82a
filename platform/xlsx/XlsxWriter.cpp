#include "platform/xlsx/XlsxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <cmath>
#include <stdexcept>
#include <xlsxwriter.h>

#include "platform/db/Money.h"

namespace pv::xlsx {

namespace {

void check(lxw_error err, const char* what)
{
    if (err != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(err));
}

// A sheet cell holds at most this many characters.
constexpr qsizetype MaxCellText = 32767;
// Integers beyond 2^53 have no exact double; the sheet holds numbers as doubles.
constexpr qint64 MaxExactInteger = qint64(1) << 53;
// An amount keeps its four decimals through a double (written with 16
// significant digits) while it has at most 15 digits in all.
constexpr qint64 MaxExactAmountRaw = 999999999999999;

// The text of a cell as the file can hold it: characters XML 1.0 does not
// allow (controls other than tab, line feed and carriage return, lone
// surrogates, U+FFFE and U+FFFF) become U+FFFD, a NUL among them, so that
// nothing cuts the text short; a text too long for a cell is cut, the cut
// marked by a trailing ellipsis.
QByteArray cellText(const QString& text)
{
    QString out;
    out.reserve(qMin(text.size(), MaxCellText));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF
                   || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')) {
            out += QChar::ReplacementCharacter;
        } else {
            out += c;
        }
    }
    if (out.size() > MaxCellText) {
        qsizetype keep = MaxCellText - 1;
        if (out[keep - 1].isHighSurrogate()) // never half a pair
            --keep;
        out.truncate(keep);
        out += QChar(0x2026);
    }
    return out.toUtf8();
}

void writeText(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const QString& text, lxw_format* format)
{
    check(worksheet_write_string(ws, r, c, cellText(text).constData(), format), "write text");
}

bool exactInSheet(qint64 v)
{
    return v >= -MaxExactInteger && v <= MaxExactInteger;
}

lxw_datetime toLxw(const QDateTime& dt)
{
    lxw_datetime d;
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    d.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return d;
}

uint32_t rgb(const QColor& c)
{
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

// The library's formats of a workbook: for each cell format one plain, one
// for dates and one for date-times (a date needs its number format on the
// cell's own format), made when first used.
class Formats {
public:
    enum Kind { Plain, Date, DateTime };
    explicit Formats(lxw_workbook* wb) : m_wb(wb)
    {
        m_bold = workbook_add_format(wb);
        format_set_bold(m_bold);
    }
    lxw_format* bold() const { return m_bold; }
    // `format` null: the default look.
    lxw_format* get(const CellFormat* format, Kind kind)
    {
        const QString key = format ? QString::number(quintptr(format)) : QString();
        lxw_format*& f = m_made[key + QLatin1Char('/') + QString::number(kind)];
        if (f || (!format && kind == Plain))
            return f;
        f = workbook_add_format(m_wb);
        if (kind == Date)
            format_set_num_format(f, "dd/mm/yyyy");
        else if (kind == DateTime)
            format_set_num_format(f, "dd/mm/yyyy hh:mm:ss");
        if (format)
            apply(f, *format);
        return f;
    }

private:
    static void apply(lxw_format* f, const CellFormat& c)
    {
        if (c.background.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(c.background));
        }
        if (!c.fontName.isEmpty())
            format_set_font_name(f, c.fontName.toUtf8().constData());
        if (c.fontSize > 0)
            format_set_font_size(f, c.fontSize);
        if (c.fontColor.isValid())
            format_set_font_color(f, rgb(c.fontColor));
        if (c.bold)
            format_set_bold(f);
        if (c.italic)
            format_set_italic(f);
        const Qt::Alignment h = c.alignment & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignHCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (h & Qt::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (h & Qt::AlignLeft)
            format_set_align(f, LXW_ALIGN_LEFT);
        const Qt::Alignment v = c.alignment & Qt::AlignVertical_Mask;
        if (v & Qt::AlignVCenter)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        else if (v & Qt::AlignTop)
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        else if (v & Qt::AlignBottom)
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        if (c.border)
            format_set_border(f, LXW_BORDER_THIN);
        if (c.wrap)
            format_set_text_wrap(f);
    }
    lxw_workbook* m_wb;
    lxw_format* m_bold = nullptr;
    QHash<QString, lxw_format*> m_made;
};

// Writes one value as its kind asks (see the header); `format` is the
// cell's look, null for none.
void writeValue(lxw_worksheet* ws, lxw_row_t r, lxw_col_t col, const QVariant& v, Formats& formats,
                const CellFormat* format)
{
    lxw_format* plain = formats.get(format, Formats::Plain);
    if (v.isNull() || !v.isValid()) {
        // An empty cell keeps its look (a colour, a border).
        if (plain)
            check(worksheet_write_blank(ws, r, col, plain), "write blank");
        return;
    }
    auto number = [&](double d) { check(worksheet_write_number(ws, r, col, d, plain), "write number"); };
    auto text = [&](const QString& t) { writeText(ws, r, col, t, plain); };
    if (v.metaType() == QMetaType::fromType<pv::Money>()) {
        // An amount whose digits a double cannot all keep is its exact text.
        const pv::Money m = v.value<pv::Money>();
        if (m.raw() >= -MaxExactAmountRaw && m.raw() <= MaxExactAmountRaw)
            number(m.toDouble());
        else
            text(m.toPlainString());
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        // Past 2^53 a double would drop digits: kept as text.
        if (exactInSheet(v.toLongLong()))
            number(double(v.toLongLong()));
        else
            text(v.toString());
        break;
    case QMetaType::ULongLong:
        if (v.toULongLong() <= quint64(MaxExactInteger))
            number(double(v.toULongLong()));
        else
            text(v.toString());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: {
        // A number the sheet cannot hold (not a number, an infinity) would
        // make the whole file unreadable.
        const double d = v.toDouble();
        if (std::isfinite(d))
            number(d);
        else
            text(v.toString());
        break;
    }
    case QMetaType::Bool:
        check(worksheet_write_boolean(ws, r, col, v.toBool(), plain), "write boolean");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                    : v.toDateTime();
        const bool withTime = dt.time() != QTime(0, 0);
        if (!dt.isValid()) { // an empty date
            if (plain)
                check(worksheet_write_blank(ws, r, col, plain), "write blank");
            break;
        }
        if (dt.date() < QDate(1900, 1, 1) || dt.date() > QDate(9999, 12, 31)) {
            // Outside the sheet's calendar: kept as its text.
            text(dt.toString(withTime ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("dd/MM/yyyy")));
            break;
        }
        lxw_datetime d = toLxw(dt);
        check(worksheet_write_datetime(ws, r, col, &d,
                                       formats.get(format, withTime ? Formats::DateTime : Formats::Date)),
              "write date");
        break;
    }
    default:
        text(v.toString());
    }
}

void writeSheet(lxw_worksheet* ws, const Sheet& s, Formats& formats)
{
    auto formatOf = [&](int i) -> const CellFormat* {
        return i >= 0 && i < s.formats.size() ? &s.formats[i] : nullptr;
    };
    lxw_row_t r = 0;
    if (!s.titles.isEmpty()) {
        for (int c = 0; c < s.titles.size(); ++c)
            writeText(ws, r, lxw_col_t(c), s.titles[c], formats.bold());
        ++r;
    }
    for (const QVariantList& row : s.rows) {
        for (int c = 0; c < row.size(); ++c)
            if (!row[c].isNull() && row[c].isValid())
                writeValue(ws, r, lxw_col_t(c), row[c], formats, nullptr);
        ++r;
    }
    for (const PlacedCell& c : s.cells) {
        if (c.row < 0 || c.column < 0)
            throw std::runtime_error("a cell before the first row or column");
        writeValue(ws, lxw_row_t(c.row), lxw_col_t(c.column), c.value, formats, formatOf(c.format));
    }
    for (const MergedCell& m : s.merges) {
        const CellRange& g = m.range;
        if (g.firstRow < 0 || g.firstColumn < 0 || g.lastRow < g.firstRow || g.lastColumn < g.firstColumn)
            throw std::runtime_error("a merged range that is not a range");
        const CellFormat* format = formatOf(m.format);
        if (g.lastRow > g.firstRow || g.lastColumn > g.firstColumn) {
            // The whole range takes the look; the value goes in its first cell.
            lxw_format* plain = formats.get(format, Formats::Plain);
            check(worksheet_merge_range(ws, lxw_row_t(g.firstRow), lxw_col_t(g.firstColumn), lxw_row_t(g.lastRow),
                                        lxw_col_t(g.lastColumn), "", plain),
                  "merge cells");
        }
        writeValue(ws, lxw_row_t(g.firstRow), lxw_col_t(g.firstColumn), m.value, formats, format);
    }
    for (int c = 0; c < s.columnWidths.size(); ++c)
        if (s.columnWidths[c] > 0)
            check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), s.columnWidths[c], nullptr), "column width");
}

} // namespace

void WriteWorkbook(const QString& fileName, const QList<Sheet>& sheets)
{
    // Written beside the target and put in its place once complete, so a
    // failure neither leaves a half workbook nor loses the file it replaces.
    const QString partName = fileName + QStringLiteral(".part");
    {
        // The library only says that it could not create the file; the
        // system says why (no such folder, no right to write there).
        QFile probe(partName);
        if (!probe.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + fileName.toLocal8Bit().toStdString() + ": "
                                     + probe.errorString().toLocal8Bit().toStdString());
    }
    const QByteArray path = partName.toLocal8Bit();
    lxw_workbook* wb = workbook_new(path.constData());
    if (!wb) {
        QFile::remove(partName);
        throw std::runtime_error("cannot create workbook " + fileName.toLocal8Bit().toStdString());
    }
    try {
        Formats formats(wb);
        for (const Sheet& s : sheets) {
            const QByteArray name = s.name.toUtf8();
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
            if (!ws)
                throw std::runtime_error("cannot add sheet " + name.toStdString());
            writeSheet(ws, s, formats);
        }
    } catch (...) {
        workbook_close(wb);
        QFile::remove(partName);
        throw;
    }
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partName);
        check(closed, "close workbook");
    }
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        QFile::remove(partName);
        throw std::runtime_error("cannot replace " + fileName.toLocal8Bit().toStdString());
    }
    if (!QFile::rename(partName, fileName)) {
        QFile::remove(partName);
        throw std::runtime_error("cannot write " + fileName.toLocal8Bit().toStdString());
    }
}

} // namespace pv::xlsx
