/*
 * Turns a grid's exported rows into an Excel sheet, writes it to disk and opens it. Export checks
 * the dataset, has BuildSheet lay out the sheet, then writes it either to FileName or to a newly
 * reserved temporary file. BuildSheet works downwards with one running row index: title, header
 * block, column titles, records, footer values, footer block. Colour and style events read the
 * dataset's current record, so the dataset is walked in step with the exported rows and put back
 * afterwards.
 */
#include "framework/forms/GridEhExcelExporter.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/DBGrid.h"
#include "platform/xlsx/XlsxWriter.h"

namespace pv {

namespace {

// Widths fitted to the texts stay within these many characters.
constexpr double MinColumnWidth = 6;
constexpr double MaxColumnWidth = 60;

xlsx::CellFormat fontFormat(const QFont& font, const QColor& fontColor, const QColor& background)
{
    // Only what was set on the font: the rest stays the sheet's default
    // (a family of this desktop may not exist where the sheet is opened).
    xlsx::CellFormat f;
    f.background = background;
    // The resolve mask has a bit for each property set explicitly on the font; inherited values
    // have none.
    const uint set = font.resolveMask();
    if (set & (QFont::FamilyResolved | QFont::FamiliesResolved))
        f.fontName = font.family();
    // pointSizeF is -1 for a font sized in pixels, which then keeps the sheet's default size.
    if ((set & QFont::SizeResolved) && font.pointSizeF() > 0)
        f.fontSize = font.pointSizeF();
    f.fontColor = fontColor;
    f.bold = font.bold();
    f.italic = font.italic();
    return f;
}

// The cursor shows the wait while the export runs, also when it fails.
struct WaitCursor {
    // Override cursors form a stack, so each one set here needs exactly one restore, which the
    // destructor gives on return and on exceptions alike.
    WaitCursor()
    {
        if (qApp)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qApp)
            QApplication::restoreOverrideCursor();
    }
};

} // namespace

void RaiseExportError(const QString& fileName, const QString& reason)
{
    // Both values go in with a single arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    RaiseError(QStringLiteral("Exportul in Excel nu a reusit (%1): %2").arg(QDir::toNativeSeparators(fileName), reason));
}

TGridEhExcelExporter::TGridEhExcelExporter(QObject* owner) : QObject(owner) {}

void TGridEhExcelExporter::SetDBGridEh(wdg::DBGrid* grid)
{
    m_grid = grid;
    // Setting a grid overwrites a FixedColor chosen earlier; a custom colour has to be assigned
    // after this call. A null grid leaves the colour as it was.
    if (grid)
        FixedColor = grid->horizontalHeader()->palette().color(QPalette::Button);
}

