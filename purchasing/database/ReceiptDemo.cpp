// The demo company's receipts, each gone the road its confirming save goes
// (the same statements and procedures): a supplier invoice that billed ten
// units without receiving them and a NIR that received six; a goods
// invoice; an incoming note taken from a transfer note of another own
// location and another transfer note still waiting; a customs declaration
// clearing one foreign invoice. The goods invoice, the NIR and the incoming
// note post through templates of the demo chart; so do the declaration's
// invoice (the goods against the supplier) and the declaration (the duty and
// the commission into the goods' cost and the import VAT, owed to customs).
#include "purchasing/database/ReceiptDemo.h"

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"
#include "purchasing/database/PurchasingTypes.h"

namespace pv::purchasing {

using pv::db::Connection;
using pv::db::params;
using pv::ledger::NextCounterId;

namespace {

// The account as a template expression: the chart's first analytic when
// the account has analytics.
// The first of the accounts the chart has.
QString postable(Connection& con, const QStringList& symbols)
{
    for (const QString& symbol : symbols) {
        const QVariant leaf = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                        "and (Symbol = :s or Symbol like :p)"),
                                         params({{QStringLiteral("s"), symbol}, {QStringLiteral("p"), QString(symbol + QStringLiteral(".%"))}}));
        if (!leaf.isNull())
            return QLatin1Char('\'') + leaf.toString() + QLatin1Char('\'');
    }
    return QLatin1Char('\'') + symbols.last() + QLatin1Char('\'');
}

void receiptTemplate(Connection& con, int idTipTran, const QString& name, const QList<pv::ledger::DemoTemplateLine>& lines,
                     const QString& view = QStringLiteral("_vw_C_Contare_D_Document"))
{
    if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"), params({{QStringLiteral("t"), idTipTran}}))
             .isNull())
        return;
    // The demo's invoices' note type (the company's first type is not
    // always one of documents: every company holds the salary notes' type).
    pv::ledger::WriteDemoTemplate(con, idTipTran, name, pv::ledger::DemoInvoiceNoteType(con), lines, view);
}

void run(Connection& con, const QString& procedure, qint64 id, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), id);
    for (const auto& e : extra)
        p.set(e.first, e.second);
    con.callProcedure(procedure, p);
}

QString number(Connection& con, const QString& counter)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextNrDoc"), p);
    return p.value(QStringLiteral("@NextId")).toString();
}

struct Head {
    int type, category;
    QVariant partner, workPoint;
    QString numarDocument, numar;
    double value;
    bool confirmed = true;
};

// The description the kind's screen gives its documents (their printed
// title); the declaration and the foreign invoice get theirs below.
QString receiptDemoDescription(int type)
{
    switch (type) {
    case SupplierInvoiceType: return QStringLiteral("Factura furnizor intern");
    case GoodsInvoiceType: return QStringLiteral("Factura furnizor intern marfa");
    case NirType: return QStringLiteral("NIR");
    case IncomingNoteType: return QStringLiteral("Aviz intrare");
    default: return QStringLiteral("Demo");
    }
}

qint64 head(Connection& con, const Head& h)
{
    const qint64 id = NextCounterId(con, QStringLiteral("Document"));
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Descriere, Numar, NumarDocument, ValDocument, "
                               "ValCost, IdOperator, DataIntroducere, DataConfirmare, Curs) values (1, :d, current_date, 0, :k, "
                               ":c, :t, (select min(IdValuta) from _Valuta where Nume = 'RON'), :p, :w, :descr, :n, :nd, :v, :v, "
                               "1, current_date, current_timestamp, 1)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("descr"), receiptDemoDescription(h.type)}, {QStringLiteral("k"), h.confirmed ? 1 : 0}, {QStringLiteral("c"), h.category},
                        {QStringLiteral("t"), h.type}, {QStringLiteral("p"), h.partner}, {QStringLiteral("w"), h.workPoint},
                        {QStringLiteral("n"), h.numar}, {QStringLiteral("nd"), h.numarDocument}, {QStringLiteral("v"), h.value}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                params({{QStringLiteral("x"), NextCounterId(con, QStringLiteral("_C_DocXDocument"))}, {QStringLiteral("d"), id}}));
    return id;
}

