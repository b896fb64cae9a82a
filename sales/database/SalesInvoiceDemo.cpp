// The demo company's client invoices: two invoices of the demo product,
// confirmed, their goods out at cost and posted, the client's debit queued,
// one of them partly collected on the invoice itself (a posted receipt of
// the client); a confirmed proforma
// not yet invoiced; the delivery note's posting template (the goods at
// cost). They go the road a confirming save goes, by statements and the
// same procedures, after the stock documents' demo (whose invoices were
// numbered from a counter of their own: the yearly counter of client
// invoices is moved past them so new invoices never repeat their numbers).
#include <tuple>

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/RowAmount.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::db::Connection;
using pv::db::params;

namespace invoicedemo {

// Builds sales documents row by row and then drives them through the stock, cost, posting and
// debit procedures. LoadSalesInvoiceDemo leads: it adds missing templates, moves the invoice
// counter, picks a product and a client, and has demoDocument write each document. The id that
// returns goes to confirmSale for the invoices, while the proforma stops at its rows. The advance
// product comes last and splits lines of templates that must already exist. The steps share
// nothing but the connection, so what one leaves in the tables is what the next one finds.
QVariant nextId(Connection& con, const QString& counter)
{
    // The procedure hands the new id back through the same parameter set it was called with.
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

void run(Connection& con, const QString& procedure, const QVariant& document, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), document);
    // Extra parameters are added to the fixed key of space 1 and the document, for procedures that
    // also need a direction or a kind.
    for (const auto& e : extra)
        p.set(e.first, e.second);
    con.callProcedure(procedure, p);
}

// The yearly counter of a type past the numbers its documents already have.
void counterPastExisting(Connection& con, int type)
{
    // The highest is sought among numbers, not texts: as text, "9" would sort after "10".
    qint64 highest = 0;
    for (const auto& r : con.select(QStringLiteral("select Numar, DataDocument from _Document where IdTipTran = :t"),
                                    params({{QStringLiteral("t"), type}}))
                             .rows) {
        // A number that is not a plain integer, such as "CH1", fails to convert and is passed
        // over.
        bool ok = false;
        const qint64 n = r[0].toString().trimmed().toLongLong(&ok);
        if (ok && n > highest)
            highest = n;
    }
    // Without a single numeric number there is nothing to move past, and no counter row is
    // created.
    if (highest == 0)
        return;
    // The year comes from the database's date, the same clock that dates the documents inserted
    // below.
    const int year = con.scalar(QStringLiteral("select current_date")).toDate().year();
    // The counter only moves forward. With a highest number of 8, a missing row is created at 8, a
    // stored 5 becomes 8, and a stored 12 stays 12.
    con.execute(QStringLiteral("insert into _CounterTipDocument (Tip, IdTipDocument, An, Valoare) values ('D', :t, :a, :v) "
                               "on conflict (Tip, IdTipDocument, An) do update set Valoare = case when "
                               "_CounterTipDocument.Valoare < excluded.Valoare then excluded.Valoare else _CounterTipDocument.Valoare end"),
                params({{QStringLiteral("t"), type}, {QStringLiteral("a"), year}, {QStringLiteral("v"), highest}}));
}

// One line to sell: the price is per unit and before VAT, and the VAT is a percentage, not an
// amount. The store becomes the line's IdGestiune.
struct DemoLine {
    QVariant product, store;
    double quantity, price, vat;
};

