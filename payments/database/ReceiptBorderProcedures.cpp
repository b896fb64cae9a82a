// The database side of the receipt borders of sales agents: each agent's
// own series of border numbers, the deposit of a confirmed cash border
// into its cash desk, and the unconfirmation that undoes it.
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace receiptborder {

constexpr int BorderType = -2026711;

db::Params BorderKey(ProcCall& call)
{
    return params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("m"), call.inInt(QStringLiteral("@IdDocumentFinanciarMaster"))}});
}

// _GetNextNrBorderou: the agent's next border number, one above the
// highest his confirmed borders carry (a unique index keeps two sessions
// from both taking it).
void nextBorderNumber(ProcCall& call)
{
    const db::Params p = params({{QStringLiteral("a"), call.inInt(QStringLiteral("@IdAgent"))},
                                 {QStringLiteral("t"), BorderType}});
    const db::ResultSet numbers = call.connection().select(
        QStringLiteral("select Numar from _DocumentFinanciarMaster where IdTipDocument = :t and IdPersoana = :a "
                       "and Numar is not null"),
        p);
    qint64 highest = 0;
    for (const auto& row : numbers.rows) {
        bool ok = false;
        const qint64 n = row[0].toString().trimmed().toLongLong(&ok);
        if (ok && n > highest)
            highest = n;
    }
    db::ResultSet rs;
    rs.columns = {db::ResultColumn{QStringLiteral("Numar"), FieldType::String, 50}};
    rs.rows = {{QString::number(highest + 1)}};
    call.setResult(rs);
}

// _DocDocumentTransferCaseBorderou: the border's receipts are handed over
// to the cash desk: each link records the value transferred (running it
// again writes the same).
void depositIntoCashDesk(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = BorderKey(call);
    const QVariant desk = con.scalar(QStringLiteral("select IdCasaVarsamant from _BorderouChitante where IdSpatiu = :s "
                                                    "and IdDocumentFinanciarMaster = :m"),
                                     key);
    if (desk.isNull())
        throw DbError(QStringLiteral("Borderoul nu are casa in care se depun banii"));
    con.execute(QStringLiteral("update _DocumentFinanciarMasterXDoc set Stare = 1, ValAlocata = (select D.ValDocument "
                               "from _DocumentFinanciar D where D.IdSpatiu = _DocumentFinanciarMasterXDoc.IdSpatiu and "
                               "D.IdDocumentFinanciar = _DocumentFinanciarMasterXDoc.IdDocumentFinanciar), "
                               "ValTransferata = (select D.ValDocument from _DocumentFinanciar D where D.IdSpatiu = "
                               "_DocumentFinanciarMasterXDoc.IdSpatiu and D.IdDocumentFinanciar = "
                               "_DocumentFinanciarMasterXDoc.IdDocumentFinanciar) "
                               "where IdDocumentFinanciarMaster = :m and Tip = 'C'"),
                key);
}

// _DeconfirmareBorderouCasa: the border is open again, in the database
// itself (not only on the screen), and its deposit is undone. A border a
// bank collection has taken in stays confirmed.
void unconfirmBorder(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = BorderKey(call);
    const QVariant finalised = con.scalar(QStringLiteral("select IsFinalizat from _DocumentFinanciarMaster where "
                                                         "IdSpatiu = :s and IdDocumentFinanciarMaster = :m"),
                                          key);
    if (finalised.isNull())
        throw DbError(QStringLiteral("Borderoul nu mai exista"));
    if (con.scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = :m "
                                  "and Tip = 'BI'"),
                   key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Borderoul a fost incasat prin banca: stergeti intai incasarea"));
    con.execute(QStringLiteral("update _DocumentFinanciarMasterXDoc set Stare = 0, ValAlocata = 0, ValTransferata = 0 "
                               "where IdDocumentFinanciarMaster = :m and Tip = 'C'"),
                key);
    con.execute(QStringLiteral("update _DocumentFinanciarMaster set IsFinalizat = 0 where IdSpatiu = :s and "
                               "IdDocumentFinanciarMaster = :m"),
                key);
}

// A deleted cash receipt takes its fiscal receipt row (so its pre-printed
// number is free again), the document series it was numbered from and its
// own cash register row with it; a receipt on a border is not deleted
// before it is taken off the border.
void removeReceiptRows(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    // The receipts' tables are the cash side's: a program without it has
    // no receipt to delete.
    if (what != documents::Reversal::Delete || doc.kind.letter.compare(QStringLiteral("DF"), Qt::CaseInsensitive) != 0
        || !con.tableExists(QStringLiteral("_ChitantaFiscala")))
        return;
    const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("f"), doc.idDocument}});
    const QVariant border = con.scalar(QStringLiteral("select min(M.Numar) from _DocumentFinanciarMasterXDoc X inner join "
                                                      "_DocumentFinanciarMaster M on M.IdDocumentFinanciarMaster = "
                                                      "X.IdDocumentFinanciarMaster where X.IdSpatiu = :s and "
                                                      "X.IdDocumentFinanciar = :f and X.Tip = 'C' and M.IdTipDocument = -2026711"),
                                       key);
    if (con.scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where IdSpatiu = :s and "
                                  "IdDocumentFinanciar = :f and Tip = 'C'"),
                   key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Chitanta se afla pe borderoul %1! Scoateti-o intai de pe borderou.").arg(border.toString()));
    const QVariant reg = con.scalar(QStringLiteral("select IdCentralizatorCasa from _ChitantaFiscala where IdSpatiu = :s and "
                                                   "IdDocumentFinanciar = :f"),
                                    key);
    con.execute(QStringLiteral("delete from _ChitantaFiscala where IdSpatiu = :s and IdDocumentFinanciar = :f"), key);
    con.execute(QStringLiteral("delete from _ChitantaSerieDocument where IdSpatiu = :s and IdDocumentFinanciar = :f"), key);
    if (reg.isNull())
        return;
    // Only a receipt's own register row goes (it has no date, number or
    // finalisation): a cash register's row stays.
    db::Params r = key;
    r.set(QStringLiteral("c"), reg);
    con.execute(QStringLiteral("delete from _CentralizatorCasa where IdSpatiu = :s and IdCentralizatorCasa = :c and not exists "
                               "(select 1 from _ChitantaFiscala X where X.IdSpatiu = :s and X.IdCentralizatorCasa = :c) "
                               "and Data is null and Numar is null and coalesce(IsFinalizat, 0) = 0"),
                r);
}

} // namespace receiptborder

void RegisterReceiptBorderProcedures()
{
    documents::registerReversalStep(QStringLiteral("cash receipt rows"), receiptborder::removeReceiptRows);
    auto& r = ProcedureRegistry::instance();
    const QList<db::ProcParamDef> border{in("@IdSpatiu", FieldType::Integer),
                                         in("@IdDocumentFinanciarMaster", FieldType::Integer)};
    r.add(def("_GetNextNrBorderou", {in("@IdAgent", FieldType::Integer)}, receiptborder::nextBorderNumber));
    r.add(def("_DocDocumentTransferCaseBorderou", border, receiptborder::depositIntoCashDesk));
    r.add(def("_DeconfirmareBorderouCasa", border, receiptborder::unconfirmBorder));
}

} // namespace pv::payments
