/*
 * Turns XML page descriptions into a tree of PageNode values, and trims or queries such trees.
 * Reader walks the stream recursively and checks each element as it goes. ParsePageDescription
 * parses the base first, if one is named, and then applies the file's own elements to that result
 * as differences. Each difference looks up its target in the tree as the earlier ones left it, so
 * their order in the file matters. Duplicate names are looked for only after a whole file has been
 * applied. KeepToFieldSet and DescribedFields walk a parsed tree, handing the dataset name down
 * from parent to child.
 */
#include "framework/forms/PageDescription.h"

#include <QFile>
#include <functional>
#include <QSet>
#include <QXmlStreamReader>

#include "framework/data/Resource.h"

namespace pv {

namespace {

// What each element may hold; the controls and leaves hold nothing.
const QSet<QString>& containerKinds()
{
    static const QSet<QString> s = {
        QStringLiteral("Page"), QStringLiteral("Group"), QStringLiteral("Band"), QStringLiteral("Stack")};
    return s;
}
// Grid and Table count as controls here although they take children; accepts() gives each its own
// rule. A kind in neither this set nor containerKinds() is refused by readNode, so a new element
// has to be added to one of them.
const QSet<QString>& controlKinds()
{
    static const QSet<QString> s = {QStringLiteral("Edit"), QStringLiteral("Memo"), QStringLiteral("Check"),
        QStringLiteral("Date"), QStringLiteral("Lookup"), QStringLiteral("Choice"), QStringLiteral("Radio"),
        QStringLiteral("Combo"), QStringLiteral("Button"), QStringLiteral("Label"), QStringLiteral("Grid"), QStringLiteral("Table"),
        QStringLiteral("Placeholder"), QStringLiteral("Column"), QStringLiteral("Row")};
    return s;
}
// The controls that show one field and need it.
bool needsField(const QString& kind)
{
    static const QSet<QString> s = {QStringLiteral("Edit"), QStringLiteral("Memo"), QStringLiteral("Date"),
        QStringLiteral("Lookup"), QStringLiteral("Choice"), QStringLiteral("Radio"), QStringLiteral("Combo"),
        QStringLiteral("Column")};
    return s.contains(kind);
}
// The children each kind accepts.
bool accepts(const QString& parent, const QString& child)
{
    if (parent == QLatin1String("Grid"))
        return child == QLatin1String("Column");
    if (parent == QLatin1String("Table"))
        return child == QLatin1String("Row");
    // Past this point the parent is a Page, Group, Band or Stack. These nest freely in one
    // another, except that a Page stands inside nothing and Column and Row belong only to Grid and
    // Table.
    if (!containerKinds().contains(parent))
        return false;
    return child != QLatin1String("Page") && child != QLatin1String("Column") && child != QLatin1String("Row");
}

// Wraps one XML stream together with the file name its errors carry. It works either on a stream
// of its own or on the caller's, which must then outlive it.
class Reader {
public:
    Reader(const QByteArray& text, const QString& file) : m_own(text), m_xml(m_own), m_file(file) {}
    // On a stream of the caller's (a description inside another resource).
    Reader(QXmlStreamReader& xml, const QString& file) : m_xml(xml), m_file(file) {}

    // Never returns, so callers go on without a null check or a return value after it. Without a
    // given line it reports where the stream stands now; collectNames passes the node's own line
    // because the stream has moved on by then.
    [[noreturn]] void fail(const QString& name, const QString& reason, qint64 line = -1)
    {
        throw ResourceError(m_file, line < 0 ? m_xml.lineNumber() : line, name, reason);
    }

