// The server side of the quantity documents: the stock a card holds is what
// is left of the entries its reception line brought in; a line of the
// document reserves its quantity from the entry the user picked; confirming
// takes the goods out and lowers the card's quantity and values by what went
// out (quantity x cost) through a new history row, once; the inventory
// objects' kind scraps an object left with nothing. Unconfirming or deleting
// the document puts the card back on its earlier row.
#include "assets/database/AssetsProcedureGroups.h"

#include "assets/database/CardRows.h"
#include "assets/database/DocumentKindsMF.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "framework/documents/database/StockModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace quantity {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ProcCall;

void cardStock(ProcCall& call)
{
    Params p;
    p.set(QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("f"), call.in(QStringLiteral("@IdFisaMF")));
    const QString held = QStringLiteral("coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R where R.IDSPATIU = T.IdSpatiu "
                                        "and R.IdElemTran = T.IdElemTran), 0)");
    call.resultFromQuery(QStringLiteral("select P.Nume as Produs, T.IdProdus, S.CantUV - %1 as CantUV, T.Lot, T.IdCelula, T.Cost, "
                                        "T.IdGestiune, T.IdElemTran as IdElemTranOrig, T.BBD, T.IdRaft, S.CantUV as Stoc, "
                                        "%1 as Rezervat, S.CantUV - %1 as Disponibil "
                                        "from _MF_Fisa F join _ElemTranzactie T on T.IdSpatiu = F.IdSpatiu "
                                        "and T.IdElemDocument = F.IdElemDocumentIntrare and T.Sens = 1 "
                                        "join _ElemStoc S on S.IdSpatiu = T.IdSpatiu and S.IdElemTran = T.IdElemTran "
                                        "left join _Produs P on P.IdProdus = T.IdProdus "
                                        "where F.IdSpatiu = :s and F.IdFisaMF = :f and S.CantUV - %1 > 0 order by T.IdElemTran")
                             .arg(held),
                         p);
}

struct QuantityDoc {
    qint64 document = 0, card = 0, oldHistory = 0, newHistory = 0;
};

QuantityDoc readRow(Connection& con, qint64 spatiu, const char* key, const QVariant& id)
{
    const auto r = con.select(QStringLiteral("select IdDocument, IdFisaMF, IdFisaIstoricOld, IdFisaIstoricNew from _MF_Document "
                                             "where IdSpatiu = :s and %1 = :d")
                                  .arg(QString::fromLatin1(key)),
                              cardrows::Key(spatiu, "d", id));
    QuantityDoc d;
    if (!r.isEmpty())
        d = {r.rows[0][0].toLongLong(), r.rows[0][1].toLongLong(), r.rows[0][2].toLongLong(), r.rows[0][3].toLongLong()};
    return d;
}

void takeOut(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QuantityDoc d = readRow(con, spatiu, "IdDocumentMF", call.in(QStringLiteral("@IdDocumentMF")));
    if (d.card == 0)
        throw DbError(QStringLiteral("Alegeti fisa obiectului de inventar!"));
    if (d.newHistory != 0 && cardrows::CurrentHistory(con, spatiu, d.card) == d.newHistory)
        return; // applied by an earlier save
    if (cardrows::CurrentHistory(con, spatiu, d.card) != d.oldHistory)
        throw DbError(QStringLiteral("Fisa a fost modificata de alt document dupa ce a fost aleasa! Alegeti din nou fisa pe document."));
    Params out;
    out.set(QStringLiteral("@IdSpatiu"), spatiu);
    out.set(QStringLiteral("@IdDocument"), d.document);
    con.callProcedure(QStringLiteral("_DoStocTranOut"), out);
    qint64 taken = 0;
    Money value;
    for (const auto& r : con.select(QStringLiteral("select CantDoc, PretDoc from _ElemDocument where IdSpatiu = :s and IdDocument = :d"),
                                    cardrows::Key(spatiu, "d", d.document))
                             .rows) {
        const Money q = cardrows::MoneyOf(r[0]);
        taken += q.raw() / Money::Scale;
        value += q * cardrows::MoneyOf(r[1]);
    }
    const qint64 fresh = cardrows::NewRowFrom(con, spatiu, d.oldHistory);
    Params h = cardrows::Key(spatiu, "h", fresh);
    h.set(QStringLiteral("q"), taken);
    h.set(QStringLiteral("v"), QVariant::fromValue(value));
    con.execute(QStringLiteral("update _MF_FisaIstoric set Cant = coalesce(Cant, 0) - :q, EnterValue = coalesce(EnterValue, 0) - :v, "
                               "InitialValue = coalesce(InitialValue, 0) - :v, CurrentValue = coalesce(CurrentValue, 0) - :v "
                               "where IdSpatiu = :s and IdFisaIstoric = :h"),
                h);
    cardrows::MakeCurrent(con, spatiu, d.card, fresh);
    Params doc = cardrows::Key(spatiu, "d", call.in(QStringLiteral("@IdDocumentMF")));
    doc.set(QStringLiteral("h"), fresh);
    con.execute(QStringLiteral("update _MF_Document set IdFisaIstoricNew = :h where IdSpatiu = :s and IdDocumentMF = :d"), doc);
}

