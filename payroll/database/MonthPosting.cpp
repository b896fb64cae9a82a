// The salary month in the books: the posting kind L (the month's settlement
// as a primary document of the ledger) and the step that keeps a month's
// note in step with its settlement.
#include "payroll/database/MonthPosting.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"

namespace pv::database::payroll {

using namespace pv::database::procedures;

documents::DocumentKind SalaryMonthKind()
{
    // The head is a view of the months: keyed by the employer firm (in the
    // place of a location) and the month, confirmed while the settlement is
    // finalised, dated on the month's last day (docs/payroll-month.md).
    return {QStringLiteral("L"),
            QStringLiteral("lunile de salarizare"),
            QStringLiteral("_vw_HR_LunaSalariuDocument"),
            QStringLiteral("IdLunaSalariu"),
            QStringLiteral("IdLunaSalariu"),
            QStringLiteral("DataDocument"),
            QStringLiteral("IdTipTran"),
            5};
}

void KeepMonthNoteInStep(pv::db::Connection& con, int IdLunaSalariu)
{
    const pv::db::ResultSet month = con.select(
        QStringLiteral("select IdSpatiu, IsConfirmat from _vw_HR_LunaSalariuDocument where IdLunaSalariu = :m"),
        params({{QStringLiteral("m"), IdLunaSalariu}}));
    if (month.isEmpty())
        return;
    const int idFG = month.rows[0][0].toInt();
    const int notes =
        con.scalar(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N "
                                  "on N.IdDoc = X.IdDoc where X.IdSpatiu = :s and X.IdLunaSalariu = :m "
                                  "and N.IsGenerated = 1"),
                   params({{QStringLiteral("s"), idFG}, {QStringLiteral("m"), IdLunaSalariu}}))
            .toInt();
    // A month never posted waits for its "Nota contabila" (or a posting
    // run); one posted follows its settlement.
    if (notes == 0)
        return;
    if (month.rows[0][1].toInt() == 1) {
        pv::db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), idFG);
        p.set(QStringLiteral("@IdDocument"), IdLunaSalariu);
        p.set(QStringLiteral("@Tip"), QStringLiteral("L"));
        p.set(QStringLiteral("@External"), 0);
        p.set(QStringLiteral("@Flag"), QVariant());
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
        return;
    }
    // Reopened: its notes go, unless their accounting month is closed.
    RemoveMonthNotes(con, IdLunaSalariu, false);
}

void RemoveMonthNotes(pv::db::Connection& con, int IdLunaSalariu, bool deleting)
{
    const QVariant idFG = con.scalar(QStringLiteral("select IdSpatiu from _vw_HR_LunaSalariuDocument "
                                                    "where IdLunaSalariu = :m"),
                                     params({{QStringLiteral("m"), IdLunaSalariu}}));
    if (idFG.isNull())
        return;
    const documents::DocumentRef doc(SalaryMonthKind(), idFG.toInt(), IdLunaSalariu, deleting);
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and IdLunaSalariu = :m"),
                   params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("m"), IdLunaSalariu}}))
            .toInt() == 0)
        return;
    ledger::RefuseClosedDocumentMonth(con, doc, deleting ? documents::Reversal::Delete : documents::Reversal::Unconfirm);
    ledger::removeDocumentNotes(con, doc.idSpatiu, IdLunaSalariu, doc.kind.linkColumn);
    if (deleting)
        con.execute(QStringLiteral("delete from _C_DocXDocument where IdSpatiu = :s and IdLunaSalariu = :m"),
                    params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("m"), IdLunaSalariu}}));
}

namespace {

void contareLichidare(ProcCall& call)
{
    KeepMonthNoteInStep(call.connection(), int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
}

} // namespace

void registerMonthPostingProcedures()
{
    documents::registerDocumentKind(SalaryMonthKind());
    ProcedureRegistry::instance().add(
        def("_HR_ContareLichidare", {in("@IdLunaSalariu", FieldType::Integer)}, contareLichidare));
}

} // namespace pv::database::payroll
