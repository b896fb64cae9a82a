// The client invoice family's procedures:
//   stock               _C_StocFacturaVanzare (the picker's list),
//                       _C_StocOutFacturaVanzare (a line's reservation)
//   confirmation        _CheckConsecutiveNumber
//   documents made      _C_GenereazaFacturaDinProforma, _C_CloneazaFactura,
//                       _sp_GenerareComandaFactura
//   import              _IMP_FacturaClient (the invoices of a CSV file as XML)
#include <QHash>
#include <QXmlStreamReader>

#include "platform/db/Progress.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/StockModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Progress.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/database/SalesProcedureGroups.h"
#include "sales/database/SalesInvoiceCopy.h"

namespace pv::sales {

using pv::database::procedures::def;
using pv::database::procedures::documentKeyParams;
using pv::database::procedures::in;
using pv::database::procedures::takeIds;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::params;

namespace invoiceprocs {

// Takes one id from the named counter. The procedure hands it back by setting @NextId in the same
// parameter set, which is why p is read again after the call.
qint64 nextId(Connection& con, const QString& counter)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId")).toLongLong();
}

// Builds the single-row answer with which the generating procedures return the key of the new
// document. Columns and cells are appended in the same pass, so they stay in step and keep the
// order of the list given.
db::ResultSet oneRow(const QList<QPair<QString, QVariant>>& values)
{
    db::ResultSet rs;
    QList<QVariant> row;
    for (const auto& v : values) {
        rs.columns.append(db::ResultColumn{v.first, FieldType::Unknown});
        row << v.second;
    }
    rs.rows.append(row);
    return rs;
}

// The document's own-location row, when it has none yet.
void registerPrimary(Connection& con, qint64 spatiu, qint64 document, const QVariant& location)
{
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    // This test makes a repeated call harmless: a document that already has a location row is left
    // as it is, and no id is taken from the counter for it.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and IdDocument = :d"), key).toInt()
        > 0)
        return;
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) "
                               "values (:x, :s, :d, :l)"),
                params({{QStringLiteral("x"), nextId(con, QStringLiteral("_C_DocXDocument"))},
                        {QStringLiteral("s"), spatiu},
                        {QStringLiteral("d"), document},
                        {QStringLiteral("l"), location}}));
}


