// The database side of cash desks: the opening balance of a desk's
// register, the chain of its registers' balances, the documents a register
// may take, and the demo desk with a register.
#include "cashbank/database/CashBankProcedureGroups.h"
#include "platform/db/RowAmount.h"

#include <QDateTime>

#include "cashbank/database/CashIds.h"
#include "database/Demo.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace cashdb {

// Turns a database value into the Money used for every sum and comparison below, so balances are
// compared as exact amounts rather than as raw variants.
Money cashAmountOf(const QVariant& v) { return pv::db::AmountOf(v); }

// Wraps an amount for a query parameter or a result row; the counterpart of cashAmountOf.
QVariant cashMoney(Money m) { return QVariant::fromValue(m); }

// Cuts the time off, leaving midnight of that day, so that a register dated on the asked day at
// midnight is neither before nor after it in the queries that compare with :Zi.
QDateTime cashDayOf(const QVariant& v) { return QDateTime(v.toDateTime().date(), QTime()); }

// Proposes the opening balance for a register of the desk on the day given. The answer is one row,
// even for a desk without registers: the closing balance of the latest earlier register, and two
// 0/1 flags that tell whether the day falls out of order in the desk's history. It only reads; the
// chain itself is kept by valideazaSolduriCasa.
void getSoldInitialCasa(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params p = db::params({{QStringLiteral("Casa"), call.in(QStringLiteral("@IdCasa"))},
                                     {QStringLiteral("Zi"), cashDayOf(call.in(QStringLiteral("@Data")))}});
    // Shared tail of the three queries, so that the balance and both flags look at the same
    // registers: those of this desk, cancelled ones left out. A null IsAnulat counts as not
    // cancelled.
    const QString registers = QStringLiteral("from _C_RegistruCasa R inner join _DocumentFinanciarMaster M "
                                             "on M.IdSpatiu = R.IdSpatiu and M.IdDocumentFinanciarMaster = R.IdDocumentFinanciarMaster "
                                             "where R.IdCasa = :Casa and coalesce(M.IsAnulat, 0) = 0 ");
    const db::ResultSet before =
        con.select(QStringLiteral("select R.SoldFinal ") + registers + QStringLiteral("and M.Data < :Zi order by M.Data desc limit 1"), p);
    // Set when an earlier register is still open, which means the proposed opening may yet change.
    // A null IsFinalizat counts as open. The comparison is stored as an int because the result
    // column is an Integer.
    const int older =
        con.scalar(QStringLiteral("select count(*) ") + registers + QStringLiteral("and M.Data < :Zi and coalesce(M.IsFinalizat, 0) = 0"), p)
            .toInt() > 0;
    // Set when a later register is already finalised: a register put in before it can shift that
    // one's opening balance.
    const int newer =
        con.scalar(QStringLiteral("select count(*) ") + registers + QStringLiteral("and M.Data > :Zi and M.IsFinalizat = 1"), p)
            .toInt() > 0;
    db::ResultSet out;
    out.columns = {{QStringLiteral("SoldFinal"), db::FieldType::Money},
                   {QStringLiteral("IsNewer"), db::FieldType::Integer},
                   {QStringLiteral("IsOlder"), db::FieldType::Integer}};
    // A desk with no earlier register opens at zero. The values must stand in the order of the
    // columns declared above.
    out.rows.append({cashMoney(before.isEmpty() ? Money() : cashAmountOf(before.rows[0][0])), newer, older});
    call.setResult(out);
}

