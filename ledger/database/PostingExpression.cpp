/*
 * Compiles posting formulas, a small SQL-like expression language, into a tree and evaluates that
 * tree against one row or a group of rows. Compiling cuts the text into tokens, builds the nodes
 * by recursive descent and resolves column names to positions, so the rows evaluated later must
 * have the column order of the schema used then. Evaluation walks the tree recursively with a
 * context that holds the row, the group and the VA resolver. A[...] calls go through the calling
 * thread's current attribute scope, which is needed both while compiling and while evaluating.
 * Errors in either phase are thrown as DbError.
 */
#include "ledger/database/PostingExpression.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using pv::db::DbError;

RowSchema::RowSchema(const QStringList& columns) : m_columns(columns)
{
    // Keys are lower case so that lookups ignore case. Names that differ only in case share a key,
    // and a lookup then gives the later position.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns[i].toLower(), i);
}

// Gives -1 for an unknown name, which the parser turns into an error that names the column and the
// source.
int RowSchema::indexOf(const QString& name) const { return m_index.value(name.toLower(), -1); }

// Amounts read from the database arrive as Money; the evaluator computes
// with doubles rounded to four decimals.
static QVariant plainValue(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<pv::Money>())
        return v.value<pv::Money>().toDouble();
    return v;
}

// The text form used by concatenation, text functions and error messages. Null becomes an empty
// string, a double 3.0 becomes "3" and 12.5 stays "12.5".
QString valueText(const QVariant& value)
{
    const QVariant v = plainValue(value);
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Whole doubles go through qint64 to print without a decimal part. The limit keeps the
        // cast well inside the range of qint64; larger values take the four-decimal path below.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Four decimals without their trailing zeros (and point).
        QString text = QString::number(d, 'f', 4);
        // The text has a decimal point here, so this loop cannot eat zeros of the integer part:
        // 100.00001 gives "100.0000", is cut to "100." and then loses the point as well.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    }
    return v.toString();
}

// Judges the type of the value and not its content: the text '12' is not a number here, though
// toNumber can convert it. Arithmetic and comparison need this difference to choose between text
// and numeric rules. Bool counts as a number, so true works as 1.
static bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Converts a value of numeric type or a text that holds a number, ignoring spaces around it. The
// caller must check the result before using out, which an early refusal leaves untouched.
static bool toNumber(const QVariant& v, double& out)
{
    if (isNumber(v)) {
        out = v.toDouble();
        return true;
    }
    const QString text = v.toString().trimmed();
    // Most texts that reach here are words ('Marfuri ' + NumarDocument):
    // what cannot begin a number is refused without parsing it.
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (!first.isDigit() && first != QLatin1Char('-') && first != QLatin1Char('+') && first != QLatin1Char('.')
        && first.toLower() != QLatin1Char('i') && first.toLower() != QLatin1Char('n'))
        return false;
    bool ok = false;
    out = text.toDouble(&ok);
    return ok;
}

// Truth for conditions, WHEN branches and the logical operators. Null is false, anything readable
// as a number is true unless zero, so '0' is false, and other text is true when it is not empty.
bool valueIsTrue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    double d = 0;
    if (toNumber(v, d))
        return d != 0;
    return !v.toString().isEmpty();
}

// One node of the compiled tree, with the fields that matter chosen by kind. A default node is a
// Literal holding an invalid QVariant, which is how the parser represents null.
struct PostingExpression::Node {
    enum Kind { Literal, Column, Unary, Binary, IsNull, Case, Func, Aggregate, Attribute, Call } kind = Literal;
    int depth = 1;       // levels of the tree below and with this node
    QVariant value;      // Literal
    int column = -1;     // Column
    QString op;          // Unary, Binary, Func, Aggregate (lower case); IsNull: "not" when negated; Call: the code
    QString attrColumn, attrView; // Attribute
    // The order of operands is fixed by the parser and read by index in eval: left then right for
    // Binary, and when, then pairs with an optional trailing else for Case. The parser checks the
    // argument counts, so the evaluator indexes without checking again.
    std::vector<std::shared_ptr<Node>> args;
};

