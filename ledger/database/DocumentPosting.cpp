#include "ledger/database/DocumentPosting.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/AccountProcedures.h"
#include "ledger/database/PeriodProcedures.h"
#include "ledger/database/FormulaAttributes.h"
#include "ledger/database/LedgerCatalogue.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PostingExpression.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/TransactionScope.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::params;

namespace {

int postingNextId(Connection& con, const QString& counter) { return int(NextCounterId(con, counter)); }

double rounded4(double v) { return std::round(v * 10000.0) / 10000.0; }

// The number a template's value gives when written with four decimals and
// read back (as the value's text is), found without the text: away from a
// tie at the fifth decimal the text is round(d x 10^4) / 10^4 exactly, and
// reading it back gives the same double as that division (both are
// correctly rounded). Below 10^12 the product's own rounding (under 10^-4)
// cannot cross the tie margin. False near a tie or for a large value: the
// caller goes through the text.
bool textNumber(double d, double& out)
{
    const double x = d * 10000.0;
    if (!(std::fabs(x) < 1e12))
        return false;
    const double fraction = x - std::floor(x);
    if (std::fabs(fraction - 0.5) < 1e-3)
        return false;
    out = std::round(x) / 10000.0;
    return true;
}

QVariant emptyToNull(const QVariant& v)
{
    return v.isNull() || valueText(v).trimmed().isEmpty() ? QVariant() : v;
}

QVariant idValue(const QVariant& v)
{
    const QVariant e = emptyToNull(v);
    if (e.isNull())
        return e;
    bool ok = false;
    const qint64 id = valueText(e).trimmed().toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Valoare nenumerica pentru un cod: %1").arg(valueText(e)));
    return id;
}

QDateTime dateValue(const QVariant& v)
{
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = valueText(v).trimmed();
    QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd")).startOfDay();
    return d;
}

// The expressions of one template line, compiled against the source.
struct CompiledLine {
    int nrLinie = 0;
    QVariant idTipDocumentContabil;
    PostingExpression dataContabila, conditie, jurnal, codTVA, value, baza, explicatie, debit, idDebitValuta,
        debitValoareValuta, debitExchangeRate, idDebitPartener, credit, idCreditValuta, creditValoareValuta,
        creditExchangeRate, idCreditPartener;
    struct CostCentre {
        PostingExpression centre[4], procent;
    };
    QList<CostCentre> costCentres;
    bool aggregate = false;
};

} // namespace

int templateOfDocument(Connection& con, int idSpatiu, int idDocument)
{
    return con
        .scalar(QStringLiteral("select X.IdMachetaContare from _Document D inner join _C_MachetaContareXTipTran X "
                               "on X.IdTipTran = D.IdTipTran where D.IdSpatiu = :s and D.IdDocument = :d"),
                params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}))
        .toInt();
}

