#include "ledger/database/FormulaAttributes.h"

#include <QRegularExpression>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Procedures.h"

namespace pv::ledger {

using namespace pv::db;

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text with the inside of every string literal blanked, so that what a
// literal holds is never read as SQL; `closed` is false when a literal is
// left open.
QString MaskLiterals(const QString& sql, bool* closed = nullptr)
{
    QString out = sql;
    bool inside = false;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('\'')) {
            inside = !inside; // a doubled quote closes and reopens: still inside
            continue;
        }
        if (inside)
            out[i] = QLatin1Char(' ');
    }
    if (closed)
        *closed = !inside;
    return out;
}

// Each @Name outside literals replaced by what `replace` gives for Name
// (unchanged when it gives a null text).
QString ReplaceParams(const QString& sql, const std::function<QString(const QString&)>& replace)
{
    const QString masked = MaskLiterals(sql);
    QString out;
    for (int i = 0; i < sql.size();) {
        if (masked[i] == QLatin1Char('@') && i + 1 < sql.size() && IsNameChar(masked[i + 1])
            && (i == 0 || masked[i - 1] != QLatin1Char('@'))) {
            int e = i + 1;
            while (e < sql.size() && IsNameChar(masked[e]))
                ++e;
            const QString name = sql.mid(i + 1, e - i - 1);
            const QString r = replace(name);
            out += r.isNull() ? sql.mid(i, e - i) : r;
            i = e;
            continue;
        }
        out += sql[i++];
    }
    return out;
}

// "Valoare numeric(18,4);Cod varchar(200);Data": each parameter with the
// type its argument is cast to (none for dates).
struct ParamCast {
    QString name, cast;
};
QList<ParamCast> ReadParamCasts(const QString& stored)
{
    QList<ParamCast> out;
    for (const QString& item : stored.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int sp = item.indexOf(QLatin1Char(' '));
        out.append({sp < 0 ? item : item.left(sp), sp < 0 ? QString() : item.mid(sp + 1)});
    }
    return out;
}

QString CastArgument(const QString& argument, const QString& cast)
{
    return cast.isEmpty() ? QLatin1Char('(') + argument + QLatin1Char(')')
                          : QStringLiteral("cast((%1) as %2)").arg(argument, cast);
}

// The formula's own text sees its parameters as the columns p1, p2, ... of
// a one-row table _PA whose values are the arguments, computed outside the
// formula's tables: an argument naming a column is never taken for a
// column of the formula's own tables.
QString PositionalBody(const QString& body, const QStringList& params)
{
    return ReplaceParams(body, [&](const QString& name) -> QString {
        for (int i = 0; i < params.size(); ++i)
            if (params[i].compare(name, Qt::CaseInsensitive) == 0)
                return QStringLiteral("_PA.p%1").arg(i + 1);
        return QString();
    });
}

QString Substitute(const QString& expression, const QList<ParamCast>& casts, const QStringList& arguments)
{
    if (casts.isEmpty())
        return QLatin1Char('(') + expression + QLatin1Char(')');
    QStringList columns;
    for (int i = 0; i < casts.size(); ++i)
        columns << CastArgument(arguments.value(i), casts[i].cast) + QStringLiteral(" as p%1").arg(i + 1);
    return QStringLiteral("(select %1 from (select %2) as _PA)").arg(expression, columns.join(QStringLiteral(", ")));
}

// Splits "a, f(b, c), 'x,y'" at its top-level commas.
QStringList SplitArguments(const QString& text)
{
    const QString masked = MaskLiterals(text);
    QStringList out;
    int depth = 0, start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = masked[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            out << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    const QString last = text.mid(start).trimmed();
    if (!last.isEmpty() || !out.isEmpty())
        out << last;
    return out;
}

} // namespace

