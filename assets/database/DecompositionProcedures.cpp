// The server side of the decomposition PVs: confirming one moves part of
// the source card's quantity into new cards, with the ids the document
// reserved for them. The values (entry, initial, current) and the months
// of the programmed schedule not yet executed follow the quantity: each
// destination takes its share, rounded to four decimals half to even, and
// the source keeps the rest, so the cards together hold exactly what the
// source held. The source card changes through a new history row and each
// destination card starts from a copy of the source's row; the document
// names the rows, so a second confirmation changes nothing.
#include "assets/database/AssetsProcedureGroups.h"

#include "assets/database/DocumentKindsMF.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"

#include <algorithm>
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "assets/database/CardRows.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace decomposition {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ProcCall;


// quantity / total of an amount, rounded half to even at four decimals.
Money share(Money amount, qint64 quantity, qint64 total)
{
    // The product is taken in 128 bits because a raw amount counts ten-thousandths: a large value
    // times a large quantity could pass the range of qint64 before the division brings it down
    // again. The total must not be zero; decompose makes sure of that before it calls.
    const __int128 num = static_cast<__int128>(amount.raw()) * quantity;
    __int128 q = num / total;
    const __int128 r = num % total;
    // The remainder takes the sign of the amount in C++, so its absolute value is doubled and
    // compared with the total; this avoids a fraction when testing for one half.
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Past one half the quotient moves one step away from zero; at exactly one half it moves when
    // it is odd. Half of raw 5 gives quotient 2, remainder 1: a tie on an even number, so 2 stays.
    // Half of raw 7 gives 3 and a tie, so it becomes 4, and raw -7 becomes -4 in the same way.
    if (twice > total || (twice == total && (q % 2) != 0))
        q += num < 0 ? -1 : 1;
    // The quotient fits in 64 bits again as long as quantity is not above total, since the share
    // is then no larger than the amount.
    return Money::fromRaw(static_cast<qint64>(q));
}

using cardrows::MoneyOf;

// A copy of a history row under a new id, for a card (its own or a new one).
void copyRow(Connection& con, qint64 spatiu, qint64 from, qint64 to, qint64 card)
{
    // One set of values serves both inserts: the space, the row copied from, the new row id and
    // the card that will own it.
    Params p = cardrows::Key(spatiu, "f", from);
    p.set(QStringLiteral("t"), to);
    p.set(QStringLiteral("c"), card);
    // The same column list fills both places marked %1, so insert and select stay in the same
    // order. The three ids stand outside it because two of them change in the copy.
    con.execute(QStringLiteral("insert into _MF_FisaIstoric (IdSpatiu, IdFisaIstoric, IdFisaMF, %1) "
                               "select IdSpatiu, :t, :c, %1 from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :f")
                    .arg(cardrows::ColumnList()),
                p);
    // The accounts and the deductible threshold are kept per history row in _MF_FisaEx, so the new
    // row needs its own copy. If the old row has none there, nothing is inserted and no error is
    // raised.
    con.execute(QStringLiteral("insert into _MF_FisaEx (IdSpatiu, IdFisaMF, IdFisaIstoric, IdContMF, IdContAmort, IdContChelt, "
                               "IdContCheltNed, PragDeduct) select IdSpatiu, :c, :t, IdContMF, IdContAmort, IdContChelt, "
                               "IdContCheltNed, PragDeduct from _MF_FisaEx where IdSpatiu = :s and IdFisaIstoric = :f"),
                p);
}

// Replaces the quantity and the three values that copyRow took over from the old row. It touches
// the history row alone, so the card in _MF_Fisa must be written or made current after this call,
// not before.
void setRowValues(Connection& con, qint64 spatiu, qint64 row, qint64 quantity, Money enter, Money initial, Money current)
{
    Params p = cardrows::Key(spatiu, "h", row);
    p.set(QStringLiteral("q"), quantity);
    p.set(QStringLiteral("e"), QVariant::fromValue(enter));
    p.set(QStringLiteral("i"), QVariant::fromValue(initial));
    p.set(QStringLiteral("v"), QVariant::fromValue(current));
    con.execute(QStringLiteral("update _MF_FisaIstoric set Cant = :q, EnterValue = :e, InitialValue = :i, CurrentValue = :v "
                               "where IdSpatiu = :s and IdFisaIstoric = :h"),
                p);
}

