// The server side of the documents that act on cards: every change reaches
// a card through its history. A document names the history row current
// when the card was chosen (IdFisaIstoricOld) and the row it makes current
// (IdFisaIstoricNew); applying it makes the new row the card's, and a
// document whose row is already the card's is not applied twice. A card
// that another document changed since it was chosen is refused, so two
// documents made from the same state of a card never both apply.
#include "assets/database/AssetsProcedureGroups.h"

#include "assets/cards/CardConstants.h"
#include "assets/database/DocumentKindsMF.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

#include <QDate>
#include <QHash>

#include "assets/database/CardRows.h"

namespace pv::assets {

namespace {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ProcCall;


struct DocRow {
    bool found = false;
    qint64 card = 0, oldHistory = 0, newHistory = 0;
    int type = 0, confirmed = 0, cancelled = 0;
    QDate date;
};

DocRow readDocument(Connection& con, qint64 spatiu, qint64 document)
{
    const auto r = con.select(QStringLiteral("select IdFisaMF, IdFisaIstoricOld, IdFisaIstoricNew, IdTipTran, IsConfirmat, "
                                             "IsAnulat, DataDocument from _MF_Document where IdSpatiu = :s and IdDocumentMF = :d"),
                              cardrows::Key(spatiu, "d", document));
    DocRow d;
    if (r.isEmpty())
        return d;
    d.found = true;
    d.card = r.rows[0][0].toLongLong();
    d.oldHistory = r.rows[0][1].toLongLong();
    d.newHistory = r.rows[0][2].toLongLong();
    d.type = r.rows[0][3].toInt();
    d.confirmed = r.rows[0][4].toInt();
    d.cancelled = r.rows[0][5].toInt();
    d.date = r.rows[0][6].toDateTime().date();
    return d;
}

qint64 currentHistory(Connection& con, qint64 spatiu, qint64 card) { return cardrows::CurrentHistory(con, spatiu, card); }

QString cardLabel(Connection& con, qint64 spatiu, qint64 card) { return cardrows::Label(con, spatiu, card); }

// A document made from another state of the card than the current one is
// refused: another document changed the card in between.
void requireCurrent(Connection& con, qint64 spatiu, qint64 card, qint64 history)
{
    if (history == 0 || currentHistory(con, spatiu, card) != history)
        throw DbError(QStringLiteral("Fisa %1 a fost modificata de alt document dupa ce a fost aleasa! "
                                     "Alegeti din nou fisa pe document.")
                          .arg(cardLabel(con, spatiu, card)));
}

void copyHistoryRow(Connection& con, qint64 spatiu, qint64 from, qint64 to) { cardrows::CopyRow(con, spatiu, from, to); }
void carryAccounts(Connection& con, qint64 spatiu, qint64 from, qint64 to) { cardrows::CarryAccounts(con, spatiu, from, to); }
void makeCurrent(Connection& con, qint64 spatiu, qint64 card, qint64 history) { cardrows::MakeCurrent(con, spatiu, card, history); }

int splitRows(Connection& con, qint64 spatiu, qint64 history)
{
    return con.scalar(QStringLiteral("select count(*) from _MF_FisaIstoricXCentruCost where IdSpatiu = :s and IdFisaIstoric = :h"),
                      cardrows::Key(spatiu, "h", history))
        .toInt();
}

// The card's split as it is, kept under the history row it belongs to
// (once: a row already kept stays as it was).
void keepSplit(Connection& con, qint64 spatiu, qint64 card, qint64 history)
{
    if (splitRows(con, spatiu, history) > 0)
        return;
    const auto rows = con.select(QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, "
                                                "IdTipCheltuiala, Procent from _MF_FisaXCentruCost "
                                                "where IdSpatiu = :s and IdFisaMF = :f order by IdFisaXCentruCost"),
                                 cardrows::Key(spatiu, "f", card));
    for (const auto& r : rows.rows) {
        Params p = cardrows::Key(spatiu, "f", card);
        p.set(QStringLiteral("id"), cardrows::NextId(con, QStringLiteral("FisaIstoricXCentruCost")));
        p.set(QStringLiteral("h"), history);
        for (int i = 0; i < 6; ++i)
            p.set(QStringLiteral("c%1").arg(i), r[i]);
        con.execute(QStringLiteral("insert into _MF_FisaIstoricXCentruCost (IdFisaIstoricXCentruCost, IdSpatiu, IdFisaIstoric, "
                                   "IdFisaMF, IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, "
                                   "Procent) values (:id, :s, :h, :f, :c0, :c1, :c2, :c3, :c4, :c5)"),
                    p);
    }
}

// The card's split becomes the one kept under the history row.
void restoreSplit(Connection& con, qint64 spatiu, qint64 card, qint64 history)
{
    con.execute(QStringLiteral("delete from _MF_FisaXCentruCost where IdSpatiu = :s and IdFisaMF = :f"), cardrows::Key(spatiu, "f", card));
    const auto rows = con.select(QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, "
                                                "IdTipCheltuiala, Procent from _MF_FisaIstoricXCentruCost "
                                                "where IdSpatiu = :s and IdFisaIstoric = :h order by IdFisaIstoricXCentruCost"),
                                 cardrows::Key(spatiu, "h", history));
    for (const auto& r : rows.rows) {
        Params p = cardrows::Key(spatiu, "f", card);
        p.set(QStringLiteral("id"), cardrows::NextId(con, QStringLiteral("FisaXCentruCost")));
        for (int i = 0; i < 6; ++i)
            p.set(QStringLiteral("c%1").arg(i), r[i]);
        con.execute(QStringLiteral("insert into _MF_FisaXCentruCost (IdFisaXCentruCost, IdSpatiu, IdFisaMF, IdCentruCost1, "
                                   "IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, Procent) "
                                   "values (:id, :s, :f, :c0, :c1, :c2, :c3, :c4, :c5)"),
                    p);
    }
    // The card's first two cost centres follow the split's first row.
    if (!rows.rows.isEmpty()) {
        Params p = cardrows::Key(spatiu, "f", card);
        p.set(QStringLiteral("c1"), rows.rows[0][0]);
        p.set(QStringLiteral("c2"), rows.rows[0][1]);
        p.set(QStringLiteral("h"), history);
        con.execute(QStringLiteral("update _MF_Fisa set IdCentruCost = :c1, IdCentruCost2 = :c2 where IdSpatiu = :s and IdFisaMF = :f"), p);
        con.execute(QStringLiteral("update _MF_FisaIstoric set IdCentruCost = :c1, IdCentruCost2 = :c2 "
                                   "where IdSpatiu = :s and IdFisaIstoric = :h"),
                    p);
    }
}

