// The database side of the forecast approval: a line's approved quantity
// held in stock for the approval, the approval processed into one delivery
// note per warehouse, a cancelled approval letting its orders and its stock
// go.
#include "stock/database/StockProcedureGroups.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "framework/documents/database/StockModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::stock {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace forecastdb {

// Turns a database value into Money by the most exact route it offers: a Money as it is, then its
// text, and a double only as the last resort. Stock arithmetic here compares and subtracts these
// values, so a detour through floating point could leave tiny false remainders.
Money quantityOf(const QVariant& v)
{
    // Null counts as zero, so a missing quantity neither holds nor values anything.
    if (v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (auto m = Money::parse(v.toString()))
        return *m;
    // Reached only when the text is no valid Money; a text that is no number either gives 0 here.
    return Money::fromDouble(v.toDouble());
}

// Keeps the Money type when a quantity or value is bound to a statement, so it is not converted to
// a double on the way.
QVariant variantOf(Money m) { return QVariant::fromValue(m); }

// The procedure hands its result back in the same parameter set, under @NextId. With number true
// it draws a document number, otherwise a row id; the caller converts the variant to the type it
// needs.
QVariant nextCounter(Connection& con, const QString& counter, bool number)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(number ? QStringLiteral("_GetNextNrDoc") : QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

// The entries a forecast approval may send: the central stock location's
// (1), out of the quarantine cell (1), whose best-before date lies ahead;
// the earliest date first.
const char* const SendableEntries =
    "select ES.IdElemTran from _ElemStoc ES inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
    "and ET.IdElemTran = ES.IdElemTran where ES.IdSpatiu = :s and ET.IdProdus = :p and ET.IdGestiune = 1 "
    "and coalesce(ET.IdCelula, 0) <> 1 and ET.BBD > :now and ES.CantUV > 0 order by ET.BBD, ES.IdElemTran";

// _AprobareForecast: the line's approved quantity becomes the approval's
// hold on the stock it may send (as much as is free, the earliest dates
// first), under the reservation element the client gave the line; the
// order counts as approved.
void approveLine(ProcCall& call)
{
    Connection& con = call.connection();
    // Two keys are in play: spatiu and line name the order line, spatiuR and lineR the reservation
    // element. The approval document is looked up under spatiuR, not under the order's spatiu.
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 line = call.inInt(QStringLiteral("@IdElemDocument"));
    const qint64 spatiuR = call.inInt(QStringLiteral("@IdSpatiuR"));
    const qint64 lineR = call.inInt(QStringLiteral("@IdElemDocumentR"));
    const qint64 approval = call.inInt(QStringLiteral("@IdDocument"));
    // The join through the link table does the checking: a row comes back only if the line has an
    // approval row and its order is gathered by this very approval.
    const db::ResultSet rs = con.select(
        QStringLiteral("select A.CantAprobata, E.IdProdus, E.IdDocument from _ElemComandaAprovizionareAprobare A "
                       "inner join _ElemDocument E on E.IdSpatiu = A.IdSpatiu and E.IdElemDocument = A.IdElemDocument "
                       "inner join _DocumentXDocumentAprovizionare X on X.IdSpatiuChild = E.IdSpatiu "
                       "and X.IdDocumentChild = E.IdDocument "
                       "where A.IdSpatiu = :s and A.IdElemDocument = :l and X.IdSpatiu = :sr and X.IdDocument = :d"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("sr"), spatiuR},
                {QStringLiteral("d"), approval}}));
    if (rs.isEmpty())
        throw DbError(QStringLiteral("Linia comenzii nu face parte din aceasta aprobare!"));
    // Checked before the first write, so a refused call leaves the line's old hold as it was.
    const QVariant confirmed = con.scalar(
        QStringLiteral("select IsConfirmat from _Document where IdSpatiu = :s and IdDocument = :d"),
        params({{QStringLiteral("s"), spatiuR}, {QStringLiteral("d"), approval}}));
    if (confirmed.toInt() == 1)
        throw DbError(QStringLiteral("Aprobarea este confirmata: cantitatile nu se mai modifica!"));
    // The quantity comes from the line's approval row, so the caller has to store the new value
    // before calling.
    const Money wanted = quantityOf(rs.rows[0][0]);
    const QVariant product = rs.rows[0][1];
    const QVariant order = rs.rows[0][2];
    const db::Params hold = params({{QStringLiteral("s"), spatiuR}, {QStringLiteral("l"), lineR}});
    // Remembers the reservation element on the order line. noteForOrder reads it back and skips a
    // line where it is null.
    con.execute(QStringLiteral("update _ElemComandaAprovizionareAprobare set IdSpatiuR = :sr, IdElemDocumentR = :lr "
                               "where IdSpatiu = :s and IdElemDocument = :l"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("sr"), spatiuR},
                        {QStringLiteral("lr"), lineR}}));
    // The element's earlier hold goes first, so approving again replaces it instead of adding to
    // it. Changing 5 to 3 drops the 5 and then holds 3; were the old rows kept, they would also
    // count as held below and reduce what looks free.
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IDELEMDocument = :l"), hold);
    // Must come before the sums of held quantity in the loop, which count each reservation row
    // still in the table.
    pv::documents::stock::purgeDeadReservations(con);
    // Traced for 10 wanted: an entry of 4 with 1 already held gives 3, the next one of 20 with
    // nothing held gives 7, and the loop then stops at 0.
    Money remaining = wanted;
    const db::ResultSet entries =
        con.select(QString::fromLatin1(SendableEntries),
                   params({{QStringLiteral("s"), spatiuR}, {QStringLiteral("p"), product},
                           {QStringLiteral("now"), QDateTime::currentDateTime()}}));
    for (const auto& row : entries.rows) {
        // Also covers an approved quantity of zero: the old hold is gone, no new one is made, and
        // the order is still marked as approved below.
        if (remaining <= Money())
            break;
        const db::Params entry = params({{QStringLiteral("s"), spatiuR}, {QStringLiteral("e"), row[0]}});
        // Whoever holds or takes from an entry locks it first.
        con.execute(QStringLiteral("update _ElemStoc set CantUV = CantUV where IdSpatiu = :s and IdElemTran = :e"), entry);
        // Read again after the lock, because another session may have taken from the entry since
        // the list was selected.
        const Money left = quantityOf(
            con.scalar(QStringLiteral("select CantUV from _ElemStoc where IdSpatiu = :s and IdElemTran = :e"), entry));
        // Sums the holds of all documents on this entry, not just those of this approval.
        const Money held = quantityOf(con.scalar(QStringLiteral("select coalesce(sum(Cant), 0) from _ELEMSTOCREZERVAT "
                                                                "where IDSPATIU = :s and IdElemTran = :e"),
                                                 entry));
        const Money part = std::min(left - held, remaining);
        // An entry that is fully held gives nothing, but a later one may still have free stock, so
        // the loop goes on.
        if (part <= Money())
            continue;
        // The row carries both keys: the reservation element, by which a new approval of the line
        // replaces it, and the approval's document id, by which cancelApproval finds all holds at
        // once.
        con.execute(QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, "
                                   "SessionId, MARKEDFD) values (:s, :l, :d, :e, :q, null, 0)"),
                    params({{QStringLiteral("s"), spatiuR}, {QStringLiteral("l"), lineR}, {QStringLiteral("d"), approval},
                            {QStringLiteral("e"), row[0]}, {QStringLiteral("q"), variantOf(part)}}));
        // Whatever remains after the last entry is simply not held; CantAprobata keeps the
        // quantity that was asked for.
        remaining -= part;
    }
    // The flag belongs to the whole order, so approving one line is enough to set it, and each
    // further line renews the date.
    con.execute(QStringLiteral("update _ComandaAprovizionareAprobare set IsAprobat = 1, DataAprobare = :now "
                               "where IdSpatiu = :s and IdDocument = :o"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("o"), order},
                        {QStringLiteral("now"), QDateTime::currentDateTime()}}));
}

