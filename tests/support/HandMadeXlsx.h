#pragma once
// Writes an .xlsx part by part, the way spreadsheet programs lay it out
// (namespaced relationship ids, shared strings with rich-text runs and
// phonetic guides, inline strings, dates as serials under a date style),
// so that readers are tested on files they did not write themselves.
// Tests that include it link libzip.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <zip.h>

namespace pv::test {

// Zips the parts (name, content) into `file`; false when libzip fails.
inline bool writeZipParts(const QString& file, const QList<QPair<QString, QByteArray>>& parts)
{
    int err = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& [name, content] : parts) {
        zip_source_t* src = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// A workbook of sheets given as (name, sheetData XML of <row> elements),
// with the shared strings given as <si> elements. The sheets' parts are
// named by absolute targets, as some programs write them.
inline bool writeHandMadeXlsx(const QString& file, const QList<QPair<QString, QByteArray>>& sheets,
                              const QByteArray& sharedStrings = {})
{
    QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    QList<QPair<QString, QByteArray>> parts;
    int n = 0;
    for (const auto& [name, data] : sheets) {
        ++n;
        // Listed in reverse part order: the workbook's order counts, not the part names.
        const QByteArray part = "worksheets/ws" + QByteArray::number(100 - n) + ".xml";
        workbook += "<sheet name=\"" + name.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + QByteArray::number(n)
                    + "\" r:id=\"rIdS" + QByteArray::number(n) + "\"/>";
        rels += "<Relationship Id=\"rIdS" + QByteArray::number(n)
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                  "Target=\"/xl/" + part + "\"/>";
        parts.append({QStringLiteral("xl/") + QString::fromUtf8(part),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<worksheet "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                          + data + "</sheetData></worksheet>"});
    }
    workbook += "</sheets></workbook>";
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rIdSS\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                "Target=\"strings.xml\"/>";
        parts.append({QStringLiteral("xl/strings.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<sst "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          + sharedStrings + "</sst>"});
    }
    rels += "</Relationships>";
    types += "</Types>";
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    parts.prepend({QStringLiteral("xl/workbook.xml"), workbook});
    parts.prepend({QStringLiteral("[Content_Types].xml"), types});
    return writeZipParts(file, parts);
}

} // namespace pv::test