void setDocumentHistory(Connection& con, qint64 spatiu, qint64 document, qint64 oldHistory, qint64 newHistory)
{
    Params p = cardrows::Key(spatiu, "d", document);
    p.set(QStringLiteral("o"), oldHistory);
    p.set(QStringLiteral("n"), newHistory);
    con.execute(QStringLiteral("update _MF_Document set IdFisaIstoricOld = :o, IdFisaIstoricNew = :n "
                               "where IdSpatiu = :s and IdDocumentMF = :d"),
                p);
}

// Applies the history row the document wrote (commissioning, modification):
// once; the card must still be on the row the document was made from.
void applyWrittenRow(ProcCall& call, bool commissioning)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocumentMF"));
    const DocRow d = readDocument(con, spatiu, document);
    if (!d.found)
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (d.newHistory == 0)
        throw DbError(QStringLiteral("Documentul nu are valorile modificate ale fisei!"));
    if (currentHistory(con, spatiu, d.card) == d.newHistory)
        return; // applied by an earlier save
    const qint64 old = call.isNull(QStringLiteral("@IdFisaIstoricOld")) || call.inInt(QStringLiteral("@IdFisaIstoricOld")) == 0
                           ? d.oldHistory
                           : call.inInt(QStringLiteral("@IdFisaIstoricOld"));
    requireCurrent(con, spatiu, d.card, old);
    if (commissioning) {
        const QString code = con.scalar(QStringLiteral("select S.Cod from _MF_Fisa F left join _ElemDictionar S on "
                                                       "S.IdElemDic = F.IdStare where F.IdSpatiu = :s and F.IdFisaMF = :f"),
                                        cardrows::Key(spatiu, "f", d.card))
                                 .toString();
        if (code != QLatin1String("I") && code != QLatin1String("IC"))
            throw DbError(QStringLiteral("Fisa %1 nu este receptionata sau in conservare: nu se poate pune in functiune!")
                              .arg(cardLabel(con, spatiu, d.card)));
        // Depreciation starts with the month after the one the asset is
        // put in service.
        Params p = cardrows::Key(spatiu, "h", d.newHistory);
        p.set(QStringLiteral("st"), CardStateActive);
        p.set(QStringLiteral("day"), QDate(d.date.year(), d.date.month(), 1).addMonths(1));
        con.execute(QStringLiteral("update _MF_FisaIstoric set IdStare = :st, DateBeginAmort = coalesce(DateBeginAmort, :day) "
                                   "where IdSpatiu = :s and IdFisaIstoric = :h"),
                    p);
    }
    keepSplit(con, spatiu, d.card, old);
    carryAccounts(con, spatiu, old, d.newHistory);
    makeCurrent(con, spatiu, d.card, d.newHistory);
    if (splitRows(con, spatiu, d.newHistory) > 0)
        restoreSplit(con, spatiu, d.card, d.newHistory);
}

// The plain kinds: a copy of the current row with the kind's change
// becomes the card's row; the document names both rows.
void applyCopiedRow(ProcCall& call, const std::function<void(Connection&, qint64 spatiu, qint64 history, const DocRow&)>& change)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocumentMF"));
    const DocRow d = readDocument(con, spatiu, document);
    if (!d.found)
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (d.newHistory != 0 && currentHistory(con, spatiu, d.card) == d.newHistory)
        return;
    const qint64 old = d.oldHistory != 0 ? d.oldHistory : call.inInt(QStringLiteral("@IdFisaIstoricOld"));
    requireCurrent(con, spatiu, d.card, old);
    const qint64 fresh = cardrows::NextId(con, QStringLiteral("_MF_FisaIstoric"));
    copyHistoryRow(con, spatiu, old, fresh);
    carryAccounts(con, spatiu, old, fresh);
    keepSplit(con, spatiu, d.card, old);
    change(con, spatiu, fresh, d);
    makeCurrent(con, spatiu, d.card, fresh);
    setDocumentHistory(con, spatiu, document, old, fresh);
}

std::function<void(Connection&, qint64, qint64, const DocRow&)> toState(int state)
{
    return [state](Connection& con, qint64 spatiu, qint64 history, const DocRow&) {
        Params p = cardrows::Key(spatiu, "h", history);
        p.set(QStringLiteral("st"), state);
        con.execute(QStringLiteral("update _MF_FisaIstoric set IdStare = :st where IdSpatiu = :s and IdFisaIstoric = :h"), p);
    };
}

// The card's state code must be one of `codes`.
void requireState(Connection& con, qint64 spatiu, qint64 card, const QStringList& codes, const QString& refusal)
{
    const QString code = con.scalar(QStringLiteral("select S.Cod from _MF_Fisa F left join _ElemDictionar S on "
                                                   "S.IdElemDic = F.IdStare where F.IdSpatiu = :s and F.IdFisaMF = :f"),
                                    cardrows::Key(spatiu, "f", card))
                             .toString();
    if (!codes.contains(code))
        throw DbError(refusal.arg(cardLabel(con, spatiu, card)));
}

void conservation(ProcCall& call)
{
    applyCopiedRow(call, [](Connection& con, qint64 s, qint64 h, const DocRow& d) {
        requireState(con, s, d.card, {QStringLiteral("A")}, QStringLiteral("Fisa %1 nu este in functiune!"));
        toState(CardStateConservation)(con, s, h, d);
    });
}

void recommissioning(ProcCall& call)
{
    applyCopiedRow(call, [](Connection& con, qint64 s, qint64 h, const DocRow& d) {
        requireState(con, s, d.card, {QStringLiteral("IC")}, QStringLiteral("Fisa %1 nu este in conservare!"));
        toState(CardStateActive)(con, s, h, d);
    });
}