void makeCardCurrent(Connection& con, qint64 spatiu, qint64 card, qint64 row) { cardrows::MakeCurrent(con, spatiu, card, row); }

// Reads and checks first, writes after: each refusal raised here comes before the first insert or
// update. The writes then go destination by destination, with the source last, because its values
// are what remains after all the shares are taken.
void decompose(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 master = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    const Params mk = cardrows::Key(spatiu, "m", master);
    const auto head = con.select(QStringLiteral("select IsAnulat from _MF_DocumentMaster where IdSpatiu = :s and IdDocumentMFMaster = :m"), mk);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    // A cancelled group is left alone without an error, so confirming it changes no card.
    if (head.rows[0][0].toInt() != 0)
        return;
    // The source card's document is recognised by its row type, one for each kind of PV; the
    // destination documents are found later through _MF_CompunereMF. The first row found is taken
    // as the source.
    const auto src = con.select(QStringLiteral("select D.IdDocumentMF, D.IdFisaMF, D.IdFisaIstoricOld, D.IdFisaIstoricNew "
                                               "from _MF_Document D join _MF_DocumentMasterXDocument X on X.IdSpatiu = D.IdSpatiu "
                                               "and X.IdDocumentMF = D.IdDocumentMF where X.IdSpatiu = :s and X.IdDocumentMFMaster = :m "
                                               "and D.IdTipTran in (-200018, -25001)"),
                                mk);
    if (src.isEmpty())
        throw DbError(QStringLiteral("Documentul nu are fisa sursa!"));
    const qint64 srcDoc = src.rows[0][0].toLongLong(), card = src.rows[0][1].toLongLong();
    const qint64 old = src.rows[0][2].toLongLong(), done = src.rows[0][3].toLongLong();
    const qint64 current = con.scalar(QStringLiteral("select IdFisaIstoric from _MF_Fisa where IdSpatiu = :s and IdFisaMF = :f"),
                                      cardrows::Key(spatiu, "f", card))
                               .toLongLong();
    // The new row id is written on the source document as the last step of a run, so finding it as
    // the card's current row means the whole split was done. An empty id reads as 0 and does not
    // count as applied.
    if (done != 0 && current == done)
        return; // applied by an earlier save
    // The amounts are read from the row the document chose, not from the card, so the split rests
    // on what the user saw. The name and inventory number serve the error message below.
    const auto from = con.select(QStringLiteral("select Cant, EnterValue, InitialValue, CurrentValue, Denumire, NrInventar "
                                                "from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :h"),
                                 cardrows::Key(spatiu, "h", old));
    const QString label = from.isEmpty() ? QString()
                                         : from.rows[0][4].toString() + QStringLiteral(" (") + from.rows[0][5].toString() + QLatin1Char(')');
    // The card must still stand on the row chosen on the document. If another document has moved
    // it on, splitting the old values would undo that change, so the user has to choose the card
    // again.
    if (old == 0 || current != old || from.isEmpty())
        throw DbError(QStringLiteral("Fisa %1 a fost modificata de alt document dupa ce a fost aleasa! "
                                     "Alegeti din nou fisa pe document.")
                          .arg(label));
    const qint64 total = from.rows[0][0].toLongLong();
    const Money enter = MoneyOf(from.rows[0][1]), initial = MoneyOf(from.rows[0][2]), value = MoneyOf(from.rows[0][3]);

    // Cancelled destination documents are left out. IdFisaMFDest is the card id the document
    // reserved, and the last column is the document that will record the result.
    const auto lines = con.select(QStringLiteral("select C.IdFisaMFDest, C.NrInventar, C.Denumire, C.CantDest, D.IdDocumentMF "
                                                 "from _MF_CompunereMF C join _MF_Document D on D.IdSpatiu = C.IdSpatiu "
                                                 "and D.IdDocumentMF = C.IdDocumentMF join _MF_DocumentMasterXDocument X "
                                                 "on X.IdSpatiu = D.IdSpatiu and X.IdDocumentMF = D.IdDocumentMF "
                                                 "where X.IdSpatiu = :s and X.IdDocumentMFMaster = :m and D.IsAnulat = 0 "
                                                 "order by D.IdDocumentMF"),
                                  mk);
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Introduceti cel putin un obiect de inventar destinatie!"));
    qint64 moved = 0;
    for (const auto& l : lines.rows) {
        if (l[3].toLongLong() <= 0)
            throw DbError(QStringLiteral("Introduceti o cantitate pozitiva pentru fisa destinatie!"));
        moved += l[3].toLongLong();
    }
    // The comparison is strict, so the source keeps at least one unit. From a quantity of 5, lines
    // of 2 and 2 pass and leave 1, while 3 and 2 are refused. As each line is positive, this also
    // proves the total is above zero for share.
    if (moved >= total)
        throw DbError(QStringLiteral("Suma cantitatilor rezultate trebuie sa fie mai mica decat cantitatea initiala!"));

    // The schedule months not executed yet, shared the same way.
    const auto months = con.select(QStringLiteral("select Data, Amortizare from _MF_AmortizareProgramata "
                                                  "where IdSpatiu = :s and IdFisaMF = :f and IdDocumentMF is null order by Data"),
                                   cardrows::Key(spatiu, "f", card));
    // Starts with the full amount of each open month and runs parallel to months.rows; each
    // destination's part is subtracted from the entry at the same index.
    QList<Money> kept;
    for (const auto& r : months.rows)
        kept << MoneyOf(r[1]);
    // The cost centre split is made of percentages, so the destinations receive it unchanged,
    // without a share by quantity.
    const auto split = con.select(QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, "
                                                 "IdTipCheltuiala, Procent from _MF_FisaXCentruCost "
                                                 "where IdSpatiu = :s and IdFisaMF = :f order by IdFisaXCentruCost"),
                                  cardrows::Key(spatiu, "f", card));

    // The source's rest is found by subtraction, not by another rounded share. With 100.0000 over
    // 3 units and two destinations of 1, each takes 33.3333 and the source keeps 33.3334; a third
    // rounded share would lose 0.0001.
    Money enterLeft = enter, initialLeft = initial, valueLeft = value;
    for (const auto& l : lines.rows) {
        const qint64 dest = l[0].toLongLong(), quantity = l[3].toLongLong(), doc = l[4].toLongLong();
        // Shares are computed from the original amounts, not from what is left, so the order of
        // the destinations does not change what each one gets.
        const Money e = share(enter, quantity, total), i = share(initial, quantity, total), v = share(value, quantity, total);
        enterLeft -= e;
        initialLeft -= i;
        valueLeft -= v;
        const qint64 row = cardrows::NextId(con, QStringLiteral("_MF_FisaIstoric"));
        // The copy starts from the source's old row, then takes its own values, number and name.
        // The row must be finished before the insert into _MF_Fisa below, which copies from it.
        copyRow(con, spatiu, old, row, dest);
        setRowValues(con, spatiu, row, quantity, e, i, v);
        Params named = cardrows::Key(spatiu, "h", row);
        // The inventory number and the name come from the PV's line; the other copied columns stay
        // as the source had them.
        named.set(QStringLiteral("n"), l[1]);
        named.set(QStringLiteral("d"), l[2]);
        con.execute(QStringLiteral("update _MF_FisaIstoric set NrInventar = :n, Denumire = :d where IdSpatiu = :s and IdFisaIstoric = :h"),
                    named);
        Params c = cardrows::Key(spatiu, "h", row);
        c.set(QStringLiteral("f"), dest);
        // The card is created from its own history row with the same column list, so both hold the
        // same data and the card already points to that row.
        con.execute(QStringLiteral("insert into _MF_Fisa (IdSpatiu, IdFisaMF, IdFisaIstoric, %1) "
                                   "select IdSpatiu, :f, IdFisaIstoric, %1 from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :h")
                        .arg(cardrows::ColumnList()),
                    c);
        for (const auto& r : split.rows) {
            Params p = cardrows::Key(spatiu, "f", dest);
            p.set(QStringLiteral("id"), cardrows::NextId(con, QStringLiteral("FisaXCentruCost")));
            // The parameters c0 to c5 follow the order of the select above: four cost centres, the
            // expense type, the percentage.
            for (int k = 0; k < 6; ++k)
                p.set(QStringLiteral("c%1").arg(k), r[k]);
            con.execute(QStringLiteral("insert into _MF_FisaXCentruCost (IdFisaXCentruCost, IdSpatiu, IdFisaMF, IdCentruCost1, "
                                       "IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, Procent) "
                                       "values (:id, :s, :f, :c0, :c1, :c2, :c3, :c4, :c5)"),
                        p);
        }
        // Each open month is inserted for the destination on the source's date. unconfirmGroup
        // relies on the equal dates to give the amounts back.
        for (int k = 0; k < months.rows.size(); ++k) {
            const Money part = share(MoneyOf(months.rows[k][1]), quantity, total);
            kept[k] -= part;
            Params p = cardrows::Key(spatiu, "f", dest);
            p.set(QStringLiteral("d"), months.rows[k][0]);
            p.set(QStringLiteral("a"), QVariant::fromValue(part));
            con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) values (:s, :f, :d, :a)"), p);
        }
        // One set of values serves the two updates that follow; q is the source's quantity before
        // the split, the same for each destination.
        Params d = cardrows::Key(spatiu, "d", doc);
        d.set(QStringLiteral("f"), dest);
        d.set(QStringLiteral("h"), row);
        d.set(QStringLiteral("q"), total);
        // The document now names the card and the row it made. unconfirmGroup compares the card's
        // current row with this one to see whether something changed it later.
        con.execute(QStringLiteral("update _MF_Document set IdFisaMF = :f, IdFisaIstoricNew = :h, IsConfirmat = 1 "
                                   "where IdSpatiu = :s and IdDocumentMF = :d"),
                    d);
        con.execute(QStringLiteral("update _MF_CompunereMF set CantSursa = :q where IdSpatiu = :s and IdDocumentMF = :d"), d);
    }
    // The source's months are written back once, after all destinations have taken their parts, so
    // each update stores the final rest.
    for (int k = 0; k < months.rows.size(); ++k) {
        Params p = cardrows::Key(spatiu, "f", card);
        p.set(QStringLiteral("d"), months.rows[k][0]);
        p.set(QStringLiteral("a"), QVariant::fromValue(kept[k]));
        con.execute(QStringLiteral("update _MF_AmortizareProgramata set Amortizare = :a where IdSpatiu = :s and IdFisaMF = :f and Data = :d"), p);
    }
    // The source keeps the rest, on a new row of its own.
    const qint64 fresh = cardrows::NextId(con, QStringLiteral("_MF_FisaIstoric"));
    // The source's old row stays as it was and a second copy takes the rest; unconfirmGroup can
    // therefore return to the old row without computing anything.
    copyRow(con, spatiu, old, fresh, card);
    setRowValues(con, spatiu, fresh, total - moved, enterLeft, initialLeft, valueLeft);
    makeCardCurrent(con, spatiu, card, fresh);
    Params s = cardrows::Key(spatiu, "d", srcDoc);
    s.set(QStringLiteral("h"), fresh);
    // This stores the id that the repeat test near the top looks for. Writing it earlier would let
    // a half-done split pass for an applied one.
    con.execute(QStringLiteral("update _MF_Document set IdFisaIstoricNew = :h, IsConfirmat = 1 where IdSpatiu = :s and IdDocumentMF = :d"), s);
}

