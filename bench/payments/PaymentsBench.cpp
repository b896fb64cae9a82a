// Payments on both engines, against the raw floor of the same rows in the
// same run:
//   - a bank collection of a client with 10,000 open invoices allocated in
//     list order (the open invoices read, 10,000 lines appended, the
//     document saved with its allocation rows and every invoice's rest
//     checked and written under its row lock), against a raw read of the
//     same invoices plus the raw writes of the head and the 10,000 lines.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include <QDate>
#include <memory>

#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchTable.h"
#include "bench/support/ProgramBench.h"
#include "bench/support/ProgramCounters.h"
#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "payments/PaymentsClasses.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Invoices = qEnvironmentVariableIsSet("PV_BENCH_INVOICES") ? qEnvironmentVariableIntValue("PV_BENCH_INVOICES") : 10000;
constexpr int Client = 91001;
constexpr int FirstInvoice = 910000;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;

QDateTime benchDay() { return QDateTime(QDate(2026, 3, 10), QTime(0, 0)); }

// The client, its work point and its confirmed invoices of 10 + i % 90 lei,
// each dated a day apart before the bench day.
void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsActiv, CodFiscal) values (:c, 'Client Plati Bench', 1, 1, "
                               "'RO91001')"),
                params({{QStringLiteral("c"), Client}}));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (:c, :c, 'Sediu', 1)"),
                params({{QStringLiteral("c"), Client}}));
    Command head(&con), invoice(&con), own(&con);
    head.setSql(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, IdTipTran, "
                               "IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) values (1, :d, :dt, 0, 1, 701, "
                               "-1005, :c, :c, :n, :n, :v, 1)"));
    invoice.setSql(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"));
    own.setSql(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 30)"));
    for (int i = 0; i < Invoices; ++i) {
        const int id = FirstInvoice + i;
        const double value = 10 + i % 90;
        head.paramByName(QStringLiteral("d")).value = id;
        head.paramByName(QStringLiteral("dt")).value = benchDay().addDays(-(Invoices - i));
        head.paramByName(QStringLiteral("c")).value = Client;
        head.paramByName(QStringLiteral("n")).value = QStringLiteral("FB-%1").arg(i + 1);
        head.paramByName(QStringLiteral("v")).value = value;
        head.execute();
        invoice.paramByName(QStringLiteral("d")).value = id;
        invoice.paramByName(QStringLiteral("v")).value = value;
        invoice.execute();
        own.paramByName(QStringLiteral("d")).value = id;
        own.execute();
    }
    tran.commit();
}

double openTotal(Connection& con)
{
    return con.scalar(QStringLiteral("select cast(sum(ValDePlata) as double precision) from _Factura where IdDocument >= :f"),
                      params({{QStringLiteral("f"), FirstInvoice}}))
        .toDouble();
}

// Takes the document away again as its delete would, and gives the rests back.
void dropDocument(Connection& con, int document)
{
    TransactionScope tran(con);
    const Params key = params({{QStringLiteral("f"), document}});
    for (const char* table : {"_DocIncasareXFactOutMomentOperare", "_DocIncasareXFactOut", "_DocumentBanca", "_C_DocXDocument",
                              "_DocumentFinanciar"})
        con.execute(QStringLiteral("delete from %1 where IdDocumentFinanciar = :f").arg(QLatin1String(table)), key);
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata where IdDocument >= :f"),
                params({{QStringLiteral("f"), FirstInvoice}}));
    tran.commit();
}

void allocateFifo(benchmark::State& state, Target* t)
{
    pv::bench::UseConnectionAsProgram(&targets, *t->con);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    const double total = openTotal(*t->con);
    for (auto _ : state) {
        std::unique_ptr<TFBODocFinanciarAlocare> bo(
            CreateByClassName<TFBODocFinanciarAlocare>(QStringLiteral("TFBODocFinIncasareBanca"), nullptr, QString()));
        bo->SetRightsLevel(2);
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("Data"))->setValue(benchDay());
        m->fieldByName(QStringLiteral("Numar"))->setAsString(QStringLiteral("IB-BENCH"));
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        m->fieldByName(QStringLiteral("ValDocument"))->setAsFloat(total);
        m->post();
        bo->RefreshOpenInvoices();
        bo->AllocateFIFO();
        state.PauseTiming();
        const int document = bo->CurrentIdDocument();
        const int lines = bo->Detail()->recordCount();
        bo.reset();
        if (lines != Invoices)
            state.SkipWithError("not every invoice was allocated");
        dropDocument(*t->con, document);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Invoices);
}

void allocateRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    Command line(&con), moment(&con);
    line.setSql(QStringLiteral("insert into _DocIncasareXFactOut (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                               "values (1, :f, :d, :v)"));
    moment.setSql(QStringLiteral("insert into _DocIncasareXFactOutMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument) "
                                 "values (1, :f, :d)"));
    for (auto _ : state) {
        pv::bench::rawRead(con, QStringLiteral("select D.IdDocument, D.NumarDocument, D.DataDocument, F.ValDePlata, F.RestDePlata "
                                               "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = "
                                               "D.IdDocument where D.IdPartener = %1 order by D.DataDocument")
                                     .arg(Client));
        const qint64 document = pv::bench::nextCounterId(con, QStringLiteral("DocumentFinanciar"));
        {
            TransactionScope tran(con);
            con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                                       "IdTipDocument, Sens, IsConfirmat, IsAlocat, IdPartener) values (1, :f, 0, 'RAW', :dt, 0, -250, "
                                       "'I', 0, 0, :c)"),
                        params({{QStringLiteral("f"), document}, {QStringLiteral("dt"), benchDay()}, {QStringLiteral("c"), Client}}));
            for (int i = 0; i < Invoices; ++i) {
                line.paramByName(QStringLiteral("f")).value = document;
                line.paramByName(QStringLiteral("d")).value = FirstInvoice + i;
                line.paramByName(QStringLiteral("v")).value = 10 + i % 90;
                line.execute();
                moment.paramByName(QStringLiteral("f")).value = document;
                moment.paramByName(QStringLiteral("d")).value = FirstInvoice + i;
                moment.execute();
            }
            tran.commit();
        }
        state.PauseTiming();
        dropDocument(con, int(document));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Invoices);
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Fifo10k/Allocate", allocateFifo);
    reg("Fifo10k/RawReadAndWrites", allocateRaw);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterPaymentsClasses(); }, QStringLiteral("pv_bench_payments"), "bench_payments",
        [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            UnregisterCounterService(&targets);
            targets.clear();
        });
}