// A confirmed document of the family with its invoice rows and lines,
// numbered as a confirming save numbers it.
QVariant demoDocument(Connection& con, int type, int category, const QVariant& partner, const QVariant& point,
                      const QList<DemoLine>& lines, const QString& comment)
{
    // The id is drawn before anything is inserted, because the head, its side tables and the lines
    // are all keyed by it.
    const QVariant id = nextId(con, QStringLiteral("Document"));
    db::Params n;
    n.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    n.set(QStringLiteral("@IdTipDocument"), type);
    n.set(QStringLiteral("@DataDoc"), QVariant());
    n.set(QStringLiteral("@IdSerieDocument"), 0);
    QString number;
    // A proforma draws its number from a named counter, through an output parameter. The other
    // types are numbered by document type, and there the number comes back as the Numar column of
    // a result row.
    if (type == TipProforma)
        number = [&] {
            db::Params c;
            c.set(QStringLiteral("@Nume"), QStringLiteral("NrFacturaAdministrativ"));
            con.callProcedure(QStringLiteral("_GetNextNrDoc"), c);
            return c.value(QStringLiteral("@NextId")).toString();
        }();
    else
        number = con.callProcedure(QStringLiteral("_GetNextNrDocMax"), n).value(0, QStringLiteral("Numar")).toString();
    // The head's totals are needed before the lines are written, so the lines are gone through
    // twice. Four units at 7.5 give a base of 30; at a rate of 20 the VAT is 6 and the document's
    // value 36.
    Money base, vat;
    for (const DemoLine& l : lines) {
        const Money net = LineNet(Money::fromDouble(l.quantity), Money::fromDouble(l.price), Money(), Money());
        base += net;
        vat += PercentOf(net, Money::fromDouble(l.vat));
    }
    // One parameter set serves all the head's inserts and the location check below; each statement
    // uses the names it needs.
    const auto key = params({{QStringLiteral("d"), id},
                             {QStringLiteral("t"), type},
                             {QStringLiteral("c"), category},
                             {QStringLiteral("p"), partner},
                             {QStringLiteral("w"), point},
                             {QStringLiteral("n"), number},
                             {QStringLiteral("v"), QVariant::fromValue(base + vat)},
                             {QStringLiteral("b"), QVariant::fromValue(base)},
                             {QStringLiteral("vt"), QVariant::fromValue(RoundCents(vat))},
                             {QStringLiteral("cm"), comment}});
    // The row is selected from the partner's record to take over its name, cut to 100 characters;
    // an unknown partner would insert no head. It is inserted as already confirmed, with a cost of
    // zero because no goods have left yet.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, Numar, NumarDocument, "
                               "ValDocument, ValCost, DataIntroducere, DataConfirmare, Curs, Comentariu) select 1, :d, "
                               "current_date, 0, 1, :c, :t, (select min(IdValuta) from _Valuta where Nume = 'RON'), :p, :w, "
                               "substr(Nume, 1, 100), 'Demo', :n, :n, :v, 0, current_date, current_timestamp, 1, :cm "
                               "from _Firma where IdFirma = :p"),
                key);
    // The amount left to pay starts equal to the amount due, since nothing has been collected at
    // this point.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, BazaImpozitare, ValTVA, ValDePlata, RestDePlata) "
                               "values (1, :d, :b, :vt, :v, :v)"),
                key);
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata, DataLivrare, DataPlataLim) "
                               "values (1, :d, 30, current_date, current_date)"),
                key);
    con.execute(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) values (1, :d, current_date)"), key);
    // Each line gets an id of its own, which its three rows in _ElemDocument, _ElemDocumentFactura
    // and _ElemDocumentValoare share.
    for (const DemoLine& l : lines) {
        const Money net = LineNet(Money::fromDouble(l.quantity), Money::fromDouble(l.price), Money(), Money());
        // The VAT code is put together from the rate, so a rate of 19 gives TVA19. Value and VAT
        // are rounded per line here, whereas the head rounds the sum; the documents made below
        // have one line each, so the two agree.
        const auto lp = params({{QStringLiteral("l"), nextId(con, QStringLiteral("ElemDocument"))},
                                {QStringLiteral("d"), id},
                                {QStringLiteral("p"), l.product},
                                {QStringLiteral("g"), l.store},
                                {QStringLiteral("q"), l.quantity},
                                {QStringLiteral("pr"), l.price},
                                {QStringLiteral("t"), l.vat},
                                {QStringLiteral("v"), QVariant::fromValue(RoundCents(net))},
                                {QStringLiteral("vt"), QVariant::fromValue(RoundCents(PercentOf(net, Money::fromDouble(l.vat))))},
                                {QStringLiteral("ct"), QStringLiteral("TVA%1").arg(l.vat)}});
        // There is no discount, so the same price fills the document price and the prices with and
        // without discount, and the discount percentage is zero.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                                   "PretCuDisc, PretFaraDisc, ProcDisc, ProcTVA, IdGestiune, IsNotStock) values (1, :l, :d, :p, "
                                   ":q, :q, :pr, :pr, :pr, 0, :t, :g, 0)"),
                    lp);
        con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (1, :l, :ct)"), lp);
        // The cost starts at zero and is left to confirmSale, which deals with it after the goods
        // have gone out.
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (1, :l, :v, :vt, 0)"),
                    lp);
    }
    // The count keeps a document that already has a location row from getting a second one.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = :d"), key).toInt() == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                    params({{QStringLiteral("x"), nextId(con, QStringLiteral("_C_DocXDocument"))}, {QStringLiteral("d"), id}}));
    return id;
}

