#include "d112/database/DeclarationText.h"

#include <QHash>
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
    static const QRegularExpression plain(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("Nume invalid in structura declaratiei (%1): %2").arg(what, name));
}

void requireFrom(const QString& from)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_ .=\\n]*$"));
    if (!allowed.match(from).hasMatch() || from.contains(QLatin1String("--")))
        throw DbError(QStringLiteral("Sursa invalida in structura declaratiei: %1").arg(from));
}

bool isPersonLevel(XmlLevel l) { return l == XmlLevel::Person || l == XmlLevel::PersonSection; }

// The rows of one element, read once for the whole declaration. Column 0 is
// IdAsigurat for the persons' levels; the attributes follow in order.
ResultSet readRows(Connection& con, const XmlElementLayout& e, int idFG, int idDeclaratie)
{
    requireFrom(e.from);
    QString cols = isPersonLevel(e.level) ? QStringLiteral("t.IdAsigurat") : QStringLiteral("0");
    for (const XmlAttributeSource& a : e.attributes) {
        requireName(a.column, e.element);
        requireName(a.attribute, e.element);
        cols += QStringLiteral(", ") + a.column;
    }
    // Persons in the order of their key in the file, a person's section
    // rows grouped by person, in their own key's order.
    QString order;
    if (!e.rowKey.isEmpty()) {
        requireName(e.rowKey, e.element);
        order = QStringLiteral("t.") + e.rowKey;
    }
    if (e.level == XmlLevel::Person)
        order += (order.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("t.IdAsigurat");
    else if (e.level == XmlLevel::PersonSection)
        order = QStringLiteral("t.IdAsigurat") + (order.isEmpty() ? QString() : QStringLiteral(", ") + order);
    const QString sql = QStringLiteral("select ") + cols + QStringLiteral(" from ") + e.from +
                        QStringLiteral(" where t.IdFG = :IdFG and t.IdDeclaratie = :IdDeclaratie") +
                        (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order);
    return con.select(sql, pv::db::params({{QStringLiteral("IdFG"), idFG},
                                           {QStringLiteral("IdDeclaratie"), idDeclaratie}}));
}

// The attributes of the row that belong to `element` (an empty name: the
// layout's own).
QList<XmlAttribute> attributesOf(const XmlElementLayout& e, const QVector<QVariant>& row,
                                 const QString& element = QString())
{
    QList<XmlAttribute> attrs;
    attrs.reserve(e.attributes.size());
    for (int i = 0; i < e.attributes.size(); ++i) {
        const XmlAttributeSource& a = e.attributes[i];
        if (a.element != element)
            continue;
        attrs.append({a.attribute, xmlValueText(row[i + 1], a.kind, a.column)});
    }
    return attrs;
}

bool hasValue(const QList<XmlAttribute>& attrs)
{
    for (const XmlAttribute& a : attrs)
        if (!a.value.isEmpty())
            return true;
    return false;
}

// The elements one row fills, in the order of their first attribute.
QStringList elementsOf(const XmlElementLayout& e)
{
    QStringList names;
    for (const XmlAttributeSource& a : e.attributes)
        if (!names.contains(a.element))
            names << a.element;
    return names;
}

struct ElementRows {
    const XmlElementLayout* layout = nullptr;
    ResultSet rows;
    QStringList elements;
    // For a person's section: the rows of each person, by IdAsigurat.
    QHash<qint64, QList<int>> byPerson;
};

void writeRow(DeclarationXmlWriter& w, const ElementRows& r, int row)
{
    for (const QString& element : r.elements) {
        const QList<XmlAttribute> attrs = attributesOf(*r.layout, r.rows.rows[row], element);
        if (hasValue(attrs))
            w.empty(element.isEmpty() ? r.layout->element : element, attrs);
    }
}

ElementRows elementRows(Connection& con, const XmlElementLayout& e, int idFG, int idDeclaratie)
{
    requireName(e.element, e.element);
    for (const XmlAttributeSource& a : e.attributes)
        if (!a.element.isEmpty())
            requireName(a.element, e.element);
    ElementRows r{&e, readRows(con, e, idFG, idDeclaratie), elementsOf(e), {}};
    if (e.level == XmlLevel::PersonSection)
        for (int i = 0; i < r.rows.rowCount(); ++i)
            r.byPerson[r.rows.rows[i][0].toLongLong()].append(i);
    return r;
}

DeclarationLayoutSource& layoutSource()
{
    static DeclarationLayoutSource source;
    return source;
}

} // namespace

QStringList buildDeclarationText(Connection& con, const DeclarationLayout& layout, int idFG, int idDeclaratie,
                                 const QString& Tip, int maxLineLength)
{
    const XmlElementLayout* root = nullptr;
    const XmlElementLayout* employer = nullptr;
    const XmlElementLayout* person = nullptr;
    QList<ElementRows> employerSections, personSections;
    ResultSet rootRows, employerRows, personRows;

    for (const XmlElementLayout& e : layout.elements) {
        requireName(e.element, e.element);
        switch (e.level) {
        case XmlLevel::Root:
            root = &e;
            rootRows = readRows(con, e, idFG, idDeclaratie);
            break;
        case XmlLevel::Employer:
            employer = &e;
            employerRows = readRows(con, e, idFG, idDeclaratie);
            break;
        case XmlLevel::Person:
            person = &e;
            personRows = readRows(con, e, idFG, idDeclaratie);
            break;
        case XmlLevel::EmployerSection:
            employerSections.append(elementRows(con, e, idFG, idDeclaratie));
            break;
        case XmlLevel::PersonSection:
            personSections.append(elementRows(con, e, idFG, idDeclaratie));
            break;
        }
    }
    if (!root || !employer)
        throw DbError(QStringLiteral("Structura declaratiei nu are elementul radacina sau angajatorul."));
    if (rootRows.isEmpty() || employerRows.isEmpty())
        throw DbError(QStringLiteral("Declaratia %1 a angajatorului %2 nu exista.").arg(idDeclaratie).arg(idFG));

    DeclarationXmlWriter w(maxLineLength);
    if (Tip != QLatin1String("PDF"))
        w.declaration();
    QList<XmlAttribute> rootAttrs;
    if (!layout.rootNamespace.isEmpty())
        rootAttrs.append({QStringLiteral("xmlns"), layout.rootNamespace});
    rootAttrs += attributesOf(*root, rootRows.rows[0]);
    w.start(root->element, rootAttrs);

    auto writePersons = [&] {
        if (!person)
            return;
        for (const QVector<QVariant>& p : personRows.rows) {
            const qint64 id = p[0].toLongLong();
            w.start(person->element, attributesOf(*person, p));
            for (const ElementRows& s : personSections) {
                const auto it = s.byPerson.constFind(id);
                if (it == s.byPerson.constEnd())
                    continue;
                for (int row : *it)
                    writeRow(w, s, row);
            }
            w.end(person->element);
        }
    };

    w.start(employer->element, attributesOf(*employer, employerRows.rows[0]));
    for (const ElementRows& s : employerSections)
        for (int row = 0; row < s.rows.rowCount(); ++row)
            writeRow(w, s, row);
    if (layout.personsInsideEmployer)
        writePersons();
    w.end(employer->element);
    if (!layout.personsInsideEmployer)
        writePersons();
    w.end(root->element);
    return w.takeLines();
}

void setDeclarationLayoutSource(DeclarationLayoutSource source) { layoutSource() = std::move(source); }

const DeclarationLayoutSource& declarationLayoutSource() { return layoutSource(); }

} // namespace pv::d112
