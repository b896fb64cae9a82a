/*
 * Turns formulas kept as rows of _C_Attribute into SQL text and runs that text on the connection.
 * ParseFormula checks a formula, StoredExpression rewrites its parameters to columns of a one-row
 * table _PA, and Substitute wraps the result in a subquery that fills that table from the
 * arguments. Saving goes through doAttrFunction, which writes the row of _C_AttributeFunction and
 * tries the expression out. Calling goes through CallableAttribute, which refuses an attribute
 * without that row and rebuilds the expression from the current formula. AttributeCallScope puts a
 * cache of argument counts and values in front of EvaluateAttribute.
 */
#include "ledger/database/FormulaAttributes.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Procedures.h"
#include "platform/db/TransactionScope.h"
#include "platform/db/UserSql.h"

namespace pv::ledger {

using namespace pv::db;

namespace {

// Tells a call A[...] from the tail of a longer name: in DATA[ the A follows a name character, so
// ExpandAttributeCalls copies it as plain text.
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

using Token = pv::db::SqlToken;
QList<Token> Tokenize(const QString& s) { return pv::db::TokenizeSql(s); }

// The text with what quotes and comments hold blanked (same length), so that
// nothing inside them is read as SQL.
QString MaskQuoted(const QString& sql)
{
    // Positions in the masked copy must stay valid in the original, because callers look for
    // brackets and commas here and cut the text there. For example f('a,b') becomes f( followed by
    // five blanks and ), so its comma splits nothing.
    QString out = sql;
    for (const Token& t : Tokenize(sql))
        if (t.kind != Token::Word && t.kind != Token::Number && t.kind != Token::Param && t.kind != Token::Symbol)
            for (int k = t.pos; k < t.pos + t.len; ++k)
                out[k] = QLatin1Char(' ');
    return out;
}

// The body with each parameter token replaced by what `replace` gives for
// its name (unchanged when it gives a null text).
QString ReplaceParams(const QString& sql, const std::function<QString(const QString&)>& replace)
{
    QString out;
    int from = 0;
    for (const Token& t : Tokenize(sql)) {
        if (t.kind != Token::Param)
            continue;
        const QString r = replace(t.text);
        // `from` is not moved here, so a parameter left alone is copied with the text before the
        // next replacement, or with the tail.
        if (r.isNull())
            continue;
        out += QStringView(sql).mid(from, t.pos - from);
        out += r;
        from = t.pos + t.len;
    }
    return out + QStringView(sql).mid(from);
}

// A parameter with the type its argument is cast to (none for dates).
struct ParamCast {
    QString name, cast;
};
QString CastArgument(const QString& argument, const QString& cast)
{
    // The inner parentheses keep an argument such as 1 + 2 whole under the cast, giving cast((1 +
    // 2) as integer).
    return cast.isEmpty() ? QLatin1Char('(') + argument + QLatin1Char(')')
                          : QStringLiteral("cast((%1) as %2)").arg(argument, cast);
}

// The formula's own text sees its parameters as the columns p1, p2, ... of
// a one-row table _PA whose values are the arguments, computed outside the
// formula's tables: an argument naming a column is never taken for a
// column of the formula's own tables.
QString PositionalBody(const QString& body, const QStringList& params)
{
    // The place in `params` sets the column number: with params Valoare, Cota every @cota becomes
    // _PA.p2, whatever its case. The list given here must therefore have the order of the casts
    // and arguments given to Substitute.
    return ReplaceParams(body, [&](const QString& name) -> QString {
        for (int i = 0; i < params.size(); ++i)
            if (params[i].compare(name, Qt::CaseInsensitive) == 0)
                return QStringLiteral("_PA.p%1").arg(i + 1);
        return QString();
    });
}

QString Substitute(const QString& expression, const QList<ParamCast>& casts, const QStringList& arguments)
{
    // Without parameters there is no _PA to read from, so the expression only gets parentheses.
    if (casts.isEmpty())
        return QLatin1Char('(') + expression + QLatin1Char(')');
    QStringList columns;
    // There must be one argument per cast: value(i) gives an empty text for a missing one, which
    // is no valid SQL. ExpandAttributeCalls compares the two counts before it gets here.
    for (int i = 0; i < casts.size(); ++i)
        columns << CastArgument(arguments.value(i), casts[i].cast) + QStringLiteral(" as p%1").arg(i + 1);
    // Both texts go in through a single arg() call. With chained calls, a formula holding the
    // modulo x %2 would have its %2 taken for the second placeholder.
    return QStringLiteral("(select %1 from (select %2) as _PA)").arg(expression, columns.join(QStringLiteral(", ")));
}

// Splits "a, f(b, c), 'x,y'" at its top-level commas.
QStringList SplitArguments(const QString& text)
{
    // Depth and commas are read from the masked copy, while the pieces are cut from the original,
    // so quoted arguments keep their content.
    const QString masked = MaskQuoted(text);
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
    // An empty text gives no arguments at all, but once a comma was seen the last piece counts
    // even when empty: "a," gives two arguments, the second one empty.
    if (!last.isEmpty() || !out.isEmpty())
        out << last;
    return out;
}


} // namespace

ParsedFormula ParseFormula(const QString& formula, const QStringList& declaredParams)
{
    // The checks run in order and the first that fails sets `error` and returns. `body` is filled
    // only at the very end, so a refused formula never carries one.
    ParsedFormula r;
    QString text = formula.trimmed();
    if (text.isEmpty()) {
        r.error = QStringLiteral("Introduceti o formula!");
        return r;
    }
    QList<Token> tokens = Tokenize(text);
    const QString separators = QStringLiteral("Formula nu poate contine separatori, comentarii sau alte comenzi!");
    // What the two engines would read differently (E'...', $$...$$, a
    // backslash in a string, [..] and `..` names) is refused as a whole:
    // past it, a check could not know where the engine sees a string end.
    const QString quoting = QStringLiteral(
        "Formula poate scrie un text doar intre apostrofuri ('...', fara \\) si un nume doar intre ghilimele!");
    for (const Token& t : tokens) {
        if (t.open) {
            r.error = QStringLiteral("Formula are un text neinchis!");
            return r;
        }
        if (t.kind == Token::EString || t.kind == Token::DollarQuoted || (t.kind == Token::String && t.backslash)) {
            r.error = quoting;
            return r;
        }
        if (t.kind == Token::Comment) {
            r.error = separators;
            return r;
        }
        // The list holds the symbols that may appear, so any other one is refused by default. As
        // "[" is not among them, a formula cannot itself call another attribute with A[Cod].
        if (t.kind == Token::Symbol
            && !QStringView(u"(),.+-*/%=<>!|&^~").contains(text[t.pos])) {
            // ";" and ":", "?", "$" (placeholders), "[", "]", "`", "\" and
            // control characters.
            const QChar c = text[t.pos];
            r.error = (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('`')
                       || c == QLatin1Char('\\'))
                          ? quoting
                          : separators;
            return r;
        }
    }
    // Names read as PostgreSQL reads them, before anything is checked.
    if (!ReadUnicodeNames(text, tokens, r.error, quoting))
        return r;
    // The T-SQL assignments of the result read as the value they assign.
    const auto is = [&tokens](int k, Token::Kind kind, const char* word) {
        return k < tokens.size() && tokens[k].kind == kind && tokens[k].word() == QLatin1String(word);
    };
    // "set @Result = @a * 2" becomes "@a * 2", and "select @Result = Valoare from _TVA" becomes
    // "select Valoare from _TVA". This has to come before the keyword loop, which refuses "set".
    // The size test makes tokens[3] exist; "set @Result =" with nothing behind it is left as it is
    // and refused by that loop.
    if ((is(0, Token::Word, "set") || is(0, Token::Word, "select")) && is(1, Token::Param, "result")
        && is(2, Token::Symbol, "=") && tokens.size() > 3) {
        const bool select = tokens[0].word() == QLatin1String("select");
        text = (select ? QStringLiteral("select ") : QString()) + text.mid(tokens[3].pos);
        // Token positions count from the start of the text, so the old tokens do not fit the
        // shortened one.
        tokens = Tokenize(text);
        if (!ReadUnicodeNames(text, tokens, r.error, quoting))
            return r;
    }
    // Compared with unquoted words only, so the string 'update' or a column name in double quotes
    // passes. "into" keeps a leading select from writing a table, and "union" and its kin keep it
    // from gaining a second branch.
    static const QSet<QString> statementWords = {
        QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("drop"),
        QStringLiteral("alter"), QStringLiteral("create"), QStringLiteral("exec"), QStringLiteral("execute"),
        QStringLiteral("grant"), QStringLiteral("revoke"), QStringLiteral("truncate"), QStringLiteral("into"),
        QStringLiteral("union"), QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("attach"),
        QStringLiteral("detach"), QStringLiteral("pragma"), QStringLiteral("copy"), QStringLiteral("declare"),
        QStringLiteral("set"), QStringLiteral("begin"), QStringLiteral("commit"), QStringLiteral("rollback"),
        QStringLiteral("with"), QStringLiteral("returning"), QStringLiteral("vacuum"), QStringLiteral("analyze"),
        QStringLiteral("listen"), QStringLiteral("notify"), QStringLiteral("lock"), QStringLiteral("savepoint"),
        QStringLiteral("release"), QStringLiteral("do"), QStringLiteral("call"), QStringLiteral("reset"),
        QStringLiteral("load"), QStringLiteral("share")};
    int depth = 0, selects = 0;
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        const QString name = t.kind == Token::Word ? t.word() : t.text.toLower();
        if (t.kind == Token::Word && statementWords.contains(name)) {
            r.error = separators;
            return r;
        }
        // A call names a function of the list.
        if (IsRefusedSqlCall(tokens, k)) {
            r.error = QStringLiteral("Formula nu poate apela functia %1!").arg(t.text);
            return r;
        }
        if (t.kind == Token::Word && name == QLatin1String("select")) {
            ++selects;
            // Only the very first token may be select, so a nested one such as 1 + (select 2) is
            // refused as well.
            if (k > 0) {
                r.error = QStringLiteral("Formula poate contine un singur select, la inceput!");
                return r;
            }
        }
        // The loop stops as soon as a parenthesis closes more than was opened, leaving depth at -1
        // for the test after it. Without the stop, "a) + (b" would end at 0 and pass as balanced,
        // although it closes the parentheses later put around the formula.
        if (is(k, Token::Symbol, "("))
            ++depth;
        else if (is(k, Token::Symbol, ")") && --depth < 0)
            break;
    }
    if (selects > 1) {
        r.error = QStringLiteral("Formula poate contine un singur select, la inceput!");
        return r;
    }
    // The formula is put between parentheses: it must not close them.
    if (depth != 0) {
        r.error = QStringLiteral("Parantezele formulei nu se inchid corect!");
        return r;
    }
    // Collects each parameter once, in order of first appearance and in its declared spelling: "@b
    // + @a * @B" gives b, a. That order becomes p1, p2 and the order in which a call gives its
    // arguments. Only the first undeclared name is kept for the message.
    QString undeclared;
    for (const Token& t : tokens) {
        if (t.kind != Token::Param)
            continue;
        const auto it = std::find_if(declaredParams.begin(), declaredParams.end(), [&](const QString& d) {
            return d.trimmed().compare(t.text, Qt::CaseInsensitive) == 0;
        });
        if (it == declaredParams.end()) {
            if (undeclared.isEmpty())
                undeclared = t.text;
        } else if (!r.params.contains(it->trimmed(), Qt::CaseInsensitive))
            r.params << it->trimmed();
    }
    if (!undeclared.isEmpty()) {
        // The names found before the undeclared one are dropped, so that a failed result lists no
        // parameters.
        r.params.clear();
        r.error = QStringLiteral("Parametrul @%1 nu este declarat!").arg(undeclared);
        return r;
    }
    // The body still holds its @ names; StoredExpression replaces them later.
    r.body = text;
    return r;
}