namespace {

using NodeP = std::shared_ptr<PostingExpression::Node>;
using Node = PostingExpression::Node;

// A default token has type End and closes the token list. For String, Attr and Call the text is
// already stripped of its delimiters.
struct Token {
    enum Type { End, Number, String, Ident, Op, Attr, Call } type = End;
    QString text;
    int pos = 0;
};

// How deep an expression may nest: parentheses, calls, "not" and signs
// inside each other (each level is a few frames of the parser), and the
// levels of the tree it makes (a long chain of "+" is one level per term
// for the evaluation). A posting rule needs a handful; a text of
// thousands of "(" or "not" is refused instead of overflowing the stack.
constexpr int MaxExpressionNesting = 100;
// A leaf counts as one level, so a chain of 1000 plain terms joined by "+" reaches depth 1000 and
// is accepted, while one of 1001 terms is refused.
constexpr int MaxExpressionLevels = 1000;

// Recursive descent parser with one method per precedence level, from loosest to tightest: or,
// and, not, comparison, ||, + and -, * and /, sign, primary. It keeps a reference to the schema,
// which must outlive it; compile uses one parser for one text.
class Parser {
public:
    Parser(const QString& text, const RowSchema& schema, const QString& source)
        : m_text(text), m_schema(schema), m_source(source)
    {
        tokenize();
    }

    NodeP parse()
    {
        NodeP n = parseOr();
        if (peek().type != Token::End)
            fail(QStringLiteral("text neasteptat: %1").arg(peek().text));
        return n;
    }

    bool hasAggregate = false;
    // Columns used outside aggregates, without repeats, in order of first use. For sum(Total) +
    // Rate only Rate is listed here, while allColumns holds both.
    QList<int> plainColumns;
    QList<int> allColumns;

private:
    QString m_text;
    const RowSchema& m_schema;
    QString m_source;
    QList<Token> m_tokens;
    int m_pos = 0;
    int m_aggregateDepth = 0;
    // Lets the tokenizer tell the "]" that closes a call from a stray one, which is refused as an
    // illegal character.
    int m_openCalls = 0; // "A[" read whose "]" is still to come
    int m_nesting = 0;   // parse levels open now

    // One more level of nesting while it lives.
    struct Nested {
        Parser& p;
        explicit Nested(Parser& parser) : p(parser)
        {
            // A constructor that throws gets no destructor call, so the counter is put back by
            // hand before failing. Otherwise the level would stay counted.
            if (++p.m_nesting > MaxExpressionNesting) {
                --p.m_nesting;
                p.fail(QStringLiteral("expresia are mai mult de %1 niveluri imbricate").arg(MaxExpressionNesting));
            }
        }
        ~Nested() { --p.m_nesting; }
    };

    [[noreturn]] void fail(const QString& what) const
    {
        // A hostile text may be megabytes long: the message shows its start.
        QString shown = m_text.trimmed();
        if (shown.size() > 200)
            shown = shown.left(200) + QStringLiteral("...");
        throw DbError(QStringLiteral("Expresie gresita \"%1\": %2").arg(shown, what));
    }

