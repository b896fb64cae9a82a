/*
 * Supplies the SQL behind a catalogue of reports and fills the catalogue's own tables with entries
 * that point to it. RegisterCatalogueProcedures puts the bodies into the procedure registry under
 * fixed names; a body reads its parameters from the ProcCall, runs one query and hands the rows
 * back as the call's result. Reports return key columns next to the shown ones, and the row
 * actions take those keys to list the details behind a row. LoadCatalogueDemo stores the same
 * procedure, parameter and column names as plain text, so a renamed one has to change in both
 * places. It also draws its ids from qiv_rep_GetNextId, so registration has to come first.
 */
#include "reports/database/ReportProcedureGroups.h"

#include <QDate>
#include <QMap>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"

namespace pv::reports {

namespace {

using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::ProcedureDef;
using pv::db::ProcedureRegistry;
using pv::db::params;

// Shorthand for an input parameter. The counter's @NextId is spelled out in full at its
// registration because it also carries a value back.
pv::db::ProcParamDef in(const char* name, FieldType type)
{
    return {QString::fromLatin1(name), type, ParamDirection::Input, 0, {}};
}

// qiv_rep_GetNextId: the next number of a catalogue counter ("REPORT",
// "REPORTPARAM", "Session", ...), taken in one statement so two sessions
// never get the same number.
void getNextId(ProcCall& call)
{
    auto& con = call.connection();
    const QString name = call.inString(QStringLiteral("@Nume"));
    // The first call for a name inserts the row and returns 1; the next one conflicts on Nume and
    // returns 1 + 1 = 2. The upsert relies on a unique key on QIV_REP_COUNTER.Nume, and
    // "returning" gives the value after the update, so no second read is needed that another
    // session could slip in before.
    const QVariant id = con.scalar(
        QStringLiteral("insert into QIV_REP_COUNTER (Nume, NextId) values (:n, 1) "
                       "on conflict (Nume) do update set NextId = QIV_REP_COUNTER.NextId + 1 returning NextId"),
        params({{QStringLiteral("n"), name}}));
    call.setOut(QStringLiteral("@NextId"), id.toInt());
}

// A date filter: a date-time parameter, or a varchar one holding yyyymmdd.
QVariant dateParam(ProcCall& call, const QString& name)
{
    // Gives midnight of the day for text and plain dates, and keeps the time of a date-time. Null
    // stands for "no bound", which the queries test with ":f is null" or ":t is null".
    const QVariant v = call.in(name);
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("yyyyMMdd"));
        // Text that is not exactly yyyyMMdd, an empty string included, becomes null and so leaves
        // that side of the period open; "20240320" becomes 20 March 2024 00:00.
        return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    }
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// The keys a multi-select filter stored under its session number; an empty
// parameter (every value) selects all.
QString keyCondition(const QString& column, const QString& sessionParam)
{
    // For E.IdGestiune and s this yields "(:s is null or E.IdGestiune in (... where K.Session =
    // :s))". The parameter therefore holds a session number and not a key, and a session without
    // stored keys matches no row. Both arguments are pasted into the SQL as they are, so they have
    // to be names written in the code, not user input.
    return QStringLiteral("(:%2 is null or %1 in (select cast(K.KeyId as integer) from qiv_rep_Keys K "
                          "where K.Session = :%2))")
        .arg(column, sessionParam);
}

// SQLite types a computed column by its values (11 a whole number, 3.3 a
// double), PostgreSQL by the expression (numeric): a report names its
// amount columns so that both engines give them as amounts.
pv::db::ResultSet amounts(pv::db::ResultSet rs, std::initializer_list<const char*> columns)
{
    // Works on its own copy of the result and matches columns by the alias given in the select. A
    // name that is not in the result is skipped without an error, so an alias changed in the SQL
    // has to be changed in the caller's list too.
    for (const char* name : columns) {
        const int c = rs.columnIndex(QString::fromUtf8(name));
        if (c < 0)
            continue;
        // Set before the rows are looked at, so an empty result still declares the column as an
        // amount.
        rs.columns[c].type = FieldType::Money;
        for (auto& row : rs.rows) {
            QVariant& v = row[c];
            // Null stays null and does not turn into zero; partnerBalances relies on this to leave
            // the currency balance blank for lei.
            if (v.isNull() || v.userType() == qMetaTypeId<pv::Money>())
                continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
                v = QVariant::fromValue(pv::Money::fromInt(v.toLongLong()));
                break;
            case QMetaType::Double:
                v = QVariant::fromValue(pv::Money::fromDouble(v.toDouble()));
                break;
            default:
                // Other types go through their text; text that does not parse as an amount becomes
                // zero.
                v = QVariant::fromValue(pv::Money::parse(v.toString()).value_or(pv::Money()));
            }
        }
    }
    return rs;
}

