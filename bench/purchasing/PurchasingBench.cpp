// A supplier invoice of 1,000 stock lines on both engines, against the raw
// writes of its rows in the same run: the invoice typed and saved, then
// confirmed (the goods received, the invoice queued for posting, the
// supplier's credit) and unconfirmed (all of it played back); against the
// same head, lines, incoming elements, entries and queue rows written and
// deleted as plain statements.
// A supplier service invoice of 500 lines, each given three cost centres by
// the supplier's cost-centre template, saved and confirmed, against the raw
// writes of the same rows.
// A supplier invoice of 10,000 lines imported from a file and saved,
// against the rows the import and its save write, written in one
// transaction a table at a time as one batch each.
// The valid offers of one supplier for an order (the lowest price of each
// product and quantity band, with another supplier's cheaper offer of the
// band): 1,000 products, 20 suppliers, 5 bands each, 100,000 offer bands,
// against a raw read of the bands with their offers (every row the answer
// depends on).
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/ProgramBench.h"
#include "bench/support/StockBenchData.h"

#include <QDate>
#include <algorithm>
#include <QSet>
#include <QSqlDatabase>
#include <memory>
#include <stdexcept>

#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/BODocIn.h"
#include "framework/data/CsvImport.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "purchasing/PurchasingClasses.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/orders/BOComandaFurnizor.h"
#include "bench/support/BenchTable.h"
#include "framework/forms/DataSetViewers.h"
#include <QDialog>
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Lines = pv::bench::Sized(1000, 20);
const int ImportLines = pv::bench::Sized(10000, 40);
constexpr int Supplier = 1, SupplierPoint = 1;
// The service invoice's supplier (with a three-centre template) and service.
const int ServiceLines = pv::bench::Sized(500, 10);
constexpr int ServiceSupplier = 2, ServicePoint = 2, Service = 90001;
// The offers: suppliers 101-120, each with one confirmed offer valid today
// of 5 quantity bands for each of products 1-1,000.
constexpr int OfferSuppliers = 20, OfferBands = 5, FirstOfferSupplier = 101;
// Products 1 to OfferProducts, of the ImportLines products made.
const int OfferProducts = std::min(1000, ImportLines);

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;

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

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    // 10,000 products (the import names each once); the invoice takes the first 1,000.
    pv::bench::fillProductsAndEntries(con, ImportLines, ImportLines, QDateTime(QDate(2030, 1, 31), QTime(0, 0)));
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv) values (:f, 'Furnizor', 1, 1)"),
        params({{QStringLiteral("f"), Supplier}}));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (:p, :f, 'Sediu', 1)"),
        params({{QStringLiteral("p"), SupplierPoint}, {QStringLiteral("f"), Supplier}}));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv) values (:f, 'Furnizor servicii', 1, 1)"),
        params({{QStringLiteral("f"), ServiceSupplier}}));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (:p, :f, 'Sediu', 1)"),
        params({{QStringLiteral("p"), ServicePoint}, {QStringLiteral("f"), ServiceSupplier}}));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici) "
                               "select :p, 'Serviciu bench', min(IdTVA), 1, 1 from _TVA"),
        params({{QStringLiteral("p"), Service}}));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (:p, 1, 1)"),
        params({{QStringLiteral("p"), Service}}));
    // The tolerance between the typed and the computed total, as a company has it.
    con.execute(QStringLiteral("insert into _ConfigurationParams (Name, Valoare) select 'InvoicePermitedError', '0.05' "
                               "where not exists (select 1 from _ConfigurationParams where Name = 'InvoicePermitedError')"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, IsActiv) values (91001, 'Centru A', 1), "
                               "(91002, 'Centru B', 1), (91003, 'Centru C', 1)"));
    con.execute(QStringLiteral("insert into _C_MachetaCentruCost (IdMachetaCentruCost, IdTipDocument, Denumire, IsActiv) "
                               "values (91000, -120001, 'Trei centre', 1)"));
    con.execute(QStringLiteral("insert into _C_ElemMachetaCentruCost (IdElemMachetaCentruCost, IdMachetaCentruCost, IdCentruCost1, "
                               "Procent) values (91001, 91000, 91001, 30), (91002, 91000, 91002, 30), (91003, 91000, 91003, 40)"));
    con.execute(QStringLiteral("insert into _Furnizor (IdFirma, TermenPlata, ProcDisc, IdMachetaCentruCost) values (:f, 0, 0, 91000)"),
        params({{QStringLiteral("f"), ServiceSupplier}}));
    const QDateTime from(QDate(2020, 1, 1), QTime(0, 0)), to(QDate(2099, 12, 31), QTime(0, 0));
    Command band(&con);
    band.setSql(QStringLiteral("insert into _ElemOfertaFurnizor (IdSpatiu, IdElemOfertaFurnizor, IdOfertaFurnizor, IdProdus, "
                               "CantitateMin, CantitateMax, Pret, ProcTVA) values (1, :e, :o, :p, :lo, :hi, :pr, 19)"));
    const int lows[OfferBands] = {0, 10, 50, 100, 500};
    int id = 0;
    for (int s = 0; s < OfferSuppliers; ++s) {
        const int supplier = FirstOfferSupplier + s;
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv) values (:f, :n, 1, 1)"),
            params({{QStringLiteral("f"), supplier}, {QStringLiteral("n"), QStringLiteral("Furnizor oferte %1").arg(supplier)}}));
        con.execute(QStringLiteral("insert into _OfertaFurnizor (IdSpatiu, IdOfertaFurnizor, IdFurnizor, Numar, Data, IsConfirmata, "
                                   "IsAnulata, DeLa, PanaLa) values (1, :o, :f, :o, :d, 1, 0, :d, :t)"),
            params({{QStringLiteral("o"), supplier}, {QStringLiteral("f"), supplier}, {QStringLiteral("d"), from},
                {QStringLiteral("t"), to}}));
        for (int p = 1; p <= OfferProducts; ++p)
            for (int b = 0; b < OfferBands; ++b) {
                band.paramByName(QStringLiteral("e")).value = ++id;
                band.paramByName(QStringLiteral("o")).value = supplier;
                band.paramByName(QStringLiteral("p")).value = p;
                band.paramByName(QStringLiteral("lo")).value = lows[b];
                band.paramByName(QStringLiteral("hi")).value = b + 1 < OfferBands ? QVariant(lows[b + 1]) : QVariant();
                // Prices spread so that most bands have a cheaper supplier, some none.
                band.paramByName(QStringLiteral("pr")).value = 10.0 + double((supplier * 7 + p * 13 + b * 3) % 50) / 10.0;
                band.execute();
            }
    }
    tran.commit();
    // The planner's statistics of a company database in use (autovacuum
    // keeps them), not those of tables filled a moment ago.
    if (con.engine() == pv::db::Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze"));
}

