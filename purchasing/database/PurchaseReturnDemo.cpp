// The demo company's cancellations of incoming documents and returns to
// the supplier: the posting templates of their types and a few documents,
// written by statements and the same procedures a confirming save runs.
// The supplier invoice posts 371 = 401 (value) and 4426 = 401 (VAT); its
// cancellation (over the cancelled invoice's lines) and its return the
// same lines with the sides exchanged; a return note takes the goods out
// against 408, the invoice made from it moves them to 401; the service
// invoice's cancellation reverses 628 and 4426, the cancellation of its
// return puts them back.
#include "purchasing/database/PurchaseReturnDatabase.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/database/PurchasingTypes.h"
#include "purchasing/database/PurchasingProcedureGroups.h"

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"

namespace pv::purchasing {

using pv::db::Connection;
using pv::db::params;

namespace returns_demo {

// The standard VAT rate in force on the documents' day (today).
int todaysRate(Connection& con)
{
    // The day comes from the database's clock, the same current_date that demoDoc writes as
    // DataDocument, so rate and document date agree even if this machine's date differs. The
    // result is a whole percentage, used below as rate / 100.
    return ledger::StandardVatRate(con.scalar(QStringLiteral("select current_date")).toDate());
}

// A template of the type over the view, unless the type has one.
void demoTemplate(Connection& con, int idTipTran, const QString& name, const QString& view,
                  const QList<ledger::DemoTemplateLine>& lines)
{
    // A null scalar means no row was found, so the type has no template yet. A type that has one
    // keeps it as it is, whatever lines are passed here.
    if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                    params({{QStringLiteral("t"), idTipTran}}))
             .isNull())
        return;
    ledger::WriteDemoTemplate(con, idTipTran, name, ledger::DemoInvoiceNoteType(con), lines, view);
}

QList<ledger::DemoTemplateLine> exchanged(QList<ledger::DemoTemplateLine> lines)
{
    for (auto& l : lines) {
        std::swap(l.debit, l.credit);
        l.explicatie = QStringLiteral("'Stornare ' + NumarDocument");
    }
    return lines;
}

// Draws the next value of a named counter: a document number when `number` is true, a row id
// otherwise. Both procedures take @Nume and leave the result in @NextId of the same Params, which
// is why p is read after the call. Callers convert it themselves, ids to qint64 and numbers to
// text.
QVariant nextOf(Connection& con, const QString& counter, bool number)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(number ? QStringLiteral("_GetNextNrDoc") : QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

// Runs a document procedure on its key plus any extra parameters. The Params are local, so
// whatever a procedure writes back into them is dropped; a refusal reaches the caller as an
// exception.
void runOn(Connection& con, const QString& procedure, qint64 document, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    // The literal 1 must match the IdSpatiu written in the insert statements below, or the
    // procedures would look for the document under another key.
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), document);
    for (const auto& e : extra)
        p.set(e.first, e.second);
    con.callProcedure(procedure, p);
}

// Posts one document by its type's template, so the document's rows and that template have to be
// in place before the call.
void postDoc(Connection& con, qint64 document)
{
    runOn(con, QStringLiteral("_C_ContareDocInTran"), document, {{QStringLiteral("@Tip"), QStringLiteral("D")}});
}

// One line to be written by demoDoc. The price is per unit and before VAT; the VAT is added from
// the day's rate.
struct DemoLine {
    QVariant product, store;
    double quantity, price;
};

// A document with its lines, their values and its row among the primary
// documents; confirmed, numbered from the counter.
// The description the kind's screen gives its documents (their printed
// title).
QString returnDemoDescription(int type)
{
    if (type == SupplierInvoiceType)
        return QStringLiteral("Factura furnizor intern");
    if (type == TipReturFacturaFurnizor)
        return QStringLiteral("Retur factura furnizor intern");
    // Reached by the cancellation, whose type is neither of the two above.
    return QStringLiteral("Demo");
}

