#pragma once
// Writes a formatted copy of a data grid to a spreadsheet (.xlsx) and opens
// it with the desktop's spreadsheet program: title lines centred across the
// exported columns, a header block of left, centre and right lines, the
// column titles (multi-level "Group|Title" titles become merged, centred
// group cells), every record with numbers as numbers and dates as dates,
// the footer values and a footer block, with colours, fonts, borders and
// column widths fitted to the texts.
//
// The file is written whole or not at all: a failed export leaves no file
// behind, starts nothing and raises the reason with its real text.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "platform/widgets/DBGrid.h"

namespace pv::xlsx {
struct Sheet;
}

namespace pv {

// Raises EQivException "Exportul in Excel nu a reusit (<file>): <reason>",
// the reason as the writer or the system gave it.
[[noreturn]] void RaiseExportError(const QString& fileName, const QString& reason);

// A block of lines: each line i has a left, a centre and a right text.
struct THeadItem {
    QStringList LeftText;
    QStringList CenterText;
    QStringList RightText;
    QColor Color; // invalid: no background (the window colour)
    QFont Font;
    QColor FontColor;
    int LineCount() const
    {
        return int(qMax(LeftText.size(), qMax(CenterText.size(), RightText.size())));
    }
    // Copies the three lists and the font.
    void Assign(const THeadItem& other)
    {
        LeftText = other.LeftText;
        CenterText = other.CenterText;
        RightText = other.RightText;
        Font = other.Font;
        FontColor = other.FontColor;
    }
};

// Lines each centred across the exported columns.
struct TTitleItem {
    QStringList Text;
    QColor Color;
    QFont Font;
    QColor FontColor;
    void Assign(const TTitleItem& other) { *this = other; }
};

class TGridEhExcelExporter : public QObject {
    Q_OBJECT
public:
    explicit TGridEhExcelExporter(QObject* owner = nullptr);

    wdg::DBGrid* DBGridEh() const { return m_grid; }
    // Also takes the grid's title colour as FixedColor.
    void SetDBGridEh(wdg::DBGrid* grid);

    TTitleItem Title;
    THeadItem Header;
    THeadItem Footer;
    // Background of the data area when valid and no OnGetDataColor is set.
    QColor Color;
    // Background of the footer-values row (invalid: none).
    QColor SummaryColor = QColor(0xFF, 0xFF, 0xE1);
    // Background of the column titles (invalid: none).
    QColor FixedColor = QColor(0xF0, 0xF0, 0xF0);
    // Font of the column titles and of the footer-values row. Of each font
    // only what was set is written (family, size, bold, italic).
    QFont Font;

    // Asked once per record, with the grid's dataset on that record: the
    // row's background, its font colour, and its font style text ("Bold",
    // "Italic", "Bold Italic"; anything else is regular).
    using TColorEvent = std::function<void(QColor& Value)>;
    using TStringEvent = std::function<void(QString& Value)>;
    TColorEvent OnGetDataColor;
    TColorEvent OnGetFontColor;
    TStringEvent OnGetFontStyle;

    // Where the workbook goes; empty: a new file in the temporary folder.
    QString FileName;

    // Writes the workbook and opens it; true when it ran (false only when
    // there is no grid or its dataset is closed). Raises EQivException
    // with the reason when the file cannot be written.
    bool Export();
    // The file the last Export wrote.
    QString ExportedFile() const { return m_exported; }

    // The sheet Export writes, without writing it.
    xlsx::Sheet BuildSheet();

private:
    QPointer<wdg::DBGrid> m_grid;
    QString m_exported;
};

} // namespace pv
