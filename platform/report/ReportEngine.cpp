/*
 * Runs a parsed report in two stages. fetchReportData settles the parameter values, runs each
 * dataset's SQL and keeps all rows in memory; Layouter then places the bands on pages from that
 * data alone, without the database. Rows held in memory let a group header total rows that are
 * printed after it. Keys of parameters and datasets are lower-cased when stored and again when
 * looked up, so both stages must use the same folding. Page numbers are filled in last, once the
 * number of pages is known.
 */
#include "platform/format/MoneyWords.h"
#include "platform/report/ReportEngine.h"

#include "platform/db/Query.h"
#include "platform/format/FormatSettings.h"

namespace pv::report {

// The first match wins if the SQL returns two columns whose names differ only in case.
int DatasetRows::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Fields are included, since the layout turns them into Text items too.
QStringList LayoutPage::texts() const {
    QStringList out;
    for (const auto& it : items)
        if (it.kind == LayoutItem::Text)
            out << it.text;
    return out;
}

// ------------------------------------------------------------------ data

namespace {

// Brings "@Client", ":client" and "Client" to the one key "client", so callers, report and SQL may
// each use their own spelling.
QString bareName(QString n) {
    if (n.startsWith(QLatin1Char('@')) || n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    return n.toLower();
}

// Null stays null for every type. A value that already has the right type is passed on untouched,
// and anything else is converted through its text.
QVariant convertParameter(const ReportDefinition& def, const ReportParameter& p, const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QVariant();
    // Only throws; the QVariant return type is there so that the call can stand as a branch of the
    // conditional expressions below.
    auto bad = [&]() -> QVariant {
        throw ReportError(QStringLiteral("Raportul %1: valoarea \"%2\" nu se potriveste parametrului @%3 (%4)")
                              .arg(def.name, v.toString(), p.name, p.type));
    };
    if (p.type == QLatin1String("integer")) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : bad();
    }
    if (p.type == QLatin1String("money")) {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v;
        auto m = Money::parse(v.toString());
        return m ? QVariant::fromValue(*m) : bad();
    }
    if (p.type == QLatin1String("date")) {
        if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
            return v;
        auto d = parseDate(v.toString());
        return d ? QVariant(*d) : bad();
    }
    return v.toString();
}

} // namespace

ReportData fetchReportData(const ReportDefinition& def, const QHash<QString, QVariant>& parameters,
                           db::Connection& con) {
    ReportData data;
    QHash<QString, QVariant> given;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        given.insert(bareName(it.key()), it.value());
    // Goes by the declarations, so values given under undeclared names are ignored. A parameter
    // given as null counts as given: it stays null and does not fall back to the default.
    for (const auto& p : def.parameters) {
        const QString key = bareName(p.name);
        if (given.contains(key))
            data.parameters.insert(key, convertParameter(def, p, given.value(key)));
        else if (p.hasDefault)
            data.parameters.insert(key, p.defaultValue);
        else
            throw ReportError(QStringLiteral("Raportul %1: parametrul @%2 nu are valoare").arg(def.name, p.name));
    }

    for (const auto& ds : def.datasets) {
        db::Query q(&con);
        q.setSql(ds.sql);
        for (auto& p : q.params()) {
            const QString key = bareName(p.name);
            // The SQL may only use declared parameters; the loop above has already given each of
            // those a value or thrown.
            if (!def.parameter(key))
                throw ReportError(QStringLiteral("Raportul %1, setul de date %2: parametrul :%3 nu este declarat in raport")
                                      .arg(def.name, ds.name, p.name));
            p.value = data.parameters.value(key);
        }
        DatasetRows rows;
        try {
            q.open();
            // Column names are read even when there are no rows, so a misspelled column is told
            // apart from an empty dataset.
            for (int i = 0; i < q.fieldCount(); ++i)
                rows.columns << q.column(i).name;
            while (!q.eof()) {
                QList<QVariant> row;
                row.reserve(rows.columns.size());
                for (int i = 0; i < rows.columns.size(); ++i)
                    row << q.value(i);
                rows.rows << row;
                q.next();
            }
        } catch (const db::DbError& e) {
            // Adds the report and dataset names, which the database error does not carry, and
            // keeps callers to a single exception type.
            throw ReportError(QStringLiteral("Raportul %1, setul de date %2: %3").arg(def.name, ds.name, e.message()));
        }
        // rowsOf looks datasets up by the lower-cased name, so this key has to match it.
        data.datasets.insert(ds.name.toLower(), rows);
    }
    return data;
}

// ---------------------------------------------------------------- format

QString formatValue(const QVariant& v, const QString& format, bool grouped) {
    // Null prints as nothing, whatever the format.
    if (!v.isValid() || v.isNull())
        return QString();
    const bool isMoney = v.metaType() == QMetaType::fromType<Money>();
    const int type = v.metaType().id();
    // Floating values go straight to Money; other types pass through their text and give no value
    // if that does not parse. The callers then print the original text, so a wrong format never
    // empties a field.
    auto asMoney = [&]() -> std::optional<Money> {
        if (isMoney)
            return v.value<Money>();
        if (type == QMetaType::Double || type == QMetaType::Float)
            return Money::fromDouble(v.toDouble());
        return Money::parse(v.toString());
    };
    // A plain date becomes midnight, so "datetime" works on it as well.
    auto asDateTime = [&]() -> QDateTime {
        if (type == QMetaType::QDateTime)
            return v.toDateTime();
        if (type == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return db::parseStorageDateTime(v.toString());
    };
    if (format == QLatin1String("date")) {
        const QDateTime dt = asDateTime();
        return dt.isValid() ? formatDate(dt.date()) : v.toString();
    }
    if (format == QLatin1String("datetime")) {
        const QDateTime dt = asDateTime();
        return dt.isValid() ? formatDateTime(dt) : v.toString();
    }
    if (format == QLatin1String("words")) {
        // A sum in lei in words ("Suma în litere").
        const auto m = asMoney();
        return m ? fmt::MoneyInWords(*m) : v.toString();
    }
    if (format == QLatin1String("money2") || format == QLatin1String("money4")) {
        const auto m = asMoney();
        return m ? formatMoney(*m, format.endsWith(QLatin1Char('2')) ? 2 : 4, grouped) : v.toString();
    }
    if (format.startsWith(QLatin1String("number:"))) {
        bool ok = false;
        // ok is left false for Money, which is why the next line tests isMoney first.
        const double d = isMoney ? v.value<Money>().toDouble() : v.toDouble(&ok);
        return (isMoney || ok) ? formatNumber(d, format.mid(7).toInt(), grouped) : v.toString();
    }
    // Money left without a numeric format: "text" gives the plain form, which group keys use, and
    // an empty format gives two decimals.
    if (isMoney)
        return format == QLatin1String("text") ? v.value<Money>().toPlainString()
                                               : formatMoney(v.value<Money>(), 2, grouped);
    // With no format the type decides: dates as dates, floating values with two decimals. Whole
    // numbers and strings reach the plain conversion at the end, where grouped has no effect.
    if (format.isEmpty()) {
        if (type == QMetaType::QDate)
            return formatDate(v.toDate());
        if (type == QMetaType::QDateTime)
            return formatDateTime(v.toDateTime());
        if (type == QMetaType::Double || type == QMetaType::Float)
            return formatNumber(v.toDouble(), 2, grouped);
    }
    return v.toString();
}

// ---------------------------------------------------------------- layout

namespace {

// Where a band's fields take their values from.
struct RowScope {
    const Detail* detail = nullptr;   // null outside the details
    const DatasetRows* rows = nullptr;
    int row = -1;                     // the current row
    // Both ends are inclusive, so the default 0 to -1 is an empty range.
    int first = 0, last = -1;         // the rows an aggregate covers
};

// Walks the details in order and stacks bands downwards from m_y, opening a page whenever the next
// band would pass m_limit. One object serves one run, since the pages and the position build up in
// its members.
class Layouter {
public:
    Layouter(const ReportDefinition& def, const ReportData& data) : m_def(def), m_data(data) {
        m_out.reportName = def.name;
        m_out.pageWidth = def.pageWidth;
        m_out.pageHeight = def.pageHeight;
        // Lowest point the body may reach: on a 297 mm page with a bottom margin of 10 and a
        // footer of 12 it is 275.
        m_limit = def.pageHeight - def.marginBottom - (def.pageFooter.present ? def.pageFooter.height : 0);
    }

    ReportLayout run() {
        startPage();
        for (const auto& det : m_def.details)
            runDetail(det);
        if (m_def.summary.present) {
            RowScope scope;
            if (!m_def.details.isEmpty()) {
                // The summary totals the first detail's dataset. Its row stays -1, so a plain
                // column of that dataset prints empty there while Sum and Count cover every row.
                scope.detail = nullptr;
                scope.rows = rowsOf(m_def.details.first().dataset);
                scope.last = scope.rows ? int(scope.rows->rows.size()) - 1 : -1;
            }
            place(m_def.summary, scope);
        }
        finishPage();
        const QString pages = QString::number(m_out.pages.size());
        // Needs all pages finished. Replacing "{page}" leaves "{pages}" alone because the closing
        // brace differs: "{page}/{pages}" on the second of three pages becomes "2/3".
        for (const auto& [page, index] : m_numbered) {
            QString& t = m_out.pages[page].items[index].text;
            t.replace(QLatin1String("{page}"), QString::number(page + 1));
            t.replace(QLatin1String("{pages}"), pages);
        }
        return m_out;
    }

private:
    const DatasetRows* rowsOf(const QString& dataset) const {
        auto it = m_data.datasets.constFind(dataset.toLower());
        return it == m_data.datasets.constEnd() ? nullptr : &it.value();
    }

    // Prints one detail: for each row the footers of groups that just ended, the headers of groups
    // that begin, then the row's band. An empty dataset prints nothing, not even group headers.
    void runDetail(const Detail& det) {
        const DatasetRows* rows = rowsOf(det.dataset);
        if (!rows || rows->rows.isEmpty())
            return;
        const int n = int(rows->rows.size());
        QList<int> groupColumns;
        for (const auto& g : det.groups) {
            // Resolved before any band is placed, so the key lookups below can index the row
            // directly.
            const int c = rows->columnIndex(g.field);
            if (c < 0)
                missingColumn(g.field, det.dataset, 0);
            groupColumns << c;
        }
        auto key = [&](int row, int g) {
            const QVariant& v = rows->rows[row][groupColumns[g]];
            // The leading 'v' keeps an empty string ("v") apart from null (""), so the two form
            // separate groups.
            return v.isNull() ? QString() : QLatin1Char('v') + formatValue(v, QStringLiteral("text"), false);
        };
        // The row each open group began on.
        QList<int> groupStart(det.groups.size(), 0);
        for (int r = 0; r < n; ++r) {
            // The outermost group whose value changes at this row; every group
            // inside it breaks too.
            int breakAt = r == 0 ? 0 : int(det.groups.size());
            for (int g = 0; r > 0 && g < det.groups.size(); ++g)
                if (key(r, g) != key(r - 1, g)) {
                    breakAt = g;
                    break;
                }
            // Closes from the innermost group outwards, up to the previous row. With groups client
            // and city, a new city alone gives breakAt 1 and closes only the city; a new client
            // gives 0 and closes the city, then the client.
            if (r > 0)
                for (int g = int(det.groups.size()) - 1; g >= breakAt; --g)
                    groupFooter(det, *rows, g, groupStart[g], r - 1);
            for (int g = breakAt; g < det.groups.size(); ++g) {
                groupStart[g] = r;
                int end = r;
                // Looks ahead for the group's last row, so that totals in its header cover the
                // whole group. With keys A A B B B the group starting at row 2 gets the range 2 to
                // 4.
                while (end + 1 < n && sameGroup(key, r, end + 1, g))
                    ++end;
                RowScope scope{&det, rows, r, r, end};
                if (det.groups[g].header.present)
                    place(det.groups[g].header, scope);
            }
            // Aggregates in the row band cover the whole dataset, so a Sum there repeats the same
            // total on every row.
            RowScope scope{&det, rows, r, 0, n - 1};
            place(det.band, scope);
        }
        // No later row breaks the groups still open after the last one, so they are closed here.
        for (int g = int(det.groups.size()) - 1; g >= 0; --g)
            groupFooter(det, *rows, g, groupStart[g], n - 1);
    }

    template <class Key>
    static bool sameGroup(const Key& key, int a, int b, int g) {
        for (int i = 0; i <= g; ++i)
            if (key(a, i) != key(b, i))
                return false;
        return true;
    }

    void groupFooter(const Detail& det, const DatasetRows& rows, int g, int first, int last) {
        if (!det.groups[g].footer.present)
            return;
        // The current row is the group's first, so a plain field in a footer shows that row's
        // value, while aggregates take the range first to last.
        RowScope scope{&det, &rows, first, first, last};
        place(det.groups[g].footer, scope);
    }

    [[noreturn]] void missingColumn(const QString& column, const QString& dataset, int line) const {
        QString msg = QStringLiteral("Raportul %1: campul \"%2\" nu exista in setul de date \"%3\"")
                          .arg(m_def.name, column, dataset);
        // Group fields carry no line of their own and pass 0, which leaves the position out.
        if (line > 0)
            msg += QStringLiteral(" (linia %1)").arg(line);
        throw ReportError(msg);
    }

    // Picks the rows first, then the value. A source may be a parameter, a bare column or
    // "dataset.Column"; only the first dot splits, so "sales.a.b" means column "a.b" of sales.
    QVariant fieldValue(const ReportItem& it, const RowScope& scope) const {
        if (it.source.startsWith(QLatin1Char('@')))
            return m_data.parameters.value(bareName(it.source));
        QString dataset, column = it.source;
        if (it.source.contains(QLatin1Char('.'))) {
            dataset = it.source.section(QLatin1Char('.'), 0, 0);
            column = it.source.section(QLatin1Char('.'), 1);
        }
        const DatasetRows* rows = scope.rows;
        int row = scope.row, first = scope.first, last = scope.last;
        // The band's own rows serve a bare column or one qualified with the detail's dataset. In
        // the summary, which has no detail, the first detail's dataset takes that part.
        const bool inScope = scope.rows && (dataset.isEmpty() || (scope.detail && dataset.compare(scope.detail->dataset, Qt::CaseInsensitive) == 0)
                                            || (!scope.detail && !m_def.details.isEmpty() && dataset.compare(m_def.details.first().dataset, Qt::CaseInsensitive) == 0));
        if (!inScope) {
            // Bands without rows, such as page headers, and columns of another dataset end up
            // here. A bare column takes the first detail's dataset, or the first declared one if
            // there are no details; a plain field shows row 0 and aggregates cover every row.
            if (dataset.isEmpty())
                dataset = m_def.details.isEmpty() ? (m_def.datasets.isEmpty() ? QString() : m_def.datasets.first().name)
                                                  : m_def.details.first().dataset;
            rows = rowsOf(dataset);
            row = 0;
            first = 0;
            last = rows ? int(rows->rows.size()) - 1 : -1;
        } else if (dataset.isEmpty()) {
            dataset = scope.detail ? scope.detail->dataset : m_def.details.first().dataset;
        }
        if (!rows)
            return QVariant();
        const int c = rows->columnIndex(column);
        if (c < 0)
            missingColumn(column, dataset, it.line);
        // Counts rows, not values, so nulls are included: rows 3 to 7 give 5.
        if (it.aggregate == Aggregate::Count)
            return qlonglong(std::max(0, last - first + 1));
        // Money, floating and whole values are added up apart, and the widest kind met sets the
        // result's type: Money 10.50 and a whole 2 give Money 12.50. Nulls are skipped, and a
        // range without values gives a whole 0.
        if (it.aggregate == Aggregate::Sum) {
            Money money;
            double real = 0;
            qlonglong whole = 0;
            bool anyMoney = false, anyReal = false;
            for (int r = first; r <= last; ++r) {
                const QVariant& v = rows->rows[r][c];
                if (v.isNull())
                    continue;
                if (v.metaType() == QMetaType::fromType<Money>()) {
                    money += v.value<Money>();
                    anyMoney = true;
                } else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
                    real += v.toDouble();
                    anyReal = true;
                } else {
                    whole += v.toLongLong();
                }
            }
            if (anyMoney)
                return QVariant::fromValue(money + Money::fromDouble(real) + Money::fromInt(whole));
            if (anyReal)
                return real + double(whole);
            return whole;
        }
        // Covers the summary's row of -1 and row 0 of an empty dataset; both print as empty.
        if (row < 0 || row >= rows->rows.size())
            return QVariant();
        return rows->rows[row][c];
    }

    void startPage() {
        m_out.pages.append(LayoutPage());
        m_y = m_def.marginTop;
        // The report header comes above the page header and only on the first page. emitBand moves
        // m_y through its reference, so the two stack.
        if (m_out.pages.size() == 1 && m_def.reportHeader.present)
            emitBand(m_def.reportHeader, RowScope(), m_y);
        if (m_def.pageHeader.present)
            emitBand(m_def.pageHeader, RowScope(), m_y);
        // Marks where the body starts; place compares m_y with it to tell whether the page holds
        // any body band yet.
        m_bodyTop = m_y;
    }

    void finishPage() {
        if (m_def.pageFooter.present) {
            // A local position, so the footer sits at its fixed place without moving m_y.
            double y = m_def.pageHeight - m_def.marginBottom - m_def.pageFooter.height;
            emitBand(m_def.pageFooter, RowScope(), y);
        }
    }

    // The 1e-9 absorbs rounding from adding up many heights, so a band that ends exactly on the
    // limit stays. At 270 with a limit of 275, a band of 6 moves to the next page.
    void place(const Band& band, const RowScope& scope) {
        // A band that does not fit goes to the next page, unless the page
        // holds nothing yet (a band taller than a page is cut, not repeated).
        if (m_y + band.height > m_limit + 1e-9 && m_y > m_bodyTop + 1e-9) {
            // The footer has to be written first, because emitBand always writes to the last page.
            finishPage();
            startPage();
        }
        emitBand(band, scope, m_y);
    }

    // Advances y by the band's declared height, not by what its items cover, so items reaching
    // below that height overlap the next band.
    void emitBand(const Band& band, const RowScope& scope, double& y) {
        LayoutPage& page = m_out.pages.last();
        const double x0 = m_def.marginLeft;
        for (const auto& it : band.items) {
            LayoutItem out;
            out.rect = QRectF(x0 + it.x, y + it.y, it.width, it.height);
            out.lineWidth = it.lineWidth;
            switch (it.kind) {
            case ItemKind::Line:
                out.kind = LayoutItem::Line;
                break;
            case ItemKind::Frame:
                out.kind = LayoutItem::Frame;
                break;
            case ItemKind::Text:
            case ItemKind::Field:
                out.kind = LayoutItem::Text;
                out.align = it.align | Qt::AlignVCenter;
                out.font = QFont(m_def.fontFamily);
                out.font.setPointSizeF(it.fontSize > 0 ? it.fontSize : m_def.fontSize);
                out.font.setBold(it.bold);
                out.font.setItalic(it.italic);
                if (it.kind == ItemKind::Text) {
                    out.text = it.text;
                    // Matches both placeholders. Only fixed texts are noted, so "{page}" inside a
                    // field's data prints as it stands.
                    if (out.text.contains(QLatin1String("{page")))
                        m_numbered.append({int(m_out.pages.size()) - 1, int(page.items.size())});
                } else {
                    out.text = formatValue(fieldValue(it, scope), it.format, it.grouped);
                }
                break;
            }
            page.items.append(out);
        }
        y += band.height;
    }

    // Held by reference, so both must outlive the object; layoutReport uses it within a single
    // expression.
    const ReportDefinition& m_def;
    const ReportData& m_data;
    ReportLayout m_out;
    double m_y = 0, m_bodyTop = 0, m_limit = 0;
    QList<std::pair<int, int>> m_numbered;
};

} // namespace

ReportLayout layoutReport(const ReportDefinition& def, const ReportData& data) {
    return Layouter(def, data).run();
}

// A failing parameter or dataset throws before the layout starts, so callers get a complete layout
// or none.
ReportLayout runReport(const ReportDefinition& def, const QHash<QString, QVariant>& parameters,
                       db::Connection& con) {
    return layoutReport(def, fetchReportData(def, parameters, con));
}

} // namespace pv::report
