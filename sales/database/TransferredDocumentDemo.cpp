// The demo company's transferred documents: two client invoices that came
// from another installation (type -600001, dictionary -600), one confirmed
// and posted, one waiting to be confirmed, with the posting template of
// their type (the client owes the value and the VAT).
#include "database/procedures/Procedures.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::db::Connection;
using pv::database::procedures::takeIds;
using pv::db::params;

namespace transferdemo {

constexpr int TipFacturaTransferata = -600001;

// Can be called again without harm: a row for this type in _C_MachetaContareXTipTran means the
// template exists, and the early return then skips both the template and the linking at the end.
void postingTemplate(Connection& con)
{
    if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                    params({{QStringLiteral("t"), TipFacturaTransferata}}))
             .isNull())
        return;
    // The chart of accounts decides the client account: 4111 where that account exists, otherwise
    // 411. DemoPostableAccount turns the chosen symbol into the account that goes into the
    // template.
    const bool has4111 = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '4111'")).isNull();
    const QString clienti = ledger::DemoPostableAccount(con, has4111 ? QStringLiteral("4111") : QStringLiteral("411"));
    const QString text = QStringLiteral("'Factura transferata ' + NumarDocument");
    // Both template lines use the same client account, against 707 for Valoare and 4427 for
    // ValTVA. The second line carries its own test, and coalesce makes a null VAT count as zero
    // there, so an invoice without VAT fails it.
    ledger::WriteDemoTemplate(con, TipFacturaTransferata, QStringLiteral("Factura client transferata"),
                              ledger::DemoInvoiceNoteType(con),
                              {{QString(), clienti, ledger::DemoPostableAccount(con, QStringLiteral("707")),
                                QStringLiteral("Valoare"), text},
                               {QStringLiteral("coalesce(ValTVA, 0) <> 0"), clienti,
                                ledger::DemoPostableAccount(con, QStringLiteral("4427")), QStringLiteral("ValTVA"), text}});
    ledger::linkDemoPrimaryTypes(con);
}

} // namespace transferdemo

