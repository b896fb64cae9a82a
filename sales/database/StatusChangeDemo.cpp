// The demo company's status change: a confirmed status-change document
// that marks the first demo client invoice "IN" (collected), applied by the
// database as a saved document is.
#include "platform/db/Connection.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::db::Connection;
using pv::db::params;

namespace {

// The named procedure leaves its result in @NextId of the same Params that carried @Nume, so the
// value is read only after the call. Ids and document numbers both come through here.
QVariant nextCounter(Connection& con, const char* procedure, const QString& counter)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QLatin1String(procedure), p);
    return p.value(QStringLiteral("@NextId"));
}

} // namespace

// The order of the steps counts: the head and the change line must be stored before
// _C_DoDocumentStatus runs, because it reads both back from the tables.
void LoadStatusChangeDemo(Connection& con)
{
    // Once: a company that has a status change already keeps it.
    if (con.scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -120024")).toInt() > 0)
        return;
    // Only an invoice with no _DocumentStatus row qualifies, which is what lets the change line
    // below state a null OldStatus. The oldest date wins, and the lowest id breaks a tie.
    const db::ResultSet invoice = con.select(QStringLiteral(
        "select D.IdSpatiu, D.IdDocument from _Document D "
        "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
        "inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
        "where D.IdSpatiu = 1 and D.IdTipTran = -1005 and D.IsConfirmat = 1 and coalesce(D.IsAnulat, 0) = 0 "
        "and not exists (select 1 from _DocumentStatus S where S.IdSpatiu = D.IdSpatiu and S.IdDocument = D.IdDocument) "
        "order by D.DataDocument, D.IdDocument limit 1"));
    // Leaving before the counters are touched uses up no id or number, and a later load can try
    // again.
    if (invoice.isEmpty())
        return;
    const QVariant id = nextCounter(con, "_GetNextId", QStringLiteral("Document"));
    // Numbered from the status changes' own counter, as a confirmed save does.
    const QString number = nextCounter(con, "_GetNextNrDoc", QStringLiteral("NumarDocumentStare")).toString();
    // Shared by the two link inserts: :d is the status change as parent, :cs and :cd the invoice
    // as child.
    const db::Params key = params({{QStringLiteral("d"), id}, {QStringLiteral("cs"), invoice.rows[0][0]},
                                   {QStringLiteral("cd"), invoice.rows[0][1]}});
    // IsConfirmat 1 with IsAnulat 0 is the one state in which doDocumentStatus acts; as a draft,
    // the document would change nothing.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, Descriere, Numar, NumarDocument, ValDocument, DataIntroducere, "
                               "DataConfirmare, Curs, Comentariu) values (1, :d, current_date, 0, 1, -350, -120024, 1, "
                               "'Modificare stare document', :n, :n, 0, current_date, current_timestamp, 1, "
                               "'Factura incasata')"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("n"), number}}));
    // A location row that already exists is kept rather than doubled, and an id for a new one is
    // drawn only when it is needed.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = :d"),
                   params({{QStringLiteral("d"), id}}))
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                    params({{QStringLiteral("x"), nextCounter(con, "_GetNextId", QStringLiteral("_C_DocXDocument"))},
                            {QStringLiteral("d"), id}}));
    con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                               "values (1, :d, :cs, :cd)"),
                key);
    // The null OldStatus has to match the invoice's present status, or the procedure refuses the
    // line.
    con.execute(QStringLiteral("insert into _DocumentStatusChange (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild, "
                               "OldStatus, NewStatus) values (1, :d, :cs, :cd, null, 'IN')"),
                key);
    // This call is what writes 'IN' to _DocumentStatus; the inserts above only describe the
    // change.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), id);
    con.callProcedure(QStringLiteral("_C_DoDocumentStatus"), p);
}

} // namespace pv::sales
