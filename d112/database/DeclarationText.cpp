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

// One element a row fills: its name and its attributes (indexes into the
// layout's attributes).
struct ElementGroup {
    QString element;
    QList<int> attributes;
};

struct ElementRows {
    const XmlElementLayout* layout = nullptr;
    ResultSet rows;
    QList<ElementGroup> groups;  // in the order of their first attribute
    // For a person's section: the rows of each person, by IdAsigurat.
    QHash<qint64, QList<int>> byPerson;
};

QList<ElementGroup> groupsOf(const XmlElementLayout& e)
{
    QList<ElementGroup> groups;
    for (int i = 0; i < e.attributes.size(); ++i) {
        const QString name = e.attributes[i].element.isEmpty() ? e.element : e.attributes[i].element;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ElementGroup& g) { return g.element == name; });
        if (it == groups.end()) {
            groups.append({name, {}});
            it = groups.end() - 1;
        }
        it->attributes.append(i);
    }
    if (groups.isEmpty())
        groups.append({e.element, {}});
    return groups;
}

ElementRows elementRows(Connection& con, const XmlElementLayout& e, int idFG, int idDeclaratie)
{
    requireName(e.element, e.element);
    for (const XmlAttributeSource& a : e.attributes)
        if (!a.element.isEmpty())
            requireName(a.element, e.element);
    ElementRows r{&e, readRows(con, e, idFG, idDeclaratie), groupsOf(e), {}};
    if (e.level == XmlLevel::PersonSection)
        for (int i = 0; i < r.rows.rowCount(); ++i)
            r.byPerson[r.rows.rows[i][0].toLongLong()].append(i);
    return r;
}

// Writes one element of a row. A section's element without any value is
// left out (returns false); a start tag (`open`) is always written.
bool writeElement(DeclarationXmlWriter& w, const ElementRows& r, const ElementGroup& g, int row, bool open,
                  QList<QString>& texts, const XmlAttribute* first = nullptr)
{
    const QVector<QVariant>& values = r.rows.rows[row];
    texts.resize(g.attributes.size());
    bool any = false;
    for (int k = 0; k < g.attributes.size(); ++k) {
        const XmlAttributeSource& a = r.layout->attributes[g.attributes[k]];
        texts[k] = xmlValueText(values[g.attributes[k] + 1], a.kind, a.column);
        any = any || !texts[k].isEmpty();
    }
    if (!any && !open)
        return false;
    w.openTag(g.element);
    if (first)
        w.attribute(first->name, first->value);
    for (int k = 0; k < g.attributes.size(); ++k)
        w.attribute(r.layout->attributes[g.attributes[k]].attribute, texts[k]);
    w.closeTag(!open);
    return true;
}

void writeRow(DeclarationXmlWriter& w, const ElementRows& r, int row, QList<QString>& texts)
{
    for (const ElementGroup& g : r.groups)
        writeElement(w, r, g, row, false, texts);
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
    if (!root || !employer)
        throw DbError(QStringLiteral("Structura declaratiei nu are elementul radacina sau angajatorul."));
    if (root->rows.isEmpty() || employer->rows.isEmpty())
        throw DbError(QStringLiteral("Declaratia %1 a angajatorului %2 nu exista.").arg(idDeclaratie).arg(idFG));

    DeclarationXmlWriter w(maxLineLength);
    QList<QString> texts;
    if (Tip != QLatin1String("PDF"))
        w.declaration();
    const XmlAttribute xmlns{QStringLiteral("xmlns"), layout.rootNamespace};
    writeElement(w, *root, root->groups.first(), 0, true, texts, &xmlns);

    auto writePersons = [&] {
        if (!person)
            return;
        for (int p = 0; p < person->rows.rowCount(); ++p) {
            const qint64 id = person->rows.rows[p][0].toLongLong();
            writeElement(w, *person, person->groups.first(), p, true, texts);
            for (const ElementRows& s : personSections) {
                const auto it = s.byPerson.constFind(id);
                if (it == s.byPerson.constEnd())
                    continue;
                for (int row : *it)
                    writeRow(w, s, row, texts);
            }
            w.end(person->layout->element);
        }
    };

    writeElement(w, *employer, employer->groups.first(), 0, true, texts);
    for (const ElementRows& s : employerSections)
        for (int row = 0; row < s.rows.rowCount(); ++row)
            writeRow(w, s, row, texts);
    if (layout.personsInsideEmployer)
        writePersons();
    w.end(employer->layout->element);
    if (!layout.personsInsideEmployer)
        writePersons();
    w.end(root->layout->element);
    return w.takeLines();
}

void setDeclarationLayoutSource(DeclarationLayoutSource source) { layoutSource() = std::move(source); }

const DeclarationLayoutSource& declarationLayoutSource() { return layoutSource(); }

} // namespace pv::d112