QString ResultCastType(const QString& attributeType)
{
    // Whole names are compared, so a type written with a length, such as varchar(50), is unknown
    // here and throws. CheckAttribute uses the same table for parameter types and for the
    // attribute's own type.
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
    // CastArgument and StoredExpression read the empty text as "no cast".
    if (t == QLatin1String("datetime") || t == QLatin1String("date") || t == QLatin1String("smalldatetime"))
        return QString();
    throw DbError(QStringLiteral("Tipul %1 nu este cunoscut!").arg(attributeType.trimmed()));
}

QString FormulaSql(const QString& body, const QString& castType, const QStringList& params,
                   const QStringList& arguments)
{
    // The arguments get no cast of their own here; only the result does. Body "@a * 2" with cast
    // integer, parameter a and argument 7 gives (select cast((_PA.p1 * 2) as integer) from (select
    // (7) as p1) as _PA).
    QList<ParamCast> plain;
    for (const QString& p : params)
        plain.append({p, QString()});
    return Substitute(StoredExpression(body, castType, params), plain, arguments);
}

QString StoredExpression(const QString& body, const QString& castType, const QStringList& params)
{
    // The parentheses make a body that starts with select a scalar subquery, and hold a plain
    // expression together under the cast.
    const QString sub = QLatin1Char('(') + PositionalBody(body, params) + QLatin1Char(')');
    return castType.isEmpty() ? sub : QStringLiteral("cast(%1 as %2)").arg(sub, castType);
}

