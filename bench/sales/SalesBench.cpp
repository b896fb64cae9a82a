// The client invoice on both engines, each path against the raw writes of
// the same rows in the same run:
//   - an invoice of 1,000 lines picked from 100,000 stock entries (each
//     line filtered by its product in the stock list, added, its stock
//     reserved in a transaction of its own), confirmed (stock out, posted,
//     the client debited) and unconfirmed again, against the raw writes of
//     the same road (the head, 1,000 lines and their reservations, then
//     what a confirmation and its undoing write);
//   - the CSV import of 10,000 invoice lines (100 invoices) through the
//     import's datasets and _IMP_FacturaClient, against the same rows of
//     the same seven tables inserted in one transaction, each table's rows
//     as one batch;
//   - 100 invoices exported to PDF through the invoice's report;
//   - the agents' bonuses of a year (_spCalculeazaBonus) over 100,000
//     invoice lines of 10 agents, half of them bonused on invoicing and
//     half on collection (one collection per invoice), against a raw
//     aggregate of the same lines' value and cost by agent;
//   - the invoices of 1,000 client contracts of 3 lines each generated at
//     one date (each contract in its own transaction), against the raw
//     writes of the same invoices, one transaction per contract.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "bench/support/BenchDatabases.h"
#include "bench/support/DocumentBench.h"
#include "bench/support/ProgramBench.h"
#include "bench/support/ProgramCounters.h"
#include "bench/support/StockBenchData.h"
#include "database/Schema.h"
#include "database/procedures/Procedures.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/CsvImport.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"
#include "sales/SalesClasses.h"
#include "sales/contracts/BOContractClient.h"
#include "sales/invoices/BOFacturaIesireAlte.h"

using namespace pv;
using namespace pv::db;

namespace {

// PV_BENCH_LINES makes the invoice shorter for a profile.
const int Lines = pv::bench::Sized("PV_BENCH_LINES", 1000, 20);
const int StockRows = pv::bench::Sized(100000, 200);
const int Products = pv::bench::Sized(2000, 20);
const int ImportInvoices = pv::bench::Sized(100, 3);
constexpr int ImportLinesEach = 100;
const int PdfInvoices = pv::bench::Sized(100, 2);
constexpr int Client = 90001;
const int Contracts = pv::bench::Sized(1000, 10);
constexpr int ContractLines = 3;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    QList<int> printed;
    int round = 0;
    int confirmed = 0;
};

std::vector<std::unique_ptr<Target>> targets;
std::unique_ptr<QTemporaryDir> pdfFolder;
QString reportCopy;

// The invoice's roads reach their connection as the program does, line ids
// drawn in runs as the program's counter service draws them (the service
// above takes one id a step, a round trip a line the program does not make).
void useConnectionAsProgram(Target& t) { pv::bench::UseConnectionAsProgram(&targets, *t.con); }

void useConnection(Target& t)
{
    CounterService counters;
    Connection* con = t.con.get();
    counters.connection = [con] { return con; };
    counters.nextId = [con](const QString& name) { return int(pv::bench::nextCounterId(*con, name)); };
    counters.nextDocNumber = [con](const QString& name) {
        Params p;
        p.set(QStringLiteral("@Nume"), name);
        p.set(QStringLiteral("@NextId"), QVariant());
        con->callProcedure(QStringLiteral("_GetNextNrDoc"), p);
        return p.byName(QStringLiteral("@NextId")).value.toInt();
    };
    RegisterCounterService(&targets, counters);
}

std::unique_ptr<TFBOFacturaIesireAlte> makeInvoice()
{
    std::unique_ptr<TFBOFacturaIesireAlte> bo(
        CreateByClassName<TFBOFacturaIesireAlte>(QStringLiteral("TFBOFacturaIesireAlte"), nullptr, QString()));
    bo->SetRightsLevel(2);
    return bo;
}

QDateTime benchDay() { return QDateTime(QDate(2026, 3, 10), QTime(0, 0)); }

