#pragma once
// The ten payroll files of a declaration (PVP11201 .. PVP11210): which
// sections of the declaration each file carries and under which columns,
// derived from the layout of the declaration file of each version (so the
// files follow the form: a column is an attribute of the form), and the
// comma-separated lines they are written in. docs/d112-import.md describes
// the files.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>
#include <vector>
#include <functional>

#include "d112/database/DeclarationText.h"

namespace pv::d112 {

// One section of the declaration as the files carry it: the rows of one
// dataset (the header, a section of the employer, the persons, a section of
// a person).
struct CsvSection {
    QString name;        // the dataset's element; the `sectiune` column's value
    XmlLevel level = XmlLevel::EmployerSection;
    int slot = 0;        // 1 .. 10: the file
    QString table;
    QString joined;      // the companion table (rows kept in two tables)
    QString rowKey;      // the row's own key column
    QString counter;     // the counter its keys are taken from
    // Its attributes in the form's order, each with the element it is
    // written in (empty: the section's own). The header's are the root's
    // and the employer's.
    QList<XmlAttributeSource> attributes;
};

// The files of one version of the form.
struct CsvLayout {
    QString version;
    int periodFrom = 0;  // yyyymm
    int periodTo = 0;    // yyyymm of the next version's first period, 0: open
    QString rootNamespace;
    QString rootElement;     // declaratieUnica
    QString employerElement; // angajator
    QList<CsvSection> sections;  // the header first, then in the form's order

    bool covers(int period) const { return period >= periodFrom && (periodTo == 0 || period < periodTo); }
    // The sections of a file, in order.
    QList<const CsvSection*> sectionsOf(int slot) const;
    // The columns of a file: its key columns, `sectiune` when it holds more
    // than one section, then the attributes of its sections (a name the
    // sections share is one column).
    QStringList header(int slot) const;
    const CsvSection* section(const QString& name) const;
};

// Key columns.
inline constexpr const char* kCsvPeriod = "perioada";  // yyyymm
inline constexpr const char* kCsvFirmCode = "FCO";     // the header's firm code (file 01)
inline constexpr const char* kCsvFiscalCode = "cif";   // the employer, in files 02 .. 10
inline constexpr const char* kCsvPerson = "idAsig";    // the person, in files 04 .. 10
inline constexpr const char* kCsvSection = "sectiune";
// The attributes of a line's elements that the line's version of the form
// has no field for (another program wrote more than the form asks): a
// column any file may carry, last, holding them as empty elements in the
// order they were read, e.g. <angajatorC1 x="1" y="2"/><angajatorC2 z="3"/>.
inline constexpr const char* kCsvOtherAttributes = "alteAtribute";

struct OtherAttribute {
    QString element;
    QString name;
    QString value;
};
// The column's text of the attributes (elements in their order, an element
// that follows the same one continuing it).
QString otherAttributesText(const QList<OtherAttribute>& attributes);
// The attributes of the column's text; a text that is not such elements,
// well formed, raises pv::db::DbError with the reason.
QList<OtherAttribute> parseOtherAttributes(const QString& text);
// The element an attribute of a section is written in.
QString elementOfAttribute(const CsvLayout& layout, const CsvSection& section, const XmlAttributeSource& a);

// The file (1 .. 10) that carries the rows of a section of the form.
int csvSlotOf(const QString& element, XmlLevel level);
// "PVP11201" .. "PVP11210".
QString csvSlotCode(int slot);
// The slot named by a file name ending in PVP112NN.csv (any case, any
// folder, any prefix); 0 when it names none.
int csvSlotOfFileName(const QString& fileName);

// The layouts of every version, from the field catalogue, which the
// database side does not hold: the subsystem installs the source when it
// registers.
using CsvLayoutSource = std::function<QList<CsvLayout>()>;
void setCsvLayoutSource(CsvLayoutSource source);
// Every version's layout; raises pv::db::DbError when none is installed.
QList<CsvLayout> csvLayouts();
// The layout of a period (An * 100 + Luna); raises pv::db::DbError naming
// the month when no version covers it.
CsvLayout csvLayoutOfPeriod(int period);

// --- comma-separated lines
// One line of values: a value holding a comma, a quote, a line break or
// blanks at either end is quoted, its quotes doubled.
QString csvLine(const QStringList& values);
// The records of a file's lines: a quoted value may run over lines. Each
// record keeps the number of the line it starts on (1-based). A quote that
// is never closed raises pv::db::DbError naming the file and the line.
struct CsvRecord {
    int line = 0;
    QStringList values;
};
QList<CsvRecord> parseCsvLines(const QStringList& lines, const QString& fileName);

// The records of a whole text whose lines end with LF (a CR before the LF
// is dropped), by the rules above, held as views: a value without quotes
// is a piece of the text itself, so a file of many mostly empty columns is
// read without a string a value. The views live as long as the table.
class CsvTable {
public:
    CsvTable() = default;
    CsvTable(const QString& text, const QString& fileName);
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;
    CsvTable(CsvTable&&) = default;
    CsvTable& operator=(CsvTable&&) = default;

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int line(int row) const { return m_rows[row].line; }  // where the record starts, 1-based
    int columnCount(int row) const { return m_rows[row].count; }
    QStringView value(int row, int column) const { return m_values[m_rows[row].first + column]; }
    QStringList values(int row) const;
    QList<CsvRecord> records() const;

private:
    struct Span {
        int line = 0;
        int first = 0;  // in m_values
        int count = 0;
    };
    QString m_text;
    std::deque<QString> m_owned;  // the values quotes changed (stable places)
    std::vector<QStringView> m_values;
    std::vector<Span> m_rows;
};

// Whether a plain name (table, column) is safe to be written into SQL text.
bool isPlainSqlName(const QString& name);

} // namespace pv::d112
