// The demo company's multiple payment: a confirmed batch from the firm's
// own account paying a tenth of an open supplier invoice into the
// supplier's account, its payment document made by the confirmation, and
// the bank's export code so that "Genereaza fisier" writes its file.
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

namespace pv::payments {

using pv::db::Connection;
using pv::db::params;

void LoadMultiplePaymentDemo(Connection& con)
{
    if (con.scalar(QStringLiteral("select count(*) from _PlataMultipla")).toInt() > 0)
        return;
    const db::ResultSet own = con.select(
        QStringLiteral("select min(CB.IdContBanca) from _ContBanca CB where cast(CB.IdFirma as varchar(20)) = "
                       "(select trim(Valoare) from _Initializari where Nume = 'HostIdFirma')"));
    if (own.isEmpty() || own.rows[0][0].isNull())
        return;
    const QVariant account = own.rows[0][0];
    // The last open supplier invoice in lei (the payments' demo settles the
    // first one).
    const db::ResultSet inv = con.select(
        QStringLiteral("select D.IdDocument, D.IdPartener, F.ValDePlata - coalesce(V.Alocate, 0) from _Document D "
                       "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                       "left join _vwFacturaFurnRestDePlataTotal V on V.IdSpatiu = D.IdSpatiu and V.IdDocument = D.IdDocument "
                       "where D.IdSpatiu = 1 and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran = 819 "
                       "and D.IdPartener is not null and D.IdValuta = (select IdValuta from _ContBanca where IdContBanca = :a) "
                       "and F.ValDePlata - coalesce(V.Alocate, 0) > 10 order by D.DataDocument desc, D.IdDocument desc"),
        params({{QStringLiteral("a"), account}}));
    if (inv.isEmpty())
        return;
    const int invoice = inv.rows[0][0].toInt();
    const int partner = inv.rows[0][1].toInt();
    const Money amount = Money::fromDouble(db::convertValue(inv.rows[0][2], db::FieldType::Float).toDouble() / 10).rounded(2);
    // The batch screen offers only own accounts kept on a ledger account:
    // the chart's last lei bank analytic no other account holds (the
    // synthetic 5121 has analytics, a note never goes on it; the demo's
    // first own account takes the first analytic).
    con.execute(QStringLiteral("update _ContBanca set SymbolCont = coalesce((select max(A.Symbol) from _C_Account A "
                               "where A.Symbol like '5121.%' and coalesce(A.HasAnalitics, 0) = 0 and not exists "
                               "(select 1 from _ContBanca O where O.SymbolCont = A.Symbol)), '5121') "
                               "where IdContBanca = :a and coalesce(SymbolCont, '') = ''"),
                params({{QStringLiteral("a"), account}}));
    // The bank's code, where it has none, is the one its IBAN carries.
    con.execute(QStringLiteral("update _Banca set CodExport = (select substr(NrCont, 5, 4) from _ContBanca where IdContBanca = :b) "
                               "where IdBanca = (select IdBanca from _ContBanca where IdContBanca = :a) "
                               "and coalesce(trim(CodExport), '') = ''"),
                params({{QStringLiteral("a"), account}, {QStringLiteral("b"), account}}));
    QVariant partnerAccount = con.scalar(QStringLiteral("select min(IdContBanca) from _ContBanca where IdFirma = :p"),
                                         params({{QStringLiteral("p"), partner}}));
    if (partnerAccount.isNull()) {
        partnerAccount = con.scalar(QStringLiteral("select coalesce(max(IdContBanca), 0) + 1 from _ContBanca"));
        con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont, IsImplicit) "
                                   "select :id, :p, CB.IdBanca, CB.IdValuta, 'RO66' || coalesce(trim(B.CodExport), 'BTRL') || '0000001234567890', 1 "
                                   "from _ContBanca CB inner join _Banca B on B.IdBanca = CB.IdBanca where CB.IdContBanca = :a"),
                    params({{QStringLiteral("id"), partnerAccount}, {QStringLiteral("p"), partner}, {QStringLiteral("a"), account}}));
    }
    const int id = int(ledger::NextCounterId(con, QStringLiteral("PlataMultipla")));
    const db::Params p = params({{QStringLiteral("id"), id},
                                 {QStringLiteral("a"), account},
                                 {QStringLiteral("d"), invoice},
                                 {QStringLiteral("v"), QVariant::fromValue(amount)},
                                 {QStringLiteral("pa"), partnerAccount}});
    con.execute(QStringLiteral("insert into _PlataMultipla (IdSpatiu, IdPlata, Data, IdOperator, IdContBanca, ValoareProgramata, "
                               "ValoarePlata, Stare) values (1, :id, (select max(DataDocument) from _Document where IdSpatiu = 1 "
                               "and IdDocument = :d), 1, :a, :v, :v, 1)"),
                p);
    con.execute(QStringLiteral("insert into _PlataMultiplaXFactura (IdSpatiu, IdPlata, IdDocument, IsTVA, Valoare, IdContBanca) "
                               "values (1, :id, :d, 0, :v, :pa)"),
                p);
    db::Params call;
    call.set(QStringLiteral("@IdPlata"), id);
    con.callProcedure(QStringLiteral("_PlataMultiplaAfterUpdates"), call);
}

} // namespace pv::payments