    // The stream must stand on the node's start element, and is left on the matching end element,
    // which is what lets the caller's loop go on to the next sibling. An empty `parentKind` skips
    // the check of the parent.
    PageNode readNode(const QString& parentKind)
    {
        PageNode n;
        n.kind = m_xml.name().toString();
        n.line = m_xml.lineNumber();
        n.file = m_file;
        if (!containerKinds().contains(n.kind) && !controlKinds().contains(n.kind))
            fail(n.kind, QStringLiteral("unknown element"));
        if (!parentKind.isEmpty() && !accepts(parentKind, n.kind))
            fail(n.kind, QStringLiteral("may not stand inside %1").arg(parentKind));
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            if (a.name() == QLatin1String("name")) {
                n.name = a.value().toString();
                n.explicitName = true;
            } else
                n.attrs.insert(a.name().toString(), a.value().toString());
        }
        if (needsField(n.kind) && n.field().isEmpty())
            fail(n.name.isEmpty() ? n.kind : n.name, QStringLiteral("names no field"));
        // A Column gets no name from its field, so a difference naming that field reaches the
        // control on it and not a grid column; a column needs a name attribute to be addressed.
        if (n.name.isEmpty() && !n.field().isEmpty() && n.kind != QLatin1String("Column"))
            n.name = n.field();
        while (m_xml.readNextStartElement())
            n.children << readNode(n.kind);
        return n;
    }

