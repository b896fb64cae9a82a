// The multiple bank documents' database side: the demo's posting templates
// of bank fees (4401), bank interest (4400, collected or paid by its
// direction), cash withdrawals (-10006), receipt borders deposited into
// the bank (-220010) and salary taxes paid from the bank (-220011), and a multiple bank document
// of the demo company: two fees of the own lei account on one day, saved
// confirmed and allocated and posted as the grid's save posts them.
#include <QDateTime>

#include "cashbank/database/CashBankProcedureGroups.h"
#include "database/Demo.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "payments/database/PaymentProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using pv::db::Connection;
using pv::database::procedures::takeIds;

namespace multipledemo {

constexpr int KindFee = 4401;
constexpr int KindBorderDeposit = -220010;
constexpr int KindSalaryTaxPayment = -220011;
constexpr int OwnBankDocument = -10003;
constexpr int DemoAccount = 101;

bool hasTemplate(Connection& con, int type)
{
    return con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                      db::params({{QStringLiteral("t"), type}}))
               .toInt()
        > 0;
}

void writeTemplates(Connection& con)
{
    const int noteType = ledger::DemoInvoiceNoteType(con);
    const QString bank = payments::moneyAccountOf(con, "5121");
    const QString source = QStringLiteral("_vw_C_Contare_DF_PlataIncasare");
    const QString value = QStringLiteral("ValoareLei");
    // Fees, interest and withdrawals post through the own operations'
    // templates (loaded before this demo). A receipt border deposited into the bank: the agents' cash into the
    // account.
    if (!hasTemplate(con, KindBorderDeposit))
        ledger::WriteDemoTemplate(con, KindBorderDeposit, QStringLiteral("Depunere borderou banca"), noteType,
                                  {{QString(), bank, ledger::DemoPostableAccount(con, QStringLiteral("5311")), value,
                                    QStringLiteral("'Depunere borderou chitante'")}},
                                  source, false);
    // A salary tax paid from the bank: the tax account the payment names
    // into the statement account's ledger account.
    if (!hasTemplate(con, KindSalaryTaxPayment))
        ledger::WriteDemoTemplate(con, KindSalaryTaxPayment, QStringLiteral("Plata taxe salarii"), noteType,
                                  {{QString(), QStringLiteral("ContTaxa"), QStringLiteral("ContBanca"), value,
                                    QStringLiteral("'Plata taxe salarii'")}},
                                  QStringLiteral("_vw_C_Contare_DF_TaxeSalarii"), false);
    ledger::linkDemoPrimaryTypes(con);
}

} // namespace multipledemo

void LoadMultipleDemo(Connection& con)
{
    using namespace multipledemo;
    const QVariant lei = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume = 'RON'"));
    if (lei.isNull() || con.scalar(QStringLiteral("select count(*) from _ContBanca where IdContBanca = 101")).toInt() == 0)
        return;
    writeTemplates(con);
    // A day of February of last year: inside the demo's open periods and
    // before its statement, whose notes it leaves alone.
    const QDateTime day(QDate(con.serverTime().date().year() - 1, 2, 5), QTime());
    const qint64 first = takeIds(con, QStringLiteral("DocumentFinanciar"), 2);
    const Money values[] = {*Money::parse(QStringLiteral("12.50")), *Money::parse(QStringLiteral("7.35"))};
    for (int i = 0; i < 2; ++i) {
        const qint64 id = first + i;
        pv::database::insertDemoRow(
            con, "_DocumentFinanciar",
            {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IsAnulat", 0}, {"Numar", QStringLiteral("COM-%1").arg(i + 1)},
             {"Data", day}, {"ValDocument", QVariant::fromValue(values[i])}, {"ValDisponibila", QVariant::fromValue(Money())},
             {"MomentOperare", day}, {"IdOperator", 1}, {"IdTipDocument", KindFee}, {"IsStornat", 0},
             {"DataContabila", day}, {"IdValuta", lei}, {"Curs", QVariant::fromValue(Money::fromInt(1))},
             {"DataConfirmare", day}, {"SeContabilizeaza", 1}, {"IsConfirmat", 1}, {"Sens", QStringLiteral("O")},
             {"IsAlocat", 1}, {"Comment", QStringLiteral("Comisioane extras februarie")}});
        pv::database::insertDemoRow(con, "_DocumentBanca",
                                    {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IdContBancaProprie", DemoAccount},
                                     {"IdTipDocBanca", OwnBankDocument}});
        pv::database::insertDemoRow(con, "_DocumentFinanciarEx", {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}});
        ledger::postDocumentOfKind(con, documents::financialDocumentKind(), 1, int(id), 100);
    }
}

} // namespace pv::cashbank