// Every register of the desk opens with the closing balance of the one
// before it and closes with its documents in (I) less those out; a
// finalised register that no longer fits the chain is opened again,
// unless it is the one being saved. The register gets its own-location
// row on its first save.
void valideazaSolduriCasa(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 id = call.inInt(QStringLiteral("@IdDocumentFinanciarMaster"));
    // The left join keeps a register whose desk has no _Casa row; its location is then null and
    // the space id takes its place in the insert below.
    const db::ResultSet self = con.select(
        QStringLiteral("select R.IdCasa, C.IdLocatie from _C_RegistruCasa R left join _Casa C on C.IdCasa = R.IdCasa "
                       "where R.IdSpatiu = :s and R.IdDocumentFinanciarMaster = :d"),
        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id}}));
    // A document without a register row has no chain to keep, so the call ends quietly rather than
    // failing.
    if (self.isEmpty())
        return;
    const qint64 desk = self.rows[0][0].toLongLong();
    // Counted first so that later saves of the same register do not add a second location row.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and IdDocumentFinanciar = :d"),
                   db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), id}}))
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) "
                                   "values (:x, :s, :d, :l)"),
                    db::params({{QStringLiteral("x"), takeIds(con, QStringLiteral("_C_DocXDocument"), 1)},
                                {QStringLiteral("s"), spatiu},
                                {QStringLiteral("d"), id},
                                {QStringLiteral("l"), self.rows[0][1].isNull() ? QVariant(spatiu) : self.rows[0][1]}}));
    // Loads the desk's whole chain, whatever the space, in date order. The last column is the
    // movement of each register: documents with Sens 'I' add, those with another Sens subtract, so
    // 1200 in and 300 out give 900. It is null for a register with no documents. Cancelled
    // registers are left out, so the chain passes over them.
    const db::ResultSet list = con.select(
        QStringLiteral("select R.IdSpatiu, R.IdDocumentFinanciarMaster, M.Data, M.IsFinalizat, R.SoldInitial, R.SoldFinal, "
                       "(select sum(case when D.Sens = 'I' then D.ValDocument else -D.ValDocument end) "
                       " from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciar D "
                       " on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
                       " where X.IdSpatiu = R.IdSpatiu and X.IdDocumentFinanciarMaster = R.IdDocumentFinanciarMaster) "
                       "from _C_RegistruCasa R inner join _DocumentFinanciarMaster M "
                       "on M.IdSpatiu = R.IdSpatiu and M.IdDocumentFinanciarMaster = R.IdDocumentFinanciarMaster "
                       "where R.IdCasa = :Casa and coalesce(M.IsAnulat, 0) = 0 "
                       "order by M.Data, R.IdDocumentFinanciarMaster"),
        db::params({{QStringLiteral("Casa"), desk}}));
    Money previous;
    QDate previousDay;
    for (int i = 0; i < list.rowCount(); ++i) {
        const auto& r = list.rows[i];
        const QDate day = r[2].toDateTime().date();
        // A desk has one register a day. The list is sorted by date, so comparing with the
        // neighbour before is enough to find a duplicate.
        if (i > 0 && day == previousDay)
            throw DbError(QStringLiteral("Casa are deja un registru de casa pe data de %1!")
                              .arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
        previousDay = day;
        // The register being saved is known by space and id together, as the document id is
        // matched with its space throughout.
        const bool mine = r[0].toLongLong() == spatiu && r[1].toLongLong() == id;
        const Money storedOpening = cashAmountOf(r[4]), storedClosing = cashAmountOf(r[5]);
        // The first register has nothing before it, so its stored opening is the seed of the whole
        // chain; each later one takes the closing just worked out.
        const Money opening = i == 0 ? storedOpening : previous;
        bool finalised = r[3].toInt() == 1;
        // A finalised register stored with an opening of 500 is reopened when the one before it
        // now closes at 1400. The one being saved is spared and simply gets the new opening.
        if (finalised && !mine && opening != storedOpening)
            finalised = false;
        // Open, reopened and currently saved registers are worked out from their documents: 500 +
        // 900 gives 1400. Another finalised register that still fits keeps its stored closing, and
        // its documents are not summed again.
        const Money closing = (!finalised || mine) ? opening + cashAmountOf(r[6]) : storedClosing;
        // Registers whose balances already agree are not written.
        if (opening != storedOpening || closing != storedClosing)
            con.execute(QStringLiteral("update _C_RegistruCasa set SoldInitial = :a, SoldFinal = :b "
                                       "where IdSpatiu = :s and IdDocumentFinanciarMaster = :d"),
                        db::params({{QStringLiteral("a"), cashMoney(opening)}, {QStringLiteral("b"), cashMoney(closing)},
                                    {QStringLiteral("s"), r[0]}, {QStringLiteral("d"), r[1]}}));
        // The flag can only have gone from finalised to open in this loop, hence the fixed 0.
        if (finalised != (r[3].toInt() == 1))
            con.execute(QStringLiteral("update _DocumentFinanciarMaster set IsFinalizat = 0 "
                                       "where IdSpatiu = :s and IdDocumentFinanciarMaster = :d"),
                        db::params({{QStringLiteral("s"), r[0]}, {QStringLiteral("d"), r[1]}}));
        // Carries a change forward: a corrected document in an early register reaches the later
        // ones through this value, within the same pass.
        previous = closing;
    }
}