// Documents of the stock locations: one row per document and location with
// its value; unconfirmed ones painted.
void documentsByLocation(ProcCall& call)
{
    auto& con = call.connection();
    const QVariant session = call.in(QStringLiteral("@IdGestiune"));
    const QVariant from = dateParam(call, QStringLiteral("@DeLa"));
    const QVariant to = dateParam(call, QStringLiteral("@PanaLa"));
    pv::db::Params p;
    // The type is set by hand because a null value has none of its own, and PostgreSQL cannot
    // infer one from a bare ":s is null".
    p.set(QStringLiteral("s"), session).type = FieldType::Integer;
    p.set(QStringLiteral("f"), from).type = FieldType::DateTime;
    // The day after the last one, used with "<", keeps documents that carry a time: for 20 March
    // 00:00 the bound is 21 March 00:00, so a document of 20 March 15:30 is still included.
    p.set(QStringLiteral("t"), to.isNull() ? QVariant() : QVariant(to.toDateTime().addDays(1))).type =
        FieldType::DateTime;
    // Grouping by IdSpatiu and IdDocument keeps two documents with the same number and date apart,
    // and both ids are returned for the document lines action. Documents without lines drop out
    // through the inner join. Lines without a location show as "(fara gestiune)" when no locations
    // are chosen; with a choice, their null IdGestiune cannot match the key list. Color is null
    // for confirmed documents, which leaves them unpainted.
    call.setResult(amounts(con.select(
        QStringLiteral("select coalesce(G.Nume, '(fara gestiune)') as \"Gestiune\", D.Numar as \"Numar\", "
                       "D.DataDocument as \"DataDocument\", D.Partener as \"Partener\", "
                       "count(*) as \"Linii\", sum(V.Valoare) as \"Valori|Fara TVA\", "
                       "sum(V.ValTVA) as \"Valori|TVA\", D.IdSpatiu as \"IdSpatiu\", D.IdDocument as \"IdDocument\", "
                       "case when D.IsConfirmat = 1 then null else 14745599 end as \"Color\" "
                       "from _Document D "
                       "inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument "
                       "left join _Gestiune G on G.IdGestiune = E.IdGestiune "
                       "left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu "
                       "and V.IdElemDocument = E.IdElemDocument "
                       "where D.IsAnulat = 0 and ")
            + keyCondition(QStringLiteral("E.IdGestiune"), QStringLiteral("s"))
            + QStringLiteral(" and (:f is null or D.DataDocument >= :f) and (:t is null or D.DataDocument < :t) "
                             "group by G.Nume, D.Numar, D.DataDocument, D.Partener, D.IdSpatiu, D.IdDocument, "
                             "D.IsConfirmat order by G.Nume, D.DataDocument, D.IdDocument"),
        p), {"Valori|Fara TVA", "Valori|TVA"}));
}

// The fixed-asset register: every fixed-asset card with its classification,
// the start and length of its depreciation, its entry value, the
// depreciation its sheets executed and what remains.
void fixedAssetRegister(ProcCall& call)
{
    // The depreciation is what the card's value has lost since its entry,
    // whatever wrote it off (the monthly sheets, the depreciation carried in
    // at the reception or merged in by a composition): the row's columns
    // add up, entry = depreciated + remaining. The last row totals them.
    pv::db::ResultSet rs = amounts(call.connection().select(QStringLiteral(
        "select F.NrInventar as \"Nr. inventar\", F.Denumire as \"Denumire\", C.Cod as \"Cod clasificare\", "
        "F.DateBeginAmort as \"Inceput amortizare\", F.DurataFunc as \"Durata (luni)\", "
        "F.EnterValue as \"Valoare|Intrare\", "
        "coalesce(F.EnterValue, 0) - coalesce(F.CurrentValue, 0) as \"Valoare|Amortizata\", "
        "F.CurrentValue as \"Valoare|Ramasa\", S.Nume as \"Stare\" "
        "from _MF_Fisa F left join _MF_Clasa C on C.IdClasaMF = F.IdClasaMF "
        "left join _ElemDictionar S on S.IdElemDic = F.IdStare "
        "where F.IsObiectInventar = 0 order by F.NrInventar, F.IdFisaMF")),
        {"Valoare|Intrare", "Valoare|Amortizata", "Valoare|Ramasa"});
    // An empty register gets no total row, so it stays empty instead of showing a line of zeros.
    if (!rs.rows.isEmpty()) {
        // Starts as one null per column, so the columns not filled below stay blank in the total
        // row.
        QVector<QVariant> total(rs.columnCount());
        total[rs.columnIndex(QStringLiteral("Denumire"))] = QStringLiteral("Total");
        for (const char* name : {"Valoare|Intrare", "Valoare|Amortizata", "Valoare|Ramasa"}) {
            // The index is used unchecked, so these names have to equal the aliases in the select
            // above.
            const int c = rs.columnIndex(QString::fromUtf8(name));
            pv::Money sum;
            // The cells can be read as Money because amounts() has already converted every
            // non-null one. A card entered at 1000 with 400 left shows 600 depreciated, and the
            // totals add up the same way. Nulls are skipped; a card with a null current value
            // counts its whole entry value as depreciated.
            for (const auto& row : rs.rows)
                if (!row[c].isNull())
                    sum += row[c].value<pv::Money>();
            total[c] = QVariant::fromValue(sum);
        }
        // Appended after the loops, so the total is not summed into itself.
        rs.rows.append(total);
    }
    call.setResult(rs);
}