std::unique_ptr<TFBODocIn> makeInvoice()
{
    std::unique_ptr<TFBODocIn> bo(CreateByClassName<TFBODocIn>(QStringLiteral("TFBODocBenchFacturaFurnizor"), nullptr, QString()));
    bo->SetRightsLevel(2);
    return bo;
}

// How far the invoice goes: typed only (given up), typed and saved, or
// saved, confirmed and unconfirmed. The first two tell where the whole
// path spends its time. `Untyped` leaves the typing out of the timing: the
// save, the confirmation and the unconfirmation alone.
enum class Stage { Typed, Saved, ConfirmedAndUnconfirmed, Untyped };

// The invoice typed line by line and, by `stage`, saved, confirmed,
// unconfirmed; deleted afterwards (not timed).
void invoiceTo(benchmark::State& state, Target* t, Stage stage)
{
    useConnection(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QDateTime bbd(QDate(2031, 6, 30), QTime(0, 0));
    for (auto _ : state) {
        if (stage == Stage::Untyped)
            state.PauseTiming();
        auto bo = makeInvoice();
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today);
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Supplier);
        m->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(SupplierPoint);
        m->post();
        ds::DataSet* d = bo->Detail();
        for (int p = 1; p <= Lines; ++p) {
            bo->AddDetail();
            d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(p);
            d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(1);
            d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(3);
            d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(2.5);
            d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(2.5);
            d->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(19);
            d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral("B"));
            d->fieldByName(QStringLiteral("BBD"))->setValue(bbd);
            d->post();
        }
        if (stage == Stage::Untyped)
            state.ResumeTiming();
        if (stage == Stage::Typed) {
            state.PauseTiming();
            bo->CancelChangesWithoutQuestion();
            state.ResumeTiming();
            continue;
        }
        bo->Save();
        if (stage == Stage::Saved) {
            state.PauseTiming();
            Params key;
            key.set(QStringLiteral("@IdSpatiu"), 1);
            key.set(QStringLiteral("@IdDocument"), bo->CurrentIdDocument());
            TransactionScope tran(*t->con);
            t->con->callProcedure(QStringLiteral("_DeleteDocument"), key);
            tran.commit();
            state.ResumeTiming();
            continue;
        }
        m->edit();
        m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        m->post();
        bo->Save();
        const int id = bo->CurrentIdDocument();
        const char* fault = nullptr;
        if (t->con->scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdDocument = :d"),
                           params({{QStringLiteral("d"), id}}))
                .toInt()
            != Lines)
            fault = "goods not received";
        else if (!bo->UnconfirmDocument())
            fault = "not unconfirmed";
        state.PauseTiming();
        Params key;
        key.set(QStringLiteral("@IdSpatiu"), 1);
        key.set(QStringLiteral("@IdDocument"), id);
        {
            TransactionScope tran(*t->con);
            t->con->callProcedure(QStringLiteral("_DeleteDocument"), key);
            tran.commit();
        }
        // A fault ends the benchmark here, its timer stopped: the library
        // refuses to pause or resume the timer of a skipped benchmark.
        if (fault) {
            state.SkipWithError(fault);
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void invoice(benchmark::State& state, Target* t) { invoiceTo(state, t, Stage::ConfirmedAndUnconfirmed); }
void invoiceUntyped(benchmark::State& state, Target* t) { invoiceTo(state, t, Stage::Untyped); }
void invoiceTyped(benchmark::State& state, Target* t) { invoiceTo(state, t, Stage::Typed); }
void invoiceSaved(benchmark::State& state, Target* t) { invoiceTo(state, t, Stage::Saved); }

// The same rows as plain statements: the head, the lines, then (confirmed)
// a transaction, an incoming element and an entry per line and the queue
// row, then all of it deleted again and the head unconfirmed.
void invoiceRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QDateTime bbd(QDate(2031, 6, 30), QTime(0, 0));
    Command line(&con), element(&con), entry(&con);
    line.setSql(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                               "PretDoc, PretFaraDisc, PretCuDisc, ProcTVA, Lot, BBD, IdGestiune) values (1, :l, :d, :p, 3, 3, "
                               "2.5, 2.5, 2.5, 19, 'B', :b, 1)"));
    element.setSql(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, IdElemDocument, Sens, "
                                  "IdProdus, IdGestiune, Lot, BBD, CantUV, Cost, CostV, IdElemTranOrig, IdElemTranPrim) "
                                  "values (1, :e, :t, :d, :l, 1, :p, 1, 'B', :b, 3, 2.5, 7.5, :e, :e)"));
    entry.setSql(QStringLiteral("insert into _ElemStoc (IdSpatiu, IdElemTran, CantUV) values (1, :e, 3)"));
    const int base = 700000000;
    for (auto _ : state) {
        const int id = base;
        const Params key = params({{QStringLiteral("d"), id}});
        {
            TransactionScope tran(con);
            con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                       "IdCategTran, IdTipTran, IdPartener, IdPunctLucru, ValDocument) values (1, :d, :dt, 0, 0, "
                                       "702, 819, :f, :p, 8925)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("dt"), today}, {QStringLiteral("f"), Supplier},
                    {QStringLiteral("p"), SupplierPoint}}));
            for (int p = 1; p <= Lines; ++p) {
                line.paramByName(QStringLiteral("l")).value = base + p;
                line.paramByName(QStringLiteral("d")).value = id;
                line.paramByName(QStringLiteral("p")).value = p;
                line.paramByName(QStringLiteral("b")).value = bbd;
                line.execute();
            }
            tran.commit();
        }
        {
            TransactionScope tran(con);
            con.execute(QStringLiteral("update _Document set IsConfirmat = 1 where IdSpatiu = 1 and IdDocument = :d"), key);
            con.execute(QStringLiteral("insert into _Tranzactie (IdSpatiu, IdTran, IdDocument, IdTipTran) values (1, :d, :d, 819)"),
                key);
            for (int p = 1; p <= Lines; ++p) {
                element.paramByName(QStringLiteral("e")).value = base + p;
                element.paramByName(QStringLiteral("t")).value = id;
                element.paramByName(QStringLiteral("d")).value = id;
                element.paramByName(QStringLiteral("l")).value = base + p;
                element.paramByName(QStringLiteral("p")).value = p;
                element.paramByName(QStringLiteral("b")).value = bbd;
                element.execute();
                entry.paramByName(QStringLiteral("e")).value = base + p;
                entry.execute();
            }
            con.execute(QStringLiteral("insert into _C_ContareInAsteptare (IdSpatiu, IdDocument, Tip, External, DataCerere) "
                                       "values (1, :d, 'D', 0, :dt)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("dt"), today}}));
            con.execute(QStringLiteral("insert into _C_ContareInAsteptare (IdSpatiu, IdDocument, Tip, External, DataCerere) "
                                       "values (1, :d, 'F', 0, :dt)"),
                params({{QStringLiteral("d"), id}, {QStringLiteral("dt"), today}}));
            tran.commit();
        }
        {
            TransactionScope tran(con);
            con.execute(QStringLiteral("delete from _ElemStoc where IdSpatiu = 1 and IdElemTran > :d"), key);
            con.execute(QStringLiteral("delete from _ElemTranzactie where IdSpatiu = 1 and IdDocument = :d"), key);
            con.execute(QStringLiteral("delete from _Tranzactie where IdSpatiu = 1 and IdTran = :d"), key);
            con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = 1 and IdDocument = :d"), key);
            con.execute(QStringLiteral("update _Document set IsConfirmat = 0 where IdSpatiu = 1 and IdDocument = :d"), key);
            tran.commit();
        }
        state.PauseTiming();
        con.execute(QStringLiteral("delete from _ElemDocument where IdDocument = :d"), key);
        con.execute(QStringLiteral("delete from _Document where IdDocument = :d"), key);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The service invoice typed line by line (each line picked, priced and
// given its three cost centres; not timed), then saved and confirmed in one
// save (timed); unconfirmed and deleted afterwards (not timed).
void serviceInvoice(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    for (auto _ : state) {
        // Typed (not timed): the timed part is the save and confirmation.
        state.PauseTiming();
        std::unique_ptr<TFBOFacturaIntrareAlte> bo(
            CreateByClassName<TFBOFacturaIntrareAlte>(QStringLiteral("TFBODocServFurn"), nullptr, QString()));
        bo->SetRightsLevel(2);
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today);
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QStringLiteral("FS-BENCH"));
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(ServiceSupplier);
        m->post();
        ds::DataSet* d = bo->Detail();
        ScopedModalHook pick([&](QDialog& dialog) {
            bo->ProdusIntrareAll()->locate(QStringLiteral("IdProdus"), Service);
            dialog.accept();
            return int(QDialog::Accepted);
        });
        for (int p = 1; p <= ServiceLines; ++p) {
            bo->AddDetail();
            d->edit();
            d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(2);
            d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(10.01);
            d->fieldByName(QStringLiteral("CodTVA"))->setAsString(QStringLiteral("TVA0"));
            d->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(0);
            d->post();
        }
        m->edit();
        m->fieldByName(QStringLiteral("ValDocument"))->setValue(m->fieldByName(QStringLiteral("ValDePlata"))->value());
        m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        m->post();
        state.ResumeTiming();
        try {
            bo->Save();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        const int id = bo->CurrentIdDocument();
        const bool whole = t->con->scalar(QStringLiteral("select count(*) from _ElemDocumentXCentruCost C inner join _ElemDocument E "
                                                         "on E.IdSpatiu = C.IdSpatiu and E.IdElemDocument = C.IdElemDocument where "
                                                         "E.IdDocument = :d"),
                                          params({{QStringLiteral("d"), id}}))
                               .toInt()
                           == 3 * ServiceLines;
        state.PauseTiming();
        bo->UnconfirmDocument();
        Params key;
        key.set(QStringLiteral("@IdSpatiu"), 1);
        key.set(QStringLiteral("@IdDocument"), id);
        {
            TransactionScope tran(*t->con);
            t->con->callProcedure(QStringLiteral("_DeleteDocument"), key);
            tran.commit();
        }
        bo.reset();
        if (!whole) { // skipped with its timer stopped (see invoiceTo)
            state.SkipWithError("cost centres not written");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ServiceLines);
}

// The same rows as plain statements: head and invoice rows, 500 lines with
// their side rows and three cost-centre rows each, then confirmed (queued
// for posting, the supplier's credit); deleted afterwards (not timed).
void serviceInvoiceRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    Command line(&con), ex(&con), vat(&con), value(&con), asset(&con), centre(&con);
    line.setSql(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretFaraDisc, PretCuDisc, ProcDisc, ProcTVA, IdGestiune, IsNotStock) values (1, :l, :d, :p, 2, 2, "
                               "10.01, 10.01, 10.01, 0, 0, 1, 0)"));
    ex.setSql(QStringLiteral("insert into _ElemDocumentEx (IdSpatiu, IdElemDocument, IdTipDeductibilitate) values (1, :l, null)"));
    vat.setSql(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (1, :l, 'TVA0')"));
    value.setSql(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                "values (1, :l, 20.02, 0, 20.02)"));
    asset.setSql(QStringLiteral("insert into _ElemDocumentMijlocFix (IdSpatiu, IdElemDocument, IsObiectInventar, IsFunctiune) "
                                "values (1, :l, 0, 0)"));
    centre.setSql(QStringLiteral("insert into _ElemDocumentXCentruCost (IdSpatiu, IdElemDocumentXCentruCost, IdElemDocument, "
                                 "Valoare, IdTipCheltuiala, IdCentruCost1) values (1, :x, :l, :v, -120026, :c)"));
    const int base = 710000000;
    for (auto _ : state) {
        const int id = base;
        const Params key = params({{QStringLiteral("d"), id}, {QStringLiteral("dt"), today}});
        {
            TransactionScope tran(con);
            con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                       "IdCategTran, IdTipTran, IdPartener, IdPunctLucru, ValDocument, NumarDocument) values (1, :d, "
                                       ":dt, 0, 0, -350, -120001, 2, 2, 10010, 'FS-RAW')"),
                key);
            con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValTVA, BazaImpozitare, ValDePlata, RestDePlata) "
                                       "values (1, :d, 0, 10010, 10010, 10010)"),
                key);
            con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata, DataNIR) values (1, :d, 0, :dt)"), key);
            con.execute(QStringLiteral("insert into _DocumentEx (IdSpatiu, IdDocument, DataContabila) values (1, :d, :dt)"), key);
            for (int p = 1; p <= ServiceLines; ++p) {
                const int l = base + p;
                line.paramByName(QStringLiteral("l")).value = l;
                line.paramByName(QStringLiteral("d")).value = id;
                line.paramByName(QStringLiteral("p")).value = Service;
                line.execute();
                for (Command* c : {&ex, &vat, &value, &asset}) {
                    c->paramByName(QStringLiteral("l")).value = l;
                    c->execute();
                }
                const double parts[] = {6.01, 6.01, 8.0};
                for (int k = 0; k < 3; ++k) {
                    centre.paramByName(QStringLiteral("x")).value = base + 3 * p + k;
                    centre.paramByName(QStringLiteral("l")).value = l;
                    centre.paramByName(QStringLiteral("v")).value = parts[k];
                    centre.paramByName(QStringLiteral("c")).value = 91001 + k;
                    centre.execute();
                }
            }
            tran.commit();
        }
        {
            TransactionScope tran(con);
            con.execute(QStringLiteral("update _Document set IsConfirmat = 1, NumarDocument = 'FS-RAW' where IdSpatiu = 1 "
                                       "and IdDocument = :d"),
                key);
            con.execute(QStringLiteral("insert into _C_ContareInAsteptare (IdSpatiu, IdDocument, Tip, External, DataCerere) "
                                       "values (1, :d, 'D', 0, :dt)"),
                key);
            con.execute(QStringLiteral("insert into _C_ContareInAsteptare (IdSpatiu, IdDocument, Tip, External, DataCerere) "
                                       "values (1, :d, 'F', 0, :dt)"),
                key);
            tran.commit();
        }
        state.PauseTiming();
        {
            TransactionScope tran(con);
            const QString lines = QStringLiteral("(select IdElemDocument from _ElemDocument where IdDocument = :d)");
            for (const char* table : {"_ElemDocumentXCentruCost", "_ElemDocumentEx", "_ElemDocumentFactura", "_ElemDocumentValoare",
                                      "_ElemDocumentMijlocFix"})
                con.execute(QStringLiteral("delete from %1 where IdElemDocument in %2").arg(QString::fromLatin1(table), lines), key);
            con.execute(QStringLiteral("delete from _ElemDocument where IdDocument = :d"), key);
            for (const char* table : {"_C_ContareInAsteptare", "_Factura", "_FacturaIn", "_DocumentEx", "_Document"})
                con.execute(QStringLiteral("delete from %1 where IdDocument = :d").arg(QString::fromLatin1(table)), key);
            tran.commit();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ServiceLines);
}

