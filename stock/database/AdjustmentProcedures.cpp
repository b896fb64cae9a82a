// The database side of the stock adjustment reports, consumption vouchers
// and notes: the stock lists and stock-outs their pickers run, and the
// posting procedures their confirmation runs. Every one stands on the
// stock model of the documents (docs/stock-model.md): a list is the model's
// list (with the columns a kind shows besides), a stock-out the model's
// reservation, a posting procedure the model's stock out, transfer or entry.
#include "stock/database/StockProcedureGroups.h"

#include <QHash>
#include <QSet>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/StockModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv::stock {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
namespace model = pv::documents::stock;

namespace {

db::Params documentKey(ProcCall& call)
{
    return params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
}

// Runs the body of another registered procedure with this call's
// parameters (both take the same ones).
void runAs(const QString& name, ProcCall& call)
{
    const db::ProcedureDef* def = ProcedureRegistry::instance().findBelow(name);
    if (!def)
        def = ProcedureRegistry::instance().find(name);
    if (!def)
        throw DbError(QStringLiteral("Procedura %1 nu exista!").arg(name));
    def->body(call);
}

// A confirmed document's own check before its stock moves: it must exist
// and be confirmed in this transaction.
void requireConfirmed(ProcCall& call)
{
    pv::database::procedures::requireConfirmedDocument(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")),
                                                   call.inInt(QStringLiteral("@IdDocument")));
}

// ------------------------------------------------------------------ stock lists

// The columns a kind's picker shows besides the model's, read for every
// entry on hand in one statement and joined by the entry.
enum Extra { Descriere = 1, Responsabil = 2, Origine = 4 };

void addExtraColumns(Connection& con, db::ResultSet& rs, int extras)
{
    const int entryColumn = rs.columnIndex(QStringLiteral("IdElemTranOrig"));
    const int raftColumn = rs.columnIndex(QStringLiteral("IdRaft"));
    QList<QPair<QString, int>> added;
    if (extras & Descriere)
        added << qMakePair(QStringLiteral("Descriere"), 1000);
    if (extras & Responsabil)
        added << qMakePair(QStringLiteral("Responsabil"), 100);
    if (extras & Origine)
        added << qMakePair(QStringLiteral("TipDocument"), 100) << qMakePair(QStringLiteral("NumarDocument"), 200);
    for (const auto& [name, size] : added)
        rs.columns.append({name, FieldType::String, size});
    QHash<qint64, QVector<QVariant>> byEntry;
    if (!rs.isEmpty() && (extras & (Descriere | Origine)))
        for (const auto& r : con.select(QStringLiteral(
                                            "select ET.IdElemTran, ED.Descriere, D.Descriere, D.NumarDocument "
                                            "from _ElemTranzactie ET inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu "
                                            "and ES.IdElemTran = ET.IdElemTran "
                                            "left join _ElemDocument ED on ED.IdSpatiu = ET.IdSpatiu "
                                            "and ED.IdElemDocument = ET.IdElemDocument "
                                            "left join _Document D on D.IdSpatiu = ET.IdSpatiu and D.IdDocument = ET.IdDocument "
                                            "where ES.CantUV > 0"))
                                 .rows)
            byEntry.insert(r[0].toLongLong(), r);
    QHash<qint64, QString> persons;
    if (!rs.isEmpty() && (extras & Responsabil))
        for (const auto& r : con.select(QStringLiteral("select IdPersoana, Nume from _Persoana")).rows)
            persons.insert(r[0].toLongLong(), r[1].toString());
    for (auto& row : rs.rows) {
        const QVector<QVariant> entry = byEntry.value(row[entryColumn].toLongLong(), QVector<QVariant>(4));
        if (extras & Descriere)
            row.append(entry[1]);
        if (extras & Responsabil)
            row.append(row[raftColumn].isNull() ? QVariant() : QVariant(persons.value(row[raftColumn].toLongLong())));
        if (extras & Origine)
            row << entry[2] << entry[3];
    }
}

// A list of the model under `name`, with the kind's own standing over it
// (its body reaches the model's through findBelow).
void registerListOver(const QString& name, std::function<void(ProcCall&)> body)
{
    model::registerStockList(name, model::StockRules());
    db::ProcedureDef over = *ProcedureRegistry::instance().findBelow(name);
    over.body = std::move(body);
    ProcedureRegistry::instance().addOver(over);
}

// The model's list with a negative location (the fixed heads of the
// damaged-goods voucher and the move report) listing every location, and
// the extra columns added.
void registerListWithExtras(const QString& name, int extras)
{
    registerListOver(name, [name, extras](ProcCall& call) {
        if (!call.isNull(QStringLiteral("@IdGestiune")) && call.inInt(QStringLiteral("@IdGestiune")) < 0)
            call.setOut(QStringLiteral("@IdGestiune"), QVariant());
        ProcedureRegistry::instance().findBelow(name)->body(call);
        db::ResultSet rs = call.takeResult();
        addExtraColumns(call.connection(), rs, extras);
        call.setResult(std::move(rs));
    });
}

// _StocGrupat: the stock of a location by product and cell, without
// batches: the model's list of entries, summed per product, location and
// cell and valued at the weighted cost of the entries, with the product's
// sale price and the margin over cost.
void groupEntries(ProcCall& call)
{
    ProcedureRegistry::instance().findBelow(QStringLiteral("_StocGrupat"))->body(call);
    const db::ResultSet entries = call.takeResult();
    auto column = [&entries](const char* name) { return entries.columnIndex(QString::fromLatin1(name)); };
    const int produs = column("IdProdus"), nume = column("Produs"), gestiune = column("IdGestiune"),
              numeGestiune = column("Gestiune"), celula = column("IdCelula"), numeCelula = column("Celula"),
              cant = column("CantUV"), cost = column("Cost"), pret = column("PretVanzare");
    auto money = [](const QVariant& v) {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>()
                                                            : Money::parse(v.toString()).value_or(Money());
    };
    struct Group {
        QVector<QVariant> head;
        Money quantity, value;
    };
    QList<Group> groups;
    QHash<QString, int> index;
    for (const auto& r : entries.rows) {
        const QString key = r[produs].toString() + QLatin1Char('/') + r[gestiune].toString() + QLatin1Char('/')
                            + r[celula].toString();
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, int(groups.size()));
            groups.append({{r[produs], r[nume], r[gestiune], r[numeGestiune], r[celula], r[numeCelula], r[pret]}, {}, {}});
        }
        Group& g = groups[*it];
        const Money q = money(r[cant]);
        g.quantity += q;
        g.value += q * money(r[cost]);
    }
    db::ResultSet rs;
    for (const auto& [n, t] : QList<QPair<const char*, FieldType>>{
             {"IdProdus", FieldType::Integer}, {"Produs", FieldType::String}, {"IdGestiune", FieldType::Integer},
             {"Gestiune", FieldType::String},  {"IdCelula", FieldType::Integer}, {"Celula", FieldType::String},
             {"CantUV", FieldType::Money},     {"Cost", FieldType::Money},      {"PretVanzare", FieldType::Money},
             {"Adaos", FieldType::Money}})
        rs.columns.append({QString::fromLatin1(n), t, t == FieldType::String ? 100 : 0});
    for (const Group& g : groups) {
        const Money unit = g.quantity > Money() ? (g.value / g.quantity).rounded(4) : Money();
        rs.rows.append({g.head[0], g.head[1], g.head[2], g.head[3], g.head[4], g.head[5], QVariant::fromValue(g.quantity),
                        QVariant::fromValue(unit), g.head[6], QVariant::fromValue(money(g.head[6]) - unit)});
    }
    call.setResult(std::move(rs));
}

