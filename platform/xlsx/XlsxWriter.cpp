#include "platform/xlsx/XlsxWriter.h"

#include <QDate>
#include <QDateTime>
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
    const QByteArray path = fileName.toLocal8Bit();
    lxw_workbook* wb = workbook_new(path.constData());
    if (!wb)
        throw std::runtime_error("cannot create workbook " + path.toStdString());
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
                    case QMetaType::UShort:
                        check(worksheet_write_number(ws, r, col, v.toDouble(), nullptr), "write number");
                        break;
                    case QMetaType::Bool:
                        check(worksheet_write_boolean(ws, r, col, v.toBool(), nullptr), "write boolean");
                        break;
                    case QMetaType::QDate: {
                        lxw_datetime d = toLxw(QDateTime(v.toDate(), QTime(0, 0)));
                        check(worksheet_write_datetime(ws, r, col, &d, dateFmt), "write date");
                        break;
                    }
                    case QMetaType::QDateTime: {
                        const QDateTime dt = v.toDateTime();
                        lxw_datetime d = toLxw(dt);
                        check(worksheet_write_datetime(ws, r, col, &d,
                                                       dt.time() == QTime(0, 0) ? dateFmt : dateTimeFmt),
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
        throw;
    }
    check(workbook_close(wb), "close workbook");
}

} // namespace pv::xlsx