// An unconfirmed group is deleted whole; a confirmed one made cards and
// stays, and so does one of a closed month (its user told that first).
void deleteGroup(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 master = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    const Params mk = cardrows::Key(spatiu, "m", master);
    // The kind MFM has _MF_DocumentMaster as its head, so the master's id is the key passed here.
    ledger::RefuseClosedDocumentMonth(
        con, {documents::requireDocumentKind(QStringLiteral("MFM")), int(spatiu), int(master), true},
        documents::Reversal::Delete);
    if (con.scalar(QStringLiteral("select IsConfirmat from _MF_DocumentMaster where IdSpatiu = :s and IdDocumentMFMaster = :m"), mk).toInt() != 0)
        throw DbError(QStringLiteral("Documentul este confirmat: fisele rezultate exista, documentul nu se poate sterge!"));
    // This subquery finds the group's documents through the link table, so it gives results as
    // long as the links exist. It uses the same two parameters as the statements around it.
    const QString docs = QStringLiteral("(select X.IdDocumentMF from _MF_DocumentMasterXDocument X where X.IdSpatiu = :s "
                                        "and X.IdDocumentMFMaster = :m)");
    con.execute(QStringLiteral("delete from _MF_CompunereMF where IdSpatiu = :s and IdDocumentMF in %1").arg(docs), mk);
    con.execute(QStringLiteral("delete from _C_DocXDocument where IdSpatiu = :s and IdDocumentMFMaster = :m"), mk);
    con.execute(QStringLiteral("delete from _MF_Document where IdSpatiu = :s and IdDocumentMF in %1").arg(docs), mk);
    // The links go after the two deletes that read them; removed earlier, they would leave
    // _MF_CompunereMF and _MF_Document rows behind. The head goes last.
    con.execute(QStringLiteral("delete from _MF_DocumentMasterXDocument where IdSpatiu = :s and IdDocumentMFMaster = :m"), mk);
    con.execute(QStringLiteral("delete from _MF_DocumentMaster where IdSpatiu = :s and IdDocumentMFMaster = :m"), mk);
}

