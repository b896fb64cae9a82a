// The client service invoices' and client contracts' procedures:
//   client invoices      _DoDocFinanciarIncasare (the collections entered on
//                        an invoice as financial documents, and what is
//                        left to pay after them),
//                        _C_CloneazaFacturaMultiplu (a copy at a date and rate),
//                        _IMP_FacturaClientServicii (the invoices of a CSV file)
//   contracts            _C_GenereazaFacturaDinContract (one contract's invoice),
//                        _facturiContract_incasari (a contract's invoices),
//                        _rpt_ContractLicentaKestravin (a contract document's values)
#include <QDate>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "framework/documents/database/DocumentKinds.h"
#include "framework/documents/database/DocumentProcedures.h"
#include "ledger/database/InvoiceMoneyDocuments.h"
#include "platform/db/Money.h"
#include "sales/database/SalesInvoiceCopy.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/database/SalesProcedureGroups.h"
#include "sales/database/ServiceContractIds.h"

namespace pv::sales {

using pv::database::procedures::def;
using pv::database::procedures::documentKeyParams;
using pv::database::procedures::in;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::params;

namespace contractprocs {

// A null counts as zero, so callers cannot tell a missing amount from 0: an absent @Curs keeps the
// source's prices and an absent contract rate becomes 1. A variant already holding Money is taken
// as it is. Anything else passes through double.
Money moneyOf(const QVariant& v)
{
    if (v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}
// Wraps the amount as Money rather than double, so it is bound with its own type, and moneyOf
// would read it back through its direct branch.
QVariant moneyValue(Money m) { return QVariant::fromValue(m); }

// The one description of the collections table, built at the first call and kept for the life of
// the program. The confirmed save and the reversal step both use it, so documents are written and
// taken back by the same table and letter. Change it for one and the other follows.
const ledger::InvoiceMoneyRows& typedCollections()
{
    static const ledger::InvoiceMoneyRows rows{QStringLiteral("_FacturaXIncasare"), QLatin1Char('I')};
    return rows;
}

// _DoDocFinanciarIncasare: each collection typed on a confirmed client
// invoice becomes a confirmed incoming financial document of the client
// under the collection's own id, of its kind (the first kind offered when
// none was picked), dated and numbered as typed, and posted as financial
// documents are (cash or bank against the client); a collection removed
// from the invoice takes its document and notes with it. The invoice's
// remaining due follows the collections. Run at every confirmed save, it
// leaves one document, posted once, per collection.
void collectionsOfInvoice(ProcCall& call)
{
    Connection& con = call.connection();
    // The names s and d must match the placeholders in each statement below, because the same set
    // is bound to all of them.
    const auto key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
    pv::database::procedures::requireConfirmedDocument(con, key.value(QStringLiteral("s")), key.value(QStringLiteral("d")));
    // This comes before anything is written: a single row of zero or less refuses the whole save,
    // not just that row.
    if (con.scalar(QStringLiteral("select count(*) from _FacturaXIncasare where IdSpatiu = :s and IdDocument = :d and Valoare <= 0"), key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Introduceti o valoare pozitiva!"));
    // The kind marked as default ranks first, and ties go by name. With no default marked, the
    // alphabetically first kind is used.
    const QVariant firstKind =
        con.scalar(QStringLiteral("select IdTipDoc from _vw_TipIncasare order by IsDefault desc, Denumire limit 1"));
    ledger::writeInvoiceMoneyDocuments(con, key, typedCollections(), firstKind);
    // The remaining due is computed afresh from ValDePlata instead of being lowered by each
    // collection, so repeated saves give the same figure. With 500 to pay and collections of 200
    // and 100 it becomes 200. With no collections the sum is null, coalesce makes it 0, and the
    // full 500 stays open.
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata - coalesce((select sum(X.Valoare) "
                               "from _FacturaXIncasare X where X.IdSpatiu = _Factura.IdSpatiu and X.IdDocument = _Factura.IdDocument), 0) "
                               "where IdSpatiu = :s and IdDocument = :d"),
                key);
}

// _DoDocFinClientMinus: the financial side of a negative invoice (a credit
// to the client). The screen checks the collections typed on an invoice
// only while something is owed, so here a negative invoice refuses them:
// a collection against a credit would leave the client owed more than the
// invoice gives back. What stays open is the whole credit, for the
// allocations. The invoice must be there and confirmed in this save.
void negativeInvoiceFinance(ProcCall& call)
{
    Connection& con = call.connection();
    const auto key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
    // The inner join means a document without its _Factura row is reported as not existing, just
    // like one missing altogether.
    const db::ResultSet head = con.select(QStringLiteral("select D.IsConfirmat, F.ValDePlata from _Document D inner join _Factura F "
                                                         "on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                                         "where D.IdSpatiu = :s and D.IdDocument = :d"),
                                          key);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (head.rows[0][0].toInt() != 1)
        throw DbError(QStringLiteral("Documentul nu este confirmat!"));
    // Zero and positive invoices leave here with nothing changed. Their remaining due is the
    // business of collectionsOfInvoice.
    if (moneyOf(head.rows[0][1]) >= Money())
        return;
    // The number of rows decides, not their sum: one typed collection of whatever value refuses
    // the credit.
    if (con.scalar(QStringLiteral("select count(*) from _FacturaXIncasare where IdSpatiu = :s and IdDocument = :d"), key).toInt() > 0)
        throw DbError(QStringLiteral("Valoarea incasarilor este mai mare decat valoarea facturii!"));
    // The remaining due keeps the minus sign: an invoice of -300 stays open at -300.
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata where IdSpatiu = :s and IdDocument = :d"), key);
}

// A copy of a service invoice dated @DataDocument. With a rate above 0 the
// copy is at that rate: its lines with a currency price are priced again
// from it (rate x currency price); 0 keeps the source's prices.
void cloneServiceInvoice(ProcCall& call)
{
    using namespace invoiceprocs;
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 source = call.inInt(QStringLiteral("@IdDocument"));
    // The head is read before anything is copied, and its type is passed on, so the copy keeps the
    // type of its source instead of a fixed one.
    const HeadState head = lockHead(con, spatiu, source);
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), source}});
    CopyPlan plan;
    plan.type = head.type;
    // The category is not taken from the head state but read from the source document, so that
    // type and category both follow the source.
    plan.category = con.scalar(QStringLiteral("select IdCategTran from _Document where IdSpatiu = :s and IdDocument = :d"), key).toInt();
    const QVariant date = call.in(QStringLiteral("@DataDocument"));
    // A null or invalid date falls back to the database's current date, not to the clock of the
    // machine running this code.
    plan.date = date.isNull() || !date.isValid() ? con.scalar(QStringLiteral("select current_date")) : date;
    // copyDocument makes the new document and its lines. What follows only adds the currency
    // details and, with a rate, the new prices, so it needs the id returned here.
    const qint64 id = copyDocument(con, spatiu, source, plan);
    // The lines' currency prices and rates go with them (same order).
    const auto from = con.select(QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d "
                                                "order by IdElemDocument"),
                                 key);
    const auto to = con.select(QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :n "
                                              "order by IdElemDocument"),
                               params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), id}}));
    const Money rate = moneyOf(call.in(QStringLiteral("@Curs")));
    // The loop ends with the shorter list, so a difference in line counts never reads past the end
    // of either.
    for (int i = 0; i < from.rows.size() && i < to.rows.size(); ++i) {
        const auto lp = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), from.rows[i][0]}, {QStringLiteral("n"), to.rows[i][0]}});
        // Being an insert from a select, this adds nothing when the source line has no
        // _ElemDocumentEx row. The currency price read further down is then null and the line
        // keeps its copied price.
        con.execute(QStringLiteral("insert into _ElemDocumentEx (IdSpatiu, IdElemDocument, IdTipDeductibilitate, PretValuta, Curs) "
                                   "select IdSpatiu, :n, IdTipDeductibilitate, PretValuta, Curs from _ElemDocumentEx "
                                   "where IdSpatiu = :s and IdElemDocument = :e"),
                    lp);
        // The test stands after the insert on purpose: without a rate the copy still needs the
        // source's currency price and rate on its lines.
        if (rate <= Money())
            continue;
        // This reads the row just inserted for the copy (:n), not the source's row, so the insert
        // must come first.
        const QVariant currencyPrice = con.scalar(QStringLiteral("select PretValuta from _ElemDocumentEx where IdSpatiu = :s "
                                                                 "and IdElemDocument = :n"),
                                                  lp);
        // A line without a currency price was priced directly in the document's currency.
        // Multiplying by the rate would turn its price into zero, so it is left alone.
        if (currencyPrice.isNull() || moneyOf(currencyPrice) == Money())
            continue;
        // A currency price of 20 at a rate of 5 gives 100. With a line discount of 10 percent, the
        // update below stores 100 in PretDoc and PretFaraDisc and 90 in PretCuDisc.
        const Money price = moneyOf(currencyPrice) * rate;
        db::Params up = lp;
        up.set(QStringLiteral("p"), moneyValue(price));
        up.set(QStringLiteral("r"), moneyValue(rate));
        // Only lines priced again take the new rate. The others keep the rate copied from their
        // source.
        con.execute(QStringLiteral("update _ElemDocumentEx set Curs = :r where IdSpatiu = :s and IdElemDocument = :n"), up);
        con.execute(QStringLiteral("update _ElemDocument set PretDoc = :p, PretFaraDisc = :p, "
                                   "PretCuDisc = :p * (100 - coalesce(ProcDisc, 0)) / 100 where IdSpatiu = :s and IdElemDocument = :n"),
                    up);
    }
    // The document's own rate changes whenever a rate was given, even if no line had a currency
    // price.
    if (rate > Money())
        con.execute(QStringLiteral("update _Document set Curs = :r where IdSpatiu = :s and IdDocument = :n"),
                    params({{QStringLiteral("r"), moneyValue(rate)}, {QStringLiteral("s"), spatiu}, {QStringLiteral("n"), id}}));
    // The new id goes back through @IdDocumentNew, which is registered as an input and output
    // parameter for this purpose.
    call.setOut(QStringLiteral("@IdDocumentNew"), id);
}