// An unconfirmed copy of a document of the family (head, invoice rows and
// lines with their VAT code); returns its id.
qint64 copyDocument(Connection& con, qint64 spatiu, qint64 source, const CopyPlan& plan)
{
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), source}});
    // The new id is taken before the first insert because the head, the invoice rows, the lines
    // and the links below all carry it.
    const qint64 id = nextId(con, QStringLiteral("Document"));
    // One parameter set serves the head, the invoice rows and the link; each statement uses the
    // names it needs. Here :d is the source and :n the copy, so swapping them would write onto the
    // source's key.
    db::Params p = params({{QStringLiteral("s"), spatiu},
                           {QStringLiteral("d"), source},
                           {QStringLiteral("n"), id},
                           {QStringLiteral("t"), plan.type},
                           {QStringLiteral("c"), plan.category},
                           {QStringLiteral("dt"), plan.date},
                           {QStringLiteral("pf"), plan.proforma}});
    // A null :dt keeps the source's date. The copy starts neither confirmed nor cancelled and with
    // no cost, whatever the source's state. With keepNumber the source's NumarDocument fills both
    // Numar and NumarDocument; without it both are null and the copy is still to be numbered.
    const int copied = con.execute(
        QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                       "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, IdOperator, Numar, "
                       "NumarDocument, ValDocument, Curs, Comentariu, IdGestiune, DataIntroducere, ValCost) "
                       "select IdSpatiu, :n, coalesce(:dt, DataDocument), 0, 0, :c, :t, IdValuta, IdPartener, "
                       "IdPunctLucru, Partener, Descriere, IdOperator, %1, %1, ValDocument, Curs, Comentariu, IdGestiune, "
                       "getdate(), 0 from _Document where IdSpatiu = :s and IdDocument = :d")
            .arg(plan.keepNumber ? QStringLiteral("NumarDocument") : QStringLiteral("null")),
        p);
    // The insert takes its row from the source, so a source that does not exist copies nothing and
    // is noticed here, before the dependent rows are written.
    if (copied != 1)
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(source));
    // The amount left to pay starts at the full ValDePlata and not at the source's RestDePlata:
    // what was collected on the source does not count for the copy. If the source had 119 to pay
    // and 19 left, the copy has 119 left.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, "
                               "ValDePlata, IsDiscInPret, IsDiscFactInPret, RestDePlata, HasCreditNote, ProcPenalizare, IdTipUE) "
                               "select IdSpatiu, :n, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, ValDePlata, IsDiscInPret, "
                               "IsDiscFactInPret, ValDePlata, 0, ProcPenalizare, IdTipUE from _Factura "
                               "where IdSpatiu = :s and IdDocument = :d"),
                p);
    // The delivery date moves with a given date, as the head's does. The proforma link comes from
    // the plan and the client contract is cleared, so neither is inherited from the source.
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdSerieFactura, IdAgentVanzari, IdAgentLivrari, "
                               "DataLivrare, TermenPlata, DataPlataLim, Ambalare, Motiv, IdDocProforma, IdContractClient) "
                               "select IdSpatiu, :n, IdSerieFactura, IdAgentVanzari, IdAgentLivrari, coalesce(:dt, DataLivrare), "
                               "TermenPlata, DataPlataLim, Ambalare, Motiv, :pf, null from _FacturaOut "
                               "where IdSpatiu = :s and IdDocument = :d"),
                p);
    // A source without a _FacturaOut row copied nothing above. The copy still needs the row, since
    // IdDocProforma on it is one of the two signs by which generateFromProforma knows that a
    // proforma was used.
    if (con.scalar(QStringLiteral("select count(*) from _FacturaOut where IdSpatiu = :s and IdDocument = :n"), p).toInt() == 0)
        con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdDocProforma) values (:s, :n, :pf)"), p);
    // The same fallback for the amounts row, so that the copy has one even when its source had
    // none.
    if (con.scalar(QStringLiteral("select count(*) from _Factura where IdSpatiu = :s and IdDocument = :n"), p).toInt() == 0)
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument) values (:s, :n)"), p);
    // Reads the head just inserted, not the source, so the accounting date equals the copy's own
    // date. It therefore has to come after the insert into _Document.
    con.execute(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) "
                               "select IdSpatiu, IdDocument, DataDocument from _Document where IdSpatiu = :s and IdDocument = :n"),
                p);
    // The lines are read in id order and numbered in that order, which keeps the copy's lines in
    // the sequence of the source's.
    const auto lines = con.select(QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d "
                                                 "order by IdElemDocument"),
                                  key);
    for (const auto& row : lines.rows) {
        const auto lp = params({{QStringLiteral("s"), spatiu},
                                {QStringLiteral("e"), row[0]},
                                {QStringLiteral("ne"), nextId(con, QStringLiteral("ElemDocument"))},
                                {QStringLiteral("n"), id}});
        // The document quantity goes into both CantDoc and Cant: a source line with CantDoc 5 and
        // Cant 3 becomes 5 and 5. The source's Cant is not carried over, and neither are its stock
        // entries.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, ProcDisc, ProcTVA, PretFaraDisc, PretCuDisc, IdGestiune, PretVanzare, PretAmanunt, "
                                   "PretRidicata, Descriere, IsNotStock, BBD, Lot) "
                                   "select IdSpatiu, :ne, :n, IdProdus, CantDoc, CantDoc, PretDoc, ProcDisc, ProcTVA, PretFaraDisc, "
                                   "PretCuDisc, IdGestiune, PretVanzare, PretAmanunt, PretRidicata, Descriere, 0, BBD, Lot "
                                   "from _ElemDocument where IdSpatiu = :s and IdElemDocument = :e"),
                    lp);
        // Written after the line it belongs to. A source line without a row here gets none in the
        // copy either.
        con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA, IdTipArticol) "
                                   "select IdSpatiu, :ne, CodTVA, IdTipArticol from _ElemDocumentFactura "
                                   "where IdSpatiu = :s and IdElemDocument = :e"),
                    lp);
    }
    // When the source has several location rows, the one with the smallest IdLocatie is taken.
    // With none, min() gives null and the copy's row is written without a location.
    registerPrimary(con, spatiu, id,
                    con.scalar(QStringLiteral("select min(IdLocatie) from _C_DocXDocument where IdSpatiu = :s and IdDocument = :d"),
                               key));
    // The source is the parent and the copy the child. generateFromProforma counts these rows by
    // parent, so the direction matters: turned round, the link would not show that the proforma
    // was used.
    if (plan.linkSource)
        con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                                   "values (:s, :d, :s, :n)"),
                    p);
    return id;
}

HeadState lockHead(Connection& con, qint64 spatiu, qint64 document)
{
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    // Setting the type to itself changes nothing but locks the row for the rest of the
    // transaction, so the state read below cannot be changed by another session before the caller
    // acts on it. It also proves that the document exists, which makes rows[0] valid.
    if (con.execute(QStringLiteral("update _Document set IdTipTran = IdTipTran where IdSpatiu = :s and IdDocument = :d"), key) != 1)
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(document));
    const auto r = con.select(QStringLiteral("select IdTipTran, IsConfirmat, IsAnulat from _Document where IdSpatiu = :s and "
                                             "IdDocument = :d"),
                              key);
    // A null flag converts to 0 and so reads as not confirmed or not cancelled.
    return {r.rows[0][0].toInt(), r.rows[0][1].toInt() == 1, r.rows[0][2].toInt() == 1};
}

