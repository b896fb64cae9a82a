// The demo company's cancelled client return: the stock documents' demo
// return of two units is cancelled, confirmed and posted, and the posting
// templates of both return cancellations (goods 377, services 378).
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::db::Connection;
using pv::db::params;

namespace retcanceldemo {

// Seeds one cancelled client return with direct inserts and then the database's own procedures,
// all on one connection and in space 1. The posting templates are written first; then a confirmed
// return that nothing cancels yet is looked up, and its partner, work point and value go into a
// new document. The new id ties the steps together: the check, the link to the return, the credit,
// the stock, the posting and the client's debit are run for it in that order.
QVariant nextValue(Connection& con, const char* procedure, const QString& counter)
{
    // The parameter set goes both ways: the counter's name goes in, and the procedure's @NextId is
    // read back from the same object after the call.
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QLatin1String(procedure), p);
    return p.value(QStringLiteral("@NextId"));
}

void run(Connection& con, const char* procedure, const QVariant& document, const QList<QPair<QString, QVariant>>& extra = {})
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), document);
    // The extras follow the two key parameters, so one helper serves procedures that need only the
    // document and those that take further switches.
    for (const auto& e : extra)
        p.set(e.first, e.second);
    con.callProcedure(QLatin1String(procedure), p);
}

// The return's note reversed: the client owes the value and the VAT again,
// the goods leave the stock again at cost.
void templates(Connection& con)
{
    // Charts of accounts that split clients into analytic accounts have 4111; the others are
    // served by 411.
    const bool has4111 = !con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '4111'")).isNull();
    const QString clienti = ledger::DemoPostableAccount(con, has4111 ? QStringLiteral("4111") : QStringLiteral("411"));
    const QString venituri = ledger::DemoPostableAccount(con, QStringLiteral("707"));
    const QString servicii = ledger::DemoPostableAccount(con, QStringLiteral("704"));
    const QString tva = ledger::DemoPostableAccount(con, QStringLiteral("4427"));
    const QString cheltuieli = ledger::DemoPostableAccount(con, QStringLiteral("607"));
    const QString marfuri = ledger::DemoPostableAccount(con, QStringLiteral("371"));
    const QString view = QStringLiteral("_vw_C_Contare_D_AnulareDocument");
    // The conditions are stored as text in the template. The coalesce makes a missing amount count
    // as zero, so no line is posted for it.
    const QString hasVat = QStringLiteral("coalesce(ValTVA, 0) <> 0");
    const QString hasCost = QStringLiteral("coalesce(ValCost, 0) <> 0");
    // This is an expression, not plain text: the inner quotes belong to it and the document's
    // number is appended when it is evaluated.
    const QString text = QStringLiteral("'Anulare retur ' + NumarDocument");
    // A type that already has a template is left as it is, so a repeated load neither duplicates
    // nor overwrites one.
    const auto write = [&](int type, const QString& name, const QList<ledger::DemoTemplateLine>& lines) {
        if (!con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = :t"),
                        params({{QStringLiteral("t"), type}}))
                 .isNull())
            return;
        ledger::WriteDemoTemplate(con, type, name, ledger::DemoInvoiceNoteType(con), lines, view);
    };
    // Each line gives condition, debit, credit, value and text; an empty condition means the line
    // has none. A value of 100 with VAT 19 and cost 60 gives 100 on clients against 707, 19 on
    // clients against 4427, and 60 on 607 against 371.
    write(377, QStringLiteral("Anulare retur factura client"),
          {{QString(), clienti, venituri, QStringLiteral("Valoare"), text},
           {hasVat, clienti, tva, QStringLiteral("ValTVA"), text},
           {hasCost, cheltuieli, marfuri, QStringLiteral("ValCost"), text}});
    write(378, QStringLiteral("Anulare retur factura servicii client"),
          {{QString(), clienti, servicii, QStringLiteral("Valoare"), text}, {hasVat, clienti, tva, QStringLiteral("ValTVA"), text}});
    ledger::linkDemoPrimaryTypes(con);
}

} // namespace retcanceldemo

void LoadReturnCancellationDemo(Connection& con)
{
    using namespace retcanceldemo;
    templates(con);
    const db::ResultSet ret = con.select(QStringLiteral(
        "select D.IdDocument, D.IdPartener, D.IdPunctLucru, D.ValDocument from _Document D "
        "where D.IdSpatiu = 1 and D.IdTipTran = 807 and D.IsConfirmat = 1 and not exists (select 1 from _AnulareDocument A "
        "where A.IdSpatiu = D.IdSpatiu and A.IdDocumentAnulat = D.IdDocument) order by D.IdDocument limit 1"));
    // With no return to cancel, the templates written above are all that this load leaves.
    if (ret.isEmpty())
        return;
    const auto& r = ret.rows[0];
    const QVariant id = nextValue(con, "_GetNextId", QStringLiteral("Document"));
    const QVariant number = nextValue(con, "_GetNextNrDoc", QStringLiteral("NumarAnulareDocument"));
    // The head is selected from the partner's row to copy its name, so a partner not found in
    // _Firma would insert no head at all.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, Numar, NumarDocument, "
                               "ValDocument, DataIntroducere, DataConfirmare, Curs) select 1, :d, current_date, 0, 1, 701, 377, "
                               "1, :p, :w, substr(F.Nume, 1, 100), 'Anulare retur factura client', :n, :n, :v, current_date, "
                               "current_timestamp, 1 from _Firma F where F.IdFirma = :p"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("p"), r[1]}, {QStringLiteral("w"), r[2]},
                        {QStringLiteral("n"), number}, {QStringLiteral("v"), r[3]}}));
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = :d"),
                   params({{QStringLiteral("d"), id}}))
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                    params({{QStringLiteral("x"), nextValue(con, "_GetNextId", QStringLiteral("_C_DocXDocument"))},
                            {QStringLiteral("d"), id}}));
    // The link row does not exist yet, so the check is given the return's id as a parameter.
    run(con, "_AnulareDocumentVerifica", id,
        {{QStringLiteral("@IdDocumentAnulat"), r[0]}, {QStringLiteral("@IdTipTran"), 377}, {QStringLiteral("@RefuzaReturnat"), 1}});
    // This must precede _DoTranAnulareReturClient, which finds the return through this row and
    // throws when there is none.
    con.execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) values (1, :d, :a)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("a"), r[0]}}));
    // Throws if the return's credit was already allocated; otherwise that credit is marked
    // cancelled with nothing left available.
    run(con, "_DoTranAnulareReturClient", id);
    run(con, "_DoStocAnulare", id);
    run(con, "_C_ContareDocInTran", id, {{QStringLiteral("@Tip"), QStringLiteral("D")}});
    run(con, "_SaveCreditDocumentIntrare", id, {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("C")}});
}

} // namespace pv::sales
