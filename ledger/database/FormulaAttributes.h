#pragma once
// Formula attributes inside the database. An attribute's formula is one SQL
// expression ("round(@Valoare * 0.19, 2)") or one select that gives one
// value ("select Valoare from _TVA where IdTVA = @IdTVA"); the T-SQL forms
// "set @Result = <expression>" and "select @Result = <value> from ..." are
// read as the same. Its parameters are written @Name and must be declared.
//
// Neither engine gets a user function: _C_DoAttrFunction checks the formula
// and marks it saved in _C_AttributeFunction; a statement that names
// A[Cod(arg1, arg2)] gets the formula, checked again, as a scalar subquery
// (cast to the attribute's type) with each parameter replaced by its
// argument, in the order the parameters first appear in the formula. Both
// engines run the same text.
//
// The formula is SQL an administrator writes and every report then runs,
// so it is read token by token as both engines' lexers read it and held to
// one expression: no statement separators, comments or statement keywords,
// at most one select and that one first, balanced parentheses, no ':' or
// other placeholders, no function that runs SQL text or reaches the server's
// files or settings. Strings are written '...' (a doubled quote inside) with
// no backslash, names "..."; E'...', $$...$$, [..] and `..` are refused,
// since past them the engines would disagree on where a string ends. Every
// evaluation runs read-only (db::ReadOnlyScope): whatever a formula holds,
// it cannot change the database.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ledger/database/PostingExpression.h"

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// The formula reduced to what a subquery holds, with its parameters in the
// order of first appearance (without "@"). `error` is empty when the
// formula may be stored, else the message saying why not.
struct ParsedFormula {
    QString body;
    QStringList params;
    QString error;
};
ParsedFormula ParseFormula(const QString& formula, const QStringList& declaredParams);

// The SQL type a result of the declared type name (varchar, int, money,
// ...) is cast to; empty for the date types (left as the engine gives
// them). An unknown name throws DbError.
QString ResultCastType(const QString& attributeType);

// The scalar subquery of a parsed formula with each parameter replaced by
// the SQL text of its argument (same order as `params`).
QString FormulaSql(const QString& body, const QString& castType, const QStringList& params,
                   const QStringList& arguments);

// The expression of an attribute: the formula cast to its type, its
// parameters read from the one-row table of the arguments that a call
// puts around it.
QString StoredExpression(const QString& body, const QString& castType, const QStringList& params);

// Every A[Cod(arguments)] of `sql` replaced by its attribute's subquery; an
// unknown code or a wrong number of arguments throws DbError.
QString ExpandAttributeCalls(pv::db::Connection& con, const QString& sql);

// The value of the attribute `cod` for the given parameter values (bound,
// never put into the text).
QVariant EvaluateAttribute(pv::db::Connection& con, const QString& cod, const QList<QVariant>& values);

// The scope in which posting expressions (templates, posting models) call
// formula attributes on `con`: a call A[Cod(arguments)] must name an
// attribute whose formula passes the checks of its save (ParseFormula over
// its declared parameters), saved with its expression, and give as many
// arguments as the formula has parameters; else the expression is refused
// with the attribute's name. Its value is EvaluateAttribute's for the
// argument values (bound); a failing attribute is refused with its name.
// Checks and values are kept for the scope's life.
class AttributeCallScope : public FormulaAttributeScope {
public:
    explicit AttributeCallScope(pv::db::Connection& con);

private:
    void checkCall(const QString& cod, int arguments);
    QVariant callValue(const QString& cod, const QList<QVariant>& arguments);

    pv::db::Connection& m_con;
    QHash<QString, int> m_arity;     // by lower-case code
    QHash<QString, QVariant> m_values; // by code and argument values
};

// _C_DoAttrFunction @IdAttribute: checks the attribute's formula against
// its declared parameters, compiles it on the engine and keeps its
// expression; an attribute that no longer exists loses its expression.
void registerFormulaAttributeProcedures();

} // namespace pv::ledger
