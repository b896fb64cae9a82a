/*
 * Turns one declaration's database rows into lines of XML, led by a layout that says which table
 * and columns fill each element. Every dataset is read and indexed in memory before the first line
 * is written, so the writing phase only looks rows up. A row keeps one shape throughout: column 0
 * is the person (0 above the persons' levels), attribute i is in column i + 1, and a keyed
 * section's row key comes last. Sections and kept attributes are found by that person and key.
 * Start tags left open are closed by the builder itself, so the order of its calls is the nesting
 * of the file.
 */
#include "d112/database/DeclarationText.h"

#include <QHash>
#include <optional>
#include <QRegularExpression>

#include "platform/db/DbTypes.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

namespace pv::d112 {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::ResultSet;

namespace {

// The layout's names go into SQL text: only plain names are accepted, so a
// layout can never carry a statement of its own.
void requireName(const QString& name, const QString& what)
{
    // At most one qualifier is accepted: "Suma" and "t.Suma" pass, "a.b.c" and an empty name do
    // not. Names cannot be bound as parameters, so each one has to pass here before it is joined
    // into a statement.
    static const QRegularExpression plain(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("Nume invalid in structura declaratiei (%1): %2").arg(what, name));
}

bool isPersonLevel(XmlLevel l) { return l == XmlLevel::Person || l == XmlLevel::PersonSection; }

// The rows of one element, read once for the whole declaration. Column 0 is
// IdAsigurat for the persons' levels; the attributes follow in order, then
// (for a section's rows) the row's own key.
ResultSet readRows(Connection& con, const XmlElementLayout& e, int idFG, int idDeclaratie)
{
    // Only a section's rows carry their key out of here; KeptAttributes::of relies on the extra
    // last column to tell one row of a section from another.
    const bool keyed = (e.level == XmlLevel::EmployerSection || e.level == XmlLevel::PersonSection) &&
                       !e.rowKey.isEmpty();
    requireName(e.table, e.element);
    const bool personal = isPersonLevel(e.level);
    // Which attribute comes from which table, and where in its select.
    QStringList mainCols{personal ? QStringLiteral("t.IdAsigurat") : QStringLiteral("0")};
    // Joined columns are collected apart because they belong to a second select with its own
    // numbering.
    QStringList joinedCols;
    QList<QPair<bool, int>> source;  // (from the companion, column index)
    for (const XmlAttributeSource& a : e.attributes) {
        requireName(a.column, e.element);
        requireName(a.attribute, e.element);
        const bool fromJoined = a.column.startsWith(QLatin1String("j."), Qt::CaseInsensitive);
        if (fromJoined && e.joined.isEmpty())
            throw DbError(QStringLiteral("Structura declaratiei: %1 citeste %2 fara tabela asociata.")
                              .arg(e.element, a.column));
        QStringList& cols = fromJoined ? joinedCols : mainCols;
        // The index is taken before the column is added. mainCols already holds the person, so its
        // attributes count from 1, while joinedCols counts from 0. For t.A, j.B, t.C this records
        // (main, 1), (joined, 0), (main, 2).
        source.append({fromJoined, int(cols.size())});
        cols << (fromJoined || a.column.contains(QLatin1Char('.')) ? a.column : QStringLiteral("t.") + a.column);
    }
    // Persons in the order of their key in the file, a person's section
    // rows grouped by person, in their own key's order.
    QString order;
    // The key is given without a prefix, since it is used as both "t." and "j." of the same name.
    if (!e.rowKey.isEmpty()) {
        requireName(e.rowKey, e.element);
        order = QStringLiteral("t.") + e.rowKey;
    }
    // A person's rows sort by the key first, with IdAsigurat settling ties; a person's section
    // sorts by IdAsigurat first, so the key only orders rows within one person.
    if (e.level == XmlLevel::Person)
        order += (order.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("t.IdAsigurat");
    else if (e.level == XmlLevel::PersonSection)
        order = QStringLiteral("t.IdAsigurat") + (order.isEmpty() ? QString() : QStringLiteral(", ") + order);
    const pv::db::Params key = pv::db::params({{QStringLiteral("IdFG"), idFG},
                                               {QStringLiteral("IdDeclaratie"), idDeclaratie}});
    const bool join = !e.joined.isEmpty();
    // The two tables are matched on the row key, so a companion without one cannot be read at all.
    if (join) {
        requireName(e.joined, e.element);
        if (e.rowKey.isEmpty())
            throw DbError(QStringLiteral("Structura declaratiei: %1 are tabela asociata fara cheie.").arg(e.element));
    }
    // Added after the attributes so that the indexes recorded in source stay true.
    if (join || keyed)
        mainCols << QStringLiteral("t.") + e.rowKey;
    const QString where = QStringLiteral(" where %1.IdFG = :IdFG and %1.IdDeclaratie = :IdDeclaratie");
    ResultSet main = con.select(QStringLiteral("select ") + mainCols.join(QStringLiteral(", ")) +
                                    QStringLiteral(" from ") + e.table + QStringLiteral(" t") +
                                    where.arg(QLatin1Char('t')) +
                                    (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order),
                                key);
    // Without a companion every attribute came from "t", so the select already has the final
    // shape: three attributes in a keyed section give 1 + 3 + 1 = 5 columns. What follows is the
    // matching of two tables.
    if (!join && mainCols.size() == e.attributes.size() + (keyed ? 2 : 1))
        return main;  // the columns are in the attributes' order already, the key last

    // The companion's rows by (person, row key).
    QHash<QPair<qint64, qint64>, int> companion;
    ResultSet other;
    if (join) {
        other = con.select(QStringLiteral("select ") +
                               (personal ? QStringLiteral("j.IdAsigurat") : QStringLiteral("0")) +
                               QStringLiteral(", j.") + e.rowKey +
                               (joinedCols.isEmpty() ? QString() : QStringLiteral(", ") + joinedCols.join(QStringLiteral(", "))) +
                               QStringLiteral(" from ") + e.joined + QStringLiteral(" j") + where.arg(QLatin1Char('j')),
                           key);
        // A repeated (person, key) in the companion keeps the last row read, because insert
        // replaces the earlier one; the match never multiplies the main rows.
        companion.reserve(other.rowCount());
        for (int i = 0; i < other.rowCount(); ++i)
            companion.insert({other.rows[i][0].toLongLong(), other.rows[i][1].toLongLong()}, i);
    }
    ResultSet out;
    out.rows.reserve(main.rowCount());
    const int keyColumn = int(mainCols.size()) - 1;
    for (const QVector<QVariant>& m : main.rows) {
        const QVector<QVariant>* j = nullptr;
        if (join) {
            // Above the persons' levels both selects return 0 for the person, so the key alone
            // decides the match.
            const auto it = companion.constFind({m[0].toLongLong(), m[keyColumn].toLongLong()});
            if (it == companion.constEnd())
                continue;
            j = &other.rows[*it];
        }
        QVector<QVariant> row;
        row.reserve(e.attributes.size() + 2);
        row.append(m[0]);
        // The companion's select starts with person and key, hence the shift by 2: its first
        // attribute, index 0, is column 2.
        for (const auto& [fromJoined, index] : source)
            row.append(fromJoined ? (*j)[index + 2] : m[index]);
        // A person's key served only the match and the order; it is dropped here, so a person's
        // row ends with its last attribute.
        if (keyed)
            row.append(m[keyColumn]);
        out.rows.append(std::move(row));
    }
    return out;
}

// One element a row fills: its name and its attributes (indexes into the
// layout's attributes).
struct ElementGroup {
    QString element;
    QList<int> attributes;
};

// The layout is pointed to, not copied, so it must outlive these rows; buildDeclarationText holds
// it by reference for the whole run.
struct ElementRows {
    const XmlElementLayout* layout = nullptr;
    ResultSet rows;
    QList<ElementGroup> groups;  // in the order of their first attribute
    // For a person's section: the rows of each person, by IdAsigurat.
    QHash<qint64, QList<int>> byPerson;
};

// Attributes need not be adjacent to share an element: with elements C1, C2, C1 the groups are C1
// with attributes 0 and 2, then C2 with attribute 1.
QList<ElementGroup> groupsOf(const XmlElementLayout& e)
{
    QList<ElementGroup> groups;
    for (int i = 0; i < e.attributes.size(); ++i) {
        const QString name = e.attributes[i].element.isEmpty() ? e.element : e.attributes[i].element;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ElementGroup& g) { return g.element == name; });
        if (it == groups.end()) {
            groups.append({name, {}});
            // Appending may move the list's storage, so the iterator is taken anew.
            it = groups.end() - 1;
        }
        it->attributes.append(i);
    }
    // An element without attributes still gets one group, because the builder calls groups.first()
    // for the root, the employer and each person.
    if (groups.isEmpty())
        groups.append({e.element, {}});
    return groups;
}

ElementRows elementRows(Connection& con, const XmlElementLayout& e, int idFG, int idDeclaratie)
{
    // Element names reach the file as tags without escaping, so they are checked here too, before
    // anything is read.
    requireName(e.element, e.element);
    for (const XmlAttributeSource& a : e.attributes)
        if (!a.element.isEmpty())
            requireName(a.element, e.element);
    ElementRows r{&e, readRows(con, e, idFG, idDeclaratie), groupsOf(e), {}};
    // Rows are appended in the order read, so each person's list keeps the order of the row key.
    if (e.level == XmlLevel::PersonSection)
        for (int i = 0; i < r.rows.rowCount(); ++i)
            r.byPerson[r.rows.rows[i][0].toLongLong()].append(i);
    return r;
}

// The attributes of the declaration's elements that no field of the form
// holds (sv_AtributeAlte), by the element row they were read on, in the
// order read.
class KeptAttributes {
public:
    KeptAttributes(Connection& con, int idFG, int idDeclaratie)
    {
        const ResultSet rs = con.select(QStringLiteral("select IdAsigurat, Element, IdRand, Atribut, Valoare "
                                                       "from sv_AtributeAlte where IdFG = :IdFG and "
                                                       "IdDeclaratie = :IdDeclaratie "
                                                       "order by IdAsigurat, IdRand, Element, Ordine"),
                                        pv::db::params({{QStringLiteral("IdFG"), idFG},
                                                        {QStringLiteral("IdDeclaratie"), idDeclaratie}}));
        // The select's final sort on Ordine gives each list its order; a null person or row number
        // becomes 0, the value used for rows that have none.
        for (const auto& r : rs.rows)
            m_byRow[key(r[1].toString(), r[0].toLongLong(), r[2].toLongLong())].append(
                {r[3].toString(), r[4].toString()});
    }
    // Those of one element of a row; null when none.
    const QList<XmlAttribute>* of(const QString& element, const ElementRows& r, int row) const
    {
        if (m_byRow.isEmpty())
            return nullptr;
        const QVector<QVariant>& values = r.rows.rows[row];
        const XmlLevel level = r.layout->level;
        const qint64 person = isPersonLevel(level) ? values[0].toLongLong() : 0;
        // The key sits just past the attributes: with three attributes it is column 4 of a
        // five-column row. A section without a row key has four columns and looks up row 0, as the
        // root, the employer and the persons do.
        const qint64 own = (level == XmlLevel::EmployerSection || level == XmlLevel::PersonSection) &&
                                   values.size() > r.layout->attributes.size() + 1
                               ? values[r.layout->attributes.size() + 1].toLongLong()
                               : 0;
        const auto it = m_byRow.constFind(key(element, person, own));
        // The pointer leads into m_byRow, which does not change after construction, so it holds as
        // long as this object does.
        return it == m_byRow.constEnd() ? nullptr : &*it;
    }

private:
    static QString key(const QString& element, qint64 person, qint64 row)
    {
        return element + QLatin1Char('/') + QString::number(person) + QLatin1Char('/') + QString::number(row);
    }
    QHash<QString, QList<XmlAttribute>> m_byRow;
};

// Whether an attribute has a value in the file: a value below the least
// its type takes is a list's "none chosen", no value.
bool hasValue(const QVariant& v, const XmlAttributeSource& a)
{
    if (!hasXmlValue(v, a.kind))
        return false;
    // With min 1, a stored 0 counts as no value. Reading the number can raise DbError, naming the
    // column, when a text is not numeric, and that stops the whole declaration.
    if (a.min > 0 && a.kind == XmlValueKind::Whole) {
        bool ok = false;
        const qint64 n = xmlValueText(v, a.kind, a.column).toLongLong(&ok);
        if (ok && n < a.min)
            return false;
    }
    return true;
}

// Writes one element of a row, the attributes kept beside the form's after
// the form's. A section's element without any value, or without a value of
// its lead attribute, is left out (returns false); a start tag (`open`) is
// always written. A required attribute without a value is written as 0 (a
// number) or an empty text.
bool writeElement(DeclarationXmlWriter& w, const ElementRows& r, const ElementGroup& g, int row, bool open,
                  const KeptAttributes& kept, const XmlAttribute* first = nullptr)
{
    const QVector<QVariant>& values = r.rows.rows[row];
    const QList<XmlAttribute>* others = kept.of(g.element, r, row);
    if (!open) {
        // Kept attributes count as a value for the element but cannot stand in for a lead
        // attribute. Where several attributes are marked lead, each needs a value.
        bool any = others != nullptr, leadLacks = false;
        for (int k = 0; k < g.attributes.size(); ++k) {
            const XmlAttributeSource& a = r.layout->attributes[g.attributes[k]];
            const bool has = hasValue(values[g.attributes[k] + 1], a);
            any = any || has;
            leadLacks = leadLacks || (a.lead && !has);
        }
        if (!any || leadLacks)
            return false;
    }
    w.openTag(g.element);
    // The writer skips an empty value, so a layout without a namespace yields no xmlns.
    if (first)
        w.attribute(first->name, first->value);
    for (int k = 0; k < g.attributes.size(); ++k) {
        const XmlAttributeSource& a = r.layout->attributes[g.attributes[k]];
        const QVariant& v = values[g.attributes[k] + 1];
        // The fallbacks below go through keptAttribute because attribute() would drop an empty
        // text. They also cover a value under min, written as 0; a required date without a value
        // is not written.
        if (hasValue(v, a))
            w.attribute(a.attribute, v, a.kind, a.column);
        else if (a.required && (a.kind == XmlValueKind::Whole || a.kind == XmlValueKind::Decimal))
            w.keptAttribute(a.attribute, QStringLiteral("0"));
        else if (a.required && a.kind == XmlValueKind::Text)
            w.keptAttribute(a.attribute, QString());
    }
    if (others)
        for (const XmlAttribute& a : *others)
            w.keptAttribute(a.name, a.value);
    // An open tag leaves the element unfinished: the caller must later call end() with the same
    // name.
    w.closeTag(!open);
    return true;
}

void writeRow(DeclarationXmlWriter& w, const ElementRows& r, int row, const KeptAttributes& kept)
{
    for (const ElementGroup& g : r.groups)
        writeElement(w, r, g, row, false, kept);
}

DeclarationLayoutSource& layoutSource()
{
    // One source for the whole program, created on first use and empty until one is installed.
    static DeclarationLayoutSource source;
    return source;
}

} // namespace