// The depreciation the sheets executed in each month of a year, per card.
// The month is taken in the client so the text stays one for both engines.
void depreciationByMonth(ProcCall& call)
{
    auto& con = call.connection();
    // Without @An the report covers the current year.
    const int year = int(call.inInt(QStringLiteral("@An"), QDate::currentDate().year()));
    // The period is half open, from 1 January up to but not including 1 January of the next year.
    // Schedule rows without an IdDocumentMF are left out, as no sheet has executed them.
    const auto rows = con.select(
        QStringLiteral("select A.Data, F.NrInventar, F.Denumire, A.Amortizare from _MF_AmortizareProgramata A "
                       "inner join _MF_Fisa F on F.IdSpatiu = A.IdSpatiu and F.IdFisaMF = A.IdFisaMF "
                       "where A.IdDocumentMF is not null and A.Data >= :f and A.Data < :t "
                       "order by A.Data, F.NrInventar, F.IdFisaMF"),
        params({{QStringLiteral("f"), QDate(year, 1, 1)}, {QStringLiteral("t"), QDate(year + 1, 1, 1)}}));
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("An"), FieldType::Integer, 0},
                  {QStringLiteral("Luna"), FieldType::Integer, 0},
                  {QStringLiteral("Nr. inventar"), FieldType::Integer, 0},
                  {QStringLiteral("Denumire"), FieldType::String, 500},
                  {QStringLiteral("Amortizare"), FieldType::Money, 0}};
    // r[0] to r[3] follow the order of the select list: date, inventory number, name, amount. Each
    // schedule row gives one output row, nothing is summed, and the order by date already puts the
    // months in sequence. A missing amount is written as zero.
    for (const auto& r : rows.rows)
        rs.rows.append({year, r[0].toDate().month(), r[1], r[2],
                        QVariant::fromValue(r[3].isNull() ? pv::Money() : r[3].value<pv::Money>())});
    call.setResult(rs);
}

// Stock on hand by store and product: what is left of the entries, at
// their cost.
void stockByStore(ProcCall& call)
{
    pv::db::Params p;
    // As in documentsByLocation, @IdGestiune carries the session number of a multi-select filter,
    // not the id of a store.
    p.set(QStringLiteral("s"), call.in(QStringLiteral("@IdGestiune"))).type = FieldType::Integer;
    // Each entry is valued at its own cost before summing: 3 units at 10 and 2 at 12 give quantity
    // 5 and value 54. Entries used up (CantUV 0) are skipped, entries without a store drop out
    // through the inner join, and entries without a known product are gathered under an empty
    // name. Both sums are computed columns, so both go through amounts().
    call.setResult(amounts(call.connection().select(
        QStringLiteral("select G.Nume as \"Gestiune\", P.Nume as \"Produs\", sum(S.CantUV) as \"Cantitate\", "
                       "sum(S.CantUV * T.Cost) as \"Valoare\" from _ElemStoc S "
                       "inner join _ElemTranzactie T on T.IdSpatiu = S.IdSpatiu and T.IdElemTran = S.IdElemTran "
                       "inner join _Gestiune G on G.IdGestiune = T.IdGestiune "
                       "left join _Produs P on P.IdProdus = T.IdProdus where S.CantUV <> 0 and ")
            + keyCondition(QStringLiteral("T.IdGestiune"), QStringLiteral("s"))
            + QStringLiteral(" group by G.Nume, P.Nume order by G.Nume, P.Nume"),
        p), {"Cantitate", "Valoare"}));
}

// The lines of one document (row action of the report above).
void documentLines(ProcCall& call)
{
    // The left join keeps a line that has no value row yet and shows its Valoare as null. The
    // columns are read straight from the tables, not computed, so amounts() is not applied.
    call.resultFromQuery(
        QStringLiteral("select E.IdElemDocument as \"IdElemDocument\", E.IdProdus as \"IdProdus\", "
                       "E.CantDoc as \"CantDoc\", E.PretCuDisc as \"PretCuDisc\", E.ProcTVA as \"ProcTVA\", "
                       "V.Valoare as \"Valoare\" "
                       "from _ElemDocument E left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu "
                       "and V.IdElemDocument = E.IdElemDocument "
                       "where E.IdSpatiu = :sp and E.IdDocument = :d order by E.IdElemDocument"),
        params({{QStringLiteral("sp"), call.inInt(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}}));
}

// Confirmed documents of a year by month: the number and the value. The
// month is taken in the client so the text stays one for both engines.
void documentsByMonth(ProcCall& call)
{
    auto& con = call.connection();
    const int year = int(call.inInt(QStringLiteral("@An"), QDate::currentDate().year()));
    const auto rows = con.select(
        QStringLiteral("select DataDocument, ValDocument from _Document where IsConfirmat = 1 and IsAnulat = 0 "
                       "and DataDocument >= :f and DataDocument < :t"),
        params({{QStringLiteral("f"), QDateTime(QDate(year, 1, 1), QTime(0, 0))},
                {QStringLiteral("t"), QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))}}));
    // The map is ordered by month number, so the output runs from January to December without
    // sorting. A month without documents gets no entry and so no row.
    QMap<int, std::pair<int, pv::Money>> months;
    for (const auto& r : rows.rows) {
        // The first document of a month creates the entry as 0 documents and a zero amount. Two
        // March documents of 100 and null then give March a count of 2 and a value of 100.
        auto& m = months[r[0].toDateTime().date().month()];
        ++m.first;
        m.second += r[1].isNull() ? pv::Money() : r[1].value<pv::Money>();
    }
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("An"), FieldType::Integer, 0},
                  {QStringLiteral("Luna"), FieldType::Integer, 0},
                  {QStringLiteral("Documente|Numar"), FieldType::Integer, 0},
                  {QStringLiteral("Documente|Valoare"), FieldType::Money, 0}};
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        rs.rows.append({year, it.key(), it.value().first, QVariant::fromValue(it.value().second)});
    call.setResult(rs);
}

