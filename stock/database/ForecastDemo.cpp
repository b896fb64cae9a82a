// Demo rows of the forecast approval: a confirmed supply order of the
// central location asking for two products, and an approval that gathers
// it with a quantity approved (held in the central stock) for the product
// that has stock, confirmed and waiting to be processed.
#include "stock/database/StockProcedureGroups.h"

#include <QDateTime>

#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"

namespace pv::stock {

using pv::db::Connection;
using pv::db::params;
using pv::ledger::NextCounterId;

namespace {

// Takes a new id from the Document counter, writes the header as already confirmed and returns the
// id for the caller's child rows. Type -355 gets the approval's description, while another type is
// described as a supply order. One number fills both Numar and NumarDocument.
qint64 forecastDemoDocument(Connection& con, int type, int category, const QString& number)
{
    const qint64 id = NextCounterId(con, QStringLiteral("Document"));
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                               "IdCategTran, IdTipTran, IdValuta, Descriere, Numar, NumarDocument, ValDocument, ValCost, "
                               "IdOperator, DataIntroducere, DataConfirmare, Curs) values (1, :d, current_date, 0, 1, :c, "
                               ":t, 1, :n, :nr, :nr, 0, 0, 1, current_date, current_timestamp, 1)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("c"), category}, {QStringLiteral("t"), type},
                        {QStringLiteral("n"), type == -355 ? QStringLiteral("Aprobare forecast")
                                                           : QStringLiteral("Comanda aprovizionare")},
                        {QStringLiteral("nr"), number}}));
    // The link to location 1 is added only when the document has none yet, so a row already there
    // is not doubled.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = :d"),
                   params({{QStringLiteral("d"), id}}))
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) "
                                   "values (:x, 1, :d, 1)"),
                    params({{QStringLiteral("x"), NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                            {QStringLiteral("d"), id}}));
    return id;
}

} // namespace

// Builds the rows in the order the procedures need them: order, lines, approval, links, then the
// approved quantity. With no suitable product it returns before writing anything.
void LoadForecastDemo(Connection& con)
{
    // The product with the most central stock that may be sent, and another.
    const auto stocked = con.select(
        QStringLiteral("select ET.IdProdus, sum(ES.CantUV) from _ElemStoc ES inner join _ElemTranzactie ET "
                       "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ES.IdSpatiu = 1 "
                       "and ET.IdGestiune = 1 and coalesce(ET.IdCelula, 0) <> 1 and ET.BBD > :now and ES.CantUV > 0 "
                       "group by ET.IdProdus order by 2 desc, 1"),
        params({{QStringLiteral("now"), QDateTime::currentDateTime()}}));
    // min over no rows gives null, which is how the test below learns that there is no product to
    // order.
    const QVariant other = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where coalesce(IsServici, 0) = 0 "
                                                     "and coalesce(IsNecorporala, 0) = 0"));
    if (other.isNull())
        return;
    // Row 0 has the largest summed quantity, ties going to the lowest product id. Without sendable
    // stock the value stays null, and this decides below whether anything is approved.
    const QVariant withStock = stocked.isEmpty() ? QVariant() : stocked.rows[0][0];
    QList<QVariant> products{other};
    // The stocked product goes first. With other 3 and withStock 7 the list is 7, 3; with both 3
    // it is a single 3, so one product never gets two lines.
    if (!withStock.isNull() && withStock.toLongLong() != other.toLongLong())
        products.prepend(withStock);

    const qint64 order = forecastDemoDocument(con, -351, -350, QStringLiteral("CA-1"));
    con.execute(QStringLiteral("insert into _ComandaAprovizionare (IdSpatiu, IdDocument, NrZileMedie, ZileAprovizionare, "
                               "Marja) values (1, :d, 30, 14, 3)"),
                params({{QStringLiteral("d"), order}}));
    // Filled in the order of products, so lines.first() is the stocked product's line whenever
    // there is one.
    QList<qint64> lines;
    for (const QVariant& product : products) {
        const qint64 line = NextCounterId(con, QStringLiteral("ElemDocument"));
        lines << line;
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                   "Cant, PretDoc, IsNotStock) values (1, :l, :d, :p, 0, 0, 0, 0)"),
                    params({{QStringLiteral("l"), line}, {QStringLiteral("d"), order}, {QStringLiteral("p"), product}}));
        // The figures fit the order's own: 0.5 times 30 is 15, and 0.5 times 14 less 2 is 5.
        con.execute(QStringLiteral("insert into _ElemComandaAprovizionare (IdSpatiu, IdElemDocument, ConsumMediuZilnic, "
                                   "StocExistent, VolumVanzari, CantSugerata, CantCeruta) values (1, :l, 0.5, 2, 15, 5, 4)"),
                    params({{QStringLiteral("l"), line}}));
    }

    // The approval gathers the order; the stocked product gets one unit.
    const qint64 approval = forecastDemoDocument(con, -355, -350, QStringLiteral("AF-1"));
    const db::Params key = params({{QStringLiteral("a"), approval}, {QStringLiteral("o"), order}});
    con.execute(QStringLiteral("insert into _AprobareComenziAprovizionare (IdSpatiu, IdDocument, IsProcesat, IsRezervat) "
                               "values (1, :a, 0, 1)"),
                key);
    // approveLine reaches the order line through this link and refuses a line without it, so the
    // link must exist before the procedure call below.
    con.execute(QStringLiteral("insert into _DocumentXDocumentAprovizionare (IdSpatiu, IdDocument, IdSpatiuChild, "
                               "IdDocumentChild) values (1, :a, 1, :o)"),
                key);
    con.execute(QStringLiteral("insert into _ComandaAprovizionareAprobare (IdSpatiu, IdDocument, IsAprobat, IsProcesat) "
                               "values (1, :o, 0, 0)"),
                key);
    // Each line starts at zero approved. A line left at zero is passed over when the delivery note
    // is made.
    for (qint64 line : lines)
        con.execute(QStringLiteral("insert into _ElemComandaAprovizionareAprobare (IdSpatiu, IdElemDocument, CantAprobata, "
                                   "CantTrimisa) values (1, :l, 0, 0)"),
                    params({{QStringLiteral("l"), line}}));
    if (!withStock.isNull()) {
        // Drawn from the counter of document lines because noteForOrder later inserts the note's
        // line under this very id.
        const qint64 held = NextCounterId(con, QStringLiteral("ElemDocument"));
        // The quantity is not a parameter of the procedure, which reads it from this row, so it
        // must be stored before the call.
        con.execute(QStringLiteral("update _ElemComandaAprovizionareAprobare set CantAprobata = 1 where IdSpatiu = 1 "
                                   "and IdElemDocument = :l"),
                    params({{QStringLiteral("l"), lines.first()}}));
        // The approval is still open while its line is approved.
        con.execute(QStringLiteral("update _Document set IsConfirmat = 0 where IdSpatiu = 1 and IdDocument = :a"), key);
        db::Params p;
        // The first pair names the order line, the R pair the reservation element that will own
        // the hold.
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdElemDocument"), lines.first());
        p.set(QStringLiteral("@IdSpatiuR"), 1);
        p.set(QStringLiteral("@IdElemDocumentR"), held);
        p.set(QStringLiteral("@IdDocument"), approval);
        con.callProcedure(QStringLiteral("_AprobareForecast"), p);
        // Confirmed again once the hold exists: approveLine refuses a confirmed approval, and
        // processApproval refuses an unconfirmed one.
        con.execute(QStringLiteral("update _Document set IsConfirmat = 1 where IdSpatiu = 1 and IdDocument = :a"), key);
    }
}

} // namespace pv::stock
