// The fixed assets' month on both engines, each path against the raw writes
// of its rows in the same run, over 10,000 cards in use (straight line, 36
// months from January 2026):
//   - the monthly depreciation sheet of March as the user makes it: a new
//     sheet dated and numbered, "Preluare amortizari" (the month's 10,000
//     amounts gathered by the server into the lines), "Confirmat" ticked and
//     saved (the lines written, a history row per card, the cards and the
//     schedule months moved on, the posting of 10,000 note lines);
//   - raw: the same rows (head, lines and their links and values, history
//     rows and their accounts, note head and lines) written by the bulk
//     writer, and the cards and schedule months moved on by one update each;
//   - schedule generation: the programmed schedules of the 10,000 cards
//     computed from the cards' values (the card's generation engine) and
//     written, 360,000 rows;
//   - raw: the same 360,000 rows, already made, written by the bulk writer.
// Between iterations (not timed) the sheet is cancelled and its rows go, or
// the schedules are removed. PostgreSQL runs when PV_TEST_PG is set
// (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/ProgramBench.h"
#include "bench/support/ProgramCounters.h"

#include <QDate>
#include <memory>

#include "assets/AssetsClasses.h"
#include "assets/cards/CardConstants.h"
#include "assets/cards/DepreciationSchedule.h"
#include "assets/database/CardRows.h"
#include "assets/documents/BODocumentMasterMF.h"
#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Cards = pv::bench::Sized("PV_BENCH_CARDS", 10000, 50);
constexpr int Months = 36;
constexpr int SheetType = -110008, LineType = -200015;
constexpr int FirstCard = 100000, Group = 1, NoteType = 900;
const QDate Begin(2026, 1, 31), SheetDay(2026, 3, 20), March(2026, 3, 31);
const Money Value = Money::fromInt(12000);
const Money Month = Money::fromRaw(3333300);

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;

void useConnection(Target& t) { pv::bench::UseConnectionAsProgram(&targets, *t.con); }

QStringList names(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); }

// The history row's columns, in the bulk writer's order.
QStringList historyColumns()
{
    QStringList c = names("IdSpatiu,IdFisaIstoric,IdFisaMF");
    for (const char* n : assets::cardrows::Columns)
        c << QString::fromLatin1(n);
    return c;
}

// A card's (or history row's) values, in historyColumns() order.
QVariantList cardRow(int card, int history, const Money& current)
{
    QVariantList r{1, history, card};
    for (const char* n : assets::cardrows::Columns) {
        const QString c = QString::fromLatin1(n);
        if (c == QLatin1String("NrInventar"))
            r << card;
        else if (c == QLatin1String("Denumire"))
            r << QStringLiteral("Mijloc fix %1").arg(card);
        else if (c == QLatin1String("IdStare"))
            r << assets::CardStateActive;
        else if (c == QLatin1String("ProcentUzura") || c == QLatin1String("IsObiectInventar"))
            r << 0;
        else if (c == QLatin1String("IdGrupaMF"))
            r << Group;
        else if (c == QLatin1String("DurataFunc") || c == QLatin1String("DurataReala"))
            r << Months;
        else if (c == QLatin1String("DateBeginAmort"))
            r << Begin;
        else if (c == QLatin1String("EnterValue") || c == QLatin1String("InitialValue"))
            r << QVariant::fromValue(Value);
        else if (c == QLatin1String("CurrentValue"))
            r << QVariant::fromValue(current);
        else if (c == QLatin1String("Cant") || c == QLatin1String("IdTipAmortizare"))
            r << 1;
        else
            r << QVariant();
    }
    return r;
}

// The straight-line months of a card of 12,000.00 from January 2026.
QList<QVariantList> scheduleRows()
{
    QList<QVariantList> rows;
    rows.reserve(Cards * Months);
    for (int c = 0; c < Cards; ++c) {
        QDate d = Begin;
        for (int m = 0; m < Months; ++m) {
            rows.append({1, FirstCard + c, d, QVariant::fromValue(m == Months - 1 ? Value - Month * qint64(Months - 1) : Month)});
            d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1);
        }
    }
    return rows;
}

