// The trial balance of one month of a year of 1,000,000 note lines, on both
// engines, against a raw aggregate of the same lines in the same run:
//   - the report: Cont_BalantaVerificare.rpt run by the report engine
//     (its statement, then the layout of its pages) for June, every
//     account, all levels;
//   - the raw aggregate: the debit and credit sums per account of every
//     line up to the end of June (what the trial balance reads: the opening
//     balances and the month), read through a plain cursor.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include <QDate>
#include <memory>

#include "bench/ledger/LedgerYearData.h"
#include "bench/support/ProgramBench.h"
#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"

using namespace pv;
using namespace pv::db;

namespace {

struct Target {
    std::unique_ptr<Connection> con;
    pv::bench::LedgerYear year;
    int movedAccounts = 0; // the rows of both: the accounts the lines touch
};

std::vector<std::unique_ptr<Target>> targets;

const QDate Start(2025, 6, 1), End(2025, 6, 30);

void trialBalance(benchmark::State& state, Target* t)
{
    const report::ReportDefinition def =
        report::loadReport(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/Cont_BalantaVerificare.rpt"));
    const QHash<QString, QVariant> params{{QStringLiteral("@StartDate"), Start},
                                          {QStringLiteral("@EndDate"), End},
                                          {QStringLiteral("@EndNext"), End.addDays(1)}};
    for (auto _ : state) {
        const report::ReportData data = report::fetchReportData(def, params, *t->con);
        if (data.datasets.value(QStringLiteral("balanta")).rows.size() != t->movedAccounts)
            state.SkipWithError("accounts missing");
        benchmark::DoNotOptimize(report::layoutReport(def, data));
    }
}

void rawAggregate(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        Query q(t->con.get());
        q.setSql(QStringLiteral(
            "select X.IdAccount, total(X.Debit), total(X.Credit) from ("
            "select D.IdDebitAccount as IdAccount, D.DebitValue as Debit, 0 as Credit from _C_AccountingNoteDetail D "
            "inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu and N.IdAccountingNote = D.IdAccountingNote "
            "where N.Data < :EndNext "
            "union all select D.IdCreditAccount, 0, D.CreditValue from _C_AccountingNoteDetail D "
            "inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu and N.IdAccountingNote = D.IdAccountingNote "
            "where N.Data < :EndNext) X group by X.IdAccount"));
        q.params().set(QStringLiteral("EndNext"), QDateTime(End.addDays(1), QTime()));
        int n = 0;
        for (q.open(); !q.eof(); q.next()) {
            benchmark::DoNotOptimize(q.value(1));
            ++n;
        }
        if (n != t->movedAccounts)
            state.SkipWithError("accounts missing");
    }
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    pv::database::upgradeSchema(*t->con);
    pv::bench::FillLedgerYear(*t->con, t->year);
    if (t->con->scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail")).toInt() != t->year.lines)
        throw std::runtime_error("the year's lines are missing");
    t->movedAccounts = t->con->scalar(QStringLiteral(
        "select count(*) from (select IdDebitAccount as a from _C_AccountingNoteDetail union "
        "select IdCreditAccount from _C_AccountingNoteDetail) X")).toInt();
    Target* raw = t.get();
    targets.push_back(std::move(t));
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("TrialBalanceMonth1M/Report/" + n).c_str(), trialBalance, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("TrialBalanceMonth1M/RawAggregate/" + n).c_str(), rawAggregate, raw)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, {}, QStringLiteral("pv_bench_ledger_reports"), "bench_ledger_reports",
        [](const QString& engine, const QString& con) { addTarget(engine, con); }, [] { targets.clear(); });
}
