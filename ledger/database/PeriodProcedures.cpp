// The financial years' procedures: the state changes of a month, the
// closing frame and the close actions, the IFRS state and the balances.
#include "ledger/database/PeriodProcedures.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include "database/procedures/Procedures.h"
#include "ledger/database/NoteProcedures.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace {

struct Month {
    int id = 0;
    int state = -1;
    int isFirst = 0;
    int isIFRSClosed = 0;
    int isIFRSFirst = 0;
    QDate start;
    QDate end;
    bool found = false;
    // Closed for the chart: the statutory state, or the IFRS close.
    bool closedIn(BalanceChart chart) const
    {
        return chart == BalanceChart::Statutory ? state == 0 : isIFRSClosed == 1;
    }
};

// An amount as the engines return it (numeric text, number or Money),
// rounded to the fourth decimal.
Money moneyOf(const QVariant& v)
{
    if (v.isNull())
        return Money();
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toString().toDouble()).rounded(4);
}

QDateTime dayStart(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

const char* const MonthColumns = "IdAccountPeriod, State, coalesce(IsFirst, 0), coalesce(IsIFRSClosed, 0), "
                                 "coalesce(IsIFRSFirst, 0), StartDate, EndDate from _C_AccountPeriod ";

Month monthFrom(const pv::db::ResultSet& rs)
{
    Month m;
    if (rs.isEmpty())
        return m;
    const auto& r = rs.rows[0];
    m.id = r[0].toInt();
    m.state = r[1].toInt();
    m.isFirst = r[2].toInt();
    m.isIFRSClosed = r[3].toInt();
    m.isIFRSFirst = r[4].toInt();
    m.start = r[5].toDateTime().date();
    m.end = r[6].toDateTime().date();
    m.found = true;
    return m;
}

Month monthById(Connection& con, qint64 id)
{
    return monthFrom(con.select(QStringLiteral("select %1 where IdAccountPeriod = :Id").arg(QLatin1String(MonthColumns)),
                                params({{QStringLiteral("Id"), id}})));
}

Month requireMonth(Connection& con, qint64 id)
{
    const Month m = monthById(con, id);
    if (!m.found)
        throw DbError(QStringLiteral("Perioada financiara %1 nu exista!").arg(id));
    return m;
}

// The month `offset` months away in the order of their first days (across
// years); not found when there is none.
Month neighbour(Connection& con, const Month& m, int offset)
{
    if (offset == 0)
        return m;
    const QString sql = offset > 0
        ? QStringLiteral("select %1 where StartDate > :S order by StartDate limit 1 offset %2")
        : QStringLiteral("select %1 where StartDate < :S order by StartDate desc limit 1 offset %2");
    return monthFrom(con.select(sql.arg(QLatin1String(MonthColumns)).arg(std::abs(offset) - 1),
                                params({{QStringLiteral("S"), dayStart(m.start)}})));
}

Params monthDays(const Month& m)
{
    return params({{QStringLiteral("Day"), dayStart(m.start)}, {QStringLiteral("NextDay"), dayStart(m.end.addDays(1))}});
}

QString chartTable(BalanceChart chart)
{
    return chart == BalanceChart::Statutory ? QStringLiteral("_C_Account") : QStringLiteral("_C_AccountIFRS");
}

// The notes of a chart: statutory notes are those of account system 0.
QString chartNotes(BalanceChart chart)
{
    return chart == BalanceChart::Statutory ? QStringLiteral("N.IdAccountSystem = 0") : QStringLiteral("N.IdAccountSystem <> 0");
}

// ------------------------------------------------------------ state changes

void openAccountPeriod(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    const Month next = neighbour(con, m, 1);
    if (next.found && next.state == 0)
        throw DbError(QStringLiteral("Luna urmatoare este inchisa! Deschideti intai luna urmatoare."));
    con.execute(QStringLiteral("update _C_AccountPeriod set State = 1 where IdAccountPeriod = :Id"),
                params({{QStringLiteral("Id"), m.id}}));
    RecomputeMonthBalances(con, m.id, BalanceChart::Statutory);
}

void doFirstAccountPeriod(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    const Params p = params({{QStringLiteral("Id"), m.id}});
    con.execute(QStringLiteral("update _C_AccountPeriod set IsFirst = 0 where IsFirst <> 0 and IdAccountPeriod <> :Id"), p);
    con.execute(QStringLiteral("update _C_AccountPeriod set IsFirst = 1, State = 1 where IdAccountPeriod = :Id"), p);
    con.execute(QStringLiteral("update _C_Period set IsFirst = case when IdPeriod = (select IdPeriod from "
                               "_C_AccountPeriod where IdAccountPeriod = :Id) then 1 else 0 end"),
                p);
    RecomputeMonthBalances(con, m.id, BalanceChart::Statutory);
}

void nextPeriodIsClosed(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = monthById(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    const Month other = m.found ? neighbour(con, m, int(call.inInt(QStringLiteral("@Nr")))) : Month();
    call.setOut(QStringLiteral("@State"), other.found ? other.state : -1);
}

// Negative opening amounts are refused; the first working month of each
// chart is recomputed, so that the account list and the closing amounts
// follow the opening amounts just entered.
void checkSolduriInitiale(ProcCall& call)
{
    Connection& con = call.connection();
    if (con.scalar(QStringLiteral("select count(*) from _C_Account_Balance_All where InitialDebitBalance < 0 or "
                                  "InitialCreditBalance < 0 or InitialDebitBalanceValuta < 0 or "
                                  "InitialCreditBalanceValuta < 0"))
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Soldurile initiale nu pot fi negative!"));
    for (const auto& [column, chart] : {std::pair{"IsFirst", BalanceChart::Statutory}, std::pair{"IsIFRSFirst", BalanceChart::IFRS}}) {
        const pv::db::ResultSet firsts = con.select(
            QStringLiteral("select IdAccountPeriod from _C_AccountPeriod where %1 = 1").arg(QLatin1String(column)));
        // A first month already closed keeps its balances.
        for (const auto& r : firsts.rows)
            if (monthById(con, r[0].toInt()).closedIn(chart))
                continue;
            else if (chart == BalanceChart::Statutory
                || con.scalar(QStringLiteral("select count(*) from _C_Account_Balance_All where IdAccountSystem <> 0 "
                                             "and IdAccountPeriod = :Id"),
                              params({{QStringLiteral("Id"), r[0]}}))
                           .toInt()
                       > 0)
                RecomputeMonthBalances(con, r[0].toInt(), chart);
    }
}

// Validates the month's generated notes whose lines all have both accounts
// and that keep the rule of a validated note (no account with analytics).
void valideazaNotePerioada(ProcCall& call)
{
    const QDate from = call.in(QStringLiteral("@StartDate")).toDateTime().date();
    const QDate to = call.in(QStringLiteral("@EndDate")).toDateTime().date();
    const pv::db::Params range =
        params({{QStringLiteral("Day"), dayStart(from)}, {QStringLiteral("NextDay"), dayStart(to.addDays(1))}});
    // A closed month's drafts stay drafts, whoever asks.
    RefuseNotesOfClosedMonths(call.connection(), QStringLiteral("N.State = 0 and N.Data >= :Day and N.Data < :NextDay"),
                              range,
                              QStringLiteral("Perioada financiara este inchisa! Notele contabile nu se pot valida."));
    call.connection().execute(
        QStringLiteral("update _C_AccountingNote_All set State = 1, Versiune = Versiune + 1 where State = 0 "
                       "and Data >= :Day and Data < :NextDay and not ")
            + NoteHasAnalyticAccountSql(QStringLiteral("_C_AccountingNote_All"))
            + QStringLiteral(" "
                       "and exists (select 1 from _C_AccountingNoteDetail L where L.IdSpatiu = _C_AccountingNote_All.IdSpatiu "
                       "and L.IdAccountingNote = _C_AccountingNote_All.IdAccountingNote) "
                       "and not exists (select 1 from _C_AccountingNoteDetail L where L.IdSpatiu = "
                       "_C_AccountingNote_All.IdSpatiu and L.IdAccountingNote = _C_AccountingNote_All.IdAccountingNote "
                       "and (L.IdDebitAccount is null or L.IdCreditAccount is null or L.DebitValue <> L.CreditValue))"),
        range);
}

struct DocumentSource {
    QString name;
    QString select;
};

QList<DocumentSource>& documentSources()
{
    static QList<DocumentSource> sources;
    return sources;
}

// The month's notes and documents with their state: the rows of every
// registered source, each given the result's shape.
void stareDocumente(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    QStringList parts;
    for (const DocumentSource& source : documentSources())
        parts << QStringLiteral(
                     "select cast(S.Tip as varchar(19)) as Tip, cast(S.TipTran as varchar(45)) as TipTran, "
                     "S.DataDocument, cast(S.IsAnulat as smallint) as IsAnulat, "
                     "cast(S.IsConfirmat as smallint) as IsConfirmat, "
                     "cast(S.DocumentNumber as varchar(25)) as DocumentNumber, "
                     "cast(S.IdAccountingNote as integer) as IdAccountingNote, "
                     "cast(S.NumarDocument as varchar(30)) as NumarDocument from (%1) S")
                     .arg(source.select);
    if (parts.isEmpty())
        throw DbError(QStringLiteral("Nu exista nicio sursa de documente inregistrata!"));
    call.resultFromQuery(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 3, 1"), monthDays(m));
}

void registerLedgerDocumentSources()
{
    RegisterPeriodDocumentSource(
        QStringLiteral("Note contabile"),
        QStringLiteral("select 'Nota contabila' as Tip, coalesce(T.Denumire, '') as TipTran, N.Data as DataDocument, "
                       "case when N.State = -1 then 1 else 0 end as IsAnulat, "
                       "case when N.State = 1 then 1 else 0 end as IsConfirmat, N.DocumentNumber, N.IdAccountingNote, "
                       "N.Number as NumarDocument "
                       "from _C_AccountingNote_All N left join _C_TipDocumentContabil T on T.IdTipDocumentContabil = "
                       "N.IdTipDocumentContabil where N.State > -2 and N.Data >= :Day and N.Data < :NextDay"));
    RegisterPeriodDocumentSource(
        QStringLiteral("Documente"),
        QStringLiteral("select 'Document' as Tip, coalesce(D.Descriere, '') as TipTran, D.DataDocument, D.IsAnulat, "
                       "D.IsConfirmat, D.NumarDocument as DocumentNumber, cast(null as integer) as IdAccountingNote, "
                       "D.Numar as NumarDocument from _Document D "
                       "where D.DataDocument >= :Day and D.DataDocument < :NextDay"));
}

void viewCloseNotes(ProcCall& call)
{
    call.resultFromQuery(
        QStringLiteral("select N.IdAccountingNote, cast(coalesce(A.ActionName, '') as varchar(500)) as Jurnal, "
                       "cast(N.Number as varchar(25)) as Numar, N.Data, "
                       "cast(case N.State when 1 then 'Validata' when -1 then 'Anulata' else 'Generata' end "
                       "as varchar(8)) as Stare "
                       "from _C_AccountPeriodCloseNote C inner join _C_AccountingNote_All N on N.IdSpatiu = C.IdSpatiu "
                       "and N.IdAccountingNote = C.IdAccountingNote left join _C_AccountPeriodCloseAction A "
                       "on A.IdCloseAction = C.IdCloseAction where C.IdAccountPeriod = :Id order by N.Data, N.IdAccountingNote"),
        params({{QStringLiteral("Id"), call.inInt(QStringLiteral("@IdAccountPeriod"))}}));
}

// ------------------------------------------------------------ closing frame

void closeValidarePerioada(ProcCall& call)
{
    Connection& con = call.connection();
    // Two users closing the same month: the month's row is taken first, so
    // the second waits for the first and then reads the month as the first
    // left it, instead of recomputing its balances alongside and failing on
    // the rows the first wrote.
    con.execute(QStringLiteral("update _C_AccountPeriod set State = State where IdAccountPeriod = :Id"),
                params({{QStringLiteral("Id"), call.inInt(QStringLiteral("@IdAccountPeriod"))}}));
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    if (m.state == 0)
        throw DbError(QStringLiteral("Perioada a fost deja inchisa!"));
    if (!(m.state == 1 || (m.isFirst == 1 && m.state != 0)))
        throw DbError(QStringLiteral("Perioada nu este deschisa!"));
    const Month before = neighbour(con, m, -1);
    if (m.isFirst != 1 && before.found && before.state == 1)
        throw DbError(QStringLiteral("Luna anterioara nu este inchisa!"));
}

void closeCloseAccountPeriod(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    RecomputeMonthBalances(con, m.id, BalanceChart::Statutory);
    con.execute(QStringLiteral("update _C_AccountPeriod set State = 0 where IdAccountPeriod = :Id"),
                params({{QStringLiteral("Id"), m.id}}));
}

// Carries the closed month's closing amounts into the next month when that
// one is in use (a new year's first month included); an inactive month
// takes them when it is opened.
void closeLastActions(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    const Month next = neighbour(con, m, 1);
    if (next.found && next.state != -1 && next.isFirst != 1)
        RecomputeMonthBalances(con, next.id, BalanceChart::Statutory);
}

// Closes the income and expense accounts (classes 7 and 6) of a chart into
// the result account 121 by one note dated on the month's last day,
// recorded as a closing note of the month. What is closed is each
// account's balance at the end of the month, per partner and currency where
// the account keeps them: its opening amounts (entered in the first month,
// or left by months closed without this action) and the month's notes.
void closeIncomeAndExpenses(ProcCall& call, BalanceChart chart)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    const QVariant idAction = call.in(QStringLiteral("@IdCloseAction"));
    const QString accounts = chartTable(chart);
    // The month's own amounts as its notes and its opening make them now.
    const Month before = neighbour(con, m, -1);
    if (before.found)
        RefreshMonthBalances(con, before.id, chart);
    RecomputeMonthBalances(con, m.id, chart);
    const pv::db::ResultSet rows = con.select(
        QStringLiteral("select B.IdAccount, B.IdPartener, B.IdValuta, B.FinalDebitBalance - B.FinalCreditBalance, "
                       "B.FinalDebitBalanceValuta - B.FinalCreditBalanceValuta "
                       "from _C_Account_Balance_All B inner join %1 A on A.IdAccount = B.IdAccount "
                       "where B.IdAccountSystem = :Sys and B.IdAccountPeriod = :P and substr(A.Symbol, 1, 1) in ('6', '7') "
                       "order by A.Symbol, B.IdPartener, B.IdValuta")
            .arg(accounts),
        params({{QStringLiteral("Sys"), int(chart)}, {QStringLiteral("P"), m.id}}));
    QList<NoteLine> lines;
    int result = 0;
    for (const auto& r : rows.rows) {
        const Money sold = moneyOf(r[3]).rounded(4);
        if (sold.isZero())
            continue;
        if (result == 0) {
            const QVariant id = con.scalar(QStringLiteral("select IdAccount from %1 where Symbol = '121'").arg(accounts));
            if (id.isNull())
                throw DbError(QStringLiteral("Nu exista contul 121 (profit si pierdere)!"));
            result = id.toInt();
        }
        const QVariant partner = r[1].toInt() != 0 ? r[1] : QVariant();
        const QVariant currency = r[2].toInt() != 0 ? r[2] : QVariant();
        const Money soldCurrency = moneyOf(r[4]).rounded(4);
        NoteLine l;
        // A debit balance (expenses) is closed by crediting the account,
        // a credit balance (income) by debiting it; the partner and the
        // currency of the row go on the account's side.
        if (sold > Money()) {
            l.IdDebitAccount = result;
            l.IdCreditAccount = r[0].toInt();
            l.IdPartenerCredit = partner;
            l.IdValutaCredit = currency;
            l.Value = sold;
        } else {
            l.IdDebitAccount = r[0].toInt();
            l.IdCreditAccount = result;
            l.IdPartenerDebit = partner;
            l.IdValutaDebit = currency;
            l.Value = -sold;
        }
        if (!currency.isNull())
            l.RefValue = QVariant::fromValue(sold > Money() ? soldCurrency : -soldCurrency);
        l.Explicatie = QStringLiteral("Inchidere venituri si cheltuieli");
        lines << l;
    }
    if (lines.isEmpty())
        return;
    NoteHeader h;
    h.Data = m.end;
    h.IdAccountSystem = chart == BalanceChart::Statutory ? 0 : 1;
    h.State = 1;
    h.Comment = QStringLiteral("Inchidere venituri si cheltuieli");
    NoteWriter writer(con);
    const int idNote = writer.Write(h, lines);
    con.execute(QStringLiteral("insert into _C_AccountPeriodCloseNote (IdAccountPeriod, IdSpatiu, IdAccountingNote, "
                               "IdCloseAction) values (:P, :S, :N, :A)"),
                params({{QStringLiteral("P"), m.id}, {QStringLiteral("S"), h.IdSpatiu}, {QStringLiteral("N"), idNote},
                        {QStringLiteral("A"), idAction}}));
}

// ------------------------------------------------------------ IFRS

void doFirstAccountPeriodIFRS(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    const Params p = params({{QStringLiteral("Id"), m.id}});
    con.execute(QStringLiteral("update _C_AccountPeriod set IsIFRSFirst = 0 where IsIFRSFirst = 1 and IdAccountPeriod <> :Id"), p);
    con.execute(QStringLiteral("update _C_AccountPeriod set IsIFRSFirst = 1, IsIFRSClosed = 0 where IdAccountPeriod = :Id"), p);
}

// The month one calendar month before or after (what the screen's IFRS
// buttons look at).
Month calendarNeighbour(Connection& con, const Month& m, int months)
{
    return monthFrom(con.select(QStringLiteral("select %1 where StartDate = :S").arg(QLatin1String(MonthColumns)),
                                params({{QStringLiteral("S"), dayStart(m.start.addMonths(months))}})));
}

void closeAccountPeriodIFRS(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    if (m.isIFRSClosed == 1)
        throw DbError(QStringLiteral("Perioada IFRS este deja inchisa!"));
    const Month before = calendarNeighbour(con, m, -1);
    if (m.isIFRSFirst != 1 && !(before.found && before.isIFRSClosed == 1))
        throw DbError(QStringLiteral("Luna IFRS anterioara nu este inchisa!"));
    RecomputeMonthBalances(con, m.id, BalanceChart::IFRS);
}

void openAccountPeriodIFRS(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    const Month after = calendarNeighbour(con, m, 1);
    if (after.found && after.isIFRSClosed == 1)
        throw DbError(QStringLiteral("Luna IFRS urmatoare este inchisa!"));
}

// Copies the month's statutory notes not yet carried over into the IFRS
// books, every account taken by its symbol in the IFRS chart. Returns the
// notes carried over.
void moveAccountingNotesToIFRS(ProcCall& call)
{
    Connection& con = call.connection();
    const Month m = requireMonth(con, call.inInt(QStringLiteral("@IdAccountPeriod")));
    if (m.isIFRSClosed == 1)
        throw DbError(QStringLiteral("Perioada IFRS este inchisa!"));
    const pv::db::ResultSet notes = con.select(
        QStringLiteral("select N.IdSpatiu, N.IdAccountingNote, N.Data, N.Number, N.DocumentNumber, N.Comment, N.State "
                       "from _C_AccountingNote_All N where N.IdAccountSystem = 0 and N.State >= 0 and N.Data >= :Day "
                       "and N.Data < :NextDay and not exists (select 1 from _C_AccountingNoteIFRS T where T.IdSpatiu = "
                       "N.IdSpatiu and T.IdAccountingNote = N.IdAccountingNote) order by N.Data, N.IdAccountingNote"),
        monthDays(m));
    QHash<int, int> ifrsOf;
    auto twin = [&](const QVariant& id) -> int {
        if (id.isNull() || id.toInt() == 0)
            return 0;
        const auto found = ifrsOf.constFind(id.toInt());
        if (found != ifrsOf.constEnd())
            return *found;
        const pv::db::ResultSet r = con.select(
            QStringLiteral("select I.IdAccount, A.Symbol from _C_Account A left join _C_AccountIFRS I on I.Symbol = "
                           "A.Symbol where A.IdAccount = :Id"),
            params({{QStringLiteral("Id"), id}}));
        if (r.isEmpty() || r.rows[0][0].isNull())
            throw DbError(QStringLiteral("Contul %1 nu are corespondent in planul IFRS!")
                              .arg(r.isEmpty() ? id.toString() : r.rows[0][1].toString()));
        ifrsOf.insert(id.toInt(), r.rows[0][0].toInt());
        return r.rows[0][0].toInt();
    };
    pv::db::ResultSet out;
    out.columns = {{QStringLiteral("Numar"), pv::db::FieldType::String, 100},
                   {QStringLiteral("Data"), pv::db::FieldType::DateTime, 0},
                   {QStringLiteral("NumarIFRS"), pv::db::FieldType::String, 100}};
    NoteWriter writer(con);
    for (const auto& n : notes.rows) {
        const pv::db::ResultSet lines = con.select(
            QStringLiteral("select IdDebitAccount, IdCreditAccount, DebitValue, IdPartenerDebit, IdPartenerCredit, "
                           "IdValutaDebit, IdValutaCredit, Explicatie, DebitExchangeRate, RefDebitValue, "
                           "CreditExchangeRate, RefCreditValue from _C_AccountingNoteDetail where IdSpatiu = :S "
                           "and IdAccountingNote = :N order by IdAccountingNoteDetail"),
            params({{QStringLiteral("S"), n[0]}, {QStringLiteral("N"), n[1]}}));
        QList<NoteLine> copy;
        for (const auto& l : lines.rows) {
            NoteLine c;
            c.IdDebitAccount = twin(l[0]);
            c.IdCreditAccount = twin(l[1]);
            c.Value = moneyOf(l[2]);
            c.IdPartenerDebit = l[3];
            c.IdPartenerCredit = l[4];
            c.IdValutaDebit = l[5];
            c.IdValutaCredit = l[6];
            c.Explicatie = l[7].toString();
            // The amounts in currency and the rates of both sides as they
            // stand (a line without a rate gets rate 0 and no amount in
            // currency).
            c.ExchangeRate = l[8].isNull() ? Money() : moneyOf(l[8]);
            c.RefValue = l[9].isNull() ? QVariant() : QVariant::fromValue(moneyOf(l[9]));
            c.CreditExchangeRate = l[10].isNull() ? QVariant() : QVariant::fromValue(moneyOf(l[10]));
            c.RefCreditValue = l[11].isNull() ? QVariant() : QVariant::fromValue(moneyOf(l[11]));
            copy << c;
        }
        if (copy.isEmpty())
            continue;
        NoteHeader h;
        h.IdSpatiu = n[0].toInt();
        h.Data = n[2].toDateTime().date();
        h.DocumentNumber = n[4].toString();
        h.IdAccountSystem = 1;
        // A note is validated in the IFRS books only when it is validated
        // in the statutory ones.
        h.State = n[6].toInt();
        h.Comment = n[5].toString();
        const int idIfrs = writer.Write(h, copy);
        con.execute(QStringLiteral("insert into _C_AccountingNoteIFRS (IdSpatiu, IdAccountingNote, IdSpatiuIFRS, "
                                   "IdAccountingNoteIFRS) values (:S, :N, :S, :I)"),
                    params({{QStringLiteral("S"), n[0]}, {QStringLiteral("N"), n[1]}, {QStringLiteral("I"), idIfrs}}));
        out.rows.append({n[3], n[2], QString::number(idIfrs)});
    }
    call.setResult(std::move(out));
}

const char* const FrameProcedures[] = {"_C_Close_ValidarePerioada", "_C_Close_CloseAccountPeriod", "_C_Close_LastActions"};

// Brings the month's balances of the chart up to date before they are read.
void refreshAccountBalances(ProcCall& call)
{
    RefreshMonthBalances(call.connection(), int(call.inInt(QStringLiteral("@IdAccountPeriod"))),
                         call.inInt(QStringLiteral("@IdAccountSystem")) == 0 ? BalanceChart::Statutory
                                                                              : BalanceChart::IFRS);
}

void markNoteBalances(ProcCall& call)
{
    MarkNoteBalancesStale(call.connection(), call.in(QStringLiteral("@IdSpatiu")),
                          call.in(QStringLiteral("@IdAccountingNote")));
}

void closeActionProceduresList(ProcCall& call)
{
    pv::db::ResultSet out;
    out.columns = {{QStringLiteral("name"), pv::db::FieldType::String, 500}};
    for (const QString& n : CloseActionProcedures())
        out.rows.append({n});
    call.setResult(std::move(out));
}

// ------------------------------------------------------------ balances

// The debit side and the credit side of every line of a month's notes of a
// chart, as rows of (account, currency, partner, then the twelve amounts in
// the order of AmountColumns: movements only). Parameters :Day, :NextDay.
QString monthMovements(BalanceChart chart)
{
    // Each side is summed on its own first, so a line costs two sums, as a
    // plain aggregate of the lines would. A line's partner counts only on an
    // account kept per partner (HasPartner), its currency only on an account
    // kept in a currency (IdValuta): elsewhere the side goes to the
    // account's row without partner or currency, where debits and credits
    // net.
    return QStringLiteral(
               " select L.IdDebitAccount as IdAccount, "
               "  case when coalesce(A.IdValuta, 0) <> 0 then coalesce(L.IdValutaDebit, 0) else 0 end as IdValuta, "
               "  case when A.HasPartner = 1 then coalesce(L.IdPartenerDebit, 0) else 0 end as IdPartener, "
               "  0 as ID, 0 as IC, sum(L.DebitValue) as DM, 0 as CM, 0 as IDV, 0 as ICV, "
               "  sum(case when coalesce(A.IdValuta, 0) <> 0 and L.IdValutaDebit <> 0 "
               "  then coalesce(L.RefDebitValue, 0) else 0 end) as DMV, 0 as CMV "
               "  from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
               "  and N.IdAccountingNote = L.IdAccountingNote inner join %2 A on A.IdAccount = L.IdDebitAccount "
               "  where N.Data >= :Day and N.Data < :NextDay and N.State >= 0 and %1 "
               "  group by L.IdDebitAccount, "
               "  case when coalesce(A.IdValuta, 0) <> 0 then coalesce(L.IdValutaDebit, 0) else 0 end, "
               "  case when A.HasPartner = 1 then coalesce(L.IdPartenerDebit, 0) else 0 end"
               " union all"
               " select L.IdCreditAccount, "
               "  case when coalesce(A.IdValuta, 0) <> 0 then coalesce(L.IdValutaCredit, 0) else 0 end, "
               "  case when A.HasPartner = 1 then coalesce(L.IdPartenerCredit, 0) else 0 end, 0, 0, 0, "
               "  sum(L.CreditValue), 0, 0, 0, sum(case when coalesce(A.IdValuta, 0) <> 0 and L.IdValutaCredit <> 0 "
               "  then coalesce(L.RefCreditValue, 0) else 0 end) "
               "  from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
               "  and N.IdAccountingNote = L.IdAccountingNote inner join %2 A on A.IdAccount = L.IdCreditAccount "
               "  where N.Data >= :Day and N.Data < :NextDay and N.State >= 0 and %1 "
               "  group by L.IdCreditAccount, "
               "  case when coalesce(A.IdValuta, 0) <> 0 then coalesce(L.IdValutaCredit, 0) else 0 end, "
               "  case when A.HasPartner = 1 then coalesce(L.IdPartenerCredit, 0) else 0 end")
        .arg(chartNotes(chart), chartTable(chart));
}

// Writes the month's rows from `rows` (a union of rows shaped like
// monthMovements), summed per account, currency and partner, with their
// closing amounts: opening plus movements, on the side of the balance.
void insertMonthRows(Connection& con, const QString& rows, const Params& p)
{
    const QString net = QStringLiteral("round(ID%1 - IC%1 + DM%1 - CM%1, 4)");
    const QString lei = net.arg(QString()), cur = net.arg(QStringLiteral("V"));
    con.execute(
        QStringLiteral(
            "insert into _C_Account_Balance_All (IdAccountSystem, IdAccountPeriod, IdAccount, IdValuta, IdPartener, "
            "InitialDebitBalance, InitialCreditBalance, DebitMovement, CreditMovement, FinalDebitBalance, "
            "FinalCreditBalance, InitialDebitBalanceValuta, InitialCreditBalanceValuta, DebitMovementValuta, "
            "CreditMovementValuta, FinalDebitBalanceValuta, FinalCreditBalanceValuta) "
            "select :Sys, :P, IdAccount, IdValuta, IdPartener, ID, IC, DM, CM, "
            "case when %2 > 0 then %2 else 0 end, case when %2 < 0 then -(%2) else 0 end, "
            "IDV, ICV, DMV, CMV, case when %3 > 0 then %3 else 0 end, case when %3 < 0 then -(%3) else 0 end "
            "from (select IdAccount, IdValuta, IdPartener, sum(ID) as ID, sum(IC) as IC, sum(DM) as DM, "
            "sum(CM) as CM, sum(IDV) as IDV, sum(ICV) as ICV, sum(DMV) as DMV, sum(CMV) as CMV from (%1) X "
            "group by IdAccount, IdValuta, IdPartener) G")
            .arg(rows, lei, cur),
        p);
}

} // namespace

// ------------------------------------------------------------ balances

void RecomputeMonthBalances(Connection& con, int IdAccountPeriod, BalanceChart chart)
{
    const Month m = requireMonth(con, IdAccountPeriod);
    const int sys = int(chart);
    const Month before = neighbour(con, m, -1);
    const bool first = (chart == BalanceChart::Statutory ? m.isFirst : m.isIFRSFirst) == 1 || !before.found;
    Params key = params({{QStringLiteral("Sys"), sys}, {QStringLiteral("P"), m.id}});
    const QString whereKey = QStringLiteral(" where IdAccountSystem = :Sys and IdAccountPeriod = :P");
    Params p = monthDays(m);
    p.set(QStringLiteral("Sys"), sys);
    p.set(QStringLiteral("P"), m.id);
    // Opening amounts: those entered by hand in the first working month
    // (kept aside while the month's rows are rewritten), else the previous
    // month's closing amounts.
    QString opening;
    if (first) {
        con.execute(QStringLiteral("create temp table if not exists _pv_opening (IdAccount integer, IdValuta integer, "
                                   "IdPartener integer, ID numeric(18,4), IC numeric(18,4), IDV numeric(18,4), "
                                   "ICV numeric(18,4))"));
        con.execute(QStringLiteral("delete from _pv_opening"));
        con.execute(QStringLiteral("insert into _pv_opening select IdAccount, IdValuta, IdPartener, InitialDebitBalance, "
                                   "InitialCreditBalance, InitialDebitBalanceValuta, InitialCreditBalanceValuta "
                                   "from _C_Account_Balance_All") + whereKey,
                    key);
        opening = QStringLiteral(" select IdAccount, IdValuta, IdPartener, ID, IC, 0 as DM, 0 as CM, IDV, ICV, "
                                 "0 as DMV, 0 as CMV from _pv_opening union all");
    } else {
        p.set(QStringLiteral("Prev"), before.id);
        opening = QStringLiteral(
            " select IdAccount, IdValuta, IdPartener, FinalDebitBalance as ID, FinalCreditBalance as IC, 0 as DM, "
            "0 as CM, FinalDebitBalanceValuta as IDV, FinalCreditBalanceValuta as ICV, 0 as DMV, 0 as CMV "
            "from _C_Account_Balance_All "
            "where IdAccountSystem = :Sys and IdAccountPeriod = :Prev and (FinalDebitBalance <> 0 or "
            "FinalCreditBalance <> 0 or FinalDebitBalanceValuta <> 0 or FinalCreditBalanceValuta <> 0) union all");
    }
    // The closing amounts as they were, to tell whether the months after
    // this one have to follow.
    const QString closing = QStringLiteral("select IdAccount, IdValuta, IdPartener, FinalDebitBalance, "
                                           "FinalCreditBalance, FinalDebitBalanceValuta, FinalCreditBalanceValuta ");
    con.execute(QStringLiteral("drop table if exists _pv_closing"));
    con.execute(QStringLiteral("create temp table _pv_closing as ") + closing + QStringLiteral("from _C_Account_Balance_All")
                    + whereKey,
                key);
    con.execute(QStringLiteral("delete from _C_Account_Balance_All") + whereKey, key);
    // The month's movements are summed by a statement that makes a table:
    // PostgreSQL may share that read among parallel workers, which it never
    // does for the read of an insert.
    con.execute(QStringLiteral("drop table if exists _pv_movements"));
    con.execute(QStringLiteral("create temp table _pv_movements as") + monthMovements(chart), p);
    insertMonthRows(con,
                    opening + QStringLiteral(" select IdAccount, IdValuta, IdPartener, ID, IC, DM, CM, IDV, ICV, DMV, "
                                             "CMV from _pv_movements"),
                    p);
    con.execute(QStringLiteral("drop table _pv_movements"));
    RecomputeAccountBalances(con, m.id, chart);
    // The month now follows its notes unless a month before it is stale
    // (its opening amounts would be): its own marks go. The months after it
    // take its closing amounts as their opening amounts: they follow when
    // those changed.
    const Params mark = params({{QStringLiteral("Sys"), sys}, {QStringLiteral("From"), dayStart(m.start)}});
    if (first
        || con.scalar(QStringLiteral("select count(*) from _C_Account_BalanceStale where IdAccountSystem = :Sys "
                                     "and StaleFrom < :From"),
                      mark)
                   .toInt()
               == 0)
        con.execute(QStringLiteral("delete from _C_Account_BalanceStale where IdAccountSystem = :Sys and StaleFrom <= :From"),
                    mark);
    const bool changed =
        con.scalar(QStringLiteral("select count(*) from (") + closing + QStringLiteral("from _C_Account_Balance_All")
                       + whereKey + QStringLiteral(" except select * from _pv_closing) X"),
                   key)
                .toInt()
            > 0
        || con.scalar(QStringLiteral("select count(*) from (select * from _pv_closing except ") + closing
                          + QStringLiteral("from _C_Account_Balance_All") + whereKey + QStringLiteral(") X"),
                      key)
                   .toInt()
               > 0;
    con.execute(QStringLiteral("drop table _pv_closing"));
    if (changed)
        MarkBalancesStale(con, m.end.addDays(1), sys);
}

void RecomputeAccountBalances(Connection& con, int IdAccountPeriod, BalanceChart chart)
{
    const Params key = params({{QStringLiteral("Sys"), int(chart)}, {QStringLiteral("P"), IdAccountPeriod}});
    con.execute(QStringLiteral("delete from _C_Account_Balance where IdAccountSystem = :Sys and IdAccountPeriod = :P"),
                key);
    // An account's amounts are those of its own rows and of every account
    // below it in the chart; its opening and closing amounts are netted
    // (an account is either in debit or in credit), its movements are not.
    const QString net = QStringLiteral("case when %1 > %2 then %1 - %2 else 0 end");
    con.execute(
        QStringLiteral(
            "insert into _C_Account_Balance (IdAccount, IdAccountPeriod, IdAccountSystem, InitialDebitBalance, "
            "InitialCreditBalance, DebitMovement, CreditMovement, FinalDebitBalance, FinalCreditBalance) "
            "with recursive anc(IdAccount, IdAncestor) as (select IdAccount, IdAccount from %1 "
            " union all select a.IdAccount, c.IdParent from anc a inner join %1 c on c.IdAccount = a.IdAncestor "
            " where c.IdParent is not null) "
            "select IdAncestor, :P, :Sys, %2, %3, DM, CM, %4, %5 from ("
            "select anc.IdAncestor, sum(B.InitialDebitBalance) as ID, sum(B.InitialCreditBalance) as IC, "
            "sum(B.DebitMovement) as DM, sum(B.CreditMovement) as CM, sum(B.FinalDebitBalance) as FD, "
            "sum(B.FinalCreditBalance) as FC "
            "from _C_Account_Balance_All B inner join anc on anc.IdAccount = B.IdAccount "
            "where B.IdAccountSystem = :Sys and B.IdAccountPeriod = :P group by anc.IdAncestor) S")
            .arg(chartTable(chart), net.arg(QStringLiteral("ID"), QStringLiteral("IC")),
                 net.arg(QStringLiteral("IC"), QStringLiteral("ID")), net.arg(QStringLiteral("FD"), QStringLiteral("FC")),
                 net.arg(QStringLiteral("FC"), QStringLiteral("FD"))),
        key);
}

std::pair<QString, pv::db::Params> BalancesStaleMark(const QDate& Day, int IdAccountSystem)
{
    if (!Day.isValid())
        return {};
    // Only a mark earlier than every mark of the chart adds a row.
    return {QStringLiteral("insert into _C_Account_BalanceStale (IdAccountSystem, StaleFrom) select :Sys, :From "
                           "where not exists (select 1 from _C_Account_BalanceStale "
                           "where IdAccountSystem = :Sys and StaleFrom <= :From)"),
            params({{QStringLiteral("Sys"), IdAccountSystem == 0 ? 0 : 1},
                    {QStringLiteral("From"), dayStart(QDate(Day.year(), Day.month(), 1))}})};
}

void MarkBalancesStale(Connection& con, const QDate& Day, int IdAccountSystem)
{
    const auto mark = BalancesStaleMark(Day, IdAccountSystem);
    if (!mark.first.isEmpty())
        con.executePrepared(mark.first, mark.second);
}

void RefuseClosedNoteMonth(Connection& con, const QDate& Day, int IdAccountSystem)
{
    if (!Day.isValid())
        return;
    const QVariant closed = con.scalar(
        QStringLiteral("select %1 from _C_AccountPeriod where StartDate < :NextDay and EndDate >= :Day "
                       "order by StartDate limit 1")
            .arg(IdAccountSystem == 0 ? QStringLiteral("case when State = 0 then 1 else 0 end")
                                      : QStringLiteral("coalesce(IsIFRSClosed, 0)")),
        params({{QStringLiteral("NextDay"), dayStart(Day.addDays(1))}, {QStringLiteral("Day"), dayStart(Day)}}));
    if (closed.toInt() == 1)
        throw DbError(QStringLiteral("Perioada financiara a notei contabile este inchisa! Nota nu se poate modifica."));
}

void RefuseNotesOfClosedMonths(Connection& con, const QString& condition, const pv::db::Params& p,
                               const QString& message)
{
    // The closed months are few; each is one indexed look for a note in it.
    const pv::db::ResultSet closed = con.select(QStringLiteral(
        "select StartDate, EndDate, case when State = 0 then 1 else 0 end, coalesce(IsIFRSClosed, 0) "
        "from _C_AccountPeriod where State = 0 or coalesce(IsIFRSClosed, 0) = 1"));
    for (const auto& row : closed.rows) {
        const QDate start = row[0].toDateTime().date();
        const QDate end = row[1].toDateTime().date();
        if (!start.isValid() || !end.isValid())
            continue;
        for (int chart = 0; chart < 2; ++chart) {
            if (row[2 + chart].toInt() != 1)
                continue;
            pv::db::Params q = p;
            q.set(QStringLiteral("ClosedFrom"), dayStart(start));
            q.set(QStringLiteral("ClosedTo"), dayStart(end.addDays(1)));
            q.set(QStringLiteral("ClosedChart"), chart);
            const QVariant hit = con.scalar(
                QStringLiteral("select 1 from _C_AccountingNote_All N where N.Data >= :ClosedFrom and N.Data < :ClosedTo "
                               "and coalesce(N.IdAccountSystem, 0) = :ClosedChart and (%1) limit 1")
                    .arg(condition),
                q);
            if (!hit.isNull())
                throw DbError(message);
        }
    }
}

void MarkNoteBalancesStale(Connection& con, const QVariant& IdSpatiu, const QVariant& IdAccountingNote)
{
    const pv::db::ResultSet note = con.select(
        QStringLiteral("select Data, IdAccountSystem from _C_AccountingNote_All where IdSpatiu = :s and "
                       "IdAccountingNote = :n"),
        params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("n"), IdAccountingNote}}));
    if (note.isEmpty() || note.rows[0][0].isNull())
        return;
    const QDate day = note.rows[0][0].toDateTime().date();
    const int system = note.rows[0][1].toInt();
    RefuseClosedNoteMonth(con, day, system);
    MarkBalancesStale(con, day, system);
}