TemplateTexts readTemplate(Connection& con, int idMacheta)
{
    const auto head = con.select(QStringLiteral("select * from _C_MachetaContare where IdMachetaContare = :id"),
                                 params({{QStringLiteral("id"), idMacheta}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Macheta de contare %1 nu exista!").arg(idMacheta));
    TemplateTexts t;
    for (int c = 0; c < head.columnCount(); ++c)
        t.header.insert(head.columns[c].name.toLower(), head.rows[0][c]);
    const auto elems = con.select(QStringLiteral("select * from _C_ElemMachetaContare where IdMachetaContare = :id "
                                                 "order by NrLinie, IdElemMachetaContare"),
                                  params({{QStringLiteral("id"), idMacheta}}));
    for (const auto& r : elems.rows) {
        QHash<QString, QVariant> line;
        for (int c = 0; c < elems.columnCount(); ++c)
            line.insert(elems.columns[c].name.toLower(), r[c]);
        t.lines.append(line);
    }
    const auto centres = con.select(QStringLiteral("select * from _C_ElemMachetaContareXCentruCost "
                                                   "where IdMachetaContare = :id order by IdElemMachetaContareXCentruCost"),
                                    params({{QStringLiteral("id"), idMacheta}}));
    for (const auto& r : centres.rows) {
        QHash<QString, QVariant> row;
        for (int c = 0; c < centres.columnCount(); ++c)
            row.insert(centres.columns[c].name.toLower(), r[c]);
        t.costCentres.append(row);
    }
    return t;
}

namespace {

struct CompiledTemplate {
    QString denumire, view;
    // The select list of the source: the view's columns in order, those no
    // expression reads given as null (the rows keep the schema's indexes).
    QString selectList;
    RowSchema schema;
    // The index of the posting's own column Flag (the @Flag of the call)
    // after the view's columns; -1 when the view has a Flag of its own.
    int flagColumn = -1;
    PostingExpression cond, data, number, date, comment, valuta, partener, locatie;
    bool grouped = false;
    QList<CompiledLine> lines;
};

CompiledTemplate compileTemplate(Connection& con, const TemplateTexts& t)
{
    auto h = [&](const char* c) { return t.header.value(QLatin1String(c)).toString(); };
    const AttributeCallScope attributes(con);
    CompiledTemplate ct;
    ct.denumire = h("denumire");
    const QString tip = h("tip").trimmed();
    const QString object = h("obiectmacheta").trimmed();
    if (object.isEmpty())
        throw DbError(QStringLiteral("Macheta \"%1\" nu are obiect macheta!").arg(ct.denumire));
    // The source must be a view of the template's kind: the name is only
    // used in its catalogue spelling, after it was found there.
    ct.view = findView(con, object);
    if (ct.view.isEmpty() || tip.isEmpty()
        || !ct.view.contains(QStringLiteral("_C_Contare_") + tip + QLatin1Char('_'), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Obiectul macheta %1 nu este o sursa de contare de tip %2!").arg(object, tip));
    const QStringList columns = viewColumns(con, ct.view);
    if (!columns.contains(QStringLiteral("IdSpatiu"), Qt::CaseInsensitive)
        || !columns.contains(QStringLiteral("IdDocument"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Obiectul macheta %1 nu are coloanele IdSpatiu si IdDocument!").arg(ct.view));
    // The call's @Flag is one more column the expressions may read (a
    // financial document's 100, 101, 110, 111: advance, allocated).
    QStringList schemaColumns = columns;
    if (!columns.contains(QStringLiteral("Flag"), Qt::CaseInsensitive)) {
        ct.flagColumn = int(columns.size());
        schemaColumns << QStringLiteral("Flag");
    }
    ct.schema = RowSchema(schemaColumns);
    auto compile = [&](const QString& text) { return PostingExpression::compile(text, ct.schema, ct.view); };
    ct.cond = compile(h("conditie"));
    ct.data = compile(h("datacontabila"));
    ct.number = compile(h("documentnumber"));
    ct.date = compile(h("documentdate"));
    ct.comment = compile(h("comment"));
    ct.valuta = compile(h("idvaluta"));
    ct.partener = compile(h("idpartener"));
    ct.locatie = compile(h("idlocatie"));
    ct.grouped = t.header.value(QStringLiteral("grupare")).toInt() == 1;
    for (const auto& line : t.lines) {
        auto e = [&](const char* c) { return line.value(QLatin1String(c)).toString(); };
        CompiledLine l;
        l.nrLinie = line.value(QStringLiteral("nrlinie")).toInt();
        l.idTipDocumentContabil = line.value(QStringLiteral("idtipdocumentcontabil"));
        try {
            l.dataContabila = compile(e("datacontabila"));
            l.conditie = compile(e("conditie"));
            l.jurnal = compile(e("jurnal"));
            l.codTVA = compile(e("codtva"));
            l.value = compile(e("value"));
            l.baza = compile(e("baza"));
            l.explicatie = compile(e("explicatie"));
            l.debit = compile(e("debitaccount"));
            l.idDebitValuta = compile(e("iddebitvaluta"));
            l.debitValoareValuta = compile(e("debitvaloarevaluta"));
            l.debitExchangeRate = compile(e("debitexchangerate"));
            l.idDebitPartener = compile(e("iddebitpartener"));
            l.credit = compile(e("creditaccount"));
            l.idCreditValuta = compile(e("idcreditvaluta"));
            l.creditValoareValuta = compile(e("creditvaloarevaluta"));
            l.creditExchangeRate = compile(e("creditexchangerate"));
            l.idCreditPartener = compile(e("idcreditpartener"));
            const QVariant idElem = line.value(QStringLiteral("idelemmachetacontare"));
            for (const auto& cc : t.costCentres) {
                if (idElem.isNull() || cc.value(QStringLiteral("idelemmachetacontare")).toLongLong() != idElem.toLongLong())
                    continue;
                CompiledLine::CostCentre c;
                for (int level = 0; level < 4; ++level)
                    c.centre[level] = compile(cc.value(QStringLiteral("idcentrucost%1").arg(level + 1)).toString());
                c.procent = compile(cc.value(QStringLiteral("procent")).toString());
                l.costCentres.append(c);
            }
        } catch (const DbError& err) {
            throw DbError(QStringLiteral("Linia %1: %2").arg(l.nrLinie).arg(err.message()));
        }
        for (const PostingExpression* x :
             {&l.dataContabila, &l.jurnal, &l.codTVA, &l.value, &l.baza, &l.explicatie, &l.debit, &l.idDebitValuta,
              &l.debitValoareValuta, &l.debitExchangeRate, &l.idDebitPartener, &l.credit, &l.idCreditValuta,
              &l.creditValoareValuta, &l.creditExchangeRate, &l.idCreditPartener})
            l.aggregate = l.aggregate || x->hasAggregate();
        if (l.conditie.hasAggregate())
            throw DbError(QStringLiteral("Conditia liniei %1 nu poate folosi functii de grupare").arg(l.nrLinie));
        if (l.debit.isEmpty() || l.credit.isEmpty())
            throw DbError(QStringLiteral("Linia %1 a machetei \"%2\" nu are cont de debit si de credit!")
                              .arg(l.nrLinie)
                              .arg(ct.denumire));
        ct.lines.append(l);
    }
    // Only the columns the template reads come from the source (and those
    // the posting reads itself).
    QSet<int> used;
    for (const char* c : {"IdSpatiu", "IdDocument", "DataDocument", "NumarDocument"})
        if (ct.schema.indexOf(QLatin1String(c)) >= 0)
            used.insert(ct.schema.indexOf(QLatin1String(c)));
    auto use = [&](const PostingExpression& x) {
        for (int c : x.columns())
            used.insert(c);
    };
    for (const PostingExpression* x : {&ct.cond, &ct.data, &ct.number, &ct.date, &ct.comment, &ct.valuta,
                                       &ct.partener, &ct.locatie})
        use(*x);
    for (const CompiledLine& l : ct.lines) {
        for (const PostingExpression* x :
             {&l.dataContabila, &l.conditie, &l.jurnal, &l.codTVA, &l.value, &l.baza, &l.explicatie, &l.debit,
              &l.idDebitValuta, &l.debitValoareValuta, &l.debitExchangeRate, &l.idDebitPartener, &l.credit,
              &l.idCreditValuta, &l.creditValoareValuta, &l.creditExchangeRate, &l.idCreditPartener})
            use(*x);
        for (const auto& c : l.costCentres) {
            for (const auto& centre : c.centre)
                use(centre);
            use(c.procent);
        }
    }
    QStringList list;
    for (int i = 0; i < columns.size(); ++i)
        list << (used.contains(i) ? columns[i] : QStringLiteral("null as ") + columns[i]);
    ct.selectList = list.join(QStringLiteral(", "));
    return ct;
}

} // namespace

void ValidateTemplate(Connection& con, const TemplateTexts& texts) { compileTemplate(con, texts); }

namespace {

// The accounts a template's notes used, by symbol, read while the chart's
// stamp (ChartStampCounter) was `stamp`.
struct AccountIds {
    QMutex mutex;
    QVariant stamp;
    QHash<QString, int> ids;
};

// Compiled templates per session, valid while the template's Versiune (raised
// by every save of the template editor) is the one they were compiled at,
// with the account ids of their symbols.
struct CachedTemplate {
    int versiune = -1;
    std::shared_ptr<const CompiledTemplate> compiled;
    std::shared_ptr<AccountIds> accounts;
};
QMutex templateCacheMutex;
QHash<QString, CachedTemplate>& templateCache()
{
    static QHash<QString, CachedTemplate> cache;
    return cache;
}

CachedTemplate compiledTemplate(Connection& con, int idMacheta, const QVariant& versiune)
{
    const QString key = con.sessionId() + QLatin1Char('/') + QString::number(idMacheta);
    if (!versiune.isNull()) {
        QMutexLocker lock(&templateCacheMutex);
        auto it = templateCache().constFind(key);
        if (it != templateCache().constEnd() && it->versiune == versiune.toInt())
            return *it;
    }
    CachedTemplate t;
    t.compiled = std::make_shared<const CompiledTemplate>(compileTemplate(con, readTemplate(con, idMacheta)));
    if (!versiune.isNull()) {
        t.versiune = versiune.toInt();
        t.accounts = std::make_shared<AccountIds>();
        QMutexLocker lock(&templateCacheMutex);
        templateCache().insert(key, t);
    }
    return t;
}

QList<PostedNote> buildNotes(Connection& con, const CompiledTemplate& ct, int idSpatiu, int idDocument,
                             const QVariant& flag = QVariant());

} // namespace

QList<PostedNote> buildNotesByTemplate(Connection& con, int idMacheta, int idSpatiu, int idDocument)
{
    return buildNotes(con, *compiledTemplate(con, idMacheta, QVariant()).compiled, idSpatiu, idDocument);
}

namespace {

// The notes of one document from its rows of the template's source (the
// posting's @Flag already added where the source has none).
QList<PostedNote> notesFromRows(Connection& con, const CompiledTemplate& ct, int idSpatiu, const QVector<const Row*>& all)
{
    const QString& denumire = ct.denumire;
    const RowSchema& schema = ct.schema;
    const QList<CompiledLine>& lines = ct.lines;
    const bool grouped = ct.grouped;
    const PostingExpression &hCond = ct.cond, &hData = ct.data, &hNumber = ct.number, &hDate = ct.date,
                            &hComment = ct.comment, &hValuta = ct.valuta, &hPartener = ct.partener,
                            &hLocatie = ct.locatie;
    const AttributeCallScope attributes(con);
    QList<PostedNote> notes;
    if (all.isEmpty())
        return notes;

    if (!hCond.isEmpty() && !valueIsTrue(hCond.evaluate(all)))
        return notes;

    PostedNote base;
    base.idSpatiu = idSpatiu;
    base.documentNumber = valueText(hNumber.evaluate(all)).left(25);
    base.documentDate = dateValue(hDate.evaluate(all));
    base.comment = valueText(hComment.evaluate(all)).left(255);
    base.idValuta = idValue(hValuta.evaluate(all));
    base.idPartener = idValue(hPartener.evaluate(all));
    base.idLocatie = idValue(hLocatie.evaluate(all));
    const int dataCol = schema.indexOf(QStringLiteral("DataDocument"));
    QDateTime baseDate = dateValue(hData.evaluate(all));
    if (!baseDate.isValid() && dataCol >= 0)
        baseDate = dateValue(all.first()->at(dataCol));
    if (!base.documentDate.isValid())
        base.documentDate = baseDate;
    if (base.documentNumber.isEmpty()) {
        const int numCol = schema.indexOf(QStringLiteral("NumarDocument"));
        if (numCol >= 0)
            base.documentNumber = valueText(all.first()->at(numCol)).left(25);
    }

    // Per note, its lines by their texts: a grouped template looks for the
    // line to add to among those with the same accounts and texts only (a
    // scan of every line made a document of n lines cost n x n comparisons).
    QList<QHash<QString, QList<int>>> linesByText;
    auto noteFor = [&](const QVariant& tipDoc, const QDateTime& data) -> int {
        for (int i = 0; i < notes.size(); ++i)
            if (notes[i].idTipDocumentContabil == tipDoc && notes[i].data == data)
                return i;
        PostedNote n = base;
        n.idTipDocumentContabil = tipDoc;
        n.data = data;
        if (notes.isEmpty())
            n.lines.reserve(all.size()); // most documents make one note of a line or so per row
        notes.append(n);
        linesByText.append(QHash<QString, QList<int>>());
        return int(notes.size()) - 1;
    };

    for (const CompiledLine& l : lines) {
        QVector<const Row*> chosen;
        for (const Row* r : all)
            if (l.conditie.test(*r))
                chosen.append(r);
        if (chosen.isEmpty())
            continue;
        QList<QVector<const Row*>> groups;
        if (l.aggregate)
            groups.append(chosen);
        else
            for (const Row* r : chosen)
                groups.append(QVector<const Row*>{r});
        for (const auto& g : groups) {
            const QVariant v = l.value.evaluate(g);
            double value = 0;
            if (v.metaType() == QMetaType::fromType<Money>()) {
                value = v.value<Money>().toDouble(); // the number its text would give
            } else if (v.typeId() == QMetaType::Double && textNumber(v.toDouble(), value)) {
                // the number its text would give, without making the text
            } else if (!v.isNull()) {
                bool ok = false;
                value = valueText(v).toDouble(&ok);
                if (!ok)
                    throw DbError(QStringLiteral("Valoarea liniei %1 nu este numerica: %2").arg(l.nrLinie).arg(valueText(v)));
            }
            value = rounded4(value);
            if (value == 0)
                continue; // a line of nothing is not posted
            PostedLine pl;
            pl.value = value;
            pl.debitSymbol = valueText(l.debit.evaluate(g)).trimmed();
            pl.creditSymbol = valueText(l.credit.evaluate(g)).trimmed();
            if (pl.debitSymbol.isEmpty())
                throw DbError(QStringLiteral("Linia %1 a machetei \"%2\" nu da contul de debit!").arg(l.nrLinie).arg(denumire));
            if (pl.creditSymbol.isEmpty())
                throw DbError(QStringLiteral("Linia %1 a machetei \"%2\" nu da contul de credit!").arg(l.nrLinie).arg(denumire));
            pl.codTVA = valueText(l.codTVA.evaluate(g)).left(50);
            pl.explicatie = valueText(l.explicatie.evaluate(g)).left(255);
            pl.jurnal = valueText(l.jurnal.evaluate(g)).left(100);
            pl.idValutaDebit = idValue(l.idDebitValuta.evaluate(g));
            pl.idValutaCredit = idValue(l.idCreditValuta.evaluate(g));
            pl.debitExchangeRate = emptyToNull(l.debitExchangeRate.evaluate(g));
            pl.creditExchangeRate = emptyToNull(l.creditExchangeRate.evaluate(g));
            pl.refDebitValue = emptyToNull(l.debitValoareValuta.evaluate(g));
            pl.refCreditValue = emptyToNull(l.creditValoareValuta.evaluate(g));
            pl.idPartenerDebit = idValue(l.idDebitPartener.evaluate(g));
            pl.idPartenerCredit = idValue(l.idCreditPartener.evaluate(g));
            pl.baza = emptyToNull(l.baza.evaluate(g));
            double shared = 0;
            for (const auto& c : l.costCentres) {
                PostedSplit split;
                for (int level = 0; level < 4; ++level)
                    split.idCentruCost[level] = idValue(c.centre[level].evaluate(g));
                const QVariant pct = emptyToNull(c.procent.evaluate(g));
                if (!pct.isNull()) {
                    bool ok = false;
                    split.procent = rounded4(valueText(pct).toDouble(&ok));
                    if (!ok || split.procent < 0)
                        throw DbError(QStringLiteral("Procentul centrului de cost al liniei %1 nu este valid: %2")
                                          .arg(l.nrLinie)
                                          .arg(valueText(pct)));
                }
                shared += split.procent;
                pl.splits.append(split);
            }
            if (rounded4(shared) > 100)
                throw DbError(QStringLiteral("Centrele de cost ale liniei %1 depasesc 100%: %2%")
                                  .arg(l.nrLinie)
                                  .arg(rounded4(shared)));
            QDateTime data = dateValue(l.dataContabila.evaluate(g));
            if (!data.isValid())
                data = baseDate;
            const int at = noteFor(l.idTipDocumentContabil, data);
            PostedNote& note = notes[at];
            // Only a grouped template merges lines: the others need no key.
            const QString text = grouped ? pl.debitSymbol + QChar(0) + pl.creditSymbol + QChar(0) + pl.codTVA + QChar(0)
                                               + pl.explicatie + QChar(0) + pl.jurnal
                                         : QString();
            bool merged = false;
            if (grouped)
                for (int i : linesByText[at].value(text)) {
                    PostedLine& o = note.lines[i];
                    if (o.idValutaDebit == pl.idValutaDebit && o.idValutaCredit == pl.idValutaCredit
                        && o.idPartenerDebit == pl.idPartenerDebit && o.idPartenerCredit == pl.idPartenerCredit
                        && o.debitExchangeRate == pl.debitExchangeRate && o.creditExchangeRate == pl.creditExchangeRate
                        && o.splits == pl.splits) {
                        o.value = rounded4(o.value + pl.value);
                        merged = true;
                        break;
                    }
                }
            if (!merged) {
                if (grouped)
                    linesByText[at][text].append(int(note.lines.size()));
                note.lines.append(pl);
            }
        }
    }
    notes.erase(std::remove_if(notes.begin(), notes.end(), [](const PostedNote& n) { return n.lines.isEmpty(); }),
                notes.end());
    return notes;
}

// The source's select of the documents' rows, checked against the schema
// the template was compiled for; the @Flag added where the source has none.
void checkSourceRows(const CompiledTemplate& ct, pv::db::ResultSet& src, const QVariant& flag)
{
    if (src.isEmpty())
        return;
    // The result's columns are the view's, in the same order.
    if (src.columnCount() + (ct.flagColumn >= 0 ? 1 : 0) != ct.schema.size())
        throw DbError(QStringLiteral("Obiectul macheta %1 s-a schimbat; reluati operatia").arg(ct.view));
    if (ct.flagColumn >= 0)
        for (auto& r : src.rows)
            r.append(flag);
}

QList<PostedNote> buildNotes(Connection& con, const CompiledTemplate& ct, int idSpatiu, int idDocument,
                             const QVariant& flag)
{
    // The document's rows, read by bound key.
    auto src = con.selectPrepared(QStringLiteral("select %1 from %2 where IdSpatiu = :s and IdDocument = :d")
                                      .arg(ct.selectList, ct.view),
                                  params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
    checkSourceRows(ct, src, flag);
    QVector<const Row*> all;
    all.reserve(src.rowCount());
    for (const auto& r : src.rows)
        all.append(&r);
    return notesFromRows(con, ct, idSpatiu, all);
}

} // namespace

namespace {

// Removes the document's generated notes on the caller's level.
// `linkColumn` is the column of _C_DocXDocument that names documents of
// the kind (a name from the document kinds' registry, never a user's text).
void removeNotesOfDocument(Connection& con, int idSpatiu, int idDocument,
                           const QString& linkColumn = QStringLiteral("IdDocument"))
{
    const auto notes = con.select(QStringLiteral("select N.IdSpatiu, N.IdAccountingNote from _C_AccountingNote_All N "
                                                 "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                                 "where X.IdSpatiu = :s and X.%1 = :d and N.IsGenerated = 1")
                                      .arg(linkColumn),
                                  params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
    for (const auto& r : notes.rows) {
        pv::db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), r[0]);
        p.set(QStringLiteral("@IdAccountingNote"), r[1]);
        con.callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
        con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdSpatiu = :s and IdAccountingNote = :n"),
                    params({{QStringLiteral("s"), r[0]}, {QStringLiteral("n"), r[1]}}));
    }
}

} // namespace

void removeDocumentNotes(Connection& con, int idSpatiu, int idDocument, const QString& linkColumn)
{
    // All the notes go, or none: a failure part-way leaves them as they were.
    pv::db::TransactionScope tran(con);
    removeNotesOfDocument(con, idSpatiu, idDocument, linkColumn);
    tran.commit();
}

namespace {

Money moneyValue(const QVariant& v, const char* what)
{
    if (v.isNull())
        return Money();
    bool ok = false;
    const double d = valueText(v).toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("%1 nu este numeric: %2").arg(QLatin1String(what), valueText(v)));
    return Money::fromDouble(d).rounded(4);
}

} // namespace

namespace {

// Writes the note; `known` (may be null) holds account ids read earlier
// while the chart's stamp was `chartStamp`, and gets the ones read now.
// `writtenDoc` gets the note's IdDoc.
NoteToWrite noteToWrite(Connection& con, const PostedNote& note, int idDoc, AccountIds* known,
                        const QVariant& chartStamp)
{
    // The note's accounts in one read; a symbol missing from the chart
    // refuses the note before anything is written.
    QHash<QString, int> accounts;
    {
        std::optional<QMutexLocker<QMutex>> lock;
        if (known) {
            lock.emplace(&known->mutex);
            if (known->stamp != chartStamp) {
                known->ids.clear();
                known->stamp = chartStamp;
            }
        }
        QStringList symbols;
        for (const PostedLine& l : note.lines)
            for (const QString& s : {l.debitSymbol, l.creditSymbol}) {
                if (known && known->ids.contains(s))
                    accounts.insert(s, known->ids.value(s));
                else if (!symbols.contains(s))
                    symbols << s;
            }
        QStringList marks;
        pv::db::Params p;
        for (int i = 0; i < symbols.size(); ++i) {
            marks << QStringLiteral(":s%1").arg(i);
            p.set(QStringLiteral("s%1").arg(i), symbols[i]);
        }
        if (!symbols.isEmpty()) {
            const auto rs = con.select(QStringLiteral("select Symbol, IdAccount from _C_Account where Symbol in (%1)")
                                           .arg(marks.join(QStringLiteral(", "))),
                                       p);
            for (const auto& r : rs.rows) {
                accounts.insert(r[0].toString(), r[1].toInt());
                if (known)
                    known->ids.insert(r[0].toString(), r[1].toInt());
            }
        }
        for (const QString& s : symbols)
            if (!accounts.contains(s))
                throw DbError(QStringLiteral("Nu s-a gasit contul ") + s);
    }
    auto account = [&](const QString& symbol) { return accounts.value(symbol); };
    NoteHeader h;
    h.IdSpatiu = note.idSpatiu;
    h.Data = (note.data.isValid() ? note.data : con.serverTime()).date();
    h.DocumentNumber = note.documentNumber;
    h.DocumentDate = note.documentDate.date();
    h.IdTipDocumentContabil = note.idTipDocumentContabil.toInt();
    h.IdPartener = note.idPartener;
    h.IdValuta = note.idValuta;
    h.IdLocatie = note.idLocatie;
    h.IdDoc = idDoc;
    h.Comment = note.comment;
    h.IsGenerated = 1;
    QList<NoteLine> lines;
    lines.reserve(note.lines.size());
    for (const PostedLine& l : note.lines) {
        NoteLine n;
        n.IdDebitAccount = account(l.debitSymbol);
        n.IdCreditAccount = account(l.creditSymbol);
        n.Value = Money::fromDouble(l.value).rounded(4);
        n.CodTVA = l.codTVA;
        n.Explicatie = l.explicatie;
        n.IdPartenerDebit = l.idPartenerDebit;
        n.IdPartenerCredit = l.idPartenerCredit;
        n.IdValutaDebit = l.idValutaDebit;
        n.IdValutaCredit = l.idValutaCredit;
        const QVariant rate = l.debitExchangeRate.isNull() ? l.creditExchangeRate : l.debitExchangeRate;
        if (!rate.isNull())
            n.ExchangeRate = moneyValue(rate, "Cursul");
        n.RefValue = l.refDebitValue.isNull() ? l.refCreditValue : l.refDebitValue;
        n.ValoareBaza = l.baza;
        if (!l.splits.isEmpty()) {
            // The shares go to the expense or income account of the line
            // (the accounts whose allocation the note's validation asks
            // for); a line with neither splits its debit account.
            auto allocated = [](const QString& symbol) {
                return symbol.startsWith(QLatin1Char('6')) || symbol.startsWith(QLatin1Char('7'));
            };
            QList<int> sides;
            if (allocated(l.debitSymbol) || !allocated(l.creditSymbol))
                sides << n.IdDebitAccount;
            if (allocated(l.creditSymbol) && n.IdCreditAccount != n.IdDebitAccount)
                sides << n.IdCreditAccount;
            QList<Money> percents;
            for (const PostedSplit& s : l.splits)
                percents << Money::fromDouble(s.procent).rounded(4);
            const QList<Money> shares = SplitAmountByPercents(n.Value, percents);
            for (int account : sides)
                for (int i = 0; i < l.splits.size(); ++i) {
                    NoteSplit split;
                    split.IdAccount = account;
                    for (int level = 0; level < 4; ++level)
                        split.IdCentruCost[level] = l.splits[i].idCentruCost[level];
                    split.Valoare = shares[i];
                    n.Splits.append(split);
                }
        }
        lines.append(n);
    }
    return {h, lines, false};
}

int writeNote(Connection& con, const PostedNote& note, int idDoc, AccountIds* known, const QVariant& chartStamp,
              qint64* writtenDoc)
{
    const NoteToWrite n = noteToWrite(con, note, idDoc, known, chartStamp);
    NoteWriter writer(con);
    const int idNote = writer.Write(n.header, n.lines);
    if (writtenDoc)
        *writtenDoc = writer.LastIdDoc();
    return idNote;
}

} // namespace

int writeAccountingNote(Connection& con, const PostedNote& note, int idDoc)
{
    return writeNote(con, note, idDoc, nullptr, QVariant(), nullptr);
}

int postDocumentByTemplate(Connection& con, int idSpatiu, int idDocument)
{
    return postDocumentByTemplate(con, idSpatiu, idDocument, templateOfDocument(con, idSpatiu, idDocument));
}

int postDocumentByTemplate(Connection& con, int idSpatiu, int idDocument, int idMacheta)
{
    return postDocumentByTemplate(con, idSpatiu, idDocument, idMacheta, QVariant());
}

namespace {

[[noreturn]] void refuseNothingToPost(const QString& denumire)
{
    throw DbError(QStringLiteral("Documentul nu are nimic de contat: macheta \"%1\" nu da nicio linie de nota "
                                 "(documentul nu are linii sau valorile lor sunt zero)!")
                      .arg(denumire));
}

// The document's link to its notes: its _C_DocXDocument row (IdDocXDoc,
// IdDoc) names the IdDoc that the notes carry. Without one (a null
// IdDocXDoc) it has no notes yet. A non-null `chartStamp` lets the
// template's account ids be kept while the chart does not change.
//
// Runs on the caller's level, which must be one the posting owns (its own
// savepoint, or the procedure's): the earlier notes are removed before the
// new ones are written, and only that level's rollback gives them back when
// the writing fails. The new notes are built before anything is removed, so
// a template that cannot be used touches nothing.
int postWithLink(Connection& con, int idSpatiu, int idDocument, int idMacheta, const QVariant& versiune,
                 const QVariant& idDocXDoc, const QVariant& linkedDoc, const QVariant& chartStamp = QVariant(),
                 const QString& linkColumn = QStringLiteral("IdDocument"), bool requireNotes = false,
                 const QVariant& flag = QVariant())
{
    CachedTemplate t;
    QList<PostedNote> notes;
    if (idMacheta != 0) {
        t = compiledTemplate(con, idMacheta, versiune);
        notes = buildNotes(con, *t.compiled, idSpatiu, idDocument, flag);
    }
    // A confirmed document whose template gives nothing would stay without
    // a note while its save reports success.
    if (requireNotes && notes.isEmpty())
        refuseNothingToPost(t.compiled ? t.compiled->denumire : QString());
    if (!idDocXDoc.isNull() && !linkedDoc.isNull())
        removeNotesOfDocument(con, idSpatiu, idDocument, linkColumn);
    if (notes.isEmpty())
        return 0;
    AccountIds* known = chartStamp.isNull() ? nullptr : t.accounts.get();
    int idDoc = idDocXDoc.isNull() ? 0 : linkedDoc.toInt();
    for (const PostedNote& n : notes) {
        qint64 written = 0;
        writeNote(con, n, idDoc, known, chartStamp, &written);
        if (idDoc != 0)
            continue;
        // The first note took the IdDoc (and wrote its _C_Doc row): the
        // document's link names it, and the other notes share it.
        idDoc = int(written);
        if (idDocXDoc.isNull()) {
            pv::db::Params p = params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}});
            p.set(QStringLiteral("x"), postingNextId(con, QStringLiteral("_C_DocXDocument")));
            p.set(QStringLiteral("doc"), idDoc);
            con.executePrepared(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, %1, IdLocatie) "
                                               "values (:x, :doc, :s, :d, :s)")
                                    .arg(linkColumn),
                                p);
        } else {
            con.executePrepared(QStringLiteral("update _C_DocXDocument set IdDoc = :doc where IdDocXDoc = :x"),
                        params({{QStringLiteral("doc"), idDoc}, {QStringLiteral("x"), idDocXDoc}}));
        }
    }
    return int(notes.size());
}

} // namespace

int postDocumentByTemplate(Connection& con, int idSpatiu, int idDocument, int idMacheta, const QVariant& versiune)
{
    // One posting is atomic on its own: a failure gives the document back
    // its earlier notes even when the caller's transaction goes on.
    pv::db::TransactionScope tran(con);
    const auto x = con.select(QStringLiteral("select IdDocXDoc, IdDoc from _C_DocXDocument "
                                             "where IdSpatiu = :s and IdDocument = :d"),
                              params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
    const int n = postWithLink(con, idSpatiu, idDocument, idMacheta, versiune, x.isEmpty() ? QVariant() : x.rows[0][0],
                               x.isEmpty() ? QVariant() : x.rows[0][1]);
    tran.commit();
    return n;
}

namespace {

} // namespace

QVariant postingFlag(Connection& con, const documents::DocumentKind& kind, int idSpatiu, int idDocument,
                     const QVariant& given)
{
    if (kind.letter != QLatin1String("DF"))
        return given;
    if (given.isNull()) {
        // Posted from elsewhere than its save (a posting run): the flag its
        // save would have passed, from the head.
        const auto head = con.selectPrepared(
            QStringLiteral("select IsAvans, IsAlocat from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :d"),
            params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
        if (head.isEmpty())
            return QVariant();
        return (head.rows[0][0].toInt() == 1 ? 110 : 100) + (head.rows[0][1].toInt() == 1 ? 1 : 0);
    }
    // A template's conditions read the flag: a value of no meaning would
    // post the document by none of them and say nothing.
    const int flag = given.toInt();
    if (flag != 100 && flag != 101 && flag != 110 && flag != 111)
        throw DbError(QStringLiteral("Indicatorul de contare %1 nu este valid pentru %2 (100, 101, 110 sau 111)!")
                          .arg(given.toString(), kind.name));
    return flag;
}

int postDocumentOfKind(Connection& con, const documents::DocumentKind& kind, int idSpatiu, int idDocument,
                       const QVariant& flag, bool optional)
{
    pv::db::TransactionScope tran(con);
    const auto state = con.selectPrepared(
        QStringLiteral("select X.IdMachetaContare, M.Tip, L.IdDocXDoc, L.IdDoc, M.Denumire from %1 D "
                       "left join _C_MachetaContareXTipTran X on X.IdTipTran = D.%3 "
                       "left join _C_MachetaContare M on M.IdMachetaContare = X.IdMachetaContare "
                       "left join _C_DocXDocument L on L.IdSpatiu = D.IdSpatiu and L.%4 = D.%2 "
                       "where D.IdSpatiu = :s and D.%2 = :d")
            .arg(kind.headTable, kind.keyColumn, kind.tranTypeColumn, kind.linkColumn),
        params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
    if (state.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 %2 nu exista (%3)!").arg(kind.letter).arg(idDocument).arg(kind.name));
    if (state.rows[0][0].toInt() == 0) {
        if (optional)
            return 0;
        throw DbError(QStringLiteral("Tipul documentului nu are macheta de contare!"));
    }
    const QString templateKind = state.rows[0][1].toString().trimmed();
    if (!templateKind.isEmpty() && templateKind.compare(kind.letter, Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Macheta de contare a tranzactiei este pentru documente de tip %1, nu %2!")
                          .arg(templateKind, kind.letter));
    const int n = postWithLink(con, idSpatiu, idDocument, state.rows[0][0].toInt(), QVariant(), state.rows[0][2],
                               state.rows[0][3], QVariant(), kind.linkColumn, !optional,
                               postingFlag(con, kind, idSpatiu, idDocument, flag));
    tran.commit();
    return n;
}

namespace {

// What the posting of documents of the kind reads of each: its state, its
// template and version, its link to its notes (IdDocXDoc, IdDoc), the
// chart's stamp, the template's kind and the document's key; `which`
// chooses the documents.
// Without `links` the link's columns are null (read apart).
QString postingStateSql(const documents::DocumentKind& kind, const QString& which, bool links = true)
{
    const QString link = links ? QStringLiteral("L.IdDocXDoc, L.IdDoc") : QStringLiteral("null, null");
    const QString join = links ? QStringLiteral("left join _C_DocXDocument L on L.IdSpatiu = D.IdSpatiu and L.%1 = D.%2 ")
                                     .arg(kind.linkColumn, kind.keyColumn)
                               : QString();
    return QStringLiteral("select D.IsConfirmat, D.IsAnulat, X.IdMachetaContare, M.Versiune, "
                          "%4, coalesce((select C.Valoare from _Counter C "
                          "where lower(C.Nume) = :chart), 0), M.Tip, D.%2 from %1 D "
                          "left join _C_MachetaContareXTipTran X on X.IdTipTran = D.%3 "
                          "left join _C_MachetaContare M on M.IdMachetaContare = X.IdMachetaContare ")
               .arg(kind.headTable, kind.keyColumn, kind.tranTypeColumn, link)
        + join + QStringLiteral("where D.IdSpatiu = :s and ") + which;
}

// Runs `read` over the ids in as few statements as their spread allows,
// each text the same from one call to the next (prepared once a session on
// either engine, not parsed and planned again for each list): ids that
// fill most of their range (a block of documents made together, as a
// statement's processing makes them) are read by the range, the rows of
// other documents in it left to the caller to pass over; scattered ids by
// lists of a fixed number of bound values, the last list filled up with its
// last id. `read` takes the condition on `column` and its values.
void readByIds(const QList<int>& ids, const QString& column,
               const std::function<void(const QString& condition, const pv::db::Params& values)>& read)
{
    constexpr int Block = 500;
    if (ids.isEmpty())
        return;
    const auto [lo, hi] = std::minmax_element(ids.constBegin(), ids.constEnd());
    if (ids.size() > 1 && qint64(*hi) - *lo < 2 * qint64(ids.size())) {
        read(QStringLiteral("%1 between :idlo and :idhi").arg(column),
             params({{QStringLiteral("idlo"), *lo}, {QStringLiteral("idhi"), *hi}}));
        return;
    }
    const int size = ids.size() < Block ? int(ids.size()) : Block;
    QStringList marks;
    for (int i = 0; i < size; ++i)
        marks << QStringLiteral(":id%1").arg(i);
    const QString condition = QStringLiteral("%1 in (%2)").arg(column, marks.join(QStringLiteral(", ")));
    for (int from = 0; from < ids.size(); from += size) {
        pv::db::Params p;
        for (int i = 0; i < size; ++i)
            p.set(QStringLiteral("id%1").arg(i), ids.at(std::min<int>(from + i, int(ids.size()) - 1)));
        read(condition, p);
    }
}

// _C_ContareDocInTran: posts the document of the kind named by @Tip (D
// when empty) from that kind's own head table; a kind that is not built is
// refused with its name, so a document of one kind is never posted in
// place of another kind's document with the same id.
void contareDocInTran(ProcCall& call)
{
    Connection& con = call.connection();
    const int idSpatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int idDocument = int(call.inInt(QStringLiteral("@IdDocument")));
    const documents::DocumentKind kind = documents::requireDocumentKind(call.inString(QStringLiteral("@Tip")));
    // The document's state, its template and its link to its notes, in one
    // read (a document has at most one _C_DocXDocument row).
    const auto state = con.selectPrepared(
        postingStateSql(kind, QStringLiteral("D.%1 = :d").arg(kind.keyColumn)),
        params({{QStringLiteral("chart"), QString::fromLatin1(ChartStampCounter).toLower()},
                {QStringLiteral("s"), idSpatiu},
                {QStringLiteral("d"), idDocument}}));
    if (state.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 %2 nu exista (%3)!").arg(kind.letter).arg(idDocument).arg(kind.name));
    if (state.rows[0][2].toInt() == 0) {
        // The documents' own hook queues it for a posting run: a document
        // whose transaction type has no template still goes there.
        if (const pv::db::ProcedureDef* queue =
                pv::db::ProcedureRegistry::instance().findBelow(QStringLiteral("_C_ContareDocInTran")))
            queue->body(call);
        return;
    }
    if (state.rows[0][0].toInt() != 1 || state.rows[0][1].toInt() != 0) {
        // Only a confirmed document that is not cancelled has a note.
        removeNotesOfDocument(con, idSpatiu, idDocument, kind.linkColumn);
        return;
    }
    const QString templateKind = state.rows[0][7].toString().trimmed();
    if (!templateKind.isEmpty() && templateKind.compare(kind.letter, Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Macheta de contare a tranzactiei este pentru documente de tip %1, nu %2!")
                          .arg(templateKind, kind.letter));
    // The procedure's call is a level of its own (a savepoint inside the
    // caller's transaction): the posting below needs no other.
    // A template without a version is compiled afresh, its accounts read.
    const QVariant stamp = state.rows[0][3].isNull() ? QVariant() : QVariant(state.rows[0][6].toLongLong());
    postWithLink(con, idSpatiu, idDocument, state.rows[0][2].toInt(), state.rows[0][3], state.rows[0][4],
                 state.rows[0][5], stamp, kind.linkColumn, true,
                 postingFlag(con, kind, idSpatiu, idDocument, call.in(QStringLiteral("@Flag"))));
}

} // namespace

void postDocumentsInTran(Connection& con, const documents::DocumentKind& kind, const QList<DocumentToPost>& docs)
{
    if (docs.isEmpty())
        return;
    if (!kind.built())
        documents::requireDocumentKind(kind.letter);
    // All the postings or none.
    pv::db::TransactionScope tran(con);
    const QString chart = QString::fromLatin1(ChartStampCounter).toLower();

    // Every document's state, a few hundred documents a read.
    using Key = QPair<int, int>;
    QHash<Key, QVector<QVariant>> states;
    {
        QHash<int, QList<int>> bySpace;
        for (const DocumentToPost& d : docs)
            bySpace[d.idSpatiu].append(d.idDocument);
        for (auto it = bySpace.constBegin(); it != bySpace.constEnd(); ++it) {
            // The heads, then their links by the links' own index (a join
            // of rows written in the same transaction is planned blind on
            // PostgreSQL: a scan of every link for each document).
            readByIds(it.value(), QStringLiteral("D.") + kind.keyColumn, [&](const QString& which, pv::db::Params p) {
                p.set(QStringLiteral("chart"), chart);
                p.set(QStringLiteral("s"), it.key());
                for (const auto& r : con.selectPrepared(postingStateSql(kind, which, false), p).rows)
                    states.insert({it.key(), r[8].toInt()}, r);
            });
            readByIds(it.value(), kind.linkColumn, [&](const QString& which, pv::db::Params p) {
                p.set(QStringLiteral("s"), it.key());
                const auto links = con.selectPrepared(
                    QStringLiteral("select %1, IdDocXDoc, IdDoc from _C_DocXDocument where IdSpatiu = :s and %2")
                        .arg(kind.linkColumn, which),
                    p);
                for (const auto& l : links.rows) {
                    auto st = states.find({it.key(), l[0].toInt()});
                    if (st != states.end()) {
                        (*st)[4] = l[1];
                        (*st)[5] = l[2];
                    }
                }
            });
        }
    }

    // A run of documents on the common way: built together, written
    // together, before the next document that goes its own way.
    struct Pending {
        DocumentToPost doc;
        int idMacheta = 0;
        QVariant versiune, idDocXDoc, stamp, flag;
    };
    QList<Pending> pending;
    std::map<int, AccountIds> unversionedAccounts;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        // Each template's source is read once for its documents.
        QHash<int, CachedTemplate> templates;
        QHash<int, QHash<int, QList<int>>> toRead; // template -> space -> documents
        for (const Pending& p : pending) {
            if (!templates.contains(p.idMacheta))
                templates.insert(p.idMacheta, compiledTemplate(con, p.idMacheta, p.versiune));
            toRead[p.idMacheta][p.doc.idSpatiu].append(p.doc.idDocument);
        }
        QHash<QPair<int, Key>, QList<Row>> source; // (template, (space, document)) -> rows
        for (auto t = toRead.constBegin(); t != toRead.constEnd(); ++t) {
            const CompiledTemplate& ct = *templates.value(t.key()).compiled;
            const int docColumn = ct.schema.indexOf(QStringLiteral("IdDocument"));
            for (auto sp = t.value().constBegin(); sp != t.value().constEnd(); ++sp) {
                // A read by range brings the other documents in it too:
                // only the rows of this template's documents are kept.
                const QSet<int> wanted(sp.value().constBegin(), sp.value().constEnd());
                readByIds(sp.value(), QStringLiteral("IdDocument"), [&](const QString& which, pv::db::Params p) {
                    p.set(QStringLiteral("s"), sp.key());
                    auto rs = con.selectPrepared(
                        QStringLiteral("select %1 from %2 where IdSpatiu = :s and %3").arg(ct.selectList, ct.view, which), p);
                    checkSourceRows(ct, rs, QVariant());
                    for (auto& r : rs.rows) {
                        const int doc = r[docColumn].toInt();
                        if (wanted.contains(doc))
                            source[{t.key(), {sp.key(), doc}}].append(std::move(r));
                    }
                });
            }
        }
        QList<NoteToWrite> notes;
        QList<int> firstNote; // per pending document, its first note's index
        for (const Pending& p : pending) {
            const CachedTemplate& t = templates.value(p.idMacheta);
            QList<Row>& rows = source[{p.idMacheta, {p.doc.idSpatiu, p.doc.idDocument}}];
            QVector<const Row*> all;
            for (Row& r : rows) {
                if (t.compiled->flagColumn >= 0)
                    r[t.compiled->flagColumn] = p.flag;
                all.append(&r);
            }
            const QList<PostedNote> built = notesFromRows(con, *t.compiled, p.doc.idSpatiu, all);
            if (built.isEmpty())
                refuseNothingToPost(t.compiled->denumire);
            AccountIds* known = p.stamp.isNull() ? &unversionedAccounts[p.idMacheta] : t.accounts.get();
            firstNote.append(int(notes.size()));
            for (int i = 0; i < built.size(); ++i) {
                NoteToWrite n = noteToWrite(con, built[i], 0, known, p.stamp);
                n.sameDocAsPrevious = i > 0;
                notes.append(n);
            }
        }
        const QList<WrittenNote> written = NoteWriter(con).WriteMany(notes);
        // The documents' links name the IdDoc their notes took.
        QList<QVariantList> links;
        QList<QPair<qint64, QVariant>> updates;
        int newLinks = 0;
        for (const Pending& p : pending)
            newLinks += p.idDocXDoc.isNull() ? 1 : 0;
        qint64 nextLink = newLinks > 0 ? NextCounterIds(con, QStringLiteral("_C_DocXDocument"), newLinks) : 0;
        for (int i = 0; i < pending.size(); ++i) {
            const Pending& p = pending[i];
            const qint64 idDoc = written[firstNote[i]].idDoc;
            if (p.idDocXDoc.isNull())
                links.append({nextLink++, idDoc, p.doc.idSpatiu, p.doc.idDocument, p.doc.idSpatiu});
            else
                updates.append({p.idDocXDoc.toLongLong(), idDoc});
        }
        con.insertRows(QStringLiteral("_C_DocXDocument"),
                       {QStringLiteral("IdDocXDoc"), QStringLiteral("IdDoc"), QStringLiteral("IdSpatiu"), kind.linkColumn,
                        QStringLiteral("IdLocatie")},
                       links);
        pv::database::procedures::setColumnByKey(con, QStringLiteral("_C_DocXDocument"), QStringLiteral("IdDocXDoc"),
                                                 QStringLiteral("IdDoc"), updates);
        pending.clear();
    };

    for (const DocumentToPost& d : docs) {
        const auto it = states.constFind({d.idSpatiu, d.idDocument});
        // The common way: a confirmed document, not cancelled, with a
        // template of its kind and no notes yet.
        bool common = it != states.constEnd();
        if (common) {
            const QVector<QVariant>& st = *it;
            const QString templateKind = st[7].toString().trimmed();
            common = st[2].toInt() != 0 && st[0].toInt() == 1 && st[1].toInt() == 0
                && (templateKind.isEmpty() || templateKind.compare(kind.letter, Qt::CaseInsensitive) == 0)
                && (st[4].isNull() || st[5].isNull()) && !(kind.letter == QLatin1String("DF") && d.flag.isNull());
        }
        if (!common) {
            // Its own way (queued, its notes removed, its earlier notes
            // replaced, or refused), after the documents before it.
            flush();
            pv::db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), d.idSpatiu);
            p.set(QStringLiteral("@IdDocument"), d.idDocument);
            p.set(QStringLiteral("@Tip"), kind.letter);
            p.set(QStringLiteral("@External"), 0);
            p.set(QStringLiteral("@Flag"), d.flag);
            con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
            continue;
        }
        const QVector<QVariant>& st = *it;
        Pending p;
        p.doc = d;
        p.idMacheta = st[2].toInt();
        p.versiune = st[3];
        p.idDocXDoc = st[4];
        p.stamp = st[3].isNull() ? QVariant() : QVariant(st[6].toLongLong());
        p.flag = postingFlag(con, kind, d.idSpatiu, d.idDocument, d.flag);
        pending.append(p);
    }
    flush();
    tran.commit();
}

void RefuseClosedDocumentMonth(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    const QVariant day = con.scalar(QStringLiteral("select %1 from %2 where IdSpatiu = :s and %3 = :d")
                                        .arg(doc.kind.dateColumn, doc.kind.headTable, doc.kind.keyColumn),
                                    params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}}));
    if (day.isNull())
        return;
    try {
        RefuseClosedNoteMonth(con, day.toDateTime().date(), 0);
    } catch (const DbError&) {
        throw DbError(QStringLiteral("Luna contabila a documentului este inchisa: documentul nu se poate %1!")
                          .arg(documents::reversalVerb(doc, what)));
    }
}

namespace {

// Unconfirming or deleting a document of any kind: refused when the
// document's month is closed, and its generated notes go with it in the
// same transaction.
void reverseDocumentNotes(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    RefuseClosedDocumentMonth(con, doc, what);
    removeNotesOfDocument(con, doc.idSpatiu, doc.idDocument, doc.kind.linkColumn);
}

} // namespace

pv::db::ProcedureDef postingProcedureDef(const QString& name, const std::function<void(ProcCall&)>& body)
{
    pv::db::ProcedureDef def;
    def.name = name;
    def.params = {{QStringLiteral("@IdSpatiu"), FieldType::Integer, ParamDirection::Input, 0, {}},
                  {QStringLiteral("@IdDocument"), FieldType::Integer, ParamDirection::Input, 0, {}},
                  {QStringLiteral("@Tip"), FieldType::String, ParamDirection::Input, 16, {}},
                  {QStringLiteral("@External"), FieldType::SmallInt, ParamDirection::Input, 0, 0},
                  {QStringLiteral("@Flag"), FieldType::Integer, ParamDirection::Input, 0, {}}};
    def.body = body;
    return def;
}

void registerPostingProcedures()
{
    // Over the documents' hook, whichever side is registered first.
    pv::db::ProcedureRegistry::instance().addOver(postingProcedureDef(QStringLiteral("_C_ContareDocInTran"), contareDocInTran));
    documents::registerReversalStep(QStringLiteral("ledger notes"), reverseDocumentNotes);
    // The ledger makes the financial documents' head: their kind is built
    // wherever the ledger is.
    documents::registerDocumentKind(documents::financialDocumentKind());
}

} // namespace pv::ledger
