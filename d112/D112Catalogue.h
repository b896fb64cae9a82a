#pragma once
// The field catalogue of the D112 declaration (D112Catalogue.xml, compiled
// in): every dataset of the declaration with its table, keys and counter,
// and every field with its column, type, caption, formats, marks, its name
// in the declaration file and the versions of the form it exists in. The
// business object's datasets and write statements, the declaration file and
// the screen's pages are derived from it, so a version of the form is a set
// of differences in the catalogue, not a copy. The format is in
// docs/d112.md.
//
// Versions are named by the year and month of their first period ("2501")
// and ordered by that name.

#include <QList>
#include <QString>
#include <QStringList>

namespace pv::d112 {

// One field of a dataset, as it is in one version.
struct CatalogueField {
    QString name;     // field name in the dataset
    QString column;   // column in its table (default: the name)
    QString table;    // the table it is written to; empty: read only (not written)
    QString type;     // Integer, SmallInt, Count, Money, Decimal, String, Date, DateTime
    int size = 0;     // texts
    int digits = 0;   // Decimal: digits in all
    int decimals = 0; // Decimal: digits after the point
    QString caption;
    QString displayFormat;
    QString editFormat;
    QString editMask;
    bool readOnly = false; // shown read-only (a mark of the screen: the rules still set it)
    bool info = false; // shown in the information colour, left alone by rights
    bool visible = true;
    QString nullAs;   // SQL literal a null column is read as (empty: none)
    QString select;   // SQL expression the field is read from (empty: the column)
    QString xml;      // attribute name in the declaration file; "-" = not written there
    QString element;  // file element holding the attribute (default: the dataset's)
    QString from;     // first version it exists in (empty: every earlier one)
    QString to;       // last version it exists in (empty: every later one)
    // Of the forms with a schema (CatalogueVersion::schema): the attribute
    // is written whatever its value (0 or an empty text when it has none);
    // `min` is the least value of its type, a smaller one (the lists' 0,
    // "none chosen") is no value; an element holding a `lead` attribute is
    // written only when that attribute has a value.
    bool required = false;
    int min = 0;
    bool lead = false;

    bool written() const { return !table.isEmpty(); }
    // The resource field type (docs/resources.md) of the field.
    QString resourceType() const;
    // The column's SQL type on both engines.
    QString sqlType() const;
    // The attribute name in the file, empty when the field is not written
    // there.
    QString xmlName() const { return xml == QLatin1String("-") ? QString() : (xml.isEmpty() ? column : xml); }
};

// One dataset, as it is in one version.
struct CatalogueDataSet {
    QString name;       // published dataset name (Master, SocSecB, Asig, AsigA, ...)
    QString table;      // main table
    QString joined;     // a second table of the same rows (sv_AsigA1), joined on every key
    QString parent;     // dataset whose current row gives the parameters (empty: the header list)
    QStringList keys;   // declaration / person keys the rows carry
    QStringList params; // parameters taken from the parent's row (default: the keys)
    QString key;        // own row key
    QString counter;    // counter of the row key (_GetNextId)
    bool manyRows = true;
    QString element;    // element of the declaration file; empty when not written there
    QString elementTo;  // last version whose file has the element (empty: every later one)
    QString select;     // SELECT text with {columns} and {period}; empty: generated
    QString from;
    QString to;
    QList<CatalogueField> fields;

    const CatalogueField* field(const QString& name) const;
    // Every key the writes are keyed on: the declaration keys and the own key.
    QStringList writeKeys() const;
};

struct CatalogueVersion {
    QString id;          // "2501"
    QString periodFrom;  // first period, yyyymmdd
    QString periodTo;    // first period of the next version, empty for the last
    QString xmlNamespace;
    QString caption;
    // The authority's schema the files of this form are validated against
    // (pv::xml::SchemaValidator), empty when the program holds none.
    QString schema;
    // The months the header list shows, yyyymm both included, when not the
    // version's periods (a business object that lists other months than the
    // catalogue version it takes its fields from); 0: the periods.
    int listFrom = 0;
    int listTo = 0;
};

class D112Catalogue {
public:
    // The compiled-in catalogue (read once).
    static const D112Catalogue& instance();
    // A catalogue from an XML text (tests, later versions); throws
    // std::runtime_error naming the line on a fault.
    static D112Catalogue fromXml(const QByteArray& xml, const QString& fileName = QString());

    QList<CatalogueVersion> versions() const { return m_versions; }
    const CatalogueVersion* version(const QString& id) const;
    // The datasets of one version, in catalogue order, each with the fields
    // of that version only.
    QList<CatalogueDataSet> dataSets(const QString& version) const;
    // One dataset of one version; throws std::out_of_range for a name the
    // version has not.
    CatalogueDataSet dataSet(const QString& version, const QString& name) const;
    bool hasDataSet(const QString& version, const QString& name) const;

    // --- SQL derived from a dataset of a version
    static QString selectSql(const CatalogueDataSet& ds, const CatalogueVersion& v);
    // One statement per table, separated by a line "!" (the update
    // component's separator); deletes run the joined table first.
    static QString insertSql(const CatalogueDataSet& ds);
    static QString modifySql(const CatalogueDataSet& ds);
    static QString deleteSql(const CatalogueDataSet& ds);
    // The business-object resource (docs/resources.md) that declares the
    // datasets of a version: queries, fields and write statements.
    QByteArray resourceText(const QString& version, const QString& className) const;
    // The same with the header list kept to the months listFrom..listTo
    // (yyyymm, both included; listTo 0: no end).
    QByteArray resourceText(const QString& version, const QString& className, int listFrom, int listTo) const;

private:
    QList<CatalogueVersion> m_versions;
    QList<CatalogueDataSet> m_dataSets; // every field of every version
};

// Whether the catalogue knows the dataset (empty `field`) or the field of a
// dataset in some version but `version` has it not. A name no version
// knows is not lacking: it is a fault the caller reports.
bool LacksInVersion(const QString& version, const QString& dataSet, const QString& field);

// Whether something that exists from `from` to `to` (inclusive, empty =
// open) exists in `version`.
bool InVersion(const QString& version, const QString& from, const QString& to);

} // namespace pv::d112