// The CSV of the import: 100 invoices of 100 lines, numbered per round.
QString importCsv(int round)
{
    QString text = QStringLiteral("Data,Numar,Partener,CodFiscal,Produs,Cantitate,PretUnitar\n");
    for (int i = 1; i <= ImportInvoices; ++i)
        for (int l = 1; l <= ImportLinesEach; ++l)
            text += QStringLiteral("10/03/2026,R%1-%2,Client Bench SRL,RO90001,C%3,%4,12.50\n")
                        .arg(round)
                        .arg(i)
                        .arg((i * ImportLinesEach + l) % Products + 1)
                        .arg(1 + l % 3);
    return text;
}

void importCsvText(TFBOFacturaIesireAlte& bo, const QString& text)
{
    TCsvImportData data;
    data.Prepare(bo.GetImportFields());
    const QList<TCsvRecord> records = ReadCsvRecords(text);
    const QStringList header = records.first().Values;
    data.Process(records.mid(1), [&](const QString& field) { return int(header.indexOf(field)); });
    if (!data.Errors().isEmpty())
        throw std::runtime_error("the CSV was refused");
    bo.ImportRecords(data.Note(), data.ElemNote(), data.ElemXCentru());
}

std::unique_ptr<TFBOFacturaIesireAlte> pickedInvoice();

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    pv::bench::fillProductsAndEntries(con, Products, StockRows, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (1, 'Depozit vanzari')"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsActiv, CodFiscal) values (:c, "
                               "'Client Bench SRL', 1, 1, 'RO90001')"),
                params({{QStringLiteral("c"), Client}}));
    con.execute(QStringLiteral("insert into _Client (IdFirma, TermenPlataImplicit) values (:c, 30)"),
                params({{QStringLiteral("c"), Client}}));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (:c, :c, 'Sediu', 1)"),
                params({{QStringLiteral("c"), Client}}));
    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTOUT-CCMANDATORY', '-1')"));
    // The client's contracts: 3 service lines each.
    con.execute(QStringLiteral("update _Produs set IsServici = 1 where IdProdus <= :n"), params({{QStringLiteral("n"), ContractLines}}));
    for (int c = 1; c <= Contracts; ++c) {
        con.execute(QStringLiteral("insert into _ContractPartener (IdSpatiu, IdContract, Numar, StartDate, IsAnulat, IdPartener, "
                                   "IdPunctLucru, Curs, TermenPlata, IsClient, DataIncepereFacturare, Frecventa) values (1, :c, :n, "
                                   ":d, 0, :f, :f, 1, 15, 1, :d, 1)"),
                    params({{QStringLiteral("c"), c}, {QStringLiteral("n"), QStringLiteral("B-%1").arg(c)},
                            {QStringLiteral("d"), benchDay()}, {QStringLiteral("f"), Client}}));
        for (int l = 1; l <= ContractLines; ++l)
            con.execute(QStringLiteral("insert into _ElemContractPartener (IdSpatiu, IdElemContract, IdContract, IdProdus, CantDoc, "
                                       "PretDoc, ProcDisc, ProcTVA, CodTVA) values (1, :e, :c, :p, :q, 120, 0, 19, 'TVA19')"),
                        params({{QStringLiteral("e"), c * 10 + l}, {QStringLiteral("c"), c}, {QStringLiteral("p"), l},
                                {QStringLiteral("q"), l}}));
    }
    tran.commit();
    useConnection(t);
    // The invoice confirmed and unconfirmed: 1,000 picked lines, saved.
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto picked = pickedInvoice();
    picked->Save();
    t.confirmed = picked->CurrentIdDocument();
    // The invoices printed: one import of 100 invoices of 3 lines.
    auto bo = makeInvoice();
    QString text = QStringLiteral("Data,Numar,Partener,CodFiscal,Produs,Cantitate,PretUnitar\n");
    for (int i = 1; i <= PdfInvoices; ++i)
        for (int l = 1; l <= 3; ++l)
            text += QStringLiteral("10/03/2026,P-%1,Client Bench SRL,RO90001,C%2,%3,9.90\n").arg(i).arg(i * 3 + l).arg(l);
    importCsvText(*bo, text);
    for (const auto& r : con.select(QStringLiteral("select IdDocument from _Document where NumarDocument like 'P-%' "
                                                   "order by IdDocument"))
                             .rows)
        t.printed << r[0].toInt();
}

