#include "platform/xlsx/XlsxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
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

} // namespace

void WriteWorkbook(const QString& fileName, const QList<Sheet>& sheets)
{
    // Written beside the target and put in its place once complete, so a
    // failure neither leaves a half workbook nor loses the file it replaces.
    const QString partName = fileName + QStringLiteral(".part");
    const QByteArray path = partName.toLocal8Bit();
    lxw_workbook* wb = workbook_new(path.constData());
    if (!wb)
        throw std::runtime_error("cannot create workbook " + fileName.toLocal8Bit().toStdString());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* dateFmt = workbook_add_format(wb);
    format_set_num_format(dateFmt, "dd/mm/yyyy");
    lxw_format* dateTimeFmt = workbook_add_format(wb);
    format_set_num_format(dateTimeFmt, "dd/mm/yyyy hh:mm:ss");
    try {
        for (const Sheet& s : sheets) {
            const QByteArray name = s.name.toUtf8();
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
            if (!ws)
                throw std::runtime_error("cannot add sheet " + name.toStdString());
            lxw_row_t r = 0;
            if (!s.titles.isEmpty()) {
                for (int c = 0; c < s.titles.size(); ++c)
                    writeText(ws, r, lxw_col_t(c), s.titles[c], bold);
                ++r;
            }
            for (const QVariantList& row : s.rows) {
                for (int c = 0; c < row.size(); ++c) {
                    const QVariant& v = row[c];
                    const lxw_col_t col = lxw_col_t(c);
                    if (v.isNull() || !v.isValid())
                        continue;
                    if (v.metaType() == QMetaType::fromType<pv::Money>()) {
                        // An amount whose digits a double cannot all keep is its exact text.
                        const pv::Money m = v.value<pv::Money>();
                        if (m.raw() >= -MaxExactAmountRaw && m.raw() <= MaxExactAmountRaw)
                            check(worksheet_write_number(ws, r, col, m.toDouble(), nullptr), "write number");
                        else
                            writeText(ws, r, col, m.toPlainString(), nullptr);
                        continue;
                    }
                    switch (v.metaType().id()) {
                    case QMetaType::LongLong:
                        // Past 2^53 a double would drop digits: kept as text.
                        if (exactInSheet(v.toLongLong()))
                            check(worksheet_write_number(ws, r, col, double(v.toLongLong()), nullptr), "write number");
                        else
                            writeText(ws, r, col, v.toString(), nullptr);
                        break;
                    case QMetaType::ULongLong:
                        if (v.toULongLong() <= quint64(MaxExactInteger))
                            check(worksheet_write_number(ws, r, col, double(v.toULongLong()), nullptr), "write number");
                        else
                            writeText(ws, r, col, v.toString(), nullptr);
                        break;
                    case QMetaType::Int:
                    case QMetaType::UInt:
                    case QMetaType::Double:
                    case QMetaType::Float:
                    case QMetaType::Short:
                    case QMetaType::UShort: {
                        // A number the sheet cannot hold (not a number, an
                        // infinity) would make the whole file unreadable.
                        const double d = v.toDouble();
                        if (std::isfinite(d))
                            check(worksheet_write_number(ws, r, col, d, nullptr), "write number");
                        else
                            writeText(ws, r, col, v.toString(), nullptr);
                        break;
                    }
                    case QMetaType::Bool:
                        check(worksheet_write_boolean(ws, r, col, v.toBool(), nullptr), "write boolean");
                        break;
                    case QMetaType::QDate:
                    case QMetaType::QDateTime: {
                        const QDateTime dt = v.metaType().id() == QMetaType::QDate
                            ? QDateTime(v.toDate(), QTime(0, 0))
                            : v.toDateTime();
                        const bool withTime = dt.time() != QTime(0, 0);
                        if (!dt.isValid())
                            break; // an empty date
                        if (dt.date() < QDate(1900, 1, 1) || dt.date() > QDate(9999, 12, 31)) {
                            // Outside the sheet's calendar: kept as its text.
                            const QString text = dt.toString(withTime ? QStringLiteral("dd/MM/yyyy hh:mm:ss")
                                                                      : QStringLiteral("dd/MM/yyyy"));
                            writeText(ws, r, col, text, nullptr);
                            break;
                        }
                        lxw_datetime d = toLxw(dt);
                        check(worksheet_write_datetime(ws, r, col, &d, withTime ? dateTimeFmt : dateFmt),
                              "write date");
                        break;
                    }
                    default:
                        writeText(ws, r, col, v.toString(), nullptr);
                    }
                }
                ++r;
            }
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
