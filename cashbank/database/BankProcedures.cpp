// The database side of bank statements: the notes a statement may take,
// the chain of opening and closing balances per bank account, the
// finalisation of older statements, the deletion of a cancelled statement,
// the kind proposed for a bank code and the processing of the rows read
// from the bank's file; the demo statement, imported from a small file.
#include "cashbank/database/StoredAmounts.h"
#include "cashbank/database/CashBankProcedureGroups.h"

#include <QDateTime>

#include "cashbank/database/Mt940Reader.h"
#include "cashbank/database/StatementImport.h"
#include "cashbank/database/StatementMakers.h"
#include "database/Demo.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

// Finds the maker that turns one row of a given kind into a document. The result is tested as a
// condition: when it is empty, prelucreazaFisier asks FindStatementRowsMaker for one that takes
// all rows of the kind together.
StatementRowMaker statementRowMaker(int kind);

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace bankdb {


// Wraps an amount in a QVariant so that it can be bound as a parameter or put in a result row as
// Money, without passing through a floating-point number.
QVariant money(Money m) { return QVariant::fromValue(m); }

// Cuts the time of day: 15/03 14:30 becomes 15/03 00:00. Date limits are built from this so that
// they compare whole days.
QDateTime dayOf(const QVariant& v) { return QDateTime(v.toDateTime().date(), QTime()); }

// The statements of one account, oldest first, and what their lines sum to.
struct Statement {
    // Together with id it is the key of a document statement; note statements have 0 here, because
    // their id is enough.
    qint64 spatiu = 0;
    qint64 id = 0;
    // First and last day covered, both inclusive. A null in the database gives an invalid date,
    // which the overlap test in rechain skips.
    QDate start, end;
    bool finalised = false;
    // The balances as stored, and the signed sum of the lines, money in counted as positive. For a
    // statement that balances, opening + lines = closing.
    Money opening, closing, lines;
    // Used only to name the statement in the overlap message.
    int number = 0;
};

// Where statements of one kind keep their chain. The screen's statements
// are note masters (_ExtrasCont, their lines notes); the others are
// financial-document masters (_ExtrasContFinanciar beside
// _DocumentFinanciarMaster, their lines bank documents, money in counted up).
// `select` reads IdSpatiu, id, DataInitial, Data, finalised, SoldInitial,
// SoldFinal, Numar and the lines' sum for :Cont; each of `update` writes one
// statement's :SoldInitial, :SoldFinal and :IsConfirmat by :Spatiu and :Id.
struct StatementLayout {
    // Nine columns read by position in statementsOf, so their order is fixed. The rows must come
    // oldest first, since rechain compares each one with its neighbour.
    QString select;
    // Run one after another with the same five parameters; a statement may leave some of them out,
    // as the note layout does with :Spatiu.
    QStringList update;
};

// Built at the first call and kept for the life of the program, so the returned reference stays
// valid and can serve as a default argument. Cancelled statements are left out of the chain, and
// the id at the end of the ordering keeps the sequence stable when two statements have the same
// dates.
const StatementLayout& noteStatements()
{
    static const StatementLayout layout{
        QStringLiteral("select 0 as IdSpatiu, E.IdAccountingNoteMaster, E.DataInitial, E.Data, E.IsConfirmat, E.SoldInitial, "
                       "E.SoldFinal, E.Numar, (select sum(MD.Valoare) from _C_AccountingNoteMasterDetail MD "
                       "where MD.IdAccountingNoteMaster = E.IdAccountingNoteMaster) as Linii "
                       "from _ExtrasCont E where E.IdContBanca = :Cont and coalesce(E.IsAnulat, 0) = 0 "
                       "order by E.DataInitial, E.Data, E.IdAccountingNoteMaster"),
        {QStringLiteral("update _ExtrasCont set SoldInitial = :SoldInitial, SoldFinal = :SoldFinal, "
                        "IsConfirmat = :IsConfirmat where IdAccountingNoteMaster = :Id")}};
    return layout;
}

// The same nine columns for the other kind of statement. The finalised flag stands on the master
// and the balances on _ExtrasContFinanciar, hence two updates. A line with Sens 'I' adds its value
// and any other subtracts it: 500 in and 120 out sum to 380.
const StatementLayout& documentStatements()
{
    static const StatementLayout layout{
        QStringLiteral("select E.IdSpatiu, E.IdDocumentFinanciarMaster, E.DataInitial, M.Data, M.IsFinalizat, E.SoldInitial, "
                       "E.SoldFinal, M.Numar, (select sum(case when D.Sens = 'I' then D.ValDocument else -D.ValDocument end) "
                       "from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu "
                       "and D.IdDocumentFinanciar = X.IdDocumentFinanciar where X.IdSpatiu = E.IdSpatiu "
                       "and X.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster) as Linii "
                       "from _ExtrasContFinanciar E inner join _DocumentFinanciarMaster M on M.IdSpatiu = E.IdSpatiu "
                       "and M.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster "
                       "where E.IdContBanca = :Cont and coalesce(M.IsAnulat, 0) = 0 "
                       "order by E.DataInitial, M.Data, E.IdSpatiu, E.IdDocumentFinanciarMaster"),
        {QStringLiteral("update _ExtrasContFinanciar set SoldInitial = :SoldInitial, SoldFinal = :SoldFinal "
                        "where IdSpatiu = :Spatiu and IdDocumentFinanciarMaster = :Id"),
         QStringLiteral("update _DocumentFinanciarMaster set IsFinalizat = :IsConfirmat "
                        "where IdSpatiu = :Spatiu and IdDocumentFinanciarMaster = :Id")}};
    return layout;
}

// Reads a snapshot of the account's statements. Later updates do not show in the returned list, so
// rechain carries the new balances forward by itself.
QList<Statement> statementsOf(Connection& con, qint64 account, const StatementLayout& layout = noteStatements())
{
    const db::ResultSet rs = con.select(layout.select, db::params({{QStringLiteral("Cont"), account}}));
    QList<Statement> out;
    for (const auto& r : rs.rows) {
        Statement s;
        s.spatiu = r[0].toLongLong();
        s.id = r[1].toLongLong();
        s.start = r[2].toDateTime().date();
        s.end = r[3].toDateTime().date();
        s.finalised = r[4].toInt() == 1;
        s.opening = StoredAmount(r[5]);
        s.closing = StoredAmount(r[6]);
        s.number = r[7].toInt();
        // The SQL sum is null for a statement without lines, so null is an ordinary input here.
        s.lines = StoredAmount(r[8]);
        out.append(s);
    }
    return out;
}

// Each statement opens with the closing balance of the one before it. An
// open statement follows the chain; `finalising` (just finalised, by its id
// at `finalisingSpatiu` when not 0) takes it too; another finalised
// statement that no longer fits is opened again.
void rechain(Connection& con, qint64 account, qint64 finalising = 0, const StatementLayout& layout = noteStatements(),
             qint64 finalisingSpatiu = 0)
{
    const QList<Statement> list = statementsOf(con, account, layout);
    // Checked for the whole account before anything is written, so an overlap leaves all balances
    // as they were. Both ends are inclusive: a statement that starts on 15/03 clashes with one
    // that ends on 15/03. Statements with a missing date are not compared.
    for (int i = 1; i < list.size(); ++i)
        if (list[i].start.isValid() && list[i - 1].end.isValid() && list[i].start <= list[i - 1].end)
            throw DbError(QStringLiteral("Perioada extrasului nr. %1 din %2 se suprapune cu a extrasului nr. %3 din %4 "
                                         "al aceluiasi cont!")
                              .arg(list[i].number)
                              .arg(list[i].start.toString(QStringLiteral("dd/MM/yyyy")))
                              .arg(list[i - 1].number)
                              .arg(list[i - 1].start.toString(QStringLiteral("dd/MM/yyyy"))));
    // Without a work point the id alone decides, as for note statements; document statements need
    // both parts to match. With finalising at 0 no statement is treated as just finalised.
    auto isFinalising = [&](const Statement& s) {
        return finalising && s.id == finalising && (!finalisingSpatiu || s.spatiu == finalisingSpatiu);
    };
    Money previous;
    for (int i = 0; i < list.size(); ++i) {
        const Statement& s = list[i];
        // The oldest statement has nothing before it, so its stored opening balance is the
        // starting point of the whole chain and is never changed here.
        const Money opening = i == 0 ? s.opening : previous;
        bool finalised = s.finalised;
        // A statement finalised earlier was closed on a balance that has now changed, so it loses
        // its finalised state and is computed again below like any open one. The one being
        // finalised is exempt and takes the new balance.
        if (finalised && !isFinalising(s) && opening != s.opening)
            finalised = false;
        Money closing = s.closing;
        // A finalised statement that still fits keeps its stored closing balance; its lines are
        // not added again. The others are computed: with an opening of 150 and lines of -30 the
        // closing is 120, and the next statement is expected to open with 120.
        if (!finalised || isFinalising(s))
            closing = opening + s.lines;
        // Only statements that differ from what was read are written, so running this on a correct
        // chain changes nothing.
        if (opening != s.opening || closing != s.closing || finalised != s.finalised)
            for (const QString& update : layout.update)
                con.execute(update, db::params({{QStringLiteral("SoldInitial"), money(opening)},
                                                {QStringLiteral("SoldFinal"), money(closing)},
                                                {QStringLiteral("IsConfirmat"), finalised ? 1 : 0},
                                                {QStringLiteral("Spatiu"), s.spatiu},
                                                {QStringLiteral("Id"), s.id}}));
        // The new closing balance, not the one in the list: a correction in an early statement has
        // to reach every later one in the same pass.
        previous = closing;
    }
}

// Returns 0 when the statement does not exist or has no account, and callers treat 0 as no
// account.
qint64 accountOfStatement(Connection& con, qint64 statement)
{
    const QVariant v = con.scalar(QStringLiteral("select IdContBanca from _ExtrasCont where IdAccountingNoteMaster = :Id"),
                                  db::params({{QStringLiteral("Id"), statement}}));
    return v.isNull() ? 0 : v.toLongLong();
}

// _GetNoteExtras: the notes of the period that move the bank account's
// ledger account and stand on no statement that is not cancelled, with
// what they move (debit positive).
void getNoteExtras(ProcCall& call)
{
    db::Params p;
    p.set(QStringLiteral("Cont"), call.in(QStringLiteral("@IdContBanca")));
    p.set(QStringLiteral("DeLa"), dayOf(call.in(QStringLiteral("@DataInceput"))));
    // The upper limit is the day after the end and is compared with "<", so notes carrying a time
    // on the last day are included. For an end of 31/03 the limit is 01/04 00:00.
    p.set(QStringLiteral("PanaLa"), dayOf(call.in(QStringLiteral("@DataSfarsit"))).addDays(1));
    // The inner query nets each note's lines on the account, the outer one splits the sign into
    // two columns. A note that debits the account with 500 and credits it with 200 gives Valoare
    // 300, Debit 300 and Credit 0; a net of -80 gives Debit 0 and Credit 80. A line with the
    // account on both sides is joined once and counts in both sums. Notes already on a statement
    // are excluded unless that statement is cancelled, so cancelling one frees its notes.
    call.resultFromQuery(
        QStringLiteral(
            "select X.IdSpatiu, X.IdAccountingNote, X.Valoare, X.IdTipDocumentContabil, X.TipDocument, "
            "X.DocumentNumber, X.DocumentDate, X.Comment, "
            "case when X.Valoare >= 0 then X.Valoare else 0 end as Debit, "
            "case when X.Valoare < 0 then -X.Valoare else 0 end as Credit, X.Partener "
            "from (select N.IdSpatiu, N.IdAccountingNote, "
            "  sum(case when D.IdDebitAccount = A.IdAccount then coalesce(D.DebitValue, 0) else 0 end) "
            "  - sum(case when D.IdCreditAccount = A.IdAccount then coalesce(D.CreditValue, 0) else 0 end) as Valoare, "
            "  N.IdTipDocumentContabil, T.Denumire as TipDocument, N.DocumentNumber, N.DocumentDate, N.Comment, "
            "  F.Nume as Partener "
            "  from _ContBanca CB "
            "  inner join _C_Account A on A.Symbol = CB.SymbolCont and coalesce(A.IdAccountSystem, 0) = 0 "
            "  inner join _C_AccountingNoteDetail D on D.IdDebitAccount = A.IdAccount or D.IdCreditAccount = A.IdAccount "
            "  inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu and N.IdAccountingNote = D.IdAccountingNote "
            "  left join _C_TipDocumentContabil T on T.IdTipDocumentContabil = N.IdTipDocumentContabil "
            "  left join _Firma F on F.IdFirma = N.IdPartener "
            "  where CB.IdContBanca = :Cont and N.IdAccountSystem = 0 and N.State >= 0 "
            "    and N.Data >= :DeLa and N.Data < :PanaLa "
            "    and not exists (select 1 from _C_AccountingNoteMasterDetail MD "
            "      inner join _ExtrasCont E on E.IdAccountingNoteMaster = MD.IdAccountingNoteMaster "
            "      where MD.IdSpatiu = N.IdSpatiu and MD.IdAccountingNote = N.IdAccountingNote "
            "        and coalesce(E.IsAnulat, 0) = 0) "
            "  group by N.IdSpatiu, N.IdAccountingNote, N.IdTipDocumentContabil, T.Denumire, N.DocumentNumber, "
            "    N.DocumentDate, N.Comment, F.Nume) X "
            "order by X.DocumentDate, X.DocumentNumber, X.IdAccountingNote"),
        p);
}

// _C_GetSoldInitialExtrasCont: with no @Data, the day after the account's
// last statement and its closing balance; with a @Data, the closing balance
// of the last statement before it, and whether an older one is still open
// (IsOlder) or a newer one is finalised (IsNewer).
void getSoldInitialExtrasCont(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 account = call.inInt(QStringLiteral("@IdContBanca"));
    Money balance;
    int older = 0, newer = 0;
    // A null @Data asks for a proposal: the day found is written back into the same parameter.
    // After a last statement ending on 15/03 the caller receives 16/03 and that statement's
    // closing balance. For an account without statements @Data stays null and the balance keeps
    // its default.
    if (call.isNull(QStringLiteral("@Data"))) {
        const db::ResultSet last = con.select(
            QStringLiteral("select Data, SoldFinal from _ExtrasCont where IdContBanca = :Cont and coalesce(IsAnulat, 0) = 0 "
                           "order by Data desc limit 1"),
            db::params({{QStringLiteral("Cont"), account}}));
        if (!last.isEmpty()) {
            call.setOut(QStringLiteral("@Data"), dayOf(last.rows[0][0]).addDays(1));
            balance = StoredAmount(last.rows[0][1]);
        }
    } else {
        const QDateTime day = dayOf(call.in(QStringLiteral("@Data")));
        const db::Params p = db::params({{QStringLiteral("Cont"), account}, {QStringLiteral("Zi"), day}});
        // Strictly before the day, so a statement that ends on @Data itself does not supply the
        // opening balance.
        const db::ResultSet before = con.select(
            QStringLiteral("select SoldFinal from _ExtrasCont where IdContBanca = :Cont and coalesce(IsAnulat, 0) = 0 "
                           "and Data < :Zi order by Data desc limit 1"),
            p);
        if (!before.isEmpty())
            balance = StoredAmount(before.rows[0][0]);
        // The two tests look at different ends: an older statement counts by its last day (Data
        // before @Data), a newer one by its first day (DataInitial after @Data). A statement whose
        // period contains the day is therefore neither.
        older = con.scalar(QStringLiteral("select count(*) from _ExtrasCont where IdContBanca = :Cont "
                                          "and coalesce(IsAnulat, 0) = 0 and coalesce(IsConfirmat, 0) = 0 and Data < :Zi"),
                           p)
                    .toInt() > 0;
        newer = con.scalar(QStringLiteral("select count(*) from _ExtrasCont where IdContBanca = :Cont "
                                          "and coalesce(IsAnulat, 0) = 0 and IsConfirmat = 1 and DataInitial > :Zi"),
                           p)
                    .toInt() > 0;
    }
    db::ResultSet out;
    out.columns = {{QStringLiteral("SoldFinal"), db::FieldType::Money},
                   {QStringLiteral("IsNewer"), db::FieldType::Integer},
                   {QStringLiteral("IsOlder"), db::FieldType::Integer}};
    // The values follow the order of the columns declared above: balance, IsNewer, IsOlder. One
    // row is returned in every case, also for an account without statements.
    out.rows.append({money(balance), newer, older});
    call.setResult(out);
}

// Puts the account's chain right after a statement is saved. If the statement is finalised it is
// named as the one being finalised, so it takes the chain's balance instead of being opened again
// for not fitting. An unknown statement is left without an error.
void valideazaSolduriExtrasCont(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 id = call.inInt(QStringLiteral("@IdAccountingNoteMaster"));
    const qint64 account = accountOfStatement(con, id);
    if (!account)
        return;
    const bool finalised =
        con.scalar(QStringLiteral("select IsConfirmat from _ExtrasCont where IdAccountingNoteMaster = :Id"),
                   db::params({{QStringLiteral("Id"), id}}))
            .toInt()
        == 1;
    rechain(con, account, finalised ? id : 0);
}

// Selects the accounts that have a statement ending on or after @Data, a text such as 20240315,
// then rechains each account from its oldest statement, not just from that day. No statement is
// named as being finalised, so any finalised one that no longer fits is opened again.
void valideazaSolduriExtrasContAll(ProcCall& call)
{
    Connection& con = call.connection();
    const db::ResultSet accounts =
        con.select(QStringLiteral("select distinct IdContBanca from _ExtrasCont where Data >= :Zi"),
                   db::params({{QStringLiteral("Zi"), QDateTime(QDate::fromString(call.inString(QStringLiteral("@Data")),
                                                                                   QStringLiteral("yyyyMMdd")),
                                                                 QTime())}}));
    for (const auto& r : accounts.rows)
        rechain(con, r[0].toLongLong());
}

// The statements kept as financial-document masters: the chain of their
// account put right after one of them is saved (taking its balances when
// it is finalised), and every chain of an account with a statement ending
// from @Data on.
void valideazaSolduriExtrasContFinanciar(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = db::params({{QStringLiteral("Spatiu"), call.inInt(QStringLiteral("@IdSpatiu"))},
                                       {QStringLiteral("Id"), call.inInt(QStringLiteral("@IdDocumentFinanciarMaster"))}});
    const db::ResultSet rs = con.select(
        QStringLiteral("select E.IdContBanca, M.IsFinalizat from _ExtrasContFinanciar E inner join _DocumentFinanciarMaster M "
                       "on M.IdSpatiu = E.IdSpatiu and M.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster "
                       "where E.IdSpatiu = :Spatiu and E.IdDocumentFinanciarMaster = :Id"),
        key);
    if (rs.isEmpty())
        return;
    const bool finalised = rs.rows[0][1].toInt() == 1;
    // The work point goes along with the id, because two document statements may share an id at
    // different work points. The id is passed only for a finalised statement; 0 makes rechain
    // treat all of them alike.
    rechain(con, rs.rows[0][0].toLongLong(), finalised ? key.value(QStringLiteral("Id")).toLongLong() : 0,
            documentStatements(), key.value(QStringLiteral("Spatiu")).toLongLong());
}

// The counterpart of valideazaSolduriExtrasContAll for document statements: the end day is read
// from the master table and the chain uses the document layout. Passing that layout is essential,
// since the default one would read and update the note statements of the same account.
void valideazaSolduriExtrasContFinanciarAll(ProcCall& call)
{
    Connection& con = call.connection();
    const db::ResultSet accounts = con.select(
        QStringLiteral("select distinct E.IdContBanca from _ExtrasContFinanciar E inner join _DocumentFinanciarMaster M "
                       "on M.IdSpatiu = E.IdSpatiu and M.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster "
                       "where M.Data >= :Zi"),
        db::params({{QStringLiteral("Zi"), QDateTime(QDate::fromString(call.inString(QStringLiteral("@Data")),
                                                                        QStringLiteral("yyyyMMdd")),
                                                      QTime())}}));
    for (const auto& r : accounts.rows)
        rechain(con, r[0].toLongLong(), 0, documentStatements());
}

// Lines whose note is gone (deleted, or turned into a preview) leave the
// statements.
void corecteazaExtrasNote(ProcCall& call)
{
    // Limited to masters that are bank statements, so the lines of other note masters are not
    // touched. The subquery names the outer table in full to tie its columns to the row being
    // deleted. A note with a negative State counts as gone even though it still exists. Balances
    // are not recomputed here; that is the work of the validation procedures.
    call.connection().execute(QStringLiteral(
        "delete from _C_AccountingNoteMasterDetail where IdAccountingNoteMaster in "
        "(select IdAccountingNoteMaster from _ExtrasCont) and not exists (select 1 from _C_AccountingNote_All N "
        "where N.IdSpatiu = _C_AccountingNoteMasterDetail.IdSpatiu "
        "and N.IdAccountingNote = _C_AccountingNoteMasterDetail.IdAccountingNote and N.State >= 0)"));
}

// Shared by the check and by the finalisation, so that what the user is told and what is then
// finalised follow the same rule. Older means ending before the first day of statement :Id on the
// same account; cancelled and already finalised ones are left out. The order, oldest first, is
// relied on by the finalisation.
QString olderOpenSql()
{
    return QStringLiteral("select O.IdAccountingNoteMaster from _ExtrasCont O inner join _ExtrasCont E "
                          "on E.IdContBanca = O.IdContBanca and O.Data < E.DataInitial "
                          "where E.IdAccountingNoteMaster = :Id and coalesce(O.IsAnulat, 0) = 0 "
                          "and coalesce(O.IsConfirmat, 0) = 0 order by O.DataInitial");
}

// Returns the ids of the open older statements and changes nothing; no rows means that none stands
// in the way.
void verificaExtraseNefinalizate(ProcCall& call)
{
    db::Params p;
    p.set(QStringLiteral("Id"), call.in(QStringLiteral("@IdAccountingNoteMaster")));
    call.resultFromQuery(olderOpenSql(), p);
}

void finalizeazaExtraseNefinalizate(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 id = call.inInt(QStringLiteral("@IdAccountingNoteMaster"));
    // The list is read once before the loop, because each step finalises a statement and so takes
    // it out of what this query would return.
    const db::ResultSet older = con.select(olderOpenSql(), db::params({{QStringLiteral("Id"), id}}));
    const qint64 account = accountOfStatement(con, id);
    // Oldest first: each takes the chain's balance as it is finalised.
    for (const auto& r : older.rows) {
        con.execute(QStringLiteral("update _ExtrasCont set IsConfirmat = 1 where IdAccountingNoteMaster = :Id"),
                    db::params({{QStringLiteral("Id"), r[0]}}));
        // Runs after each statement, not once at the end: naming the one just finalised lets it
        // take its balance from those before it. A single pass could name only one statement, and
        // others that did not fit would be opened again.
        rechain(con, account, r[0].toLongLong());
    }
    // The last pass names the requested statement itself, once the older ones have their final
    // balances.
    rechain(con, account, id);
}

void deleteExtras(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params p = db::params({{QStringLiteral("Id"), call.in(QStringLiteral("@IdAccountingNoteMaster"))}});
    const QVariant cancelled =
        con.scalar(QStringLiteral("select IsAnulat from _ExtrasCont where IdAccountingNoteMaster = :Id"), p);
    // Null covers a statement that does not exist, so deleting twice is harmless, and also one
    // whose IsAnulat was never filled in; in both cases nothing is deleted.
    if (cancelled.isNull())
        return;
    if (cancelled.toInt() != 1)
        throw DbError(QStringLiteral("Extrasul trebuie anulat inainte de stergere!"));
    // The order matters: the first two deletes find their rows through _ExtrasOnline, so that
    // table can be emptied only after them. The statement's lines and its own row go next, and the
    // note master, whose id all of them carry, goes last. All six use the same :Id.
    for (const char* sql :
         {"delete from _ExtrasOnlineDetail where IdExtrasOnline in "
          "(select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = :Id)",
          "delete from _ExtrasOnlineCarduri where IdExtrasOnline in "
          "(select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = :Id)",
          "delete from _ExtrasOnline where IdAccountingNoteMaster = :Id",
          "delete from _C_AccountingNoteMasterDetail where IdAccountingNoteMaster = :Id",
          "delete from _ExtrasCont where IdAccountingNoteMaster = :Id",
          "delete from _C_AccountingNoteMaster where IdAccountingNoteMaster = :Id"})
        con.execute(QString::fromLatin1(sql), p);
}

// Only the given code and type are trimmed and put in upper case; the table is compared as stored,
// so its entries must be in upper case without spaces around them. An unknown pair gives an empty
// result, not an error.
void getDocumentBySwift(ProcCall& call)
{
    db::Params p;
    p.set(QStringLiteral("Cod"), call.inString(QStringLiteral("@Cod")).trimmed().toUpper());
    p.set(QStringLiteral("Tip"), call.inString(QStringLiteral("@Tip")).trimmed().toUpper());
    call.resultFromQuery(QStringLiteral("select IdTipDocument from _SwiftTipDocument where Cod = :Cod and Tip = :Tip"), p);
}

// _C_PrelucreazaFisier: the ticked, unprocessed rows of the statement (of
// the file named, when one is) become documents through the makers their
// kinds registered, in the caller's transaction: a row whose kind has no
// maker refuses the whole processing.
void prelucreazaFisier(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 statement = call.inInt(QStringLiteral("@IdAccountingNoteMaster"));
    if (!statement)
        throw DbError(QStringLiteral("Prelucrarea fisierului cere extrasul!"));
    const db::ResultSet head =
        con.select(QStringLiteral("select IsConfirmat, IsAnulat from _ExtrasCont where IdAccountingNoteMaster = :Id"),
                   db::params({{QStringLiteral("Id"), statement}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Extrasul nu exista!"));
    // Refused before any row is read, since new documents would change a statement whose balances
    // are closed or that no longer counts.
    if (head.rows[0][0].toInt() == 1 || head.rows[0][1].toInt() == 1)
        throw DbError(QStringLiteral("Extrasul este finalizat sau anulat!"));
    const QString file = call.inString(QStringLiteral("@NumeFisier"));
    db::Params p = db::params({{QStringLiteral("Id"), statement}, {QStringLiteral("Fisier"), file}});
    // The row's columns by their own names, whatever case the engine answers in.
    const QStringList names{QStringLiteral("IdExtrasOnline"), QStringLiteral("IdContBanca"), QStringLiteral("Data"),
                            QStringLiteral("TipTran"), QStringLiteral("IdTipDocument"), QStringLiteral("IdPartener"),
                            QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Referinta"),
                            QStringLiteral("Descriere"), QStringLiteral("NumeFisier"), QStringLiteral("Comentariu"),
                            QStringLiteral("IdCasa"), QStringLiteral("DataCasa"), QStringLiteral("IdContBancaTransfer"),
                            QStringLiteral("Curs"), QStringLiteral("IdDecont"), QStringLiteral("ValoareDisponibila"),
                            QStringLiteral("IdDocumentFinanciar")};
    const db::ResultSet rows =
        con.select(QStringLiteral("select %1 from _ExtrasOnline where IdAccountingNoteMaster = :Id and Selectat = 1 "
                                  "and coalesce(Prelucrat, 0) = 0 and (:Fisier = '' or NumeFisier = :Fisier) "
                                  "order by IdExtrasOnline")
                       .arg(names.join(QStringLiteral(", "))),
                   p);
    QList<StatementRow> all;
    all.reserve(rows.rowCount());
    // One list of names is shared by all rows, so a large file does not carry a copy of it for
    // each row.
    const auto shared = std::make_shared<const QStringList>(names);
    for (int i = 0; i < rows.rowCount(); ++i) {
        StatementRow row;
        row.columns.assign(shared, rows.rows[i]);
        row.id = rows.rows[i][0].toLongLong();
        row.statementId = statement;
        row.kind = rows.rows[i][4].toInt();
        const Money credit = StoredAmount(rows.value(i, QStringLiteral("Credit")));
        // The direction comes from the credit column alone: a credit above zero is money in,
        // anything else is treated as money out and labelled with the debit amount.
        const bool moneyIn = credit > Money();
        // A function and not a string, so the text is put together only when a row is refused.
        const auto label = [&] {
            return RowLabel(rows.value(i, QStringLiteral("Data")).toDateTime().date(),
                            rows.value(i, QStringLiteral("TipTran")).toString(),
                            rows.value(i, QStringLiteral("Referinta")).toString(), moneyIn,
                            moneyIn ? credit : StoredAmount(rows.value(i, QStringLiteral("Debit"))));
        };
        // All rows are checked before the first one is claimed or made, so an unsuitable row stops
        // the work while nothing has been written.
        if (!statementRowMaker(row.kind) && !FindStatementRowsMaker(row.kind))
            throw DbError(QStringLiteral("%1: tipul de document %2 nu se poate face din extras!").arg(label()).arg(row.kind));
        // A collection never books money that left the account, nor a
        // payment money that came in.
        if (!KindFitsRow(row.kind, moneyIn))
            throw DbError(KindAgainstRow(row.kind,
                                         con.scalar(QStringLiteral("select Nume from _ElemDictionar where IdElemDic = :k"),
                                                    db::params({{QStringLiteral("k"), row.kind}}))
                                             .toString(),
                                         moneyIn, label()));
        all.append(row);
    }
    // Nothing ticked, or everything already processed: this ends quietly and is not an error.
    if (all.isEmpty())
        return;
    // The rows are claimed before their documents are made: of two
    // sessions processing one statement, the second waits on the rows and
    // then finds them taken (PostgreSQL reads a row again after the wait;
    // SQLite lets one writer in at a time).
    const int claimed = con.execute(QStringLiteral("update _ExtrasOnline set Prelucrat = 1 where IdAccountingNoteMaster = :Id "
                                                   "and Selectat = 1 and coalesce(Prelucrat, 0) = 0 "
                                                   "and (:Fisier = '' or NumeFisier = :Fisier)"),
                                    p);
    if (claimed != all.size())
        throw DbError(QStringLiteral("Randurile extrasului au fost prelucrate intre timp de alt utilizator! Recititi extrasul."));
    // Each kind makes its rows, all at once when it can.
    QHash<qint64, qint64> made;
    // Kinds in the order they first appear, each once: rows of kinds 3, 7, 3 give 3 and then 7.
    // Rows of one kind are thus made together, in the order of their ids, and not strictly in the
    // order of the file.
    QList<int> kinds;
    for (const StatementRow& r : all)
        if (!kinds.contains(r.kind))
            kinds.append(r.kind);
    for (const int kind : kinds) {
        QList<StatementRow> mine;
        for (const StatementRow& r : all)
            if (r.kind == kind)
                mine.append(r);
        // A maker of single rows is preferred when the kind has one. Otherwise the group maker
        // exists, because the check above accepted the kind.
        if (const StatementRowMaker one = statementRowMaker(kind)) {
            for (const StatementRow& r : mine)
                made.insert(r.id, one(con, r));
        } else {
            const QList<qint64> ids = FindStatementRowsMaker(kind)(con, mine);
            // The ids are matched to the rows by position, so a group maker has to answer in the
            // order in which it received them.
            for (int i = 0; i < mine.size() && i < ids.size(); ++i)
                made.insert(mine[i].id, ids[i]);
        }
    }
    // Each row names its document.
    QList<QPair<qint64, QVariant>> marks;
    marks.reserve(all.size());
    for (const StatementRow& r : all)
        marks.append({r.id, made.value(r.id)});
    // The link is written for all rows in one call, once every kind has been made.
    setColumnByKey(con, QStringLiteral("_ExtrasOnline"), QStringLiteral("IdExtrasOnline"),
                   QStringLiteral("IdDocumentFinanciar"), marks);
}

// The demo statement's file: one day of the demo's own account, a
// collection from a client found by its account, a payment and a fee.
QByteArray demoStatementFile(const QDate& day, const QString& clientAccount)
{
    QString text = QStringLiteral("{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:\r\n"
                                  ":20:EXT{D}\r\n"
                                  ":25:RNCBROBU/RO49RNCB0082000000000101\r\n"
                                  ":28C:00052/001\r\n"
                                  ":60F:C{B}RON10000,00\r\n"
                                  ":61:{D}{MD}C1500,00NTRFFC 0042//RNC{D}001\r\n"
                                  ":86:166?20Plata factura FC 0042?31{A}?32Client demo\r\n"
                                  ":61:{D}{MD}D820,50NTRFOP 117//RNC{D}002\r\n"
                                  ":86:Plata furnizor Medimpact Logistic SRL factura 5531\r\n"
                                  ":61:{D}D12,00NCHGNONREF\r\n"
                                  ":86:Comision administrare cont\r\n"
                                  ":62F:C{D}RON10667,50\r\n"
                                  ":64:C{D}RON10667,50\r\n"
                                  "-}\r\n");
    text.replace(QStringLiteral("{MD}"), day.toString(QStringLiteral("MMdd")))
        .replace(QStringLiteral("{D}"), day.toString(QStringLiteral("yyMMdd")))
        .replace(QStringLiteral("{B}"), day.addDays(-1).toString(QStringLiteral("yyMMdd")))
        .replace(QStringLiteral("{A}"), clientAccount);
    return text.toLatin1();
}

} // namespace bankdb

using namespace bankdb;

// Declares each procedure with its parameters and ties it to its handler. The names here must
// match those the handlers read through call.in, and the names of the procedures are what
// callProcedure looks up.
void RegisterBankProcedures()
{
    auto& r = ProcedureRegistry::instance();
    const auto I = FieldType::Integer;
    const auto D = FieldType::DateTime;
    const auto S = FieldType::String;
    r.add(def("_GetNoteExtras",
              {in("@IdContBanca", I), in("@DataInceput", D), in("@DataSfarsit", D), in("@IdAccountingNoteMaster", I)},
              getNoteExtras));
    // @Data is both input and output, because the handler writes the proposed day back when it
    // arrives null.
    r.add(def("_C_GetSoldInitialExtrasCont",
              {{QStringLiteral("@Data"), D, ParamDirection::InputOutput, 0, {}}, in("@IdContBanca", I)},
              getSoldInitialExtrasCont));
    r.add(def("_C_ValideazaSolduriExtrasCont", {in("@IdAccountingNoteMaster", I)}, valideazaSolduriExtrasCont));
    // Eight characters, the length of a yyyyMMdd day, which is how the handler reads this text.
    r.add(def("_C_ValideazaSolduriExtrasContAll", {in("@Data", S, 8)}, valideazaSolduriExtrasContAll));
    r.add(def("_C_ValideazaSolduriExtrasContFinanciar", {in("@IdSpatiu", I), in("@IdDocumentFinanciarMaster", I)},
              valideazaSolduriExtrasContFinanciar));
    r.add(def("_C_ValideazaSolduriExtrasContFinanciarAll", {in("@Data", S, 8)}, valideazaSolduriExtrasContFinanciarAll));
    r.add(def("_C_CorecteazaExtrasNote", {in("@debug", I)}, corecteazaExtrasNote));
    r.add(def("_C_VerificaExtraseNefinalizate", {in("@IdAccountingNoteMaster", I)}, verificaExtraseNefinalizate));
    r.add(def("_C_FinalizeazaExtraseNefinalizate", {in("@IdAccountingNoteMaster", I)}, finalizeazaExtraseNefinalizate));
    r.add(def("_C_Delete_Extras", {in("@IdSpatiu", I), in("@IdAccountingNoteMaster", I)}, deleteExtras));
    r.add(def("_C_getDocumentBySwift", {in("@Cod", S, 10), in("@Tip", S, 10)}, getDocumentBySwift));
    r.add(def("_C_PrelucreazaFisier", {in("@IdAccountingNoteMaster", I), in("@NumeFisier", S, 1000)}, prelucreazaFisier));
    // Supplies makers for the kinds of bank rows; prelucreazaFisier refuses a row whose kind has
    // none.
    RegisterBankDocumentMakers();
}

// The company's own account at the bank (ledger account 5121.01) and a
// statement of one day read from the bank's file.
void LoadBankDemo(Connection& con)
{
    const QString firm = con.scalar(QStringLiteral("select trim(Valoare) from _Initializari where Nume = 'HostIdFirma'"))
                             .toString();
    // The account's IBAN is a BCR one (RNCB): it is kept at that bank.
    QVariant bank = con.scalar(QStringLiteral("select min(IdBanca) from _Banca where trim(CodExport) = 'RNCB' or Nume = 'BCR'"));
    if (bank.isNull())
        bank = con.scalar(QStringLiteral("select min(IdBanca) from _Banca"));
    const QVariant currency = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume = 'RON'"));
    // Without a host company or any bank the account cannot be set up, so the demo is skipped
    // without an error.
    if (firm.isEmpty() || bank.isNull())
        return;
    constexpr int Account = 101;
    pv::database::insertDemoRow(con, "_ContBanca",
                                {{"IdContBanca", Account}, {"IdFirma", firm.toInt()}, {"IdBanca", bank},
                                 {"IdValuta", currency.isNull() ? QVariant(1) : currency},
                                 {"NrCont", QStringLiteral("RO49RNCB0082000000000101")}, {"IsImplicit", 1},
                                 {"SymbolCont", QStringLiteral("5121.01")}});
    // A day of March of last year: inside the demo's open periods.
    const QDate day(con.serverTime().date().year() - 1, 3, 15);
    // The client of the first client invoice nothing collected yet, by its
    // bank account.
    const db::ResultSet open = con.select(QStringLiteral(
        "select D.IdDocument, D.IdPartener, F.ValDePlata - coalesce(V.Alocate, 0), CB.NrCont from _Document D "
        "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
        "left join _vwFacturaRestDePlataTotal V on V.IdSpatiu = D.IdSpatiu and V.IdDocument = D.IdDocument "
        "inner join _ContBanca CB on CB.IdFirma = D.IdPartener "
        "where D.IdSpatiu = 1 and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (802, -1005, -120002, -300001) "
        "and F.ValDePlata - coalesce(V.Alocate, 0) > 1 and coalesce(V.Alocate, 0) = 0 "
        "order by D.DataDocument, D.IdDocument, CB.IdContBanca"));
    // With no such invoice a fixed account number is used, so the file can still be built and
    // imported; the function then ends after the import.
    const QString clientAccount =
        open.isEmpty() ? QStringLiteral("RO55BTRL0000005000012345") : open.rows[0][3].toString();
    const qint64 statement = takeIds(con, QStringLiteral("AccountingNoteMaster"), 1);
    pv::database::insertDemoRow(con, "_C_AccountingNoteMaster",
                                {{"IdAccountingNoteMaster", statement}, {"IdDocumentC", 0}, {"IdPersoana", 1},
                                 {"IdSpatiu", 1}, {"MomentOperare", QDateTime(day, QTime(9, 0))},
                                 {"Comment", QStringLiteral("Extras BCR %1").arg(day.toString(QStringLiteral("dd/MM/yyyy")))}});
    // The opening balance of 10000 equals the one in the demo file, and the closing starts at the
    // same value because there are no lines yet. The statement has to be neither finalised nor
    // cancelled, or the processing at the end would refuse it.
    pv::database::insertDemoRow(con, "_ExtrasCont",
                                {{"IdAccountingNoteMaster", statement}, {"IdContBanca", Account},
                                 {"SoldInitial", money(Money::fromInt(10000))}, {"SoldFinal", money(Money::fromInt(10000))},
                                 {"DataInitial", QDateTime(day, QTime())},
                                 {"Data", QDateTime(day, QTime())}, {"Numar", 52}, {"IsAnulat", 0},
                                 {"IsConfirmat", 0}});
    const Mt940File file = ReadMt940(demoStatementFile(day, clientAccount),
                                     QStringLiteral("extras-bcr-%1.sta").arg(day.toString(QStringLiteral("yyyyMMdd"))));
    ImportStatementRows(con, statement, file, false);
    if (open.isEmpty())
        return;
    // The collection is allocated to the client's invoice (up to its rest)
    // and becomes a bank collection; the payment and the fee wait.
    const QVariant row = con.scalar(QStringLiteral("select IdExtrasOnline from _ExtrasOnline where IdAccountingNoteMaster = :s "
                                                   "and IdTipDocument = -250 and IdPartener is not null"),
                                    db::params({{QStringLiteral("s"), statement}}));
    if (row.isNull())
        return;
    const Money rest = StoredAmount(open.rows[0][2]).rounded(2);
    // The smaller of the invoice's rest and the 1500 collected. A rest of 900 allocates 900 and
    // leaves 600 available on the row; a rest of 2300 allocates the full 1500 and leaves 0.
    const Money allocated = rest < Money::fromInt(1500) ? rest : Money::fromInt(1500);
    con.execute(QStringLiteral("insert into _ExtrasOnlineDetail (IdExtrasOnlineDetail, IdExtrasOnline, IdSpatiu, IdDocument, "
                               "Valoare) values (:id, :r, -1, :d, :v)"),
                db::params({{QStringLiteral("id"), takeIds(con, QStringLiteral("ExtrasOnlineDetail"), 1)},
                            {QStringLiteral("r"), row},
                            {QStringLiteral("d"), open.rows[0][0]},
                            {QStringLiteral("v"), money(allocated)}}));
    // Ticking the row is what makes the processing below take it, since that reads only rows with
    // Selectat = 1. ValoareDisponibila keeps the part of the credit that was not allocated.
    con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 1, ValoareDisponibila = Credit - :v where IdExtrasOnline = :r"),
                db::params({{QStringLiteral("r"), row}, {QStringLiteral("v"), money(allocated)}}));
    db::Params p;
    p.set(QStringLiteral("@IdAccountingNoteMaster"), statement);
    p.set(QStringLiteral("@NumeFisier"), QString());
    // Goes through the registered procedure, as a caller of the program would, so
    // RegisterBankProcedures must have run before the demo is loaded.
    con.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
}

} // namespace pv::cashbank
