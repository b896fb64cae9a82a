// A fixed asset sold on a client invoice. The invoice line sells goods from
// stock; the card is tied to the stock entry its reception line brought in
// (_MF_Fisa.IdElemDocumentIntrare is that line; the entry is the line's
// _ElemTranzactie with Sens 1, and an entry moved to another warehouse
// keeps it as its first entry, IdElemTranPrim). An invoice sells a card
// when one of its stock-out rows took from such an entry: the link is the
// stock movement itself, never the product or the name.
//
// A card is sold whole: the invoice must take out everything left of its
// entries (the units of a card taken out partly go through the quantity
// document first). Confirming the invoice writes, per card sold, a
// decommissioning document (_MF_Document of the decommissioning's type,
// dated and numbered as the invoice, IdDocument naming the invoice as its
// reason), applies it through the decommissioning's own procedure (a new
// history row in state "scos din uz") and posts it by the decommissioning's
// template (the accumulated depreciation against the asset, the remaining
// value to expenses). Unconfirming the invoice puts each card back on the
// row it had and removes that document with its notes.
#include "assets/database/AssetsProcedureGroups.h"

#include "assets/database/CardRows.h"
#include "assets/database/DocumentKindsMF.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace sale {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ProcCall;

// The cards whose entries the invoice's stock-out rows took from.
QList<qint64> cardsSold(Connection& con, qint64 spatiu, qint64 document)
{
    const auto rows = con.select(
        QStringLiteral("select distinct F.IdFisaMF from _ElemTranzactie O "
                       "inner join _ElemTranzactie E on E.IdSpatiu = O.IdSpatiu and E.IdElemTran = O.IdElemTranOrig "
                       "inner join _ElemTranzactie R on R.IdSpatiu = E.IdSpatiu and R.Sens = 1 "
                       "and R.IdElemTran in (E.IdElemTran, E.IdElemTranPrim) "
                       "inner join _MF_Fisa F on F.IdSpatiu = R.IdSpatiu and F.IdElemDocumentIntrare = R.IdElemDocument "
                       "where O.IdSpatiu = :s and O.IdDocument = :d and O.Sens = -1 order by F.IdFisaMF"),
        cardrows::Key(spatiu, "d", document));
    QList<qint64> out;
    for (const auto& r : rows.rows)
        out << r[0].toLongLong();
    return out;
}

// What is left in stock of the entries the card's reception brought in.
Money leftInStock(Connection& con, qint64 spatiu, qint64 card)
{
    return cardrows::MoneyOf(con.scalar(
        QStringLiteral("select sum(S.CantUV) from _MF_Fisa F inner join _ElemTranzactie R on R.IdSpatiu = F.IdSpatiu "
                       "and R.IdElemDocument = F.IdElemDocumentIntrare and R.Sens = 1 "
                       "inner join _ElemTranzactie E on E.IdSpatiu = R.IdSpatiu and E.IdElemTran = E.IdElemTranOrig "
                       "and (E.IdElemTran = R.IdElemTran or E.IdElemTranPrim = R.IdElemTran) "
                       "inner join _ElemStoc S on S.IdSpatiu = E.IdSpatiu and S.IdElemTran = E.IdElemTran "
                       "where F.IdSpatiu = :s and F.IdFisaMF = :f"),
        cardrows::Key(spatiu, "f", card)));
}

QString stateCode(Connection& con, qint64 spatiu, qint64 card)
{
    return con.scalar(QStringLiteral("select S.Cod from _MF_Fisa F left join _ElemDictionar S on S.IdElemDic = F.IdStare "
                                     "where F.IdSpatiu = :s and F.IdFisaMF = :f"),
                      cardrows::Key(spatiu, "f", card))
        .toString();
}