// Unconfirming a confirmed group: the cards it made go (none may have been
// changed or named by another document since, nor have a month executed),
// their schedule months go back to the source's, the source returns to the
// row it had, the notes go and the group is unconfirmed.
void unconfirmGroup(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 master = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    const Params mk = cardrows::Key(spatiu, "m", master);
    // Column 4 is the card of each document: the reserved destination id where a _MF_CompunereMF
    // line exists, otherwise the document's own card, which is the source's case. Unconfirmed rows
    // are left out, so a group not yet confirmed yields no source and is refused below.
    const auto rows = con.select(QStringLiteral("select D.IdDocumentMF, D.IdTipTran, D.IdFisaIstoricOld, D.IdFisaIstoricNew, "
                                                "coalesce(C.IdFisaMFDest, D.IdFisaMF), coalesce(C.Denumire, '') from _MF_Document D "
                                                "join _MF_DocumentMasterXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocumentMF = D.IdDocumentMF "
                                                "left join _MF_CompunereMF C on C.IdSpatiu = D.IdSpatiu and C.IdDocumentMF = D.IdDocumentMF "
                                                "where X.IdSpatiu = :s and X.IdDocumentMFMaster = :m and D.IsConfirmat = 1 "
                                                "order by D.IdDocumentMF"),
                                 mk);
    const auto source = std::find_if(rows.rows.cbegin(), rows.rows.cend(),
                                     [](const auto& r) { return r[1].toInt() == -200018 || r[1].toInt() == -25001; });
    if (source == rows.rows.cend())
        throw DbError(QStringLiteral("Documentul nu este confirmat!"));
    const qint64 card = (*source)[4].toLongLong(), old = (*source)[2].toLongLong(), done = (*source)[3].toLongLong();
    // Throws, so a call to it ends the procedure; the code after it runs just for cards that
    // passed.
    const auto refuse = [&](const QString& name) {
        throw DbError(QStringLiteral("Fisa %1 are documente ulterioare descompunerii: descompunerea nu se poate deconfirma!").arg(name));
    };
    // The source must still stand on the row the split gave it. Otherwise going back to the old
    // row would drop what a later document changed.
    if (cardrows::CurrentHistory(con, spatiu, card) != done)
        refuse(con.scalar(QStringLiteral("select Denumire from _MF_Fisa where IdSpatiu = :s and IdFisaMF = :f"),
                          cardrows::Key(spatiu, "f", card))
                   .toString());
    // All destinations are checked before the first write, so one refused card leaves the whole
    // group as it was.
    for (const auto& r : rows.rows) {
        if (r == *source)
            continue;
        // The card's own decomposition document is passed as d and excluded from the count, since
        // decompose wrote the card's id on it too.
        Params p = cardrows::Key(spatiu, "f", r[4]);
        p.set(QStringLiteral("d"), r[0]);
        if (cardrows::CurrentHistory(con, spatiu, r[4].toLongLong()) != r[3].toLongLong()
            || con.scalar(QStringLiteral("select count(*) from _MF_Document where IdSpatiu = :s and IdFisaMF = :f and IdDocumentMF <> :d"), p)
                       .toInt() > 0
            || con.scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdSpatiu = :s and IdFisaMF = :f "
                                         "and IdDocumentMF is not null"),
                          p)
                       .toInt() > 0)
            refuse(r[5].toString());
    }
    // Called after the checks, so a refused group keeps its notes, and before the cards are
    // deleted.
    documents::unconfirmDocumentOfKind(con, documents::requireDocumentKind(QStringLiteral("MFM")), int(spatiu), int(master));
    for (const auto& r : rows.rows) {
        if (r == *source)
            continue;
        const Params dest = cardrows::Key(spatiu, "f", r[4]);
        // Its months back to the source's.
        const auto months = con.select(QStringLiteral("select Data, Amortizare from _MF_AmortizareProgramata "
                                                      "where IdSpatiu = :s and IdFisaMF = :f"),
                                       dest);
        // The reverse of the subtraction in decompose. As the source kept the exact rest, adding
        // the parts back restores the month: 33.3334 + 33.3333 + 33.3333 = 100.0000. It must run
        // before the destination's months are deleted below.
        for (const auto& mo : months.rows) {
            Params p = cardrows::Key(spatiu, "f", card);
            p.set(QStringLiteral("d"), mo[0]);
            p.set(QStringLiteral("a"), mo[1]);
            con.execute(QStringLiteral("update _MF_AmortizareProgramata set Amortizare = Amortizare + :a where IdSpatiu = :s "
                                       "and IdFisaMF = :f and Data = :d"),
                        p);
        }
        // The rows that hang on the card are deleted first and the card itself last. Table names
        // cannot be bound as parameters, so they come from this fixed list.
        for (const char* table : {"_MF_FisaXCentruCost", "_MF_FisaEx", "_MF_AmortizareProgramata", "_MF_AmortizareReala",
                                  "_MF_FisaIstoric", "_MF_Fisa"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdFisaMF = :f").arg(QString::fromLatin1(table)), dest);
        // The document lets go of the deleted card, but its _MF_CompunereMF line keeps the
        // reserved id, so a new confirmation creates the card under the same id.
        con.execute(QStringLiteral("update _MF_Document set IdFisaMF = null where IdSpatiu = :s and IdDocumentMF = :d"),
                    cardrows::Key(spatiu, "d", r[0]));
    }
    // The source leaves the split's row before that row is deleted; in the other order the card
    // would point to a row that no longer exists.
    cardrows::MakeCurrent(con, spatiu, card, old);
    const Params h = cardrows::Key(spatiu, "h", done);
    con.execute(QStringLiteral("delete from _MF_FisaEx where IdSpatiu = :s and IdFisaIstoric = :h"), h);
    con.execute(QStringLiteral("delete from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :h"), h);
    // Emptying IdFisaIstoricNew makes decompose read the group as not applied, while
    // IdFisaIstoricOld stays and lets it be confirmed again from the same row.
    con.execute(QStringLiteral("update _MF_Document set IsConfirmat = 0, IdFisaIstoricNew = null where IdSpatiu = :s "
                               "and IdDocumentMF in (select X.IdDocumentMF from _MF_DocumentMasterXDocument X "
                               "where X.IdSpatiu = :s and X.IdDocumentMFMaster = :m)"),
                mk);
}

} // namespace decomposition

// Binds the procedure names to the functions above. They share one parameter list, and the bodies
// find their group by @IdSpatiu and @IdDocumentMFMaster.
void RegisterDecompositionProcedures()
{
    using namespace pv::database::procedures;
    auto& r = ProcedureRegistry::instance();
    const QList<pv::db::ProcParamDef> group{in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
                                            in("@IdDocumentMFMaster", FieldType::Integer)};
    // One body for both kinds: the fixed assets' and the inventory objects'.
    r.add(def("_MF_DoDescompunereObInventar", group, decomposition::decompose));
    r.add(def("_MF_DoDescompunereObInv", group, decomposition::decompose));
    r.add(def("_MF_DeleteDescompunere", group, decomposition::deleteGroup));
    r.add(def("_MF_DeconfirmaDescompunere", group, decomposition::unconfirmGroup));
}

} // namespace pv::assets
