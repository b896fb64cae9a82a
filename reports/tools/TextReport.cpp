/*
 * Turns an XML description of a text-printer report into pages of plain characters and hands the
 * bytes to a CUPS queue. Parsing checks each attribute it needs up front, so rendering works on a
 * complete definition with bounded sizes. A run opens the master and detail procedures, renders
 * each band to a list of lines, and gathers those lines into pages with footers and form feeds.
 * Printing is a separate step that the caller takes with the finished text. Faults found here are
 * raised through RaiseError.
 */
#include "reports/tools/TextReport.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include "framework/data/QivError.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"
#include "platform/db/Procedures.h"
#include "platform/format/FormatSettings.h"

namespace pv::reports {

namespace {

// A text printer's page is at most a few hundred lines and columns: a
// larger value is a typing error (or a hostile file), and laying it out
// only fills memory (a band is laid out again for every line of the
// document). Sizes and positions are never negative.
constexpr int MaxLines = 255;
constexpr int MaxColumns = 500;

// Callers go on as if the checked value were good, so this must never return.
[[noreturn]] void fail(const QString& file, const QString& what)
{
    RaiseError(QStringLiteral("Raportul text %1: %2").arg(file, what));
}

// Only a missing attribute fails; one that is present but empty comes back as an empty string,
// which Variabile relies on to mark fixed text.
QString required(const QDomElement& e, const QString& name, const QString& file)
{
    if (!e.hasAttribute(name))
        fail(file, QStringLiteral("elementul %1 nu are atributul %2").arg(e.tagName(), name));
    return e.attribute(name);
}

// Accepts whole numbers from 0 to maximum, both included, with blanks around them ignored: " 12 "
// gives 12, while "", "12.5" and "-1" raise an error.
int requiredInt(const QDomElement& e, const QString& name, const QString& file, int maximum)
{
    const QString text = required(e, name, file);
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        fail(file, QStringLiteral("atributul %1 al elementului %2 nu este un numar intreg: \"%3\"")
                       .arg(name, e.tagName(), text));
    if (v < 0 || v > maximum)
        fail(file, QStringLiteral("atributul %1 al elementului %2 este in afara limitelor (0..%3): %4")
                       .arg(name, e.tagName()).arg(maximum).arg(v));
    return v;
}

// Takes the first child of the report with the band's name and reads each element in it as an
// item, whatever its tag. Items keep their order in the XML, which matters when they overlap.
TextReportBand parseBand(const QDomElement& report, const QString& name, const QString& file)
{
    const QDomElement e = report.firstChildElement(name);
    if (e.isNull())
        fail(file, QStringLiteral("lipseste banda %1").arg(name));
    TextReportBand band;
    band.name = name;
    band.height = requiredInt(e, QStringLiteral("Height"), file, MaxLines);
    for (QDomElement it = e.firstChildElement(); !it.isNull(); it = it.nextSiblingElement()) {
        // A hidden item is dropped before its other attributes are looked at, so it may lack them.
        // Any value other than FALSE, in any case, counts as visible.
        if (required(it, QStringLiteral("Visible"), file).compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            continue;
        TextReportItem item;
        item.isLine = required(it, QStringLiteral("IsLine"), file).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        if (!item.isLine) {
            item.top = requiredInt(it, QStringLiteral("Top"), file, MaxLines);
            item.left = requiredInt(it, QStringLiteral("Left"), file, MaxColumns);
            item.width = requiredInt(it, QStringLiteral("Width"), file, MaxColumns);
            // Align is optional and matched by exact case; anything else stays Default, which
            // renders the same as Left.
            const QString align = it.attribute(QStringLiteral("Align"));
            if (align == QLatin1String("Left"))
                item.align = TextReportItem::Align::Left;
            else if (align == QLatin1String("Right"))
                item.align = TextReportItem::Align::Right;
            // Variabile must be present even for fixed text. When it is empty, Text becomes
            // required; otherwise Text is not read and Format is optional.
            item.variable = required(it, QStringLiteral("Variabile"), file);
            if (!item.variable.isEmpty())
                item.format = it.attribute(QStringLiteral("Format"));
            else
                item.text = required(it, QStringLiteral("Text"), file);
        } else {
            item.horizontal =
                required(it, QStringLiteral("Horizontal"), file).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            if (!item.horizontal) {
                item.width = 1;
                item.top = requiredInt(it, QStringLiteral("Top"), file, MaxLines);
                item.height = requiredInt(it, QStringLiteral("Height"), file, MaxLines);
                item.left = requiredInt(it, QStringLiteral("Left"), file, MaxColumns);
            } else {
                item.height = 1;
                item.width = requiredInt(it, QStringLiteral("Width"), file, MaxColumns);
                item.top = requiredInt(it, QStringLiteral("Top"), file, MaxLines);
                item.left = requiredInt(it, QStringLiteral("Left"), file, MaxColumns);
            }
        }
        band.items.append(item);
    }
    return band;
}

// Lines of a grid of characters, grown on demand.
void put(QStringList& grid, int row, int col, const QString& text)
{
    if (row < 0 || col < 0)
        return;
    while (grid.size() <= row)
        grid.append(QString());
    QString& line = grid[row];
    // Pads the line up to the end of the new text, because replace does nothing at a position past
    // the end. "ab" with three characters for column 5 grows to 8 first.
    if (line.size() < col + text.size())
        line = line.leftJustified(col + int(text.size()), QLatin1Char(' '));
    // Overwrites rather than inserts, so text to the right keeps its column and a later item wins
    // over an earlier one, its blanks included: "ab" at column 3 of "hello world" gives "helab
    // world".
    line.replace(col, text.size(), text);
}

// Fills each line with as many words as fit. At width 11, "pret unitar total" becomes "pret
// unitar" and "total"; at width 10 each word gets its own line. Runs of spaces shrink to one, and
// a width of 0 leaves each paragraph whole, spaces included.
QStringList wrapWords(const QString& text, int width)
{
    QStringList out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& p : paragraphs) {
        if (width <= 0) {
            out.append(p);
            continue;
        }
        QString line;
        const QStringList words = p.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString w : words) {
            while (w.size() > width) {          // a word longer than the item is cut
                // The pending line goes out before the cut pieces to keep the words in order. At
                // width 4, "abcdefghij" gives "abcd" and "efgh", and "ij" stays open for the next
                // word.
                if (!line.isEmpty()) {
                    out.append(line);
                    line.clear();
                }
                out.append(w.left(width));
                w = w.mid(width);
            }
            if (line.isEmpty())
                line = w;
            else if (line.size() + 1 + w.size() <= width)
                line += QLatin1Char(' ') + w;
            else {
                out.append(line);
                line = w;
            }
        }
        // Added even when empty, so a blank paragraph still takes up a line and the text below it
        // keeps its distance.
        out.append(line);
    }
    return out;
}

// One band's lines: fixed bands keep their height, the detail band grows
// to hold its content.
QStringList renderBand(const TextReportBand& band, int left, const pv::db::ResultSet& rs, int row, bool stretch)
{
    QStringList grid;
    for (const TextReportItem& item : band.items) {
        if (item.isLine) {
            if (item.horizontal)
                put(grid, item.top, left + item.left, QString(qMax(0, item.width), QLatin1Char('-')));
            else
                for (int i = 0; i < item.height; ++i)
                    put(grid, item.top + i, left + item.left, QStringLiteral("|"));
            continue;
        }
        QString text;
        if (item.variable.isEmpty())
            text = item.text;
        else {
            const int col = rs.columnIndex(item.variable);
            // The row test matters for the master bands, which ask for row 0 even when the
            // procedure gave no rows; their fixed text and lines still print.
            if (col < 0 || row >= rs.rowCount())
                continue;               // a column the source lacks prints nothing
            text = formatTextValue(rs.rows[row][col], item.format);
        }
        const QStringList lines = wrapWords(text, item.width);
        for (int i = 0; i < lines.size(); ++i) {
            QString l = lines[i];
            // Each wrapped line is padded on its own: "12.50" in a width of 8 gets three blanks
            // before it. With width 0 there is no right edge to align to.
            if (item.align == TextReportItem::Align::Right && item.width > 0)
                l = l.rightJustified(item.width, QLatin1Char(' '));
            put(grid, item.top + i, left + item.left, l);
        }
    }
    // A detail band of height 1 whose text wraps to 3 lines takes 3. A fixed band is cut or filled
    // to its exact height, which the page arithmetic in renderTextReport counts on for the footer.
    const int height = stretch ? qMax(band.height, int(grid.size())) : band.height;
    while (grid.size() < height)
        grid.append(QString());
    while (grid.size() > height)
        grid.removeLast();
    return grid;
}

} // namespace