void decommissioning(ProcCall& call)
{
    applyCopiedRow(call, [](Connection& con, qint64 s, qint64 h, const DocRow& d) {
        requireState(con, s, d.card, {QStringLiteral("A"), QStringLiteral("IC"), QStringLiteral("S")},
                     QStringLiteral("Fisa %1 nu se poate scoate din uz in starea ei!"));
        toState(CardStateOutOfUse)(con, s, h, d);
    });
}

// The other kind of card: a fixed asset becomes an inventory object or back.
// The card takes the accounts of its new kind (a fixed asset its class's,
// else the kind's defaults; an inventory object the kind's defaults): the
// asset accounts it carried would keep an inventory object on 2131 (and an
// asset on 303), and its transfer note moves the value between the two.
void transferKind(ProcCall& call, int toInventoryObject)
{
    applyCopiedRow(call, [toInventoryObject](Connection& con, qint64 s, qint64 h, const DocRow& d) {
        Params p = cardrows::Key(s, "h", h);
        p.set(QStringLiteral("k"), toInventoryObject);
        con.execute(QStringLiteral("update _MF_FisaIstoric set IsObiectInventar = :k where IdSpatiu = :s and IdFisaIstoric = :h"), p);
        const auto accounts = con.select(
            QStringLiteral("select coalesce(C.ContMF, I.ContMF), coalesce(C.ContAmort, I.ContAmort), "
                           "coalesce(C.ContChelt, I.ContChelt) from _MF_FisaIstoric H "
                           "inner join _MF_ConturiImplicite I on I.IsObiectInventar = H.IsObiectInventar "
                           "left join _MF_Clasa C on C.IdClasaMF = H.IdClasaMF and H.IsObiectInventar = 0 "
                           "where H.IdSpatiu = :s and H.IdFisaIstoric = :h"),
            cardrows::Key(s, "h", h));
        if (accounts.isEmpty())
            return;
        Params a = cardrows::Key(s, "h", h);
        a.set(QStringLiteral("f"), d.card);
        a.set(QStringLiteral("mf"), accounts.rows[0][0]);
        a.set(QStringLiteral("am"), accounts.rows[0][1]);
        a.set(QStringLiteral("ch"), accounts.rows[0][2]);
        if (con.execute(QStringLiteral("update _MF_FisaEx set IdContMF = :mf, IdContAmort = :am, IdContChelt = :ch "
                                       "where IdSpatiu = :s and IdFisaMF = :f and IdFisaIstoric = :h"),
                        a)
            == 0)
            con.execute(QStringLiteral("insert into _MF_FisaEx (IdSpatiu, IdFisaMF, IdFisaIstoric, IdContMF, IdContAmort, "
                                       "IdContChelt) values (:s, :f, :h, :mf, :am, :ch)"),
                        a);
    });
}

// A revaluation: the difference raises (or lowers) both the initial and
// the current value.
void revaluation(ProcCall& call)
{
    const qint64 document = call.inInt(QStringLiteral("@IdDocumentMF"));
    applyCopiedRow(call, [document](Connection& con, qint64 s, qint64 h, const DocRow&) {
        const QVariant value = con.scalar(QStringLiteral("select Valoare from _MF_Fisa_ModificareValoare "
                                                         "where IdSpatiu = :s and IdDocumentMF = :d"),
                                          cardrows::Key(s, "d", document));
        if (value.isNull() || value.value<pv::Money>() == pv::Money())
            throw DbError(QStringLiteral("Introduceti o valoare diferita de 0!"));
        Params q = cardrows::Key(s, "h", h);
        q.set(QStringLiteral("v"), value);
        con.execute(QStringLiteral("update _MF_FisaIstoric set InitialValue = InitialValue + :v, CurrentValue = CurrentValue + :v "
                                   "where IdSpatiu = :s and IdFisaIstoric = :h"),
                    q);
    });
}

// The cost-centre change: the document's lines become the card's split.
void costCentreChange(ProcCall& call)
{
    const qint64 document = call.inInt(QStringLiteral("@IdDocumentMF"));
    applyCopiedRow(call, [document](Connection& con, qint64 s, qint64 h, const DocRow& d) {
        const auto rows = con.select(QStringLiteral("select IdCentruCost, IdCentruCost2, Procent from _MF_FisaIstoricXCentruCostDoc "
                                                    "where IdSpatiu = :s and IdDocumentMF = :d order by IdCentruCost"),
                                     cardrows::Key(s, "d", document));
        if (rows.isEmpty())
            throw DbError(QStringLiteral("Introduceti centrul de cost!"));
        pv::Money total;
        for (const auto& r : rows.rows) {
            total += r[2].value<pv::Money>();
            Params p = cardrows::Key(s, "h", h);
            p.set(QStringLiteral("id"), cardrows::NextId(con, QStringLiteral("FisaIstoricXCentruCost")));
            p.set(QStringLiteral("f"), d.card);
            p.set(QStringLiteral("c1"), r[0]);
            p.set(QStringLiteral("c2"), r[1]);
            p.set(QStringLiteral("p"), r[2]);
            con.execute(QStringLiteral("insert into _MF_FisaIstoricXCentruCost (IdFisaIstoricXCentruCost, IdSpatiu, IdFisaIstoric, "
                                       "IdFisaMF, IdCentruCost1, IdCentruCost2, Procent) values (:id, :s, :h, :f, :c1, :c2, :p)"),
                        p);
        }
        if (total != pv::Money::fromInt(100))
            throw DbError(QStringLiteral("Valoarea alocata pe centrele de cost trebuie sa fie 100!"));
        restoreSplit(con, s, d.card, h);
    });
}

// Unconfirming a commissioning: the card goes back to the row it was made
// from, while no later document changed it. A document of a closed month
// is refused first, saying whether its unconfirmation or (`deleting`) its
// delete was refused.
void unconfirmCommissioningOf(Connection& con, qint64 spatiu, qint64 document, bool deleting)
{
    const DocRow d = readDocument(con, spatiu, document);
    if (!d.found)
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (d.confirmed != 1)
        throw DbError(QStringLiteral("Documentul nu este confirmat!"));
    const documents::DocumentRef ref(documents::requireDocumentKind(QStringLiteral("MF")), int(spatiu), int(document),
                                     deleting);
    ledger::RefuseClosedDocumentMonth(con, ref, documents::Reversal::Unconfirm);
    if (currentHistory(con, spatiu, d.card) != d.newHistory)
        throw DbError(QStringLiteral("Fisa %1 are documente ulterioare: documentul nu se poate %2!")
                          .arg(cardLabel(con, spatiu, d.card), documents::reversalVerb(ref, documents::Reversal::Unconfirm)));
    makeCurrent(con, spatiu, d.card, d.oldHistory);
    if (splitRows(con, spatiu, d.oldHistory) > 0)
        restoreSplit(con, spatiu, d.card, d.oldHistory);
    documents::unconfirmDocumentOfKind(con, ref.kind, int(spatiu), int(document), deleting);
}