// A new invoice for the client with its lines picked as the user picks
// them: the product typed into the stock list, the line added (its stock
// reserved in a transaction of its own).
std::unique_ptr<TFBOFacturaIesireAlte> pickedInvoice()
{
    auto bo = makeInvoice();
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    m->fieldByName(QStringLiteral("DataDocument"))->setValue(benchDay());
    m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
    m->post();
    for (int p = 1; p <= Lines; ++p) {
        bo->FilterStock(pv::bench::benchProductName(p));
        bo->AddStockLine(1);
    }
    return bo;
}

void dropHolds(Connection& con, int document)
{
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdDocument = :d"), params({{QStringLiteral("d"), document}}));
}

// What the setup and each repetition of adding lines wrote and took back
// (the entries, the lines, their holds) settled outside the timing, so that
// no repetition pays for the server's or SQLite's catching up with what came
// before it; the path and its raw writes alike, as the voucher's bench does.
void settleAddedLines(Connection& con)
{
    pv::bench::settleWrites(con, {"_ElemDocument", "_ELEMSTOCREZERVAT", "_ElemTranzactie", "_ElemStoc", "_Produs",
                                  "_Document"});
}

void addLines(benchmark::State& state, Target* t)
{
    useConnectionAsProgram(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    settleAddedLines(*t->con);
    for (auto _ : state) {
        auto bo = pickedInvoice();
        state.PauseTiming();
        bo->Save();
        const int document = bo->CurrentIdDocument();
        bo.reset();
        dropHolds(*t->con, document);
        settleAddedLines(*t->con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The lines and their holds written as plain statements, a transaction per
// line as the picker's reservation has it.
void addLinesRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    pv::bench::RawPickedLines lines(con, 10, 19, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    settleAddedLines(con);
    for (auto _ : state) {
        const qint64 document = pv::bench::nextCounterId(con, QStringLiteral("Document"));
        for (int p = 1; p <= Lines; ++p) {
            TransactionScope tran(con);
            lines.write(pv::bench::nextCounterId(con, QStringLiteral("ElemDocument")), document, p);
            tran.commit();
        }
        state.PauseTiming();
        dropHolds(con, int(document));
        settleAddedLines(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// One saved invoice of 1,000 picked lines, confirmed and unconfirmed.
void confirmUnconfirm(benchmark::State& state, Target* t)
{
    useConnectionAsProgram(*t);
    auto bo = makeInvoice();
    bo->OpenDocument(1, t->confirmed);
    bo->GoToDetail();
    pv::bench::confirmThenUnconfirm(state, *bo, Lines);
}

// What the confirmation and its undoing write for the same invoice.
void confirmUnconfirmRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        pv::bench::confirmWritesRaw(*t->con, t->confirmed, QStringLiteral("L0"));
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// What the user does: the product typed into the stock list, the line
// added; then the invoice confirmed and unconfirmed.
void invoiceRoad(benchmark::State& state, Target* t)
{
    useConnectionAsProgram(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    for (auto _ : state) {
        auto bo = makeInvoice();
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(benchDay());
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        m->post();
        for (int p = 1; p <= Lines; ++p) {
            bo->FilterStock(pv::bench::benchProductName(p));
            bo->AddStockLine(1);
        }
        m->edit();
        m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        m->post();
        bo->Save();
        if (!bo->UnconfirmDocument())
            state.SkipWithError("not unconfirmed");
        // The invoice's hold goes back before the next round.
        state.PauseTiming();
        const int document = bo->CurrentIdDocument();
        bo.reset();
        t->con->execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdDocument = :d"),
                        params({{QStringLiteral("d"), document}}));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The same road as plain statements: the head, the lines and their
// reservations, then what a confirmation and its undoing write.
void invoiceRoadRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    pv::bench::RawPickedLines lines(con, 10, 19, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    settleAddedLines(con);
    for (auto _ : state) {
        const qint64 document = pv::bench::nextCounterId(con, QStringLiteral("Document"));
        {
            TransactionScope tran(con);
            con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                       "IdCategTran, IdTipTran, IdPartener) values (1, :d, :dt, 0, 0, 701, -1005, :c)"),
                        params({{QStringLiteral("d"), document}, {QStringLiteral("dt"), benchDay()},
                                {QStringLiteral("c"), Client}}));
            for (int p = 1; p <= Lines; ++p) {
                lines.write(pv::bench::nextCounterId(con, QStringLiteral("ElemDocument")), document, p);
            }
            tran.commit();
        }
        pv::bench::confirmWritesRaw(con, int(document), QStringLiteral("L0"));
        state.PauseTiming();
        con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdDocument = :d"),
                    params({{QStringLiteral("d"), document}}));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void importCsv(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook ok([](const MessageRequest&) { return MessageButton::Ok; });
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = importCsv(++t->round);
        auto bo = makeInvoice();
        state.ResumeTiming();
        importCsvText(*bo, text);
    }
    state.SetItemsProcessed(state.iterations() * ImportInvoices * ImportLinesEach);
}

// What the import writes, in one transaction: the ids taken in one step of
// the three counters as the import takes them, then the rows of the same
// seven tables and columns (heads, invoice, outgoing invoice and accounting
// rows, the own-location links, lines and their VAT codes), each table's
// rows as one batch (Connection::insertRows: COPY on PostgreSQL, one
// prepared insert on SQLite), not a statement per row.
void importRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const auto columns = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* n : names)
            list << QString::fromLatin1(n);
        return list;
    };
    const QStringList headColumns = columns({"IdSpatiu", "IdDocument", "DataDocument", "IsAnulat", "IsConfirmat",
                                             "IdCategTran", "IdTipTran", "IdValuta", "IdPartener", "IdPunctLucru",
                                             "Partener", "Descriere", "Numar", "NumarDocument", "ValDocument", "Curs",
                                             "Comentariu", "DataIntroducere", "ValCost"});
    const QStringList invoiceColumns =
        columns({"IdSpatiu", "IdDocument", "ProcDiscFact", "BazaImpozitare", "ValTVA", "ValDePlata", "RestDePlata"});
    const QStringList outColumns = columns({"IdSpatiu", "IdDocument", "TermenPlata", "DataLivrare"});
    const QStringList exColumns = columns({"IdSpatiu", "IdDocument", "DataContabila"});
    const QStringList lineColumns = columns({"IdSpatiu", "IdElemDocument", "IdDocument", "IdProdus", "CantDoc", "Cant",
                                             "PretDoc", "ProcDisc", "ProcTVA", "PretFaraDisc", "PretCuDisc", "Descriere",
                                             "IsNotStock"});
    const QStringList vatColumns = columns({"IdSpatiu", "IdElemDocument", "CodTVA"});
    const QStringList linkColumns = columns({"IdDocXDoc", "IdSpatiu", "IdDocument", "IdLocatie"});
    const QDateTime entered = QDateTime::currentDateTime();
    for (auto _ : state) {
        ++t->round;
        TransactionScope tran(con);
        const QList<qint64> first = pv::database::procedures::takeIdsOfCounters(
            con, {{QStringLiteral("Document"), ImportInvoices},
                  {QStringLiteral("ElemDocument"), ImportInvoices * ImportLinesEach},
                  {QStringLiteral("_C_DocXDocument"), ImportInvoices}});
        qint64 document = first[0], lineId = first[1], link = first[2];
        QList<QVariantList> heads, invoices, outs, exes, lines, vats, links;
        for (int i = 1; i <= ImportInvoices; ++i, ++document) {
            const QString number = QStringLiteral("W%1-%2").arg(t->round).arg(i);
            heads.append({1, document, benchDay(), 0, 0, 701, -1005, 1, Client, 1, QStringLiteral("Client Bench SRL"),
                          QStringLiteral("Factura de vanzare"), number, number, 5950, 1, QVariant(), entered, 0});
            invoices.append({1, document, 0, 5000, 950, 5950, 5950});
            outs.append({1, document, 0, benchDay()});
            exes.append({1, document, benchDay()});
            links.append({link++, 1, document, 1});
            for (int l = 1; l <= ImportLinesEach; ++l, ++lineId) {
                lines.append({1, lineId, document, (i * ImportLinesEach + l) % Products + 1, 1 + l % 3, 1 + l % 3, 12.5,
                              0, 19, 12.5, 12.5, QVariant(), 0});
                vats.append({1, lineId, QVariant()});
            }
        }
        con.insertRows(QStringLiteral("_Document"), headColumns, heads);
        con.insertRows(QStringLiteral("_Factura"), invoiceColumns, invoices);
        con.insertRows(QStringLiteral("_FacturaOut"), outColumns, outs);
        con.insertRows(QStringLiteral("_DocumentEx"), exColumns, exes);
        con.insertRows(QStringLiteral("_ElemDocument"), lineColumns, lines);
        con.insertRows(QStringLiteral("_ElemDocumentFactura"), vatColumns, vats);
        con.insertRows(QStringLiteral("_C_DocXDocument"), linkColumns, links);
        tran.commit();
    }
    state.SetItemsProcessed(state.iterations() * ImportInvoices * ImportLinesEach);
}

// The invoices of every contract at a day of their own per round.
void generateContracts(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook ok([](const MessageRequest&) { return MessageButton::Ok; });
    std::unique_ptr<TFBOContractClient> bo(CreateByClassName<TFBOContractClient>(QStringLiteral("TFBOContractClient"), nullptr, QString()));
    QList<TFBOContractClient::Ticked> all;
    for (int c = 1; c <= Contracts; ++c)
        all.append({1, c, QStringLiteral("B-%1").arg(c)});
    for (auto _ : state) {
        const QDate day = benchDay().date().addDays(++t->round);
        const QStringList failures = bo->GenerateInvoices(all, day);
        if (!failures.isEmpty()) {
            state.SkipWithError(failures.first().toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * Contracts);
}

// The same invoices written as plain statements, one transaction per
// contract: head, invoice rows, lines with their VAT code and currency
// row, the own-location row, the contract's next date.
void generateContractsRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    Command head(&con), invoice(&con), out(&con), ex(&con), line(&con), code(&con), lineEx(&con), own(&con), next(&con);
    head.setSql(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdPartener, IdPunctLucru, ValDocument, Curs) values (1, :d, :dt, 0, 0, -350, -120002, :c, "
                               ":c, 0, 1)"));
    invoice.setSql(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, BazaImpozitare, ValTVA, ValDePlata, RestDePlata) "
                                  "values (1, :d, 720, 136.8, 856.8, 856.8)"));
    out.setSql(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata, IdContractClient, IdSpatiuContractClient) "
                              "values (1, :d, 15, :k, 1)"));
    ex.setSql(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) values (1, :d, :dt)"));
    line.setSql(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretFaraDisc, PretCuDisc, ProcDisc, ProcTVA, IsNotStock) values (1, :l, :d, :p, :q, :q, 120, 120, 120, "
                               "0, 19, 1)"));
    code.setSql(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (1, :l, 'TVA19')"));
    lineEx.setSql(QStringLiteral("insert into _ElemDocumentEx (IdSpatiu, IdElemDocument, Curs) values (1, :l, 1)"));
    own.setSql(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"));
    next.setSql(QStringLiteral("update _ContractPartener set DataIncepereFacturare = :n where IdSpatiu = 1 and IdContract = :k"));
    for (auto _ : state) {
        const QDateTime day(benchDay().date().addDays(++t->round), QTime(0, 0));
        for (int c = 1; c <= Contracts; ++c) {
            TransactionScope tran(con);
            const qint64 document = pv::bench::nextCounterId(con, QStringLiteral("Document"));
            head.paramByName(QStringLiteral("d")).value = document;
            head.paramByName(QStringLiteral("dt")).value = day;
            head.paramByName(QStringLiteral("c")).value = Client;
            head.execute();
            invoice.paramByName(QStringLiteral("d")).value = document;
            invoice.execute();
            out.paramByName(QStringLiteral("d")).value = document;
            out.paramByName(QStringLiteral("k")).value = c;
            out.execute();
            ex.paramByName(QStringLiteral("d")).value = document;
            ex.paramByName(QStringLiteral("dt")).value = day;
            ex.execute();
            qint64 lineId = pv::database::procedures::takeIds(con, QStringLiteral("ElemDocument"), ContractLines) - 1;
            for (int l = 1; l <= ContractLines; ++l) {
                ++lineId;
                line.paramByName(QStringLiteral("l")).value = lineId;
                line.paramByName(QStringLiteral("d")).value = document;
                line.paramByName(QStringLiteral("p")).value = l;
                line.paramByName(QStringLiteral("q")).value = l;
                line.execute();
                code.paramByName(QStringLiteral("l")).value = lineId;
                code.execute();
                lineEx.paramByName(QStringLiteral("l")).value = lineId;
                lineEx.execute();
            }
            own.paramByName(QStringLiteral("x")).value = pv::bench::nextCounterId(con, QStringLiteral("_C_DocXDocument"));
            own.paramByName(QStringLiteral("d")).value = document;
            own.execute();
            next.paramByName(QStringLiteral("n")).value = QDateTime(day.date().addMonths(1), QTime(0, 0));
            next.paramByName(QStringLiteral("k")).value = c;
            next.execute();
            tran.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * Contracts);
}

void printPdf(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook ok([](const MessageRequest&) { return MessageButton::Ok; });
    auto bo = makeInvoice();
    bo->ShowInvoicesOfDate(benchDay().date());
    for (auto _ : state) {
        const QStringList failures = bo->ExportInvoicesPdf(t->printed, pdfFolder->path());
        if (!failures.isEmpty())
            state.SkipWithError(failures.first().toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * t->printed.size());
}

// A year of invoices for the bonuses: 1,000 invoices of 100 lines each,
// 10 agents, 100 products in two sale categories (the first bonused on
// invoicing, the second on collection), each invoice collected once.
const int BonusInvoices = pv::bench::Sized(1000, 10), BonusLinesEach = pv::bench::Sized(100, 5);
constexpr int BonusAgents = 10, BonusProducts = 100;
constexpr int BonusFirstDoc = 9000001, BonusFirstLine = 90000001, BonusFirstPerson = 95001, BonusFirstProduct = 95101;

QDateTime bonusDay(int i) { return QDateTime(QDate(2025, 1, 1).addDays(i % 365), QTime(9, 0)); }

void fillBonus(Target& t)
{
    Connection& con = *t.con;
    if (con.scalar(QStringLiteral("select count(*) from _DefinireBonus where IdDefinireBonus = 95001")).toInt() > 0)
        return;
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _ProdusCategorie (IdProdusCategorie, Denumire) values (95001, 'Bonus facturare'), "
                               "(95002, 'Bonus incasare')"));
    for (int a = 0; a < BonusAgents; ++a)
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (%1, 'Agent %2')")
                        .arg(BonusFirstPerson + a).arg(a + 1));
    for (int p = 0; p < BonusProducts; ++p) {
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv) values (%1, 'Produs bonus %2', 1)")
                        .arg(BonusFirstProduct + p).arg(p + 1));
        con.execute(QStringLiteral("insert into _ProdusXCategorie (IdProdus, IdProdusCategorie) values (%1, %2)")
                        .arg(BonusFirstProduct + p).arg(p % 2 ? 95002 : 95001));
    }
    con.execute(QStringLiteral("insert into _DefinireBonus (IdDefinireBonus, IdCategorieProdus, Procent, DataInceput, "
                               "DataSfarsit, IsBonusLaIncasare) values (95001, 95001, 3, :s, :e, 0), (95002, 95002, 5, :s, :e, 1)"),
                params({{QStringLiteral("s"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                        {QStringLiteral("e"), QDateTime(QDate(2025, 12, 31), QTime(0, 0))}}));
    for (int d : {95001, 95002})
        for (int a = 0; a < BonusAgents; ++a)
            con.execute(QStringLiteral("insert into _DefinireBonusXPersoana (IdDefinireBonus, IdPersoana) values (%1, %2)")
                            .arg(d).arg(BonusFirstPerson + a));
    Command head(&con), invoice(&con), out(&con), collection(&con), line(&con), value(&con);
    head.setSql(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdPartener, NumarDocument, Partener) values (1, :d, :dt, 0, 1, 702, -1005, :c, :n, "
                               "'Client bonus')"));
    invoice.setSql(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, 11900, 4760)"));
    out.setSql(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdAgentVanzari) values (1, :d, :a)"));
    collection.setSql(QStringLiteral("insert into _FacturaXIncasare (IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare, "
                                     "DataDocument) values (1, :d, :d, 7140, :dt)"));
    line.setSql(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "ProcTVA) values (1, :l, :d, :p, 1, 1, 100, 19)"));
    value.setSql(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                "values (1, :l, 100, 19, 60)"));
    for (int i = 0; i < BonusInvoices; ++i) {
        const int doc = BonusFirstDoc + i;
        head.paramByName(QStringLiteral("d")).value = doc;
        head.paramByName(QStringLiteral("dt")).value = bonusDay(i);
        head.paramByName(QStringLiteral("c")).value = Client;
        head.paramByName(QStringLiteral("n")).value = QStringLiteral("B%1").arg(i + 1);
        head.execute();
        invoice.paramByName(QStringLiteral("d")).value = doc;
        invoice.execute();
        out.paramByName(QStringLiteral("d")).value = doc;
        out.paramByName(QStringLiteral("a")).value = BonusFirstPerson + i % BonusAgents;
        out.execute();
        collection.paramByName(QStringLiteral("d")).value = doc;
        collection.paramByName(QStringLiteral("dt")).value = bonusDay(i + 20);
        collection.execute();
        for (int l = 0; l < BonusLinesEach; ++l) {
            const int id = BonusFirstLine + i * BonusLinesEach + l;
            line.paramByName(QStringLiteral("l")).value = id;
            line.paramByName(QStringLiteral("d")).value = doc;
            line.paramByName(QStringLiteral("p")).value = BonusFirstProduct + (i + l) % BonusProducts;
            line.execute();
            value.paramByName(QStringLiteral("l")).value = id;
            value.execute();
        }
    }
    tran.commit();
    // The planner's statistics a database in use has (autovacuum): without
    // them the raw aggregate on PostgreSQL took 5 to 20 s in one run and
    // 0.4 s once the server had analysed the tables by itself.
    if (t.con->engine() == Engine::PostgreSQL)
        t.con->executeDirect(QStringLiteral("analyze"));
}