// All the reading and writing is done by importInvoicesOf. This handler only supplies the type and
// category, the same two constants that generateFromContract writes on its invoices.
void importServiceInvoices(ProcCall& call)
{
    invoiceprocs::importInvoicesOf(call, {TipFacturaServicii, CategFacturaServicii, "Factura client servicii", true,
                                          QStringLiteral("Comentariu")});
}

// One contract's invoice at @DataFactura: an unconfirmed client service
// invoice of the contract's lines in force at that date, linked to the
// contract (in its own location), with the contract's cost centres on
// every line; the contract's next invoicing date moves on by its frequency
// (months, one when not set). A cancelled contract, one without a work
// point or without lines to invoice, and a second invoice of the same
// contract at the same date are refused.
void generateFromContract(ProcCall& call)
{
    using namespace invoiceprocs;
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 contract = call.inInt(QStringLiteral("@IdContract"));
    // toDate drops any time of day, and a missing or unreadable value gives an invalid date, which
    // is refused before the contract is touched.
    const QDate date = call.in(QStringLiteral("@DataFactura")).toDate();
    if (!date.isValid())
        throw DbError(QStringLiteral("Introduceti data facturii!"));
    // Midnight of the invoicing day is used for both the stored document date and the duplicate
    // check, which compares for equality. A time of day in either would let a second invoice for
    // the same day through.
    const QDateTime day(date, QTime(0, 0));
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("c"), contract}});
    // The contract is locked for the generation: two sessions generating
    // the same contract take turns, and the second finds the first's invoice.
    if (con.execute(QStringLiteral("update _ContractPartener set IdContract = IdContract where IdSpatiu = :s and IdContract = :c "
                                   "and IsClient = 1"),
                    key)
        != 1)
        throw DbError(QStringLiteral("Contractul %1 nu exista!").arg(contract));
    const auto head = con.select(QStringLiteral("select Numar, IsAnulat, IdPartener, IdPunctLucru, IdValuta, Curs, TermenPlata, "
                                                "ProcDiscFact, IdAgentLivrari, Frecventa, DataIncepereFacturare, Comentariu, "
                                                "F.Nume from _ContractPartener CP left join _Firma F on F.IdFirma = CP.IdPartener "
                                                "where CP.IdSpatiu = :s and CP.IdContract = :c"),
                                 key);
    // The first row can be read without a check, since the update above has just matched this
    // contract. The join to _Firma is a left one, so a partner without a firm row does not remove
    // it.
    const auto& h = head.rows[0];
    const QString numar = h[0].toString();
    if (h[1].toInt() != 0)
        throw DbError(QStringLiteral("Contractul %1 este anulat!").arg(numar));
    if (h[2].isNull() || h[3].isNull())
        throw DbError(QStringLiteral("Contractul %1 nu are partener sau punct de lucru!").arg(numar));
    db::Params dk = key;
    dk.set(QStringLiteral("dt"), day);
    // Cancelled invoices are not counted, so after cancelling an invoice the contract can be
    // invoiced again for the same date. Unconfirmed ones do count.
    if (con.scalar(QStringLiteral("select count(*) from _FacturaOut FO inner join _Document D on D.IdSpatiu = FO.IdSpatiu "
                                  "and D.IdDocument = FO.IdDocument where FO.IdSpatiuContractClient = :s and FO.IdContractClient = :c "
                                  "and D.IsAnulat = 0 and D.DataDocument = :dt"),
                   dk)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Contractul %1 are deja o factura la data %2!").arg(numar, date.toString(QStringLiteral("dd/MM/yyyy"))));
    // Both ends of a line's period are inclusive and a null end is open. A line from 1 March to 31
    // March is invoiced on 31 March but not on 1 April. A line without a price is left out, while
    // one priced at 0 is kept. A null or zero quantity also leaves the line out.
    const auto lines = con.select(QStringLiteral("select IdProdus, CantDoc, PretDoc, ProcDisc, ProcTVA, Descriere, CodTVA, IdTipArticol "
                                                 "from _ElemContractPartener where IdSpatiu = :s and IdContract = :c "
                                                 "and PretDoc is not null and coalesce(CantDoc, 0) > 0 "
                                                 "and (DataInceput is null or DataInceput <= :dt) "
                                                 "and (DataSfarsit is null or DataSfarsit >= :dt) order by IdElemContract"),
                                  dk);
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Contractul %1 nu are linii de facturat la data %2!").arg(numar, date.toString(QStringLiteral("dd/MM/yyyy"))));
    // A null, zero or negative contract rate becomes 1, and a rate of exactly 1 means the
    // contract's prices are already in the document's currency.
    const Money rate = moneyOf(h[5]) > Money() ? moneyOf(h[5]) : Money::fromInt(1);
    const bool currency = rate != Money::fromInt(1);
    const Money discFact = moneyOf(h[7]);
    const int term = h[6].toInt();
    // The document id is taken only after the refusals above, so a contract that cannot be
    // invoiced uses up no number.
    const qint64 id = nextId(con, QStringLiteral("Document"));
    // Lines are priced into memory first, because the document and invoice rows are inserted
    // before the lines and need the totals.
    struct Line {
        QVariant product, description, code, articleType;
        Money quantity, price, currencyPrice, disc, vatRate;
    };
    QList<Line> made;
    Money base, vat, vatPayable, discount;
    for (const auto& r : lines.rows) {
        // The values follow the order of the struct's members. Several neighbours share a type, so
        // swapping two of them, such as discount and VAT rate, would still compile and give wrong
        // amounts.
        Line l{r[0], r[5], r[6], r[7], moneyOf(r[1]), moneyOf(r[2]), Money(), moneyOf(r[3]), moneyOf(r[4])};
        // The contract's price is kept as the currency price before it is converted. A price of
        // 100 at a rate of 4.5 becomes 450, with 100 kept for PretValuta.
        if (currency) {
            l.currencyPrice = l.price;
            l.price = l.price * rate;
        }
        const Money net = LineNet(l.quantity, l.price, l.disc, discFact);
        base += net;
        // The discount total is what the line would cost with no discount minus its net, so it
        // covers both the line's and the invoice's discount.
        discount += LineNet(l.quantity, l.price, Money(), Money()) - net;
        const Money lineVat = PercentOf(net, l.vatRate);
        vat += lineVat;
        // VAT on codes starting with TI, in upper or lower case, is shown on the invoice but not
        // charged. A net of 100 with VAT of 19 under such a code adds 19 to ValTVA but only 100 to
        // the amount to pay. Under other codes it adds 119.
        if (!l.code.toString().startsWith(QLatin1String("TI"), Qt::CaseInsensitive))
            vatPayable += lineVat;
        made << l;
    }
    const Money toPay = base + vatPayable;
    // One set of parameters serves the four head inserts below, so a value such as the date or the
    // amount to pay is the same in each table.
    db::Params hp;
    hp.set(QStringLiteral("s"), spatiu);
    hp.set(QStringLiteral("d"), id);
    hp.set(QStringLiteral("dt"), day);
    hp.set(QStringLiteral("t"), TipFacturaServicii);
    hp.set(QStringLiteral("cat"), CategFacturaServicii);
    // A contract without a currency is invoiced in RON, taking the lowest id if several rows carry
    // that name.
    hp.set(QStringLiteral("v"), h[4].isNull() ? con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) = 'RON'")) : h[4]);
    hp.set(QStringLiteral("f"), h[2]);
    hp.set(QStringLiteral("pl"), h[3]);
    hp.set(QStringLiteral("pn"), h[12].toString().left(100));
    hp.set(QStringLiteral("val"), moneyValue(toPay));
    hp.set(QStringLiteral("r"), moneyValue(rate));
    hp.set(QStringLiteral("cm"), h[11]);
    hp.set(QStringLiteral("b"), moneyValue(base));
    hp.set(QStringLiteral("vt"), moneyValue(RoundCents(vat)));
    hp.set(QStringLiteral("dsc"), moneyValue(discount));
    hp.set(QStringLiteral("pd"), moneyValue(discFact));
    hp.set(QStringLiteral("term"), term);
    // A contract without a payment term has a term of 0, so the invoice falls due on its own date.
    // A term of 30 on 1 March gives 31 March.
    hp.set(QStringLiteral("due"), QDateTime(date.addDays(term), QTime(0, 0)));
    hp.set(QStringLiteral("ag"), h[8]);
    hp.set(QStringLiteral("c"), contract);
    // IsConfirmat is written as 0, so the collection procedures above refuse this invoice until it
    // has been confirmed.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, ValDocument, Curs, Comentariu, "
                               "DataIntroducere, ValCost) values (:s, :d, :dt, 0, 0, :cat, :t, :v, :f, :pl, :pn, "
                               "'Factura client servicii', :val, :r, :cm, getdate(), 0)"),
                hp);
    // The same amount goes into ValDePlata and RestDePlata, since nothing has been collected yet
    // on a new invoice.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValDiscTot, BazaImpozitare, ValTVA, "
                               "ValDePlata, RestDePlata, IsDiscInPret, IsDiscFactInPret, HasCreditNote) values (:s, :d, :pd, :dsc, "
                               ":b, :vt, :val, :val, 0, 0, 0)"),
                hp);
    // The contract id and its location stored here are the only link back to the contract. The
    // duplicate check above and invoicesOfContract both search by these two columns.
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdAgentLivrari, DataLivrare, TermenPlata, "
                               "DataPlataLim, IdContractClient, IdSpatiuContractClient) values (:s, :d, :ag, :dt, :term, :due, :c, :s)"),
                hp);
    con.execute(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) values (:s, :d, :dt)"), hp);
    // Only the first row is used below, so a contract is expected to have a single set of four
    // centres.
    const auto centres = con.select(QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4 "
                                                   "from _ContractPartenerXCentruCost where IdSpatiu = :s and IdContractPartener = :c"),
                                    key);
    // A row whose four centres are all null counts as having none, so no empty allocations are
    // written.
    bool hasCentres = false;
    if (!centres.isEmpty())
        for (const QVariant& v : centres.rows[0])
            hasCentres = hasCentres || !v.isNull();
    // The ids for all lines are taken in one block. The counter starts one below the first because
    // the loop raises it before use: a block starting at 500 for three lines gives 500, 501 and
    // 502.
    qint64 line = takeIds(con, QStringLiteral("ElemDocument"), made.size()) - 1;
    for (const Line& l : made) {
        ++line;
        // The unit price after the line's own discount only. The invoice's discount is passed as
        // zero here because it is held once, in ProcDiscFact on the invoice.
        const Money cuDisc = LineNet(Money::fromInt(1), l.price, l.disc, Money());
        db::Params lp;
        lp.set(QStringLiteral("s"), spatiu);
        lp.set(QStringLiteral("e"), line);
        lp.set(QStringLiteral("d"), id);
        lp.set(QStringLiteral("p"), l.product);
        lp.set(QStringLiteral("q"), moneyValue(l.quantity));
        lp.set(QStringLiteral("pr"), moneyValue(l.price));
        lp.set(QStringLiteral("pd"), moneyValue(l.disc));
        lp.set(QStringLiteral("cd"), moneyValue(cuDisc));
        lp.set(QStringLiteral("tv"), moneyValue(l.vatRate));
        lp.set(QStringLiteral("ds"), l.description);
        lp.set(QStringLiteral("ct"), l.code);
        lp.set(QStringLiteral("ta"), l.articleType);
        // PretValuta stays null when no conversion took place. cloneServiceInvoice relies on this:
        // it prices again only lines that have a currency price.
        lp.set(QStringLiteral("pv"), currency ? moneyValue(l.currencyPrice) : QVariant());
        lp.set(QStringLiteral("r"), moneyValue(rate));
        // The document quantity and the quantity receive the same value, as do the price and the
        // price before discount. IsNotStock is 1 on every line made here.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                                   "ProcDisc, ProcTVA, PretFaraDisc, PretCuDisc, Descriere, IsNotStock) values (:s, :e, :d, :p, :q, "
                                   ":q, :pr, :pd, :tv, :pr, :cd, :ds, 1)"),
                    lp);
        con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA, IdTipArticol) "
                                   "values (:s, :e, :ct, :ta)"),
                    lp);
        con.execute(QStringLiteral("insert into _ElemDocumentEx (IdSpatiu, IdElemDocument, PretValuta, Curs) values (:s, :e, :pv, :r)"),
                    lp);
        // Each line gets one allocation row carrying its whole quantity and value, with up to four
        // centres side by side in it. The value is not split between the centres.
        if (hasCentres) {
            db::Params cp = lp;
            cp.set(QStringLiteral("x"), nextId(con, QStringLiteral("ElemDocumentXCentruCost")));
            for (int i = 0; i < 4; ++i)
                cp.set(QStringLiteral("c%1").arg(i + 1), centres.rows[0][i]);
            cp.set(QStringLiteral("val"), moneyValue(RoundCents(l.quantity * cuDisc)));
            con.execute(QStringLiteral("insert into _ElemDocumentXCentruCost (IdSpatiu, IdElemDocumentXCentruCost, IdElemDocument, Cant, "
                                       "Valoare, IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4) values (:s, :x, :e, :q, "
                                       ":val, :c1, :c2, :c3, :c4)"),
                        cp);
        }
    }
    registerPrimary(con, spatiu, id, spatiu);
    // The next invoicing date: one period after the one invoiced now.
    const QDate current = h[10].isNull() ? date : h[10].toDate();
    // A null, zero or negative frequency counts as one month.
    const int months = h[9].toInt() > 0 ? h[9].toInt() : 1;
    db::Params np = key;
    // The later of the two dates moves on, so invoicing an earlier date never pulls the schedule
    // back. With a next date of 1 March and a frequency of 1, an invoice dated 1 February gives 1
    // April, and one dated 10 May gives 10 June. A day the target month lacks becomes its last
    // day.
    np.set(QStringLiteral("n"), QDateTime((current > date ? current : date).addMonths(months), QTime(0, 0)));
    con.execute(QStringLiteral("update _ContractPartener set DataIncepereFacturare = :n where IdSpatiu = :s and IdContract = :c"), np);
    // The caller gets the key of the new invoice as a single row.
    call.setResult(oneRow({{QStringLiteral("IdSpatiu"), spatiu}, {QStringLiteral("IdDocument"), id}}));
}