TextReportDefinition parseTextReport(const QByteArray& xml, const QString& fileName)
{
    QDomDocument doc;
    QString error;
    int line = 0;
    if (!doc.setContent(xml, &error, &line))
        fail(fileName, QStringLiteral("linia %1: %2").arg(line).arg(error));
    // The bands are looked up by name, so their order in the file is free, but all five must be
    // there, if only with a Height of 0.
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String("Report"))
        RaiseError(QStringLiteral("Nu s-a gasit elementul Report"));
    TextReportDefinition def;
    def.masterProc = required(root, QStringLiteral("MasterProc"), fileName);
    def.detailProc = required(root, QStringLiteral("DetailProc"), fileName);
    def.header = parseBand(root, QStringLiteral("Header"), fileName);
    def.pageHeader = parseBand(root, QStringLiteral("PageHeader"), fileName);
    def.detail = parseBand(root, QStringLiteral("Detail"), fileName);
    def.pageFooter = parseBand(root, QStringLiteral("PageFooter"), fileName);
    def.footer = parseBand(root, QStringLiteral("Footer"), fileName);
    def.height = requiredInt(root, QStringLiteral("Height"), fileName, MaxLines);
    def.left = requiredInt(root, QStringLiteral("Left"), fileName, MaxColumns);
    def.width = requiredInt(root, QStringLiteral("Width"), fileName, MaxColumns);
    return def;
}