// The documents a register of a desk may take: confirmed, not cancelled
// financial documents of the desk's location in its currency that stand
// in no register; bank documents only of the kinds that move cash; fiscal
// receipts only when paid from a desk.
void documenteRegistruCasa(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 currency = call.inInt(QStringLiteral("@IdValuta"));
    // An unknown currency id gives an empty name, so it is not treated as the national one.
    const QString name = con.scalar(QStringLiteral("select upper(Nume) from _Valuta where IdValuta = :v"),
                                    db::params({{QStringLiteral("v"), currency}}))
                             .toString();
    // Documents with a null or zero currency count as national, so they are offered only when the
    // register's currency is RON or LEI.
    const bool national = name == QLatin1String("RON") || name == QLatin1String("LEI");
    QString sql = QStringLiteral(
        "select D.IdSpatiu, D.IdDocumentFinanciar, D.Numar, D.Data, D.ValDocument, D.Curs, D.Sens, D.Serie, "
        "D.IdPartener, D.IdPunctLucru, E.Nume as TipDocument, cast(null as varchar(200)) as TipOperatie "
        "from _DocumentFinanciar D left join _ElemDictionar E on E.IdElemDic = D.IdTipDocument "
        "where D.IdSpatiu = :Spatiu and D.IsConfirmat = 1 and coalesce(D.IsAnulat, 0) = 0 "
        "and (D.IdValuta = :Valuta or (:National = 1 and coalesce(D.IdValuta, 0) = 0)) "
        "and not exists (select 1 from _C_RegistruCasaXDoc X where X.IdSpatiu = D.IdSpatiu "
        "and X.IdDocumentFinanciar = D.IdDocumentFinanciar) "
        // Fiscal receipts an employee paid (carried by his settlement, no
        // desk) never went through a desk.
        "and (D.IdTipDocument <> :Bon or exists (select 1 from _DocumentCasa C where C.IdSpatiu = D.IdSpatiu "
        "and C.IdDocumentFinanciar = D.IdDocumentFinanciar)) ");
    // The bank condition is added only where the table exists, since a query naming an absent
    // table would fail. A document with a bank row then passes only if it is a cash withdrawal or
    // a cash deposit.
    if (con.tableExists(QStringLiteral("_DocumentBanca")))
        sql += QStringLiteral("and (D.IdTipDocument in (%1, %2) or not exists (select 1 from _DocumentBanca B "
                              "where B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar)) ")
                   .arg(KindBankCashWithdrawal)
                   .arg(KindBankCashDeposit);
    // Added last, because the optional bank condition still belongs to the where clause.
    sql += QStringLiteral("order by D.Data, D.Numar");
    call.resultFromQuery(sql, db::params({{QStringLiteral("Spatiu"), call.in(QStringLiteral("@IdSpatiu"))},
                                          {QStringLiteral("Valuta"), currency},
                                          {QStringLiteral("National"), national ? 1 : 0},
                                          {QStringLiteral("Bon"), KindFiscalReceiptCash}}));
}

} // namespace cashdb

using namespace cashdb;

// The parameter names declared here must match those the handlers read through call.in and
// call.inInt.
void RegisterCashProcedures()
{
    auto& r = ProcedureRegistry::instance();
    const auto I = FieldType::Integer;
    r.add(def("_C_GetSoldInitialCasa", {in("@Data", FieldType::DateTime), in("@IdCasa", I)}, getSoldInitialCasa));
    r.add(def("_C_ValideazaSolduriCasa", {in("@IdSpatiu", I), in("@IdDocumentFinanciarMaster", I)}, valideazaSolduriCasa));
    r.add(def("_C_DocumenteRegistruCasa", {in("@IdSpatiu", I), in("@IdValuta", I)}, documenteRegistruCasa));
}