    QXmlStreamReader m_own;
    // Bound to m_own by the first constructor and to the caller's stream by the second, where
    // m_own stays idle. The rest of the code uses only this one.
    QXmlStreamReader& m_xml;
    QString m_file;
};

// Depth-first search in description order, ignoring case; the first match wins, which matters for
// a field shown on several pages. An empty name matches nothing, so a difference without a name
// fails as not found. `owner` receives the list that directly holds the node, and the pointers
// hold only until that list changes.
PageNode* findIn(QList<PageNode>& nodes, const QString& name, QList<PageNode>** owner = nullptr)
{
    for (PageNode& n : nodes) {
        if (!name.isEmpty() && n.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (owner)
                *owner = &nodes;
            return &n;
        }
        if (PageNode* c = findIn(n.children, name, owner))
            return c;
    }
    return nullptr;
}

// Every name is given once, so that a difference names one node.
void collectNames(const QList<PageNode>& nodes, QHash<QString, qint64>& seen, Reader& r)
{
    for (const PageNode& n : nodes) {
        // A field may be shown on several pages: only given names are unique.
        if (n.explicitName) {
            // Lowered because findIn ignores case: "Main" and "MAIN" would be the same target.
            const QString key = n.name.toLower();
            if (seen.contains(key))
                r.fail(n.name, QStringLiteral("named twice (first at line %1)").arg(seen.value(key)), n.line);
            seen.insert(key, n.line);
        }
        collectNames(n.children, seen, r);
    }
}

bool isDifference(QStringView element)
{
    return element == QLatin1String("Change") || element == QLatin1String("Remove")
        || element == QLatin1String("Replace") || element == QLatin1String("Add") || element == QLatin1String("Move");
}

// The kind of the node whose children `list` is (`topKind` for the top).
QString ownerKind(QList<PageNode>& top, const QString& topKind, const QList<PageNode>* list)
{
    if (list == &top)
        return topKind;
    // The list is recognised by its address, not its contents, so `list` must point into this very
    // tree and not into a copy.
    std::function<QString(QList<PageNode>&)> walk = [&](QList<PageNode>& nodes) -> QString {
        for (PageNode& n : nodes) {
            if (&n.children == list)
                return n.kind;
            const QString k = walk(n.children);
            if (!k.isEmpty())
                return k;
        }
        return QString();
    };
    return walk(top);
}

// Applies the difference the reader stands on to `top`, the description's
// top-level nodes; `topKind` is the kind whose children stand at the top
// (empty: pages, which alone may be added there).
void applyDifference(QList<PageNode>& top, const QString& topKind, Reader& r)
{
    const QString op = r.m_xml.name().toString();
    const QXmlStreamAttributes attrs = r.m_xml.attributes();
    const QString target = attrs.value(QStringLiteral("name")).toString();
    // The list a node is added or moved into, and where: into / after /
    // before (the end of the list when neither of the last two is given).
    // A node moved without `into` stays among its siblings.
    auto place = [&](QList<PageNode>** list, QString* parentKind) {
        const QString into = attrs.value(QStringLiteral("into")).toString();
        const QString after = attrs.value(QStringLiteral("after")).toString();
        const QString before = attrs.value(QStringLiteral("before")).toString();
        // Add comes with no list and starts from the top; Move without `into` comes with its
        // siblings' list and kind already set.
        if (!*list) {
            *list = &top;
            *parentKind = topKind;
        }
        if (!into.isEmpty()) {
            PageNode* parent = findIn(top, into);
            if (!parent)
                r.fail(into, QStringLiteral("no node of that name to add into"));
            *list = &parent->children;
            *parentKind = parent->kind;
        }
        // `after` wins when both are given. With children A, B, C, after="A" gives 1, before="A"
        // gives 0, and neither gives 3, the end. The anchor must be a direct child of the chosen
        // list; deeper nodes are not searched.
        const QString anchor = after.isEmpty() ? before : after;
        if (anchor.isEmpty())
            return int((*list)->size());
        for (int i = 0; i < (*list)->size(); ++i)
            if ((**list)[i].name.compare(anchor, Qt::CaseInsensitive) == 0)
                return after.isEmpty() ? i : i + 1;
        r.fail(anchor, QStringLiteral("no node of that name to add %1").arg(after.isEmpty() ? "before" : "after"));
    };
    if (op == QLatin1String("Change")) {
        PageNode* n = findIn(top, target);
        if (!n)
            r.fail(target, QStringLiteral("no node of that name to change"));
        // Attributes not mentioned keep their values. The node's name stays as it was even when
        // `field` changes, so later differences still find it under the old name.
        for (const QXmlStreamAttribute& a : attrs)
            if (a.name() != QLatin1String("name"))
                n->attrs.insert(a.name().toString(), a.value().toString());
        r.m_xml.skipCurrentElement();
    } else if (op == QLatin1String("Remove")) {
        QList<PageNode>* owner = nullptr;
        PageNode* n = findIn(top, target, &owner);
        if (!n)
            r.fail(target, QStringLiteral("no node of that name to remove"));
        // findIn returned a pointer into this list, so its distance from the start is the index.
        owner->removeAt(int(n - owner->data()));
        r.m_xml.skipCurrentElement();
    } else if (op == QLatin1String("Replace")) {
        QList<PageNode>* owner = nullptr;
        PageNode* n = findIn(top, target, &owner);
        if (!n)
            r.fail(target, QStringLiteral("no node of that name to replace"));
        // The index is kept because the new nodes go in where the old one stood: with the target
        // at 2, two new nodes land at 2 and 3. With no child elements the target is simply
        // removed.
        const int at = int(n - owner->data());
        QList<PageNode> fresh;
        while (r.m_xml.readNextStartElement())
            fresh << r.readNode(QString());
        owner->removeAt(at);
        for (int i = 0; i < fresh.size(); ++i)
            owner->insert(at + i, fresh[i]);
    } else if (op == QLatin1String("Add")) {
        QList<PageNode>* list = nullptr;
        QString parentKind;
        int at = place(&list, &parentKind);
        while (r.m_xml.readNextStartElement()) {
            if (parentKind.isEmpty() && r.m_xml.name() != QLatin1String("Page"))
                r.fail(r.m_xml.name().toString(), QStringLiteral("only pages are added at the top"));
            // Counting `at` up keeps several added nodes in the order they are written.
            list->insert(at++, r.readNode(parentKind));
        }
    } else if (op == QLatin1String("Move")) {
        // Taken out first, so that the anchor is looked up among the rest.
        QList<PageNode>* owner = nullptr;
        PageNode* n = findIn(top, target, &owner);
        if (!n)
            r.fail(target, QStringLiteral("no node of that name to move"));
        // Copied before removeAt, which invalidates `n`. With siblings A, B, C, moving A after C
        // leaves B, C; C is then at 1, and A goes in at 2. Since the node is already out of the
        // tree, an `into` naming something inside it is not found and fails.
        const PageNode moved = *n;
        owner->removeAt(int(n - owner->data()));
        QList<PageNode>* list = attrs.hasAttribute(QStringLiteral("into")) ? nullptr : owner;
        QString parentKind = list ? ownerKind(top, topKind, owner) : QString();
        const int at = place(&list, &parentKind);
        // An empty parent kind means the top of a page description, where only a Page may stand.
        if (!parentKind.isEmpty() ? !accepts(parentKind, moved.kind) : moved.kind != QLatin1String("Page"))
            r.fail(target, QStringLiteral("may not stand inside %1").arg(parentKind.isEmpty() ? "the top" : parentKind));
        list->insert(at, moved);
        r.m_xml.skipCurrentElement();
    } else {
        r.fail(op, QStringLiteral("unknown element"));
    }
}

} // namespace