// The invoices of a contract in its own location, each with its collections
// entered on it as text.
void invoicesOfContract(ProcCall& call)
{
    Connection& con = call.connection();
    const auto key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("c"), call.inInt(QStringLiteral("@idContract"))}});
    // The select reserves Plati as a text column that the loop fills in. The loop reads columns by
    // position (0 the document, 4 its location, 5 Plati), so a change to the select list must be
    // carried through below.
    db::ResultSet rs = con.select(QStringLiteral("select D.IdDocument, D.NumarDocument, D.DataDocument, D.ValDocument, D.IdSpatiu, "
                                                 "cast('' as varchar(8000)) as Plati from _Document D inner join _FacturaOut FO "
                                                 "on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
                                                 "where FO.IdSpatiuContractClient = :s and FO.IdContractClient = :c and D.IsAnulat = 0 "
                                                 "order by D.DataDocument, D.IdDocument"),
                                  key);
    for (auto& row : rs.rows) {
        QStringList paid;
        // One query runs per invoice, using the row's own location and document id. An invoice
        // without collections ends with an empty text.
        for (const auto& p : con.select(QStringLiteral("select NumarDocument, DataDocument, Valoare from _FacturaXIncasare "
                                                       "where IdSpatiu = :s and IdDocument = :d order by IdDocumentFinanciar"),
                                        params({{QStringLiteral("s"), row[4]}, {QStringLiteral("d"), row[0]}}))
                                 .rows)
            paid << QStringLiteral("%1 %2: %3").arg(p[0].toString(), p[1].toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                                    moneyOf(p[2]).toString(2));
        // Entries are joined in the form "15 05/03/2024: 150.00; 16 20/03/2024: 80.00" and cut at
        // 8000 characters, the width declared for the column in the select.
        row[5] = paid.join(QStringLiteral("; ")).left(8000);
    }
    call.setResult(rs);
}

