#pragma once
// The expressions of posting templates and posting models.
//
// A template line or a model element says, as expressions over the columns
// of a row source (a template's source view, the filled-in fields of a
// model document), which accounts a note line takes, its value, currency,
// rate, partner, journal and explanation. The expressions are evaluated
// here, in the client, over rows already read with bound parameters: no
// text a user types is ever spliced into a statement, and both engines give
// the same results.
//
// The language is the small part of SQL's expression syntax that posting
// needs:
//   literals      12.5   'text' (a quote doubled inside)   null
//   columns       Valoare, [Valoare] (names compared without case; every
//                 name is checked against the source's columns when the
//                 expression is compiled)
//   operators     + - * / (+ joins texts when either side is a text), ||,
//                 = <> != < > <= >=, is [not] null, and, or, not
//   case          case when c then v [when ...] [else v] end
//   functions     coalesce, isnull, round(x, n), abs, upper, lower, left,
//                 right, ltrim, rtrim, trim, len
//   aggregates    sum, min, max, count, avg over the rows of a group
//   "VA{column.view}" (models only) stands for a column of a view for the
//                 note's primary document; the caller resolves it.
//   "A[Cod(arguments)]" (or "A[Cod]") calls the formula attribute Cod with
//                 the values of the argument expressions; the calls are
//                 checked and evaluated by the FormulaAttributeScope that is
//                 open on the thread (ledger/database/FormulaAttributes.h),
//                 and refused where none is.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace pv::ledger {

// The columns of a row source, by name (case-insensitive).
class RowSchema {
public:
    RowSchema() = default;
    explicit RowSchema(const QStringList& columns);
    int indexOf(const QString& name) const; // -1 when absent
    const QStringList& columns() const { return m_columns; }
    int size() const { return int(m_columns.size()); }

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
};

using Row = QVector<QVariant>;

// A group of rows an expression is evaluated over: column references read
// the first row, aggregates run over all of them.
struct RowGroup {
    const QVector<const Row*>* rows = nullptr;
};

class PostingExpression {
public:
    struct Node;

    // Resolves a "VA{column.view}" token to its value; when none is given a
    // token is an error.
    using AttributeResolver = std::function<QVariant(const QString& column, const QString& view)>;

    // Compiles `text` against `schema`; an empty (blank) text compiles to an
    // expression that yields null. Throws DbError with a plain message on a
    // syntax error or a column the source does not have.
    static PostingExpression compile(const QString& text, const RowSchema& schema,
                                     const QString& sourceName = QString());

    bool isEmpty() const { return !m_root; }
    bool hasAggregate() const { return m_hasAggregate; }
    // Column indexes referenced outside any aggregate.
    const QList<int>& plainColumns() const { return m_plainColumns; }
    // Every column index the expression reads.
    const QList<int>& columns() const { return m_columns; }
    const QString& text() const { return m_text; }

    QVariant evaluate(const Row& row, const AttributeResolver& va = {}) const;
    QVariant evaluate(const QVector<const Row*>& group, const AttributeResolver& va = {}) const;
    // True when the value is a true condition (null and 0 are false); an
    // empty expression is true.
    bool test(const Row& row, const AttributeResolver& va = {}) const;

private:
    std::shared_ptr<const Node> m_root;
    bool m_hasAggregate = false;
    QList<int> m_plainColumns;
    QList<int> m_columns;
    QString m_text;
};

// Formula attribute calls of the expressions compiled and evaluated while
// an instance is alive on this thread (scopes nest; the innermost wins).
// `check` refuses an attribute that cannot be called with `arguments`
// values; `call` gives its value for the argument values.
class FormulaAttributeScope {
public:
    using Check = std::function<void(const QString& cod, int arguments)>;
    using Call = std::function<QVariant(const QString& cod, const QList<QVariant>& arguments)>;
    FormulaAttributeScope(Check check, Call call);
    ~FormulaAttributeScope();
    FormulaAttributeScope(const FormulaAttributeScope&) = delete;
    FormulaAttributeScope& operator=(const FormulaAttributeScope&) = delete;

    static FormulaAttributeScope* current();
    const Check& check() const { return m_check; }
    const Call& call() const { return m_call; }

private:
    Check m_check;
    Call m_call;
    FormulaAttributeScope* m_previous = nullptr;
};

// Texts and numbers as the note wants them.
QString valueText(const QVariant& v);
bool valueIsTrue(const QVariant& v);

} // namespace pv::ledger
