// The chart of accounts inside the database: the analytics flags and the
// levels of the tree, deleting an account with what hangs on it, aligning
// the IFRS chart with the statutory one and moving a parent's entries to a
// new child.
#include "ledger/database/AccountProcedures.h"

#include "ledger/database/PeriodProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Procedures.h"

namespace pv::ledger {

using namespace pv::db;

namespace {

const char* const ChartTables[] = {"_C_Account", "_C_AccountIFRS"};

// The table that holds an account, or an empty text when none does.
QString tableOfAccount(Connection& con, const QVariant& idAccount)
{
    for (const char* t : ChartTables) {
        const QString table = QString::fromLatin1(t);
        if (!con.scalar(QStringLiteral("select IdAccount from %1 where IdAccount = :id").arg(table),
                    params({{QStringLiteral("id"), idAccount}}))
                 .isNull())
            return table;
    }
    return {};
}

// Recomputes HasAnalitics (1 for an account with children) and Level (1 for
// a top account, the parent's plus one below it) of one chart. A parent
// chain that loops never reaches a top account: its accounts keep the level
// they had, and the loop is refused by _C_CheckAccountParent before it can
// be saved.
void recomputeChart(Connection& con, const QString& table)
{
    con.execute(QStringLiteral("update %1 set HasAnalitics = case when exists (select 1 from %1 C "
                               "where C.IdParent = %1.IdAccount and C.IdAccount <> %1.IdAccount) then 1 else 0 end")
                    .arg(table));
    con.execute(QStringLiteral("update %1 set Level = 1 where (IdParent is null or IdParent = 0 "
                               "or not exists (select 1 from %1 P where P.IdAccount = %1.IdParent)) "
                               "and (Level is null or Level <> 1)")
                    .arg(table));
    // Each round settles one more level of the tree.
    for (int round = 0; round < 64; ++round) {
        const int changed = con.execute(
            QStringLiteral("update %1 set Level = (select P.Level + 1 from %1 P where P.IdAccount = %1.IdParent) "
                           "where IdParent is not null and IdParent <> 0 "
                           "and exists (select 1 from %1 P where P.IdAccount = %1.IdParent and P.Level is not null "
                           "and (%1.Level is null or %1.Level <> P.Level + 1))")
                .arg(table));
        if (changed <= 0)
            break;
    }
}

void doHasAnalitics(ProcCall& call)
{
    for (const char* t : ChartTables)
        recomputeChart(call.connection(), QString::fromLatin1(t));
    // Every save of the chart ends here: its stamp tells the posting that
    // the account ids it keeps per template may have changed.
    pv::database::procedures::takeIds(call.connection(), QString::fromLatin1(ChartStampCounter), 1);
}

// _C_CheckAccountParent: refuses a parent that is the account itself or one
// of its analytic accounts (the tree would loop and lose its top).
void checkAccountParent(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 id = call.inInt(QStringLiteral("@IdAccount"));
    qint64 parent = call.inInt(QStringLiteral("@IdParent"));
    const QString table = tableOfAccount(con, parent);
    for (int depth = 0; parent != 0 && !table.isEmpty() && depth < 1000; ++depth) {
        if (parent == id)
            throw DbError(QStringLiteral("Contul parinte nu poate fi chiar contul sau unul din conturile lui "
                                         "analitice!"));
        parent = con.scalar(QStringLiteral("select coalesce(IdParent, 0) from %1 where IdAccount = :id").arg(table),
                        params({{QStringLiteral("id"), parent}}))
                     .toLongLong();
    }
}

// _C_Account_Delete: removes what hangs on the account (its settings, its
// validity periods, its revaluation row, its IFRS twin's link). An account
// that still has analytic accounts is refused: they would lose their parent.
void accountDelete(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdAccount"));
    const Params key = params({{QStringLiteral("id"), id}});
    for (const char* t : ChartTables) {
        if (!con.scalar(QStringLiteral("select 1 from %1 where IdParent = :id and IdAccount <> :id limit 1")
                            .arg(QString::fromLatin1(t)),
                    key)
                 .isNull())
            throw DbError(QStringLiteral("Contul are conturi analitice si nu poate fi sters!"));
    }
    for (const char* sql : {"delete from _C_AccountXTipCentruCost where IdAccount = :id",
             "delete from _C_AccountXCentruCost where IdAccount = :id",
             "delete from _C_AccountXAttribute where IdAccount = :id",
             "delete from _C_AccountXAccount where IdContPrincipal = :id",
             "delete from _C_Account_Valability where IdAccount = :id",
             "delete from _C_Account_Attribute where IdAccount = :id"})
        con.execute(QString::fromLatin1(sql), key);
    // Revaluation rows of other accounts that name it lose the account.
    con.execute(QStringLiteral("update _C_AccountXAccount set IdContDebit = null where IdContDebit = :id"), key);
    con.execute(QStringLiteral("update _C_AccountXAccount set IdContCredit = null where IdContCredit = :id"), key);
}

QVariant nextId(Connection& con, const QString& counter)
{
    Params p;
    p.set(QStringLiteral("@Nume"), counter);
    p.set(QStringLiteral("@NextId"), QVariant());
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

// _C_SincronizareIFRS: every statutory account has an IFRS account of the
// same symbol, with the statutory name, type, classification and flags, and
// the parent of the same symbol. IFRS accounts of their own are kept.
void syncIFRS(ProcCall& call)
{
    Connection& con = call.connection();
    const ResultSet missing = con.select(QStringLiteral(
        "select A.IdAccount from _C_Account A "
        "where not exists (select 1 from _C_AccountIFRS I where I.Symbol = A.Symbol) order by A.Symbol"));
    for (const auto& row : missing.rows) {
        con.execute(QStringLiteral("insert into _C_AccountIFRS (IdAccount, IdAccountSystem, IdParent, Name, Type, "
                                   "IdClassification, Symbol, Level, HasAnalitics, HasCostCenter, IdValuta, "
                                   "HasPartner, IsCant, IdJurnal, SymbolEx, IsReev) "
                                   "select :NewId, 1, null, Name, Type, IdClassification, Symbol, Level, 0, "
                                   "HasCostCenter, IdValuta, HasPartner, IsCant, IdJurnal, SymbolEx, IsReev "
                                   "from _C_Account where IdAccount = :IdAccount"),
            params({{QStringLiteral("NewId"), nextId(con, QStringLiteral("Account"))},
                {QStringLiteral("IdAccount"), row[0]}}));
    }
    con.execute(QStringLiteral(
        "update _C_AccountIFRS set "
        "Name = (select A.Name from _C_Account A where A.Symbol = _C_AccountIFRS.Symbol), "
        "Type = (select A.Type from _C_Account A where A.Symbol = _C_AccountIFRS.Symbol), "
        "IdClassification = (select A.IdClassification from _C_Account A where A.Symbol = _C_AccountIFRS.Symbol), "
        "HasCostCenter = (select A.HasCostCenter from _C_Account A where A.Symbol = _C_AccountIFRS.Symbol), "
        "HasPartner = (select A.HasPartner from _C_Account A where A.Symbol = _C_AccountIFRS.Symbol), "
        "IsCant = (select A.IsCant from _C_Account A where A.Symbol = _C_AccountIFRS.Symbol), "
        "IdParent = (select PI.IdAccount from _C_Account A inner join _C_Account P on P.IdAccount = A.IdParent "
        "            inner join _C_AccountIFRS PI on PI.Symbol = P.Symbol where A.Symbol = _C_AccountIFRS.Symbol) "
        "where exists (select 1 from _C_Account A where A.Symbol = _C_AccountIFRS.Symbol)"));
    recomputeChart(con, QStringLiteral("_C_AccountIFRS"));
}

// The charts in which `to` is an analytic account of `from` (0 statutory,
// 1 IFRS). The two charts number their accounts apart, so the same pair of
// ids may name accounts of both.
QList<int> chartsOfTransfer(Connection& con, const QVariant& from, const QVariant& to)
{
    QList<int> charts;
    for (int system = 0; system < 2; ++system)
        if (!con.scalar(QStringLiteral("select 1 from %1 where IdAccount = :t and IdParent = :f")
                            .arg(QString::fromLatin1(ChartTables[system])),
                        params({{QStringLiteral("f"), from}, {QStringLiteral("t"), to}}))
                 .isNull())
            charts.append(system);
    return charts;
}

// Moves the parent's balance rows of one chart to the child. A row the
// child already has for the same key takes the parent's amounts added to
// its own; the other rows change account.
void moveBalanceRows(Connection& con, const QString& table, const QStringList& key, const QStringList& amounts,
                     const Params& p)
{
    if (!con.tableExists(table))
        return;
    QStringList sameKey;
    for (const QString& k : key)
        sameKey << QStringLiteral("P.%1 = %2.%1").arg(k, table);
    const QString parentRow = QStringLiteral("select 1 from %1 P where P.IdAccount = :f and P.IdAccountSystem = :sys "
                                             "and %2")
                                  .arg(table, sameKey.join(QStringLiteral(" and ")));
    QStringList sums;
    for (const QString& a : amounts)
        sums << QStringLiteral("%1 = %1 + (select P.%1 from %2 P where P.IdAccount = :f and P.IdAccountSystem = :sys "
                               "and %3)")
                    .arg(a, table, sameKey.join(QStringLiteral(" and ")));
    con.execute(QStringLiteral("update %1 set %2 where IdAccount = :t and IdAccountSystem = :sys and exists (%3)")
                    .arg(table, sums.join(QStringLiteral(", ")), parentRow),
                p);
    QStringList childKey;
    for (const QString& k : key)
        childKey << QStringLiteral("C.%1 = %2.%1").arg(k, table);
    con.execute(QStringLiteral("delete from %1 where IdAccount = :f and IdAccountSystem = :sys and exists (select 1 "
                               "from %1 C where C.IdAccount = :t and C.IdAccountSystem = :sys and %2)")
                    .arg(table, childKey.join(QStringLiteral(" and "))),
                p);
    con.execute(QStringLiteral("update %1 set IdAccount = :t where IdAccount = :f and IdAccountSystem = :sys").arg(table),
                p);
}

// _C_TransferCont: the entries of a parent account move to its analytic
// account, within the chart the two belong to: the note lines of that
// chart's notes on either side, their cost-centre split and attributes, and
// the balances of the periods (per account, and per partner and currency),
// where those tables exist. `@IdAccountSystem` names the chart; without it
// the chart is the one where the child hangs under the parent.
void transferCont(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant from = call.in(QStringLiteral("@IdContFrom"));
    const QVariant to = call.in(QStringLiteral("@IdContTo"));
    const QVariant system = call.in(QStringLiteral("@IdAccountSystem"));
    if (from.isNull() || to.isNull() || from.toLongLong() == 0 || from.toLongLong() == to.toLongLong())
        throw DbError(QStringLiteral("Contul nu are cont parinte!"));
    QList<int> charts = chartsOfTransfer(con, from, to);
    if (!system.isNull()) {
        const int wanted = system.toInt() == 0 ? 0 : 1;
        charts = charts.contains(wanted) ? QList<int>{wanted} : QList<int>{};
    }
    if (charts.isEmpty())
        throw DbError(QStringLiteral("Contul nu are cont parinte!"));
    if (charts.size() > 1)
        throw DbError(QStringLiteral("Alegeti planul de conturi (RAS sau IFRS) al transferului!"));
    const Params p = params({{QStringLiteral("f"), from}, {QStringLiteral("t"), to}, {QStringLiteral("sys"), charts[0]}});
    // Nothing of a closed month moves: neither the lines of its notes nor
    // its balances, whoever asks.
    const QString refused =
        QStringLiteral("Perioada financiara este inchisa! Soldurile si rulajele contului parinte nu se pot prelua.");
    RefuseNotesOfClosedMonths(con,
        QStringLiteral("coalesce(N.IdAccountSystem, 0) = :sys and exists (select 1 from _C_AccountingNoteDetail L "
                       "where L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
                       "and (L.IdDebitAccount = :f or L.IdCreditAccount = :f))"),
        p, refused);
    if (con.tableExists(QStringLiteral("_C_Account_Balance_All"))
        && !con.scalar(QStringLiteral("select 1 from _C_Account_Balance_All B inner join _C_AccountPeriod P "
                                      "on P.IdAccountPeriod = B.IdAccountPeriod where B.IdAccount = :f "
                                      "and B.IdAccountSystem = :sys and (case when :sys = 0 then "
                                      "case when P.State = 0 then 1 else 0 end else coalesce(P.IsIFRSClosed, 0) end) = 1 "
                                      "limit 1"),
                       p)
                .isNull())
        throw DbError(refused);
    // A note line belongs to the chart of its note.
    const QString noteOfChart = QStringLiteral(
        "exists (select 1 from _C_AccountingNote_All N where N.IdSpatiu = %1.IdSpatiu and N.IdAccountingNote = "
        "%1.IdAccountingNote and coalesce(N.IdAccountSystem, 0) = :sys)");
    const QString lineOfChart = QStringLiteral(
        "exists (select 1 from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
        "and N.IdAccountingNote = L.IdAccountingNote where L.IdSpatiu = %1.IdSpatiu and L.IdAccountingNoteDetail = "
        "%1.IdAccountingNoteDetail and coalesce(N.IdAccountSystem, 0) = :sys)");
    struct Column {
        const char* table;
        const char* column;
        const QString& chart;
    };
    const Column columns[] = {{"_C_AccountingNoteDetail", "IdDebitAccount", noteOfChart},
        {"_C_AccountingNoteDetail", "IdCreditAccount", noteOfChart},
        {"_C_AccountingNoteDetailXCentruCost", "IdAccount", lineOfChart},
        {"_C_AccountingNoteDetailXAttribute", "IdAccount", lineOfChart}};
    for (const Column& c : columns) {
        const QString table = QString::fromLatin1(c.table);
        if (!con.tableExists(table))
            continue;
        con.execute(QStringLiteral("update %1 set %2 = :t where %2 = :f and %3")
                        .arg(table, QString::fromLatin1(c.column), c.chart.arg(table)),
            p);
    }
    const QStringList lei = {QStringLiteral("InitialDebitBalance"), QStringLiteral("InitialCreditBalance"),
        QStringLiteral("DebitMovement"), QStringLiteral("CreditMovement"), QStringLiteral("FinalDebitBalance"),
        QStringLiteral("FinalCreditBalance")};
    QStringList all = lei;
    for (const QString& a : lei)
        all << a + QStringLiteral("Valuta");
    // The partner and currency rows are the parent's own amounts: they move.
    // The per-account rows are sums (the parent's include the child's): the
    // months whose rows moved are summed again, so the parent keeps its
    // balance and the child counts once.
    moveBalanceRows(con, QStringLiteral("_C_Account_Balance_All"),
        {QStringLiteral("IdAccountPeriod"), QStringLiteral("IdValuta"), QStringLiteral("IdPartener")}, all, p);
    // A row that took the parent's amounts on top of its own is netted
    // again: its closing amounts stand on one side.
    for (const char* suffix : {"", "Valuta"}) {
        const QString d = QStringLiteral("FinalDebitBalance") + QLatin1String(suffix);
        const QString c = QStringLiteral("FinalCreditBalance") + QLatin1String(suffix);
        con.execute(QStringLiteral("update _C_Account_Balance_All set %1 = case when %1 > %2 then %1 - %2 else 0 end, "
                                   "%2 = case when %2 > %1 then %2 - %1 else 0 end "
                                   "where IdAccountSystem = :sys and IdAccount = :t and %1 <> 0 and %2 <> 0")
                        .arg(d, c),
            p);
    }
    const ResultSet months = con.select(QStringLiteral("select distinct IdAccountPeriod from _C_Account_Balance_All "
                                                       "where IdAccountSystem = :sys and IdAccount = :t"),
        p);
    for (const auto& m : months.rows)
        RecomputeAccountBalances(con, m[0].toInt(), charts[0] == 0 ? BalanceChart::Statutory : BalanceChart::IFRS);
}

} // namespace

void registerAccountProcedures()
{
    using pv::database::procedures::def;
    using pv::database::procedures::in;
    ProcedureRegistry& r = ProcedureRegistry::instance();
    r.add(def("_C_DoHasAnalitics", {}, doHasAnalitics));
    r.add(def("_C_CheckAccountParent", {in("@IdAccount", FieldType::Integer), in("@IdParent", FieldType::Integer)},
        checkAccountParent));
    r.add(def("_C_Account_Delete", {in("@IdAccount", FieldType::Integer)}, accountDelete));
    r.add(def("_C_SincronizareIFRS", {}, syncIFRS));
    r.add(def(
        "_C_TransferCont", {in("@IdContFrom", FieldType::Integer), in("@IdContTo", FieldType::Integer),
                               in("@IdAccountSystem", FieldType::Integer)},
        transferCont));
}

} // namespace pv::ledger
