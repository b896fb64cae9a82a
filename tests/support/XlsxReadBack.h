/*
 * Unzips three XML parts of a workbook into memory and turns them into one XlsxSheet that a test
 * can query by cell reference. Shared texts and styles are parsed first, into lists kept in
 * document order, because the sheet part refers to both by number and its cells are resolved while
 * it is being read. A missing part arrives as empty bytes, which the XML reader reports as an
 * error, so reading stops there and the result keeps ok false.
 */
#pragma once
// Reads a written .xlsx back for the tests: the first sheet's cells with
// their kind, value and look, its merged ranges and column widths. Tests
// that include it link libzip.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <zip.h>

namespace pv::test {

// Gives empty bytes both when the archive can't be opened and when it has no such entry; callers
// can't tell the two apart.
inline QByteArray zipEntry(const QString& file, const char* entry)
{
    int err = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, entry, 0)) {
        char buf[4096];
        zip_int64_t n;
        // zip_fread returns 0 at the end of the entry and -1 on failure; both end the loop.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// A cell as the sheet stores it: its type attribute ("s" shared text, "b"
// Boolean, empty for a number), whether it has a style, its value (the
// text for shared strings) and, from the style, its look.
struct XlsxCell {
    QString type;
    bool styled = false;
    QString value;
    QString numberFormat; // the custom format's code, e.g. "dd/mm/yyyy"
    QString fill;         // background as "RRGGBB", empty for none
    QString align;        // horizontal alignment, empty for the default
    bool bold = false;
    QString fontName;
    bool border = false;
};

struct XlsxSheet {
    // Keyed by the reference in the sheet, e.g. "B2"; a cell the sheet doesn't store has no key.
    QHash<QString, XlsxCell> cells;
    QStringList merges;          // "A1:C1"
    QHash<int, double> widths;   // 1-based column -> width
    bool ok = false;             // every part was well-formed XML
};

// Check ok before trusting the rest: after an error the sheet comes back empty or only partly
// filled.
inline XlsxSheet readXlsx(const QString& file)
{
    XlsxSheet out;
    QStringList shared;
    QXmlStreamReader ss(zipEntry(file, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();
    if (ss.hasError())
        return out;

    // Styles: number formats, fills, fonts, and the cell formats over them.
    struct Xf {
        // numFmt is a key into numFmts; the other three are positions in the lists below.
        int numFmt = 0, fill = 0, font = 0, border = 0;
        QString align;
    };
    QHash<int, QString> numFmts;
    // One entry per fill, even without a colour, so that positions match fillId. Only the last six
    // digits are kept: "FF00B050" becomes "00B050".
    QStringList fills;
    QList<bool> fontsBold;
    QStringList fontNames;
    // True once a left or top edge has a style; the other edges aren't looked at.
    QList<bool> borders;
    QList<Xf> xfs;
    QXmlStreamReader st(zipEntry(file, "xl/styles.xml"));
    // The last container opened. It tells the xf of cellXfs, which cells number from 0, from those
    // of cellStyleXfs, which would shift every index.
    QString section;
    while (!st.atEnd()) {
        st.readNext();
        const auto name = st.name();
        if (st.isStartElement()) {
            const auto a = st.attributes();
            if (name == QLatin1String("numFmt"))
                numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               a.value(QLatin1String("formatCode")).toString());
            else if (name == QLatin1String("fills") || name == QLatin1String("fonts")
                     || name == QLatin1String("cellXfs") || name == QLatin1String("borders")
                     || name == QLatin1String("cellStyleXfs"))
                section = name.toString();
            else if (name == QLatin1String("fill"))
                fills << QString();
            else if (name == QLatin1String("fgColor") && section == QLatin1String("fills") && !fills.isEmpty())
                fills.last() = a.value(QLatin1String("rgb")).toString().right(6);
            else if (name == QLatin1String("font") && section == QLatin1String("fonts")) {
                // Both font lists grow together, so one fontId serves for both.
                fontsBold << false;
                fontNames << QString();
            } else if (name == QLatin1String("name") && section == QLatin1String("fonts") && !fontNames.isEmpty())
                fontNames.last() = a.value(QLatin1String("val")).toString();
            else if (name == QLatin1String("b") && section == QLatin1String("fonts") && !fontsBold.isEmpty())
                fontsBold.last() = true;
            else if (name == QLatin1String("border"))
                borders << false;
            else if ((name == QLatin1String("left") || name == QLatin1String("top")) && !borders.isEmpty()
                     && a.hasAttribute(QLatin1String("style")))
                borders.last() = true;
            else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                xfs << Xf{a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fillId")).toInt(),
                          a.value(QLatin1String("fontId")).toInt(), a.value(QLatin1String("borderId")).toInt(), {}};
            else if (name == QLatin1String("alignment") && section == QLatin1String("cellXfs") && !xfs.isEmpty())
                xfs.last().align = a.value(QLatin1String("horizontal")).toString();
        }
    }
    if (st.hasError())
        return out;

    QXmlStreamReader x(zipEntry(file, "xl/worksheets/sheet1.xml"));
    // Outlives the loop step because a cell's v element comes after its c, as a child.
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("c")) {
            ref = a.value(QLatin1String("r")).toString();
            XlsxCell c;
            c.type = a.value(QLatin1String("t")).toString();
            c.styled = a.hasAttribute(QLatin1String("s"));
            const int s = a.value(QLatin1String("s")).toInt();
            // A missing s also converts to 0, so without the styled test a plain cell would take
            // on the look of format 0.
            if (c.styled && s < xfs.size()) {
                const Xf& xf = xfs[s];
                // Empty when styles.xml declares no code for the id, as with built-in formats.
                c.numberFormat = numFmts.value(xf.numFmt);
                c.fill = fills.value(xf.fill);
                c.bold = fontsBold.value(xf.font);
                c.fontName = fontNames.value(xf.font);
                c.border = borders.value(xf.border);
                c.align = xf.align;
            }
            // Stored before any value is seen, so a formatted blank cell is present too, with an
            // empty value.
            out.cells.insert(ref, c);
        } else if (x.name() == QLatin1String("v")) {
            XlsxCell& c = out.cells[ref];
            c.value = x.readElementText();
            // For shared text v holds a position: "4" becomes the fifth text; one past the end
            // gives an empty string.
            if (c.type == QLatin1String("s"))
                c.value = shared.value(c.value.toInt());
        } else if (x.name() == QLatin1String("mergeCell")) {
            out.merges << a.value(QLatin1String("ref")).toString();
        } else if (x.name() == QLatin1String("col")) {
            // One col element can span several columns: min 2, max 4 sets the width of 2, 3 and 4.
            for (int i = a.value(QLatin1String("min")).toInt(); i <= a.value(QLatin1String("max")).toInt(); ++i)
                out.widths.insert(i, a.value(QLatin1String("width")).toDouble());
        }
    }
    if (x.hasError())
        return out;
    out.ok = true;
    return out;
}

} // namespace pv::test