const QStringList ScheduleColumns = names("IdSpatiu,IdFisaMF,Data,Amortizare");

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    // The accounts, the note type, the sheet's template (the demo's), the
    // year's open months.
    int id = 9001;
    for (const char* s : {"2131", "2813", "6811"})
        con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) values (:i, 0, :s, :s)"),
                    params({{QStringLiteral("i"), id++}, {QStringLiteral("s"), QString::fromLatin1(s)}}));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire) "
                               "values (:t, 'D', 'Mijloace fixe')"),
                params({{QStringLiteral("t"), NoteType}}));
    pv::ledger::WriteDemoTemplate(con, SheetType, QStringLiteral("Fisa amortizare lunara"), NoteType,
                                  {{QString(), QStringLiteral("ContChelt"), QStringLiteral("ContAmort"), QStringLiteral("Amortizare"),
                                    QStringLiteral("'Amortizare ' + Denumire")}},
                                  QStringLiteral("_vw_C_Contare_MFM_DocumentMaster"), false);
    con.execute(QStringLiteral("insert into _C_Period (IdPeriod, Name, Year, State, FirstDay) values (9026, '2026', 2026, 1, :f)"),
                params({{QStringLiteral("f"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}}));
    for (int m = 1; m <= 12; ++m)
        con.execute(QStringLiteral("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, StartDate, EndDate) "
                                   "values (:i, 9026, :n, :m, 1, :s, :e)"),
                    params({{QStringLiteral("i"), 902600 + m}, {QStringLiteral("n"), QStringLiteral("Luna %1 2026").arg(m)},
                            {QStringLiteral("m"), m}, {QStringLiteral("s"), QDateTime(QDate(2026, m, 1), QTime(0, 0))},
                            {QStringLiteral("e"), QDateTime(QDate(2026, m, 1).addMonths(1).addDays(-1), QTime(0, 0))}}));
    con.execute(QStringLiteral("insert into _MF_Grupa (IdGrupaMF, IdTipGrupa, Nume, Cod, IsActiv) values (:g, 0, 'Grupa 2', '2', 1)"),
                params({{QStringLiteral("g"), Group}}));
    // The cards, their first history rows, accounts and schedules; January
    // and February executed by an earlier sheet (document 1).
    QList<QVariantList> cards, accounts;
    for (int c = 0; c < Cards; ++c) {
        cards << cardRow(FirstCard + c, FirstCard + c, Value - Month * qint64(2));
        accounts << QVariantList{1, FirstCard + c, FirstCard + c, QStringLiteral("2131"), QStringLiteral("2813"), QStringLiteral("6811")};
    }
    con.insertRows(QStringLiteral("_MF_FisaIstoric"), historyColumns(), cards);
    con.insertRows(QStringLiteral("_MF_Fisa"), historyColumns(), cards);
    con.insertRows(QStringLiteral("_MF_FisaEx"), names("IdSpatiu,IdFisaMF,IdFisaIstoric,IdContMF,IdContAmort,IdContChelt"), accounts);
    con.insertRows(QStringLiteral("_MF_AmortizareProgramata"), ScheduleColumns, scheduleRows());
    con.execute(QStringLiteral("update _MF_AmortizareProgramata set IdDocumentMF = 1 where Data < :d"),
                params({{QStringLiteral("d"), QDate(2026, 3, 1)}}));
    tran.commit();
    if (con.engine() == Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze"));
}

// The month of March undone as a cancellation leaves it (not timed): the
// sheets and their lines gone, the cards back on their first rows, the
// later rows and the notes gone, the months open again.
void resetMonth(Connection& con)
{
    TransactionScope tran(con);
    const QString sheets = QStringLiteral("(select IdDocumentMFMaster from _MF_DocumentMaster where IdTipTran = %1)").arg(SheetType);
    const QString lines = QStringLiteral("(select IdDocumentMF from _MF_DocumentMasterXDocument where IdDocumentMFMaster in %1)").arg(sheets);
    for (const char* table : {"_MF_Fisa_ModificareValoare", "_MF_Document"})
        con.execute(QStringLiteral("delete from %1 where IdDocumentMF in %2").arg(QString::fromLatin1(table), lines));
    for (const char* table : {"_MF_DocumentMasterXDocument", "_C_DocXDocument", "_MF_DocumentMaster"})
        con.execute(QStringLiteral("delete from %1 where IdDocumentMFMaster in %2").arg(QString::fromLatin1(table), sheets));
    for (const char* table : {"_MF_FisaIstoricXCentruCost", "_MF_FisaEx", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("delete from %1 where IdFisaIstoric <> IdFisaMF").arg(QString::fromLatin1(table)));
    for (const char* table : {"_C_AccountingNoteDetail_Values", "_C_AccountingNoteDetail_Ex", "_C_AccountingNoteDetail",
                              "_C_AccountingNote_Ex", "_C_AccountingNote_All", "_C_Doc"})
        con.execute(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
    con.execute(QStringLiteral("update _MF_Fisa set IdFisaIstoric = IdFisaMF, CurrentValue = :v"),
                params({{QStringLiteral("v"), QVariant::fromValue(Value - Month * qint64(2))}}));
    // Only the months a sheet executed: rewriting every later month (340,000
    // rows) left as many dead rows on PostgreSQL at each iteration, and the
    // next repetitions read the schedules through them, more or less as the
    // server's autovacuum had caught up (the slow repetitions of the sheet).
    con.execute(QStringLiteral("update _MF_AmortizareProgramata set IdDocumentMF = null where Data >= :d and IdDocumentMF is not null"),
                params({{QStringLiteral("d"), QDate(2026, 3, 1)}}));
    tran.commit();
}

// The schedules written again: those of the bench's cards removed first.
void removeSchedules(Connection& con)
{
    con.execute(QStringLiteral("delete from _MF_AmortizareProgramata where IdFisaMF >= :c"), params({{QStringLiteral("c"), FirstCard}}));
}

void restoreSchedules(Connection& con)
{
    if (con.scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdDocumentMF = 1")).toInt() == 2 * Cards)
        return;
    removeSchedules(con);
    TransactionScope tran(con);
    con.insertRows(QStringLiteral("_MF_AmortizareProgramata"), ScheduleColumns, scheduleRows());
    con.execute(QStringLiteral("update _MF_AmortizareProgramata set IdDocumentMF = 1 where Data < :d"),
                params({{QStringLiteral("d"), QDate(2026, 3, 1)}}));
    tran.commit();
    // The schedules written again after the schedules' benchmark removed them
    // (720,000 rows changed): tidied as the server's own vacuum would, so that
    // a sheet's repetition does not depend on when that ran.
    if (con.engine() == Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("vacuum analyze _MF_AmortizareProgramata"));
}

int executedInMarch(Connection& con)
{
    return con.scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where Data = :d and IdDocumentMF is not null"),
                      params({{QStringLiteral("d"), March}}))
        .toInt();
}

int noteLines(Connection& con) { return con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail")).toInt(); }

std::unique_ptr<TFBOFisaAmortizareLunara> makeSheet()
{
    std::unique_ptr<TFBOFisaAmortizareLunara> bo(
        CreateByClassName<TFBOFisaAmortizareLunara>(QStringLiteral("TFBOFisaAmortizareLunara"), nullptr, QString()));
    bo->SetRightsLevel(2);
    return bo;
}

void sheet(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    useConnection(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restoreSchedules(con);
        resetMonth(con);
        auto bo = makeSheet();
        state.ResumeTiming();
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(SheetDay, QTime(0, 0)));
        m->fieldByName(QStringLiteral("NumarDocument"))->setValue(QString::number(++number));
        bo->GatherAmounts();
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        m->post();
        bo->Save();
        state.PauseTiming();
        if (executedInMarch(con) != Cards || noteLines(con) != Cards)
            state.SkipWithError("the month is not executed or not posted");
        bo.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Cards);
}

// The sheet's rows as a bulk writer writes them, the cards and months moved
// on by one statement each, the notes' rows.
void sheetRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const int head = 500000, firstLine = 600000, firstRow = 700000, note = 800000;
    for (auto _ : state) {
        state.PauseTiming();
        restoreSchedules(con);
        resetMonth(con);
        QList<QVariantList> lines, links, values, rows, accounts, notes;
        const QDateTime day(SheetDay, QTime(0, 0));
        for (int c = 0; c < Cards; ++c) {
            const int card = FirstCard + c, line = firstLine + c, row = firstRow + c;
            lines << QVariantList{1, line, card, QStringLiteral("1"), day, 1, LineType, 1, 0, card, row};
            links << QVariantList{1, head, line};
            values << QVariantList{1, line, QVariant::fromValue(Money() - Month), March};
            rows << cardRow(card, row, Value - Month * qint64(3));
            accounts << QVariantList{1, card, row, QStringLiteral("2131"), QStringLiteral("2813"), QStringLiteral("6811")};
            notes << QVariantList{1, note + 1 + c, note, 9003, QVariant::fromValue(Month), 9002, QVariant::fromValue(Month),
                                  QStringLiteral("Amortizare Mijloc fix %1").arg(card)};
        }
        state.ResumeTiming();
        TransactionScope tran(con);
        con.insertRows(QStringLiteral("_MF_DocumentMaster"), names("IdSpatiu,IdDocumentMFMaster,NumarDocument,DataDocument,IdTipTran,IsConfirmat,IsAnulat,IdOperator"),
                       {{1, head, QStringLiteral("1"), day, SheetType, 1, 0, 1}});
        con.insertRows(QStringLiteral("_C_DocXDocument"), names("IdDocXDoc,IdSpatiu,IdDocumentMFMaster,IdLocatie,IdDoc"), {{head, 1, head, 1, note}});
        con.insertRows(QStringLiteral("_MF_Document"),
                       names("IdSpatiu,IdDocumentMF,IdFisaMF,NumarDocument,DataDocument,IdOperator,IdTipTran,IsConfirmat,IsAnulat,"
                             "IdFisaIstoricOld,IdFisaIstoricNew"),
                       lines);
        con.insertRows(QStringLiteral("_MF_DocumentMasterXDocument"), names("IdSpatiu,IdDocumentMFMaster,IdDocumentMF"), links);
        con.insertRows(QStringLiteral("_MF_Fisa_ModificareValoare"), names("IdSpatiu,IdDocumentMF,Valoare,DataAmortizare"), values);
        con.insertRows(QStringLiteral("_MF_FisaIstoric"), historyColumns(), rows);
        con.insertRows(QStringLiteral("_MF_FisaEx"), names("IdSpatiu,IdFisaMF,IdFisaIstoric,IdContMF,IdContAmort,IdContChelt"), accounts);
        con.execute(QStringLiteral("update _MF_Fisa set IdFisaIstoric = IdFisaMF - :c + :r, CurrentValue = CurrentValue - :v"),
                    params({{QStringLiteral("c"), FirstCard}, {QStringLiteral("r"), firstRow}, {QStringLiteral("v"), QVariant::fromValue(Month)}}));
        con.execute(QStringLiteral("update _MF_AmortizareProgramata set IdDocumentMF = IdFisaMF - :c + :l where Data = :d"),
                    params({{QStringLiteral("c"), FirstCard}, {QStringLiteral("l"), firstLine}, {QStringLiteral("d"), March}}));
        con.insertRows(QStringLiteral("_C_Doc"), names("IdDoc,IdTipDocumentContabil,DocumentDate,DocumentNumber"), {{note, NoteType, day, QStringLiteral("1")}});
        con.insertRows(QStringLiteral("_C_AccountingNote_All"),
                       names("IdSpatiu,IdAccountingNote,IdAccountSystem,Number,Data,DocumentNumber,DocumentDate,IdTipDocumentContabil,"
                             "State,IsGenerated,IdDoc"),
                       {{1, note, 0, QStringLiteral("1"), day, QStringLiteral("1"), day, NoteType, 0, 1, note}});
        con.insertRows(QStringLiteral("_C_AccountingNoteDetail"),
                       names("IdSpatiu,IdAccountingNoteDetail,IdAccountingNote,IdDebitAccount,DebitValue,IdCreditAccount,CreditValue,"
                             "Explicatie"),
                       notes);
        tran.commit();
        state.PauseTiming();
        if (executedInMarch(con) != Cards)
            state.SkipWithError("the month is not executed");
        resetMonth(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Cards);
}

// The cards' values read, each card's programmed straight-line schedule
// generated from its start month, the rows written.
void generateSchedules(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        state.PauseTiming();
        removeSchedules(con);
        state.ResumeTiming();
        const auto cards = con.select(QStringLiteral("select IdFisaMF, InitialValue, DurataFunc, DateBeginAmort from _MF_Fisa "
                                                     "where IdFisaMF >= :c order by IdFisaMF"),
                                      params({{QStringLiteral("c"), FirstCard}}));
        QList<QVariantList> rows;
        rows.reserve(Cards * Months);
        for (const auto& c : cards.rows) {
            assets::ScheduleInput in;
            in.initialValue = c[1].value<Money>();
            in.serviceMonths = c[2].toInt();
            in.beginDate = c[3].toDate();
            in.today = QDate(2026, 1, 15);
            in.firstWorkingMonthStart = QDate(2026, 1, 1);
            const auto out = assets::generateSchedule(assets::DepreciationMethod::Linear, assets::ScheduleKind::Programmed, in, {});
            for (const auto& r : out.added)
                rows.append({1, c[0], r.date, QVariant::fromValue(r.amount)});
        }
        TransactionScope tran(con);
        con.insertRows(QStringLiteral("_MF_AmortizareProgramata"), ScheduleColumns, rows);
        tran.commit();
        state.PauseTiming();
        if (rows.size() != Cards * Months) {
            fprintf(stderr, "%d rows\n", int(rows.size()));
            state.SkipWithError("schedule rows missing");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Cards);
}

void schedulesRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const QList<QVariantList> rows = scheduleRows();
    for (auto _ : state) {
        state.PauseTiming();
        removeSchedules(con);
        state.ResumeTiming();
        TransactionScope tran(con);
        con.insertRows(QStringLiteral("_MF_AmortizareProgramata"), ScheduleColumns, rows);
        tran.commit();
    }
    state.SetItemsProcessed(state.iterations() * Cards);
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("DepreciationSheet10k/GatherConfirm", sheet);
    reg("DepreciationSheet10k/RawWrites", sheetRaw);
    reg("Schedules10k/Generate", generateSchedules);
    reg("Schedules10k/RawWrite", schedulesRaw);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv,
        [] {
            RegisterFrameworkDocumentsClasses();
            pv::RegisterAssetsClasses();
        },
        QStringLiteral("pv_bench_assets"), "bench_assets", [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            UnregisterCounterService(&targets);
            targets.clear();
        });
}
