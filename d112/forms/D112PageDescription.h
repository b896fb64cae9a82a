#pragma once
// The page description of a declaration screen: for each page its caption,
// its groups and bands, the controls of each group (the field, a caption
// when the field's own will not do, the marks ro / i / hidden), its grids
// with their columns and footers, and the subsection tables of edits
// (rows of fields under column headings). The screen builds its pages from
// it (D112PageBuilder.h), so that the screen of another version of the
// declaration is a description of its own that names a base and lists only
// what differs: attributes changed, nodes removed, replaced or added.
//
// The format is written down in docs/d112.md ("The page description").

#include <QHash>
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

namespace pv::d112 {

// One element of the description: a page, a group, a control, a column...
struct PageNode {
    QString kind; // element name: Page, Group, Edit, Grid, Column, Row, ...
    QString name; // the node's name; a control on a field defaults to the field
    QHash<QString, QString> attrs; // every attribute but name
    QList<PageNode> children;
    qint64 line = 0; // where it was declared (for errors)
    bool explicitName = false; // named by its name attribute, not after its field

    QString attr(const QString& key, const QString& fallback = QString()) const { return attrs.value(key, fallback); }
    bool flag(const QString& key) const
    {
        return attrs.value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    QString field() const { return attrs.value(QStringLiteral("field")); }
    QString dataSet() const { return attrs.value(QStringLiteral("dataset")); }
    // The marks of the node ("ro", "i", "hidden"), from its marks attribute.
    bool hasMark(const QString& mark) const;
};

struct PageDescription {
    QString version; // the declaration version it describes ("2501")
    QString source; // the file it was read from, and its bases
    QList<PageNode> pages;

    // The node of that name anywhere in the description (nullptr: none).
    const PageNode* find(const QString& name) const;
    PageNode* find(const QString& name);
};

// Reads a description from a text; `fileName` names it in errors and
// `readBase` gives the text of a base description by its name (for a
// description with base="..."). Faults are pv::ResourceError with the
// file, the line and the name at fault: an unknown element, a difference
// that names no node, two nodes of one name, a control without a field.
PageDescription ParsePageDescription(
    const QByteArray& text, const QString& fileName, const std::function<QByteArray(const QString&)>& readBase = {});

// Reads the description of that name from the program's resources
// (":/d112/forms/<name>.xml", beside the field catalogue), bases
// included.
PageDescription LoadPageDescription(const QString& name);

// The resource path of a description name.
QString PageDescriptionPath(const QString& name);

// Keeps the description to the field set of one version of the form:
// `lacks(dataSet, field)` tells a dataset ("" field) or a field that the
// version has not. Controls and grid columns on a field it lacks go, table
// cells on one become empty (a row left with no cell goes), a group, grid
// or table over a dataset it lacks goes, and a page over one keeps its
// place with nothing on it.
void KeepToFieldSet(PageDescription& d, const std::function<bool(const QString&, const QString&)>& lacks);

// The fields of a dataset that the description shows anywhere (controls,
// grid columns, table cells), in description order.
QStringList DescribedFields(const PageDescription& d, const QString& dataSet);

} // namespace pv::d112