xlsx::Sheet TGridEhExcelExporter::BuildSheet()
{
    xlsx::Sheet s;
    wdg::DBGrid* g = m_grid;
    if (!g)
        return s;
    // data.columns maps an exported position to the grid's own column index. Rows are read by
    // position, while calls on the grid need the mapped index.
    const wdg::GridExport data = g->exportRows();
    const int V = int(data.columns.size());
    // At least one column, so that title and header lines have a cell even when the grid exports
    // no columns.
    const int span = qMax(V, 1);
    QList<double> widths(span, 0);
    auto fit = [&](int column, const QString& text) {
        // The longest line counts, plus two characters of margin: "Total\nnet amount" asks for 10
        // + 2 = 12.
        for (const QString& line : text.split(QLatin1Char('\n')))
            widths[column] = qMax(widths[column], double(line.size()) + 2);
    };
    int R = 0;

    // Title lines, each merged and centred across the columns.
    for (const QString& line : Title.Text) {
        xlsx::CellFormat f = fontFormat(Title.Font, Title.FontColor, Title.Color);
        f.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        s.merges.append({{R, 0, R, span - 1}, line, s.addFormat(f)});
        ++R;
    }
    // One blank row after the title: two title lines take rows 0 and 1, and the next block starts
    // at row 3.
    if (!Title.Text.isEmpty())
        ++R;

    // A block of left, centre and right lines; where fewer than three
    // columns make two of them share a cell, their texts share it too.
    auto block = [&](const THeadItem& item) {
        const int lines = item.LineCount();
        for (int i = 0; i < lines; ++i) {
            struct Part {
                int column;
                QString text;
                Qt::Alignment align;
            };
            // With five columns the parts fall in 0, 2 and 4. With two columns they fall in 0, 0
            // and 1, so left and centre share a cell; with one column all three do.
            const Part parts[] = {{0, item.LeftText.value(i), Qt::AlignLeft},
                                  {(span - 1) / 2, item.CenterText.value(i), Qt::AlignHCenter},
                                  {span - 1, item.RightText.value(i), Qt::AlignRight}};
            QMap<int, std::pair<QString, Qt::Alignment>> cells;
            for (const Part& p : parts) {
                if (p.text.isEmpty())
                    continue;
                auto& cell = cells[p.column];
                cell.first = cell.first.isEmpty() ? p.text : cell.first + QStringLiteral("  ") + p.text;
                // A shared cell keeps the alignment of its first non-empty part.
                cell.second = cell.second ? cell.second : p.align;
            }
            for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
                xlsx::CellFormat f = fontFormat(item.Font, item.FontColor, item.Color);
                f.alignment = it->second;
                s.cells.append({R + i, it.key(), it->first, s.addFormat(f)});
            }
        }
        // The block moves R past its own lines; the blank row after the header is added by the
        // caller, and only when there were lines.
        R += lines;
        return lines;
    };
    if (block(Header) > 0)
        ++R;

    // Column titles: "Group|Title" gives a row per level; adjacent columns
    // under the same groups share one merged group cell, and a title with
    // fewer levels reaches down through the rows below it.
    if (V > 0) {
        // For "A|B", "A|C" and "D" there are two levels: A is merged over columns 0 and 1 in the
        // first row with B and C below it, and D is merged down through both rows.
        QList<QStringList> parts;
        int levels = 1;
        for (int l : data.columns) {
            parts << g->columns().at(l)->title().split(QLatin1Char('|'));
            levels = qMax(levels, int(parts.last().size()));
        }
        xlsx::CellFormat tf = fontFormat(Font, QColor(), FixedColor);
        tf.border = true;
        tf.wrap = true;
        tf.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        const int titleFormat = s.addFormat(tf);
        for (int level = 0; level < levels; ++level) {
            for (int c = 0; c < V;) {
                const QStringList& p = parts[c];
                if (p.size() <= level) { // covered by the cell above it
                    ++c;
                    continue;
                }
                if (p.size() == level + 1) { // the column's own title
                    s.merges.append({{R + level, c, R + levels - 1, c}, p[level], titleFormat});
                    fit(c, p[level]);
                    ++c;
                    continue;
                }
                // A group: the columns that follow under the same groups.
                int last = c;
                // The whole path down to this level is compared, so equal subgroup names under
                // different groups stay apart. A neighbour whose title ends at this level is not
                // absorbed, since it needs a cell of its own.
                while (last + 1 < V && parts[last + 1].size() > level + 1
                       && parts[last + 1].mid(0, level + 1) == p.mid(0, level + 1))
                    ++last;
                s.merges.append({{R + level, c, R + level, last}, p[level], titleFormat});
                c = last + 1;
            }
        }
        R += levels;
    }

    // The records: the events see the dataset on each record in turn; its
    // position comes back afterwards, also on error.
    ds::DataSet* d = g->dataSet();
    // Without events the dataset is not moved at all; the values come from the rows already
    // exported.
    const bool events = OnGetDataColor || OnGetFontColor || OnGetFontStyle;
    const int records = int(data.rows.size());
    if (records > 0) {
        struct Restore {
            ds::DataSet* d;
            bool on;
            ds::Bookmark mark;
            ~Restore()
            {
                if (!on)
                    return;
                // The destructor may run while another exception is unwinding, and one escaping
                // from it would end the program. Swallowing it here also makes sure enableControls
                // is reached.
                try {
                    if (d->bookmarkValid(mark))
                        d->gotoBookmark(mark);
                } catch (...) {
                }
                d->enableControls();
            }
        } restore{d, events && d, events && d ? d->bookmark() : ds::Bookmark()};
        if (restore.on) {
            d->disableControls();
            // Row r of the export is paired with the record r steps after the first, so the walk
            // has to start here and advance once per row.
            d->first();
        }
        for (int r = 0; r < records; ++r) {
            xlsx::CellFormat f;
            f.border = true;
            // A data colour event replaces the fixed Color entirely; a record for which it sets
            // nothing gets no background from Color.
            if (!OnGetDataColor && Color.isValid())
                f.background = Color;
            if (restore.on) {
                if (OnGetDataColor) {
                    QColor c;
                    OnGetDataColor(c);
                    f.background = c;
                }
                if (OnGetFontColor) {
                    QColor c;
                    OnGetFontColor(c);
                    f.fontColor = c;
                }
                if (OnGetFontStyle) {
                    QString style;
                    OnGetFontStyle(style);
                    // Matched anywhere in the text and in any case, so "Bold, Italic" sets both.
                    f.bold = style.contains(QLatin1String("bold"), Qt::CaseInsensitive);
                    f.italic = style.contains(QLatin1String("italic"), Qt::CaseInsensitive);
                }
                d->next();
            }
            const int format = s.addFormat(f);
            const QVariantList& row = data.rows[r];
            for (int c = 0; c < V; ++c) {
                // The cell stores the value itself, while the width is measured on the text the
                // grid displays for it.
                s.cells.append({R, c, row.value(c), format});
                fit(c, g->cellText(r, data.columns[c]));
            }
            ++R;
        }
    }

    // The footer values, when the grid has any.
    bool footers = false;
    // One column with a footer is enough to write the row, and then every column gets a bordered
    // cell in it.
    for (int l : data.columns)
        footers = footers || g->columns().at(l)->footer() != wdg::FooterKind::None;
    if (footers) {
        xlsx::CellFormat ff = fontFormat(Font, QColor(), SummaryColor);
        ff.border = true;
        const int format = s.addFormat(ff);
        for (int c = 0; c < V; ++c) {
            const int l = data.columns[c];
            const QVariant v = g->footerValue(l);
            s.cells.append({R, c, v, format});
            fit(c, g->footerText(l));
        }
        // The footer row and a blank one. Without footer values the footer block follows the
        // records directly.
        R += 2;
    }

    block(Footer);

    // A measured width of 5 becomes 6 and one of 82 becomes 60. Zero is left alone; it remains
    // only for the placeholder column of a grid without exported columns.
    for (double& w : widths)
        w = w > 0 ? qBound(MinColumnWidth, w, MaxColumnWidth) : 0;
    s.columnWidths = widths;
    return s;
}