namespace {

// The first day from which the chart's balances are stale; invalid when
// none is.
QDate staleFrom(Connection& con, BalanceChart chart)
{
    const QVariant v = con.scalar(QStringLiteral("select min(StaleFrom) from _C_Account_BalanceStale where "
                                                 "IdAccountSystem = :Sys"),
                                  params({{QStringLiteral("Sys"), int(chart)}}));
    return v.isNull() ? QDate() : v.toDateTime().date();
}

} // namespace

bool MonthBalancesStale(Connection& con, int IdAccountPeriod, BalanceChart chart)
{
    const Month m = monthById(con, IdAccountPeriod);
    const QDate from = staleFrom(con, chart);
    return m.found && from.isValid() && from <= m.start;
}

void RefreshMonthBalances(Connection& con, int IdAccountPeriod, BalanceChart chart)
{
    const Month m = requireMonth(con, IdAccountPeriod);
    QDate from = staleFrom(con, chart);
    if (!from.isValid() || from > m.start)
        return;
    // One reader recomputes at a time: the earliest month's row is the lock
    // (a reader that waited sees what the other one left).
    con.execute(QStringLiteral("update _C_AccountPeriod set State = State where StartDate = "
                               "(select min(StartDate) from _C_AccountPeriod)"));
    from = staleFrom(con, chart);
    if (!from.isValid() || from > m.start)
        return;
    // A closed month keeps the balances it was closed with: reading never
    // recomputes it. A mark that falls in closed months (left from before
    // they were protected) moves to the first month after them that is not
    // closed, which then follows its notes again.
    const QString closedMonth = chart == BalanceChart::Statutory ? QStringLiteral("State = 0")
                                                                 : QStringLiteral("coalesce(IsIFRSClosed, 0) = 1");
    const Params sys = params({{QStringLiteral("Sys"), int(chart)}});
    for (;;) {
        const QVariant end = con.scalar(
            QStringLiteral("select EndDate from _C_AccountPeriod where StartDate <= :From and EndDate >= :From and %1")
                .arg(closedMonth),
            params({{QStringLiteral("From"), dayStart(from)}}));
        if (end.isNull())
            break;
        from = end.toDateTime().date().addDays(1);
    }
    if (from != staleFrom(con, chart)) {
        Params move = sys;
        move.set(QStringLiteral("From"), dayStart(from));
        con.execute(QStringLiteral("delete from _C_Account_BalanceStale where IdAccountSystem = :Sys and StaleFrom < :From"),
                    move);
        MarkBalancesStale(con, from, int(chart));
    }
    if (from > m.start)
        return;
    // The months before the chart's first working month keep no balances
    // of their own; a statutory month not in use is left to its opening.
    const QVariant first = con.scalar(
        QStringLiteral("select min(StartDate) from _C_AccountPeriod where %1 = 1")
            .arg(chart == BalanceChart::Statutory ? QStringLiteral("IsFirst") : QStringLiteral("IsIFRSFirst")));
    if (!first.isNull() && first.toDateTime().date() > from)
        from = first.toDateTime().date();
    const pv::db::ResultSet months = con.select(
        QStringLiteral("select IdAccountPeriod from _C_AccountPeriod where StartDate >= :From and StartDate <= :To%1 "
                       "order by StartDate")
            .arg(chart == BalanceChart::Statutory ? QStringLiteral(" and State <> -1") : QString()),
        params({{QStringLiteral("From"), dayStart(from)}, {QStringLiteral("To"), dayStart(m.start)}}));
    for (const auto& r : months.rows)
        RecomputeMonthBalances(con, r[0].toInt(), chart);
}