void bonusYear(benchmark::State& state, Target* t)
{
    Params p;
    p.set(QStringLiteral("@DataStart"), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    p.set(QStringLiteral("@DataEnd"), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    qsizetype rows = 0;
    for (auto _ : state)
        rows = t->con->callProcedure(QStringLiteral("_spCalculeazaBonus"), p).rows.size();
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * BonusInvoices * BonusLinesEach);
}

// The floor: the same lines' value and cost summed by agent in one read,
// without the definitions' rules or a row per line.
void bonusYearRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        const db::ResultSet r = t->con->select(QStringLiteral(
            "select FO.IdAgentVanzari, PC.IdProdusCategorie, sum(V.Valoare), sum(V.ValCost), sum(I.Valoare) "
            "from _Document D inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
            "inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument "
            "inner join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument "
            "inner join _ProdusXCategorie PC on PC.IdProdus = E.IdProdus "
            "left join _FacturaXIncasare I on I.IdSpatiu = D.IdSpatiu and I.IdDocument = D.IdDocument "
            "where D.IdTipTran = -1005 and D.IsConfirmat = 1 and D.DataDocument >= :s and D.DataDocument < :e "
            "group by FO.IdAgentVanzari, PC.IdProdusCategorie"),
            params({{QStringLiteral("s"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                    {QStringLiteral("e"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}}));
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * BonusInvoices * BonusLinesEach);
}

// Where the time goes: the same lines read one row each, as the
// calculation reads them, without its arithmetic.
void bonusYearRawLines(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        const db::ResultSet r = t->con->select(QStringLiteral(
            "select D.IdDocument, D.DataDocument, D.NumarDocument, D.Partener, E.IdProdus, P.Nume, FO.IdAgentVanzari, "
            "V.Valoare, V.ValCost, I.Valoare, I.DataDocument "
            "from _Document D inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
            "inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument "
            "inner join _Produs P on P.IdProdus = E.IdProdus "
            "inner join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument "
            "left join _FacturaXIncasare I on I.IdSpatiu = D.IdSpatiu and I.IdDocument = D.IdDocument "
            "where D.IdTipTran = -1005 and D.IsConfirmat = 1 and D.DataDocument >= :s and D.DataDocument < :e "
            "and FO.IdAgentVanzari between 95001 and 95010"),
            params({{QStringLiteral("s"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                    {QStringLiteral("e"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}}));
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * BonusInvoices * BonusLinesEach);
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Invoice1000/AddConfirmUnconfirm", invoiceRoad);
    reg("Invoice1000/RawWrites", invoiceRoadRaw);
    reg("Invoice1000/AddLines", addLines);
    reg("Invoice1000/AddLinesRawWrites", addLinesRaw);
    reg("Invoice1000/ConfirmUnconfirm", confirmUnconfirm);
    reg("Invoice1000/ConfirmUnconfirmRawWrites", confirmUnconfirmRaw);
    reg("Import10k/Csv", importCsv);
    reg("Import10k/RawInsert", importRaw);
    reg("Print100/Pdf", printPdf);
    fillBonus(*raw);
    reg("BonusYear100k/Calculate", bonusYear);
    reg("BonusYear100k/RawAggregate", bonusYearRaw);
    reg("BonusYear100k/RawLines", bonusYearRawLines);
    reg("Contracts1000/GenerateInvoices", generateContracts);
    reg("Contracts1000/RawWrites", generateContractsRaw);
}

} // namespace

int main(int argc, char** argv)
{
    pdfFolder = std::make_unique<QTemporaryDir>();
    return pv::bench::RunProgramBench(
        argc, argv,
        [] {
            RegisterSalesClasses();
            // The invoice's report as the program ships it, where the
            // program looks for its reports.
            QDir().mkpath(DataModuleReportFolder());
            reportCopy = QDir(DataModuleReportFolder()).filePath(QStringLiteral("TFBOFacturaIesireAlte.rpt"));
            QFile::remove(reportCopy);
            QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/TFBOFacturaIesireAlte.rpt"), reportCopy);
        },
        QStringLiteral("pv_bench_sales"), "bench_sales", [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            UnregisterCounterService(&targets);
            targets.clear();
            QFile::remove(reportCopy);
            pdfFolder.reset();
        });
}