// Writes the head first, then for each line a row in _ElemDocument and its values in
// _ElemDocumentValoare, and returns the new document's id. It moves no stock and posts nothing;
// the callers do that with runOn and postDoc. An empty list of lines is allowed and gives a head
// with a total of 0, which the caller then has to fill in.
qint64 demoDoc(Connection& con, int type, int category, const QString& counter, const QVariant& partner,
               const QVariant& workPoint, const QList<DemoLine>& lines)
{
    const qint64 id = nextOf(con, QStringLiteral("Document"), false).toLongLong();
    const QString number = nextOf(con, counter, true).toString();
    const int rate = todaysRate(con);
    // The total with VAT. At a rate of 19, 20 pieces at 3.00 give 20 * 3 * 119 / 100 = 71.40; the
    // product is already a double, so the division loses no decimals. Rounding to two decimals
    // happens once, when the head is inserted.
    double value = 0;
    for (const DemoLine& l : lines)
        value += l.quantity * l.price * (100 + rate) / 100;
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Descriere, Numar, NumarDocument, ValDocument, "
                               "DataIntroducere, DataConfirmare, Curs) values (1, :d, current_date, 0, 1, :c, :t, 1, "
                               ":p, :w, :descr, :n, :n, :v, current_date, current_timestamp, 1)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("descr"), returnDemoDescription(type)}, {QStringLiteral("c"), category}, {QStringLiteral("t"), type},
                        {QStringLiteral("p"), partner}, {QStringLiteral("w"), workPoint}, {QStringLiteral("n"), number},
                        {QStringLiteral("v"), qRound64(value * 100) / 100.0}}));
    for (const DemoLine& l : lines) {
        const qint64 line = nextOf(con, QStringLiteral("ElemDocument"), false).toLongLong();
        // One set of parameters serves both inserts of the line. The VAT needs no multiplication
        // by 100 before rounding, because value times a percentage is already in hundredths: 60 *
        // 19 = 1140, stored as 11.40.
        const auto p = params({{QStringLiteral("l"), line}, {QStringLiteral("d"), id}, {QStringLiteral("p"), l.product},
                               {QStringLiteral("g"), l.store}, {QStringLiteral("q"), l.quantity},
                               {QStringLiteral("pr"), l.price}, {QStringLiteral("v"), l.quantity * l.price},
                               {QStringLiteral("vt"), qRound64(l.quantity * l.price * rate) / 100.0},
                               {QStringLiteral("t"), rate}});
        // The quantity goes into both CantDoc and Cant and the price into all three price columns,
        // so the line carries no discount.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, PretCuDisc, PretFaraDisc, ProcTVA, IdGestiune, Lot, BBD, IsNotStock) values (1, :l, "
                                   ":d, :p, :q, :q, :pr, :pr, :pr, :t, :g, 'DEMO-F', '2031-06-30', 0)"),
                    p);
        // The cost is set equal to the value before VAT, so templates that post ValCost and those
        // that post Valoare give the same amount for these lines.
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (1, :l, :v, :vt, :v)"),
                    p);
    }
    // The row is added only when the document has none, so one that already got its row by another
    // way does not get a second.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = :d"),
                   params({{QStringLiteral("d"), id}}))
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                    params({{QStringLiteral("x"), nextOf(con, QStringLiteral("_C_DocXDocument"), false)},
                            {QStringLiteral("d"), id}}));
    return id;
}

// A supplier invoice's own rows beside its head.
void invoiceRows(Connection& con, qint64 document, double base)
{
    // `base` must be the sum of quantity times price given to demoDoc, since nothing here reads
    // the lines: 20 at 3.00 needs 60. At a rate of 19 the VAT is 11.40 and the amount to pay
    // 71.40, equal to the head's total.
    const auto p = params({{QStringLiteral("d"), document}, {QStringLiteral("b"), base},
                           {QStringLiteral("t"), qRound64(base * todaysRate(con)) / 100.0}});
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, BazaImpozitare, ValTVA, ValDePlata) "
                               "values (1, :d, :b, :t, :b + :t)"),
                p);
    con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, Serie) values (1, :d, 'DEMO')"), p);
}