namespace {

// An attribute's formula checked over its declared parameters, and the
// expression a call puts in a statement, built from that check.
struct CheckedAttribute {
    // When this is set, the expression and the casts are left empty.
    QString error;
    // With parameters it refers to _PA.p1, _PA.p2 and so on, so it can run only inside what
    // Substitute builds around it.
    QString expression;
    QList<ParamCast> casts; // the parameters in the order of the arguments
};

CheckedAttribute CheckAttribute(Connection& con, const QVariant& id, const QString& formula, const QString& type)
{
    const ResultSet ps = con.select(QStringLiteral("select ParamName, ParamType from _C_AttributeParam "
                                                   "where IdAttribute = :Id order by ParamName"),
                                    params({{QStringLiteral("Id"), id}}));
    QStringList declared;
    QHash<QString, QString> declaredCast;
    for (int r = 0; r < ps.rowCount(); ++r) {
        const QString name = ps.value(r, QStringLiteral("ParamName")).toString().trimmed();
        declared << name;
        // Keyed in lower case because ParseFormula matches names without regard to case. An
        // unknown type throws here even for a declared parameter that the formula never uses.
        declaredCast.insert(name.toLower(), ResultCastType(ps.value(r, QStringLiteral("ParamType")).toString()));
    }
    CheckedAttribute c;
    const ParsedFormula f = ParseFormula(formula, declared);
    // A refused formula is returned, not thrown: CallableAttribute puts the attribute's code
    // before the message, while doAttrFunction throws it as it is.
    c.error = f.error;
    if (!c.error.isEmpty())
        return c;
    c.expression = StoredExpression(f.body, ResultCastType(type), f.params);
    // Follows the parameters the formula uses, not the declared ones, so a declared but unused
    // parameter takes no argument in a call.
    for (const QString& p : f.params)
        c.casts.append({p, declaredCast.value(p.toLower())});
    return c;
}

// The attribute a statement calls by its code. Its formula is checked again
// as its save checks it, and the expression built from that check: a row
// written past the save (or kept from before a check was added) never
// reaches a statement unchecked.
CheckedAttribute CallableAttribute(Connection& con, const QString& cod)
{
    // The left join keeps an attribute that was never saved in the result, with Saved null, so
    // that "not found" and "not saved" get different messages.
    const ResultSet a = con.select(QStringLiteral("select A.IdAttribute, A.Formula, A.AttributeType, "
                                                  "F.IdAttribute as Saved from _C_Attribute A "
                                                  "left join _C_AttributeFunction F on F.IdAttribute = A.IdAttribute "
                                                  "where lower(A.Cod) = lower(:Cod)"),
                                   params({{QStringLiteral("Cod"), cod}}));
    if (a.isEmpty())
        throw DbError(QStringLiteral("Atributul ") + cod + QStringLiteral(" nu s-a gasit"));
    // The expression is built from the Formula column as it is now. The text stored in
    // _C_AttributeFunction is not read; its row only shows that a save took place.
    const CheckedAttribute c = CheckAttribute(con, a.value(0, QStringLiteral("IdAttribute")),
                                              a.value(0, QStringLiteral("Formula")).toString(),
                                              a.value(0, QStringLiteral("AttributeType")).toString());
    if (!c.error.isEmpty())
        throw DbError(QStringLiteral("Atributul %1: %2").arg(cod, c.error));
    // Only a formula its save has run on the engine is run.
    if (a.value(0, QStringLiteral("Saved")).isNull())
        throw DbError(QStringLiteral("Atributul %1 nu a fost salvat!").arg(cod));
    return c;
}

} // namespace

