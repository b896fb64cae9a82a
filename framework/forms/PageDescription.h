#pragma once
// A screen's pages described in data: for each page its caption, its groups
// and bands, the controls of each group (the field, a caption when the
// field's own will not do, the marks ro / i / hidden), its grids with their
// columns and footers, and tables of edits (rows of fields under column
// headings). A screen builds its pages from it (PageBuilder.h), so that a
// screen that differs from another only in what it shows is a description
// of its own that names a base and lists only what differs: attributes
// changed, nodes removed, replaced, added or moved. The D112 declaration screens of
// every version are the family that uses it most (d112/forms/); a form
// resource holds the same nodes for a document's head (docs/resources.md).
//
// The format is written down in docs/resources.md ("Page descriptions").

#include <QHash>
#include <functional>
class QXmlStreamReader;
#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

// One element of the description: a page, a group, a control, a column...
struct PageNode {
    QString kind; // element name: Page, Group, Edit, Grid, Column, Row, ...
    QString name; // the node's name; a control on a field defaults to the field
    QHash<QString, QString> attrs; // every attribute but name
    QList<PageNode> children;
    qint64 line = 0; // where it was declared (for errors)
    QString file; // the resource it was declared in (for errors)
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
    QString version; // the version it describes (the root's version attribute)
    QString source; // the file it was read from, and its bases
    QList<PageNode> pages;

    // The node of that name anywhere in the description (nullptr: none).
    const PageNode* find(const QString& name) const;
    PageNode* find(const QString& name);
};

// Reads a description (root <Pages>) from a text; `fileName` names it in
// errors and
// `readBase` gives the text of a base description by its name (for a
// description with base="..."). Faults are pv::ResourceError with the
// file, the line and the name at fault: an unknown element, a difference
// that names no node, two nodes of one name, a control without a field.
PageDescription ParsePageDescription(
    const QByteArray& text, const QString& fileName, const std::function<QByteArray(const QString&)>& readBase = {});

// Reads the description `name` from the resource folder `folder`
// ("<folder>/<name>.xml"), its bases from the same folder.
PageDescription LoadPageDescription(const QString& folder, const QString& name);

// The resource path of a description name in a folder.
QString PageDescriptionPath(const QString& folder, const QString& name);

// Reads the children of the element `xml` stands on (a form resource's
// document head) into `nodes`: a group, band, stack or control is added at
// the end, as inside a page; a difference (Change, Remove, Replace, Add,
// Move) is applied to what `nodes` holds already (the heads of the form's
// base resources), so that a resource lists only what differs. Leaves the
// stream after the element's end. Faults as above, named in `fileName`.
void ReadPageNodes(QXmlStreamReader& xml, const QString& fileName, QList<PageNode>& nodes);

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

} // namespace pv
