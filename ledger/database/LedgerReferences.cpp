/*
 * Gives a merge of master records the ledger columns that hold a partner, and finds the balance
 * months the merge will upset. The list goes to the side's references and the function to its
 * beforeMerge step, so the two work on the same tables. The function looks rows up by the source
 * partner's key and therefore has to run while they still carry it; once they are moved it would
 * find nothing to mark.
 */
#include "ledger/database/LedgerReferences.h"

#include "ledger/database/PeriodProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::ledger {

using pv::database::MasterKind;
using pv::database::partnerColumn;

QList<pv::database::MasterReference> LedgerMasterReferences()
{
    // A partner's balance rows of an account, month and currency that the
    // kept partner has too are added to its rows.
    const QStringList amounts = {QStringLiteral("InitialDebitBalance"), QStringLiteral("InitialCreditBalance"),
        QStringLiteral("DebitMovement"), QStringLiteral("CreditMovement"), QStringLiteral("FinalDebitBalance"),
        QStringLiteral("FinalCreditBalance"), QStringLiteral("InitialDebitBalanceValuta"),
        QStringLiteral("InitialCreditBalanceValuta"), QStringLiteral("DebitMovementValuta"),
        QStringLiteral("CreditMovementValuta"), QStringLiteral("FinalDebitBalanceValuta"),
        QStringLiteral("FinalCreditBalanceValuta")};
    return {
        partnerColumn(QStringLiteral("_C_AccountingNote_All"), QStringLiteral("IdPartener")),
        partnerColumn(QStringLiteral("_C_AccountingNoteDetail"), QStringLiteral("IdPartenerDebit")),
        partnerColumn(QStringLiteral("_C_AccountingNoteDetail"), QStringLiteral("IdPartenerCredit")),
        partnerColumn(QStringLiteral("_C_ElemModelContare"), QStringLiteral("IdPartenerDebit")),
        partnerColumn(QStringLiteral("_C_ElemModelContare"), QStringLiteral("IdPartenerCredit")),
        partnerColumn(QStringLiteral("_C_Account_Balance_All"), QStringLiteral("IdPartener"), amounts),
        partnerColumn(QStringLiteral("_XTransferDoc"), QStringLiteral("IdPartener")),
        partnerColumn(QStringLiteral("_DocumentFinanciar"), QStringLiteral("IdPartener")),
        partnerColumn(QStringLiteral("_C_Compensare"), QStringLiteral("IdPartener")),
        partnerColumn(QStringLiteral("_C_Declaratia394_Facturi"), QStringLiteral("IdFirma")),
    };
}

void MarkMergedPartnerMonthsStale(pv::db::Connection& con, MasterKind kind, const QVariant& source, const QVariant&)
{
    // The columns listed above name partners, so a merge of another kind moves no balance.
    if (kind != MasterKind::Partner)
        return;
    const pv::db::Params p = pv::db::params({{QStringLiteral("s"), source}});
    // The earliest day per chart comes from three places: the start of a month with a balance row,
    // the date of a note headed by the partner, and the date of a note with the partner on a line.
    // A balance month starting 1 March and a note of 15 February in the same chart give 15
    // February.
    const pv::db::ResultSet firsts = con.select(
        QStringLiteral(
            "select X.Sys, min(X.Day) from ("
            "select B.IdAccountSystem as Sys, P.StartDate as Day from _C_Account_Balance_All B "
            "inner join _C_AccountPeriod P on P.IdAccountPeriod = B.IdAccountPeriod where B.IdPartener = :s "
            "union all select N.IdAccountSystem, N.Data from _C_AccountingNote_All N where N.IdPartener = :s "
            "union all select N.IdAccountSystem, N.Data from _C_AccountingNote_All N "
            "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu "
            "and L.IdAccountingNote = N.IdAccountingNote "
            "where L.IdPartenerDebit = :s or L.IdPartenerCredit = :s) X "
            "where X.Day is not null group by X.Sys"),
        p);
    // A chart where the partner has no dated row is absent from the result and keeps its balances
    // as they are.
    for (const auto& r : firsts.rows)
        MarkBalancesStale(con, r[1].toDateTime().date(), r[0].toInt());
}

} // namespace pv::ledger
