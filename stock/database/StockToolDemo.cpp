// Demo rows of the shelves, own-units notes and returned notes: a shelf
// zone with a big shelf and two shelves, an outgoing note sent to a work
// point of the own firm (out of stock received for it), and an incoming
// note that takes part of it back, both confirmed and posted through
// templates of the demo chart.
#include "stock/database/StockToolDemo.h"

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::stock {

using pv::db::Connection;
using pv::db::params;
using pv::ledger::NextCounterId;

namespace {

// The first of the accounts that the chart has, as postable (its first
// analytic when it has analytics).
QString account(Connection& con, const QStringList& symbols)
{
    for (const QString& s : symbols) {
        const QVariant leaf = con.scalar(
            QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                           "and (Symbol = :s or Symbol like :p)"),
            params({{QStringLiteral("s"), s}, {QStringLiteral("p"), QString(s + QStringLiteral(".%"))}}));
        if (!leaf.isNull())
            return leaf.toString();
    }
    return symbols.last();
}

// A template of one line, debit = credit of the lines' value at cost, for
// the transaction type.
void costTemplate(Connection& con, int idTipTran, const QString& name, const QString& debit, const QString& credit)
{
    if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                    params({{QStringLiteral("t"), idTipTran}}))
             .isNull())
        return;
    // The demo's invoices' note type (the company's first type is not
    // always one of documents: every company holds the salary notes' type).
    const int type = pv::ledger::DemoInvoiceNoteType(con);
    pv::ledger::WriteDemoTemplate(con, idTipTran, name, type,
                      {{QString(), QString(QLatin1Char('\'') + debit + QLatin1Char('\'')),
                        QString(QLatin1Char('\'') + credit + QLatin1Char('\'')), QStringLiteral("ValCost"),
                        QString(QLatin1Char('\'') + name + QStringLiteral(" ' + NumarDocument"))}});
}

void run(Connection& con, const QString& procedure, qint64 idDocument, const QString& tip = QString())
{
    pv::db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), idDocument);
    if (!tip.isNull())
        p.set(QStringLiteral("@Tip"), tip);
    con.callProcedure(procedure, p);
}

struct DemoDoc {
    int tipTran;
    int categTran;
    const char* number;
    double quantity;
    double price;
    double vat = 0; // the line's VAT rate
};

// A confirmed document of one line of the product, with the line values
// the postings read; answers its id and its line's id.
std::pair<qint64, qint64> document(Connection& con, const DemoDoc& doc, int firm, int workPoint, int product)
{
    const qint64 id = NextCounterId(con, QStringLiteral("Document"));
    const qint64 line = NextCounterId(con, QStringLiteral("ElemDocument"));
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                               "IdCategTran, IdTipTran, IdPartener, IdPunctLucru, NumarDocument, Numar, ValDocument, "
                               "ValCost, IdOperator, DataIntroducere, DataConfirmare) values (1, :id, current_date, 0, "
                               "1, :c, :t, :f, :w, :n, :n, :v, :v, 1, current_date, current_date)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("c"), doc.categTran},
                        {QStringLiteral("t"), doc.tipTran}, {QStringLiteral("f"), firm},
                        {QStringLiteral("w"), workPoint}, {QStringLiteral("n"), QString::fromLatin1(doc.number)},
                        {QStringLiteral("v"), doc.quantity * doc.price}}));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                               "Cant, PretDoc, PretCuDisc, PretFaraDisc, ProcDisc, ProcTVA, IdGestiune, Lot, BBD) "
                               "values (1, :e, :id, :p, :q, :q, :pr, :pr, :pr, 0, :r, 1, 'DEMO-1', '2028-06-30')"),
                params({{QStringLiteral("e"), line}, {QStringLiteral("id"), id}, {QStringLiteral("p"), product},
                        {QStringLiteral("q"), doc.quantity}, {QStringLiteral("pr"), doc.price}, {QStringLiteral("r"), doc.vat}}));
    // The line's value and its VAT to the ban.
    const Money value = (Money::fromDouble(doc.quantity) * Money::fromDouble(doc.price)).rounded(2);
    const Money vat = (value * Money::fromDouble(doc.vat) / Money::fromInt(100)).rounded(2);
    con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                               "values (1, :e, :v, :t, :v)"),
                params({{QStringLiteral("e"), line}, {QStringLiteral("v"), QVariant::fromValue(value)},
                        {QStringLiteral("t"), QVariant::fromValue(vat)}}));
    return {id, line};
}

} // namespace