// The documents of one month (row action of the report above).
void documentsOfMonth(ProcCall& call)
{
    // An out-of-range month such as 13 makes the date invalid, and the call fails here with a
    // message before any query is run.
    const QDate first(int(call.inInt(QStringLiteral("@An"))), int(call.inInt(QStringLiteral("@Luna"))), 1);
    if (!first.isValid())
        throw pv::db::DbError(QStringLiteral("Luna nu este valida!"));
    // Uses the same conditions as documentsByMonth (confirmed, not cancelled, same date column),
    // so the list matches the count of the row it was opened from. addMonths carries over the
    // year: for 1 December 2024 the upper bound is 1 January 2025.
    call.resultFromQuery(
        QStringLiteral("select Numar as \"Numar\", DataDocument as \"DataDocument\", Partener as \"Partener\", "
                       "ValDocument as \"ValDocument\", IdSpatiu as \"IdSpatiu\", IdDocument as \"IdDocument\" from _Document "
                       "where IsConfirmat = 1 and IsAnulat = 0 and DataDocument >= :f and DataDocument < :t "
                       "order by DataDocument, IdDocument"),
        params({{QStringLiteral("f"), QDateTime(first, QTime(0, 0))},
                {QStringLiteral("t"), QDateTime(first.addMonths(1), QTime(0, 0))}}));
}

// Values and VAT of the confirmed document lines by VAT rate.
void vatByRate(ProcCall& call)
{
    auto& con = call.connection();
    const QVariant from = dateParam(call, QStringLiteral("@DeLa"));
    const QVariant to = dateParam(call, QStringLiteral("@PanaLa"));
    pv::db::Params p;
    p.set(QStringLiteral("f"), from).type = FieldType::DateTime;
    // Again the day after the last one, compared with "<", so the whole last day is covered.
    p.set(QStringLiteral("t"), to.isNull() ? QVariant() : QVariant(to.toDateTime().addDays(1))).type =
        FieldType::DateTime;
    // Lines with no rate form a group of their own, whose rate is null. The inner join to the
    // values leaves out lines that have not been valued, and linesOfRate joins the same way.
    call.setResult(amounts(con.select(
        QStringLiteral("select E.ProcTVA as \"Cota TVA\", count(*) as \"Linii\", sum(V.Valoare) as \"Valoare\", "
                       "sum(V.ValTVA) as \"TVA\" from _ElemDocument E "
                       "inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
                       "inner join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu "
                       "and V.IdElemDocument = E.IdElemDocument "
                       "where D.IsConfirmat = 1 and D.IsAnulat = 0 and (:f is null or D.DataDocument >= :f) "
                       "and (:t is null or D.DataDocument < :t) group by E.ProcTVA order by E.ProcTVA"),
        p), {"Valoare", "TVA"}));
}

// The confirmed lines of one VAT rate (row action of the report above).
void linesOfRate(ProcCall& call)
{
    pv::db::Params p;
    // The type is given because the rate can be null when the action is opened from the row
    // without a rate.
    p.set(QStringLiteral("c"), call.in(QStringLiteral("@CotaTVA"))).type = FieldType::Float;
    // A null rate needs its own test, since "ProcTVA = null" is not true for any row in SQL;
    // without it the row of lines with no rate would open an empty list.
    call.resultFromQuery(
        QStringLiteral("select D.Numar as \"Numar\", D.DataDocument as \"DataDocument\", E.IdProdus as \"IdProdus\", "
                       "E.ProcTVA as \"ProcTVA\", V.Valoare as \"Valoare\", V.ValTVA as \"ValTVA\", "
                       "D.IdSpatiu as \"IdSpatiu\", D.IdDocument as \"IdDocument\" from _ElemDocument E "
                       "inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
                       "inner join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu "
                       "and V.IdElemDocument = E.IdElemDocument "
                       "where D.IsConfirmat = 1 and D.IsAnulat = 0 "
                       "and ((:c is null and E.ProcTVA is null) or E.ProcTVA = :c) "
                       "order by D.DataDocument, D.IdDocument"),
        p);
}