void generateFromProforma(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 proforma = call.inInt(QStringLiteral("@IdDocument"));
    // The lock must come before the checks on earlier invoices: a second call for the same
    // proforma waits here until the first one's transaction ends, instead of passing the checks at
    // the same time.
    const HeadState head = lockHead(con, spatiu, proforma);
    if (head.type != TipProforma)
        throw DbError(QStringLiteral("Documentul ales nu este o factura proforma!"));
    // A cancelled proforma gets the same refusal as an unconfirmed one, even if it was confirmed
    // before it was cancelled.
    if (!head.confirmed || head.cancelled)
        throw DbError(QStringLiteral("Proforma trebuie sa fie mai intai confirmata!"));
    // Checked under the proforma's lock; the unique index on
    // _FacturaOut.IdDocProforma stands behind it.
    if (con.scalar(QStringLiteral("select count(*) from _FacturaOut where IdDocProforma = :d"),
                   params({{QStringLiteral("d"), proforma}}))
                .toInt()
            > 0
        || con.scalar(QStringLiteral("select count(*) from _DocumentXDocument where IdSpatiu = :s and IdDocument = :d"),
                      params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), proforma}}))
                   .toInt()
               > 0)
        throw DbError(QStringLiteral("Din aceasta proforma a fost deja generata o factura!"));
    // Type and category are those of the client invoice's row in SalesInvoiceKinds, not the
    // proforma's. If that row changes its category, this 701 has to follow.
    CopyPlan plan;
    plan.type = TipFacturaClient;
    plan.category = 701;
    // An empty @DataFactura is passed on as null, and copyDocument then keeps the proforma's date.
    plan.date = call.in(QStringLiteral("@DataFactura"));
    plan.proforma = proforma;
    plan.linkSource = true;
    const qint64 id = copyDocument(con, spatiu, proforma, plan);
    call.setResult(oneRow({{QStringLiteral("IdSpatiu"), spatiu}, {QStringLiteral("IdDocument"), id}}));
}

