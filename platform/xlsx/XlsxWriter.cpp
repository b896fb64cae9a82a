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
                    check(worksheet_write_string(ws, r, lxw_col_t(c), s.titles[c].toUtf8().constData(), bold),
                          "write title");
                ++r;
            }
            for (const QVariantList& row : s.rows) {
                for (int c = 0; c < row.size(); ++c) {
                    const QVariant& v = row[c];
                    const lxw_col_t col = lxw_col_t(c);
                    if (v.isNull() || !v.isValid())
                        continue;
                    if (v.metaType() == QMetaType::fromType<pv::Money>()) {
                        check(worksheet_write_number(ws, r, col, v.value<pv::Money>().toDouble(), nullptr),
                              "write number");
                        continue;
                    }
                    switch (v.metaType().id()) {
                    case QMetaType::Int:
                    case QMetaType::UInt:
                    case QMetaType::LongLong:
                    case QMetaType::ULongLong:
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
                            check(worksheet_write_string(ws, r, col, v.toString().toUtf8().constData(), nullptr),
                                  "write text");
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
                        if (dt.date() < QDate(1900, 1, 1)) {
                            // Before the sheet's first day: kept as its text.
                            const QString text = dt.toString(withTime ? QStringLiteral("dd/MM/yyyy hh:mm:ss")
                                                                      : QStringLiteral("dd/MM/yyyy"));
                            check(worksheet_write_string(ws, r, col, text.toUtf8().constData(), nullptr),
                                  "write text");
                            break;
                        }
                        lxw_datetime d = toLxw(dt);
                        check(worksheet_write_datetime(ws, r, col, &d, withTime ? dateTimeFmt : dateFmt),
                              "write date");
                        break;
                    }
                    default:
                        check(worksheet_write_string(ws, r, col, v.toString().toUtf8().constData(), nullptr),
                              "write text");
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