// ------------------------------------------------------------------ posting procedures

// A move that leaves the goods in stock (another batch, product, location,
// cell or responsible person): the model's transfer.
void transferPosting(ProcCall& call)
{
    requireConfirmed(call);
    runAs(QStringLiteral("_DoStocTransfer"), call);
}

// _DoTranDocPVDeteriorare: the damaged goods stay in the inventory records,
// in the keeping of the voucher's receiver (each line's IdRaft): the picked
// entries move to that responsible person.
void damagedGoodsPosting(ProcCall& call)
{
    requireConfirmed(call);
    call.connection().execute(
        QStringLiteral("insert into _ElemPV (IdSpatiu, IdElemDocument, IdRaftNou) "
                       "select IdSpatiu, IdElemDocument, IdRaft from _ElemDocument where IdSpatiu = :s and IdDocument = :d "
                       "on conflict (IdSpatiu, IdElemDocument) do update set IdRaftNou = excluded.IdRaftNou"),
        documentKey(call));
    runAs(QStringLiteral("_DoStocTransfer"), call);
}

// _DoStocTranInD: the composition's product ('D' line) comes in at what its
// components ('S' lines, taken out by _DoTranDocD) cost.
void compositionEntry(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = documentKey(call);
    const db::ResultSet dest = con.select(
        QStringLiteral("select IdElemDocument, Cant from _ElemDocument where IdSpatiu = :s and IdDocument = :d "
                       "and MotivDif = 'D'"),
        key);
    if (dest.rowCount() != 1)
        throw DbError(QStringLiteral("Alegeti produsul destinatie !"));
    const QVariant taken = con.scalar(
        QStringLiteral("select coalesce(sum(ET.CostV), 0) from _ElemTranzactie ET inner join _ElemDocument ED "
                       "on ED.IdSpatiu = ET.IdSpatiu and ED.IdElemDocument = ET.IdElemDocument "
                       "where ET.IdSpatiu = :s and ET.IdDocument = :d and ET.Sens = -1 and ED.MotivDif = 'S'"),
        key);
    auto money = [](const QVariant& v) {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>()
                                                            : Money::parse(v.toString()).value_or(Money());
    };
    const Money quantity = money(dest.rows[0][1]);
    if (quantity <= Money())
        throw DbError(QStringLiteral("Introduceti cantitatea produsului destinatie!"));
    model::addLineEntry(con, key.value(QStringLiteral("s")).toLongLong(), key.value(QStringLiteral("d")).toLongLong(),
                        dest.rows[0][0].toLongLong(), (money(taken) / quantity).rounded(4));
}

