/*
 * Validates the date of a desk's cash book, works out the first day the next book covers, and
 * prints that book. PrintCashBook takes its start from NextStartDay, hands the report its dates as
 * text and, after the print call returns, writes the end day into the master row's Data field,
 * which NextStartDay reads next time. All three methods work on the current row of Master(), so
 * the desk must be selected before any of them is called.
 */
#include "cashbank/cash/BORegistruCasaNota.h"

#include "cashbank/CashBankRows.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

void TFBORegistruCasaNota::MasterDataValidate(ds::Field* Sender)
{
    // Clearing the date is allowed. A date needs a chosen desk first, and its period is checked
    // only when a dictionary object exists.
    if (Sender->isNull())
        return;
    if (F(Master(), "IdCasa")->isNull())
        RaiseError(QStringLiteral("Alegeti intai o casa!"));
    if (FBODictionary())
        FBODictionary()->CheckPeriodOpen(Sender->asDateTime());
}

// An invalid date comes back when there is no current desk, or when the desk was never printed and
// has no register that is not cancelled. With a last printed day of 10/03 the answer is 11/03.
QDate TFBORegistruCasaNota::NextStartDay()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return {};
    if (!F(m, "Data")->isNull())
        return F(m, "Data")->asDateTime().date().addDays(1);
    // Never printed: from the desk's first register.
    const QVariant first = RequireProgramConnection().scalar(
        QStringLiteral("select min(M.Data) from _C_RegistruCasa R inner join _DocumentFinanciarMaster M "
                       "on M.IdSpatiu = R.IdSpatiu and M.IdDocumentFinanciarMaster = R.IdDocumentFinanciarMaster "
                       "where R.IdCasa = :c and coalesce(M.IsAnulat, 0) = 0"),
        db::params({{QStringLiteral("c"), F(m, "IdCasa")->value()}}));
    return first.isNull() ? QDate() : first.toDateTime().date();
}

void TFBORegistruCasaNota::PrintCashBook(const QDate& endDay)
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    if (!endDay.isValid())
        RaiseError(QStringLiteral("Introduceti data registrului!"));
    // A desk with nothing to start from gets a one-day book: start becomes endDay, so the range
    // check below passes and the period reads "Ziua".
    QDate start = NextStartDay();
    if (!start.isValid())
        start = endDay;
    if (endDay < start)
        RaiseError(QStringLiteral("Data de sfarsit a raportului este inaintea inceputului sau (%1)!")
                       .arg(start.toString(QStringLiteral("dd/MM/yyyy"))));
    // Read before the dataset is closed below, because the locate at the end needs it. The report
    // also receives this ledger symbol, as its @IdCasa.
    const QString symbol = F(m, "SymbolCont")->asString();
    const QString format = QStringLiteral("dd/MM/yyyy");
    const QString period = start == endDay ? QStringLiteral("Ziua %1").arg(endDay.toString(format))
                                           : QStringLiteral("Perioada %1 - %2").arg(start.toString(format), endDay.toString(format));
    // @StartDate, the day before the first one, for the books' own report
    // files written before the first day was given.
    DataModulePrintReport(QStringLiteral("C_RegistruCasa.rpt"),
                          {QStringLiteral("@IdCasa"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
                           QStringLiteral("@FirstDay"), QStringLiteral("@EndNext"), QStringLiteral("@Perioada")},
                          {symbol, start.addDays(-1).toString(QStringLiteral("yyyyMMdd")),
                           endDay.toString(QStringLiteral("yyyyMMdd")), start.toString(QStringLiteral("yyyyMMdd")),
                           endDay.addDays(1).toString(QStringLiteral("yyyyMMdd")), period});
    m->edit();
    // An invalid QTime beside a valid date gives midnight, so Data holds the bare day.
    F(m, "Data")->setValue(QDateTime(endDay, QTime()));
    m->post();
    Save();
    // Reopening reads the list again and loses the current row, hence the locate by symbol.
    Master()->close();
    Master()->open();
    Master()->locate(QStringLiteral("SymbolCont"), symbol);
}

} // namespace pv

#include "moc_BORegistruCasaNota.cpp"
