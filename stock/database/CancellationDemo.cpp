// The demo company's cancellations and returns. The templates post the
// client invoice (4111 = 707 and 4427 for its value and VAT, 607 = 371 at
// cost) and reverse it for its cancellation (over the cancelled document's
// lines) and its return (over the return's own lines); the thin kinds
// reverse the goods at cost. The accounts are the chart's, its first
// analytic where an account has analytics.
//
// The documents go the road a confirming save goes, by statements and the
// same procedures: goods received, three client invoices, one of them
// cancelled and part of another returned, all confirmed and posted.
#include "stock/database/CancellationDemo.h"

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv::stock {

using pv::db::Connection;
using pv::db::params;

namespace {

// The condition, value and explanation are expressions over the columns of the template's view, so
// fixed text in an explanation carries its own single quotes. Debit and credit are account
// symbols. An empty condition stands on the lines that have none.
struct TemplateLine {
    QString conditie, debit, credit, value, explicatie;
};

// A template of the type over the source view, unless the type has one.
void demoTemplate(Connection& con, int idTipTran, const QString& name, const QString& view, const QList<TemplateLine>& lines)
{
    // A type that already has a template keeps it unchanged, so loading again neither doubles the
    // template nor overwrites one that was edited.
    if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                    params({{QStringLiteral("t"), idTipTran}}))
             .isNull())
        return;
    // The lines are copied by position into the ledger's own type, so the order condition, debit,
    // credit, value, explanation must stay the same on both sides.
    QList<ledger::DemoTemplateLine> written;
    for (const TemplateLine& l : lines)
        written.append({l.conditie, l.debit, l.credit, l.value, l.explicatie});
    ledger::WriteDemoTemplate(con, idTipTran, name, ledger::DemoInvoiceNoteType(con), written, view);
}

// The price is per unit and without VAT, and vat is a percentage, not an amount. A null `returned`
// marks an ordinary line.
struct Line {
    QVariant product, store;
    double quantity, price, vat;
    QVariant returned; // the outgoing element a return line takes back
};

// Two kinds of counter share this call: with `number` true it draws a document's printed number,
// otherwise a row id. The procedure hands its result back through @NextId in the same parameter
// set, which is why p is read after the call.
QVariant next(Connection& con, const QString& counter, bool number)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(number ? QStringLiteral("_GetNextNrDoc") : QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

// Calls a procedure that takes a document's key, in unit 1, the unit the inserts below write to.
// The extras are set after the key.
void run(Connection& con, const char* procedure, qint64 document, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), document);
    for (const auto& e : extra)
        p.set(e.first, e.second);
    con.callProcedure(QString::fromLatin1(procedure), p);
}

// A confirmed document with its lines, their values and its row among the
// primary documents, numbered from its counter; the link row of a
// cancellation or a return follows.
// The description the kind's screen gives its documents (their printed
// title): the adjustment kinds' own, else that of the cancellation or
// return kind.
QString cancellationDemoDescription(int type)
{
    // The family's table is asked first, so the source notes take the description of their own
    // row: 816 gives "Aviz mostre". The list below is reached for types outside the family, such
    // as 375.
    if (const AdjustmentKind* kind = AdjustmentKindByType(type))
        return QString::fromUtf8(kind->description);
    static const QList<std::pair<int, const char*>> kinds{
        {-1005, "Factura client"},         {831, "Anulare factura client"},  {807, "Retur factura client"},
        {375, "Anulare bon consum"},       {371, "Anulare aviz mostre"},     {372, "Anulare aviz protocol"},
        {370, "Anulare aviz iesire"},      {-110118, "Retur bon consum"},    {810, "Retur aviz mostre"},
        {809, "Retur aviz protocol"},      {361, "Retur aviz unitati proprii"}};
    for (const auto& [id, name] : kinds)
        if (id == type)
            return QString::fromLatin1(name);
    // The goods receipt, type 1, is in neither list and ends here.
    return QStringLiteral("Demo");
}