// Goods out at cost, posted, the client debited, as a confirming save does.
void confirmSale(Connection& con, const QVariant& id)
{
    // The goods go out first, because their cost follows from the stock they were taken from.
    run(con, QStringLiteral("_DoTranDocAvizMostre"), id);
    // Must come before the posting: the cost line is posted from ValCost, which is still zero from
    // the insert and would otherwise give no entry.
    WriteCostOfGoodsSold(con, 1, id);
    run(con, QStringLiteral("_C_ContareDocInTran"), id, {{QStringLiteral("@Tip"), QStringLiteral("D")}});
    run(con, QStringLiteral("_SaveCreditDocumentIntrare"), id, {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("C")}});
}

// An advance product (a service): billed on an invoice with a positive
// quantity, reversed on a later one with a negative quantity.
void demoAdvance(Connection& con)
{
    // The product marks the whole step as done: if it is there, the template lines are not touched
    // either.
    if (!con.scalar(QStringLiteral("select 1 from _Produs where CodProdus = 'AVANS'")).isNull())
        return;
    // An empty table gives 1; a highest id of 57 gives 58.
    const QVariant id = con.scalar(QStringLiteral("select coalesce(max(IdProdus), 0) + 1 from _Produs"));
    // The VAT row is found by its percentage. If several rows have today's standard rate the
    // lowest id is taken, and if none has it the product gets a null VAT id.
    const QVariant vat = con.scalar(QStringLiteral("select min(IdTVA) from _TVA where Valoare = :r"),
                                    params({{QStringLiteral("r"), ledger::StandardVatRate(con.scalar(QStringLiteral("select current_date")).toDate())}}));
    // IsAvans is the flag that the split template lines test. IsServici keeps the product out of
    // the search for stocked goods in LoadSalesInvoiceDemo.
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, CodProdus, IdTVA, IsActiv, IsServici, IsAvans) values "
                               "(:id, 'Avans la contract', 'AVANS', :t, 1, 1, 1)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("t"), vat}}));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (:id, 1, 1)"),
                params({{QStringLiteral("id"), id}}));
    // The client invoice's template posts an advance to the clients'
    // creditor account instead of the sales account, and the invoice's
    // cancellation takes it back from there: the sales line is kept to the
    // other products and a line beside it takes the advances.
    const QString sales = ledger::DemoPostableAccount(con, QStringLiteral("707")),
                  advances = ledger::DemoPostableAccount(con, QStringLiteral("419"));
    // The sales account stands on the credit side of the invoice's template and on the debit side
    // of type 831, so each type is paired with the column to search and replace.
    for (const auto& [type, column] : {std::pair{TipFacturaClient, "CreditAccount"}, std::pair{831, "DebitAccount"}}) {
        // Only a line with no condition matches. Once split, the line has one, so it cannot be
        // found and split again. The column name is pasted in from the fixed list above, while the
        // values are bound.
        const auto line = con.select(QStringLiteral("select L.IdElemMachetaContare, L.IdMachetaContare from _C_ElemMachetaContare L "
                                                    "inner join _C_MachetaContareXTipTran X on X.IdMachetaContare = L.IdMachetaContare "
                                                    "where X.IdTipTran = :t and coalesce(L.Conditie, '') = '' and L.%1 = :a")
                                         .arg(QLatin1String(column)),
                                     params({{QStringLiteral("t"), type}, {QStringLiteral("a"), sales}}));
        // A type with no such line is skipped entirely, its VAT line included.
        if (line.isEmpty())
            continue;
        const QVariant idLine = line.rows[0][0], idTemplate = line.rows[0][1];
        // A missing flag counts as an ordinary product, so rows without IsAvans stay on the sales
        // account.
        con.execute(QStringLiteral("update _C_ElemMachetaContare set Conditie = 'coalesce(IsAvans, 0) = 0' "
                                   "where IdElemMachetaContare = :e"),
                    params({{QStringLiteral("e"), idLine}}));
        // Only the side that held the sales account gets the advances account; the other names its
        // own column and is copied. The invoice's clients against 707 becomes clients against 419,
        // and for type 831 the debit changes from 707 to 419.
        const QString debit = column[0] == 'D' ? QStringLiteral(":a") : QStringLiteral("DebitAccount");
        const QString credit = column[0] == 'C' ? QStringLiteral(":a") : QStringLiteral("CreditAccount");
        con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, IdTipDocumentContabil, "
                                   "NrLinie, Conditie, Value, Explicatie, DebitAccount, CreditAccount, IdDebitPartener, IdCreditPartener) "
                                   "select :n, IdMachetaContare, IdTipDocumentContabil, "
                                   "(select max(NrLinie) + 1 from _C_ElemMachetaContare where IdMachetaContare = :m), "
                                   "'coalesce(IsAvans, 0) = 1', Value, :x, %1, %2, IdDebitPartener, IdCreditPartener "
                                   "from _C_ElemMachetaContare where IdElemMachetaContare = :e")
                        .arg(debit, credit),
                    params({{QStringLiteral("n"), nextId(con, QStringLiteral("ElemMachetaContare"))},
                            {QStringLiteral("m"), idTemplate},
                            {QStringLiteral("e"), idLine},
                            {QStringLiteral("a"), advances},
                            {QStringLiteral("x"), type == TipFacturaClient ? QStringLiteral("'Avans ' + NumarDocument")
                                                                         : QStringLiteral("'Stornare avans ' + NumarDocument")}}));
        // The VAT of an advance has a line of its own: on the final invoice
        // the advance's reversal (its VAT in minus) is not netted with the
        // VAT of what is sold, so that 4427 turns over both.
        const QString collected = ledger::DemoPostableAccount(con, QStringLiteral("4427"));
        // The VAT line is recognised by the exact text of its condition as well as its account. A
        // template that words the condition differently keeps its single VAT line.
        const auto vat = con.select(QStringLiteral("select L.IdElemMachetaContare from _C_ElemMachetaContare L where L.IdMachetaContare = :m "
                                                   "and L.Conditie = 'coalesce(ValTVA, 0) <> 0' and L.%1 = :a")
                                        .arg(QLatin1String(column)),
                                    params({{QStringLiteral("m"), idTemplate}, {QStringLiteral("a"), collected}}));
        // The split of the sales line made above stays even when there is no VAT line to split.
        if (vat.isEmpty())
            continue;
        // The two conditions must exclude each other, or the VAT of an advance would be posted by
        // both lines.
        con.execute(QStringLiteral("update _C_ElemMachetaContare set Conditie = 'coalesce(ValTVA, 0) <> 0 and coalesce(IsAvans, 0) = 0' "
                                   "where IdElemMachetaContare = :e"),
                    params({{QStringLiteral("e"), vat.rows[0][0]}}));
        // Both accounts are copied unchanged, as only the grouping differs. With VAT of 190 on the
        // goods and -38 on the reversed advance, 4427 receives 190 and -38 instead of a single
        // 152.
        con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, IdTipDocumentContabil, "
                                   "NrLinie, Conditie, Value, Explicatie, DebitAccount, CreditAccount, IdDebitPartener, IdCreditPartener) "
                                   "select :n, IdMachetaContare, IdTipDocumentContabil, "
                                   "(select max(NrLinie) + 1 from _C_ElemMachetaContare where IdMachetaContare = :m), "
                                   "'coalesce(ValTVA, 0) <> 0 and coalesce(IsAvans, 0) = 1', Value, :x, DebitAccount, CreditAccount, "
                                   "IdDebitPartener, IdCreditPartener from _C_ElemMachetaContare where IdElemMachetaContare = :e"),
                    params({{QStringLiteral("n"), nextId(con, QStringLiteral("ElemMachetaContare"))},
                            {QStringLiteral("m"), idTemplate},
                            {QStringLiteral("e"), vat.rows[0][0]},
                            {QStringLiteral("x"), type == TipFacturaClient ? QStringLiteral("'TVA avans ' + NumarDocument")
                                                                         : QStringLiteral("'Stornare TVA avans ' + NumarDocument")}}));
    }
}

} // namespace invoicedemo

