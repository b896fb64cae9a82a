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

// Goes from the card to the document line that brought it in, from there to the incoming
// transactions (Sens = 1) and their stock. Each entry offers its stock less what is reserved: 5 in
// stock with 2 reserved gives 3, and an entry reserved in full is not listed.
void cardStock(ProcCall& call)
{
    Params p;
    p.set(QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("f"), call.in(QStringLiteral("@IdFisaMF")));
    // A subquery on alias T, pasted by arg() wherever %1 stands below. The coalesce matters: with
    // no reservation the sum is null, the difference would be null too, and the filter would drop
    // an entry that is entirely free.
    const QString held = QStringLiteral("coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R where R.IDSPATIU = T.IdSpatiu "
                                        "and R.IdElemTran = T.IdElemTran), 0)");
    // The product is left-joined, so an entry whose product row is missing still appears, without
    // a name.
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

// Zero stands for a null column as well as for a row not found. A newHistory of 0 therefore means
// that the document has not been applied to its card.
struct QuantityDoc {
    qint64 document = 0, card = 0, oldHistory = 0, newHistory = 0;
};

// key is a column name pasted into the SQL, so pass only a literal from the code, as the callers
// here do; the id itself is bound. The first matching row is used.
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

// Confirms the quantity line: checks that the card still stands on the row the document was made
// from, takes the goods out, lowers a new history row by the share of the units taken, splits the
// months to come, and finally moves the card and notes the new row on the document.
void takeOut(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QuantityDoc d = readRow(con, spatiu, "IdDocumentMF", call.in(QStringLiteral("@IdDocumentMF")));
    // Covers both a missing document row and a row without a card, as readRow leaves 0 for either.
    if (d.card == 0)
        throw DbError(QStringLiteral("Alegeti fisa obiectului de inventar!"));
    // Must come before the next check: once applied, the card stands on newHistory and no longer
    // on oldHistory, so a repeated save would be refused there instead of passing quietly.
    if (d.newHistory != 0 && cardrows::CurrentHistory(con, spatiu, d.card) == d.newHistory)
        return; // applied by an earlier save
    // The shares below are worked out from oldHistory. If another document has moved the card
    // since, they would start from outdated values, so this stops before the stock is touched.
    if (cardrows::CurrentHistory(con, spatiu, d.card) != d.oldHistory)
        throw DbError(QStringLiteral("Fisa a fost modificata de alt document dupa ce a fost aleasa! Alegeti din nou fisa pe document."));
    Params out;
    out.set(QStringLiteral("@IdSpatiu"), spatiu);
    // The stock procedure wants the key of _Document, not the IdDocumentMF this procedure was
    // called with.
    out.set(QStringLiteral("@IdDocument"), d.document);
    con.callProcedure(QStringLiteral("_DoStocTranOut"), out);
    // Units are counted whole: dividing the raw amount by Money::Scale turns 3.0000 into 3. The
    // card's own quantity is read the same way, so the two can be compared.
    qint64 taken = 0;
    for (const auto& r : con.select(QStringLiteral("select CantDoc from _ElemDocument where IdSpatiu = :s and IdDocument = :d"),
                                    cardrows::Key(spatiu, "d", d.document))
                             .rows)
        taken += cardrows::MoneyOf(r[0]).raw() / Money::Scale;
    // The units that leave take their share of everything the card holds:
    // its values, the depreciation done on it (its initial value less its
    // current one) and each month of its schedule still to come, each
    // share to the ban; the last unit takes all that is left.
    const auto held = con.select(QStringLiteral("select Cant, EnterValue, InitialValue, CurrentValue from _MF_FisaIstoric "
                                                "where IdSpatiu = :s and IdFisaIstoric = :h"),
                                 cardrows::Key(spatiu, "h", d.oldHistory));
    const qint64 units = held.isEmpty() ? 0 : cardrows::MoneyOf(held.rows[0][0]).raw() / Money::Scale;
    // The share of an amount that belongs to the units taken, rounded to the ban with halves away
    // from zero. For 100.00 and 2 units of 3: raw 1,000,000 x 2 = 2,000,000, divided by 3 x 100
    // gives 6666 rest 200; twice 200 reaches 300, so 6667, that is 66.67.
    auto shareOf = [&](const QVariant& v) {
        const Money whole = cardrows::MoneyOf(v);
        // Taking all the units returns the amount untouched, so no rounding remainder stays on an
        // empty card. The test on units also keeps the division below from dividing by zero.
        if (units <= 0 || taken >= units)
            return whole;
        // Widened to 128 bits because a raw amount times a quantity can pass what 64 bits hold.
        const __int128 scaled = __int128(whole.raw()) * taken;
        const qint64 ban = Money::Scale / 100;
        __int128 q = scaled / (__int128(units) * ban);
        const __int128 rest = scaled - q * units * ban;
        // The rest has the sign of the amount, so its size is compared and the correction follows
        // the sign; a negative amount rounds as its positive twin does.
        if (2 * (rest < 0 ? -rest : rest) >= __int128(units) * ban)
            q += rest < 0 ? -1 : 1;
        return Money::fromRaw(qint64(q * ban));
    };
    // Each value is shared by itself, from the old row. With 3 units, an initial value of 300.00
    // and a current one of 200.00, one unit takes 100.00 and 66.67, leaving 200.00 and 133.33.
    const Money enterOut = held.isEmpty() ? Money() : shareOf(held.rows[0][1]);
    const Money valueOut = held.isEmpty() ? Money() : shareOf(held.rows[0][2]);
    const Money currentOut = held.isEmpty() ? Money() : shareOf(held.rows[0][3]);
    // Only the new row is lowered. The old one keeps its quantity and values, which is what lets
    // giveBack restore the card by just pointing it back.
    const qint64 fresh = cardrows::NewRowFrom(con, spatiu, d.oldHistory);
    Params h = cardrows::Key(spatiu, "h", fresh);
    h.set(QStringLiteral("q"), taken);
    h.set(QStringLiteral("e"), QVariant::fromValue(enterOut));
    h.set(QStringLiteral("v"), QVariant::fromValue(valueOut));
    h.set(QStringLiteral("c"), QVariant::fromValue(currentOut));
    con.execute(QStringLiteral("update _MF_FisaIstoric set Cant = coalesce(Cant, 0) - :q, EnterValue = coalesce(EnterValue, 0) - :e, "
                               "InitialValue = coalesce(InitialValue, 0) - :v, CurrentValue = coalesce(CurrentValue, 0) - :c "
                               "where IdSpatiu = :s and IdFisaIstoric = :h"),
                h);
    // The months to come keep the units left's share: each month gives the
    // units taken their share to the ban, the last month what is left of
    // the share of all the months together, so that the months left sum
    // exactly to the units left's part of the schedule (the net value left
    // when the schedule spent the net value).
    int tip = 0;
    // The position in this list is the Tip under which the amounts taken are recorded: 0 for the
    // first table, 1 for the second. giveBack walks the same list in the same order, so change
    // both together.
    for (const char* table : {"_MF_AmortizareProgramata", "_MF_AmortizareReala"}) {
        const auto months = con.select(QStringLiteral("select Data, Amortizare from %1 where IdSpatiu = :s and IdFisaMF = :f "
                                                      "and IdDocumentMF is null order by Data")
                                           .arg(QLatin1String(table)),
                                       cardrows::Key(spatiu, "f", d.card));
        Money all;
        for (const auto& r : months.rows)
            all += cardrows::MoneyOf(r[1]);
        Money left = shareOf(QVariant::fromValue(all));
        for (int i = 0; i < months.rows.size(); ++i) {
            const auto& r = months.rows[i];
            const Money month = cardrows::MoneyOf(r[1]);
            // Three months of 10.00 with one unit of three taken: the share of the total 30.00 is
            // 10.00, the first two months give 3.33 each and the last gives the remaining 3.34.
            // The months keep 6.67, 6.67 and 6.66, exactly 20.00.
            const Money share = i + 1 == months.rows.size() ? left : shareOf(r[1]);
            left -= share;
            Params m = cardrows::Key(spatiu, "f", d.card);
            m.set(QStringLiteral("d"), r[0]);
            // :a is what the month keeps and :x what leaves with the units; together they make up
            // the month as it was.
            m.set(QStringLiteral("a"), QVariant::fromValue(month - share));
            m.set(QStringLiteral("x"), QVariant::fromValue(share));
            m.set(QStringLiteral("doc"), call.in(QStringLiteral("@IdDocumentMF")));
            m.set(QStringLiteral("t"), tip);
            con.execute(QStringLiteral("update %1 set Amortizare = :a where IdSpatiu = :s and IdFisaMF = :f and Data = :d "
                                       "and IdDocumentMF is null")
                            .arg(QLatin1String(table)),
                        m);
            // The exact amount taken is kept per month, because the rounding, and the last month's
            // remainder above all, could not be worked back from the lowered schedule.
            con.execute(QStringLiteral("insert into _MF_CantitateAmortizare (IdSpatiu, IdDocumentMF, Tip, Data, Amortizare) "
                                       "values (:s, :doc, :t, :d, :x)"),
                        m);
        }
        ++tip;
    }
    // The card changes over only when the new row holds its final figures.
    cardrows::MakeCurrent(con, spatiu, d.card, fresh);
    Params doc = cardrows::Key(spatiu, "d", call.in(QStringLiteral("@IdDocumentMF")));
    doc.set(QStringLiteral("h"), fresh);
    // This mark is what a repeated save, scrapEmpty and giveBack go by to know that the document
    // was applied and which row it made.
    con.execute(QStringLiteral("update _MF_Document set IdFisaIstoricNew = :h where IdSpatiu = :s and IdDocumentMF = :d"), doc);
}

// An inventory object left with nothing is scrapped on its row.
void scrapEmpty(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    // Read afresh, so it sees the row takeOut has just noted on the document; run before takeOut,
    // it would find no new row and do nothing.
    const QuantityDoc d = readRow(con, spatiu, "IdDocumentMF", call.in(QStringLiteral("@IdDocumentMF")));
    if (d.newHistory == 0)
        return;
    Params h = cardrows::Key(spatiu, "h", d.newHistory);
    h.set(QStringLiteral("st"), -10012);
    // The condition sits in the update itself: an object with units left keeps its state, and a
    // missing quantity counts as none.
    con.execute(QStringLiteral("update _MF_FisaIstoric set IdStare = :st where IdSpatiu = :s and IdFisaIstoric = :h "
                               "and coalesce(Cant, 0) <= 0"),
                h);
    // If a later document has already put the card on another row, this one must not push it
    // aside.
    if (cardrows::CurrentHistory(con, spatiu, d.card) == d.newHistory)
        cardrows::MakeCurrent(con, spatiu, d.card, d.newHistory);
}

// Unconfirming or deleting a quantity document: the card back on its row.
void giveBack(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    // This step is registered without naming a document kind, so it sorts out its own documents:
    // first by letter, then by transaction type, and leaves the others alone.
    if (doc.kind.letter != QLatin1String("D"))
        return;
    const int type = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"),
                                cardrows::Key(doc.idSpatiu, "d", doc.idDocument))
                         .toInt();
    if (type != TranQuantityMF && type != TranQuantityObInv)
        return;
    // Found by the key of _Document here, as the reference carries no IdDocumentMF.
    const QuantityDoc d = readRow(con, doc.idSpatiu, "IdDocument", doc.idDocument);
    // A document never applied has nothing to restore on the card, but its _MF_Document row is
    // still dealt with at the end.
    if (d.newHistory != 0) {
        // Later rows were built on top of this one; going back to oldHistory would silently drop
        // their changes, so the later documents have to be reversed first.
        if (cardrows::CurrentHistory(con, doc.idSpatiu, d.card) != d.newHistory)
            throw DbError(QStringLiteral("Fisa are documente ulterioare: documentul nu se poate %1!")
                              .arg(documents::reversalVerb(doc, what)));
        // The card leaves the new row before that row is deleted further down.
        cardrows::MakeCurrent(con, doc.idSpatiu, d.card, d.oldHistory);
        // The months to come get back what the units took.
        Params back = cardrows::Key(doc.idSpatiu, "d", doc.idDocument);
        back.set(QStringLiteral("f"), d.card);
        int tip = 0;
        // Adds back the recorded amounts instead of computing them again: a month lowered to 6.67
        // gets its 3.33 and is 10.00 once more. A month with no record gets 0 through the
        // coalesce, where a null would wipe its amount.
        for (const char* table : {"_MF_AmortizareProgramata", "_MF_AmortizareReala"})
            con.execute(QStringLiteral("update %1 set Amortizare = Amortizare + coalesce((select C.Amortizare from _MF_CantitateAmortizare C "
                                       "inner join _MF_Document M on M.IdSpatiu = C.IdSpatiu and M.IdDocumentMF = C.IdDocumentMF "
                                       "where M.IdSpatiu = :s and M.IdDocument = :d and C.Tip = %2 and C.Data = %1.Data), 0) "
                                       "where IdSpatiu = :s and IdFisaMF = :f and IdDocumentMF is null")
                            .arg(QLatin1String(table))
                            .arg(tip++),
                        back);
        // Has to follow the update above, which reads these records, and precede the delete of
        // _MF_Document, through which they are found.
        con.execute(QStringLiteral("delete from _MF_CantitateAmortizare where IdSpatiu = :s and IdDocumentMF in "
                                   "(select IdDocumentMF from _MF_Document where IdSpatiu = :s and IdDocument = :d)"),
                    back);
        const Params h = cardrows::Key(doc.idSpatiu, "h", d.newHistory);
        // The side row goes before the history row whose key it carries.
        con.execute(QStringLiteral("delete from _MF_FisaEx where IdSpatiu = :s and IdFisaIstoric = :h"), h);
        con.execute(QStringLiteral("delete from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :h"), h);
    }
    const Params k = cardrows::Key(doc.idSpatiu, "d", doc.idDocument);
    // Unconfirming keeps the line but clears its new row. As the card is back on oldHistory,
    // takeOut can then apply the same document again from the start.
    if (what == documents::Reversal::Delete)
        con.execute(QStringLiteral("delete from _MF_Document where IdSpatiu = :s and IdDocument = :d"), k);
    else
        con.execute(QStringLiteral("update _MF_Document set IdFisaIstoricNew = null, IsConfirmat = 0 where IdSpatiu = :s and IdDocument = :d"), k);
}

} // namespace quantity

// Ties the functions above to the names they are called by; until it has run, neither the
// procedures nor the reversal step are available.
void RegisterQuantityProcedures()
{
    using namespace pv::database::procedures;
    auto& r = ProcedureRegistry::instance();
    r.add(def("_MF_StocFisa", {in("@IdSpatiu", FieldType::Integer), in("@IdFisaMF", FieldType::Integer)}, quantity::cardStock));
    // takeOut does not use @IdFisaIstoricOld: it reads the old row from _MF_Document.
    r.add(def("_MF_DoCantitateMF",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMF", FieldType::Integer), in("@IdFisaIstoricOld", FieldType::Integer)},
              quantity::takeOut));
    r.add(def("_MF_DoScoatereUzObInv", {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMF", FieldType::Integer)},
              quantity::scrapEmpty));
    documents::stock::registerStockOut(QStringLiteral("_MF_StocOutFisa"), documents::stock::StockRules{});
    // Through this step, unconfirming or deleting a document reaches giveBack.
    documents::registerReversalStep(QStringLiteral("assets.quantity"), quantity::giveBack);
}

} // namespace pv::assets
