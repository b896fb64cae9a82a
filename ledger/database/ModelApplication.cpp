/*
 * Turns posting models into the lines of accounting notes, and keeps the filled-in documents those
 * models read. A model with fields takes its values from a ModelDocumentValues, which
 * ReadModelDocument loads and WriteModelDocument stores; evaluateElements then types them, groups
 * the rows and computes one line per group. A model without fields works on a primary document
 * instead, whose values its formulas and texts fetch through VA{column.view} tokens. The field
 * definitions of a version tie the two halves together: they set the row's columns, the typing of
 * values and what is stored. The two procedures at the end create a version and make it the active
 * one.
 */
#include "ledger/database/ModelApplication.h"

#include <QDateTime>
#include <QRegularExpression>

#include "ledger/database/FormulaAttributes.h"
#include "ledger/database/LedgerCatalogue.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PostingExpression.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::params;

// Reads one column of one posting view for a single document. An unknown view, a view of another
// kind, an unknown column and a view without the two key columns are refused with the same
// message.
QVariant DocumentAttributeValue(Connection& con, const QString& tipDoc, const QString& column, const QString& view,
                                int idSpatiu, int idDocument)
{
    const QString refused = QStringLiteral("Atributul %1.%2 nu exista!").arg(column, view);
    // Only a posting view of the document's kind, found in the catalogue,
    // and one of its columns: the names are used in the catalogue's
    // spelling only.
    const QString found = findView(con, view);
    // The underscore after the kind keeps kinds apart that begin alike: with kind D, a view named
    // _vw_C_Contare_DF_x does not start with _vw_C_Contare_D_ and is refused.
    if (found.isEmpty() || tipDoc.isEmpty()
        || !found.startsWith(QStringLiteral("_vw_C_Contare_") + tipDoc + QLatin1Char('_'), Qt::CaseInsensitive))
        throw DbError(refused);
    const QStringList cols = viewColumns(con, found);
    // The position is kept rather than a yes or no, so that the select below uses the catalogue's
    // name and not the one typed in the formula.
    const int at = [&] {
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    // The select filters on both keys, so a view lacking either could not be narrowed to the
    // document.
    if (at < 0 || !cols.contains(QStringLiteral("IdSpatiu"), Qt::CaseInsensitive)
        || !cols.contains(QStringLiteral("IdDocument"), Qt::CaseInsensitive))
        throw DbError(refused);
    // Names cannot be bound as parameters and are put into the text, which is why they had to come
    // from the catalogue; the keys are bound.
    return con.scalar(QStringLiteral("select %1 from %2 where IdSpatiu = :s and IdDocument = :d").arg(cols[at], found),
                      params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
}

// Evaluates a formula that has no row to work on: the schema and the row are empty, and document
// values come in through the callback, which receives the two halves of a VA{column.view} token.
QVariant EvalDocumentFormula(Connection& con, const QString& formula, const QString& tipDoc, int idSpatiu,
                             int idDocument)
{
    // With no document there is nothing to read, so a formula with an attribute gives null instead
    // of an error; a formula without one, such as a constant, is still computed.
    if (idDocument == 0 && formula.contains(QStringLiteral("VA{"), Qt::CaseInsensitive))
        return QVariant();
    // Stays alive until the return, so it spans both the compilation and the evaluation.
    const AttributeCallScope attributes(con);
    const PostingExpression e = PostingExpression::compile(formula, RowSchema());
    return e.evaluate(Row(), [&](const QString& column, const QString& view) {
        return DocumentAttributeValue(con, tipDoc, column, view, idSpatiu, idDocument);
    });
}

// Replaces the VA{column.view} tokens of a text with the document's values and copies the rest
// unchanged. Without a document the tokens vanish: "Factura VA{Numar.V} emisa" keeps its two words
// and both spaces around the gap.
QString ExpandDocumentText(Connection& con, const QString& text, const QString& tipDoc, int idSpatiu, int idDocument)
{
    // The token ends at the first closing brace; an opening without one is no match and stays in
    // the text as written.
    static const QRegularExpression token(QStringLiteral("VA\\{([^}]*)\\}"), QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(token))
        return text;
    QString out;
    int last = 0;
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString inner = m.captured(1).trimmed();
        const int dot = inner.indexOf(QLatin1Char('.'));
        // The dot must be there and must have a column name before it. This is checked before the
        // document is, so a malformed token is refused even for a note without a primary document.
        if (dot <= 0)
            throw DbError(QStringLiteral("Atributul %1 nu exista!").arg(inner));
        if (idDocument != 0)
            out += valueText(DocumentAttributeValue(con, tipDoc, inner.left(dot), inner.mid(dot + 1), idSpatiu, idDocument));
        // Marks where the next stretch of plain text begins; the return adds what follows the last
        // token.
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// When several versions are active the highest one counts. With none, max gives null and the
// result is 0, which RecalculateFromModel takes as "no version".
int ActiveModelVersion(Connection& con, int idModelContare)
{
    return con
        .scalar(QStringLiteral("select max(IdDocumentDefVersion) from _C_DocumentDefVersion "
                               "where IdModelContare = :m and IsActiv = 1"),
                params({{QStringLiteral("m"), idModelContare}}))
        .toInt();
}

namespace {

// The part of a field's definition needed for typing and storing values; ModelVersionFields gives
// the fuller one.
struct FieldDef {
    int idField = 0;
    // The type is held trimmed and in lower case, as typedValue and storeFieldValue compare it
    // with lower-case names. The code keeps its case and is lowered wherever it serves as a key
    // into the values.
    QString cod, tip;
    // True for a field filled in on the lines, false for one filled in once in the header.
    bool multiplu = false;
};

// Reads a version's fields in the order of IdField. A version without fields gives an empty list,
// not an error.
QList<FieldDef> versionFields(Connection& con, int version)
{
    const auto rs = con.select(QStringLiteral("select IdField, Cod, Tip, IsMultiplu from _C_DocumentDefField "
                                              "where IdDocumentDefVersion = :v order by IdField"),
                               params({{QStringLiteral("v"), version}}));
    QList<FieldDef> out;
    for (const auto& r : rs.rows)
        out.append({r[0].toInt(), r[1].toString().trimmed(), r[2].toString().trimmed().toLower(), r[3].toInt() == 1});
    return out;
}

// A filled-in value as its field's type reads it, so that numbers add and
// texts join.
QVariant typedValue(const QString& tip, const QVariant& v)
{
    // An empty text becomes null whatever the type, so an unfilled number is missing rather than
    // zero and does not reach the numeric check below.
    if (v.isNull() || valueText(v).isEmpty())
        return QVariant();
    static const QStringList numeric = {QStringLiteral("int"),     QStringLiteral("smallint"), QStringLiteral("bigint"),
                                        QStringLiteral("tinyint"), QStringLiteral("decimal"),  QStringLiteral("numeric"),
                                        QStringLiteral("money"),   QStringLiteral("float"),    QStringLiteral("real"),
                                        QStringLiteral("bit"),     QStringLiteral("integer")};
    if (numeric.contains(tip)) {
        bool ok = false;
        // A decimal comma is accepted: "12,5" gives 12.5. A text with both signs, such as
        // "1.234,5", turns into "1.234.5", which is no number and is refused.
        const double d = valueText(v).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Valoarea %1 nu este numerica").arg(valueText(v)));
        return d;
    }
    if (tip == QLatin1String("datetime") || tip == QLatin1String("date")) {
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return v.toDateTime();
        const QDateTime d = QDateTime::fromString(valueText(v), Qt::ISODate);
        // A text that is not an ISO date goes on as it came instead of stopping the calculation.
        return d.isValid() ? QVariant(d) : v;
    }
    return valueText(v);
}

// Splits "expression;where condition".
QString splitElementCondition(QString expr, QString& condition)
{
    condition.clear();
    // For "sum(Valoare);where Tip = 1" the expression is "sum(Valoare)" and the condition "Tip =
    // 1"; the 6 skipped characters are ";where" itself. Without that mark the whole text is the
    // expression and the condition stays empty.
    const int w = expr.indexOf(QStringLiteral(";where"), 0, Qt::CaseInsensitive);
    if (w >= 0) {
        condition = expr.mid(w + 6).trimmed();
        expr = expr.left(w);
    }
    return expr;
}

// Makes an account symbol a text literal, to stand in front of the account's formula. Quotes
// inside are doubled so that the literal does not end early, and a blank symbol gives nothing,
// leaving the formula to stand alone.
QString quotedSymbol(const QString& symbol)
{
    return symbol.trimmed().isEmpty() ? QString()
                                      : QLatin1Char('\'') + QString(symbol).replace(QLatin1Char('\''), QStringLiteral("''"))
                                            + QLatin1Char('\'');
}

} // namespace

namespace {

// The lines the elements `elems` give over the filled-in document of the
// fields of `version`. An element row holds IdElemModelContare, the debit
// and credit symbols, then the formulas of the value, debit, credit, VAT,
// journal, currency and rate.
QList<ModelLine> evaluateElements(Connection& con, int version, const ModelDocumentValues& doc, int idLocatie,
                                  const QVariant& idPartener, const pv::db::ResultSet& elems)
{
    const QList<FieldDef> fields = versionFields(con, version);
    // The column order is a contract: location at 0, partner at 1, then the header fields, then
    // the line fields. The rows are filled in the same order and the grouping starts from
    // positions 0 and 1, so a change here has to be made in all three places.
    QStringList columns = {QStringLiteral("IdLocatie"), QStringLiteral("IdPartener")};
    QList<FieldDef> headerFields, lineFields;
    for (const FieldDef& f : fields)
        (f.multiplu ? lineFields : headerFields).append(f);
    for (const FieldDef& f : headerFields)
        columns << f.cod;
    for (const FieldDef& f : lineFields)
        columns << f.cod;
    const RowSchema schema(columns);

    // The document's rows: one per line, the header's values on each.
    QList<Row> rows;
    // A document without lines gives no rows, hence no groups and no model lines;
    // RecalculateFromDefinition adds an empty line first for this reason.
    for (const auto& line : doc.lines) {
        Row r;
        r.reserve(columns.size());
        r << idLocatie << (idPartener.isNull() ? QVariant() : idPartener);
        // The values are keyed by the lower-case code, as ReadModelDocument stores them. A code
        // with no value gives null, so the row keeps its full width.
        for (const FieldDef& f : headerFields)
            r << typedValue(f.tip, doc.header.value(f.cod.toLower()));
        for (const FieldDef& f : lineFields)
            r << typedValue(f.tip, line.value(f.cod.toLower()));
        rows.append(r);
    }

    // Formula attributes are called with the values of their arguments over
    // each group's rows.
    const AttributeCallScope attributes(con);
    QList<ModelLine> out;
    for (const auto& e : elems.rows) {
        QStringList conditions;
        // Compiles one formula of the element, with the prefix joined directly in front: symbol
        // 4111 and formula "+Cod" compile as '4111'+Cod. A where condition is cut off first and
        // gathered for the whole element, whichever formula it was written in.
        auto expand = [&](const QString& prefix, const QVariant& formula) {
            QString condition;
            QString expr = prefix;
            if (!formula.toString().trimmed().isEmpty())
                expr += splitElementCondition(formula.toString(), condition);
            if (!condition.isEmpty())
                conditions << condition;
            return PostingExpression::compile(expr, schema, QStringLiteral("document"));
        };
        const PostingExpression debit = expand(quotedSymbol(e[1].toString()), e[4]);
        const PostingExpression credit = expand(quotedSymbol(e[2].toString()), e[5]);
        const PostingExpression value = expand(QString(), e[3]);
        const PostingExpression codTVA = expand(QString(), e[6]);
        const PostingExpression jurnal = expand(QString(), e[7]);
        const PostingExpression valuta = expand(QString(), e[8]);
        const PostingExpression curs = expand(QString(), e[9]);
        QList<PostingExpression> conds;
        // Compiled after the seven expand calls, because any of them may have added a condition. A
        // row has to pass them all to count for this element.
        for (const QString& c : conditions)
            conds << PostingExpression::compile(c, schema, QStringLiteral("document"));

        // The group: partner, location and every field the accounts, VAT,
        // journal, currency and rate name outside an aggregate.
        QList<int> groupBy = {0, 1};
        // The value formula is left out on purpose, since what it sums must not split the groups.
        for (const PostingExpression* x : {&debit, &credit, &codTVA, &jurnal, &valuta, &curs})
            for (int c : x->plainColumns())
                if (!groupBy.contains(c))
                    groupBy << c;
        // A field outside an aggregate needs one value for the whole group. If the accounts name
        // Cont alone and two rows of the same Cont have Pret 10 and 20, a value of Pret would be
        // ambiguous and is refused, while sum(Pret) gives 30.
        for (int c : value.plainColumns())
            if (!groupBy.contains(c))
                throw DbError(QStringLiteral("Campul %1 din formula valorii nu este in grupare; folositi o functie "
                                             "de grupare (sum, min, max)")
                                  .arg(columns[c]));

        // Two lists in step: the group at a position belongs to the key at the same position.
        // Groups point into the rows built above, which must therefore stay unchanged until the
        // lines are computed.
        QList<QVector<const Row*>> groups;
        QList<QVector<QVariant>> keys;
        for (const Row& r : rows) {
            bool keep = true;
            for (const PostingExpression& c : conds)
                keep = keep && c.test(r);
            if (!keep)
                continue;
            // Rows with equal values in all the grouping columns share a line. Lines of accounts
            // 707, 707 and 708 with amounts 10, 5 and 7, grouped by account and summed, give two
            // model lines, 15 and 7, in the order the accounts first appear.
            QVector<QVariant> key;
            for (int c : groupBy)
                key << r[c];
            const int at = int(keys.indexOf(key));
            if (at < 0) {
                keys << key;
                groups << QVector<const Row*>{&r};
            } else {
                groups[at] << &r;
            }
        }
        // A group exists because a row passed the conditions, so the expressions are never
        // evaluated over an empty one; an element whose conditions exclude the whole document adds
        // no line.
        for (const auto& g : groups) {
            ModelLine l;
            l.idElemModelContare = e[0].toInt();
            l.debit = valueText(debit.evaluate(g));
            l.credit = valueText(credit.evaluate(g));
            l.suma = value.evaluate(g);
            l.codTVA = codTVA.evaluate(g);
            l.jurnal = jurnal.evaluate(g);
            l.valuta = valuta.evaluate(g);
            l.curs = curs.evaluate(g);
            out << l;
        }
    }
    return out;
}

} // namespace

// Computes the note lines of a filled-in document from the formulas kept with the model's
// elements. An element without a formula row drops out through the inner join.
QList<ModelLine> RecalculateFromModel(Connection& con, int idModel, const ModelDocumentValues& doc, int idLocatie,
                                      const QVariant& idPartener)
{
    // The document's own version comes before the active one, so that a document filled in under
    // an earlier version is read with the fields it was filled in with.
    const int version = doc.idDocumentDefVersion ? doc.idDocumentDefVersion : ActiveModelVersion(con, idModel);
    if (version == 0)
        throw DbError(QStringLiteral("Nu s-a gasit versiunea modelului!"));
    // evaluateElements reads these columns by position, 0 to 9, so their order has to match the
    // one it expects.
    const auto elems = con.select(
        QStringLiteral("select E.IdElemModelContare, E.DebitAccountSymbol, E.CreditAccountSymbol, F.FormulaValoare, "
                       "F.FormulaDebit, F.FormulaCredit, F.FormulaCodTVA, F.FormulaJurnalDebit, F.FormulaValuta, "
                       "F.FormulaCurs from _C_ElemModelContare E inner join _C_DocumentFieldXElement F "
                       "on F.IdElemModelContare = E.IdElemModelContare where E.IdModelContare = :m "
                       "order by E.IdElemModelContare"),
        params({{QStringLiteral("m"), idModel}}));
    return evaluateElements(con, version, doc, idLocatie, idPartener, elems);
}

// Like RecalculateFromModel, but the value formula is the one recorded for this IdDocumentCont,
// and accounts come from the elements' symbols alone. The document must name its version: the
// model's active one is not taken in its place.
QList<ModelLine> RecalculateFromDefinition(Connection& con, int idModel, int idDocumentCont,
                                           const ModelDocumentValues& doc, int idLocatie, const QVariant& idPartener)
{
    if (doc.idDocumentDefVersion == 0)
        throw DbError(QStringLiteral("Documentul nu are definitie!"));
    // A document with header fields only is one row.
    ModelDocumentValues rows = doc;
    // Work goes on in a copy, since the caller's document is constant. Without the added row there
    // would be nothing to group and no line would come out.
    if (rows.lines.isEmpty())
        rows.lines.append(QHash<QString, QVariant>());
    // The nulls hold the positions of the debit, credit, VAT, journal, currency and rate formulas,
    // which this kind of definition does not have. With no fields named by those formulas, the
    // rows fall into one group per location and partner.
    const auto elems = con.select(
        QStringLiteral("select E.IdElemModelContare, E.DebitAccountSymbol, E.CreditAccountSymbol, X.Formula, "
                       "null, null, null, null, null, null from _C_ElemModelContare E "
                       "inner join _C_DocumentDefXElemModel X on X.IdElemModelContare = E.IdElemModelContare "
                       "and X.IdDocumentCont = :d where E.IdModelContare = :m order by E.IdElemModelContare"),
        params({{QStringLiteral("m"), idModel}, {QStringLiteral("d"), idDocumentCont}}));
    return evaluateElements(con, doc.idDocumentDefVersion, rows, idLocatie, idPartener, elems);
}

// Gives one line for each element of the model that is meant for this location or for no location
// in particular. The element's fixed values are the starting point, and its formulas, evaluated
// over the primary document, replace them.
QList<ModelLine> LinesOfModelWithoutFields(Connection& con, int idModel, int idLocatie, const QString& tipDoc,
                                           int idSpatiu, int idDocument)
{
    const auto elems = con.select(
        QStringLiteral("select E.IdElemModelContare, E.DebitAccountSymbol, E.CreditAccountSymbol, E.CodTVA, E.Cod, "
                       "E.Explicatie, E.IdPartenerDebit, E.IdPartenerCredit, E.IdJurnalDebit, E.IdJurnalCredit, "
                       "F.FormulaValoare, F.FormulaCodTVA, F.FormulaDebit, F.FormulaCredit, F.FormulaValuta, "
                       "F.FormulaCurs, F.FormulaJurnalDebit, F.FormulaJurnalCredit, M.IdValuta "
                       "from _C_ElemModelContare E "
                       "inner join _C_DocumentFieldXElement F on F.IdElemModelContare = E.IdElemModelContare "
                       "inner join _C_ModelContare M on M.IdModelContare = E.IdModelContare "
                       "where E.IdModelContare = :m and (E.IdLocatie is null or E.IdLocatie = :l) "
                       "order by E.IdElemModelContare"),
        params({{QStringLiteral("m"), idModel}, {QStringLiteral("l"), idLocatie}}));
    // A formula is evaluated only for a note with a primary document; its
    // value, when not empty, takes the place of the element's own.
    auto formulaValue = [&](const QVariant& formula) -> QVariant {
        const QString f = formula.toString().trimmed();
        if (f.isEmpty() || idDocument == 0)
            return QVariant();
        const QVariant v = EvalDocumentFormula(con, f, tipDoc, idSpatiu, idDocument);
        // A blank result is turned into null, so callers have a single test for "the formula gave
        // nothing".
        return v.isNull() || valueText(v).trimmed().isEmpty() ? QVariant() : v;
    };
    // Checks that a formula's result is a number and names the offending text and its use if not.
    // Null passes through. Where a whole number is asked for, as for a journal or a currency key,
    // a result of "12.5" is refused rather than cut to 12.
    auto number = [](const QVariant& v, const char* what, bool integer) -> QVariant {
        if (v.isNull())
            return v;
        bool ok = false;
        const QString text = valueText(v).trimmed();
        const QVariant out = integer ? QVariant(text.toLongLong(&ok)) : QVariant(text.toDouble(&ok));
        if (!ok)
            throw DbError(QStringLiteral("'%1' nu este o valoare valida pentru %2").arg(text, QLatin1String(what)));
        return out;
    };
    // Accounts and journals go by whether a formula exists, not by what it gives: if it gives
    // nothing, the line's account or journal is empty and the element's own is not used. The VAT
    // code and the currency below do fall back to the fixed value.
    auto hasFormula = [&](const QVariant& formula) { return idDocument != 0 && !formula.toString().trimmed().isEmpty(); };
    QList<ModelLine> out;
    for (const auto& e : elems.rows) {
        ModelLine l;
        l.idElemModelContare = e[0].toInt();
        l.debit = hasFormula(e[12]) ? valueText(formulaValue(e[12])).trimmed() : e[1].toString();
        l.credit = hasFormula(e[13]) ? valueText(formulaValue(e[13])).trimmed() : e[2].toString();
        l.codTVA = e[3];
        l.cod = e[4].toString();
        l.explicatie = ExpandDocumentText(con, e[5].toString(), tipDoc, idSpatiu, idDocument);
        // A missing partner is written as 0, not null, on both sides.
        l.idPartenerDebit = e[6].isNull() ? QVariant(0) : e[6];
        l.idPartenerCredit = e[7].isNull() ? QVariant(0) : e[7];
        const QVariant jurnalDebit = number(formulaValue(e[16]), "jurnal", true);
        const QVariant jurnalCredit = number(formulaValue(e[17]), "jurnal", true);
        l.idJurnalDebit = hasFormula(e[16]) ? jurnalDebit : e[8];
        l.idJurnalCredit = hasFormula(e[17]) ? jurnalCredit : e[9];
        // The amount has three outcomes: no formula leaves it unset, an attribute formula without
        // a document is kept as text, and anything else is evaluated. A constant formula thus
        // gives its amount even for a note without a primary document.
        const QString formula = e[10].toString().trimmed();
        if (!formula.isEmpty()) {
            if (idDocument == 0 && formula.contains(QStringLiteral("VA{"), Qt::CaseInsensitive))
                l.formula = formula; // nothing to evaluate it for: kept for the line
            else
                l.suma = EvalDocumentFormula(con, formula, tipDoc, idSpatiu, idDocument);
        }
        const QVariant codTVA = formulaValue(e[11]);
        if (!codTVA.isNull())
            l.codTVA = codTVA;
        // The currency of both sides: the element's formula, else the
        // model's currency; the rate only from the formula.
        const QVariant valuta = number(formulaValue(e[14]), "valuta", true);
        l.valuta = valuta.isNull() ? e[18] : valuta;
        l.curs = number(formulaValue(e[15]), "curs", false);
        out << l;
    }
    return out;
}

// The fields of a version with what a form needs besides code and type: the caption, whether a
// value is required and the lookup. The type keeps its stored case here, unlike in versionFields,
// and a field without a lookup has lookupId 0.
QList<ModelField> ModelVersionFields(Connection& con, int version)
{
    const auto rs = con.select(QStringLiteral("select IdField, Cod, Nume, Tip, IsMultiplu, IsMandatory, LookupId "
                                              "from _C_DocumentDefField where IdDocumentDefVersion = :v order by IdField"),
                               params({{QStringLiteral("v"), version}}));
    QList<ModelField> out;
    for (const auto& r : rs.rows) {
        ModelField f;
        f.idField = r[0].toInt();
        f.cod = r[1].toString().trimmed();
        f.nume = r[2].toString().trimmed();
        f.tip = r[3].toString().trimmed();
        f.multiplu = r[4].toInt() == 1;
        f.mandatory = r[5].toInt() == 1;
        f.lookupId = r[6].toInt();
        out << f;
    }
    return out;
}

// Lists the tokens that can be put in a formula or text for this document type, in the very form
// ExpandDocumentText reads. When the type covers several primary kinds the first by name is taken;
// when it covers none the list is empty.
QStringList DocumentAttributeChoices(Connection& con, int idTipDocumentContabil)
{
    const QString kind = con.scalar(QStringLiteral("select min(P.TipDoc) from _vw_C_TipDocumentPrimar P "
                                                   "inner join _C_TipDocumentContabilXTipDocument X on X.IdElemDic = P.IdElemDic "
                                                   "where X.IdTipDocumentContabil = :t"),
                                    params({{QStringLiteral("t"), idTipDocumentContabil}}))
                             .toString()
                             .trimmed();
    QStringList tokens;
    if (kind.isEmpty())
        return tokens;
    const QString prefix = QStringLiteral("_vw_C_Contare_") + kind + QLatin1Char('_');
    for (const QString& view : viewsContaining(con, prefix)) {
        // The prefix has to open the name, as DocumentAttributeValue demands; a view holding it
        // further on would be offered here and refused there.
        if (!view.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Columns beginning with Id are left out of the choices, though a token naming one by hand
        // is still accepted.
        for (const QString& column : viewColumns(con, view))
            if (!column.startsWith(QStringLiteral("Id"), Qt::CaseInsensitive))
                tokens << QStringLiteral("VA{%1.%2}").arg(column, view);
    }
    return tokens;
}

// Gives the pairs of key and shown value for a lookup field, from the table and columns its
// definition names. Those names are matched against the catalogue before they enter the select.
QList<QPair<QVariant, QVariant>> LookupFieldRows(Connection& con, int lookupId)
{
    const auto def = con.select(QStringLiteral("select LookupTable, KeyField, LookupField, OrderFileld, WhereClause "
                                               "from _C_FieldLookup where LookupId = :id"),
                                params({{QStringLiteral("id"), lookupId}}));
    if (def.isEmpty())
        throw DbError(QStringLiteral("Campul lookup %1 nu exista!").arg(lookupId));
    const QString table = findView(con, def.rows[0][0].toString().trimmed(), true);
    if (table.isEmpty())
        throw DbError(QStringLiteral("Tabela %1 nu exista!").arg(def.rows[0][0].toString()));
    const QStringList columns = viewColumns(con, table);
    const RowSchema schema(columns);
    // Returns the column in the catalogue's spelling. A blank name is accepted for the order
    // column alone; a name that is given but unknown is refused in either case.
    auto column = [&](const QVariant& name, bool optional) -> QString {
        const QString n = name.toString().trimmed();
        if (n.isEmpty() && optional)
            return QString();
        const int at = schema.indexOf(n);
        if (at < 0)
            throw DbError(QStringLiteral("Coloana %1 nu exista in %2!").arg(n, table));
        return columns[at];
    };
    const QString key = column(def.rows[0][1], false);
    const QString shown = column(def.rows[0][2], false);
    const QString order = column(def.rows[0][3], true);
    // The condition is compiled as a posting expression and tested on each row in the program, so
    // its text is not part of the select.
    const PostingExpression where = PostingExpression::compile(def.rows[0][4].toString(), schema, table);
    const auto rs = con.select(QStringLiteral("select * from %1%2")
                                   .arg(table, order.isEmpty() ? QString() : QStringLiteral(" order by ") + order));
    // Positions in the schema serve as positions in the rows, which holds because the select takes
    // all the table's columns.
    const int k = schema.indexOf(key), s = schema.indexOf(shown);
    QList<QPair<QVariant, QVariant>> out;
    for (const auto& r : rs.rows) {
        if (!where.test(r))
            continue;
        // Repeated pairs are dropped and the first is kept, so the order asked of the database
        // survives.
        const QPair<QVariant, QVariant> pair(r[k], r[s]);
        if (!out.contains(pair))
            out << pair;
    }
    return out;
}

// Loads a filled-in document in the shape evaluateElements works on. An unknown document gives
// version 0 and no values rather than an error.
ModelDocumentValues ReadModelDocument(Connection& con, int idDocumentC)
{
    ModelDocumentValues doc;
    doc.idDocumentDefVersion = con
                                   .scalar(QStringLiteral("select IdDocumentDefVersion from _C_Document where IdDocumentC = :d"),
                                           params({{QStringLiteral("d"), idDocumentC}}))
                                   .toInt();
    const auto lines = con.select(QStringLiteral("select IdElemDocumentC from _C_ElemDocument where IdDocumentC = :d "
                                                 "order by IdElemDocumentC"),
                                  params({{QStringLiteral("d"), idDocumentC}}));
    QHash<int, int> lineIndex;
    for (const auto& r : lines.rows) {
        lineIndex.insert(r[0].toInt(), int(doc.lines.size()));
        doc.lines.append(QHash<QString, QVariant>());
    }
    const auto values = con.select(QStringLiteral("select IdElemDocumentC, Cod, Valoare, IsMultiplu from "
                                                  "_vw_C_DocumentFieldValue where IdDocumentC = :d"),
                                   params({{QStringLiteral("d"), idDocumentC}}));
    for (const auto& r : values.rows) {
        const QString cod = r[1].toString().toLower();
        // Key 0 marks a header value. A value whose line is not among those read above is passed
        // over.
        if (r[0].toInt() == 0)
            doc.header.insert(cod, r[2]);
        else if (lineIndex.contains(r[0].toInt()))
            doc.lines[lineIndex.value(r[0].toInt())].insert(cod, r[2]);
    }
    return doc;
}

namespace {

void storeFieldValue(Connection& con, int idDocumentC, int idElem, const FieldDef& f, const QVariant& v)
{
    // An empty value gets no row at all; when the document is read back the code is simply absent,
    // which typedValue turns into null.
    if (v.isNull() || valueText(v).isEmpty())
        return;
    // Dates are kept as ISO texts whatever the editor gave.
    QVariant text = valueText(v);
    if (f.tip == QLatin1String("datetime") || f.tip == QLatin1String("date")) {
        const QDateTime d = v.toDateTime();
        // A text that cannot be read as a date is stored as it was given. ISO is the form
        // typedValue parses when the document is calculated.
        if (d.isValid())
            text = d.toString(Qt::ISODate);
    }
    con.execute(QStringLiteral("insert into _C_DocumentFieldValue (IdDocumentC, IdElemDocumentC, IdField, Valoare) "
                               "values (:d, :e, :f, :v)"),
                params({{QStringLiteral("d"), idDocumentC},
                        {QStringLiteral("e"), idElem},
                        {QStringLiteral("f"), f.idField},
                        {QStringLiteral("v"), text}}));
}

// Replaces the whole set of lines instead of matching old with new. The lines get new keys at each
// save, so a key of an earlier save must not be held on to.
void writeLines(Connection& con, int idDocumentC, const QList<FieldDef>& fields,
                const QList<QHash<QString, QVariant>>& lines)
{
    const auto key = params({{QStringLiteral("d"), idDocumentC}});
    // The header's values, stored under key 0, are spared here; WriteModelDocument deletes those
    // itself.
    con.execute(QStringLiteral("delete from _C_DocumentFieldValue where IdDocumentC = :d and IdElemDocumentC <> 0"), key);
    con.execute(QStringLiteral("delete from _C_ElemDocument where IdDocumentC = :d"), key);
    for (const auto& line : lines) {
        const int idElem = int(NextCounterId(con, QStringLiteral("ElemDocumentC")));
        con.execute(QStringLiteral("insert into _C_ElemDocument (IdElemDocumentC, IdDocumentC) values (:e, :d)"),
                    params({{QStringLiteral("e"), idElem}, {QStringLiteral("d"), idDocumentC}}));
        // The definitions lead, not the values: a value whose code is no line field of the version
        // is not stored.
        for (const FieldDef& f : fields)
            if (f.multiplu)
                storeFieldValue(con, idDocumentC, idElem, f, line.value(f.cod.toLower()));
    }
}

} // namespace

// Stores header and lines in place of what the document had. The row in _C_Document is not
// touched, so the version given in the values must be the one recorded there, or ReadModelDocument
// will pair them with another version's fields.
void WriteModelDocument(Connection& con, int idDocumentC, const ModelDocumentValues& doc)
{
    con.execute(QStringLiteral("delete from _C_DocumentFieldValue where IdDocumentC = :d and IdElemDocumentC = 0"),
                params({{QStringLiteral("d"), idDocumentC}}));
    const QList<FieldDef> fields = versionFields(con, doc.idDocumentDefVersion);
    for (const FieldDef& f : fields)
        if (!f.multiplu)
            storeFieldValue(con, idDocumentC, 0, f, doc.header.value(f.cod.toLower()));
    writeLines(con, idDocumentC, fields, doc.lines);
}

// Replaces the lines alone and leaves the header's values as stored. The version decides which
// fields the lines may hold.
void WriteDocumentLines(Connection& con, int idDocumentC, int idDocumentDefVersion,
                        const QList<QHash<QString, QVariant>>& lines)
{
    writeLines(con, idDocumentC, versionFields(con, idDocumentDefVersion), lines);
}

namespace {

// _C_DoNewVersion: the new version, with the fields of the old one under
// the same IdField (the field statements of the save then find them).
void doNewVersion(ProcCall& call)
{
    Connection& con = call.connection();
    const int version = int(call.inInt(QStringLiteral("@IdDocumentDefVersion")));
    const int old = int(call.inInt(QStringLiteral("@OldIdDocumentVersion")));
    const auto p = params({{QStringLiteral("v"), version}, {QStringLiteral("o"), old}});
    // A version that already exists is left as it is. A new one takes its model from the old
    // version, or 0 if there is none, and starts inactive, so ActiveModelVersion passes over it
    // until _C_CreateDocTables runs.
    if (con.scalar(QStringLiteral("select 1 from _C_DocumentDefVersion where IdDocumentDefVersion = :v"), p).isNull())
        con.execute(QStringLiteral("insert into _C_DocumentDefVersion (IdDocumentDefVersion, IdModelContare, IsActiv, Data) "
                                   "select :v, coalesce((select IdModelContare from _C_DocumentDefVersion "
                                   "where IdDocumentDefVersion = :o), 0), 0, getdate()"),
                    p);
    // Without an old version there is nothing to copy. Fields the new version already has are
    // skipped, so a second call adds no duplicates and overwrites no change made in between.
    if (old != 0 && old != version)
        con.execute(QStringLiteral("insert into _C_DocumentDefField (IdField, IdDocumentDefVersion, LookupId, Tip, Nume, "
                                   "Cod, IsMultiplu, IsMandatory, Lungime) select IdField, :v, LookupId, Tip, Nume, Cod, "
                                   "IsMultiplu, IsMandatory, Lungime from _C_DocumentDefField O "
                                   "where O.IdDocumentDefVersion = :o and not exists (select 1 from _C_DocumentDefField N "
                                   "where N.IdDocumentDefVersion = :v and N.IdField = O.IdField)"),
                    p);
}

// _C_CreateDocTables: makes the version the model's active one. The values
// of every version live in _C_DocumentFieldValue, so no table is created;
// Tabel names the version for the lists.
void createDocTables(ProcCall& call)
{
    Connection& con = call.connection();
    const auto p = params({{QStringLiteral("v"), call.inInt(QStringLiteral("@IdDocumentDefVersion"))},
                           {QStringLiteral("m"), call.inInt(QStringLiteral("@IdModelContare"))}});
    // The model's other versions are switched off as this one is switched on, which leaves the
    // model with one active version.
    con.execute(QStringLiteral("update _C_DocumentDefVersion set IsActiv = 0 where IdModelContare = :m "
                               "and IdDocumentDefVersion <> :v"),
                p);
    // Sets the model too, which replaces the 0 that a version made without a predecessor carries.
    // Model 12 with version 40 gets the name M12_V40.
    con.execute(QStringLiteral("update _C_DocumentDefVersion set IdModelContare = :m, IsActiv = 1, "
                               "Tabel = 'M' || cast(:m as varchar(20)) || '_V' || cast(:v as varchar(20)) "
                               "where IdDocumentDefVersion = :v"),
                p);
    con.execute(QStringLiteral("update _C_ModelContare set HasFields = 1 where IdModelContare = :m"), p);
}

} // namespace

// Adds both procedures to the registry under the names they are called by. The parameter names
// must stay the same as those the bodies ask for.
void registerModelProcedures()
{
    auto& r = pv::db::ProcedureRegistry::instance();
    pv::db::ProcedureDef a;
    a.name = QStringLiteral("_C_DoNewVersion");
    a.params = {{QStringLiteral("@IdDocumentDefVersion"), FieldType::Integer, ParamDirection::Input, 0, {}},
                {QStringLiteral("@OldIdDocumentVersion"), FieldType::Integer, ParamDirection::Input, 0, 0}};
    a.body = doNewVersion;
    r.add(a);
    pv::db::ProcedureDef b;
    b.name = QStringLiteral("_C_CreateDocTables");
    b.params = {{QStringLiteral("@IdDocumentDefVersion"), FieldType::Integer, ParamDirection::Input, 0, {}},
                {QStringLiteral("@IdModelContare"), FieldType::Integer, ParamDirection::Input, 0, {}}};
    b.body = createDocTables;
    r.add(b);
}

} // namespace pv::ledger