// One delivery note to the warehouse of an order, sending its approved
// lines out of the approval's hold; answers the note's id (0: nothing
// approved).
qint64 noteForOrder(Connection& con, qint64 spatiu, qint64 approval, const QVariant& orderSpatiu,
                    const QVariant& order, const QVariant& workPoint, const QVariant& firm)
{
    // Takes only lines with a positive quantity whose reservation element lies in the approval's
    // spatiu. orderSpatiu is the order's own key and may differ from it.
    const db::ResultSet lines = con.select(
        QStringLiteral("select A.IdElemDocument, A.CantAprobata, A.IdElemDocumentR, E.IdProdus, E.ProcTVA "
                       "from _ElemComandaAprovizionareAprobare A inner join _ElemDocument E on E.IdSpatiu = A.IdSpatiu "
                       "and E.IdElemDocument = A.IdElemDocument where E.IdSpatiu = :os and E.IdDocument = :o "
                       "and A.CantAprobata > 0 and A.IdSpatiuR = :s and A.IdElemDocumentR is not null "
                       "order by A.IdElemDocument"),
        params({{QStringLiteral("os"), orderSpatiu}, {QStringLiteral("o"), order}, {QStringLiteral("s"), spatiu}}));
    // Leaves before any counter is drawn, so an order with nothing approved uses up no note
    // number.
    if (lines.isEmpty())
        return 0;
    // Two separate sequences: the id comes from _GetNextId, the printed number from _GetNextNrDoc.
    const qint64 note = nextCounter(con, QStringLiteral("Document"), false).toLongLong();
    const QString number = nextCounter(con, QStringLiteral("AvizIesireForecast"), true).toString();
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), note}});
    // The header is written as confirmed with zero values; the totals follow once the lines have a
    // cost. It leaves from IdGestiune 1, the same location SendableEntries selects from.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                               "IdCategTran, IdTipTran, IdValuta, IdPartener, IdPunctLucru, Descriere, Numar, "
                               "NumarDocument, ValDocument, ValCost, DataIntroducere, DataConfirmare, Curs, IdGestiune) "
                               "values (:s, :d, current_date, 0, 1, 701, 813, 1, :f, :w, 'Aviz iesire aprobare forecast', "
                               ":n, :n, 0, 0, current_date, current_timestamp, 1, 1)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), note}, {QStringLiteral("f"), firm},
                        {QStringLiteral("w"), workPoint}, {QStringLiteral("n"), number}}));
    con.execute(QStringLiteral("insert into _AvizOut (IdSpatiu, IdDocument) values (:s, :d)"), key);
    // Added only when the document has no such row yet. The location is the spatiu itself, bound a
    // second time.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and IdDocument = :d"), key)
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) "
                                   "values (:x, :s, :d, :s)"),
                    params({{QStringLiteral("x"), nextCounter(con, QStringLiteral("_C_DocXDocument"), false)},
                            {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), note}}));
    // The note's line is the reservation element: it takes what the
    // approval holds for it.
    for (const auto& l : lines.rows)
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                   "Cant, PretDoc, PretCuDisc, PretFaraDisc, ProcTVA, ProcDisc, IdGestiune, IsNotStock) "
                                   "values (:s, :l, :d, :p, :q, :q, 0, 0, 0, :t, 0, 1, 0)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), l[2]}, {QStringLiteral("d"), note},
                            {QStringLiteral("p"), l[3]}, {QStringLiteral("q"), l[1]}, {QStringLiteral("t"), l[4]}}));
    // Called only after all lines are in, since it is given the document's key and no line ids.
    // The same parameter set is used again for the posting below.
    db::Params stock;
    stock.set(QStringLiteral("@IdSpatiu"), spatiu);
    stock.set(QStringLiteral("@IdDocument"), note);
    con.callProcedure(QStringLiteral("_DoStocTranOut"), stock);
    // Valued at what the goods cost.
    con.execute(QStringLiteral("update _ElemDocument set PretDoc = coalesce(CMPV, 0), PretCuDisc = coalesce(CMPV, 0), "
                               "PretFaraDisc = coalesce(CMPV, 0) where IdSpatiu = :s and IdDocument = :d"),
                key);
    // Sums the lines' rounded values, so the header agrees with its lines to the cent.
    Money total;
    for (const auto& l : con.select(QStringLiteral("select IdElemDocument, Cant, PretDoc from _ElemDocument "
                                                   "where IdSpatiu = :s and IdDocument = :d"),
                                    key)
                             .rows) {
        // Rounded per line before adding: two lines of 3 at 1.111 are 3.33 each and total 6.66,
        // whereas rounding the sum 6.666 would give 6.67.
        const Money value = (quantityOf(l[1]) * quantityOf(l[2])).rounded(2);
        total += value;
        // The one value serves as both Valoare and ValCost, with no VAT, because the note is
        // priced at cost.
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (:s, :l, :v, 0, :v)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), l[0]}, {QStringLiteral("v"), variantOf(value)}}));
    }
    // The totals are stored before the posting procedure runs, so the header and lines it can read
    // are already final.
    con.execute(QStringLiteral("update _Document set ValCost = :v, ValDocument = :v where IdSpatiu = :s and IdDocument = :d"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), note}, {QStringLiteral("v"), variantOf(total)}}));
    // Completes the parameter set left from the stock step; _DoStocTranOut was called without
    // @Tip.
    stock.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), stock);
    // Marks the approved lines as sent in full. It comes after stock and posting, so an error
    // thrown there leaves this step undone.
    con.execute(QStringLiteral("update _ElemComandaAprovizionareAprobare set CantTrimisa = CantAprobata "
                               "where IdSpatiu = :os and CantAprobata > 0 and IdElemDocument in (select IdElemDocument "
                               "from _ElemDocument where IdSpatiu = :os and IdDocument = :o)"),
                params({{QStringLiteral("os"), orderSpatiu}, {QStringLiteral("o"), order}}));
    Q_UNUSED(approval);
    // The caller stores this id beside the order, which is what keeps the order from being sent
    // again.
    return note;
}