// The file of one invoice of 10,000 lines, one per product, from the
// supplier, as another program writes it.
QString importFile()
{
    QString text = QStringLiteral("Numar,Data,Partener,Produs,Cantitate,PretUnitar\n");
    for (int i = 0; i < ImportLines; ++i)
        text += QStringLiteral("IMP-1,01/03/2026,Furnizor,%1,2.5,10\n").arg(pv::bench::benchProductName(i + 1));
    return text;
}

// What the set-up, an earlier benchmark or an earlier repetition wrote and
// deleted, settled outside the timing: without it a timed commit now and
// then paid for checkpointing the write-ahead log of rows it did not write,
// which scattered the ratio by half. The import and its floor alike.
void settleImport(Connection& con) { pv::bench::settleWrites(con, {"_ElemDocument", "_Document"}); }

// The file read, checked and its lines put into a new supplier invoice,
// which is then saved, as the user ends an import: answers the saved
// invoice's id.
int importAndSave(Target& t, const QString& text, benchmark::State* state)
{
    if (state)
        state->PauseTiming();
    std::unique_ptr<TFBOFacturaIntrareAlte> bo(
        CreateByClassName<TFBOFacturaIntrareAlte>(QStringLiteral("TFBOFacturaIntrareAlte"), nullptr, QString()));
    bo->SetRightsLevel(2);
    bo->AddMaster();
    bo->Master()->post();
    if (state)
        state->ResumeTiming();
    TCsvImportData data;
    data.Prepare(bo->GetImportFields());
    QList<TCsvRecord> records = ReadCsvRecords(text);
    const QStringList header = records.takeFirst().Values;
    data.Process(records, [&](const QString& field) { return int(header.indexOf(field)); });
    bo->ImportRecords(data.Note(), data.ElemNote(), data.ElemXCentru());
    if (bo->Detail()->recordCount() != ImportLines)
        throw std::runtime_error(QStringLiteral("%1 lines of %2, %3 errors")
                                     .arg(bo->Detail()->recordCount())
                                     .arg(ImportLines)
                                     .arg(data.Errors().size())
                                     .toStdString());
    bo->Save();
    const int id = bo->CurrentIdDocument();
    if (state)
        state->PauseTiming();
    bo.reset();
    if (t.con->scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = :d"), params({{QStringLiteral("d"), id}}))
            .toInt() != ImportLines)
        throw std::runtime_error("the imported invoice was not saved whole");
    if (state)
        state->ResumeTiming();
    return id;
}