// An inventory object left with nothing is scrapped on its row.
void scrapEmpty(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QuantityDoc d = readRow(con, spatiu, "IdDocumentMF", call.in(QStringLiteral("@IdDocumentMF")));
    if (d.newHistory == 0)
        return;
    Params h = cardrows::Key(spatiu, "h", d.newHistory);
    h.set(QStringLiteral("st"), -10012);
    con.execute(QStringLiteral("update _MF_FisaIstoric set IdStare = :st where IdSpatiu = :s and IdFisaIstoric = :h "
                               "and coalesce(Cant, 0) <= 0"),
                h);
    if (cardrows::CurrentHistory(con, spatiu, d.card) == d.newHistory)
        cardrows::MakeCurrent(con, spatiu, d.card, d.newHistory);
}

// Unconfirming or deleting a quantity document: the card back on its row.
void giveBack(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (doc.kind.letter != QLatin1String("D"))
        return;
    const int type = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                                cardrows::Key(doc.idSpatiu, "d", doc.idDocument))
                         .toInt();
    if (type != TranQuantityMF && type != TranQuantityObInv)
        return;
    const QuantityDoc d = readRow(con, doc.idSpatiu, "IdDocument", doc.idDocument);
    if (d.newHistory != 0) {
        if (cardrows::CurrentHistory(con, doc.idSpatiu, d.card) != d.newHistory)
            throw DbError(QStringLiteral("Fisa are documente ulterioare: documentul nu se poate deconfirma!"));
        cardrows::MakeCurrent(con, doc.idSpatiu, d.card, d.oldHistory);
        const Params h = cardrows::Key(doc.idSpatiu, "h", d.newHistory);
        con.execute(QStringLiteral("delete from _MF_FisaEx where IdSpatiu = :s and IdFisaIstoric = :h"), h);
        con.execute(QStringLiteral("delete from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :h"), h);
    }
    const Params k = cardrows::Key(doc.idSpatiu, "d", doc.idDocument);
    if (what == documents::Reversal::Delete)
        con.execute(QStringLiteral("delete from _MF_Document where IdSpatiu = :s and IdDocument = :d"), k);
    else
        con.execute(QStringLiteral("update _MF_Document set IdFisaIstoricNew = null, IsConfirmat = 0 where IdSpatiu = :s and IdDocument = :d"), k);
}

} // namespace quantity

void RegisterQuantityProcedures()
{
    using namespace pv::database::procedures;
    auto& r = ProcedureRegistry::instance();
    r.add(def("_MF_StocFisa", {in("@IdSpatiu", FieldType::Integer), in("@IdFisaMF", FieldType::Integer)}, quantity::cardStock));
    r.add(def("_MF_DoCantitateMF",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMF", FieldType::Integer), in("@IdFisaIstoricOld", FieldType::Integer)},
              quantity::takeOut));
    r.add(def("_MF_DoScoatereUzObInv", {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMF", FieldType::Integer)},
              quantity::scrapEmpty));
    documents::stock::registerStockOut(QStringLiteral("_MF_StocOutFisa"), documents::stock::StockRules{});
    documents::registerReversalStep(QStringLiteral("assets.quantity"), quantity::giveBack);
}

} // namespace pv::assets