bool TGridEhExcelExporter::Export()
{
    // False means there was nothing to export; failures after this point are raised as exceptions.
    if (!m_grid || !m_grid->dataSet() || !m_grid->dataSet()->isActive())
        return false;
    QApplication::processEvents();
    WaitCursor wait;
    QString target = FileName;
    try {
        const xlsx::Sheet sheet = BuildSheet();
        if (target.isEmpty()) {
            // A name of its own in the temporary folder, taken before writing
            // so that two exports never write the same file.
            const QString folder = QDir::tempPath() + QStringLiteral("/porvento-export");
            if (!QDir().mkpath(folder))
                throw std::runtime_error("cannot make the folder " + folder.toLocal8Bit().toStdString());
            // Opening the temporary file replaces XXXXXX with characters that make the name unique
            // and creates the file, which is what reserves the name.
            QTemporaryFile reserve(folder + QLatin1Char('/')
                                   + (m_grid->objectName().isEmpty() ? QStringLiteral("export")
                                                                     : m_grid->objectName())
                                   + QStringLiteral("-XXXXXX.xlsx"));
            // Otherwise the file would be deleted when reserve goes out of scope, before it could
            // be opened below.
            reserve.setAutoRemove(false);
            if (!reserve.open())
                throw std::runtime_error(reserve.errorString().toStdString());
            target = reserve.fileName();
            reserve.close();
            try {
                xlsx::WriteWorkbook(target, {sheet});
            } catch (...) {
                // Removes the reserved file, which would otherwise stay behind empty or half
                // written. A file named by the caller is not removed on failure.
                QFile::remove(target);
                throw;
            }
        } else {
            xlsx::WriteWorkbook(target, {sheet});
        }
    } catch (const EQivException&) {
        // Caught first so that the program's own errors keep their message; other standard
        // exceptions are reworded with the file name below.
        throw;
    } catch (const std::exception& e) {
        RaiseExportError(target, QString::fromLocal8Bit(e.what()));
    }
    // Set only after the write succeeded, so a failed export leaves the previous value.
    m_exported = target;
    sys::openDocument(target);
    // True says the workbook was written; the outcome of opening it is not checked.
    return true;
}

} // namespace pv

#include "moc_GridEhExcelExporter.cpp"