bool PageNode::hasMark(const QString& mark) const
{
    // Split into words so that a mark matches whole: "ro i" holds "ro" and "i", but not "r".
    const QStringList marks = attrs.value(QStringLiteral("marks")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return marks.contains(mark, Qt::CaseInsensitive);
}

const PageNode* PageDescription::find(const QString& name) const
{
    // findIn hands back a non-const pointer, so the cast lets both overloads share it; the result
    // is const again for the caller.
    return findIn(const_cast<QList<PageNode>&>(pages), name);
}

PageNode* PageDescription::find(const QString& name) { return findIn(pages, name); }

PageDescription ParsePageDescription(
    const QByteArray& text, const QString& fileName, const std::function<QByteArray(const QString&)>& readBase)
{
    Reader r(text, fileName);
    if (!r.m_xml.readNextStartElement() || r.m_xml.name() != QLatin1String("Pages"))
        r.fail(fileName, QStringLiteral("the root must be Pages"));
    PageDescription d;
    const QString base = r.m_xml.attributes().value(QStringLiteral("base")).toString();
    if (!base.isEmpty()) {
        if (!readBase)
            r.fail(base, QStringLiteral("a base description cannot be read here"));
        // The base may name a base of its own, which this recursion resolves first. Errors inside
        // a base carry its bare name, as that is passed as the file name.
        d = ParsePageDescription(readBase(base), base, readBase);
    }
    // The version is this file's own and replaces the base's, even when the attribute is absent.
    // The source grows instead: c.xml on b, itself on a, gives "c.xml (on b (on a))".
    d.version = r.m_xml.attributes().value(QStringLiteral("version")).toString();
    d.source = d.source.isEmpty() ? fileName : fileName + QStringLiteral(" (on ") + d.source + QLatin1Char(')');
    while (r.m_xml.readNextStartElement()) {
        if (r.m_xml.name() == QLatin1String("Page")) {
            if (!base.isEmpty())
                r.fail(QStringLiteral("Page"), QStringLiteral("a description on a base adds pages with Add"));
            d.pages << r.readNode(QString());
        } else {
            if (base.isEmpty())
                r.fail(r.m_xml.name().toString(), QStringLiteral("differences need a base"));
            applyDifference(d.pages, QString(), r);
        }
    }
    // Malformed XML makes readNextStartElement return false, just as a normal end does, so the
    // loops stop quietly and the error has to be asked for here.
    if (r.m_xml.hasError())
        r.fail(fileName, r.m_xml.errorString());
    QHash<QString, qint64> seen;
    collectNames(d.pages, seen, r);
    return d;
}

QString PageDescriptionPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name + QStringLiteral(".xml");
}

PageDescription LoadPageDescription(const QString& folder, const QString& name)
{
    // Serves for the description and for its bases at every depth, so all of them come from
    // `folder`.
    auto read = [folder](const QString& n) {
        QFile f(PageDescriptionPath(folder, n));
        if (!f.open(QIODevice::ReadOnly))
            throw ResourceError(PageDescriptionPath(folder, n), 0, n, QStringLiteral("no page description of that name"));
        return f.readAll();
    };
    return ParsePageDescription(read(name), PageDescriptionPath(folder, name), read);
}