QString ExpandAttributeCalls(Connection& con, const QString& sql)
{
    const QString masked = MaskQuoted(sql);
    // Keeps each attribute looked up, by lower-case code, so one named several times in the
    // statement is read and checked once.
    QHash<QString, CheckedAttribute> known;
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
        // Brackets are looked for in the masked copy, so the one in A[Cod('x]')] that stands
        // inside the string does not end the call. A bracket inside open parentheses does not end
        // it either.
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
            // Cuts off both parentheses: Tva(10, 2) has 10 characters with "(" at 3, so 5
            // characters from position 4 are taken, "10, 2". A[Cod] and A[Cod()] both end up with
            // no arguments.
            args = SplitArguments(inner.mid(paren + 1, inner.size() - paren - 2));
        }
        auto it = known.constFind(code.toLower());
        if (it == known.constEnd())
            it = known.insert(code.toLower(), CallableAttribute(con, code));
        // Substitute relies on this match, as it pairs arguments and casts by position.
        if (it->casts.size() != args.size())
            throw DbError(QStringLiteral("Atributul %1 cere %2 parametri, nu %3")
                              .arg(code)
                              .arg(it->casts.size())
                              .arg(args.size()));
        out += Substitute(it->expression, it->casts, args);
        i = end + 1;
    }
    return out;
}