// Payroll totals of the salary months of a year (optionally one month).
void payrollTotals(ProcCall& call)
{
    auto& con = call.connection();
    pv::db::Params p;
    p.set(QStringLiteral("a"), call.in(QStringLiteral("@An"))).type = FieldType::Integer;
    p.set(QStringLiteral("l"), call.in(QStringLiteral("@Luna"))).type = FieldType::Integer;
    // The two filters are independent: with both null all salary months are listed, and with only
    // @Luna set that month is listed for every year that has it. "Angajati" counts the settlement
    // rows of the month.
    call.setResult(amounts(con.select(
        QStringLiteral("select M.An as \"An\", M.Luna as \"Luna\", count(*) as \"Angajati\", "
                       "sum(L.VenitBrut) as \"Total|Venit brut\", "
                       "sum(L.RestPlata) as \"Total|Rest de plata\" from _HR_Lichidare L "
                       "inner join _HR_LunaSalariu M on M.IdLunaSalariu = L.IdLunaSalariu "
                       "where (:a is null or M.An = :a) and (:l is null or M.Luna = :l) "
                       "group by M.An, M.Luna order by M.An, M.Luna"),
        p), {"Total|Venit brut", "Total|Rest de plata"}));
}

// The ledger lines of partners: one row per side of a note line that names
// a partner, from the notes in force (not cancelled, not previews).
QString partnerLinesSql()
{
    // A note line of 100 with partner A on debit and partner B on credit gives two rows, (A, 100,
    // 0) and (B, 0, 100). "union all" is needed because plain "union" would merge identical lines
    // and lose amounts. The second half is matched by position and takes its column names from the
    // first, so a column added to one has to be added at the same place in the other. The zeros
    // are cast so that both halves agree on the type. A note with a null State is left out as
    // well, because "not in" does not hold for null.
    return QStringLiteral(
        "select D.IdPartenerDebit as IdPartener, D.IdDebitAccount as IdAccount, D.DebitValue as Debit, "
        "cast(0 as numeric(18,4)) as Credit, D.IdValutaDebit as IdValuta, D.RefDebitValue as DebitValuta, "
        "cast(0 as numeric(18,4)) as CreditValuta, N.Data, N.Number, D.Explicatie, D.IdSpatiu, D.IdAccountingNote "
        "from _C_AccountingNoteDetail D inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu "
        "and N.IdAccountingNote = D.IdAccountingNote "
        "where D.IdPartenerDebit is not null and D.IdDebitAccount is not null and N.State not in (-1, -2) "
        "union all "
        "select D.IdPartenerCredit, D.IdCreditAccount, cast(0 as numeric(18,4)), D.CreditValue, D.IdValutaCredit, "
        "cast(0 as numeric(18,4)), D.RefCreditValue, N.Data, N.Number, "
        "D.Explicatie, D.IdSpatiu, D.IdAccountingNote "
        "from _C_AccountingNoteDetail D inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu "
        "and N.IdAccountingNote = D.IdAccountingNote "
        "where D.IdPartenerCredit is not null and D.IdCreditAccount is not null and N.State not in (-1, -2)");
}

// Partner balances by account and currency up to a day: debit and credit
// turnover and the balance in lei, and the balance in the currency for a
// currency other than lei (amounts of two currencies are never added); a
// credit balance painted.
void partnerBalances(ProcCall& call)
{
    auto& con = call.connection();
    const QVariant to = dateParam(call, QStringLiteral("@PanaLa"));
    const QString account = call.inString(QStringLiteral("@Cont")).trimmed();
    pv::db::Params p;
    // There is no lower bound, so turnover is counted from the first note on; the bound is the day
    // after @PanaLa, exclusive.
    p.set(QStringLiteral("t"), to.isNull() ? QVariant() : QVariant(to.toDateTime().addDays(1))).type =
        FieldType::DateTime;
    p.set(QStringLiteral("p"), call.in(QStringLiteral("@IdPartener"))).type = FieldType::Integer;
    // The account is a prefix: "401" becomes "401%" and finds 401 as well as 4011. Blank text
    // becomes null, which turns the filter off. A "%" or "_" typed by the user acts as a wildcard.
    p.set(QStringLiteral("c"), account.isEmpty() ? QVariant() : QVariant(account + QLatin1Char('%'))).type =
        FieldType::String;
    // Debit 100 and credit 150 give a balance of -50, which is painted. Lines without a currency
    // count as RON, and the grouping uses the same coalesce, so they share a row with lines marked
    // RON. Grouping by IdPartener keeps partners of the same name apart. IdPartener and IdAccount
    // are returned for the partner ledger action.
    call.setResult(amounts(con.select(
        QStringLiteral("select F.Nume as \"Partener\", A.Symbol as \"Cont\", A.Name as \"Denumire cont\", "
                       "coalesce(V.Nume, 'RON') as \"Valuta\", "
                       "sum(X.Debit) as \"Rulaj|Debit\", sum(X.Credit) as \"Rulaj|Credit\", "
                       "sum(X.Debit) - sum(X.Credit) as \"Sold\", "
                       "case when coalesce(V.Nume, 'RON') = 'RON' then null "
                       "else sum(coalesce(X.DebitValuta, 0)) - sum(coalesce(X.CreditValuta, 0)) end as \"Sold valuta\", "
                       "X.IdPartener as \"IdPartener\", "
                       "X.IdAccount as \"IdAccount\", "
                       "case when sum(X.Debit) - sum(X.Credit) < 0 then 13421823 else null end as \"Color\" from (")
            + partnerLinesSql()
            + QStringLiteral(") X inner join _C_Account A on A.IdAccount = X.IdAccount "
                             "left join _Firma F on F.IdFirma = X.IdPartener "
                             "left join _Valuta V on V.IdValuta = X.IdValuta "
                             "where (:t is null or X.Data < :t) and (:p is null or X.IdPartener = :p) "
                             "and (:c is null or A.Symbol like :c) "
                             "group by F.Nume, A.Symbol, A.Name, coalesce(V.Nume, 'RON'), X.IdPartener, X.IdAccount "
                             "order by F.Nume, A.Symbol, coalesce(V.Nume, 'RON'), X.IdPartener"),
        p), {"Rulaj|Debit", "Rulaj|Credit", "Sold", "Sold valuta"}));
}