// Writes the rows of a confirmed document and returns its id, but moves no stock and makes no
// posting: the caller has to run the stock procedures and then post(). Values come from the lines,
// without VAT, so a document with an empty list gets a value and cost of 0 and its caller must set
// them afterwards.
qint64 demoDocument(Connection& con, int type, int category, const QString& counter, const QVariant& partner,
                    const QVariant& workPoint, const QList<Line>& lines)
{
    // The id and the number come from separate counters; the number fills both Numar and
    // NumarDocument.
    const qint64 id = next(con, QStringLiteral("Document"), false).toLongLong();
    const QString number = next(con, counter, true).toString();
    double value = 0, cost = 0;
    for (const Line& l : lines) {
        value += l.quantity * l.price;
        cost += l.quantity * l.price;
    }
    // The header goes in before its lines and is already marked confirmed, with a confirmation
    // time, because no later step here confirms it. Currency and exchange rate are both 1, so
    // amounts need no conversion.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Descriere, Numar, NumarDocument, ValDocument, "
                               "ValCost, DataIntroducere, DataConfirmare, Curs) values (1, :d, current_date, 0, 1, :c, :t, 1, "
                               ":p, :w, :descr, :n, :n, :v, :vc, current_date, current_timestamp, 1)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("descr"), cancellationDemoDescription(type)}, {QStringLiteral("c"), category}, {QStringLiteral("t"), type},
                        {QStringLiteral("p"), partner}, {QStringLiteral("w"), workPoint}, {QStringLiteral("n"), number},
                        {QStringLiteral("v"), value}, {QStringLiteral("vc"), cost}}));
    for (const Line& l : lines) {
        const qint64 line = next(con, QStringLiteral("ElemDocument"), false).toLongLong();
        // One parameter set serves the inserts of this line, each using the names it needs. The
        // VAT is rounded to whole bani: value times percentage is already in hundredths, so 2 x
        // 6.00 at a rate of 19 gives 228, stored as 2.28.
        const auto p = params({{QStringLiteral("l"), line}, {QStringLiteral("d"), id}, {QStringLiteral("p"), l.product},
                               {QStringLiteral("g"), l.store}, {QStringLiteral("q"), l.quantity},
                               {QStringLiteral("pr"), l.price}, {QStringLiteral("t"), l.vat},
                               {QStringLiteral("v"), l.quantity * l.price},
                               {QStringLiteral("vt"), qRound64(l.quantity * l.price * l.vat) / 100.0},
                               {QStringLiteral("e"), l.returned}});
        // The lines share the same Lot and BBD, so what is sold or taken back belongs to the batch
        // that was received.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, PretCuDisc, PretFaraDisc, ProcTVA, IdGestiune, Lot, BBD, IsNotStock) values (1, :l, "
                                   ":d, :p, :q, :q, :pr, :pr, :pr, :t, :g, 'DEMO', '2030-12-31', 0)"),
                    p);
        // The cost starts out equal to the line's value. That holds for goods priced at cost; the
        // invoices and the client return replace it before they are posted.
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (1, :l, :v, :vt, :v)"),
                    p);
        // Ties a return line to the stock movement it takes back; ordinary lines get no such row.
        if (!l.returned.isNull())
            con.execute(QStringLiteral("insert into _ElemReturDocumentTranzactie (IdSpatiu, IdElemDocument, IdElemTranReturnat) "
                                       "values (1, :l, :e)"),
                        p);
    }
    // The count keeps the document from getting a second row here when it has one already.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = :d"),
                   params({{QStringLiteral("d"), id}}))
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                    params({{QStringLiteral("x"), next(con, QStringLiteral("_C_DocXDocument"), false)}, {QStringLiteral("d"), id}}));
    return id;
}