QVariant EvaluateAttribute(Connection& con, const QString& cod, const QList<QVariant>& values)
{
    // Two values for Tva give the call A[Tva(:p1, :p2)], which is then expanded like one found in
    // a statement. The values thus get the casts of the declared parameter types although they are
    // bound.
    QStringList args;
    Params ps;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral("p%1").arg(i + 1);
        args << QLatin1Char(':') + name;
        ps.set(name, values[i]);
    }
    const QString call = args.isEmpty() ? QStringLiteral("A[%1]").arg(cod)
                                        : QStringLiteral("A[%1(%2)]").arg(cod, args.join(QStringLiteral(", ")));
    const QString sql = QStringLiteral("select ") + ExpandAttributeCalls(con, call) + QStringLiteral(" as Rezultat");
    // It needs a name to live until the query below has run; an unnamed temporary would end on
    // this line.
    const ReadOnlyScope readOnly(con);
    return con.scalar(sql, ps);
}

// The base class is built before m_con is set, so the two lambdas may be called only once
// construction is done. They hold `this`, and m_con is a reference, so both the scope and the
// connection must outlive their use.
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
    // Only a code that passed is remembered. When CallableAttribute throws, nothing is inserted
    // and the next call checks the attribute again.
    if (known == m_arity.constEnd())
        known = m_arity.insert(key, int(CallableAttribute(m_con, cod).casts.size()));
    if (*known != arguments)
        throw DbError(QStringLiteral("Atributul %1 cere %2 parametri, nu %3").arg(cod).arg(*known).arg(arguments));
}