void unconfirmCommissioning(ProcCall& call)
{
    unconfirmCommissioningOf(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")),
                             call.inInt(QStringLiteral("@IdDocumentMF")), false);
}

// The definitive delete: a document whose change is on the card goes only
// by being unconfirmed first (the kinds that allow it); its own rows go
// with it. A document of a closed month stays, and its user is told so
// before anything else that would refuse the delete.
void deleteDocument(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocumentMF"));
    const DocRow d = readDocument(con, spatiu, document);
    if (!d.found)
        throw DbError(QStringLiteral("Documentul nu exista!"));
    ledger::RefuseClosedDocumentMonth(
        con, {documents::requireDocumentKind(QStringLiteral("MF")), int(spatiu), int(document), true},
        documents::Reversal::Delete);
    if (d.confirmed == 1 && d.cancelled == 0) {
        if (d.type != TranCommissioning)
            throw DbError(QStringLiteral("Documentul este confirmat: nu se poate sterge!"));
        unconfirmCommissioningOf(con, spatiu, document, true);
    }
    const Params k = cardrows::Key(spatiu, "d", document);
    // The history row the document wrote, unless it is the card's.
    if (d.newHistory != 0 && currentHistory(con, spatiu, d.card) != d.newHistory) {
        const Params h = cardrows::Key(spatiu, "h", d.newHistory);
        con.execute(QStringLiteral("delete from _MF_FisaIstoricXCentruCost where IdSpatiu = :s and IdFisaIstoric = :h"), h);
        con.execute(QStringLiteral("delete from _MF_FisaEx where IdSpatiu = :s and IdFisaIstoric = :h"), h);
        con.execute(QStringLiteral("delete from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :h"), h);
    }
    con.execute(QStringLiteral("delete from _MF_FisaIstoricXCentruCostDoc where IdSpatiu = :s and IdDocumentMF = :d"), k);
    con.execute(QStringLiteral("delete from _MF_Fisa_ModificareValoare where IdSpatiu = :s and IdDocumentMF = :d"), k);
    con.execute(QStringLiteral("delete from _MF_DocumentMasterXDocument where IdSpatiu = :s and IdDocumentMF = :d"), k);
    documents::deleteDocumentOfKind(con, documents::requireDocumentKind(QStringLiteral("MF")), int(spatiu), int(document));
}

// ------------------------------------------------------------------ the monthly depreciation

// The month's amounts of the programmed schedules not yet executed nor held
// by a sheet that is not cancelled: cards in use, of the group when given.
void monthAmounts(ProcCall& call)
{
    Connection& con = call.connection();
    const QDate day = call.in(QStringLiteral("@Data")).toDate().isValid()
                          ? call.in(QStringLiteral("@Data")).toDate()
                          : call.in(QStringLiteral("@Data")).toDateTime().date();
    if (!day.isValid())
        throw DbError(QStringLiteral("Alegeti data documentului!"));
    Params p;
    p.set(QStringLiteral("a"), QDate(day.year(), day.month(), 1));
    p.set(QStringLiteral("b"), QDate(day.year(), day.month(), 1).addMonths(1).addDays(-1));
    p.set(QStringLiteral("st"), CardStateActive);
    p.set(QStringLiteral("g"), call.in(QStringLiteral("@IdGrupa")));
    const QString held = QStringLiteral(
        "not exists (select 1 from _MF_Document X join _MF_Fisa_ModificareValoare V on V.IdSpatiu = X.IdSpatiu "
        "and V.IdDocumentMF = X.IdDocumentMF where X.IdSpatiu = A.IdSpatiu and X.IdFisaMF = A.IdFisaMF "
        "and X.IdTipTran = %1 and X.IsAnulat = 0 and V.DataAmortizare = A.Data)");
    const QString cards = QStringLiteral(
        "join _MF_Fisa F on F.IdSpatiu = A.IdSpatiu and F.IdFisaMF = A.IdFisaMF "
        "left join _MF_Grupa G on G.IdGrupaMF = F.IdGrupaMF "
        "left join _C_CentruCost C1 on C1.IdCentruCost = F.IdCentruCost "
        "left join _C_CentruCost C2 on C2.IdCentruCost = F.IdCentruCost2 "
        "where A.IdDocumentMF is null and A.Data >= :a and A.Data <= :b and F.IdStare = :st "
        "and coalesce(F.IsObiectInventar, 0) = 0 and (cast(:g as integer) is null or F.IdGrupaMF = cast(:g as integer)) ");
    const QString columns = QStringLiteral(
        "A.IdSpatiu, A.IdFisaMF, A.Data, %1 as Amortizare, cast(null as integer) as IdDocumentMF, "
        "coalesce(F.SerieInventar, '') || ' - ' || coalesce(cast(F.NrInventar as varchar(20)), '') as Inventar, "
        "F.Denumire as MijFix, G.Nume as Grupa, F.CurrentValue, F.IdFisaIstoric, C1.Name as CentruCost, "
        "C2.Name as CentruCost2, %2 as Tip");
    call.resultFromQuery(
        QStringLiteral("select * from (select %1 from _MF_AmortizareProgramata A %2 and %3 "
                       "union all select %4 from _MF_Amortizare_Corectie A %2 and %5) R order by MijFix, IdFisaMF, Data, Tip")
            .arg(columns.arg(QStringLiteral("A.Amortizare"), QStringLiteral("0")), cards,
                 held.arg(TranDepreciationLine), columns.arg(QStringLiteral("A.TotalCorectie"), QStringLiteral("1")),
                 held.arg(TranDepreciationCorrection)),
        p);
}