// Can be called again at no cost to existing data: each type is checked by itself, and only those
// without a template get one.
void LoadInvoiceCollectionTemplates(Connection& con)
{
    // A collection typed on a client invoice: the money in the cash desk
    // (a receipt) or at the bank (a payment order, a card), the client
    // credited.
    const bool has4111 = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '4111'")).isNull();
    bool written = false;
    // Payment orders and cards both go to 5121 but are separate document types, so each needs its
    // own template. The name also serves as the text of the entry.
    for (const auto& [type, name, account] : {std::tuple{CollectionByReceipt, "Incasare numerar factura client", "5311"},
                                             std::tuple{CollectionByPaymentOrder, "Incasare ordin de plata factura client", "5121"},
                                             std::tuple{CollectionByCard, "Incasare card factura client", "5121"}}) {
        if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                        params({{QStringLiteral("t"), type}}))
                 .isNull())
            continue;
        const QString text = QString::fromLatin1(name);
        // One unconditional line debits the money account and credits the client with the whole
        // ValDocument. The view is the one for financial documents, since the collection is posted
        // as one. The added quotes make the name a text literal in the expression; an apostrophe
        // in a name would break it.
        ledger::WriteDemoTemplate(con, type, text, ledger::DemoInvoiceNoteType(con),
                                  {{QString(), ledger::DemoPostableAccount(con, QString::fromLatin1(account)),
                                    ledger::DemoPostableAccount(con, has4111 ? QStringLiteral("4111") : QStringLiteral("411")),
                                    QStringLiteral("ValDocument"), QLatin1Char('\'') + text + QLatin1Char('\'')}},
                                  QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"));
        written = true;
    }
    // The types are linked again only if a template was added.
    if (written)
        ledger::linkDemoPrimaryTypes(con);
}