    // Splits the whole text before parsing starts. The order of the tests matters: "VA{" and "A["
    // must be tried before identifiers, or their letters would be taken as a name and the bracket
    // left behind.
    void tokenize()
    {
        const QString& s = m_text;
        int i = 0;
        const int n = int(s.size());
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            // The prefix is matched in any case, whereas "A[" below needs a capital A. The content
            // up to the first "}" is taken raw and split later by parsePrimary.
            if (s.mid(i, 3).compare(QLatin1String("VA{"), Qt::CaseInsensitive) == 0) {
                const int end = s.indexOf(QLatin1Char('}'), i);
                if (end < 0)
                    fail(QStringLiteral("lipseste } dupa VA{"));
                t.type = Token::Attr;
                t.text = s.mid(i + 3, end - i - 3).trimmed();
                i = end + 1;
            } else if (c == QLatin1Char('A') && i + 1 < n && s[i + 1] == QLatin1Char('[')) {
                // A[Cod(arguments)]: the code, then the arguments as
                // ordinary tokens up to the closing "]".
                int j = i + 2;
                while (j < n && s[j].isSpace())
                    ++j;
                const int start = j;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                    ++j;
                if (j == start)
                    fail(QStringLiteral("lipseste codul atributului dupa A["));
                t.type = Token::Call;
                t.text = s.mid(start, j - start);
                ++m_openCalls;
                // Scanning goes on right after the code, so the arguments are tokenized by this
                // same loop and may contain columns, functions or further A[...] calls.
                i = j;
            } else if (c == QLatin1Char(']') && m_openCalls > 0) {
                // A bracketed column name inside the arguments does not get here, because the "["
                // branch consumes its own "]" in one go.
                t.type = Token::Op;
                t.text = QStringLiteral("]");
                --m_openCalls;
                ++i;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
                int j = i;
                // Takes any run of digits and points; a run such as 1.2.3 is refused later, when
                // parsePrimary converts it.
                while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                    ++j;
                t.type = Token::Number;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('\'')) {
                QString v;
                int j = i + 1;
                for (;;) {
                    if (j >= n)
                        fail(QStringLiteral("text neinchis"));
                    if (s[j] == QLatin1Char('\'')) {
                        // Two quotes in a row stand for one quote inside the text, as in SQL:
                        // 'it''s' gives it's. A single quote ends the literal.
                        if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                            v += QLatin1Char('\'');
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    v += s[j++];
                }
                t.type = Token::String;
                t.text = v;
                i = j + 1;
            } else if (c == QLatin1Char('[')) {
                // The bracket form allows names with spaces or signs that a bare identifier cannot
                // hold.
                const int end = s.indexOf(QLatin1Char(']'), i);
                if (end < 0)
                    fail(QStringLiteral("lipseste ]"));
                t.type = Token::Ident;
                t.text = s.mid(i + 1, end - i - 1).trimmed();
                i = end + 1;
            } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@')) {
                int j = i;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('@')))
                    ++j;
                t.type = Token::Ident;
                t.text = s.mid(i, j - i);
                i = j;
            } else {
                static const QStringList two = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                                QStringLiteral(">="), QStringLiteral("||")};
                const QString pair = s.mid(i, 2);
                t.type = Token::Op;
                // Pairs are tried before single characters, so "<=" becomes one token and not "<"
                // followed by "=". With a space between the two signs they stay separate and the
                // parser refuses them.
                if (two.contains(pair)) {
                    t.text = pair;
                    i += 2;
                } else if (QStringLiteral("+-*/=<>(),").contains(c)) {
                    t.text = QString(c);
                    ++i;
                } else {
                    fail(QStringLiteral("caracter nepermis '%1'").arg(c));
                }
            }
            m_tokens.append(t);
        }
        // The closing End token means the list is never empty, which peek and take rely on when
        // they clamp the position to the last entry.
        m_tokens.append(Token{});
    }

    const Token& peek(int ahead = 0) const { return m_tokens[qMin(m_pos + ahead, int(m_tokens.size()) - 1)]; }
    Token take() { return m_tokens[qMin(m_pos++, int(m_tokens.size()) - 1)]; }
    bool isKeyword(const Token& t, const char* kw) const
    {
        // Only identifiers can be keywords, so the quoted text 'and' stays an ordinary literal.
        return t.type == Token::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char* kw)
    {
        if (isKeyword(peek(), kw)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool acceptOp(const char* op)
    {
        if (peek().type == Token::Op && peek().text == QLatin1String(op)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expectOp(const char* op)
    {
        if (!acceptOp(op))
            fail(QStringLiteral("se astepta '%1'").arg(QLatin1String(op)));
    }

    // Builds an inner node and computes its depth from its deepest argument. The check belongs
    // here because chains are parsed in loops that open no Nested level, yet each further term
    // makes the tree, and so the recursion of eval, one level deeper.
    NodeP make(Node::Kind k, const QString& op, std::vector<NodeP> args) const
    {
        auto n = std::make_shared<Node>();
        n->kind = k;
        n->op = op;
        for (const NodeP& a : args)
            if (a)
                n->depth = std::max(n->depth, a->depth + 1);
        if (n->depth > MaxExpressionLevels)
            fail(QStringLiteral("expresia are mai mult de %1 niveluri").arg(MaxExpressionLevels));
        n->args = std::move(args);
        return n;
    }

    // Each loop folds what it has read so far into the left operand, so operators of equal rank
    // group from the left. The operands come from the next tighter level, which makes a or b and c
    // mean a or (b and c).
    NodeP parseOr()
    {
        NodeP l = parseAnd();
        while (acceptKeyword("or"))
            l = make(Node::Binary, QStringLiteral("or"), {l, parseAnd()});
        return l;
    }
    NodeP parseAnd()
    {
        NodeP l = parseNot();
        while (acceptKeyword("and"))
            l = make(Node::Binary, QStringLiteral("and"), {l, parseNot()});
        return l;
    }
    // Sits above comparison, so not a = b negates the whole comparison. It calls itself to accept
    // repeated "not", each one counted as a nesting level.
    NodeP parseNot()
    {
        if (acceptKeyword("not")) {
            const Nested level(*this);
            return make(Node::Unary, QStringLiteral("not"), {parseNot()});
        }
        return parseCompare();
    }
    // Takes at most one comparison or null test. In a < b < c the second "<" is left over and
    // reported as unexpected text by the caller.
    NodeP parseCompare()
    {
        NodeP l = parseConcat();
        if (acceptKeyword("is")) {
            const bool neg = acceptKeyword("not");
            if (!acceptKeyword("null"))
                fail(QStringLiteral("se astepta null dupa is"));
            return make(Node::IsNull, neg ? QStringLiteral("not") : QString(), {l});
        }
        static const char* ops[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
        for (const char* op : ops)
            if (acceptOp(op))
                return make(Node::Binary, QLatin1String(op), {l, parseConcat()});
        return l;
    }
    // Binds looser than addition, so 'a' || 1 + 2 adds first and gives a3.
    NodeP parseConcat()
    {
        NodeP l = parseAdd();
        while (acceptOp("||"))
            l = make(Node::Binary, QStringLiteral("||"), {l, parseAdd()});
        return l;
    }
    // Works as a loop to keep subtraction left to right: 10 - 4 - 3 is (10 - 4) - 3 = 3, not 10 -
    // (4 - 3) = 9.
    NodeP parseAdd()
    {
        NodeP l = parseMul();
        for (;;) {
            if (acceptOp("+"))
                l = make(Node::Binary, QStringLiteral("+"), {l, parseMul()});
            else if (acceptOp("-"))
                l = make(Node::Binary, QStringLiteral("-"), {l, parseMul()});
            else
                return l;
        }
    }
    NodeP parseMul()
    {
        NodeP l = parseUnary();
        for (;;) {
            if (acceptOp("*"))
                l = make(Node::Binary, QStringLiteral("*"), {l, parseUnary()});
            else if (acceptOp("/"))
                l = make(Node::Binary, QStringLiteral("/"), {l, parseUnary()});
            else
                return l;
        }
    }
    // A minus makes a Unary node; a plus only counts a nesting level and adds nothing to the tree.
    NodeP parseUnary()
    {
        if (acceptOp("-")) {
            const Nested level(*this);
            return make(Node::Unary, QStringLiteral("-"), {parseUnary()});
        }
        if (acceptOp("+")) {
            const Nested level(*this);
            return parseUnary();
        }
        return parsePrimary();
    }

    NodeP parsePrimary()
    {
        // The level stays open until the primary is complete, so parentheses, function arguments,
        // calls and case branches inside it all count. In ((1)) the number itself is at the third
        // level.
        const Nested level(*this);
        const Token t = take();
        switch (t.type) {
        case Token::Number: {
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("numar gresit %1").arg(t.text));
            auto n = std::make_shared<Node>();
            n->value = t.text.contains(QLatin1Char('.')) ? QVariant(d) : QVariant(t.text.toLongLong());
            return n;
        }
        case Token::String: {
            auto n = std::make_shared<Node>();
            n->value = t.text;
            return n;
        }
        case Token::Attr: {
            // Splits at the first point, and both sides must have text: in VA{a.b.c} the column is
            // a and the rest, b.c, goes to the view part.
            const int dot = t.text.indexOf(QLatin1Char('.'));
            if (dot <= 0 || dot == t.text.size() - 1)
                fail(QStringLiteral("VA{%1} nu are forma VA{coloana.obiect}").arg(t.text));
            auto n = std::make_shared<Node>();
            n->kind = Node::Attribute;
            n->attrColumn = t.text.left(dot).trimmed();
            n->attrView = t.text.mid(dot + 1).trimmed();
            return n;
        }
        case Token::Call:
            return parseCall(t.text);
        case Token::Op:
            if (t.text == QLatin1String("(")) {
                NodeP inner = parseOr();
                expectOp(")");
                return inner;
            }
            fail(QStringLiteral("text neasteptat: %1").arg(t.text));
        case Token::Ident:
            break;
        case Token::End:
            fail(QStringLiteral("expresia se termina prea devreme"));
        }
        const QString name = t.text;
        const QString lower = name.toLower();
        if (lower == QLatin1String("null")) {
            return std::make_shared<Node>();
        }
        if (lower == QLatin1String("case"))
            return parseCase();
        // A name is a function only when "(" follows, so a column called Min or Left can still be
        // used by its bare name.
        if (peek().type == Token::Op && peek().text == QLatin1String("(")) {
            ++m_pos;
            static const QStringList aggregates = {QStringLiteral("sum"), QStringLiteral("min"), QStringLiteral("max"),
                                                   QStringLiteral("count"), QStringLiteral("avg")};
            static const QStringList functions = {QStringLiteral("coalesce"), QStringLiteral("isnull"),
                                                  QStringLiteral("round"),    QStringLiteral("abs"),
                                                  QStringLiteral("upper"),    QStringLiteral("lower"),
                                                  QStringLiteral("left"),     QStringLiteral("right"),
                                                  QStringLiteral("ltrim"),    QStringLiteral("rtrim"),
                                                  QStringLiteral("trim"),     QStringLiteral("len")};
            const bool aggregate = aggregates.contains(lower);
            if (!aggregate && !functions.contains(lower))
                fail(QStringLiteral("functia %1 nu este cunoscuta").arg(name));
            if (aggregate) {
                // An aggregate inside another is refused, since the inner one would have no group
                // of its own. The depth is raised before the arguments are read and lowered after
                // them, which also keeps their columns out of plainColumns.
                if (m_aggregateDepth > 0)
                    fail(QStringLiteral("functie de grupare in functie de grupare"));
                hasAggregate = true;
                ++m_aggregateDepth;
            }
            std::vector<NodeP> args;
            if (aggregate && lower == QLatin1String("count") && acceptOp("*")) {
                auto one = std::make_shared<Node>();
                // count(*) becomes count(1): the literal is never null, so each row of the group
                // is counted.
                one->value = 1;
                args.push_back(one);
                expectOp(")");
            } else if (!acceptOp(")")) {
                args.push_back(parseOr());
                while (acceptOp(","))
                    args.push_back(parseOr());
                expectOp(")");
            }
            if (aggregate)
                --m_aggregateDepth;
            // A positive number is the exact argument count, and -1 means one or more. evalFunc
            // and evalAggregate read their arguments by index, so a new function needs its count
            // set here.
            const int want = (lower == QLatin1String("round") || lower == QLatin1String("left")
                              || lower == QLatin1String("right") || lower == QLatin1String("isnull"))
                                 ? 2
                                 : (lower == QLatin1String("coalesce") ? -1 : 1);
            if ((want > 0 && int(args.size()) != want) || (want < 0 && args.empty()))
                fail(QStringLiteral("numar gresit de argumente pentru %1").arg(name));
            return make(aggregate ? Node::Aggregate : Node::Func, lower, std::move(args));
        }
        const int idx = m_schema.indexOf(name);
        if (idx < 0)
            fail(QStringLiteral("coloana %1 nu exista in %2").arg(name, m_source.isEmpty() ? QStringLiteral("sursa") : m_source));
        if (m_aggregateDepth == 0 && !plainColumns.contains(idx))
            plainColumns.append(idx);
        if (!allColumns.contains(idx))
            allColumns.append(idx);
        auto n = std::make_shared<Node>();
        n->kind = Node::Column;
        n->column = idx;
        return n;
    }

    // Parentheses are optional: A[Code] and A[Code()] both give zero arguments. The code keeps its
    // letter case, unlike function names, which are stored in lower case.
    NodeP parseCall(const QString& code)
    {
        std::vector<NodeP> args;
        if (acceptOp("(") && !acceptOp(")")) {
            args.push_back(parseOr());
            while (acceptOp(","))
                args.push_back(parseOr());
            expectOp(")");
        }
        expectOp("]");
        const FormulaAttributeScope* scope = FormulaAttributeScope::current();
        // The scope's check gets the code and argument count at compile time. The scope itself is
        // not stored in the node, so evaluation looks up whichever one is current then.
        if (!scope || !scope->check())
            fail(QStringLiteral("atributul %1 nu se poate folosi aici").arg(code));
        scope->check()(code, int(args.size()));
        return make(Node::Call, code, std::move(args));
    }

    // Reads only the form with conditions after each when; case x when ... is refused. An odd
    // number of arguments tells eval that the last one is the else.
    NodeP parseCase()
    {
        std::vector<NodeP> args; // when, then, when, then, ..., [else]
        while (acceptKeyword("when")) {
            args.push_back(parseOr());
            if (!acceptKeyword("then"))
                fail(QStringLiteral("se astepta then"));
            args.push_back(parseOr());
        }
        if (args.empty())
            fail(QStringLiteral("case fara when"));
        if (acceptKeyword("else"))
            args.push_back(parseOr());
        if (!acceptKeyword("end"))
            fail(QStringLiteral("se astepta end"));
        return make(Node::Case, QString(), std::move(args));
    }
};

// What a tree walk reads from. evaluate sets either row or group; evalAggregate sets row as well
// while it visits each member of a group. The pointers refer to the arguments of the running call
// and must not be kept.
struct EvalContext {
    const QVector<const Row*>* group = nullptr;
    const Row* row = nullptr;
    const PostingExpression::AttributeResolver* va = nullptr;
};

// Returns a negative, zero or positive value and expects its callers to have dealt with nulls. One
// numeric side is enough for numeric order if the other converts: 10 is greater than '9'. Two
// texts compare as text, so '10' comes before '9'; letter case is ignored, which makes 'abc' equal
// to 'ABC'.
int compareValues(const QVariant& a, const QVariant& b)
{
    double x = 0, y = 0;
    if ((isNumber(a) || isNumber(b)) && toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        const QDateTime l = a.toDateTime(), r = b.toDateTime();
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

QVariant numberResult(double d)
{
    // Sums of money keep four decimals; anything finer is noise of the
    // binary representation.
    const double r = std::round(d * 10000.0) / 10000.0;
    // Whole results become integers, so 2.5 * 2 prints as 5. The limit lies just below 2^53, the
    // range in which doubles hold every integer exactly.
    if (r == std::floor(r) && std::fabs(r) < 9e15)
        return QVariant(qint64(r));
    return QVariant(r);
}

QVariant eval(const Node& n, const EvalContext& c);

// Null on either side gives null, even for "+" with text. The other operators need both sides to
// convert to numbers and throw when one does not.
QVariant arith(const QString& op, const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return QVariant();
    double x = 0, y = 0;
    const bool nx = toNumber(a, x), ny = toNumber(b, y);
    // "+" joins texts unless exactly one side is text and that text is a number. So 1 + '2' is 3,
    // '1' + '2' is 12 as text, and 'No ' + 5 is "No 5".
    if (op == QLatin1String("+") && (!isNumber(a) || !isNumber(b)) && !(nx && ny && isNumber(a) != isNumber(b)))
        return QVariant(QString(valueText(a) + valueText(b)));
    if (!nx || !ny)
        throw DbError(QStringLiteral("Valoare nenumerica in calcul: %1").arg(!nx ? valueText(a) : valueText(b)));
    if (op == QLatin1String("+"))
        return numberResult(x + y);
    if (op == QLatin1String("-"))
        return numberResult(x - y);
    if (op == QLatin1String("*"))
        return numberResult(x * y);
    // Only "/" is left at this point, so a zero divisor throws here and does not affect the
    // operators handled above.
    if (y == 0)
        throw DbError(QStringLiteral("Impartire la zero"));
    return numberResult(x / y);
}

// Evaluates the argument once per row and skips nulls, so avg divides by the count of values
// present. Without a group, the current row acts as a group of one.
QVariant evalAggregate(const Node& n, const EvalContext& c)
{
    const QVector<const Row*> single = {c.row};
    const QVector<const Row*>& rows = c.group ? *c.group : single;
    double acc = 0;
    qint64 count = 0;
    QVariant best;
    for (const Row* r : rows) {
        EvalContext inner = c;
        // Column nodes prefer row over group, so setting it makes the argument read this member
        // and not the first row of the group.
        inner.row = r;
        const QVariant v = eval(*n.args[0], inner);
        if (v.isNull())
            continue;
        ++count;
        if (n.op == QLatin1String("sum") || n.op == QLatin1String("avg")) {
            double d = 0;
            if (!toNumber(v, d))
                throw DbError(QStringLiteral("Valoare nenumerica in %1: %2").arg(n.op, valueText(v)));
            acc += d;
        } else if (n.op == QLatin1String("min") || n.op == QLatin1String("max")) {
            // The strict comparison keeps the earliest of equal values. The winner is returned in
            // its own type, so min and max also work on dates and text.
            const int cmp = best.isNull() ? 0 : compareValues(v, best);
            if (best.isNull() || (n.op == QLatin1String("min") ? cmp < 0 : cmp > 0))
                best = v;
        }
    }
    if (n.op == QLatin1String("count"))
        return count;
    if (n.op == QLatin1String("min") || n.op == QLatin1String("max"))
        return best;
    // With no values, sum and avg give null and not zero, while count has already returned 0
    // above.
    if (count == 0)
        return QVariant();
    return numberResult(n.op == QLatin1String("avg") ? acc / double(count) : acc);
}

// coalesce and isnull evaluate their arguments in order and stop at the first that is not null, so
// later ones are not even computed. The other functions return null when their first argument is
// null.
QVariant evalFunc(const Node& n, const EvalContext& c)
{
    const QString& f = n.op;
    if (f == QLatin1String("coalesce") || f == QLatin1String("isnull")) {
        for (const auto& a : n.args) {
            const QVariant v = eval(*a, c);
            if (!v.isNull())
                return v;
        }
        return QVariant();
    }
    const QVariant a = eval(*n.args[0], c);
    if (a.isNull())
        return QVariant();
    if (f == QLatin1String("round") || f == QLatin1String("abs")) {
        double x = 0;
        if (!toNumber(a, x))
            throw DbError(QStringLiteral("Valoare nenumerica in %1: %2").arg(f, valueText(a)));
        if (f == QLatin1String("abs"))
            return numberResult(std::fabs(x));
        const QVariant digits = eval(*n.args[1], c);
        // Scales, rounds and scales back: round(1234.567, 1) goes 12345.67, 12346, 1234.6. A
        // negative digit count rounds before the point. numberResult then applies its own
        // four-decimal limit, so asking for more digits has no effect.
        const double p = std::pow(10.0, digits.toInt());
        return numberResult(std::round(x * p) / p);
    }
    const QString s = valueText(a);
    if (f == QLatin1String("upper"))
        return s.toUpper();
    if (f == QLatin1String("lower"))
        return s.toLower();
    if (f == QLatin1String("ltrim"))
        return QString(s).remove(QRegularExpression(QStringLiteral("^\\s+")));
    if (f == QLatin1String("rtrim"))
        return QString(s).remove(QRegularExpression(QStringLiteral("\\s+$")));
    if (f == QLatin1String("trim"))
        return s.trimmed();
    if (f == QLatin1String("len"))
        return qint64(s.size());
    // A negative length is raised to 0, because QString::left and right would return the whole
    // text for it. Numbers are cut by their text form: left(2024, 2) is 20.
    const int k = qMax(0, eval(*n.args[1], c).toInt());
    return f == QLatin1String("left") ? s.left(k) : s.right(k);
}

// Walks the tree recursively; its depth is bounded by the level limit applied at compile time.
// Column, VA and A[...] results pass through plainValue, so the operators below do not meet Money.
QVariant eval(const Node& n, const EvalContext& c)
{
    switch (n.kind) {
    case Node::Literal:
        return n.value;
    case Node::Column: {
        // Outside an aggregate, a group evaluation takes a column from the first row, which is
        // meaningful when that column is the same across the group. An empty group, or a row
        // shorter than the schema, gives null.
        const Row* r = c.row ? c.row : (c.group && !c.group->isEmpty() ? c.group->first() : nullptr);
        return r && n.column < r->size() ? plainValue(r->at(n.column)) : QVariant();
    }
    case Node::Attribute:
        if (!c.va || !*c.va)
            throw DbError(QStringLiteral("VA{%1.%2} nu se poate folosi aici").arg(n.attrColumn, n.attrView));
        return plainValue((*c.va)(n.attrColumn, n.attrView));
    case Node::Call: {
        QList<QVariant> values;
        for (const auto& a : n.args)
            values << eval(*a, c);
        // Looked up only after the arguments are evaluated. The scope must be current on the
        // evaluating thread, even if the expression was compiled under another one.
        const FormulaAttributeScope* scope = FormulaAttributeScope::current();
        if (!scope || !scope->call())
            throw DbError(QStringLiteral("Atributul %1 nu se poate calcula aici").arg(n.op));
        return plainValue(scope->call()(n.op, values));
    }
    case Node::Unary: {
        const QVariant v = eval(*n.args[0], c);
        if (n.op == QLatin1String("not"))
            return v.isNull() ? QVariant() : QVariant(!valueIsTrue(v));
        // Negation is 0 - value, so it follows the rules of subtraction: null stays null, the text
        // '5' becomes -5 and a word throws.
        return arith(QStringLiteral("-"), QVariant(qint64(0)), v);
    }
    case Node::IsNull: {
        const bool isNull = eval(*n.args[0], c).isNull();
        return n.op.isEmpty() ? isNull : !isNull;
    }
    case Node::Case: {
        // Five arguments mean two pairs and an else. Only the chosen branch is evaluated, so a
        // case can guard a division by zero; a null condition counts as not met.
        const size_t pairs = n.args.size() / 2;
        for (size_t i = 0; i < pairs; ++i)
            if (valueIsTrue(eval(*n.args[2 * i], c)))
                return eval(*n.args[2 * i + 1], c);
        return n.args.size() % 2 ? eval(*n.args.back(), c) : QVariant();
    }
    case Node::Func:
        return evalFunc(n, c);
    case Node::Aggregate:
        return evalAggregate(n, c);
    case Node::Binary:
        break;
    }
    const QString& op = n.op;
    if (op == QLatin1String("and")) {
        // Three-valued logic as in SQL: a false side decides even if the other is null, otherwise
        // a null makes the result null. A false left side skips the right one, so Total <> 0 and
        // 10 / Total > 1 does not divide when Total is 0.
        const QVariant l = eval(*n.args[0], c);
        if (!l.isNull() && !valueIsTrue(l))
            return false;
        const QVariant r = eval(*n.args[1], c);
        if (!r.isNull() && !valueIsTrue(r))
            return false;
        return l.isNull() || r.isNull() ? QVariant() : QVariant(true);
    }
    if (op == QLatin1String("or")) {
        // The mirror of "and": one true side gives true even beside a null, and a true left side
        // skips the right. Without a true side, a null makes the result null.
        const QVariant l = eval(*n.args[0], c);
        if (valueIsTrue(l))
            return true;
        const QVariant r = eval(*n.args[1], c);
        if (valueIsTrue(r))
            return true;
        return l.isNull() || r.isNull() ? QVariant() : QVariant(false);
    }
    const QVariant l = eval(*n.args[0], c);
    const QVariant r = eval(*n.args[1], c);
    if (op == QLatin1String("||"))
        return l.isNull() || r.isNull() ? QVariant() : QVariant(valueText(l) + valueText(r));
    if (op.size() == 1 && QStringLiteral("+-*/").contains(op))
        return arith(op, l, r);
    if (l.isNull() || r.isNull())
        return QVariant();
    // Null operands have already returned null, so even null = null is not true; testing for null
    // takes "is null".
    const int cmp = compareValues(l, r);
    if (op == QLatin1String("="))
        return cmp == 0;
    if (op == QLatin1String("<>") || op == QLatin1String("!="))
        return cmp != 0;
    if (op == QLatin1String("<"))
        return cmp < 0;
    if (op == QLatin1String(">"))
        return cmp > 0;
    if (op == QLatin1String("<="))
        return cmp <= 0;
    return cmp >= 0;
}

} // namespace

namespace {
// Head of a chain of scopes, one per thread, so formulas running on different threads do not see
// each other's callbacks.
thread_local FormulaAttributeScope* currentAttributeScope = nullptr;
}

// Becomes the thread's current scope and remembers the one it replaces. Only the innermost scope
// is consulted: an inner scope without callbacks hides the outer one and does not fall back to it.
FormulaAttributeScope::FormulaAttributeScope(Check check, Call call)
    : m_check(std::move(check)), m_call(std::move(call)), m_previous(currentAttributeScope)
{
    currentAttributeScope = this;
}

// Restores the remembered scope, so scopes must end in reverse order of creation and on the thread
// that made them, as local variables do.
FormulaAttributeScope::~FormulaAttributeScope() { currentAttributeScope = m_previous; }

FormulaAttributeScope* FormulaAttributeScope::current() { return currentAttributeScope; }

PostingExpression PostingExpression::compile(const QString& text, const RowSchema& schema, const QString& sourceName)
{
    PostingExpression e;
    e.m_text = text;
    // Blank text is valid and leaves the expression without a root. evaluate then gives null,
    // while test accepts the row.
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text, schema, sourceName);
    // Throws on bad text, so a caller never receives a half-built expression. The column lists are
    // copied after this call because parsing is what fills them.
    e.m_root = p.parse();
    e.m_hasAggregate = p.hasAggregate;
    e.m_plainColumns = p.plainColumns;
    e.m_columns = p.allColumns;
    return e;
}

QVariant PostingExpression::evaluate(const Row& row, const AttributeResolver& va) const
{
    if (!m_root)
        return QVariant();
    EvalContext c;
    c.row = &row;
    c.va = &va;
    return eval(*m_root, c);
}

// Evaluates once for the whole group, not once per row: aggregates run over its members and plain
// columns come from its first row. The group and its rows must stay alive during the call.
QVariant PostingExpression::evaluate(const QVector<const Row*>& group, const AttributeResolver& va) const
{
    if (!m_root)
        return QVariant();
    EvalContext c;
    c.group = &group;
    c.va = &va;
    return eval(*m_root, c);
}

// A missing condition accepts every row, but a condition that evaluates to null rejects it, as in
// a SQL where clause.
bool PostingExpression::test(const Row& row, const AttributeResolver& va) const
{
    return !m_root || valueIsTrue(evaluate(row, va));
}

} // namespace pv::ledger