// The ledger lines of one partner on one account (row action of the report
// above), each with its note for "Vezi nota".
void partnerLedger(ProcCall& call)
{
    pv::db::Params p;
    p.set(QStringLiteral("p"), call.in(QStringLiteral("@IdPartener"))).type = FieldType::Integer;
    p.set(QStringLiteral("a"), call.in(QStringLiteral("@IdAccount"))).type = FieldType::Integer;
    // Built on the same partnerLinesSql as the balances, so the same notes are left out here. Both
    // keys are required: unlike the filters of partnerBalances, a null one matches no row.
    call.resultFromQuery(QStringLiteral("select X.Data as \"Data\", X.Number as \"Nota\", X.Explicatie as \"Explicatie\", "
                                        "X.Debit as \"Debit\", X.Credit as \"Credit\", X.IdSpatiu as \"IdSpatiu\", "
                                        "X.IdAccountingNote as \"IdAccountingNote\" from (")
                             + partnerLinesSql()
                             + QStringLiteral(") X where X.IdPartener = :p and X.IdAccount = :a "
                                              "order by X.Data, X.IdAccountingNote"),
                         p);
}

} // namespace

void RegisterCatalogueProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    ProcedureDef next;
    next.name = QStringLiteral("qiv_rep_GetNextId");
    // @NextId is InputOutput so that the caller finds the new number under the same name in its
    // own parameters. The names here have to equal the ones getNextId reads.
    next.params = {in("@Nume", FieldType::String),
                   {QStringLiteral("@NextId"), FieldType::Integer, ParamDirection::InputOutput, 0, {}}};
    next.body = getNextId;
    reg.add(next);

    // Wraps a name, its parameters and a body into one registry entry. Names starting with
    // "_rpt__act_" are row actions; the other "_rpt__" names are reports.
    auto report = [&](const char* name, QList<pv::db::ProcParamDef> ps, std::function<void(ProcCall&)> body) {
        ProcedureDef d;
        d.name = QString::fromLatin1(name);
        d.params = std::move(ps);
        d.body = std::move(body);
        reg.add(d);
    };
    // @DeLa is declared as text and @PanaLa as a date-time; dateParam accepts both forms, so the
    // body does not need to tell them apart.
    report("_rpt__DocumenteGestiune",
           {in("@IdGestiune", FieldType::Integer), in("@DeLa", FieldType::String), in("@PanaLa", FieldType::DateTime)},
           documentsByLocation);
    report("_rpt__DocumenteLuna", {in("@An", FieldType::Integer)}, documentsByMonth);
    report("_rpt__TVACota", {in("@DeLa", FieldType::DateTime), in("@PanaLa", FieldType::DateTime)}, vatByRate);
    report("_rpt__SalariiLuna", {in("@An", FieldType::Integer), in("@Luna", FieldType::Integer)}, payrollTotals);
    // The parameters stand in the same order as the values LoadCatalogueDemo stores for this
    // action (":IdSpatiu, :IdDocument"); keep the two lists in step.
    report("_rpt__act_DocumentLinii", {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)},
           documentLines);
    report("_rpt__act_LiniiCotaTVA", {in("@CotaTVA", FieldType::Float)}, linesOfRate);
    report("_rpt__act_DocumenteLuna", {in("@An", FieldType::Integer), in("@Luna", FieldType::Integer)},
           documentsOfMonth);
    report("_rpt__SolduriParteneri",
           {in("@IdPartener", FieldType::Integer), in("@PanaLa", FieldType::DateTime), in("@Cont", FieldType::String)},
           partnerBalances);
    report("_rpt__RegistruMF", {}, fixedAssetRegister);
    report("_rpt__AmortizareLuna", {in("@An", FieldType::Integer)}, depreciationByMonth);
    report("_rpt__StocGestiune", {in("@IdGestiune", FieldType::Integer)}, stockByStore);
    report("_rpt__act_FisaPartener", {in("@IdPartener", FieldType::Integer), in("@IdAccount", FieldType::Integer)},
           partnerLedger);
}