// Checks everything it depends on before it writes: no earlier documents of the type, an active
// client with an active work point, and an active product that is not a service. If one of these
// is lacking it returns with nothing written, so a later call can still load the demo.
void LoadTransferredDocumentDemo(Connection& con)
{
    using namespace transferdemo;
    // Once: a company that has transferred documents keeps them.
    if (con.scalar(QStringLiteral("select count(*) from _Document where IdTipTran = :t"),
                   params({{QStringLiteral("t"), TipFacturaTransferata}}))
            .toInt()
        > 0)
        return;
    // The inner join drops clients without an active work point, and the ordering makes the choice
    // repeatable: the lowest firm id, then its lowest work point id.
    const db::ResultSet client = con.select(QStringLiteral(
        "select PL.IdFirma, PL.IdPunctLucru, F.Nume from _PunctLucru PL inner join _Firma F on F.IdFirma = PL.IdFirma "
        "where F.IsClient = 1 and F.IsActiv = 1 and PL.IsActiv = 1 order by F.IdFirma, PL.IdPunctLucru limit 1"));
    // An aggregate over no rows still gives one row holding null, so the test for a missing
    // product is isNull and not an empty result. A null IsServici counts as goods.
    const QVariant product = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 and coalesce(IsServici, 0) = 0"));
    if (client.isEmpty() || product.isNull())
        return;
    postingTemplate(con);
    // The day comes from the database server, and the same value picks the VAT rate and dates the
    // documents, so the rate fits the date they carry.
    const QDate today = con.scalar(QStringLiteral("select current_date")).toDate();
    const int rate = ledger::StandardVatRate(today);
    struct Demo {
        const char* number;
        int quantity;
        int price; // lei
        bool confirmed;
    };
    // Every row of one invoice hangs on the two ids taken at the top of the loop: the document id
    // ties head, invoice and line together, the line id ties the line to its amounts.
    for (const Demo& d : {Demo{"FT-1001", 3, 20, true}, Demo{"FT-1002", 1, 50, false}}) {
        const QVariant id = takeIds(con, QStringLiteral("Document"), 1);
        const QVariant line = takeIds(con, QStringLiteral("ElemDocument"), 1);
        // The value and its VAT in whole bani, as the document holds them.
        const qint64 base = qint64(d.quantity) * d.price * 100;
        // Integer arithmetic, where + 50 rounds to the nearest ban. At a rate of 19, FT-1001 has 3
        // * 20 * 100 = 6000 bani, VAT (114000 + 50) / 100 = 1140, total 71.40 lei. Prices in whole
        // lei leave nothing to round; the + 50 starts to matter once a price has bani.
        const qint64 vat = (base * rate + 50) / 100;
        const double value = base / 100.0, tax = vat / 100.0, total = (base + vat) / 100.0;
        // The number goes into both Numar and NumarDocument, and the posting template builds its
        // text from the latter. The unconfirmed invoice gets a null confirmation date, in step
        // with its IsConfirmat of 0.
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, Numar, NumarDocument, "
                                   "ValDocument, DataIntroducere, DataConfirmare, Curs, IdOperator) values (1, :d, :day, 0, :c, 701, "
                                   ":t, 1, :p, :w, :name, 'Factura client transferata', :n, :n, :v, :day, :conf, 1, 1)"),
                    params({{QStringLiteral("d"), id},
                            {QStringLiteral("day"), QDateTime(today, QTime(0, 0))},
                            {QStringLiteral("c"), d.confirmed ? 1 : 0},
                            {QStringLiteral("t"), TipFacturaTransferata},
                            {QStringLiteral("p"), client.rows[0][0]},
                            {QStringLiteral("w"), client.rows[0][1]},
                            {QStringLiteral("name"), client.rows[0][2].toString().left(100)},
                            {QStringLiteral("n"), QString::fromLatin1(d.number)},
                            {QStringLiteral("v"), total},
                            {QStringLiteral("conf"), d.confirmed ? QVariant(QDateTime(today, QTime(0, 0))) : QVariant()}}));
        // What is left to pay equals the whole total, since the demo records no collection for
        // either invoice.
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, "
                                   "ValDePlata, RestDePlata) values (1, :d, 0, 0, :tax, :v, :total, :total)"),
                    params({{QStringLiteral("d"), id}, {QStringLiteral("tax"), tax}, {QStringLiteral("v"), value},
                            {QStringLiteral("total"), total}}));
        // The three price columns hold the same price because the demo gives no discount, and
        // CantDoc equals Cant. IsNotStock is 1 on the line.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, PretCuDisc, PretFaraDisc, ProcTVA, IsNotStock) values (1, :e, :d, :p, :q, :q, :pr, :pr, "
                                   ":pr, :r, 1)"),
                    params({{QStringLiteral("e"), line}, {QStringLiteral("d"), id}, {QStringLiteral("p"), product},
                            {QStringLiteral("q"), d.quantity}, {QStringLiteral("pr"), d.price}, {QStringLiteral("r"), rate}}));
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (1, :e, :v, :tax, 0)"),
                    params({{QStringLiteral("e"), line}, {QStringLiteral("v"), value}, {QStringLiteral("tax"), tax}}));
        // The link row is added just when the document has none, so a row that is already there is
        // not doubled.
        if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = :d"),
                       params({{QStringLiteral("d"), id}}))
                .toInt()
            == 0)
            con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                        params({{QStringLiteral("x"), takeIds(con, QStringLiteral("_C_DocXDocument"), 1)}, {QStringLiteral("d"), id}}));
        // The unconfirmed invoice stops here with its rows complete but unposted.
        if (!d.confirmed)
            continue;
        // Posting comes last because the procedure receives nothing but the document's key: head,
        // amounts, line and link row have to be in the database by then, as does the template
        // written before the loop.
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), id);
        p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
        p.set(QStringLiteral("@External"), 0);
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    }
}

} // namespace pv::sales