// _DoComenziAprobareForecast: a confirmed, uncancelled approval sends every
// order not sent yet: one confirmed, posted delivery note per warehouse
// (type 813, to the warehouse's work point), the order processed. Running it
// again sends nothing twice.
void processApproval(ProcCall& call)
{
    Connection& con = call.connection();
    // The approval's spatiu is also the one in which the notes are created; each order brings its
    // own spatiu from the link rows.
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 approval = call.inInt(QStringLiteral("@IdDocumentAprobare"));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), approval}});
    // One session processes an approval at a time.
    con.execute(QStringLiteral("update _AprobareComenziAprovizionare set IsRezervat = IsRezervat "
                               "where IdSpatiu = :s and IdDocument = :d"),
                key);
    // Read only after the update above, so a session that had to wait for the row sees the state
    // as it is once its turn comes.
    const db::ResultSet head = con.select(
        QStringLiteral("select IsConfirmat, IsAnulat from _Document where IdSpatiu = :s and IdDocument = :d"), key);
    // A document that does not exist is refused with the same message as one unconfirmed or
    // cancelled.
    if (head.isEmpty() || head.rows[0][0].toInt() != 1 || head.rows[0][1].toInt() == 1)
        throw DbError(QStringLiteral("Doar o aprobare confirmata si neanulata se proceseaza!"));
    // Read once and put on each note as its partner; only the work point differs from order to
    // order.
    const QVariant firm = con.scalar(
        QStringLiteral("select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'"));
    // The not exists test makes a repeated run harmless: an order with a row in
    // _AprobareForecastAviz is no longer listed. The left join keeps an order whose spatiu has no
    // work point, its note then getting a null one.
    const db::ResultSet orders = con.select(
        QStringLiteral("select X.IdSpatiuChild, X.IdDocumentChild, P.IdPunctLucru from _DocumentXDocumentAprovizionare X "
                       "left join _PunctLucruPropriu P on P.IdSpatiu = X.IdSpatiuChild "
                       "where X.IdSpatiu = :s and X.IdDocument = :d and not exists (select 1 from _AprobareForecastAviz F "
                       "where F.IdSpatiuComanda = X.IdSpatiuChild and F.IdDocumentComanda = X.IdDocumentChild) "
                       "order by X.IdSpatiuChild, X.IdDocumentChild"),
        key);
    for (const auto& o : orders.rows) {
        // Gives 0 when the order has no approved line; the order is still recorded and marked as
        // processed below.
        const qint64 note = noteForOrder(con, spatiu, approval, o[0], o[1], o[2], firm);
        const db::Params order = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), approval},
                                         {QStringLiteral("os"), o[0]}, {QStringLiteral("o"), o[1]},
                                         {QStringLiteral("n"), note}, {QStringLiteral("now"), QDateTime::currentDateTime()}});
        // Written for note 0 as well, otherwise an order with nothing approved would come up in
        // each later run. A single such row is also enough to make cancelApproval and the reversal
        // step refuse the approval.
        con.execute(QStringLiteral("insert into _AprobareForecastAviz (IdSpatiu, IdDocument, IdSpatiuComanda, "
                                   "IdDocumentComanda, IdDocumentAviz) values (:s, :d, :os, :o, :n)"),
                    order);
        // Keyed by the order, not the approval: the processed flag and its date sit on each
        // order's own row.
        con.execute(QStringLiteral("update _ComandaAprovizionareAprobare set IsProcesat = 1, DataProcesare = :now "
                                   "where IdSpatiu = :os and IdDocument = :o"),
                    order);
    }
}