// Needs stock and clients to be loaded beforehand. Templates and the counter are handled first, so
// they are in place even if no documents can be made.
void LoadSalesInvoiceDemo(Connection& con)
{
    using namespace invoicedemo;
    LoadInvoiceCollectionTemplates(con);
    // The delivery note posts its goods at cost, as the invoice's third line.
    if (con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                   params({{QStringLiteral("t"), TipAvizClient}}))
            .isNull()) {
        // The minimum over no rows is null, so without a 'Facturi' note type the delivery note
        // gets no template.
        const QVariant type = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                        "where Denumire = 'Facturi'"));
        // Looks for an account without analytics, either the symbol itself or one below it. If 371
        // has analytics and 371.1 has none, the result is '371.1'; if nothing fits, the symbol
        // itself is used. The quotes are part of the result because it is placed inside an
        // expression.
        auto account = [&con](const QString& symbol) -> QString {
            const QVariant leaf = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                            "and (Symbol = :s or Symbol like :p)"),
                                             params({{QStringLiteral("s"), symbol}, {QStringLiteral("p"), QString(symbol + QStringLiteral(".%"))}}));
            return QLatin1Char('\'') + (leaf.isNull() ? symbol : leaf.toString()) + QLatin1Char('\'');
        };
        // The stock account of the goods, ContStoc, is credited when there is one, and 371 takes
        // its place when it is null.
        if (!type.isNull())
            ledger::WriteDemoTemplate(con, TipAvizClient, QStringLiteral("Aviz iesire client"), type.toInt(),
                                      {{QStringLiteral("coalesce(ValCost, 0) <> 0"), account(QStringLiteral("607")),
                                        QStringLiteral("coalesce(ContStoc, %1)").arg(account(QStringLiteral("371"))), QStringLiteral("ValCost"),
                                        QStringLiteral("'Descarcare gestiune ' + NumarDocument")}});
        ledger::linkDemoPrimaryTypes(con);
    }
    // Must run before the first demoDocument call, which already draws an invoice number.
    counterPastExisting(con, TipFacturaClient);
    // The demo product as much as the stock holds of it, and a client with a work point.
    const auto item = con.select(QStringLiteral("select ET.IdProdus, ET.IdGestiune, sum(ES.CantUV) from _ElemStoc ES "
                                                "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                "inner join _Produs P on P.IdProdus = ET.IdProdus where coalesce(P.IsServici, 0) = 0 "
                                                "group by ET.IdProdus, ET.IdGestiune having sum(ES.CantUV) >= 10 "
                                                "order by ET.IdProdus, ET.IdGestiune"));
    // Gives one row per active client, with its lowest active work point; clients without one do
    // not appear.
    const auto client = con.select(QStringLiteral(
        "select P.IdFirma, min(P.IdPunctLucru) from _PunctLucru P inner join _Firma F on F.IdFirma = P.IdFirma "
        "where F.IsClient = 1 and F.IsActiv = 1 and P.IsActiv = 1 group by P.IdFirma order by P.IdFirma"));
    // If either is missing, the load ends here, and the advance product at the end is not created
    // either.
    if (item.isEmpty() || client.isEmpty())
        return;
    const QVariant product = item.rows[0][0], store = item.rows[0][1];
    const QVariant firm = client.rows[0][0], point = client.rows[0][1];
    // The invoices are dated today, at the standard rate in force today.
    const QDate today = con.scalar(QStringLiteral("select current_date")).toDate();
    const double rate = ledger::StandardVatRate(today);
    // The stock query asks for at least 10 units, exactly what the two invoices take together: 4
    // here and 6 in the second.
    const QVariant first = demoDocument(con, TipFacturaClient, 701, firm, point, {{product, store, 4, 7.5, rate}}, QString());
    confirmSale(con, first);
    const QVariant second = demoDocument(con, TipFacturaClient, 701, firm, point, {{product, store, 6, 7.5, rate}},
                                         QStringLiteral("Livrare lunara"));
    confirmSale(con, second);
    // Half of the second collected in cash on the invoice (in whole bani,
    // half a ban up).
    const Money half = RoundCents(db::AmountOf(con.scalar(QStringLiteral("select ValDePlata from _Factura where IdSpatiu = 1 "
                                                                          "and IdDocument = :d"),
                                                           params({{QStringLiteral("d"), second}})))
                                  / Money::fromInt(2));
    // The receipt's id is reserved here, before the receipt exists. At a rate of 21, 6 units at
    // 7.5 give 45 plus 9.45 VAT, so 54.45; half is 27.225, stored as 27.23.
    con.execute(QStringLiteral("insert into _FacturaXIncasare (IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare, NumarDocument, "
                               "DataDocument) values (1, :d, :f, :h, 'CH1', :day)"),
                params({{QStringLiteral("d"), second}, {QStringLiteral("f"), nextId(con, QStringLiteral("DocumentFinanciar"))},
                        {QStringLiteral("h"), QVariant::fromValue(half)},
                        // A timestamp as the screens write it: the receipt it
                        // becomes sorts by its date like the other documents.
                        {QStringLiteral("day"), QDateTime(today, QTime(0, 0))}}));
    // The procedure is given only the invoice, so the collection row has to be there before the
    // call.
    run(con, QStringLiteral("_DoDocFinanciarIncasare"), second);
    // A proforma for the same client, confirmed, not yet invoiced.
    demoDocument(con, TipProforma, 701, firm, point, {{product, store, 10, 7.5, rate}}, QStringLiteral("Oferta trimestriala"));
    // Neither invoice contains an advance, so splitting the template lines after they are posted
    // changes nothing for them.
    demoAdvance(con);
}

} // namespace pv::sales