void cloneInvoice(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 source = call.inInt(QStringLiteral("@IdDocument"));
    // Gives the type for the copy and raises when the source does not exist. The confirmed and
    // cancelled flags are not looked at, so a document in either state can be cloned.
    const HeadState head = lockHead(con, spatiu, source);
    CopyPlan plan;
    plan.type = head.type;
    // A copy is of its source's kind: a service invoice stays one.
    plan.category = con.scalar(QStringLiteral("select IdCategTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                               params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), source}}))
                        .toInt();
    // A copy is a new invoice: dated today unless a date is given.
    const QVariant date = call.in(QStringLiteral("@DataDocument"));
    // The date has to be settled here: a null one handed to copyDocument would mean the source's
    // date and not today's.
    plan.date = date.isNull() || !date.isValid() ? con.scalar(QStringLiteral("select current_date")) : date;
    const qint64 id = copyDocument(con, spatiu, source, plan);
    // The new id goes back through the output parameter, unlike in the other two copying
    // procedures, which return a row with IdSpatiu and IdDocument.
    call.setOut(QStringLiteral("@IdDocumentNew"), id);
}

void orderFromInvoice(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 source = call.inInt(QStringLiteral("@IdDocument"));
    const HeadState head = lockHead(con, spatiu, source);
    // Checked after the lock, so the document cannot lose its confirmation between this test and
    // the copy.
    if (!head.confirmed)
        throw DbError(QStringLiteral("Documentul pentru care incercati sa generati comanda nu este confirmat !"));
    CopyPlan plan;
    // The copy becomes an order whatever the source's type was. The pair -2026700 and -350 matches
    // the order's row in SalesInvoiceKinds, by which the rest of the family recognises it.
    plan.type = TipComandaFactura;
    plan.category = -350;
    plan.linkSource = true;
    const qint64 id = copyDocument(con, spatiu, source, plan);
    call.setResult(oneRow({{QStringLiteral("IdSpatiu"), spatiu}, {QStringLiteral("IdDocument"), id}}));
}

// The number of a confirmed document of the family must be its own within
// its type and series, and the numbers of a series must follow its dates:
// no document of the series with a smaller number has a later date, none
// with a larger one an earlier date.
void checkConsecutiveNumber(ProcCall& call)
{
    Connection& con = call.connection();
    const auto key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
    const auto me = con.select(QStringLiteral("select D.IdTipTran, D.NumarDocument, D.Numar, D.DataDocument, FO.IdSerieFactura "
                                              "from _Document D left join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu "
                                              "and FO.IdDocument = D.IdDocument where D.IdSpatiu = :s and D.IdDocument = :d"),
                               key);
    // A key without a document passes silently; no error is raised for it here.
    if (me.isEmpty())
        return;
    const QVariant type = me.rows[0][0], numarDocument = me.rows[0][1], serie = me.rows[0][4];
    db::Params p = key;
    p.set(QStringLiteral("t"), type);
    p.set(QStringLiteral("nd"), numarDocument);
    // A document without a series belongs to series 0. In SQL a null equals nothing, so without
    // this and the matching coalesce below, documents without a series would not be compared with
    // one another.
    p.set(QStringLiteral("sr"), serie.isNull() ? QVariant(0) : serie);
    // Unconfirmed and cancelled documents do not count, so the number of a cancelled one can be
    // used again. The document itself is left out, or it would clash with its own number once its
    // confirmed flag is set. IdSpatiu serves only to recognise the document itself: the comparison
    // runs across the other values of it too.
    const QString sameSeries = QStringLiteral("D.IdTipTran = :t and D.IsConfirmat = 1 and D.IsAnulat = 0 "
                                              "and coalesce(FO.IdSerieFactura, 0) = :sr "
                                              "and not (D.IdSpatiu = :s and D.IdDocument = :d)");
    const QString from = QStringLiteral("from _Document D left join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu "
                                        "and FO.IdDocument = D.IdDocument where ");
    // NumarDocument is compared in full, so numbers that are not purely digits are also tested for
    // duplicates. A null number equals nothing and passes.
    if (con.scalar(QStringLiteral("select count(*) ") + from + sameSeries + QStringLiteral(" and D.NumarDocument = :nd"), p).toInt()
        > 0)
        throw DbError(QStringLiteral("Numarul %1 exista deja pe alt document din aceeasi serie!").arg(numarDocument.toString()));
    bool numeric = false;
    const qint64 numar = me.rows[0][2].toString().trimmed().toLongLong(&numeric);
    // A number such as "A12" has no place in a numeric order; for it the duplicate test above is
    // the whole check.
    if (!numeric)
        return;
    const QDateTime date = me.rows[0][3].toDateTime();
    // The order is tested here and not in the query because Numar is converted from text: compared
    // as text, "9" would come after "10". Rows whose Numar is not a number are passed over below.
    const auto others = con.select(QStringLiteral("select D.Numar, D.DataDocument, D.NumarDocument ") + from + sameSeries, p);
    for (const auto& row : others.rows) {
        bool ok = false;
        const qint64 other = row[0].toString().trimmed().toLongLong(&ok);
        const QDateTime when = row[1].toDateTime();
        // If this document is 15 of 10 March, a 14 of 12 March or a 16 of 9 March refuses it.
        // Equal dates are accepted in both directions, so several documents of one day may be
        // confirmed in whatever order.
        if (ok && ((other < numar && when > date) || (other > numar && when < date)))
            throw DbError(QStringLiteral("Numarul %1 nu respecta ordinea datelor in serie (documentul %2)!")
                              .arg(numarDocument.toString(), row[2].toString()));
    }
}

// ------------------------------------------------------------------ import

// An element's attributes as the reader gave them: a handful each, looked
// up by a walk of their names (a hash of every attribute of every line was
// a fifth of an import of 10,000 lines).
struct ImportAttributes {
    QXmlStreamAttributes list;
    // An attribute that is absent gives an empty string, so the import treats a missing attribute
    // and an empty one alike.
    QString value(const QString& name) const { return list.value(name).toString(); }
};
// One DocumentDetail element. Its sub-lines are appended while the text is read, so they keep the
// file's order; the last one matters, as it takes the remainder of the split.
struct ImportLine {
    ImportAttributes a;
    QList<ImportAttributes> centres; // its cost-centre sub-lines
};
struct ImportDocument {
    ImportAttributes a;
    QList<ImportLine> lines;
};

// Gives midnight of the day read, or an invalid QDateTime when no format fits; callers test
// isValid(). The day comes before the month, so 03/04 is 3 April.
QDateTime importDate(const QString& text)
{
    const QString t = text.trimmed();
    // The formats are tried in this order and the first that fits the whole text wins. Text like
    // 3/4/2024 fails the two-digit form and is caught by the second.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "yyyy-MM-dd", "dd-MM-yyyy", "dd/MM/yyyy hh:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return QDateTime(d.date(), QTime(0, 0));
    }
    return {};
}

double importNumber(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    // Accepts a decimal comma: "12,5" is read as 12.5. Thousands separators are not understood:
    // "1.234,56" becomes "1.234.56", fails to convert and sets ok to false.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(ok);
}

// The value of `key` in `memo`, read by `read` the first time it is asked.
template <typename K, typename V, typename Read>
const V& readOnce(QHash<K, V>& memo, const K& key, Read read)
{
    // A null or empty answer is remembered as well, since it is the key's presence that is tested
    // and not its value.
    auto it = memo.find(key);
    if (it == memo.end())
        it = memo.insert(key, read());
    // The reference points into the hash and holds only until something else is inserted there, so
    // a caller that keeps it must not read another key of the same memo meanwhile.
    return *it;
}

// Creates the invoices of the XML text as unconfirmed invoices of the kind,
// all or none: the first document that cannot be read raises, naming it.
void importInvoicesOf(ProcCall& call, const ImportKind& kind)
{
    Connection& con = call.connection();
    QXmlStreamReader xml(call.inString(QStringLiteral("@DataSet")));
    QList<ImportDocument> docs;
    auto attributes = [&xml] { return ImportAttributes{xml.attributes()}; };
    // One pass collects the whole text before the database is asked for anything. Elements are
    // attached by their order, not by their depth: a detail belongs to the last Document seen, a
    // sub-line to the last detail. Elements with other names are skipped.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Document"))
            docs.append({attributes(), {}});
        else if (xml.name() == QLatin1String("DocumentDetail")) {
            // last() on an empty list is not allowed, so a line that comes before the first
            // document has to be refused here.
            if (docs.isEmpty())
                throw DbError(QStringLiteral("Linie de factura in afara unui document!"));
            docs.last().lines.append({attributes(), {}});
        } else if (xml.name() == QLatin1String("DocumentDetailDetail")) {
            if (docs.isEmpty() || docs.last().lines.isEmpty())
                throw DbError(QStringLiteral("Centru de cost in afara unei linii de factura!"));
            docs.last().lines.last().centres.append(attributes());
        }
    }
    // atEnd() is also true after an error, so broken or cut-off text simply ends the loop. Without
    // this test the documents read up to that point would be imported as if the file were
    // complete.
    if (xml.hasError())
        throw DbError(QStringLiteral("Fisierul de import nu se poate citi: %1 (linia %2)")
                          .arg(xml.errorString())
                          .arg(xml.lineNumber()));
    // The id of the own firm, which the client search below leaves out. If the setting is missing
    // this is null and the search compares with -1 instead.
    const QVariant host = con.scalar(QStringLiteral("select cast(trim(Valoare) as integer) from _Initializari "
                                                    "where upper(Nume) = 'HOSTIDFIRMA'"));
    const QVariant ron = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) = 'RON'"));
    // The active products by name and by code (the smallest id of either),
    // with their VAT rate: read once for the whole file, not per line.
    struct KnownProduct {
        // The rate is null for a product without a VAT row, because of the left join; further down
        // it then counts as 0.
        QVariant id, rate;
    };
    QHash<QString, KnownProduct> products;
    // Names and codes share one hash, in upper case. The rows come in id order and the first to
    // claim a key keeps it, so when one product's code equals another's name, the smaller id wins.
    for (const auto& r : con.select(QStringLiteral("select P.IdProdus, P.Nume, P.CodProdus, T.Valoare from _Produs P "
                                                   "left join _TVA T on T.IdTVA = P.IdTVA where P.IsActiv = 1 "
                                                   "and (:srv = 0 or P.IsServici = 1) order by P.IdProdus"),
                                    params({{QStringLiteral("srv"), kind.servicesOnly ? 1 : 0}}))
                             .rows)
        for (int c : {1, 2}) {
            const QString key = r[c].isNull() ? QString() : r[c].toString().trimmed().toUpper();
            if (!key.isEmpty() && !products.contains(key))
                products.insert(key, KnownProduct{r[0], r[3]});
        }
    // Every id of the file in one block of each counter; the rows of each
    // table gathered and written at once after the last document was read
    // (a refusal raises before anything is written, and the caller's
    // transaction takes the ids back with it).
    qsizetype lineCount = 0, centreCount = 0;
    // Counted before the ids are taken, so that the blocks are exactly as long as the rows that
    // will use them.
    for (const ImportDocument& d : docs)
        for (const ImportLine& l : d.lines) {
            ++lineCount;
            centreCount += l.centres.size();
        }
    // A text without documents ends here: no ids are taken and nothing is written.
    if (docs.isEmpty())
        return;
    // Asks for at least one line id, so the counter is not called for an empty block. A file
    // without lines is refused later, when its first document is checked.
    QList<QPair<QString, qint64>> counters{{QStringLiteral("Document"), docs.size()},
                                           {QStringLiteral("ElemDocument"), std::max<qsizetype>(lineCount, 1)},
                                           {QStringLiteral("_C_DocXDocument"), docs.size()}};
    if (centreCount > 0)
        counters.append({QStringLiteral("IdElemDocumentXCentruCost"), centreCount});
    const QList<qint64> firstIds = pv::database::procedures::takeIdsOfCounters(con, counters);
    // The first ids come back in the order of the counters list. The cost-centre counter is
    // appended last and only when needed, so index 3 exists just in that case; a new counter must
    // not be put before it without moving these indexes.
    qint64 nextDocument = firstIds[0], nextLine = firstIds[1], nextLink = firstIds[2];
    qint64 nextCentreRow = centreCount > 0 ? firstIds[3] : 0;
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"), 1);
    // Read once, so the invoices of one import share the same entry time.
    const QVariant entered = con.scalar(QStringLiteral("select getdate()"));
    // Partners, their work points and the locations: looked up once per
    // distinct value of the file.
    QHash<QString, db::ResultSet> partners;
    QHash<qint64, QVariant> points;
    QHash<QString, QVariant> locations;
    QHash<QString, QVariant> vatRates;
    // Cost centres by code and by name (active ones, the smallest id of a
    // repeated name), read once for the whole file.
    QHash<QString, QVariant> centresByCode, centresByName;
    // The cost centres are not read when no line of the file has a sub-line.
    if (centreCount > 0)
        for (const auto& r : con.select(QStringLiteral("select IdCentruCost, Cod, Name from _C_CentruCost where IsActiv = 1 "
                                                       "order by IdCentruCost"))
                                 .rows) {
            // Empty codes and names are kept out of the hashes; otherwise an empty text would find
            // some cost centre.
            const QString code = r[1].toString().trimmed().toUpper(), name = r[2].toString().trimmed().toUpper();
            if (!code.isEmpty() && !centresByCode.contains(code))
                centresByCode.insert(code, r[0]);
            if (!name.isEmpty() && !centresByName.contains(name))
                centresByName.insert(name, r[0]);
        }
    // One list for each table. The values in a row have no names, so their order must match the
    // column list given to insertRows at the end; a column added there needs its value at the same
    // place here.
    QList<QVariantList> heads, invoiceHeads, outHeads, exHeads, links, lineRows, invoiceRows, centreRows;
    int done = 0;
    for (const ImportDocument& d : docs) {
        // One step per invoice, for the window that shows how far it has got.
        pv::db::ReportProgress(done++, int(docs.size()));
        const QString numar = d.a.value(QStringLiteral("Numar")).trimmed();
        // Throws and so does not return. The code after each test relies on that: partner.rows[0]
        // and known-> are reached only when the row exists.
        auto refuse = [&numar](const QString& why) {
            throw DbError(QStringLiteral("Factura %1: %2").arg(numar, why));
        };
        const QDateTime date = importDate(d.a.value(QStringLiteral("Data")));
        if (!date.isValid())
            refuse(QStringLiteral("data \"%1\" nu este valida").arg(d.a.value(QStringLiteral("Data"))));
        const QString code = d.a.value(QStringLiteral("CodFiscal")).trimmed();
        const QString name = d.a.value(QStringLiteral("Partener")).trimmed();
        // The separator keeps the two parts apart: without it code "12" with name "3A" and code
        // "1" with name "23A" would share one key and so one client.
        const QString partnerKey = code + QChar(0x1F) + name;
        // A fiscal code, when given, decides alone; an unknown one is not tried again by name. The
        // name serves for documents without a code. The reference stays good for the whole
        // document because partners is not read again before the next one.
        const db::ResultSet& partner = readOnce(partners, partnerKey, [&] {
            return con.select(QStringLiteral("select F.IdFirma, F.Nume from _Firma F where F.IsClient = 1 and "
                                             "((:c <> '' and upper(trim(F.CodFiscal)) = upper(:c)) or "
                                             "(:c = '' and upper(trim(F.Nume)) = upper(:n))) and F.IdFirma <> "
                                             "coalesce(:h, -1) order by F.IdFirma"),
                              params({{QStringLiteral("c"), code}, {QStringLiteral("n"), name}, {QStringLiteral("h"), host}}));
        });
        if (partner.isEmpty())
            refuse(QStringLiteral("clientul \"%1\" (%2) nu exista").arg(name, code));
        const QVariant firm = partner.rows[0][0];
        // Keyed by the firm's id and not by the file's text, so a client written in two ways is
        // looked up once. The active work point with the smallest id is taken.
        const QVariant point = readOnce(points, firm.toLongLong(), [&] {
            return con.scalar(QStringLiteral("select min(IdPunctLucru) from _PunctLucru where IdFirma = :f and IsActiv = 1"),
                              params({{QStringLiteral("f"), firm}}));
        });
        if (point.isNull())
            refuse(QStringLiteral("clientul \"%1\" nu are punct de lucru").arg(partner.rows[0][1].toString()));
        const QString locationName = d.a.value(QStringLiteral("Locatie")).trimmed();
        // Without a location name the query's first condition holds for all rows, so the own work
        // point with the smallest IdSpatiu becomes the default.
        const QVariant location = readOnce(locations, locationName.toUpper(), [&] {
            return con.scalar(QStringLiteral("select min(IdSpatiu) from _PunctLucruPropriu where :l = '' or "
                                             "upper(trim(Nume)) = upper(:l)"),
                              params({{QStringLiteral("l"), locationName}}));
        });
        // Only a name that was typed and not found is refused. If no name is given and there is no
        // own work point, the document goes on with a null location.
        if (location.isNull() && !locationName.isEmpty())
            refuse(QStringLiteral("locatia \"%1\" nu exista").arg(locationName));
        int term = 0;
        // Starts as true because an empty term is allowed; only a text that is not a whole number
        // makes it false.
        bool termOk = true;
        if (!d.a.value(QStringLiteral("TermenPlata")).trimmed().isEmpty())
            term = d.a.value(QStringLiteral("TermenPlata")).trimmed().toInt(&termOk);
        const QDateTime due = importDate(d.a.value(QStringLiteral("DataScadenta")));
        if (!termOk)
            refuse(QStringLiteral("termenul de plata nu este un numar"));
        // A typed term wins over the due date. Without one the term is the number of days between
        // the dates: an invoice of 1 March due on 31 March gets 30. With neither it stays 0.
        if (d.a.value(QStringLiteral("TermenPlata")).trimmed().isEmpty() && due.isValid())
            term = int(date.daysTo(due));
        if (d.lines.isEmpty())
            refuse(QStringLiteral("factura nu are linii"));
        // Taken after the head's checks, in the order of the file. The lines' ids follow in the
        // same way, so the rows gathered below can refer to them before anything is stored.
        const qint64 id = nextDocument++;
        Money base, vat;
        for (const ImportLine& l : d.lines) {
            const QString product = l.a.value(QStringLiteral("Produs")).trimmed();
            // One lookup serves both ways of naming a product, since the hash holds names and
            // codes. The key is in upper case, as the hash was filled.
            const auto known = products.constFind(product.toUpper());
            const QVariant idProdus = known == products.cend() ? QVariant() : known->id;
            if (idProdus.isNull())
                refuse(QStringLiteral("produsul \"%1\" nu exista").arg(product));
            // The quantity and the price must be given, so their flags start as false; the
            // discount may be left out and then counts as 0.
            bool okQ = false, okP = false, okD = true;
            const double q = importNumber(l.a.value(QStringLiteral("Cantitate")), &okQ);
            const double pr = importNumber(l.a.value(QStringLiteral("PretUnitar")), &okP);
            double disc = 0;
            if (!l.a.value(QStringLiteral("ProcDiscDetail")).trimmed().isEmpty())
                disc = importNumber(l.a.value(QStringLiteral("ProcDiscDetail")), &okD);
            // A quantity of 0 is refused, while a price of 0 is accepted. The discount may be 0 or
            // 100 themselves, and at 100 the line's net is 0.
            if (!okQ || q <= 0)
                refuse(QStringLiteral("cantitatea produsului \"%1\" trebuie sa fie mai mare de 0").arg(product));
            if (!okP || pr < 0)
                refuse(QStringLiteral("pretul produsului \"%1\" nu este valid").arg(product));
            if (!okD || disc < 0 || disc > 100)
                refuse(QStringLiteral("discountul produsului \"%1\" trebuie sa fie intre 0 si 100").arg(product));
            const QString codTva = l.a.value(QStringLiteral("CodTVA")).trimmed();
            QVariant rate;
            // A VAT code on the line decides the rate; without one the product's own rate is used.
            // An unknown code gives null from min() and is refused below, while a product without
            // a rate goes on with 0.
            if (codTva.isEmpty())
                rate = known->rate;
            else
                rate = readOnce(vatRates, codTva.toUpper(), [&] {
                    return con.scalar(QStringLiteral("select min(T.Valoare) from _TVAEx X inner join _TVA T on T.IdTVA = "
                                                     "X.IdTVA where upper(trim(X.Cod)) = upper(:c)"),
                                      params({{QStringLiteral("c"), codTva}}));
                });
            if (rate.isNull() && !codTva.isEmpty())
                refuse(QStringLiteral("codul de TVA \"%1\" nu exista").arg(codTva));
            // The doubles end here: from this point on the line is worked out in four-decimal
            // Money, so sums do not gather binary fractions.
            const Money quantity = Money::fromDouble(q), price = Money::fromDouble(pr), discount = Money::fromDouble(disc);
            const Money vatRate = Money::fromDouble(rate.isNull() ? 0.0 : rate.toDouble());
            // The import has no invoice discount, hence the zero Money. Quantity 3 at 10 with a
            // discount of 10 gives 27.0000, and a rate of 19 then makes a VAT of 5.1300.
            const Money net = LineNet(quantity, price, discount, Money());
            base += net;
            const Money lineVat = PercentOf(net, vatRate);
            if (!codTva.startsWith(QLatin1String("TI"), Qt::CaseInsensitive))
                vat += lineVat;
            const qint64 line = nextLine++;
            // The unit price after discount, found as the net of a quantity of 1: 10 with a
            // discount of 10 gives 9.0000. It is worked out from the price and not from the line's
            // net, so the quantity brings no rounding into it.
            const Money cuDisc = LineNet(Money::fromInt(1), price, discount, Money());
            lineRows.append({spatiu, line, id, idProdus, QVariant::fromValue(quantity), QVariant::fromValue(quantity),
                             QVariant::fromValue(price), QVariant::fromValue(discount), QVariant::fromValue(vatRate),
                             QVariant::fromValue(price), QVariant::fromValue(cuDisc), l.a.value(QStringLiteral("Descriere")), 0});
            // A line without a code is stored with null and not with an empty text; the rate used
            // for it is on the line itself.
            invoiceRows.append({spatiu, line, codTva.isEmpty() ? QVariant() : QVariant(codTva)});
            // The line's cost-centre sub-lines: centre n of a sub-line (by its
            // code when given, else by its name) goes to the row's column
            // IdCentruCost<n>; the sub-lines share the line's quantity and
            // value equally, the last taking what the division leaves.
            const qsizetype parts = l.centres.size();
            // What is still to be shared out. Quantity 10 and value 100 over three sub-lines give
            // 3.3333, 3.3333 and 3.3334, and 33.33, 33.33 and 33.34.
            Money quantityLeft = quantity, valueLeft = net;
            for (qsizetype i = 0; i < parts; ++i) {
                QVariant centre[2];
                for (int n = 0; n < 2; ++n) {
                    const QString code = l.centres[i].value(QStringLiteral("CentruCostCode%1").arg(n + 1)).trimmed();
                    const QString name = l.centres[i].value(QStringLiteral("CentruCost%1").arg(n + 1)).trimmed();
                    // This centre stays null and its column empty. A sub-line that names neither
                    // centre still gets a row with its share.
                    if (code.isEmpty() && name.isEmpty())
                        continue;
                    // A code, when given, decides alone and the name is not tried. The hashes hold
                    // active centres only, so an inactive one is refused like an unknown one.
                    centre[n] = code.isEmpty() ? centresByName.value(name.toUpper()) : centresByCode.value(code.toUpper());
                    if (centre[n].isNull())
                        refuse(QStringLiteral("centrul de cost \"%1\" al produsului \"%2\" nu exista")
                                   .arg(code.isEmpty() ? name : code, product));
                }
                // Giving the last sub-line the remainder makes the parts add up exactly to the
                // line's quantity and net. A single sub-line is also the last and takes the whole.
                const bool last = i == parts - 1;
                const Money partQuantity = last ? quantityLeft : (quantity / Money::fromInt(parts)).rounded(4);
                const Money partValue = last ? valueLeft : RoundCents(net / Money::fromInt(parts));
                quantityLeft -= partQuantity;
                valueLeft -= partValue;
                centreRows.append({spatiu, nextCentreRow++, line, QVariant::fromValue(partQuantity),
                                   QVariant::fromValue(partValue), centre[0], centre[1]});
            }
        }
        // The client's name is the one stored in the database, not the file's spelling. An empty
        // number is stored as null in both number columns, so the document counts as not yet
        // numbered.
        heads.append({spatiu, id, date, 0, 0, kind.category, kind.type, ron, firm, point, partner.rows[0][1],
                      QString::fromUtf8(kind.description), numar.isEmpty() ? QVariant() : QVariant(numar),
                      numar.isEmpty() ? QVariant() : QVariant(numar), QVariant::fromValue(base + vat), 1,
                      d.a.value(kind.commentAttribute), entered, 0});
        invoiceHeads.append({spatiu, id, 0, QVariant::fromValue(base), QVariant::fromValue(RoundCents(vat)),
                             QVariant::fromValue(base + vat), QVariant::fromValue(base + vat)});
        // The delivery date is the invoice's date.
        outHeads.append({spatiu, id, term, date});
        exHeads.append({spatiu, id, date});
        // The document's own-location row (a new document has none yet).
        links.append({nextLink++, spatiu, id, location});
    }
    const auto columns = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* n : names)
            list << QString::fromLatin1(n);
        return list;
    };
    // The heads are written first because the rows of the tables that follow refer to their ids;
    // for the same reason the lines come before their VAT codes and cost-centre rows.
    con.insertRows(QStringLiteral("_Document"),
                   columns({"IdSpatiu", "IdDocument", "DataDocument", "IsAnulat", "IsConfirmat", "IdCategTran", "IdTipTran",
                            "IdValuta", "IdPartener", "IdPunctLucru", "Partener", "Descriere", "Numar", "NumarDocument",
                            "ValDocument", "Curs", "Comentariu", "DataIntroducere", "ValCost"}),
                   heads);
    con.insertRows(QStringLiteral("_Factura"),
                   columns({"IdSpatiu", "IdDocument", "ProcDiscFact", "BazaImpozitare", "ValTVA", "ValDePlata", "RestDePlata"}),
                   invoiceHeads);
    con.insertRows(QStringLiteral("_FacturaOut"), columns({"IdSpatiu", "IdDocument", "TermenPlata", "DataLivrare"}), outHeads);
    con.insertRows(QStringLiteral("_DocumentEx"), columns({"IdSpatiu", "IdDocument", "DataContabila"}), exHeads);
    con.insertRows(QStringLiteral("_ElemDocument"),
                   columns({"IdSpatiu", "IdElemDocument", "IdDocument", "IdProdus", "CantDoc", "Cant", "PretDoc", "ProcDisc",
                            "ProcTVA", "PretFaraDisc", "PretCuDisc", "Descriere", "IsNotStock"}),
                   lineRows);
    con.insertRows(QStringLiteral("_ElemDocumentFactura"), columns({"IdSpatiu", "IdElemDocument", "CodTVA"}), invoiceRows);
    con.insertRows(QStringLiteral("_C_DocXDocument"), columns({"IdDocXDoc", "IdSpatiu", "IdDocument", "IdLocatie"}), links);
    if (!centreRows.isEmpty())
        con.insertRows(QStringLiteral("_ElemDocumentXCentruCost"),
                       columns({"IdSpatiu", "IdElemDocumentXCentruCost", "IdElemDocument", "Cant", "Valoare", "IdCentruCost1",
                                "IdCentruCost2"}),
                       centreRows);
    // The loop reports before each invoice, so it stops one short: with 3 invoices it gives 0, 1
    // and 2. This call reports 3 of 3, once the rows are written.
    pv::db::ReportProgress(done, int(docs.size()));
}