// The path also serves as the report's name in the error messages.
TextReportDefinition loadTextReport(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("nu se poate citi (%1)").arg(f.errorString()));
    return parseTextReport(f.readAll(), path);
}

// Null gives an empty string. A mask applies to dates and numbers alone; other types, such as
// text, ignore it.
QString formatTextValue(const QVariant& value, const QString& mask)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDateTime dt = type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (mask.isEmpty())
            return type == QMetaType::QDate ? formatDate(dt.date()) : formatDateTime(dt);
        QString qt = mask;
        // The order matters: months must become MM before nn turns into mm, or the minutes would
        // be changed to months as well. "dd.mm.yyyy hh:nn" ends as "dd.MM.yyyy hh:mm".
        qt.replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1String("nn"), QLatin1String("mm"));
        return dt.toString(qt);
    }
    const bool money = value.userType() == qMetaTypeId<pv::Money>();
    const bool number = money || type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                        type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (number && !mask.isEmpty()) {
        // Decimals are the characters after the point: "#,##0.00" has 8 characters with the point
        // at index 5, giving 2, and "0" has no point, giving 0. A comma anywhere turns grouping
        // on.
        const int point = int(mask.indexOf(QLatin1Char('.')));
        const int decimals = point < 0 ? 0 : int(mask.size()) - point - 1;
        const bool grouped = mask.contains(QLatin1Char(','));
        return money ? formatMoney(value.value<pv::Money>(), decimals, grouped)
                     : formatNumber(value.toDouble(), decimals, grouped);
    }
    if (money)
        return formatMoney(value.value<pv::Money>(), 2);
    return value.toString();
}

QString renderTextReport(const TextReportDefinition& def, const pv::db::ResultSet& master,
                         const pv::db::ResultSet& detail)
{
    QStringList page;
    QString out;
    const int pageLength = def.height;
    // The number of lines a page may hold before its footer, the page header included: 66 lines
    // with a footer of 6 leave 60. It means nothing when the page length is 0, so its uses test
    // that first.
    const int bodyEnd = pageLength - def.pageFooter.height;
    const auto endPage = [&](bool last) {
        // Blank lines push the footer to the bottom of the page, on the last page too. An endless
        // page has no bottom, so its footer follows the content directly.
        if (pageLength > 0)
            while (page.size() < bodyEnd)
                page.append(QString());
        page += renderBand(def.pageFooter, def.left, master, 0, false);
        for (QString l : page) {
            // The lines already include the left margin, so the cut falls at left plus width.
            // Trailing blanks are stripped after it, since the cut can expose new ones.
            if (def.width > 0)
                l = l.left(def.left + def.width);
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            out += l + QLatin1Char('\n');
        }
        page.clear();
        if (!last) {
            out += QLatin1Char('\f');
            page += renderBand(def.pageHeader, def.left, master, 0, false);  // not on the first page
        }
    };
    const auto add = [&](const QStringList& lines) {
        // A band is moved whole, never split: with room for 60 lines and 58 used, 2 more fit and 3
        // start a new page. The last test stops breaks when header and footer leave no room for a
        // body, which would otherwise end a page at nearly every band; such a page just runs long.
        if (pageLength > 0 && !page.isEmpty() && page.size() + lines.size() > bodyEnd &&
            bodyEnd > def.pageHeader.height)
            endPage(false);
        page += lines;
    };
    add(renderBand(def.header, def.left, master, 0, false));
    for (int r = 0; r < detail.rowCount(); ++r)
        add(renderBand(def.detail, def.left, detail, r, true));
    add(renderBand(def.footer, def.left, master, 0, false));
    // Runs even without detail rows, so there is at least one page with its footer, and no form
    // feed follows the last one.
    endPage(true);
    return out;
}