// The values of a contract's document: the company's and the client's
// names, addresses, registration, bank, the contract's number, dates and
// value.
void contractDocumentValues(ProcCall& call)
{
    Connection& con = call.connection();
    const auto key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("c"), call.inInt(QStringLiteral("@IdContract"))}});
    // The same query serves the company and the client, and its columns are read by position
    // through s and k below. The bank account marked as default is preferred, then the one with
    // the highest id. The left join keeps a firm that has no address.
    const QString firm = QStringLiteral(
        "select F.Nume, F.CodFiscal, F.RegCom, A.Adresa, A.Fax, A.Persoana, "
        "(select CB.NrCont from _ContBanca CB where CB.IdFirma = F.IdFirma order by CB.IsImplicit desc, CB.IdContBanca desc limit 1), "
        "(select B.Nume from _ContBanca CB inner join _Banca B on B.IdBanca = CB.IdBanca where CB.IdFirma = F.IdFirma "
        "order by CB.IsImplicit desc, CB.IdContBanca desc limit 1) "
        "from _Firma F left join _Adresa A on A.IdAdresa = F.IdAdresa where F.IdFirma = :f");
    const auto contract = con.select(QStringLiteral("select IdContract, Numar, DataContract, StartDate, EndDate, ValDePlata, IdPartener, "
                                                    "IdPunctLucru from _ContractPartener where IdSpatiu = :s and IdContract = :c"),
                                     key);
    if (contract.isEmpty())
        throw DbError(QStringLiteral("Contractul %1 nu exista!").arg(call.inInt(QStringLiteral("@IdContract"))));
    const auto& c = contract.rows[0];
    // The company's own firm id is kept as text among the settings, so it is trimmed and cast
    // before being used as a key.
    const QVariant hostId = con.scalar(QStringLiteral("select cast(trim(Valoare) as integer) from _Initializari where upper(Nume) = 'HOSTIDFIRMA'"));
    const auto self = con.select(firm, params({{QStringLiteral("f"), hostId}}));
    const auto client = con.select(firm, params({{QStringLiteral("f"), c[6]}}));
    // The address of the contract's work point, separate from the client's own address. It is null
    // when the contract has no work point.
    const QVariant pointAddress = con.scalar(QStringLiteral("select A.Adresa from _PunctLucru P left join _Adresa A on A.IdAdresa = P.IdAdresa "
                                                            "where P.IdPunctLucru = :p"),
                                             params({{QStringLiteral("p"), c[7]}}));
    // When the firm is not found, both helpers give nulls instead of reading a missing row, so the
    // document is still produced with those values blank.
    auto s = [&](int i) { return self.isEmpty() ? QVariant() : self.rows[0][i]; };
    auto k = [&](int i) { return client.isEmpty() ? QVariant() : client.rows[0][i]; };
    const QString selfAddress = s(3).toString();
    // The company's address is split at its first comma: "A, B, C" gives "A" and "B, C". Without a
    // comma the second part is empty. The signing date falls back to the contract's start date
    // when DataContract is null.
    call.setResult(invoiceprocs::oneRow({{QStringLiteral("IdContract"), c[0]},
                                         {QStringLiteral("SelfAdress1"), selfAddress.section(QLatin1Char(','), 0, 0).trimmed()},
                                         {QStringLiteral("SelfAdress2"), selfAddress.section(QLatin1Char(','), 1).trimmed()},
                                         {QStringLiteral("NumarContract"), c[1]},
                                         {QStringLiteral("SelfName"), s(0)},
                                         {QStringLiteral("DataSemnarii"), c[2].isNull() ? c[3] : c[2]},
                                         {QStringLiteral("SelfAdress"), s(3)},
                                         {QStringLiteral("NrRegComert"), s(2)},
                                         {QStringLiteral("CodFiscal"), s(1)},
                                         {QStringLiteral("ContBanca"), s(6)},
                                         {QStringLiteral("Banca"), s(7)},
                                         {QStringLiteral("NumeBeneficiar"), k(0)},
                                         {QStringLiteral("AdresaBeneficiar"), k(3)},
                                         {QStringLiteral("NrRegComertBeneficiar"), k(2)},
                                         {QStringLiteral("CodFiscalBeneficiar"), k(1)},
                                         {QStringLiteral("NrContBeneficiar"), k(6)},
                                         {QStringLiteral("NumeBancaBeneficiar"), k(7)},
                                         {QStringLiteral("NumeReprezentantBeneficiar"), k(5)},
                                         {QStringLiteral("ValDePlata"), c[5]},
                                         {QStringLiteral("FaxBeneficiar"), k(4)},
                                         {QStringLiteral("SelfReprezentantContracte"), s(5)},
                                         {QStringLiteral("SelfNumeReprezentant"), s(5)},
                                         {QStringLiteral("SelfFunctieReprezentant"), QStringLiteral("Administrator")},
                                         {QStringLiteral("ValabilitateContract"), c[4]},
                                         {QStringLiteral("AdresaBeneficiar1"), pointAddress}}));
}

} // namespace contractprocs