// One amount of a confirmed sheet: a new history row with the current
// value lowered, the card on it, the schedule row executed by the line.
// Once per line: a line that has its row already is left as it is.
void saveDepreciation(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 card = call.inInt(QStringLiteral("@IdFisaMF"));
    const qint64 line = call.inInt(QStringLiteral("@IdDocumentMF"));
    const qint64 old = call.inInt(QStringLiteral("@IdFisaIstoricOld"));
    const qint64 fresh = call.inInt(QStringLiteral("@IdFisaIstoricNew"));
    const DocRow d = readDocument(con, spatiu, line);
    if (!d.found)
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (d.newHistory != 0)
        return;
    requireCurrent(con, spatiu, card, old);
    const QVariant value = call.in(QStringLiteral("@Valoare"));
    copyHistoryRow(con, spatiu, old, fresh);
    carryAccounts(con, spatiu, old, fresh);
    keepSplit(con, spatiu, card, old);
    Params p = cardrows::Key(spatiu, "h", fresh);
    p.set(QStringLiteral("v"), value);
    con.execute(QStringLiteral("update _MF_FisaIstoric set CurrentValue = CurrentValue + :v where IdSpatiu = :s and IdFisaIstoric = :h"), p);
    makeCurrent(con, spatiu, card, fresh);
    setDocumentHistory(con, spatiu, line, old, fresh);
    // The schedule month the line executes (compared as a date: the line's
    // value may carry a time of day).
    const QVariant when = con.scalar(QStringLiteral("select DataAmortizare from _MF_Fisa_ModificareValoare "
                                                    "where IdSpatiu = :s and IdDocumentMF = :d"),
                                     cardrows::Key(spatiu, "d", line));
    const QDate day = when.typeId() == QMetaType::QDate ? when.toDate() : when.toDateTime().date();
    if (!day.isValid())
        throw DbError(QStringLiteral("Linia fisei de amortizare nu are data amortizarii!"));
    Params e = cardrows::Key(spatiu, "f", card);
    e.set(QStringLiteral("d"), line);
    e.set(QStringLiteral("day"), day);
    const QString table = d.type == TranDepreciationCorrection ? QStringLiteral("_MF_Amortizare_Corectie")
                                                                 : QStringLiteral("_MF_AmortizareProgramata");
    const int executed = con.execute(QStringLiteral("update %1 set IdDocumentMF = :d where IdSpatiu = :s and IdFisaMF = :f "
                                                    "and IdDocumentMF is null and Data = :day")
                                         .arg(table),
                                     e);
    if (executed != 1)
        throw DbError(QStringLiteral("Luna %1 a fisei %2 nu mai este de amortizat!")
                          .arg(day.toString(QStringLiteral("dd.MM.yyyy")), cardLabel(con, spatiu, card)));
    // The real schedule's month of the same date is done by the same line.
    if (d.type != TranDepreciationCorrection)
        con.execute(QStringLiteral("update _MF_AmortizareReala set IdDocumentMF = :d where IdSpatiu = :s and IdFisaMF = :f "
                                   "and IdDocumentMF is null and Data = :day"),
                    e);
}

// Whether the head of a document over several cards (key in `mk`) is
// confirmed; a missing head, or one already cancelled (`cancelled` says
// so), is refused.
bool headConfirmed(Connection& con, const Params& mk, const QString& cancelled)
{
    const auto head = con.select(QStringLiteral("select IsConfirmat, IsAnulat from _MF_DocumentMaster "
                                                "where IdSpatiu = :s and IdDocumentMFMaster = :m"),
                                 mk);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (head.rows[0][1].toInt() == 1)
        throw DbError(cancelled);
    return head.rows[0][0].toInt() == 1;
}