// The year a year filter proposes: the year of the latest confirmed
// document (the current year on an empty company), read by the filter when
// it is shown.
const char* const LatestDocumentYear =
    "select coalesce(cast(substr(cast(max(DataDocument) as varchar(30)), 1, 4) as integer), "
    "cast(substr(cast(current_date as varchar(30)), 1, 4) as integer)) as A from _Document where IsConfirmat = 1";

// There is no check for entries that already exist: ids are drawn anew, so running it again would
// insert the catalogue a second time. Parents are inserted before their children because the later
// inserts need the id the earlier ones return.
void LoadCatalogueDemo(pv::db::Connection& con)
{
    // The 0 only fills the place of the output parameter; getNextId does not read it, and the new
    // number is taken from p after the call.
    auto next = [&](const char* counter) {
        pv::db::Params p = params({{QStringLiteral("@Nume"), QString::fromLatin1(counter)},
                                   {QStringLiteral("@NextId"), 0}});
        con.callProcedure(QStringLiteral("qiv_rep_GetNextId"), p);
        return p.value(QStringLiteral("@NextId")).toInt();
    };
    auto category = [&](const char* name) {
        const int id = next("REPORTCATEGORY");
        con.execute(QStringLiteral("insert into QIV_REP_REPORTCATEGORY (REPORTCATEGORYID, NAME) values (:i, :n)"),
                    params({{QStringLiteral("i"), id}, {QStringLiteral("n"), QString::fromUtf8(name)}}));
        return id;
    };
    auto report = [&](int cat, const char* name, const char* proc, const char* description) {
        const int id = next("REPORT");
        // The fixed values make the report active (IsActiv 1) and set ISCRYSTAL, CheckActive and
        // IsNotSort to 0.
        con.execute(QStringLiteral("insert into QIV_REP_REPORT (REPORTID, REPORTCATEGORYID, NAME, PROCEDURENAME, "
                                   "ISCRYSTAL, Description, CheckActive, IsActiv, IsNotSort) "
                                   "values (:i, :c, :n, :p, 0, :d, 0, 1, 0)"),
                    params({{QStringLiteral("i"), id}, {QStringLiteral("c"), cat},
                            {QStringLiteral("n"), QString::fromUtf8(name)}, {QStringLiteral("p"), QString::fromLatin1(proc)},
                            {QStringLiteral("d"), QString::fromUtf8(description)}}));
        return id;
    };
    // Filled by position below, so the order of the members matters: a filter that needs a late
    // member, such as mandatory or defaultSql, has to pass nullptr or 0 for the ones before it.
    struct P {
        const char *name, *param;
        int multiple = 0, date = 0;
        const char *table = nullptr, *field = nullptr, *key = nullptr, *order = nullptr;
        int mandatory = 0;
        const char* defaultSql = nullptr;
    };
    auto param = [&](int rep, const P& p) {
        // A member that was not given is stored as SQL null and not as an empty string, so a
        // filter without a lookup has null in the lookup columns.
        auto txt = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        con.execute(QStringLiteral("insert into QIV_REP_PARAM (PARAMID, REPORTID, NAME, PARAMNAME, ISMULTIPLE, "
                                   "ISDATETIME, LOOKUPTABLE, LOOKUPFIELD, KEYFIELD, ORDERFIELD, IsMandatory, "
                                   "DefaultValue) values (:i, :r, :n, :p, :m, :d, :t, :f, :k, :o, :man, :def)"),
                    params({{QStringLiteral("i"), next("REPORTPARAM")}, {QStringLiteral("r"), rep},
                            {QStringLiteral("n"), txt(p.name)}, {QStringLiteral("p"), txt(p.param)},
                            {QStringLiteral("m"), p.multiple}, {QStringLiteral("d"), p.date},
                            {QStringLiteral("t"), txt(p.table)}, {QStringLiteral("f"), txt(p.field)},
                            {QStringLiteral("k"), txt(p.key)}, {QStringLiteral("o"), txt(p.order)},
                            {QStringLiteral("man"), p.mandatory}, {QStringLiteral("def"), txt(p.defaultSql)}}));
    };
    auto action = [&](int rep, const char* name, const char* proc, const char* values) {
        con.execute(QStringLiteral("insert into QIV_REP_REPORT_ACTION (ReportActionId, ReportId, Name, ProcedureName, "
                                   "ParameterValues) values (:i, :r, :n, :p, :v)"),
                    params({{QStringLiteral("i"), next("REPORTACTION")}, {QStringLiteral("r"), rep},
                            {QStringLiteral("n"), QString::fromUtf8(name)}, {QStringLiteral("p"), QString::fromLatin1(proc)},
                            {QStringLiteral("v"), QString::fromLatin1(values)}}));
    };

    const int stock = category("Stocuri");
    const int sales = category("Vanzari");
    const int ledger = category("Contabilitate");
    const int payroll = category("Salarii");

    const int onHand = report(stock, "Stoc pe gestiuni", "_rpt__StocGestiune",
                              "Stocul fiecarui produs in fiecare gestiune, la costul intrarilor.");
    // multiple = 1 goes with keyCondition in stockByStore, which expects a session number in
    // @IdGestiune. The lookup shows Nume, returns IdGestiune and sorts by Nume.
    param(onHand, {"Gestiuni", "@IdGestiune", 1, 0, "_Gestiune", "Nume", "IdGestiune", "Nume"});

    const int docs = report(stock, "Documente pe gestiuni", "_rpt__DocumenteGestiune",
                            "Documentele nefiltrate pe gestiuni, cu valoarea si TVA-ul liniilor.");
    param(docs, {"Gestiuni", "@IdGestiune", 1, 0, "_Gestiune", "Nume", "IdGestiune", "Nume"});
    // The trailing 1 is mandatory: the start date is required here, while the end date below may
    // stay empty and leave the period open.
    param(docs, {"De la data", "@DeLa", 0, 1, nullptr, nullptr, nullptr, nullptr, 1});
    param(docs, {"Pana la data", "@PanaLa", 0, 1});
    // The names after ":" are result columns of the report, so documentsByLocation has to keep
    // returning IdSpatiu and IdDocument under these aliases.
    action(docs, "Liniile documentului", "_rpt__act_DocumentLinii", ":IdSpatiu, :IdDocument");

    const int months = report(sales, "Documente confirmate pe luni", "_rpt__DocumenteLuna",
                              "Numarul si valoarea documentelor confirmate in fiecare luna a anului.");
    // LatestDocumentYear is stored as SQL text, not as a year, so the proposed value follows the
    // data. The query takes the first four characters of the latest date as text: 2024-05-17 gives
    // 2024.
    param(months, {"Anul", "@An", 0, 0, nullptr, nullptr, nullptr, nullptr, 0, LatestDocumentYear});
    action(months, "Documentele lunii", "_rpt__act_DocumenteLuna", ":An, :Luna");

    const int vat = report(ledger, "TVA pe cote", "_rpt__TVACota", "Valoarea si TVA-ul liniilor confirmate pe cote.");
    param(vat, {"De la data", "@DeLa", 0, 1});
    param(vat, {"Pana la data", "@PanaLa", 0, 1});
    // The column name includes the space, exactly as vatByRate names it with the alias "Cota TVA".
    action(vat, "Liniile cotei", "_rpt__act_LiniiCotaTVA", ":Cota TVA");

    const int partners = report(ledger, "Solduri parteneri", "_rpt__SolduriParteneri",
                                "Rulajul si soldul fiecarui partener pe conturi, din notele contabile in vigoare.");
    // A single choice, so @IdPartener receives the partner's key itself, and partnerBalances
    // compares it directly instead of using keyCondition.
    param(partners, {"Partener", "@IdPartener", 0, 0, "_Firma", "Nume", "IdFirma", "Nume"});
    param(partners, {"Pana la data", "@PanaLa", 0, 1});
    // Free text without a lookup; partnerBalances uses it as the beginning of the account symbol.
    param(partners, {"Cont (inceput)", "@Cont", 0, 0});
    action(partners, "Fisa partenerului", "_rpt__act_FisaPartener", ":IdPartener, :IdAccount");

    const int assetsCategory = category("Mijloace fixe");
    // The returned id is not kept because this report has no filters and no row actions to attach
    // to it.
    report(assetsCategory, "Registrul mijloacelor fixe", "_rpt__RegistruMF",
           "Fiecare mijloc fix cu clasificarea, valoarea de intrare, amortizarea executata si valoarea ramasa.");
    const int depreciation = report(assetsCategory, "Amortizare pe luni", "_rpt__AmortizareLuna",
                                    "Amortizarea calculata prin fisele lunare, pe luni si mijloace fixe.");
    param(depreciation, {"Anul", "@An", 0, 0, nullptr, nullptr, nullptr, nullptr, 0, LatestDocumentYear});

    const int pay = report(payroll, "Totaluri salarii pe luni", "_rpt__SalariiLuna",
                           "Venitul brut si restul de plata al lichidarilor, pe luni.");
    param(pay, {"Anul", "@An", 0, 0, nullptr, nullptr, nullptr, nullptr, 0, LatestDocumentYear});
    param(pay, {"Luna", "@Luna", 0, 0});
    // Reuses the action of the monthly documents report; it works here because payrollTotals also
    // returns columns named An and Luna.
    action(pay, "Documentele lunii", "_rpt__act_DocumenteLuna", ":An, :Luna");
}

} // namespace pv::reports