void invoiceRows(Connection& con, qint64 id, double base, double vat, const QVariant& declaration = QVariant())
{
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValTVA, BazaImpozitare, ValDePlata, RestDePlata) "
                               "values (1, :d, :t, :b, :p, :p)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("t"), vat}, {QStringLiteral("b"), base},
                        {QStringLiteral("p"), declaration.isNull() ? base + vat : base}}));
    con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata, IdDocumentVamal, Serie) "
                               "values (1, :d, 30, :v, 'DEMO')"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("v"), declaration}}));
}

struct Line {
    QVariant product;
    double quantity, price, vat;
    bool notInStock = false;
};

qint64 line(Connection& con, qint64 document, const Line& l)
{
    const qint64 id = NextCounterId(con, QStringLiteral("ElemDocument"));
    const double value = l.quantity * l.price;
    const auto p = params({{QStringLiteral("l"), id}, {QStringLiteral("d"), document}, {QStringLiteral("p"), l.product},
                           {QStringLiteral("q"), l.quantity}, {QStringLiteral("pr"), l.price}, {QStringLiteral("t"), l.vat},
                           {QStringLiteral("n"), l.notInStock ? 1 : 0}, {QStringLiteral("v"), value},
                           {QStringLiteral("vt"), qRound64(value * l.vat) / 100.0}});
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretCuDisc, PretFaraDisc, ProcDisc, ProcTVA, IdGestiune, Lot, BBD, IsNotStock) values (1, :l, :d, "
                               ":p, :q, :q, :pr, :pr, :pr, 0, :t, 1, 'DEMO', '2030-12-31', :n)"),
                p);
    con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                               "values (1, :l, :v, :vt, :v)"),
                p);
    return id;
}

void post(Connection& con, qint64 id, const QString& procedure = QStringLiteral("_C_ContareDocInTran"))
{
    run(con, procedure, id, {{QStringLiteral("@Tip"), QStringLiteral("D")}});
}

} // namespace

