// The leasing schedule as its screen lists it: each rate with its amounts
// and the text of the invoices that billed it.
#include "purchasing/database/LeasingSchedule.h"
#include "purchasing/database/PurchasingProcedureGroups.h"

#include <QHash>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::purchasing {

using namespace pv::database::procedures;

// One pass counts the R links, the other takes the first link of each kind in the fixed order R,
// C, T, whatever the order of the list. Links C, R, R give the segment of the first R, then that
// of C, then 2; a single C link gives its segment and then a dash.
QString LeasingBillingText(const QList<LeasingBillingLink>& links)
{
    QString text;
    int rates = 0;
    for (const LeasingBillingLink& l : links)
        if (l.kind == QLatin1String("R"))
            ++rates;
    for (const char* kind : {"R", "C", "T"})
        for (const LeasingBillingLink& l : links)
            if (l.kind == QLatin1String(kind)) {
                text += l.kind + QStringLiteral(": ") + l.number + QStringLiteral(" / ") + l.date.toString(QStringLiteral("dd/MM/yyyy"))
                        + QStringLiteral(" ; ");
                break;
            }
    return text + QString::number(rates).replace(QLatin1Char('0'), QLatin1Char('-'));
}

namespace leasing_db {

// _C_ScadentarLeasing: the rates of a contract by number, with Rata,
// Total, ValTVA and TotalCuTVA (empty while the interest is) and the
// billing text FacturiRata.
void scadentarLeasing(ProcCall& call)
{
    pv::db::Connection& con = call.connection();
    const db::Params key = params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                                   {QStringLiteral("c"), call.in(QStringLiteral("@IdContractLeasing"))}});
    // While Dobanda is null the four computed amounts stay null. Casco enters the totals but not
    // the VAT base: Capital 100, Dobanda 20, Casco 5 and ProcTVA 19 give Rata 120, Total 125,
    // ValTVA 22.8 and TotalCuTVA 147.8. The dash in FacturiRata is replaced further down.
    db::ResultSet rs = con.select(
        QStringLiteral("select E.IdSpatiu, E.IdContractLeasing, E.Numar, E.Data, E.Capital, E.Dobanda, E.Casco, E.ProcTVA, "
                       "E.DataScadentaFactura, E.DataFactura, cast('-' as varchar(500)) as FacturiRata, "
                       "case when E.Dobanda is null then null else E.Capital + E.Dobanda end as Rata, "
                       "case when E.Dobanda is null then null else E.Capital + E.Dobanda + coalesce(E.Casco, 0) end as Total, "
                       "case when E.Dobanda is null then null else round((E.Capital + E.Dobanda) * coalesce(E.ProcTVA, 0) / 100, 4) end "
                       "as ValTVA, "
                       "case when E.Dobanda is null then null else E.Capital + E.Dobanda + coalesce(E.Casco, 0) "
                       "+ round((E.Capital + E.Dobanda) * coalesce(E.ProcTVA, 0) / 100, 4) end as TotalCuTVA "
                       "from _C_ContractLeasingScadentar E where E.IdSpatiu = :s and E.IdContractLeasing = :c order by E.Numar"),
        key);
    // The order decides which invoice the text names: for each kind the earliest by DataDocument,
    // and the lower IdDocument on equal dates.
    const db::ResultSet links = con.select(
        QStringLiteral("select X.Numar, X.Tip, D.NumarDocument, D.DataDocument from _C_ContractLeasingScadentarXFactura X "
                       "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                       "where X.IdSpatiu = :s and X.IdContractLeasing = :c order by X.Numar, D.DataDocument, X.IdDocument"),
        key);
    QHash<int, QList<LeasingBillingLink>> byRate;
    // Kinds are trimmed because padding blanks would make the comparison with R, C or T fail.
    for (const auto& l : links.rows)
        byRate[l[0].toInt()] << LeasingBillingLink{l[1].toString().trimmed(), l[2].toString(), l[3].toDateTime().date()};
    // Column 10 is FacturiRata and column 2 is Numar, by their place in the select. A rate without
    // links gets an empty list, hence a dash.
    for (auto& row : rs.rows)
        row[10] = LeasingBillingText(byRate.value(row[2].toInt()));
    call.setResult(std::move(rs));
}

} // namespace leasing_db

void RegisterLeasingProcedures()
{
    // The parameter names must match those that scadentarLeasing reads through call.in.
    ProcedureRegistry::instance().add(def("_C_ScadentarLeasing",
                                          {in("@IdSpatiu", FieldType::Integer), in("@IdContractLeasing", FieldType::Integer)},
                                          leasing_db::scadentarLeasing));
}

} // namespace pv::purchasing