// The cancellation of a confirmed sheet: every card goes back to the row it
// had before its amounts, the schedule rows are open again, the notes go,
// the sheet and its rows stay cancelled. A card that a later document
// changed stops the whole cancellation. Set-based, as the confirmation
// (_MF_SaveFisaAmortizareLunara): the lines are read once, each card's
// first and last row are written into _MF_AmortizareLucru, and each table
// is changed for every card by one statement.
void cancelSheet(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 sheet = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    const Params k = cardrows::Key(spatiu, "m", sheet);
    const bool confirmed = headConfirmed(con, k, QStringLiteral("Fisa de amortizare este deja anulata!"));
    const QString linesOfSheet = QStringLiteral("select X.IdDocumentMF from _MF_DocumentMasterXDocument X "
                                                "where X.IdSpatiu = :s and X.IdDocumentMFMaster = :m");
    // The lines that moved a card, newest first: a card's first line in this
    // order left it on the row it is on now, its last came from the row it
    // goes back to.
    const auto lines = con.select(QStringLiteral("select D.IdFisaMF, D.IdFisaIstoricOld, D.IdFisaIstoricNew, D.IdDocumentMF, "
                                                 "D.DataDocument from _MF_Document D where D.IdSpatiu = :s and D.IdDocumentMF in (%1) "
                                                 "and D.IdFisaIstoricNew is not null and D.IdFisaIstoricNew <> 0 "
                                                 "order by D.IdFisaIstoricNew desc, D.IdDocumentMF desc")
                                      .arg(linesOfSheet),
                                  k);
    if (confirmed)
        documents::runReversalSteps(con, {documents::requireDocumentKind(QStringLiteral("MFM")), int(spatiu), int(sheet)},
                                    documents::Reversal::Unconfirm);
    QHash<qint64, int> rowOfCard;
    QList<QVariantList> work;
    for (const auto& r : lines.rows) {
        const qint64 card = r[0].toLongLong();
        const auto known = rowOfCard.constFind(card);
        if (known == rowOfCard.cend()) {
            rowOfCard.insert(card, int(work.size()));
            const QDate day = r[4].toDateTime().date();
            work.append({spatiu, sheet, 1, card, r[3], r[1], r[2], QVariant::fromValue(Money()),
                         day.isValid() ? day : QDate::currentDate(), 0});
        } else {
            work[*known][5] = r[1];
        }
    }
    con.execute(QStringLiteral("delete from _MF_AmortizareLucru where IdSpatiu = :s and IdDocumentMFMaster = :m"), k);
    if (!work.isEmpty()) {
        con.insertRows(QStringLiteral("_MF_AmortizareLucru"),
                       {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentMFMaster"), QStringLiteral("Runda"),
                        QStringLiteral("IdFisaMF"), QStringLiteral("IdDocumentMF"), QStringLiteral("IdFisaIstoricOld"),
                        QStringLiteral("IdFisaIstoricNew"), QStringLiteral("Valoare"), QStringLiteral("Data"), QStringLiteral("Tip")},
                       work);
        if (work.size() >= 500 && con.engine() == pv::db::Engine::PostgreSQL)
            con.executeDirect(QStringLiteral("analyze _MF_AmortizareLucru"));
        const QString ofSheet = QStringLiteral("W.IdSpatiu = :s and W.IdDocumentMFMaster = :m");
        // Every card must still be on the row its last line made.
        const auto moved = con.select(QStringLiteral("select W.IdFisaMF, F.IdFisaMF from _MF_AmortizareLucru W left join _MF_Fisa F "
                                                     "on F.IdSpatiu = W.IdSpatiu and F.IdFisaMF = W.IdFisaMF where %1 "
                                                     "and (F.IdFisaMF is null or F.IdFisaIstoric <> W.IdFisaIstoricNew) "
                                                     "order by W.IdFisaIstoricNew desc")
                                          .arg(ofSheet),
                                      k);
        if (!moved.isEmpty()) {
            if (moved.rows[0][1].isNull())
                throw DbError(QStringLiteral("Fisa mijlocului fix nu exista!"));
            throw DbError(QStringLiteral("Fisa %1 are documente ulterioare fisei de amortizare: fisa nu se poate anula!")
                              .arg(cardLabel(con, spatiu, moved.rows[0][0].toLongLong())));
        }
        // The cards take the values of the rows they go back to.
        QStringList sets;
        for (const char* c : cardrows::Columns)
            sets << QStringLiteral("%1 = H.%1").arg(QString::fromLatin1(c));
        con.execute(QStringLiteral("update _MF_Fisa set IdFisaIstoric = W.IdFisaIstoricOld, %1 from _MF_AmortizareLucru W "
                                   "join _MF_FisaIstoric H on H.IdSpatiu = W.IdSpatiu and H.IdFisaIstoric = W.IdFisaIstoricOld "
                                   "where %2 and W.IdSpatiu = _MF_Fisa.IdSpatiu and W.IdFisaMF = _MF_Fisa.IdFisaMF")
                        .arg(sets.join(QStringLiteral(", ")), ofSheet),
                    k);
        // The rows the lines made go, with their splits and accounts.
        const QString madeRows = QStringLiteral("select D.IdFisaIstoricNew from _MF_Document D where D.IdSpatiu = :s "
                                                "and D.IdDocumentMF in (%1) and D.IdFisaIstoricNew is not null")
                                     .arg(linesOfSheet);
        for (const char* table : {"_MF_FisaIstoricXCentruCost", "_MF_FisaEx", "_MF_FisaIstoric"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdFisaIstoric in (%2)")
                            .arg(QString::fromLatin1(table), madeRows),
                        k);
        con.execute(QStringLiteral("delete from _MF_AmortizareLucru where IdSpatiu = :s and IdDocumentMFMaster = :m"), k);
    }
    // The months the lines executed are open again.
    for (const char* table : {"_MF_AmortizareProgramata", "_MF_Amortizare_Corectie", "_MF_AmortizareReala"})
        con.execute(QStringLiteral("update %1 set IdDocumentMF = null where IdSpatiu = :s and IdDocumentMF in (%2)")
                        .arg(QString::fromLatin1(table), linesOfSheet),
                    k);
    con.execute(QStringLiteral("update _MF_Document set IsAnulat = 1, IsConfirmat = 0, IdFisaIstoricNew = null "
                               "where IdSpatiu = :s and IdDocumentMF in (%1)")
                    .arg(linesOfSheet),
                k);
    con.execute(QStringLiteral("update _MF_DocumentMaster set IsAnulat = 1, IsConfirmat = 0, DataConfirmare = null "
                               "where IdSpatiu = :s and IdDocumentMFMaster = :m"),
                k);
}

// One card's row of a document over several cards: the new row the
// document wrote becomes the card's (once).
void saveHistory(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 card = call.inInt(QStringLiteral("@IdFisaMF"));
    const qint64 old = call.inInt(QStringLiteral("@IdFisaIstoricOld"));
    const qint64 fresh = call.inInt(QStringLiteral("@IdFisaIstoricNew"));
    if (currentHistory(con, spatiu, card) == fresh)
        return;
    requireCurrent(con, spatiu, card, old);
    carryAccounts(con, spatiu, old, fresh);
    keepSplit(con, spatiu, card, old);
    makeCurrent(con, spatiu, card, fresh);
}

// ------------------------------------------------------------------ the movement vouchers

struct MasterLine {
    qint64 line = 0, card = 0, oldHistory = 0, newHistory = 0;
};

QList<MasterLine> masterLines(Connection& con, qint64 spatiu, qint64 master, const char* order)
{
    const auto r = con.select(QStringLiteral("select D.IdDocumentMF, D.IdFisaMF, D.IdFisaIstoricOld, D.IdFisaIstoricNew "
                                             "from _MF_Document D join _MF_DocumentMasterXDocument X on X.IdSpatiu = D.IdSpatiu "
                                             "and X.IdDocumentMF = D.IdDocumentMF where X.IdSpatiu = :s "
                                             "and X.IdDocumentMFMaster = :m order by %1")
                                  .arg(QString::fromLatin1(order)),
                              cardrows::Key(spatiu, "m", master));
    QList<MasterLine> lines;
    for (const auto& row : r.rows)
        lines.append({row[0].toLongLong(), row[1].toLongLong(), row[2].toLongLong(), row[3].toLongLong()});
    return lines;
}

// A confirmed movement voucher: every card, already on the row the voucher
// wrote for it, takes the voucher's destination split (kept under that row)
// and its first two cost centres follow the split's first row. Applying it
// again changes nothing; a card another document moved on is left alone.
void applyMovement(ProcCall& call, const std::function<void(Connection&, qint64 spatiu, const MasterLine&)>& change)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 master = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    const Params mk = cardrows::Key(spatiu, "m", master);
    const auto split = con.select(QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, Procent "
                                                 "from _MF_DocumentMasterMutareCC where IdSpatiu = :s and IdDocumentMFMaster = :m "
                                                 "order by IdDocumentMFMasterCC"),
                                  mk);
    if (split.isEmpty())
        throw DbError(QStringLiteral("Introduceti centre de cost!"));
    qint64 total = 0;
    for (const auto& r : split.rows)
        total += r[4].toLongLong();
    if (total != 100)
        throw DbError(QStringLiteral("Valoarea alocata pe centrele de cost trebuie sa fie 100!"));
    for (const MasterLine& l : masterLines(con, spatiu, master, "D.IdDocumentMF")) {
        if (l.newHistory == 0 || currentHistory(con, spatiu, l.card) != l.newHistory)
            continue;
        if (splitRows(con, spatiu, l.newHistory) == 0)
            for (const auto& r : split.rows) {
                Params p = cardrows::Key(spatiu, "f", l.card);
                p.set(QStringLiteral("id"), cardrows::NextId(con, QStringLiteral("FisaIstoricXCentruCost")));
                p.set(QStringLiteral("h"), l.newHistory);
                for (int i = 0; i < 5; ++i)
                    p.set(QStringLiteral("c%1").arg(i), r[i]);
                con.execute(QStringLiteral("insert into _MF_FisaIstoricXCentruCost (IdFisaIstoricXCentruCost, IdSpatiu, "
                                           "IdFisaIstoric, IdFisaMF, IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, "
                                           "Procent) values (:id, :s, :h, :f, :c0, :c1, :c2, :c3, :c4)"),
                            p);
            }
        if (change)
            change(con, spatiu, l);
        restoreSplit(con, spatiu, l.card, l.newHistory);
    }
}

