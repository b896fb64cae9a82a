#pragma once
// The query designer's statement: the fields a report definition chose from
// one join hierarchy of declared views (Rep_View, Rep_ViewLink), aggregated
// or not, and the conditions of its filter, made into one SELECT that joins
// every link on the way from the hierarchy's root to each field.
//
// What reaches the statement as text is only what designers declare: the
// objects, columns and aliases (each must be a plain name), the links' join
// conditions and the operators (one of =, <>, >, >=, <, <=, like). Condition
// values are bound parameters. A filter typed as free text (the filter's
// Value) is the designer's right alone, and every designer statement runs
// read-only.

#include <QList>
#include <QString>

#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

namespace pv::db {
class Connection;
}

namespace pv::reports {

// The rights tag of the designer's command ("acRapoarteDesigner").
constexpr int DesignerRightTag = -4361;

struct DesignerField {
    int idField = 0;
    int idViewLink = 0;
    QString parentHistory; // ";7;12": the links from the root to the field's
    QString column;        // Rep_ViewField.DBName
    QString caption;
    QString aggregate;     // empty, SUM, AVG, MIN, MAX
    QString type;          // Rep_ViewField.Type
};

struct DesignerCondition {
    DesignerField field;
    QString operand;
    QString value;
};

struct DesignerLink {
    QString alias;
    QString objectName;
    QString linkSql;
    QString parentAlias;
};

// The ids of a ParentHistory in path order (empty pieces dropped); the last
// is the link the field belongs to.
QList<int> DesignerHistoryIds(const QString& parentHistory);
// The rows of links (each holding its ParentHistory in `historyColumn`) in
// an order where every parent comes before its children, so a tree can be
// built in one pass.
QList<QList<QVariant>> DesignerLinksParentsFirst(const pv::db::ResultSet& links, int historyColumn);

// The chosen fields of a report in the numeric order of their key
// (IdField, then IdViewLink: 5X7 before 12X7).
QList<DesignerField> ReadDesignerFields(pv::db::Connection& con, int idReport);
// The conditions of a filter, in their order.
QList<DesignerCondition> ReadDesignerConditions(pv::db::Connection& con, int idFilter);
// A field as chosen from a link on the screen, before anything is saved: its
// column, caption and type from the declared object, the link's path, and
// the aggregate given. Throws pv::db::DbError when the field or the link is
// gone.
DesignerField DesignerFieldOf(pv::db::Connection& con, int idField, int idViewLink, const QString& aggregate = {});
// The operand of an operator of the designer's operator list (empty when
// there is none of that id).
QString DesignerOperand(pv::db::Connection& con, int idOperator);
DesignerLink ResolveDesignerLink(pv::db::Connection& con, int idViewLink);

struct DesignerStatement {
    QString sql;
    pv::db::Params params;
    bool freeFilter = false; // the where part is the filter's own text
};

// The statement: select list, from part (the used links joined in the order
// first used), where part, group-by part (when a field is aggregated), the
// parts separated by a line feed and a carriage return. With useFilterText
// the where part is `filterText` as it stands (the conditions' links are
// still joined). Throws pv::db::DbError for a name that is not a plain name,
// an unknown operator or aggregate, or a value its column's type cannot take.
DesignerStatement BuildDesignerSql(pv::db::Connection& con, const QList<DesignerField>& fields,
                                   const QList<DesignerCondition>& conditions, bool useFilterText = false,
                                   const QString& filterText = QString());

// "Calculeaza filtru": the where part as text to keep and edit (values
// written as literals, a quote doubled, numbers and dates checked).
QString DesignerFilterText(pv::db::Connection& con, const QList<DesignerCondition>& conditions);

// Deletes a link with every link below it in its hierarchy and the report
// fields and filter conditions taken from them (in the caller's transaction).
void DeleteDesignerLink(pv::db::Connection& con, int idViewLink);

// Runs the statement read-only (a read-only transaction rolled back on
// PostgreSQL, the connection in query-only mode on SQLite). A free filter
// text without the designer's right is refused.
pv::db::ResultSet RunDesignerStatement(pv::db::Connection& con, const DesignerStatement& st, bool designerRight);

} // namespace pv::reports