void ReadPageNodes(QXmlStreamReader& xml, const QString& fileName, QList<PageNode>& nodes)
{
    Reader r(xml, fileName);
    while (xml.readNextStartElement()) {
        // "Group" is passed as the parent kind both ways, so a Page, Column or Row is refused at
        // the top of a head.
        if (isDifference(xml.name()))
            applyDifference(nodes, QStringLiteral("Group"), r);
        else
            nodes << r.readNode(QStringLiteral("Group"));
    }
    QHash<QString, qint64> seen;
    // Covers the nodes that were in the list before as well, so a new name may not repeat one from
    // there.
    collectNames(nodes, seen, r);
}

QStringList DescribedFields(const PageDescription& d, const QString& dataSet)
{
    QStringList out;
    std::function<void(const QList<PageNode>&, const QString&)> walk = [&](const QList<PageNode>& nodes,
                                                                           const QString& inherited) {
        for (const PageNode& n : nodes) {
            const QString ds = n.dataSet().isEmpty() ? inherited : n.dataSet();
            if (ds.compare(dataSet, Qt::CaseInsensitive) == 0) {
                if (!n.field().isEmpty() && !out.contains(n.field()))
                    out << n.field();
                // A Row lists its fields in one attribute, where "-" is an empty cell and anything
                // from "[" on is cut off: "A[x] - B" yields A and B.
                if (n.kind == QLatin1String("Row"))
                    for (QString cell : n.attr(QStringLiteral("fields")).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                        cell = cell.section(QLatin1Char('['), 0, 0);
                        if (cell != QLatin1String("-") && !out.contains(cell))
                            out << cell;
                    }
            }
            walk(n.children, ds);
        }
    };
    walk(d.pages, QString());
    return out;
}

namespace {

// Rebuilds the children from copies, leaving out what `lacks` reports. A child's dataset is asked
// about only where the child names it itself, since an inherited one was settled further up. A
// container that loses all its children stays, empty.
void keepNode(PageNode& n, const QString& dataSet, const std::function<bool(const QString&, const QString&)>& lacks)
{
    QList<PageNode> kept;
    for (PageNode c : n.children) {
        const QString ds = c.dataSet().isEmpty() ? dataSet : c.dataSet();
        if (!c.dataSet().isEmpty() && lacks(ds, QString()))
            continue;
        if (!c.field().isEmpty() && lacks(ds, c.field()))
            continue;
        if (c.kind == QLatin1String("Row")) {
            QStringList cells = c.attr(QStringLiteral("fields")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool dropped = false;
            for (QString& cell : cells) {
                const QString field = cell.section(QLatin1Char('['), 0, 0);
                if (cell != QLatin1String("-") && lacks(ds, field)) {
                    cell = QStringLiteral("-");
                    dropped = true;
                }
            }
            // "A - B" without A becomes "- - B"; without A and B it is all dashes and the row
            // goes. A row written as dashes from the start has dropped nothing and stays.
            if (dropped && cells.count(QStringLiteral("-")) == cells.size())
                continue;
            c.attrs.insert(QStringLiteral("fields"), cells.join(QLatin1Char(' ')));
        }
        keepNode(c, ds, lacks);
        kept << c;
    }
    n.children = kept;
}

} // namespace

void KeepToFieldSet(PageDescription& d, const std::function<bool(const QString&, const QString&)>& lacks)
{
    for (PageNode& page : d.pages) {
        // Pages are handled here and not in keepNode, which would take the node out; clearing the
        // children keeps the page and the order of the others.
        if (!page.dataSet().isEmpty() && lacks(page.dataSet(), QString())) {
            page.children.clear();
            continue;
        }
        keepNode(page, page.dataSet(), lacks);
    }
}

} // namespace pv
