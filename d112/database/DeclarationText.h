#pragma once
// The declaration's text, built from the database by a layout: which
// element each dataset's rows become, where it sits, and which of its
// columns become which attributes. The layout is data (one per version of
// the form, made from the field catalogue), so a correction of the file's
// structure is a change of data, not of this code.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "d112/database/DeclarationXml.h"

namespace pv::db {
class Connection;
}

namespace pv::d112 {

// Where an element sits in the file.
enum class XmlLevel {
    Root,             // the root element, from the header row
    Employer,         // the employer element, from the header row
    EmployerSection,  // inside the employer element, one per row of its table
    Person,           // one per insured person
    PersonSection,    // inside the person's element, one per row of its table
};

struct XmlAttributeSource {
    QString column;     // the column read: "t.name" (or "name"), or "j.name" of the companion
    QString attribute;  // the attribute written
    XmlValueKind kind = XmlValueKind::Text;
    // The element that holds it when not the layout's own: one row of a
    // section may fill several elements (C1 .. C5 of the employer's
    // section C), each written in the order of its first attribute.
    QString element = {};
    // The form's rules of the attribute (forms with a schema): written
    // whatever its value (0, or an empty text, when it has none); `min` the
    // least value its type takes, a smaller one being no value (a list's 0,
    // "none chosen"); its element written only when a `lead` attribute has
    // a value.
    bool required = false;
    int min = 0;
    bool lead = false;
    // The field's caption in the catalogue: the check names a faulty
    // attribute by it beside its code.
    QString caption = {};
};

struct XmlElementLayout {
    QString element;
    XmlLevel level = XmlLevel::EmployerSection;
    // The rows: a table carrying IdFG and IdDeclaratie (and IdAsigurat on
    // the persons' levels), read as "t"; and, for rows kept in two tables
    // (section A of a person), the companion table read as "j", whose row
    // of the same person and the same `rowKey` completes each row (a row
    // without its companion is left out, as the dataset's inner join does).
    // The two are read apart and matched in memory: a join of the two left
    // to the server's planner goes quadratic on tables without statistics.
    QString table;
    QString joined;
    QString rowKey;     // column of "t" that orders the rows
    QList<XmlAttributeSource> attributes;
};

struct DeclarationLayout {
    QString rootNamespace;
    // The authority's schema the file is checked against (a name the
    // program ships, pv::xml::SchemaValidator); empty when it holds none.
    QString schema;
    // The persons are children of the employer element; the files of the
    // earliest versions have them after it, as children of the root.
    bool personsInsideEmployer = false;
    QList<XmlElementLayout> elements;  // in file order within each level
};

// The lines of the declaration (IdFG, IdDeclaratie) for Tip "DUK" (a
// standalone file, starting with the XML declaration) or "PDF" (the data
// placed inside the form's envelope, without it). Each line fits a row of
// `maxLineLength` characters. The root, the employer and each person are
// always written; a section element only when one of its attributes has a
// value (and its lead attribute, where it has one). The elements of a
// person's own row other than the person element (the detachment, det1)
// are written first inside it. A declaration that does not exist raises pv::db::DbError.
QStringList buildDeclarationText(pv::db::Connection& con, const DeclarationLayout& layout, int idFG,
                                 int idDeclaratie, const QString& Tip, int maxLineLength = 800);

// The layout of the form that covers a period. The layouts are made from
// the field catalogue, which the database side does not hold: the
// subsystem installs the source when it registers (the procedure
// sv_GenereazaXML refuses to run without one).
using DeclarationLayoutSource = std::function<DeclarationLayout(int An, int Luna)>;
void setDeclarationLayoutSource(DeclarationLayoutSource source);
const DeclarationLayoutSource& declarationLayoutSource();

} // namespace pv::d112