void loadStockToolDemo(Connection& con)
{
    // Shelves: a picking zone and the reserve zone, a big shelf 120 wide
    // holding two shelves, each shelf's cost on the first cost centre.
    con.execute(QStringLiteral("insert into _ZonaRaft (IdSpatiu, IdZonaRaft, Nume) values (1, 501, 'Zona picking A'), "
                               "(1, 502, 'Zona rezerva')"));
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) select 'IdZonaRaftRezerva', '502' where not "
                               "exists (select 1 from _Initializari where Nume = 'IdZonaRaftRezerva')"));
    con.execute(QStringLiteral("insert into _RaftMare (IdSpatiu, IdRaftMare, IdZonaRaft, Rand, Picior, Nivel, Latime, "
                               "Inaltime, Adancime, IsRezerva, IsAllProd, IsRestrictSell) values "
                               "(1, 501, 501, 'A', '1', '1', 120, 40, 60, 0, 1, 0)"));
    const QVariant centre = con.scalar(QStringLiteral("select min(IdCentruCost) from _C_CentruCost"));
    // The demo's shelves take the top of a block of the counter, so the low
    // ids stay free for shelves a company brings in from elsewhere.
    qint64 shelf = pv::ledger::NextCounterIds(con, QStringLiteral("IdRaft"), 502) + 499;
    for (const char* compartment : {"1", "2"}) {
        ++shelf;
        con.execute(QStringLiteral("insert into _Raft (IdSpatiu, IdRaft, IdZonaRaft, Rand, Picior, Nivel, Compartiment, "
                                   "Latime, Inaltime, Adancime, Volum, IsRezerva, IsAllProd, IsRestrictSell, "
                                   "NivMinUmplere, NivMaxUmplere, NivMinimRezerva, IdRaftMare) values (1, :r, 501, 'A', "
                                   "'1', '1', :c, 60, 40, 60, 144000, 0, 1, 0, 0, 90, 10, 501)"),
                    params({{QStringLiteral("r"), shelf}, {QStringLiteral("c"), QString::fromLatin1(compartment)}}));
        if (!centre.isNull())
            con.execute(QStringLiteral("insert into _RaftXCentruCost (IdSpatiu, IdRaft, IdCentruCost, ProcAlocat) "
                                       "values (1, :r, :c, 100)"),
                        params({{QStringLiteral("r"), shelf}, {QStringLiteral("c"), centre}}));
    }

    // The own firm's work point the notes go to.
    const QVariant firmValue =
        con.scalar(QStringLiteral("select min(F.IdFirma) from _Firma F where cast(F.IdFirma as varchar(20)) in "
                                  "(select trim(Valoare) from _Initializari where Nume = 'HostIdFirma')"));
    const QVariant productValue = con.scalar(QStringLiteral("select max(IdProdus) from _Produs where coalesce(IsServici, "
                                                            "0) = 0 and coalesce(IsNecorporala, 0) = 0"));
    if (firmValue.isNull() || productValue.isNull())
        return;
    const int firm = firmValue.toInt(), product = productValue.toInt();
    const int workPoint = int(NextCounterId(con, QStringLiteral("PunctLucru")));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, IdSpatiu, Nume, IsActiv) values "
                               "(:w, :f, 1, 'Punct de lucru propriu Brasov', 1)"),
                params({{QStringLiteral("w"), workPoint}, {QStringLiteral("f"), firm}}));

    // The names of the two note types, where the document types have none.
    const QVariant types = con.scalar(QStringLiteral("select min(IdDic) from _Dictionar where Nume = 'TipDocument'"));
    if (!types.isNull())
        for (const auto& [id, name] : {std::pair{813, "Aviz iesire unitati proprii"}, std::pair{814, "Aviz intrare retur"}})
            con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic) select :id, :n, :d "
                                       "where not exists (select 1 from _ElemDictionar where IdElemDic = :id)"),
                        params({{QStringLiteral("id"), id}, {QStringLiteral("n"), QString::fromLatin1(name)},
                                {QStringLiteral("d"), types}}));

    // Postings of the transfers to and from own work points, at cost.
    const QString goods = account(con, {QStringLiteral("371")});
    const QString units = account(con, {QStringLiteral("482"), QStringLiteral("473"), QStringLiteral("401")});
    costTemplate(con, 813, QStringLiteral("Aviz catre unitate proprie"), units, goods);
    costTemplate(con, 814, QStringLiteral("Retur de la unitate proprie"), goods, units);
    // Their primary document types and mappings, as for the ledger's own.
    pv::ledger::linkDemoPrimaryTypes(con);

    // 20 received, 8 sent on note AV-DEMO-1, 3 of them back on note RT-DEMO-1.
    // The goods came in on a NIR with their VAT, posted as its
    // confirmation posts it; dated today, at the standard rate in force today.
    const double rate = pv::ledger::StandardVatRate(con.scalar(QStringLiteral("select current_date")).toDate());
    const auto received = document(con, {1, 702, "NIR-DEMO-1", 20, 4.5, rate}, firm, workPoint, product);
    run(con, QStringLiteral("_DoStocTranIn"), received.first);
    run(con, QStringLiteral("_C_ContareDocInTran"), received.first, QStringLiteral("D"));
    const auto sent = document(con, {813, 701, "AV-DEMO-1", 8, 4.5}, firm, workPoint, product);
    run(con, QStringLiteral("_DoStocTranOut"), sent.first);
    con.execute(QStringLiteral("insert into _Tranzactie (IdSpatiu, IdTran, IdDocument, IdTipTran) select 1, :id, :id, "
                               "813 where not exists (select 1 from _Tranzactie where IdSpatiu = 1 and IdDocument = :id)"),
                params({{QStringLiteral("id"), sent.first}}));
    con.execute(QStringLiteral("insert into _AvizOut (IdSpatiu, IdDocument) values (1, :id)"),
                params({{QStringLiteral("id"), sent.first}}));
    run(con, QStringLiteral("_C_ContareDocInTran"), sent.first, QStringLiteral("D"));

    const QVariant element = con.scalar(QStringLiteral("select min(IdElemTran) from _ElemTranzactie where "
                                                       "IdSpatiu = 1 and IdDocument = :id and Sens = -1"),
                                        params({{QStringLiteral("id"), sent.first}}));
    if (element.isNull())
        return;
    const auto back = document(con, {814, 702, "RT-DEMO-1", 3, 4.5}, firm, workPoint, product);
    con.execute(QStringLiteral("insert into _AvizIn (IdSpatiu, IdDocument, Serie, NrPVReceptie) values (1, :id, 'RT', 1)"),
                params({{QStringLiteral("id"), back.first}}));
    con.execute(QStringLiteral("insert into _ElemReturDocumentTranzactie (IdSpatiu, IdElemDocument, IdElemTranReturnat) "
                               "values (1, :e, :t)"),
                params({{QStringLiteral("e"), back.second}, {QStringLiteral("t"), element}}));
    con.execute(QStringLiteral("insert into _ElemTranReturAviz (IdSpatiuTran, IdElemTranReturnat, IdSpatiu, "
                               "IdElemDocument) values (1, :t, 1, :e)"),
                params({{QStringLiteral("e"), back.second}, {QStringLiteral("t"), element}}));
    run(con, QStringLiteral("_DoStocTranIn"), back.first);
    run(con, QStringLiteral("_DoTranDocReturIesire"), back.first);
    run(con, QStringLiteral("_C_ContareDocInTran"), back.first, QStringLiteral("D"));
}

} // namespace pv::stock