void RegisterPeriodDocumentSource(const QString& Name, const QString& Select)
{
    for (DocumentSource& source : documentSources())
        if (source.name.compare(Name, Qt::CaseInsensitive) == 0) {
            source.select = Select;
            return;
        }
    documentSources().append({Name, Select});
}

void UnregisterPeriodDocumentSource(const QString& Name)
{
    documentSources().removeIf(
        [&](const DocumentSource& source) { return source.name.compare(Name, Qt::CaseInsensitive) == 0; });
}

QStringList PeriodDocumentSources()
{
    QStringList names;
    for (const DocumentSource& source : documentSources())
        names << source.name;
    return names;
}

QStringList CloseActionProcedures()
{
    QStringList out;
    const auto& r = pv::db::ProcedureRegistry::instance();
    for (const QString& name : r.names()) {
        if (!name.startsWith(QStringLiteral("_C_Close_"), Qt::CaseInsensitive))
            continue;
        bool frame = false;
        for (const char* f : FrameProcedures)
            frame = frame || name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0;
        if (frame)
            continue;
        const pv::db::ProcedureDef* d = r.find(name);
        bool takesMonth = false;
        for (const auto& p : d->params)
            takesMonth = takesMonth || p.name.compare(QStringLiteral("@IdAccountPeriod"), Qt::CaseInsensitive) == 0;
        if (takesMonth)
            out << d->name;
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

void CheckCloseActionProcedure(const QString& name)
{
    for (const QString& n : CloseActionProcedures())
        if (n.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return;
    throw DbError(QStringLiteral("Procedura \"%1\" nu este o procedura de inchidere de luna!").arg(name));
}

void RegisterPeriodProcedures()
{
    auto& r = ProcedureRegistry::instance();
    const auto month = [] { return in("@IdAccountPeriod", FieldType::Integer); };
    const auto action = [] { return in("@IdCloseAction", FieldType::Integer); };
    r.add(def("_C_OpenAccountPeriod", {month()}, openAccountPeriod));
    r.add(def("_C_DoFirstAccountPeriod", {month()}, doFirstAccountPeriod));
    r.add(def("_C_CheckSolduriInitiale", {}, checkSolduriInitiale));
    r.add(def("_C_NextPeriodIsClosed",
              {month(), in("@Nr", FieldType::Integer),
               {QStringLiteral("@State"), FieldType::Integer, ParamDirection::Output, 0, {}}},
              nextPeriodIsClosed));
    r.add(def("_C_ValideazaNotePerioada", {in("@StartDate", FieldType::DateTime), in("@EndDate", FieldType::DateTime)},
              valideazaNotePerioada));
    r.add(def("_C_StareDocumente", {month()}, stareDocumente));
    registerLedgerDocumentSources();
    r.add(def("_C_ViewCloseNotes", {month()}, viewCloseNotes));
    r.add(def("_C_Close_ValidarePerioada", {month()}, closeValidarePerioada));
    r.add(def("_C_Close_CloseAccountPeriod", {month()}, closeCloseAccountPeriod));
    r.add(def("_C_Close_LastActions", {month()}, closeLastActions));
    r.add(def("_C_Close_InchidereVenituriCheltuieli", {month(), action()},
              [](ProcCall& call) { closeIncomeAndExpenses(call, BalanceChart::Statutory); }));
    r.add(def("_C_Close_InchidereProfitPierdere_IFRS", {month(), action()},
              [](ProcCall& call) { closeIncomeAndExpenses(call, BalanceChart::IFRS); }));
    r.add(def("_C_DoFirstAccountPeriodIFRS", {month()}, doFirstAccountPeriodIFRS));
    r.add(def("_C_CloseAccountPeriodIFRS", {month()}, closeAccountPeriodIFRS));
    r.add(def("_C_OpenAccountPeriodIFRS", {month()}, openAccountPeriodIFRS));
    r.add(def("_C_MoveAccountingNotesToIFRS",
              {month(), in("@From", FieldType::String, 10), in("@To", FieldType::String, 10)},
              moveAccountingNotesToIFRS));
    r.add(def("_C_CloseActionProcedures", {}, closeActionProceduresList));
    r.add(def("_C_RefreshAccountBalances", {month(), in("@IdAccountSystem", FieldType::Integer)},
              refreshAccountBalances));
    r.add(def("_C_MarkNoteBalances", {in("@IdSpatiu", FieldType::Integer), in("@IdAccountingNote", FieldType::Integer)},
              markNoteBalances));
}

} // namespace pv::ledger