// _AnulareAprobareForecast: a cancelled approval lets go of its stock and
// of its orders (their approval rows go, they may be approved again). One
// already processed has sent its goods: refused.
void cancelApproval(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                                   {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
    // Tested before the first delete, so a refused cancellation changes nothing.
    if (con.scalar(QStringLiteral("select count(*) from _AprobareForecastAviz where IdSpatiu = :s and IdDocument = :d"),
                   key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Aprobarea a fost procesata: avizele ei nu se anuleaza de aici!"));
    // Goes by the approval's document id, so it removes the holds of all its lines without knowing
    // their reservation elements.
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IdDocument = :d"), key);
    // The lines are found through the link rows, as are the orders in the next delete. Both must
    // therefore run before the links are removed, or they would match nothing and leave their rows
    // behind.
    con.execute(QStringLiteral("delete from _ElemComandaAprovizionareAprobare where exists (select 1 from _ElemDocument E "
                               "inner join _DocumentXDocumentAprovizionare X on X.IdSpatiuChild = E.IdSpatiu "
                               "and X.IdDocumentChild = E.IdDocument where X.IdSpatiu = :s and X.IdDocument = :d "
                               "and E.IdSpatiu = _ElemComandaAprovizionareAprobare.IdSpatiu "
                               "and E.IdElemDocument = _ElemComandaAprovizionareAprobare.IdElemDocument)"),
                key);
    con.execute(QStringLiteral("delete from _ComandaAprovizionareAprobare where exists (select 1 from "
                               "_DocumentXDocumentAprovizionare X where X.IdSpatiu = :s and X.IdDocument = :d "
                               "and X.IdSpatiuChild = _ComandaAprovizionareAprobare.IdSpatiu "
                               "and X.IdDocumentChild = _ComandaAprovizionareAprobare.IdDocument)"),
                key);
    // Frees the orders from this approval. It is the last delete because the two before it depend
    // on these rows.
    con.execute(QStringLiteral("delete from _DocumentXDocumentAprovizionare where IdSpatiu = :s and IdDocument = :d"), key);
    // The approval's own row stays, with only its flag cleared, so it can still be recognised as
    // an approval afterwards.
    con.execute(QStringLiteral("update _AprobareComenziAprovizionare set IsRezervat = 0 where IdSpatiu = :s "
                               "and IdDocument = :d"),
                key);
}

} // namespace forecastdb

// Makes the three procedures callable by name and hooks approvals into document reversal. The
// reversal step reuses the cancel procedure, so both ways of dropping an approval release the same
// rows.
void RegisterForecastProcedures()
{
    auto& r = ProcedureRegistry::instance();
    // The names declared here are the ones approveLine reads; renaming a parameter means changing
    // both places, and the callers as well.
    r.add(def("_AprobareForecast",
              {in("@IdSpatiu", FieldType::Integer), in("@IdElemDocument", FieldType::Integer),
               in("@IdSpatiuR", FieldType::Integer), in("@IdElemDocumentR", FieldType::Integer),
               in("@IdDocument", FieldType::Integer)},
              forecastdb::approveLine));
    // The document parameter is called @IdDocumentAprobare here, unlike the plain @IdDocument of
    // the other two, and processApproval reads it under that name.
    r.add(def("_DoComenziAprobareForecast",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentAprobare", FieldType::Integer)},
              forecastdb::processApproval));
    r.add(def("_AnulareAprobareForecast", documentKeyParams(), forecastdb::cancelApproval));
    // A deleted approval lets its orders and its stock go, as a cancelled
    // one does (one processed cannot be unconfirmed: its notes stand).
    pv::documents::registerReversalStep(
        QStringLiteral("_AprobareForecast"),
        [](Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            // compare gives 0 for equal strings, so this leaves for any letter other than D, in
            // either case.
            if (doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive))
                return;
            const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
            // The step may be handed documents of other types under the same letter; only an
            // approval has a row in this table, and the rest pass untouched.
            if (con.scalar(QStringLiteral("select count(*) from _AprobareComenziAprovizionare where IdSpatiu = :s "
                                          "and IdDocument = :d"),
                           key)
                    .toInt()
                == 0)
                return;
            // Stands before the test for Delete, so a processed approval is refused for each kind
            // of reversal that reaches this step.
            if (con.scalar(QStringLiteral("select count(*) from _AprobareForecastAviz where IdSpatiu = :s "
                                          "and IdDocument = :d"),
                           key)
                    .toInt()
                > 0)
                throw DbError(QStringLiteral("Aprobarea a fost procesata: avizele ei stau pe ea!"));
            // Other reversals keep the holds and the gathered orders, so the approval can be
            // changed and confirmed again without collecting them anew.
            if (what == pv::documents::Reversal::Delete) {
                db::Params p;
                p.set(QStringLiteral("@IdSpatiu"), doc.idSpatiu);
                p.set(QStringLiteral("@IdDocument"), doc.idDocument);
                // Goes through the registered procedure, which repeats the check for processed
                // orders before it deletes anything.
                con.callProcedure(QStringLiteral("_AnulareAprobareForecast"), p);
            }
        });
}

} // namespace pv::stock