// The note is made from the template of the document's type and from the values stored at that
// moment, so this comes after the stock movement and after any correction of ValCost.
void post(Connection& con, qint64 document) { run(con, "_C_ContareDocInTran", document, {{QStringLiteral("@Tip"), QStringLiteral("D")}}); }

// Builds the chain in order: a receipt, three invoices, a cancellation, a return, then the same
// cancel-and-return pair for the other kinds. It doesn't look for documents from an earlier run,
// so a call that passes the checks below adds a further set.
void loadDemoDocuments(Connection& con)
{
    const db::ResultSet product = con.select(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 "
                                                            "and coalesce(IsServici, 0) = 0"));
    // Takes a client with an active work point, since the invoices need both; the lowest ids win,
    // which keeps the choice stable.
    const db::ResultSet client = con.select(QStringLiteral(
        "select P.IdFirma, min(P.IdPunctLucru) from _PunctLucru P inner join _Firma F on F.IdFirma = P.IdFirma "
        "where F.IsClient = 1 and F.IsActiv = 1 and P.IsActiv = 1 group by P.IdFirma order by P.IdFirma"));
    const QVariant supplier = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1"));
    const QVariant store = con.scalar(QStringLiteral("select min(IdGestiune) from _Gestiune"));
    // min() without a group gives one row even when nothing matches, with a null in it, so the
    // product needs the null test as well as isEmpty(). The client query is grouped and simply
    // comes back empty.
    if (product.isEmpty() || product.rows[0][0].isNull() || client.isEmpty() || store.isNull())
        return;
    const QVariant item = product.rows[0][0];
    const QVariant firm = client.rows[0][0], point = client.rows[0][1];
    // The documents are dated today, at the standard rate in force today.
    const int rate = ledger::StandardVatRate(con.scalar(QStringLiteral("select current_date")).toDate());
    // 50 received at 4.00.
    const qint64 in = demoDocument(con, 1, 702, QStringLiteral("NumarReceptieDemo"), supplier, QVariant(),
                                   {{item, store, 50, 4, double(rate), QVariant()}});
    // The stock has to come in before anything is issued. The 50 units cover all the demo issues
    // even before goods come back: 5 + 8 + 3 = 16 invoiced and 4 kinds x 2 notes x 3 = 24,
    // together 40.
    run(con, "_DoStocTranIn", in);
    post(con, in);
    // Three invoices at 6.00 plus VAT.
    QList<qint64> invoices;
    // The order matters below: the invoice of 5 is cancelled, 2 units of the invoice of 8 are
    // returned, and the invoice of 3 stays as it is.
    for (double quantity : {5.0, 8.0, 3.0}) {
        const qint64 sale = demoDocument(con, -1005, 701, QStringLiteral("NumarFacturaClientDemo"), firm, point,
                                         {{item, store, quantity, 6, double(rate), QVariant()}});
        run(con, "_DoStocTranOut", sale);
        // The cost is known once the stock-out has chosen its entries, so it is read back from
        // them, and before posting, because the template books ValCost as the cost of the goods.
        // For 5 units from stock at 4.00 the line's cost changes from 30, the selling value, to
        // 20.
        con.execute(QStringLiteral("update _ElemDocumentValoare set ValCost = (select sum(ET.CantUV * ET.Cost) "
                                   "from _ElemTranzactie ET where ET.IdSpatiu = 1 "
                                   "and ET.IdElemDocument = _ElemDocumentValoare.IdElemDocument) "
                                   "where IdElemDocument in (select IdElemDocument from _ElemDocument where IdDocument = :d)"),
                    params({{QStringLiteral("d"), sale}}));
        post(con, sale);
        invoices << sale;
    }
    // The first cancelled.
    const qint64 cancellation = demoDocument(con, 831, 702, QStringLiteral("NumarAnulareDocument"), firm, point, {});
    // The cancellation has no lines of its own, so its value of 0 is replaced with that of the
    // cancelled invoice.
    con.execute(QStringLiteral("update _Document set ValDocument = (select ValDocument from _Document where IdDocument = :a) "
                               "where IdDocument = :d"),
                params({{QStringLiteral("a"), invoices[0]}, {QStringLiteral("d"), cancellation}}));
    // The check runs before the link row exists, so the invoice and the cancellation's type are
    // passed to it directly.
    run(con, "_AnulareDocumentVerifica", cancellation,
        {{QStringLiteral("@IdDocumentAnulat"), invoices[0]}, {QStringLiteral("@IdTipTran"), 831},
         {QStringLiteral("@RefuzaReturnat"), 1}});
    // The procedures that follow receive just the cancellation's key, and this row is what leads
    // from it to the invoice; it has to be in place before they run.
    con.execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) values (1, :d, :a)"),
                params({{QStringLiteral("d"), cancellation}, {QStringLiteral("a"), invoices[0]}}));
    run(con, "_DoTranDocAnulareIesire", cancellation);
    run(con, "_DoStocAnulare", cancellation);
    // Posted over the cancelled invoice's lines, which the template of type 831 reads through its
    // own view.
    post(con, cancellation);
    // Two of the second returned.
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), 1);
    key.set(QStringLiteral("@IdDocument"), invoices[1]);
    // Lists what can still be taken back from the second invoice; the rows give the outgoing entry
    // and its cost, both used below.
    const db::ResultSet returnable = con.callProcedure(QStringLiteral("_StocReturFacturaClient"), key);
    // This leaves the whole function, so without a returnable entry the notes and vouchers further
    // down are not made either.
    if (returnable.isEmpty())
        return;
    // The return is made at the selling price of 6.00, so that it reverses the same value per unit
    // as the sale, and names the first returnable entry.
    const qint64 ret = demoDocument(con, 807, 702, QStringLiteral("NumarReturFacturaClient"), firm, point,
                                    {{item, store, 2, 6, double(rate), returnable.value(0, QStringLiteral("IdElemTran"))}});
    // Its base 2 x 6.00 and the VAT on it in whole bani, as its line has it.
    const double returnedVat = qRound64(12.0 * rate) / 100.0;
    // The base of 12 is written out here and in the statements below; a change to the returned
    // quantity or price must be carried through to them and to the factor 2 in the cost update.
    con.execute(QStringLiteral("insert into _ReturDocument (IdSpatiu, IdDocument, IdDocumentReturnat, BazaImpozitare, ValTVA, "
                               "ProcDiscFact) values (1, :d, :r, 12, :t, 0)"),
                params({{QStringLiteral("d"), ret}, {QStringLiteral("r"), invoices[1]}, {QStringLiteral("t"), returnedVat}}));
    // demoDocument stored 12, the value without VAT; the total with VAT replaces it, 14.28 at a
    // rate of 19.
    con.execute(QStringLiteral("update _Document set ValDocument = :v where IdDocument = :d"),
                params({{QStringLiteral("d"), ret}, {QStringLiteral("v"), 12 + returnedVat}}));
    // A credit invoice's rows, as the return's screen writes them: it
    // prints on the client invoice's report.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, "
                               "ValDePlata, IsDiscInPret, IsDiscFactInPret, RestDePlata) values (1, :d, 0, 0, :t, 12, :v, 0, 0, :v)"),
                params({{QStringLiteral("d"), ret}, {QStringLiteral("t"), returnedVat}, {QStringLiteral("v"), 12 + returnedVat}}));
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument) values (1, :d)"), params({{QStringLiteral("d"), ret}}));
    // Puts the goods back at the cost they left with instead of the selling value: 2 units from an
    // entry at 4.00 cost 8, not 12. It must precede posting, as the template reads this value.
    con.execute(QStringLiteral("update _ElemDocumentValoare set ValCost = 2 * :c where IdElemDocument in "
                               "(select IdElemDocument from _ElemDocument where IdDocument = :d)"),
                params({{QStringLiteral("c"), returnable.value(0, QStringLiteral("Cost"))}, {QStringLiteral("d"), ret}}));
    run(con, "_DoTranDocReturIesire", ret);
    run(con, "_DoStocTranIn", ret);
    post(con, ret);

    // Every other kind with a source the demo company makes: two sources of
    // three units each at cost, the first cancelled, one unit of the second
    // returned, all confirmed and posted.
    struct ThinKind {
        int source;
        // These names repeat the counter column of the source's row in AdjustmentKinds, so demo
        // documents and those of the screens draw from one number series; a change there must be
        // made here too.
        const char* sourceCounter;
        int cancellation;
        int returned;
        const char* returnCounter;
    };
    // The cancellation and return types listed here get their templates in loadCancellationDemo,
    // while those of the source types belong to LoadAdjustmentPostingTemplates.
    static const ThinKind thin[] = {
        {-110116, "NrBonConsumMateriale", 375, -110118, "NumarReturBonConsum"},
        {816, "AvizMostre", 371, 810, "NumarReturAvizMostre"},
        {815, "AvizProtocol", 372, 809, "NumarReturAvizProtocol"},
        {-110114, "Nr Aviz iesire materiale", 370, 361, "NrPVReceptie"},
    };
    for (const ThinKind& k : thin) {
        QList<qint64> sources;
        for (int i = 0; i < 2; ++i) {
            // The price is the receipt's 4.00 and there is no VAT, so value and cost are both 12
            // and the cost isn't read back from stock as it is for the invoices.
            const qint64 out = demoDocument(con, k.source, 701, QString::fromLatin1(k.sourceCounter), firm, point,
                                            {{item, store, 3, 4, 0, QVariant()}});
            run(con, "_DoStocTranOut", out);
            post(con, out);
            sources << out;
        }
        const qint64 cancel = demoDocument(con, k.cancellation, 702, QStringLiteral("NumarAnulareDocument"), firm, point, {});
        // 12 is 3 units x 4.00, the value of the cancelled source; it must follow if the quantity
        // or price above changes.
        con.execute(QStringLiteral("update _Document set ValDocument = 12, ValCost = 12 where IdDocument = :d"),
                    params({{QStringLiteral("d"), cancel}}));
        run(con, "_AnulareDocumentVerifica", cancel,
            {{QStringLiteral("@IdDocumentAnulat"), sources[0]}, {QStringLiteral("@IdTipTran"), k.cancellation}});
        con.execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) values (1, :d, :a)"),
                    params({{QStringLiteral("d"), cancel}, {QStringLiteral("a"), sources[0]}}));
        run(con, "_DoTranDocAnulareIesire", cancel);
        run(con, "_DoStocAnulare", cancel);
        post(con, cancel);
        db::Params source;
        source.set(QStringLiteral("@IdSpatiu"), 1);
        source.set(QStringLiteral("@IdDocument"), sources[1]);
        // The same list serves the four kinds, since it is asked by the source document's key.
        const db::ResultSet back = con.callProcedure(QStringLiteral("_StocReturAvizMostre"), source);
        // Skips just this kind's return; its sources and cancellation stay and the next kind goes
        // on.
        if (back.isEmpty())
            continue;
        const qint64 thinReturn = demoDocument(con, k.returned, 702, QString::fromLatin1(k.returnCounter), firm, point,
                                               {{item, store, 1, 4, 0, back.value(0, QStringLiteral("IdElemTran"))}});
        // No tax base or VAT is given, because the line was written with a rate of 0.
        con.execute(QStringLiteral("insert into _ReturDocument (IdSpatiu, IdDocument, IdDocumentReturnat) values (1, :d, :r)"),
                    params({{QStringLiteral("d"), thinReturn}, {QStringLiteral("r"), sources[1]}}));
        run(con, "_DoTranDocReturIesire", thinReturn);
        run(con, "_DoStocTranIn", thinReturn);
        post(con, thinReturn);
    }
}

} // namespace