QStringList buildDeclarationText(Connection& con, const DeclarationLayout& layout, int idFG, int idDeclaratie,
                                 const QString& Tip, int maxLineLength)
{
    // A second layout entry for the root, the employer or the person replaces the first, while
    // sections accumulate in the layout's order.
    std::optional<ElementRows> root, employer, person;
    QList<ElementRows> employerSections, personSections;
    for (const XmlElementLayout& e : layout.elements) {
        switch (e.level) {
        case XmlLevel::Root:
            root = elementRows(con, e, idFG, idDeclaratie);
            break;
        case XmlLevel::Employer:
            employer = elementRows(con, e, idFG, idDeclaratie);
            break;
        case XmlLevel::Person:
            person = elementRows(con, e, idFG, idDeclaratie);
            break;
        case XmlLevel::EmployerSection:
            employerSections.append(elementRows(con, e, idFG, idDeclaratie));
            break;
        case XmlLevel::PersonSection:
            personSections.append(elementRows(con, e, idFG, idDeclaratie));
            break;
        }
    }
    // The person element is optional; a layout without one produces a file with no persons.
    if (!root || !employer)
        throw DbError(QStringLiteral("Structura declaratiei nu are elementul radacina sau angajatorul."));
    if (root->rows.isEmpty() || employer->rows.isEmpty())
        throw DbError(QStringLiteral("Declaratia %1 a angajatorului %2 nu exista.").arg(idDeclaratie).arg(idFG));

    const KeptAttributes kept(con, idFG, idDeclaratie);
    DeclarationXmlWriter w(maxLineLength);
    if (Tip != QLatin1String("PDF"))
        w.declaration();
    const XmlAttribute xmlns{QStringLiteral("xmlns"), layout.rootNamespace};
    // Only row 0 and the first group are written for the root, and likewise for the employer.
    // Since end() uses the layout's own element name, the first attribute must belong to that
    // element for the tags to pair.
    writeElement(w, *root, root->groups.first(), 0, true, kept, &xmlns);

    auto writePersons = [&] {
        if (!person)
            return;
        for (int p = 0; p < person->rows.rowCount(); ++p) {
            const qint64 id = person->rows.rows[p][0].toLongLong();
            writeElement(w, *person, person->groups.first(), p, true, kept);
            // The first group is the person's start tag; the remaining ones become closed child
            // elements, each left out when it has no value.
            for (qsizetype g = 1; g < person->groups.size(); ++g)
                writeElement(w, *person, person->groups[g], p, false, kept);
            for (const ElementRows& s : personSections) {
                // Rows are looked up from the person's side, so a section row whose IdAsigurat is
                // not among the persons read is not written.
                const auto it = s.byPerson.constFind(id);
                if (it == s.byPerson.constEnd())
                    continue;
                for (int row : *it)
                    writeRow(w, s, row, kept);
            }
            w.end(person->layout->element);
        }
    };

    writeElement(w, *employer, employer->groups.first(), 0, true, kept);
    for (const ElementRows& s : employerSections)
        for (int row = 0; row < s.rows.rowCount(); ++row)
            writeRow(w, s, row, kept);
    // The position of this call relative to the employer's end tag decides whether persons are its
    // children or its siblings; exactly one of the two calls runs.
    if (layout.personsInsideEmployer)
        writePersons();
    w.end(employer->layout->element);
    if (!layout.personsInsideEmployer)
        writePersons();
    w.end(root->layout->element);
    return w.takeLines();
}

void setDeclarationLayoutSource(DeclarationLayoutSource source) { layoutSource() = std::move(source); }

// The reference is to the stored source itself, so a later installation shows through it. It must
// be tested before the call, since calling an empty std::function throws.
const DeclarationLayoutSource& declarationLayoutSource() { return layoutSource(); }

} // namespace pv::d112