void deleteInvoice(Connection& con, int id)
{
    Params key;
    key.set(QStringLiteral("@IdSpatiu"), 1);
    key.set(QStringLiteral("@IdDocument"), id);
    TransactionScope tran(con);
    con.callProcedure(QStringLiteral("_DeleteDocument"), key);
    tran.commit();
}

void importInvoice(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    const QString text = importFile();
    settleImport(*t->con);
    for (auto _ : state) {
        try {
            const int id = importAndSave(*t, text, &state);
            state.PauseTiming();
            deleteInvoice(*t->con, id);
            settleImport(*t->con);
            state.ResumeTiming();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * ImportLines);
}

// The rows of one table a saved import wrote.
struct WrittenRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

qint64 rowCount(Connection& con, const QString& table)
{
    return con.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

// The rows an import and its save write, taken from one import saved and
// deleted again before the timing: those of the invoice's own tables and
// of its lines' tables. Every table whose rows grew by the save is one of
// them, or the floor would not write what the import writes.
std::vector<WrittenRows> rowsOfImport(Target& t, int& id)
{
    Connection& con = *t.con;
    const QStringList documentTables{QStringLiteral("_Document"), QStringLiteral("_DocumentEx"), QStringLiteral("_Factura"),
                                     QStringLiteral("_FacturaIn"), QStringLiteral("_C_DocXDocument"),
                                     QStringLiteral("_C_ContareInAsteptare")};
    const QStringList lineTables{QStringLiteral("_ElemDocument"), QStringLiteral("_ElemDocumentEx"),
                                 QStringLiteral("_ElemDocumentFactura"), QStringLiteral("_ElemDocumentValoare"),
                                 QStringLiteral("_ElemDocumentMijlocFix"), QStringLiteral("_ElemDocumentXCentruCost")};
    QHash<QString, qint64> before;
    const QStringList all = con.database().tables();
    for (const QString& table : all)
        before.insert(table.toLower(), rowCount(con, table));
    useConnection(t);
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    id = importAndSave(t, importFile(), nullptr);
    const Params key = params({{QStringLiteral("d"), id}});
    std::vector<WrittenRows> out;
    QSet<QString> taken;
    auto take = [&](const QString& table, const QString& where) {
        const ResultSet rs = con.select(QStringLiteral("select * from %1 where %2").arg(table, where), key);
        taken.insert(table.toLower());
        if (rs.rows.isEmpty())
            return;
        WrittenRows w;
        w.table = table;
        for (const auto& c : rs.columns)
            w.columns << c.name;
        for (const auto& r : rs.rows)
            w.rows.append(QVariantList(r.cbegin(), r.cend()));
        out.push_back(std::move(w));
    };
    for (const QString& table : documentTables)
        take(table, QStringLiteral("IdDocument = :d"));
    for (const QString& table : lineTables)
        take(table, QStringLiteral("IdElemDocument in (select IdElemDocument from _ElemDocument where IdDocument = :d)"));
    // The id counters are not the import's rows (a counter's row is made
    // the first time it is taken).
    taken.insert(QStringLiteral("_counter"));
    QString other;
    for (const QString& table : all)
        if (rowCount(con, table) > before.value(table.toLower()) && !taken.contains(table.toLower()))
            other = table;
    deleteInvoice(con, id);
    if (!other.isEmpty())
        throw std::runtime_error(QString(QStringLiteral("the import also writes ") + other).toStdString());
    return out;
}

// The floor of the import: the rows it writes, made before the timing,
// written in one transaction, each table's rows as one batch
// (Connection::insertRows: COPY on PostgreSQL, one prepared insert on
// SQLite); deleted again afterwards (not timed).
void importRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    std::vector<WrittenRows> written;
    int id = 0;
    try {
        written = rowsOfImport(*t, id);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    settleImport(con);
    for (auto _ : state) {
        TransactionScope tran(con);
        for (const WrittenRows& w : written)
            con.insertRows(w.table, w.columns, w.rows);
        tran.commit();
        state.PauseTiming();
        deleteInvoice(con, id);
        settleImport(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ImportLines);
}

// An order of the first offer supplier: its valid offers opened (every
// product and band with the best other offer), every row read.
void offersLookup(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    std::unique_ptr<TFBOComandaFurnizor> bo(
        CreateByClassName<TFBOComandaFurnizor>(QStringLiteral("TFBOComandaFurnizor"), nullptr, QString()));
    bo->SetRightsLevel(2);
    bo->AddMaster();
    bo->Master()->fieldByName(QStringLiteral("IdFurnizor"))->setAsInteger(FirstOfferSupplier);
    qint64 cheaper = 0;
    for (auto _ : state) {
        bo->OpenOffers();
        ds::DataSet* offers = bo->Offers();
        cheaper = 0;
        for (offers->first(); !offers->eof(); offers->next())
            cheaper += offers->fieldByName(QStringLiteral("IsMaiBun"))->asInteger();
        if (offers->recordCount() != OfferProducts * OfferBands) {
            state.SkipWithError(QStringLiteral("%1 offer rows").arg(offers->recordCount()).toStdString().c_str());
            break;
        }
    }
    state.counters["cheaper"] = double(cheaper);
    state.SetItemsProcessed(state.iterations() * OfferSuppliers * OfferProducts * OfferBands);
}

// The floor: every valid band with its offer's supplier and period, read raw.
void offersRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pv::bench::rawRead(
            *t->con, QStringLiteral("select E.IdProdus, E.CantitateMin, E.CantitateMax, E.Pret, O.IdFurnizor, O.DeLa, O.PanaLa "
                                    "from _ElemOfertaFurnizor E inner join _OfertaFurnizor O on O.IdSpatiu = E.IdSpatiu "
                                    "and O.IdOfertaFurnizor = E.IdOfertaFurnizor where O.IsConfirmata = 1 and O.IsAnulata = 0")));
    state.SetItemsProcessed(state.iterations() * OfferSuppliers * OfferProducts * OfferBands);
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Invoice1000/SaveConfirmUnconfirm", invoiceUntyped);
    reg("Invoice1000/TypedSavedConfirmedUnconfirmed", invoice);
    reg("Invoice1000/RawWrites", invoiceRaw);
    reg("Invoice1000/TypedOnly", invoiceTyped);
    reg("Invoice1000/TypedAndSaved", invoiceSaved);
    reg("Import10000/InvoiceCsv", importInvoice);
    reg("Import10000/RawInsert", importRaw);
    reg("ServiceInvoice500x3/SaveConfirm", serviceInvoice);
    reg("ServiceInvoice500x3/RawWrites", serviceInvoiceRaw);
    reg("Offers100k/OrderLookup", offersLookup);
    reg("Offers100k/RawRead", offersRaw);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv,
        [] {
            RegisterFrameworkDocumentsClasses();
            pv::RegisterPurchasingClasses();
            RescanResources();
            RegisterKind(QStringLiteral("TFBODocBenchFacturaFurnizor"), QStringLiteral("TFBODocIn"));
        },
        QStringLiteral("pv_bench_purchasing"), "bench_purchasing",
        [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            UnregisterCounterService(&targets);
            targets.clear();
        });
}