// Picks a product, a supplier with its work point and a store from what the database already
// holds, then plays the cancellation here and the return in loadReturnDemoDocuments. The steps of
// each document follow one another strictly, as later ones read rows written by earlier ones.
void loadDocuments(Connection& con)
{
    const QVariant product = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 "
                                                       "and coalesce(IsServici, 0) = 0"));
    // One row per supplier that has an active work point, with the lowest such point; the first
    // row is used. Taking both from one row keeps the work point the partner's own, which
    // checkReturnedDocument demands of a return.
    const db::ResultSet supplier = con.select(QStringLiteral(
        "select P.IdFirma, min(P.IdPunctLucru) from _PunctLucru P inner join _Firma F on F.IdFirma = P.IdFirma "
        "where F.IsFurnizor = 1 and P.IsActiv = 1 group by P.IdFirma order by P.IdFirma"));
    const QVariant store = con.scalar(QStringLiteral("select min(IdGestiune) from _Gestiune"));
    // min() over no rows still gives a row holding null, hence the null tests. Without any of the
    // three no document is written, while the templates written earlier stay.
    if (product.isNull() || supplier.isEmpty() || store.isNull())
        return;
    const QVariant firm = supplier.rows[0][0], point = supplier.rows[0][1];
    // A supplier invoice of 20 at 3.00, received and posted, then cancelled.
    const qint64 invoice = demoDoc(con, SupplierInvoiceType, 702, QStringLiteral("NumarFacturaFurnizorDemo"), firm, point,
                                   {{product, store, 20, 3}});
    invoiceRows(con, invoice, 60);
    runOn(con, QStringLiteral("_DoStocTranIn"), invoice);
    postDoc(con, invoice);
    // The cancellation gets no lines of its own; its template reads the view of cancelled
    // documents instead.
    const qint64 cancellation = demoDoc(con, TipAnulareFacturaFurnizor, 701, QStringLiteral("NumarAnulareDocument"), firm, point, {});
    // With no lines demoDoc stored a total of 0, so the cancelled invoice's total is copied over.
    con.execute(QStringLiteral("update _Document set ValDocument = (select ValDocument from _Document where IdDocument = :a) "
                               "where IdDocument = :d"),
                params({{QStringLiteral("a"), invoice}, {QStringLiteral("d"), cancellation}}));
    // Runs before the link row exists, so the cancelled invoice is handed over as a parameter.
    runOn(con, QStringLiteral("_AnulareDocumentVerifica"), cancellation,
          {{QStringLiteral("@IdDocumentAnulat"), invoice}, {QStringLiteral("@IdTipTran"), TipAnulareFacturaFurnizor},
           {QStringLiteral("@RefuzaReturnat"), 1}});
    // Has to precede _DoTranDocAnulareIntrare, which finds the cancelled invoice only through this
    // row.
    con.execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) values (1, :d, :a)"),
                params({{QStringLiteral("d"), cancellation}, {QStringLiteral("a"), invoice}}));
    // Checks before anything is reversed: a live return on the invoice, or goods of it already
    // taken out, throws DbError and the stock and posting steps below do not run. This invoice has
    // neither.
    runOn(con, QStringLiteral("_DoTranDocAnulareIntrare"), cancellation);
    runOn(con, QStringLiteral("_DoStocAnulare"), cancellation);
    postDoc(con, cancellation);
    runOn(con, QStringLiteral("_SaveCreditDocumentIntrare"), cancellation,
          {{QStringLiteral("@Sens"), -1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
    // The return uses a fresh invoice, because checkReturnedDocument refuses one that has been
    // cancelled.
    loadReturnDemoDocuments(con, firm, point, product, store);
}

} // namespace returns_demo

// Expects non-null values, with `point` belonging to `firm`; loadDocuments has made sure of both.
// Three rows tie the return to its invoice (document to document, line to stock entry, line to
// line), and all are written before the confirming procedures run.
void loadReturnDemoDocuments(Connection& con, const QVariant& firm, const QVariant& point, const QVariant& product,
                             const QVariant& store)
{
    using namespace returns_demo;
    // A supplier invoice of 30 at 3.00, received and posted; 5 of it go
    // back by a return invoice taking them from the invoice's entry.
    const qint64 invoice = demoDoc(con, SupplierInvoiceType, 702, QStringLiteral("NumarFacturaFurnizorDemo"), firm, point,
                                   {{product, store, 30, 3}});
    invoiceRows(con, invoice, 90);
    // Must come before the query below, which looks for the stock entry (Sens = 1) of this
    // invoice.
    runOn(con, QStringLiteral("_DoStocTranIn"), invoice);
    postDoc(con, invoice);
    // The invoice has a single line, so the two min() are expected to describe the same entry: its
    // id and the invoice line it came from.
    const db::ResultSet entry = con.select(QStringLiteral("select min(ET.IdElemTran), min(ET.IdElemDocument) from _ElemTranzactie ET "
                                                          "where ET.IdSpatiu = 1 and ET.IdDocument = :d and ET.Sens = 1"),
                                           params({{QStringLiteral("d"), invoice}}));
    // The aggregate gives a row even when nothing matched, so the null id is what tells that no
    // entry exists. The invoice then stays, without a return.
    if (entry.isEmpty() || entry.rows[0][0].isNull())
        return;
    const qint64 ret = demoDoc(con, TipReturFacturaFurnizor, 701, QStringLiteral("NumarReturFacturaFurnizorDemo"), firm, point, {{product, store, 5, 3}});
    // The return's base is stored as a positive 5 * 3 = 15; the reversal comes from the exchanged
    // sides of its template, not from a negative amount.
    invoiceRows(con, ret, 15);
    // checkReturnedDocument reads the returned invoice from this row and refuses the return
    // without it.
    con.execute(QStringLiteral("insert into _ReturDocument (IdSpatiu, IdDocument, IdDocumentReturnat) values (1, :d, :r)"),
                params({{QStringLiteral("d"), ret}, {QStringLiteral("r"), invoice}}));
    // demoDoc gives back only the document's id, so the line is looked up; the return has just
    // one.
    const QVariant line = con.scalar(QStringLiteral("select min(IdElemDocument) from _ElemDocument where IdSpatiu = 1 "
                                                    "and IdDocument = :d"),
                                     params({{QStringLiteral("d"), ret}}));
    const auto p = params({{QStringLiteral("l"), line}, {QStringLiteral("e"), entry.rows[0][0]},
                           {QStringLiteral("p"), entry.rows[0][1]}});
    // Names the stock entry the 5 pieces come from. doTranDocReturFacturaFurn refuses a stock line
    // that has no such row or that names an entry of another document.
    con.execute(QStringLiteral("insert into _ElemReturDocumentTranzactie (IdSpatiu, IdElemDocument, IdElemTranReturnat) "
                               "values (1, :l, :e)"),
                p);
    // The invoice's line is the parent and the return's line the child. refuseReturnBeyondBilled
    // sums returned quantities along these links, though for a return of goods it looks only at
    // lines that are not stock.
    con.execute(QStringLiteral("insert into _ElemDocumentXElemDocument (IdSpatiu, IdElemDocument, IdSpatiuChild, "
                               "IdElemDocumentChild, Tip) values (1, :p, 1, :l, 'RF')"),
                p);
    // Only checks, so it comes before _DoStocTranOut takes the goods out; a refusal leaves the
    // stock untouched.
    runOn(con, QStringLiteral("_DoTranDocReturFacturaFurn"), ret);
    runOn(con, QStringLiteral("_DoStocTranOut"), ret);
    postDoc(con, ret);
    runOn(con, QStringLiteral("_SaveCreditDocumentIntrare"), ret,
          {{QStringLiteral("@Sens"), -1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
}

// Writes the templates first and the documents last, because each document is posted as soon as it
// is made and needs its type's template by then.
void loadPurchaseReturnDemo(Connection& con)
{
    const QString goods = ledger::DemoPostableAccount(con, QStringLiteral("371")), suppliers = ledger::DemoPostableAccount(con, QStringLiteral("401")),
                  vat = ledger::DemoPostableAccount(con, QStringLiteral("4426")), toInvoice = ledger::DemoPostableAccount(con, QStringLiteral("408")),
                  services = ledger::DemoPostableAccount(con, QStringLiteral("628"));
    const QString document = QStringLiteral("_vw_C_Contare_D_Document");
    const QString cancelled = QStringLiteral("_vw_C_Contare_D_AnulareDocument");
    // A null VAT counts as 0, so a document without VAT gets no VAT line.
    const QString hasVat = QStringLiteral("coalesce(ValTVA, 0) <> 0");
    const QList<ledger::DemoTemplateLine> purchase{
        {QString(), goods, suppliers, QStringLiteral("Valoare"), QStringLiteral("'Achizitie ' + NumarDocument")},
        {hasVat, vat, suppliers, QStringLiteral("ValTVA"), QStringLiteral("'TVA deductibila'")}};
    const QList<ledger::DemoTemplateLine> service{
        {QString(), services, suppliers, QStringLiteral("Valoare"), QStringLiteral("'Servicii ' + NumarDocument")},
        {hasVat, vat, suppliers, QStringLiteral("ValTVA"), QStringLiteral("'TVA deductibila'")}};
    // The invoice posts each line on the account of what it is; its
    // cancellation takes back exactly that.
    const PurchaseInvoiceKind* invoiceKind = PurchaseInvoiceKindByType(SupplierInvoiceType);
    // A copy, so `purchase` keeps its own account. Index 0 must remain the value line: only its
    // debit is replaced, and the VAT line stays on 4426. If the kind is not found, the value line
    // stays on 371.
    QList<ledger::DemoTemplateLine> invoiced = purchase;
    if (invoiceKind)
        invoiced[0].debit = DemoPurchaseLineAccount(con, *invoiceKind);
    returns_demo::demoTemplate(con, SupplierInvoiceType, QStringLiteral("Factura furnizor"), document, invoiced);
    returns_demo::demoTemplate(con, TipAnulareFacturaFurnizor, QStringLiteral("Anulare factura furnizor"), cancelled,
                               returns_demo::exchanged(invoiced));
    // A return invoice gives back goods from stock, or, made from a return
    // note, the goods the note sent (408).
    returns_demo::demoTemplate(con, TipReturFacturaFurnizor, QStringLiteral("Retur factura furnizor"), QStringLiteral("_vw_C_Contare_D_ReturFurnizor"),
                               {{QStringLiteral("DinAviz = 0"), suppliers, goods, QStringLiteral("Valoare"),
                                 QStringLiteral("'Retur ' + NumarDocument")},
                                {QStringLiteral("DinAviz = 1"), suppliers, toInvoice, QStringLiteral("Valoare"),
                                 QStringLiteral("'Retur din aviz ' + NumarDocument")},
                                {hasVat, suppliers, vat, QStringLiteral("ValTVA"), QStringLiteral("'Stornare TVA'")}});
    // Posts at cost against 408, which the DinAviz = 1 line of the return invoice later clears.
    // For goods of 15 the note posts 408 = 371 and the invoice 401 = 408, together the same as 401
    // = 371.
    returns_demo::demoTemplate(con, TipAvizReturFurnizor, QStringLiteral("Aviz retur furnizor"), document,
                               {{QString(), toInvoice, goods, QStringLiteral("ValCost"), QStringLiteral("'Aviz retur ' + NumarDocument")}});
    // Works like the return note above, with 482 in the place of 408.
    returns_demo::demoTemplate(con, TipReturAvizIntrare, QStringLiteral("Retur aviz intrare"), document,
                               {{QString(), ledger::DemoPostableAccount(con, QStringLiteral("482")), goods, QStringLiteral("ValCost"),
                                 QStringLiteral("'Retur aviz ' + NumarDocument")}});
    returns_demo::demoTemplate(con, ServiceInvoiceType, QStringLiteral("Factura servicii furnizor"), document, service);
    returns_demo::demoTemplate(con, TipReturFacturaServiciiFurnizor, QStringLiteral("Retur factura servicii furnizor"), document,
                               returns_demo::exchanged(service));
    returns_demo::demoTemplate(con, TipAnulareFacturaServiciiFurnizor, QStringLiteral("Anulare factura servicii furnizor"), cancelled,
                               returns_demo::exchanged(service));
    // The return already exchanged the sides, and exchanging them again gives the invoice's own
    // lines, so `service` is passed unchanged.
    returns_demo::demoTemplate(con, TipAnulareReturFacturaServiciiFurnizor, QStringLiteral("Anulare retur factura servicii furnizor"), cancelled, service);
    ledger::linkDemoPrimaryTypes(con);
    returns_demo::loadDocuments(con);
}

} // namespace pv::purchasing
