// The database side of the receipt borders of sales agents: each agent's
// own series of border numbers, the deposit of a confirmed cash border
// into its cash desk, and the unconfirmation that undoes it.
#include "database/Demo.h"
#include "database/procedures/Procedures.h"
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

} // namespace receiptborder

// Two agents' fiscal receipts of the bank border type, and a confirmed
// border of the first agent holding his first receipt: the list shows a
// border, and each agent has a receipt still to put on one.
void LoadReceiptBorderDemo(Connection& con)
{
    const db::ResultSet agents = con.select(QStringLiteral(
        "select IdPersoana from _Persoana where IsAgentVanzari = 1 order by IdPersoana limit 2"));
    if (agents.rows.size() < 2)
        return;
    const QVariant currency = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) in ('RON', 'LEI')"));
    const QVariant client = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1"));
    const QDateTime day(QDate(2024, 3, 20), QTime());
    const qint64 firstRegister = takeIds(con, QStringLiteral("CentralizatorCasa"), 2);
    const qint64 firstReceipt = takeIds(con, QStringLiteral("DocumentFinanciar"), 4);
    const int bankType = -2031002;
    for (int a = 0; a < 2; ++a) {
        const QVariant agent = agents.rows[a][0];
        const qint64 reg = firstRegister + a;
        pv::database::insertDemoRow(con, "_CentralizatorCasa",
                                    {{"IdSpatiu", 1}, {"IdCentralizatorCasa", reg}, {"IdAgent", agent}, {"Numar", a + 1},
                                     {"Data", day}, {"ValoareTotala", QVariant::fromValue(Money::fromInt(300 + 100 * a))},
                                     {"IsFinalizat", 1}, {"DataIntroducere", day}});
        for (int r = 0; r < 2; ++r) {
            const qint64 id = firstReceipt + 2 * a + r;
            const Money value = Money::fromInt(100 + 100 * a + 100 * r);
            pv::database::insertDemoRow(
                con, "_DocumentFinanciar",
                {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IsAnulat", 0},
                 {"Numar", QStringLiteral("CH%1%2").arg(a + 1).arg(r + 1)}, {"Data", day},
                 {"ValDocument", QVariant::fromValue(value)}, {"ValDisponibila", QVariant::fromValue(Money())},
                 {"MomentOperare", day}, {"IdOperator", 1}, {"IdTipDocument", 2031}, {"IsStornat", 0},
                 {"DataContabila", day}, {"IdValuta", currency}, {"Curs", QVariant::fromValue(Money::fromInt(1))},
                 {"SeContabilizeaza", 0}, {"IsConfirmat", 1}, {"Sens", QStringLiteral("I")}, {"IsAlocat", 1},
                 {"IdPartener", client}, {"IdExpl", bankType}, {"Comment", QStringLiteral("Incasare agent")}});
            pv::database::insertDemoRow(con, "_ChitantaFiscala",
                                        {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IdCentralizatorCasa", reg}});
        }
    }
    const qint64 border = takeIds(con, QStringLiteral("DocumentFinanciarMaster"), 1);
    pv::database::insertDemoRow(con, "_DocumentFinanciarMaster",
                                {{"IdSpatiu", -1}, {"IdDocumentFinanciarMaster", border}, {"IdOperator", 1},
                                 {"Numar", QStringLiteral("1")}, {"Data", day},
                                 {"ValoareTotala", QVariant::fromValue(Money::fromInt(100))}, {"IsFinalizat", 1},
                                 {"DataIntroducere", day}, {"IsAnulat", 0}, {"Descriere", QStringLiteral("Borderou agent")},
                                 {"IdTipDocument", receiptborder::BorderType}, {"IdPersoana", agents.rows[0][0]},
                                 {"IdValuta", currency}});
    pv::database::insertDemoRow(con, "_BorderouChitante",
                                {{"IdSpatiu", -1}, {"IdDocumentFinanciarMaster", border}, {"IdExplicatie", bankType}});
    pv::database::insertDemoRow(con, "_DocumentFinanciarMasterXDoc",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", border},
                                 {"IdDocumentFinanciar", firstReceipt}, {"Tip", QStringLiteral("C")}, {"Stare", 0}});
}

void RegisterReceiptBorderProcedures()
{
    auto& r = ProcedureRegistry::instance();
    const QList<db::ProcParamDef> border{in("@IdSpatiu", FieldType::Integer),
                                         in("@IdDocumentFinanciarMaster", FieldType::Integer)};
    r.add(def("_GetNextNrBorderou", {in("@IdAgent", FieldType::Integer)}, receiptborder::nextBorderNumber));
    r.add(def("_DocDocumentTransferCaseBorderou", border, receiptborder::depositIntoCashDesk));
    r.add(def("_DeconfirmareBorderouCasa", border, receiptborder::unconfirmBorder));
}

} // namespace pv::payments