// Writes the templates first, then their primary document types, and the documents last, because
// posting a document needs the template of its type. The templates leave existing ones alone; the
// documents have no such check.
void loadCancellationDemo(Connection& con)
{
    // Charts differ in whether clients are kept on 4111 or directly on 411, so the choice follows
    // what the chart holds.
    const bool has4111 = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '4111'")).isNull();
    const QString clienti = ledger::DemoPostableAccount(con, has4111 ? QStringLiteral("4111") : QStringLiteral("411")),
                  venituri = ledger::DemoPostableAccount(con, QStringLiteral("707")), tva = ledger::DemoPostableAccount(con, QStringLiteral("4427")),
                  cheltuieli = ledger::DemoPostableAccount(con, QStringLiteral("607")), marfuri = ledger::DemoPostableAccount(con, QStringLiteral("371"));
    // The first view reads a document's own lines, the second the lines of the document it
    // cancels. A cancellation has no lines, so over the first view its template would have nothing
    // to post.
    const QString document = QStringLiteral("_vw_C_Contare_D_Document");
    const QString anulare = QStringLiteral("_vw_C_Contare_D_AnulareDocument");
    // coalesce counts a null amount as zero, so goods without VAT or without cost produce no empty
    // entry.
    const QString hasVat = QStringLiteral("coalesce(ValTVA, 0) <> 0");
    const QString hasCost = QStringLiteral("coalesce(ValCost, 0) <> 0");
    // The sale, and its reversal: the same lines with the sides exchanged.
    const QList<TemplateLine> sale{{QString(), clienti, venituri, QStringLiteral("Valoare"), QStringLiteral("'Vanzare ' + NumarDocument")},
                                   {hasVat, clienti, tva, QStringLiteral("ValTVA"), QStringLiteral("'TVA colectata'")},
                                   {hasCost, cheltuieli, marfuri, QStringLiteral("ValCost"), QStringLiteral("'Descarcare gestiune'")}};
    QList<TemplateLine> reversal;
    for (TemplateLine l : sale) {
        std::swap(l.debit, l.credit);
        l.explicatie = QStringLiteral("'Stornare ' + NumarDocument");
        reversal << l;
    }
    demoTemplate(con, -1005, QStringLiteral("Factura client"), document, sale);
    // Cancellation and return share the reversed lines and differ in the view: a cancellation
    // undoes the whole invoice, a return just the quantities on its own lines.
    demoTemplate(con, 831, QStringLiteral("Anulare factura client"), anulare, reversal);
    demoTemplate(con, 807, QStringLiteral("Retur factura client"), document, reversal);
    // The notes, samples, protocol goods and consumption: back at cost.
    const QList<TemplateLine> atCost{{QString(), marfuri, cheltuieli, QStringLiteral("ValCost"), QStringLiteral("'Reintrare ' + NumarDocument")}};
    // Type 373 gets a template here though no demo document of that type is made below.
    for (const auto& [type, name] : {std::pair{370, "Anulare aviz iesire"}, std::pair{373, "Anulare aviz retur furnizor"},
                                     std::pair{371, "Anulare aviz mostre"}, std::pair{372, "Anulare aviz protocol"},
                                     std::pair{375, "Anulare bon consum"}})
        demoTemplate(con, type, QString::fromLatin1(name), anulare, atCost);
    for (const auto& [type, name] : {std::pair{361, "Retur aviz unitati proprii"}, std::pair{810, "Retur aviz mostre"},
                                     std::pair{809, "Retur aviz protocol"}, std::pair{-110118, "Retur bon consum"}})
        demoTemplate(con, type, QString::fromLatin1(name), document, atCost);
    // Each templated transaction gets its primary document type, mapped
    // with its template, as the ledger's demo transactions have.
    ledger::linkDemoPrimaryTypes(con);
    loadDemoDocuments(con);
}

} // namespace pv::stock