QVariant AttributeCallScope::callValue(const QString& cod, const QList<QVariant>& arguments)
{
    // A compiled template may be kept across postings: the attribute is
    // checked again (once in the scope) before it is run.
    checkCall(cod, int(arguments.size()));
    // The type id stands beside each value so that the integer 1 and the text 1, which print
    // alike, get separate entries. The control character keeps neighbouring arguments apart.
    QString key = cod.toLower();
    for (const QVariant& v : arguments)
        key += QLatin1Char('\x1f') + QString::number(v.typeId()) + QLatin1Char(':') + v.toString();
    // A value found here is returned without a query, so changes made during the scope to the
    // tables a formula reads do not show for arguments already used.
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    QVariant value;
    // checkCall stays outside this block because its messages already name the attribute. A
    // failure here is thrown on with the SQL text and the engine's code kept, and is not stored in
    // m_values.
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
    // This is the path of a deleted attribute: the statement above has already removed its row,
    // and nothing is left to check.
    if (a.isEmpty())
        return;
    const QString cod = a.value(0, QStringLiteral("Cod")).toString().trimmed();
    // ExpandAttributeCalls cuts the code out at "(" and "]", so a code may hold only letters,
    // digits and underscores and may not begin with a digit.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(cod).hasMatch())
        throw DbError(QStringLiteral("Codul trebuie sa fie fara spatii: ") + cod);
    // Codes must differ by more than case: CallableAttribute compares them in lower case and takes
    // the first row it finds.
    if (con.scalar(QStringLiteral("select count(*) from _C_Attribute where lower(Cod) = lower(:Cod) "
                                  "and IdAttribute <> :Id"),
                   params({{QStringLiteral("Cod"), cod}, {QStringLiteral("Id"), id}}))
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Codul %1 este folosit de alt atribut!").arg(cod));

    const CheckedAttribute c = CheckAttribute(con, id, a.value(0, QStringLiteral("Formula")).toString(),
                                              a.value(0, QStringLiteral("AttributeType")).toString());
    if (!c.error.isEmpty())
        throw DbError(c.error);
    // Written in argument order, name then cast, with a date as the bare name: a money parameter
    // Valoare followed by a date Data gives "Valoare numeric(18,4);Data".
    QStringList stored;
    for (const ParamCast& p : c.casts)
        stored << (p.cast.isEmpty() ? p.name : p.name + QLatin1Char(' ') + p.cast);
    // Deleting first lets a first save and a repeated one share the same insert and leaves one row
    // per attribute.
    con.execute(QStringLiteral("delete from _C_AttributeFunction where IdAttribute = :Id"),
                params({{QStringLiteral("Id"), id}}));
    con.execute(QStringLiteral("insert into _C_AttributeFunction (IdAttribute, Cod, Expression, ParamNames) "
                               "values (:Id, :Cod, :Expression, :ParamNames)"),
                params({{QStringLiteral("Id"), id},
                        {QStringLiteral("Cod"), cod},
                        {QStringLiteral("Expression"), c.expression},
                        {QStringLiteral("ParamNames"), stored.join(QLatin1Char(';'))}}));
    // The engine compiles it now, with every parameter empty and nothing
    // writable: a formula that does not run is refused with the save.
    QStringList nulls;
    for (qsizetype k = 0; k < c.casts.size(); ++k)
        nulls << QStringLiteral("null");
    // Opened only after the delete and insert above, which could not run under it.
    const ReadOnlyScope readOnly(con);
    // The value is dropped; what counts is whether the engine accepts the statement or throws.
    con.select(QStringLiteral("select ") + Substitute(c.expression, c.casts, nulls) + QStringLiteral(" as Rezultat"));
}

} // namespace

void registerFormulaAttributeProcedures()
{
    using pv::database::procedures::def;
    using pv::database::procedures::in;
    // Makes the procedure callable by name; without it no attribute could get the saved row that
    // CallableAttribute asks for.
    ProcedureRegistry::instance().add(
        def("_C_DoAttrFunction", {in("@IdAttribute", FieldType::Integer)}, doAttrFunction));
}

} // namespace pv::ledger