void loadReceiptDemo(Connection& con)
{
    // Goods invoiced before they arrive (327, "Marfuri in curs de
    // aprovizionare", as the supplier invoice posts them) and settlements
    // between units (482) where the chart has them, else the supplier's
    // account.
    const QString marfuri = postable(con, {QStringLiteral("371")}), furnizori = postable(con, {QStringLiteral("401")}),
                  tva = postable(con, {QStringLiteral("4426")}),
                  inCurs = postable(con, {QStringLiteral("327"), QStringLiteral("408"), QStringLiteral("401")}),
                  decontari = postable(con, {QStringLiteral("482"), QStringLiteral("461"), QStringLiteral("401")});
    // Goods enter the stock account of their store or product type.
    const QString stock = QStringLiteral("coalesce(ContStoc, %1)").arg(marfuri);
    receiptTemplate(con, GoodsInvoiceType, QStringLiteral("Factura achizitie marfa"),
                    {{QString(), stock, furnizori, QStringLiteral("Valoare"), QStringLiteral("'Factura marfa ' + NumarDocument")},
                     {QStringLiteral("coalesce(ValTVA, 0) <> 0"), tva, furnizori, QStringLiteral("ValTVA"), QStringLiteral("'TVA deductibila'")}});
    // The NIR brings in what an invoice billed while it was on its way.
    receiptTemplate(con, NirType, QStringLiteral("NIR"),
                    {{QString(), stock, inCurs, QStringLiteral("ValCost"), QStringLiteral("'NIR ' + NumarDocument")}});
    receiptTemplate(con, IncomingNoteType, QStringLiteral("Aviz intrare"),
                    {{QString(), stock, decontari, QStringLiteral("ValCost"), QStringLiteral("'Aviz intrare ' + NumarDocument")}});
    // The declaration: the customs duty and commission raise the goods'
    // cost and, with the import VAT paid at customs, are owed to the
    // customs office (446); the goods against the supplier are each
    // invoice's own posting.
    const QString vama = postable(con, {QStringLiteral("446")});
    receiptTemplate(con, CustomsDeclarationType, QStringLiteral("DVI"),
                    {{QString(), marfuri, vama, QStringLiteral("TaxaVamala"), QStringLiteral("'Taxe vamale DVI ' + NumarDocument")},
                     {QString(), marfuri, vama, QStringLiteral("ComisionVamal"), QStringLiteral("'Comision vamal DVI ' + NumarDocument")},
                     {QString(), tva, vama, QStringLiteral("TVAVamal"), QStringLiteral("'TVA import DVI ' + NumarDocument")}},
                    QStringLiteral("_vw_C_Contare_D_DVI"));
    ledger::linkDemoPrimaryTypes(con);

    const QVariant product = con.scalar(QStringLiteral("select max(IdProdus) from _Produs where IsActiv = 1 and coalesce(IsServici, 0) = 0"));
    const db::ResultSet supplier = con.select(QStringLiteral(
        "select F.IdFirma, min(P.IdPunctLucru) from _Firma F left join _PunctLucru P on P.IdFirma = F.IdFirma "
        "where F.IsFurnizor = 1 and F.IsActiv = 1 group by F.IdFirma order by coalesce(F.IsExtern, 0), F.IdFirma"));
    if (product.isNull() || supplier.isEmpty())
        return;
    const QVariant firm = supplier.rows[0][0], point = supplier.rows[0][1];
    // The documents are dated today, at the standard rate in force today;
    // the VAT of a value in whole bani as each line has it.
    const int rate = ledger::StandardVatRate(con.scalar(QStringLiteral("select current_date")).toDate());
    auto vatOf = [rate](double value) { return qRound64(value * rate) / 100.0; };

    // Ten billed out of stock, six received by a NIR.
    const qint64 billed = head(con, {SupplierInvoiceType, IncomingCategory, firm, point, QStringLiteral("FD-101"),
                                     number(con, QStringLiteral("NumarFactFurnInt")), 40 + vatOf(40)});
    const qint64 billedLine = line(con, billed, {product, 10, 4, double(rate), true});
    invoiceRows(con, billed, 40, vatOf(40));
    // A confirmed invoice of the demo is posted, as its screen would.
    post(con, billed, QStringLiteral("_C_ContareDocInTranFacturaIntrare"));
    const qint64 nir = head(con, {NirType, IncomingCategory, firm, point, QString(), QString(), 24});
    const QString nirNumber = number(con, QStringLiteral("NrPVReceptie"));
    con.execute(QStringLiteral("update _Document set Numar = :n, NumarDocument = :n where IdDocument = :d"),
                params({{QStringLiteral("n"), nirNumber}, {QStringLiteral("d"), nir}}));
    const qint64 received = line(con, nir, {product, 6, 4, double(rate)});
    con.execute(QStringLiteral("insert into _ElemDocumentXElemDocument (IdSpatiu, IdElemDocument, IdSpatiuChild, IdElemDocumentChild, Tip) "
                               "values (1, :p, 1, :c, 'NIR')"),
                params({{QStringLiteral("p"), billedLine}, {QStringLiteral("c"), received}}));
    run(con, QStringLiteral("_VerificaReceptieNIR"), nir);
    run(con, QStringLiteral("_DoTranDoc"), nir);
    run(con, QStringLiteral("_DoStocTranIn"), nir);
    post(con, nir, QStringLiteral("_C_ContareDocInTranFacturaIntrare"));
    run(con, QStringLiteral("_SaveCreditDocumentIntrare"), nir, {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});

    // A goods invoice, wholly in stock.
    const qint64 goods = head(con, {GoodsInvoiceType, IncomingCategory, firm, point, QStringLiteral("FM-7"),
                                    number(con, QStringLiteral("NumarFactFurnInt")), 25 + vatOf(25)});
    line(con, goods, {product, 5, 5, double(rate)});
    invoiceRows(con, goods, 25, vatOf(25));
    con.execute(QStringLiteral("update _FacturaIn set NrPVReceptie = :n where IdDocument = :d"),
                params({{QStringLiteral("n"), number(con, QStringLiteral("NrPVReceptie"))}, {QStringLiteral("d"), goods}}));
    post(con, goods);
    run(con, QStringLiteral("_SaveCreditDocumentIntrare"), goods, {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});

    // Transfer notes from another own location to this one's work point:
    // one taken in by a confirmed incoming note, one still waiting.
    const QVariant own = con.scalar(QStringLiteral("select cast(trim(Valoare) as integer) from _Initializari where Nume = 'HostIdFirma'"));
    const QVariant ownPoint = con.scalar(QStringLiteral("select IdPunctLucru from _PunctLucruPropriu where IdSpatiu = 1"));
    const QVariant sendingPoint = con.scalar(QStringLiteral("select min(IdPunctLucru) from _PunctLucru where IdFirma = :f"),
                                             params({{QStringLiteral("f"), own}}));
    if (!own.isNull() && !ownPoint.isNull()) {
        for (int n : {1, 2})
            con.execute(QStringLiteral("insert into _AvizTransfer (IdSpatiu, IdAviz, Numar, Serie, DataDocument, IdPunctLucru, "
                                       "IdPunctLucruSursa, IsPrelucrat) values (2, :a, :n, 'TR', current_date, :p, :s, 0)"),
                        params({{QStringLiteral("a"), 90000 + n}, {QStringLiteral("n"), QStringLiteral("TR-%1").arg(n)},
                                {QStringLiteral("p"), ownPoint}, {QStringLiteral("s"), sendingPoint}}));
        for (int n : {1, 2})
            con.execute(QStringLiteral("insert into _ElemAvizTransfer (IdSpatiu, IdElemAviz, IdAviz, IdProdus, BBD, Lot, CantDoc, PretDoc) "
                                       "values (2, :e, :a, :p, '2031-06-30', 'TR', 2, 3)"),
                        params({{QStringLiteral("e"), 90000 + n}, {QStringLiteral("a"), 90000 + n}, {QStringLiteral("p"), product}}));
        const qint64 note = head(con, {IncomingNoteType, IncomingCategory, own, sendingPoint, QStringLiteral("TR-1"),
                                       number(con, QStringLiteral("NumarAvizIntrare")), 6});
        con.execute(QStringLiteral("insert into _AvizIn (IdSpatiu, IdDocument, Serie, NrPVReceptie, IdSpatiuImport, IdAvizImport) "
                                   "values (1, :d, 'TR', :n, 2, 90001)"),
                    params({{QStringLiteral("d"), note}, {QStringLiteral("n"), number(con, QStringLiteral("NrPVReceptieAviz"))}}));
        const qint64 taken = line(con, note, {product, 2, 3, double(rate)});
        con.execute(QStringLiteral("update _ElemAvizTransfer set IdSpatiuIntrare = 1, IdElemDocumentIntrare = :l where IdElemAviz = 90001"),
                    params({{QStringLiteral("l"), taken}}));
        run(con, QStringLiteral("_DoTranDocAvizIn"), note);
        run(con, QStringLiteral("_DoStocTranIn"), note);
        post(con, note);
    }

    // A customs declaration clearing one foreign invoice: 10 at 5.00, duty
    // 10 %, commission 2 %, import VAT at the standard rate of 56.
    const qint64 declaration = head(con, {CustomsDeclarationType, CustomsDeclarationCategory, firm, point,
                                          QStringLiteral("DVI-2026-1"), number(con, QStringLiteral("DVI")), 50});
    con.execute(QStringLiteral("update _Document set Descriere = 'DVI' where IdDocument = :d"), params({{QStringLiteral("d"), declaration}}));
    con.execute(QStringLiteral("insert into _DocumentVamal (IdSpatiu, IdDocument, ValTotFacturi, ValTransport, ComisionVamal, TaxeVamale) "
                               "values (1, :d, 50, 0, 1, 5)"),
                params({{QStringLiteral("d"), declaration}}));
    const qint64 foreign = head(con, {ForeignInvoiceType, IncomingCategory, firm, point, QStringLiteral("EXT-55"),
                                      number(con, QStringLiteral("NumarFactFurnExt")), 50});
    con.execute(QStringLiteral("update _Document set Descriere = 'Factura furnizor extern' where IdDocument = :d"),
                params({{QStringLiteral("d"), foreign}}));
    invoiceRows(con, foreign, 50, vatOf(56), declaration);
    con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) values (1, :d, 1, :f)"),
                params({{QStringLiteral("d"), declaration}, {QStringLiteral("f"), foreign}}));
    const qint64 cleared = line(con, foreign, {product, 10, 5, double(rate)});
    con.execute(QStringLiteral("insert into _ElemDocumentVamal (IdSpatiu, IdElemDocument, ProcTaxaVamala, ProcComisionVamal) "
                               "values (1, :l, 10, 2)"),
                params({{QStringLiteral("l"), cleared}}));
    run(con, QStringLiteral("_DoTranDoc"), foreign);
    run(con, QStringLiteral("_DoStocTranIn"), foreign);
    run(con, QStringLiteral("_SaveCreditDocumentIntrare"), foreign, {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
    // Each invoice posts its goods, the declaration its customs amounts.
    post(con, foreign, QStringLiteral("_C_ContareDocInTranFacturaIntrare"));
    post(con, declaration);
}

} // namespace pv::purchasing