void importInvoices(ProcCall& call)
{
    // The client invoice as the import needs it: type, category, description, products not limited
    // to services, and the attribute that fills the comment.
    importInvoicesOf(call, {TipFacturaClient, 701, "Factura de vanzare", false, QStringLiteral("Explicatie")});
}

} // namespace invoiceprocs

// Ties the procedure names to the functions above. Callers reach them by these names through the
// registry, so this has to run before the first call.
void RegisterSalesInvoiceProcedures()
{
    using namespace invoiceprocs;
    auto& r = db::ProcedureRegistry::instance();
    // The picker's list and the reservation get the same rules, so that what is offered for a line
    // and what is then taken follow one set of conditions.
    const documents::stock::StockRules rules;
    documents::stock::registerStockList(QStringLiteral("_C_StocFacturaVanzare"), rules);
    documents::stock::registerStockOut(QStringLiteral("_C_StocOutFacturaVanzare"), rules);
    r.add(def("_CheckConsecutiveNumber", documentKeyParams(), checkConsecutiveNumber));
    r.add(def("_C_GenereazaFacturaDinProforma",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@DataFactura", FieldType::DateTime)},
              generateFromProforma));
    // @IdDocumentNew is declared as input and output because cloneInvoice returns the id through
    // it; the names here must equal those the function reads and sets.
    r.add(def("_C_CloneazaFactura",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@DataDocument", FieldType::DateTime),
               {QStringLiteral("@IdDocumentNew"), FieldType::Integer, ParamDirection::InputOutput, 0, {}}},
              cloneInvoice));
    r.add(def("_sp_GenerareComandaFactura", documentKeyParams(), orderFromInvoice));
    // @IdSpatiu may be left empty, and the import then works with 1.
    r.add(def("_IMP_FacturaClient", {in("@DataSet", FieldType::String), in("@IdSpatiu", FieldType::Integer)}, importInvoices));
}

} // namespace pv::sales