namespace {

// Checks the name and the parameters before the call, so a procedure that does not fit the report
// is refused without being run.
pv::db::ResultSet openProcedure(pv::db::Connection& con, const QString& name, int idSpatiu, int idDocument)
{
    auto& registry = pv::db::ProcedureRegistry::instance();
    const pv::db::ProcedureDef* def = registry.find(name);
    if (!def)
        RaiseError(QStringLiteral("Procedura %1 nu exista").arg(name));
    // The procedure is given exactly these two: one that does not declare
    // them was written for something else.
    for (const QString& p : {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")}) {
        bool declared = false;
        for (const pv::db::ProcParamDef& d : def->params)
            declared = declared || pv::db::Params::sameName(d.name, p);
        if (!declared)
            RaiseError(QStringLiteral("Procedura %1 nu are parametrul %2").arg(name, p));
    }
    pv::db::Params params;
    params.set(QStringLiteral("@IdSpatiu"), idSpatiu).type = pv::db::FieldType::Integer;
    params.set(QStringLiteral("@IdDocument"), idDocument).type = pv::db::FieldType::Integer;
    bool hasResult = false;
    pv::db::ResultSet rs = registry.call(con, name, params, &hasResult);
    if (!hasResult)
        RaiseError(QStringLiteral("Procedura %1 nu intoarce randuri").arg(name));
    return rs;
}

} // namespace

QString runTextReport(const TextReportDefinition& def, pv::db::Connection& con, int idSpatiu, int idDocument)
{
    pv::db::ResultSet master;
    pv::db::ResultSet detail;
    // Database errors are raised again through RaiseError with their message kept. The master runs
    // first, so when it fails the detail procedure is not called.
    try {
        master = openProcedure(con, def.masterProc, idSpatiu, idDocument);
        detail = openProcedure(con, def.detailProc, idSpatiu, idDocument);
    } catch (const pv::db::DbError& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    return renderTextReport(def, master, detail);
}

QByteArray textReportBytes(const QString& text) { return text.toUtf8(); }

// Blocks the caller until lp ends: up to 10 seconds for it to start and 60 for it to finish.
// Success means the queue accepted the job, not that it is on paper.
void printTextToQueue(const QString& queue, const QByteArray& bytes, const QString& title)
{
    if (queue.trimmed().isEmpty())
        RaiseError(QStringLiteral("Nu este aleasa imprimanta text"));
    QProcess lp;
    // The arguments go as a list with no shell between, so blanks or quotes in the queue name or
    // title need no escaping.
    QStringList args{QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")};
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;
    lp.start(QStringLiteral("lp"), args);
    if (!lp.waitForStarted(10000))
        RaiseError(QStringLiteral("Nu se poate porni lp: %1").arg(lp.errorString()));
    lp.write(bytes);
    // lp reads its input to the end; without closing the channel it would keep waiting until the
    // timeout below.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(2000);
        RaiseError(QStringLiteral("Imprimanta \"%1\" nu raspunde").arg(queue));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        RaiseError(QStringLiteral("Tiparirea la imprimanta \"%1\" a esuat: %2")
                       .arg(queue, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
}

// Gives an empty string when no printer was ever stored, which printTextToQueue refuses with its
// own message.
QString storedTextPrinter() { return QSettings().value(QString::fromLatin1(TextPrinterSetting)).toString(); }

void storeTextPrinter(const QString& name) { QSettings().setValue(QString::fromLatin1(TextPrinterSetting), name); }

} // namespace pv::reports