ParsedFormula ParseFormula(const QString& formula, const QStringList& declaredParams)
{
    ParsedFormula r;
    QString text = formula.trimmed();
    if (text.isEmpty()) {
        r.error = QStringLiteral("Introduceti o formula!");
        return r;
    }
    bool closed = true;
    QString masked = MaskLiterals(text, &closed);
    if (!closed) {
        r.error = QStringLiteral("Formula are un text neinchis!");
        return r;
    }
    // The T-SQL assignments of the result read as the value they assign.
    static const QRegularExpression setResult(QStringLiteral("^set\\s+@Result\\s*=\\s*"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression selectResult(QStringLiteral("^select\\s+@Result\\s*=\\s*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (const auto m = setResult.match(masked); m.hasMatch()) {
        text = text.mid(m.capturedLength());
        masked = masked.mid(m.capturedLength());
    } else if (const auto m2 = selectResult.match(masked); m2.hasMatch()) {
        text = QStringLiteral("select ") + text.mid(m2.capturedLength());
        masked = QStringLiteral("select ") + masked.mid(m2.capturedLength());
    }
    static const QRegularExpression statement(
        QStringLiteral("\\b(insert|update|delete|drop|alter|create|exec|execute|grant|revoke|truncate|into|union|"
                       "intersect|except|attach|detach|pragma|copy|declare|set|begin|commit|rollback|with|"
                       "returning|vacuum|analyze|listen|notify|lock)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (masked.contains(QLatin1Char(';')) || masked.contains(QLatin1String("--")) || masked.contains(QLatin1String("/*"))
        || masked.contains(QLatin1String("*/")) || masked.contains(QLatin1Char(':'))
        || statement.match(masked).hasMatch()) {
        r.error = QStringLiteral("Formula nu poate contine separatori, comentarii sau alte comenzi!");
        return r;
    }
    static const QRegularExpression select(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
    const qsizetype selects = masked.count(select);
    if (selects > 1 || (selects == 1 && !masked.startsWith(QLatin1String("select"), Qt::CaseInsensitive))) {
        r.error = QStringLiteral("Formula poate contine un singur select, la inceput!");
        return r;
    }
    QString undeclared;
    ReplaceParams(text, [&](const QString& name) -> QString {
        const auto it = std::find_if(declaredParams.begin(), declaredParams.end(), [&](const QString& d) {
            return d.trimmed().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == declaredParams.end()) {
            if (undeclared.isEmpty())
                undeclared = name;
        } else if (!r.params.contains(it->trimmed(), Qt::CaseInsensitive))
            r.params << it->trimmed();
        return QString();
    });
    if (!undeclared.isEmpty()) {
        r.params.clear();
        r.error = QStringLiteral("Parametrul @%1 nu este declarat!").arg(undeclared);
        return r;
    }
    r.body = text;
    return r;
}

QString ResultCastType(const QString& attributeType)
{
    const QString t = attributeType.trimmed().toLower();
    if (t == QLatin1String("varchar") || t == QLatin1String("nvarchar") || t == QLatin1String("char")
        || t == QLatin1String("nchar") || t == QLatin1String("text"))
        return QStringLiteral("varchar(200)");
    if (t == QLatin1String("int") || t == QLatin1String("integer") || t == QLatin1String("smallint")
        || t == QLatin1String("tinyint") || t == QLatin1String("bigint") || t == QLatin1String("bit"))
        return QStringLiteral("integer");
    if (t == QLatin1String("money") || t == QLatin1String("numeric") || t == QLatin1String("decimal")
        || t == QLatin1String("float") || t == QLatin1String("real") || t == QLatin1String("double"))
        return QStringLiteral("numeric(18,4)");
    if (t == QLatin1String("datetime") || t == QLatin1String("date") || t == QLatin1String("smalldatetime"))
        return QString();
    throw DbError(QStringLiteral("Tipul %1 nu este cunoscut!").arg(attributeType.trimmed()));
}

QString FormulaSql(const QString& body, const QString& castType, const QStringList& params,
                   const QStringList& arguments)
{
    QList<ParamCast> plain;
    for (const QString& p : params)
        plain.append({p, QString()});
    return Substitute(StoredExpression(body, castType, params), plain, arguments);
}

QString StoredExpression(const QString& body, const QString& castType, const QStringList& params)
{
    const QString sub = QLatin1Char('(') + PositionalBody(body, params) + QLatin1Char(')');
    return castType.isEmpty() ? sub : QStringLiteral("cast(%1 as %2)").arg(sub, castType);
}

QString ExpandAttributeCalls(Connection& con, const QString& sql)
{
    const QString masked = MaskLiterals(sql);
    QString out;
    int i = 0;
    while (i < sql.size()) {
        const bool call = masked.mid(i, 2) == QLatin1String("A[") && (i == 0 || !IsNameChar(masked[i - 1]));
        if (!call) {
            out += sql[i++];
            continue;
        }
        // A[Cod] or A[Cod(arguments)]: the closing bracket after the
        // parentheses' own depth returns to zero.
        int depth = 0, end = -1;
        for (int j = i + 2; j < sql.size(); ++j) {
            if (masked[j] == QLatin1Char('('))
                ++depth;
            else if (masked[j] == QLatin1Char(')'))
                --depth;
            else if (masked[j] == QLatin1Char(']') && depth == 0) {
                end = j;
                break;
            }
        }
        if (end < 0)
            throw DbError(QStringLiteral("Apelul de atribut nu este inchis: ") + sql.mid(i, 40));
        const QString inner = sql.mid(i + 2, end - i - 2).trimmed();
        const int paren = inner.indexOf(QLatin1Char('('));
        const QString code = (paren < 0 ? inner : inner.left(paren)).trimmed();
        QStringList args;
        if (paren >= 0) {
            if (!inner.endsWith(QLatin1Char(')')))
                throw DbError(QStringLiteral("Apelul atributului %1 nu este corect").arg(code));
            args = SplitArguments(inner.mid(paren + 1, inner.size() - paren - 2));
        }
        const ResultSet rs = con.select(QStringLiteral("select Expression, ParamNames from _C_AttributeFunction "
                                                       "where lower(Cod) = lower(:Cod)"),
                                        params({{QStringLiteral("Cod"), code}}));
        if (rs.isEmpty())
            throw DbError(QStringLiteral("Atributul ") + code + QStringLiteral(" nu s-a gasit"));
        const QList<ParamCast> casts = ReadParamCasts(rs.value(0, QStringLiteral("ParamNames")).toString());
        if (casts.size() != args.size())
            throw DbError(QStringLiteral("Atributul %1 cere %2 parametri, nu %3")
                              .arg(code)
                              .arg(casts.size())
                              .arg(args.size()));
        out += Substitute(rs.value(0, QStringLiteral("Expression")).toString(), casts, args);
        i = end + 1;
    }
    return out;
}

QVariant EvaluateAttribute(Connection& con, const QString& cod, const QList<QVariant>& values)
{
    QStringList args;
    Params ps;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral("p%1").arg(i + 1);
        args << QLatin1Char(':') + name;
        ps.set(name, values[i]);
    }
    const QString call = args.isEmpty() ? QStringLiteral("A[%1]").arg(cod)
                                        : QStringLiteral("A[%1(%2)]").arg(cod, args.join(QStringLiteral(", ")));
    return con.scalar(QStringLiteral("select ") + ExpandAttributeCalls(con, call) + QStringLiteral(" as Rezultat"),
                      ps);
}

AttributeCallScope::AttributeCallScope(Connection& con)
    : FormulaAttributeScope([this](const QString& cod, int arguments) { checkCall(cod, arguments); },
                            [this](const QString& cod, const QList<QVariant>& arguments) {
                                return callValue(cod, arguments);
                            }),
      m_con(con)
{
}

void AttributeCallScope::checkCall(const QString& cod, int arguments)
{
    const QString key = cod.toLower();
    auto known = m_arity.constFind(key);
    if (known == m_arity.constEnd()) {
        const ResultSet a = m_con.select(QStringLiteral("select A.IdAttribute, A.Formula, F.IdAttribute "
                                                        "from _C_Attribute A left join _C_AttributeFunction F "
                                                        "on F.IdAttribute = A.IdAttribute "
                                                        "where lower(A.Cod) = lower(:Cod)"),
                                         params({{QStringLiteral("Cod"), cod}}));
        if (a.isEmpty())
            throw DbError(QStringLiteral("Atributul ") + cod + QStringLiteral(" nu s-a gasit"));
        const ResultSet ps = m_con.select(QStringLiteral("select ParamName from _C_AttributeParam "
                                                         "where IdAttribute = :Id order by ParamName"),
                                          params({{QStringLiteral("Id"), a.rows[0][0]}}));
        QStringList declared;
        for (const auto& r : ps.rows)
            declared << r[0].toString().trimmed();
        const ParsedFormula f = ParseFormula(a.rows[0][1].toString(), declared);
        if (!f.error.isEmpty())
            throw DbError(QStringLiteral("Atributul %1: %2").arg(cod, f.error));
        // Only a formula its save has checked on the engine is run.
        if (a.rows[0][2].isNull())
            throw DbError(QStringLiteral("Atributul %1 nu a fost salvat!").arg(cod));
        known = m_arity.insert(key, int(f.params.size()));
    }
    if (*known != arguments)
        throw DbError(QStringLiteral("Atributul %1 cere %2 parametri, nu %3").arg(cod).arg(*known).arg(arguments));
}

QVariant AttributeCallScope::callValue(const QString& cod, const QList<QVariant>& arguments)
{
    // A compiled template may be kept across postings: the attribute is
    // checked again (once in the scope) before it is run.
    checkCall(cod, int(arguments.size()));
    QString key = cod.toLower();
    for (const QVariant& v : arguments)
        key += QLatin1Char('\x1f') + QString::number(v.typeId()) + QLatin1Char(':') + v.toString();
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    QVariant value;
    try {
        value = EvaluateAttribute(m_con, cod, arguments);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Atributul %1: %2").arg(cod, e.message()), e.sql(), e.nativeCode());
    }
    m_values.insert(key, value);
    return value;
}

namespace {

void doAttrFunction(ProcCall& call)
{
    Connection& con = call.connection();
    // Attributes deleted since the last save take their expressions along.
    con.execute(QStringLiteral("delete from _C_AttributeFunction "
                               "where not exists (select 1 from _C_Attribute A "
                               "where A.IdAttribute = _C_AttributeFunction.IdAttribute)"));
    const QVariant id = call.in(QStringLiteral("@IdAttribute"));
    const ResultSet a = con.select(QStringLiteral("select Cod, Formula, AttributeType from _C_Attribute "
                                                  "where IdAttribute = :Id"),
                                   params({{QStringLiteral("Id"), id}}));
    if (a.isEmpty())
        return;
    const QString cod = a.value(0, QStringLiteral("Cod")).toString().trimmed();
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(cod).hasMatch())
        throw DbError(QStringLiteral("Codul trebuie sa fie fara spatii: ") + cod);
    if (con.scalar(QStringLiteral("select count(*) from _C_Attribute where lower(Cod) = lower(:Cod) "
                                  "and IdAttribute <> :Id"),
                   params({{QStringLiteral("Cod"), cod}, {QStringLiteral("Id"), id}}))
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Codul %1 este folosit de alt atribut!").arg(cod));

    const ResultSet ps = con.select(QStringLiteral("select ParamName, ParamType from _C_AttributeParam "
                                                   "where IdAttribute = :Id order by ParamName"),
                                    params({{QStringLiteral("Id"), id}}));
    QStringList declared;
    QHash<QString, QString> declaredCast;
    for (int r = 0; r < ps.rowCount(); ++r) {
        const QString name = ps.value(r, QStringLiteral("ParamName")).toString().trimmed();
        declared << name;
        declaredCast.insert(name.toLower(), ResultCastType(ps.value(r, QStringLiteral("ParamType")).toString()));
    }
    const ParsedFormula f = ParseFormula(a.value(0, QStringLiteral("Formula")).toString(), declared);
    if (!f.error.isEmpty())
        throw DbError(f.error);
    const QString expression =
        StoredExpression(f.body, ResultCastType(a.value(0, QStringLiteral("AttributeType")).toString()), f.params);
    QStringList stored;
    for (const QString& p : f.params) {
        const QString cast = declaredCast.value(p.toLower());
        stored << (cast.isEmpty() ? p : p + QLatin1Char(' ') + cast);
    }
    con.execute(QStringLiteral("delete from _C_AttributeFunction where IdAttribute = :Id"),
                params({{QStringLiteral("Id"), id}}));
    con.execute(QStringLiteral("insert into _C_AttributeFunction (IdAttribute, Cod, Expression, ParamNames) "
                               "values (:Id, :Cod, :Expression, :ParamNames)"),
                params({{QStringLiteral("Id"), id},
                        {QStringLiteral("Cod"), cod},
                        {QStringLiteral("Expression"), expression},
                        {QStringLiteral("ParamNames"), stored.join(QLatin1Char(';'))}}));
    // The engine compiles it now, with every parameter empty: a formula
    // that does not run is refused with the save.
    QList<ParamCast> casts = ReadParamCasts(stored.join(QLatin1Char(';')));
    QStringList nulls;
    for (int k = 0; k < casts.size(); ++k)
        nulls << QStringLiteral("null");
    con.select(QStringLiteral("select ") + Substitute(expression, casts, nulls) + QStringLiteral(" as Rezultat"));
}

} // namespace

void registerFormulaAttributeProcedures()
{
    using pv::database::procedures::def;
    using pv::database::procedures::in;
    ProcedureRegistry::instance().add(
        def("_C_DoAttrFunction", {in("@IdAttribute", FieldType::Integer)}, doAttrFunction));
}

} // namespace pv::ledger