void takeOutOfUse(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    const auto head = con.select(QStringLiteral("select DataDocument, NumarDocument, IdOperator from _Document "
                                                "where IdSpatiu = :s and IdDocument = :d"),
                                 cardrows::Key(spatiu, "d", document));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Factura nu exista!"));
    for (const qint64 card : cardsSold(con, spatiu, document)) {
        Params mine = cardrows::Key(spatiu, "d", document);
        mine.set(QStringLiteral("f"), card);
        mine.set(QStringLiteral("t"), TranDecommissioning);
        // A save of an invoice already confirmed runs the chain again.
        if (con.scalar(QStringLiteral("select count(*) from _MF_Document where IdSpatiu = :s and IdDocument = :d "
                                      "and IdFisaMF = :f and IdTipTran = :t"),
                       mine)
                .toInt()
            > 0)
            continue;
        const QString label = cardrows::Label(con, spatiu, card);
        const QString code = stateCode(con, spatiu, card);
        if (code == QLatin1String("S") || code == QLatin1String("C"))
            throw DbError(QStringLiteral("Mijlocul fix %1 este deja scos din uz sau vandut: nu se poate vinde!").arg(label));
        const Money left = leftInStock(con, spatiu, card);
        if (left > Money())
            throw DbError(QStringLiteral("Factura vinde doar o parte din mijlocul fix %1 (in stoc raman %2): vindeti-l "
                                         "intreg sau scoateti intai cantitatea ramasa cu documentul de cantitate!")
                              .arg(label, left.toString()));
        const qint64 idMF = cardrows::NextId(con, QStringLiteral("DocumentMF"));
        const qint64 old = cardrows::CurrentHistory(con, spatiu, card);
        Params p = cardrows::Key(spatiu, "m", idMF);
        p.set(QStringLiteral("f"), card);
        p.set(QStringLiteral("n"), head.rows[0][1]);
        p.set(QStringLiteral("day"), head.rows[0][0]);
        p.set(QStringLiteral("op"), head.rows[0][2]);
        p.set(QStringLiteral("t"), TranDecommissioning);
        p.set(QStringLiteral("h"), old);
        p.set(QStringLiteral("d"), document);
        con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, NumarDocument, DataDocument, "
                                   "IdOperator, Descriere, IdTipTran, IsConfirmat, IsAnulat, IdFisaIstoricOld, IdDocument) "
                                   "values (:s, :m, :f, :n, :day, :op, 'Vandut pe factura', :t, 1, 0, :h, :d)"),
                    p);
        Params apply;
        apply.set(QStringLiteral("@IdSpatiu"), spatiu);
        apply.set(QStringLiteral("@IdDocumentMF"), idMF);
        apply.set(QStringLiteral("@IdFisaIstoricOld"), old);
        con.callProcedure(QStringLiteral("_MF_DoScoatereUzMF"), apply);
        Params post;
        post.set(QStringLiteral("@IdSpatiu"), spatiu);
        post.set(QStringLiteral("@IdDocument"), idMF);
        post.set(QStringLiteral("@Tip"), QStringLiteral("MF"));
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    }
}

// Unconfirming or deleting the invoice: each card it sold back on its
// earlier row, while no later document changed it; the sale's document
// goes with its notes.
void giveBack(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (doc.kind.letter != QLatin1String("D"))
        return;
    Params k = cardrows::Key(doc.idSpatiu, "d", doc.idDocument);
    k.set(QStringLiteral("t"), TranDecommissioning);
    const auto sold = con.select(QStringLiteral("select M.IdDocumentMF, M.IdFisaMF, M.IdFisaIstoricOld, M.IdFisaIstoricNew "
                                                "from _MF_Document M where M.IdSpatiu = :s and M.IdDocument = :d "
                                                "and M.IdTipTran = :t order by M.IdDocumentMF"),
                                 k);
    for (const auto& r : sold.rows) {
        const qint64 idMF = r[0].toLongLong(), card = r[1].toLongLong(), old = r[2].toLongLong(), fresh = r[3].toLongLong();
        if (cardrows::CurrentHistory(con, doc.idSpatiu, card) != fresh)
            throw DbError(QStringLiteral("Mijlocul fix %1 are documente ulterioare vanzarii: factura nu se poate %2!")
                              .arg(cardrows::Label(con, doc.idSpatiu, card), documents::reversalVerb(doc, what)));
        cardrows::MakeCurrent(con, doc.idSpatiu, card, old);
        documents::deleteDocumentOfKind(con, documents::requireDocumentKind(QStringLiteral("MF")), doc.idSpatiu, int(idMF));
        const Params h = cardrows::Key(doc.idSpatiu, "h", fresh);
        for (const char* table : {"_MF_FisaIstoricXCentruCost", "_MF_FisaEx", "_MF_FisaIstoric"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdFisaIstoric = :h").arg(QString::fromLatin1(table)), h);
    }
}

} // namespace sale

void RegisterSaleProcedures()
{
    using namespace pv::database::procedures;
    ProcedureRegistry::instance().add(
        def("_MF_DoScoatereUzDinVanzare", {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)},
            sale::takeOutOfUse));
    documents::registerReversalStep(QStringLiteral("assets.sale"), sale::giveBack);
}

} // namespace pv::assets