// Ties each handler to the name and parameters it is called by. Handlers read their parameters by
// these exact names, including the small first letter of @idContract, so a renamed parameter must
// change in both places.
void RegisterServiceContractProcedures()
{
    using namespace contractprocs;
    auto& r = db::ProcedureRegistry::instance();
    r.add(def("_DoDocFinanciarIncasare", documentKeyParams(), collectionsOfInvoice));
    // An invoice unconfirmed, cancelled or deleted takes back the collection
    // documents its typed collections made (a deleted one its typed rows too).
    pv::documents::registerReversalStep(
        QStringLiteral("client invoice collections"),
        [](Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            // The step is called with documents of other kinds too, and those must pass through
            // untouched.
            if (doc.kind.letter != QLatin1String("D"))
                return;
            const auto key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
            // The financial documents go first, while the rows they came from are still there.
            // Those rows are removed only on a delete. After an unconfirm or a cancel they stay,
            // so confirming the invoice again makes its documents anew through
            // collectionsOfInvoice.
            ledger::dropInvoiceMoneyDocuments(con, key, typedCollections(), false);
            if (what == pv::documents::Reversal::Delete)
                con.execute(QStringLiteral("delete from _FacturaXIncasare where IdSpatiu = :s and IdDocument = :d"), key);
        });
    r.add(def("_DoDocFinClientMinus", documentKeyParams(), negativeInvoiceFinance));
    r.add(def("_C_CloneazaFacturaMultiplu",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@DataDocument", FieldType::DateTime),
               {QStringLiteral("@IdDocumentNew"), FieldType::Integer, ParamDirection::InputOutput, 0, {}},
               in("@Curs", FieldType::Money)},
              cloneServiceInvoice));
    r.add(def("_IMP_FacturaClientServicii", {in("@DataSet", FieldType::String), in("@IdSpatiu", FieldType::Integer)},
              importServiceInvoices));
    // The client contracts' side of the one contract-invoice procedure.
    pv::documents::RegisterContractInvoiceMaker(true, generateFromContract);
    r.add(def("_facturiContract_incasari", {in("@IdSpatiu", FieldType::Integer), in("@idContract", FieldType::Integer)},
              invoicesOfContract));
    r.add(def("_rpt_ContractLicentaKestravin", {in("@IdSpatiu", FieldType::Integer), in("@IdContract", FieldType::Integer)},
              contractDocumentValues));
}

} // namespace pv::sales