// A cash desk in lei at the head office (ledger account 5311) and its first
// register, with a cash receipt and a cash payment.
void LoadCashDemo(Connection& con)
{
    // The min of no rows is null, which the next line replaces with currency id 1.
    const QVariant currency = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) in ('RON', 'LEI')"));
    const QVariant lei = currency.isNull() ? QVariant(1) : currency;
    pv::database::insertDemoRow(con, "_Casa",
                                {{"IdCasa", pv::database::DemoCashDesk}, {"Denumire", QStringLiteral("Casa sediu")}, {"IsActiv", 1},
                                 {"IdValuta", lei}, {"IdLocatie", 1}, {"SymbolCont", QStringLiteral("5311")}});
    const QDateTime day(QDate(2024, 3, 15), QTime());
    // Two consecutive ids, one for each entry of docs; the linking loop further down counts on the
    // same two.
    const qint64 first = takeIds(con, QStringLiteral("DocumentFinanciar"), 2);
    struct Doc {
        const char* number;
        const char* sens;
        int kind;
        qint64 value;
    };
    // Amounts are positive in both directions; Sens alone tells a receipt from a payment.
    const Doc docs[] = {{"CH-101", "I", KindCashReceipt, 1200}, {"DP-55", "O", KindCashPayment, 300}};
    qint64 id = first;
    for (const Doc& d : docs) {
        pv::database::insertDemoRow(con, "_DocumentFinanciar",
                                    {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IsAnulat", 0},
                                     {"Numar", QString::fromLatin1(d.number)}, {"Data", day},
                                     {"ValDocument", cashMoney(Money::fromInt(d.value))},
                                     {"ValDisponibila", cashMoney(Money::fromInt(d.value))}, {"MomentOperare", day},
                                     {"IdOperator", 1}, {"IdTipDocument", d.kind}, {"IsStornat", 0}, {"DataContabila", day},
                                     {"IdValuta", lei}, {"Curs", cashMoney(Money::fromInt(1))}, {"SeContabilizeaza", 0},
                                     {"IsConfirmat", 1}, {"Sens", QString::fromLatin1(d.sens)}, {"IsAlocat", 0}});
        ++id;
    }
    const qint64 reg = takeIds(con, QStringLiteral("DocumentFinanciarMaster"), 1);
    pv::database::insertDemoRow(con, "_DocumentFinanciarMaster",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", reg}, {"IdOperator", 1},
                                 {"Numar", QStringLiteral("1")}, {"Data", day}, {"IsFinalizat", 0},
                                 {"DataIntroducere", day}, {"IsAnulat", 0}, {"Descriere", QStringLiteral("Registru de casa")}});
    // Opening and closing both start at 500; the closing is brought up to date by the procedure
    // call at the end.
    pv::database::insertDemoRow(con, "_C_RegistruCasa",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", reg}, {"IdCasa", pv::database::DemoCashDesk},
                                 {"SoldInitial", cashMoney(Money::fromInt(500))}, {"SoldFinal", cashMoney(Money::fromInt(500))}});
    // Each document is linked twice: the first table feeds the movement sum of
    // valideazaSolduriCasa, the second takes the document off the list of documenteRegistruCasa.
    for (qint64 doc = first; doc < first + 2; ++doc) {
        pv::database::insertDemoRow(con, "_DocumentFinanciarMasterXDoc",
                                    {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", reg}, {"IdDocumentFinanciar", doc}});
        pv::database::insertDemoRow(con, "_C_RegistruCasaXDoc",
                                    {{"IdSpatiu", 1}, {"IdDocumentFinanciar", doc}, {"IdDocumentFinanciarMaster", reg}});
    }
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocumentFinanciarMaster"), reg);
    // Has to come after the links, or the sum would find no documents. As the desk's first
    // register it keeps its opening of 500 and closes at 500 + 1200 - 300 = 1400; it also gets its
    // location row here.
    con.callProcedure(QStringLiteral("_C_ValideazaSolduriCasa"), p);
}

} // namespace pv::cashbank