// _C_ContarePVMutareGestiune: the location change's posting is the
// documents' posting of its kind.
void locationChangeNote(ProcCall& call)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    p.set(QStringLiteral("@Tip"), call.isNull(QStringLiteral("@Tip")) ? QStringLiteral("D") : call.inString(QStringLiteral("@Tip")));
    p.set(QStringLiteral("@External"), call.in(QStringLiteral("@External")));
    call.connection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}

// _CheckObiectInventar, over the documents' own: a stock line is an
// inventory object when its product is kept on an inventory-object account
// (303...), and its expense may then be spread over months too.
void registerInventoryObjectCheck()
{
    const QString name = QStringLiteral("_CheckObiectInventar");
    db::ProcedureDef over = def("_CheckObiectInventar",
                                {in("@IdSpatiu", FieldType::Integer), in("@IdElemDocument", FieldType::Integer),
                                 {QStringLiteral("@Rezultat"), FieldType::Integer, ParamDirection::Output, 0, {}}},
                                {});
    over.body = [name](ProcCall& call) {
        if (const db::ProcedureDef* below = ProcedureRegistry::instance().findBelow(name)) {
            below->body(call);
            if (call.in(QStringLiteral("@Rezultat")).toInt() == 1)
                return;
        }
        const QVariant account = call.connection().scalar(
            QStringLiteral("select PC.Cont from _ElemDocument ED inner join _ProdusContare PC on PC.IdProdus = ED.IdProdus "
                           "and PC.IdTipContare = :t where ED.IdSpatiu = :s and ED.IdElemDocument = :l"),
            params({{QStringLiteral("t"), StockAccountPosting},
                    {QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                    {QStringLiteral("l"), call.inInt(QStringLiteral("@IdElemDocument"))}}));
        call.setOut(QStringLiteral("@Rezultat"), account.toString().trimmed().startsWith(QLatin1String("303")) ? 1 : 0);
    };
    ProcedureRegistry::instance().addOver(over);
}

} // namespace

void RegisterAdjustmentProcedures()
{
    auto& r = ProcedureRegistry::instance();
    const model::StockRules rules;
    // The lists: the model's, one per name the kinds' pickers run.
    QSet<QString> lists, outs;
    for (const AdjustmentKind& k : AdjustmentKinds()) {
        if (*k.stockList)
            lists.insert(QString::fromLatin1(k.stockList));
        if (*k.stockOut)
            outs.insert(QString::fromLatin1(k.stockOut));
    }
    const QHash<QString, int> extras{{QStringLiteral("_StocPVDeteriorare"), Descriere},
                                     {QStringLiteral("_StocPVOrdinMutare"), Descriere | Responsabil},
                                     {QStringLiteral("_StocPVGestiune"), Origine}};
    for (const QString& list : lists) {
        if (list == QLatin1String("_StocPVLotBBD"))
            continue; // the model's own default list
        if (list == QLatin1String("_StocGrupat"))
            registerListOver(list, groupEntries);
        else if (extras.contains(list))
            registerListWithExtras(list, extras.value(list));
        else
            model::registerStockList(list, rules);
    }
    // The stock-outs: each reserves the line's whole quantity or refuses.
    for (const QString& out : outs)
        model::registerStockOut(out, rules);
    // The postings: what goes out of stock, what moves inside it.
    for (const char* name : {"_DoTranDocPVDistrugere", "_DoTranDocPVCorectieMinus", "_DoTranDocAvizMostre",
                             "_DoTranDocAvizProtocol", "_DoTranDocAvizIesire", "_DoTranDocD"})
        model::registerStockTranOut(QString::fromLatin1(name), rules);
    for (const char* name : {"_DoTranDocPVBBD", "_DoTranDocPVProdus", "_DoTranDocPVGestiune", "_DoTranDocPVOrdinMutare"})
        r.add(def(name, documentKeyParams(), transferPosting));
    r.add(def("_DoTranDocPVDeteriorare", documentKeyParams(), damagedGoodsPosting));
    r.add(def("_DoStocTranInD", documentKeyParams(), compositionEntry));
    r.add(def("_C_ContarePVMutareGestiune",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@Tip", FieldType::String, 16),
               in("@External", FieldType::Integer)},
              locationChangeNote));
    registerInventoryObjectCheck();
}

} // namespace pv::stock