void movement(ProcCall& call) { applyMovement(call, nullptr); }

// A confirmed consumption voucher: the movement, and each received object
// put in use on its new row from the voucher's date.
void consumption(ProcCall& call)
{
    applyMovement(call, [](Connection& con, qint64 spatiu, const MasterLine& l) {
        requireState(con, spatiu, l.card, {QStringLiteral("I"), QStringLiteral("A")},
                     QStringLiteral("Obiectul de inventar %1 nu este receptionat!"));
        Params p = cardrows::Key(spatiu, "h", l.newHistory);
        p.set(QStringLiteral("st"), CardStateActive);
        p.set(QStringLiteral("day"), readDocument(con, spatiu, l.line).date);
        con.execute(QStringLiteral("update _MF_FisaIstoric set IdStare = :st, DateBeginAmort = coalesce(DateBeginAmort, :day) "
                                   "where IdSpatiu = :s and IdFisaIstoric = :h"),
                    p);
        makeCurrent(con, spatiu, l.card, l.newHistory);
    });
}

// A confirmed scrapping PV of inventory objects: every object, on the row
// the PV wrote for it, is scrapped (state C) on that row. Applied once; an
// object that is no inventory object, or that another document moved on,
// stops the PV.
void scrapObjects(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 master = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    for (const MasterLine& l : masterLines(con, spatiu, master, "D.IdDocumentMF")) {
        requireCurrent(con, spatiu, l.card, l.newHistory);
        if (con.scalar(QStringLiteral("select IsObiectInventar from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :h"),
                       cardrows::Key(spatiu, "h", l.newHistory))
                .toInt() != 1)
            throw DbError(QStringLiteral("Fisa %1 nu este obiect de inventar!").arg(cardLabel(con, spatiu, l.card)));
        toState(CardStateScrapped)(con, spatiu, l.newHistory, DocRow());
        makeCurrent(con, spatiu, l.card, l.newHistory);
    }
}

// A confirmed composition PV: the absorbed assets (rows -216682) give their
// values to the modernised one (-216681) and are scrapped, each on the row
// the PV wrote for it; every row's change is kept with the value before and
// after it. Once: a PV whose changes are written is not applied again.
void composition(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 master = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    const QList<MasterLine> lines = masterLines(con, spatiu, master, "D.IdDocumentMF");
    const MasterLine* target = nullptr;
    for (const MasterLine& l : lines) {
        if (readDocument(con, spatiu, l.line).type == -216681) {
            if (target)
                throw DbError(QStringLiteral("Trebuie sa introduceti un singur mijloc fix de modernizat!"));
            target = &l;
        }
        if (con.scalar(QStringLiteral("select count(*) from _MF_Fisa_ModificareValoare where IdSpatiu = :s and IdDocumentMF = :d"),
                       cardrows::Key(spatiu, "d", l.line))
                .toInt() > 0)
            return; // applied by an earlier save
    }
    if (!target || lines.size() < 2)
        throw DbError(QStringLiteral("Trebuie sa introduceti un singur mijloc fix de modernizat!"));
    const auto values = [&](qint64 history) {
        const auto r = con.select(QStringLiteral("select EnterValue, InitialValue, CurrentValue from _MF_FisaIstoric "
                                                 "where IdSpatiu = :s and IdFisaIstoric = :h"),
                                  cardrows::Key(spatiu, "h", history));
        QList<Money> v;
        for (int i = 0; i < 3; ++i)
            v << (r.isEmpty() || r.rows[0][i].isNull() ? Money() : r.rows[0][i].value<Money>());
        return v;
    };
    const auto change = [&](qint64 line, Money diff, Money before, Money after) {
        Params p = cardrows::Key(spatiu, "d", line);
        p.set(QStringLiteral("v"), QVariant::fromValue(diff));
        p.set(QStringLiteral("o"), QVariant::fromValue(before));
        p.set(QStringLiteral("n"), QVariant::fromValue(after));
        con.execute(QStringLiteral("insert into _MF_Fisa_ModificareValoare (IdSpatiu, IdDocumentMF, Valoare, ValoareOld, ValoareNew) "
                                   "values (:s, :d, :v, :o, :n)"),
                    p);
    };
    QList<Money> added{Money(), Money(), Money()};
    for (const MasterLine& l : lines) {
        if (&l == target)
            continue;
        requireCurrent(con, spatiu, l.card, l.newHistory);
        const QList<Money> v = values(l.newHistory);
        for (int i = 0; i < 3; ++i)
            added[i] += v[i];
        Params p = cardrows::Key(spatiu, "h", l.newHistory);
        p.set(QStringLiteral("st"), CardStateScrapped);
        con.execute(QStringLiteral("update _MF_FisaIstoric set EnterValue = 0, InitialValue = 0, CurrentValue = 0, IdStare = :st "
                                   "where IdSpatiu = :s and IdFisaIstoric = :h"),
                    p);
        makeCurrent(con, spatiu, l.card, l.newHistory);
        change(l.line, Money() - v[2], v[2], Money());
    }
    requireCurrent(con, spatiu, target->card, target->newHistory);
    const QList<Money> before = values(target->newHistory);
    Params p = cardrows::Key(spatiu, "h", target->newHistory);
    p.set(QStringLiteral("e"), QVariant::fromValue(before[0] + added[0]));
    p.set(QStringLiteral("i"), QVariant::fromValue(before[1] + added[1]));
    p.set(QStringLiteral("c"), QVariant::fromValue(before[2] + added[2]));
    con.execute(QStringLiteral("update _MF_FisaIstoric set EnterValue = :e, InitialValue = :i, CurrentValue = :c "
                               "where IdSpatiu = :s and IdFisaIstoric = :h"),
                p);
    makeCurrent(con, spatiu, target->card, target->newHistory);
    change(target->line, added[2], before[2], before[2] + added[2]);
}

// "Anulare doc" of a confirmed document over several cards: every card goes
// back to the row it had before the document (newest first) with the split
// of that row, the notes go, the document and its rows stay cancelled. A
// card that a later document changed stops the whole cancellation.
void cancelMaster(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 master = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    const Params mk = cardrows::Key(spatiu, "m", master);
    if (!headConfirmed(con, mk, QStringLiteral("Documentul este deja anulat!")))
        throw DbError(QStringLiteral("Documentul nu este confirmat!"));
    documents::runReversalSteps(con, {documents::requireDocumentKind(QStringLiteral("MFM")), int(spatiu), int(master)},
                                documents::Reversal::Unconfirm);
    for (const MasterLine& l : masterLines(con, spatiu, master, "D.IdFisaIstoricNew desc, D.IdDocumentMF desc")) {
        if (l.newHistory != 0 && currentHistory(con, spatiu, l.card) == l.newHistory) {
            makeCurrent(con, spatiu, l.card, l.oldHistory);
            // The split kept under the earlier row (none when the card had none).
            restoreSplit(con, spatiu, l.card, l.oldHistory);
        } else if (l.newHistory != 0 && currentHistory(con, spatiu, l.card) != l.oldHistory) {
            throw DbError(QStringLiteral("Fisa %1 are documente ulterioare documentului: documentul nu se poate anula!")
                              .arg(cardLabel(con, spatiu, l.card)));
        }
        con.execute(QStringLiteral("update _MF_Document set IsAnulat = 1 where IdSpatiu = :s and IdDocumentMF = :d"),
                    cardrows::Key(spatiu, "d", l.line));
    }
    con.execute(QStringLiteral("update _MF_DocumentMaster set IsAnulat = 1 where IdSpatiu = :s and IdDocumentMFMaster = :m"), mk);
}

} // namespace

void RegisterDocumentsProcedures()
{
    using namespace pv::database::procedures;
    RegisterAssetDocumentKinds();
    auto& r = ProcedureRegistry::instance();
    const QList<pv::db::ProcParamDef> single{in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMF", FieldType::Integer),
                                             in("@IdFisaIstoricOld", FieldType::Integer)};
    const QList<pv::db::ProcParamDef> byKey{in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMF", FieldType::Integer)};
    r.add(def("_MF_DoPunereFunctiuneMF", single, [](ProcCall& c) { applyWrittenRow(c, true); }));
    r.add(def("_MF_DoModificareMF", single, [](ProcCall& c) { applyWrittenRow(c, false); }));
    r.add(def("_MF_DoConservareMF", single, conservation));
    r.add(def("_MF_DoReceptieMF", single, recommissioning));
    r.add(def("_MF_DoScoatereUzMF", single, decommissioning));
    r.add(def("_MF_DoObiectInventarMF", single, [](ProcCall& c) { transferKind(c, 1); }));
    r.add(def("_MF_DoMFObiectInventar", single, [](ProcCall& c) { transferKind(c, 0); }));
    r.add(def("_MF_DoModificareValoareMF", single, revaluation));
    r.add(def("_MF_DoModificareCentruCost", single, costCentreChange));
    r.add(def("_MF_DeconfirmaPVPunereInFunctiune", byKey, unconfirmCommissioning));
    r.add(def("_MF_DeleteDocument", byKey, deleteDocument));
    r.add(def("_MF_GetAmortizariLuna", {in("@Data", FieldType::DateTime), in("@IdGrupa", FieldType::Integer)}, monthAmounts));
    r.add(def("_MF_SaveFisaIstoricAmortizare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdFisaMF", FieldType::Integer),
               in("@IdFisaIstoricNew", FieldType::Integer), in("@IdFisaIstoricOld", FieldType::Integer),
               in("@Valoare", FieldType::Money), in("@IdDocumentMF", FieldType::Integer)},
              saveDepreciation));
    r.add(def("_MF_AnulareFisaAmortizare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMFMaster", FieldType::Integer)}, cancelSheet));
    const QList<pv::db::ProcParamDef> byMaster{in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMFMaster", FieldType::Integer)};
    r.add(def("_MF_DoModificareGestiune", byMaster, movement));
    r.add(def("_MF_DoBonConsumInv", byMaster, consumption));
    r.add(def("_MF_DoCompunere", byMaster, composition));
    r.add(def("_MF_AnuleazaDocMaster", byMaster, cancelMaster));
    r.add(def("_MF_DoScoatereUzMFMaster", byMaster, scrapObjects));
    r.add(def("_MF_SaveFisaIstoric",
              {in("@IdSpatiu", FieldType::Integer), in("@IdFisaMF", FieldType::Integer),
               in("@IdFisaIstoricOld", FieldType::Integer), in("@IdFisaIstoricNew", FieldType::Integer)},
              saveHistory));
}

} // namespace pv::assets
