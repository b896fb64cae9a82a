// The meal-voucher lines of a salary month (_HR_GetPersTichete) and the
// removal of a voucher document (_HR_DeleteDocTichete); the planned
// deductions and bonuses given to many employees at once
// (_HR_AdaugaRetineri, _HR_AdaugaPremii).
#include "payroll/database/SetupProcedures.h"

#include <QHash>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payroll {

using namespace pv::database::procedures;

namespace {

// Midnight of the day, used for stored dates and as a range bound; an upper bound takes the
// following day with a strict "less than".
QDateTime startOf(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Passes the counter's name in @Nume and reads the new id back from the same Params object after
// the call. @NextId is set first so that the procedure has a parameter to answer in.
qint64 nextId(pv::db::Connection& con, const QString& counter)
{
    pv::db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    p.set(QStringLiteral("@NextId"), 0);
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId")).toLongLong();
}

// The salary month a voucher document belongs to. first and last are both inside the month;
// finalised holds StareTichete, where 1 means closed to changes.
struct VoucherMonth {
    qint64 idLuna = 0;
    int idFG = 0;
    QDate first, last;
    int finalised = 0;
};

// The inner join means a document without a salary month is refused just like one that does not
// exist.
VoucherMonth monthOfDocument(pv::db::Connection& con, qint64 idTichetMaster)
{
    const auto rs = con.select(QStringLiteral("select L.IdLunaSalariu, L.idFG, L.An, L.Luna, L.StareTichete "
                                              "from _HR_TichetMaster T "
                                              "join _HR_LunaSalariu L on L.IdLunaSalariu = T.IdLunaSalariu "
                                              "where T.IdTichetMaster = :t"),
        params({{QStringLiteral("t"), idTichetMaster}}));
    if (rs.isEmpty())
        throw pv::db::DbError(
            QStringLiteral("Documentul de tichete %1 nu exista sau nu are luna salariala.").arg(idTichetMaster));
    VoucherMonth m;
    m.idLuna = rs.rows[0][0].toLongLong();
    m.idFG = rs.rows[0][1].toInt();
    m.first = QDate(rs.rows[0][2].toInt(), rs.rows[0][3].toInt(), 1);
    // One month on and one day back gives the right length for any month: 2024-02-01 becomes
    // 2024-03-01, then 2024-02-29.
    m.last = m.first.addMonths(1).addDays(-1);
    m.finalised = rs.rows[0][4].toInt();
    return m;
}

// _HR_GetPersTichete: one line per employee and contract annex that grants
// vouchers (AreTichet = 1) and is valid in the document's month, for the
// employees of the month's employer firm. The working days are those of
// the annex's part of the month under its contract's calendar; the leave
// days are the working days of that part covered by the employee's leaves;
// the carry-over is what the previous month's document carried to this
// one. With @Diference = 1 the lines already there stay and only the
// missing ones are added; otherwise the lines (of @IdAngajat, or all) are
// rebuilt. A finalised voucher month is refused.
void getPersTichete(ProcCall& call)
{
    auto& con = call.connection();
    const qint64 idMaster = call.inInt(QStringLiteral("@IdTichetMaster"));
    const qint64 idSpatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    // A null @IdAngajat means all employees. This is kept as a flag because inInt() alone would
    // not tell null from a real value; the SQL below receives it as :all.
    const bool oneEmployee = !call.isNull(QStringLiteral("@IdAngajat"));
    const qint64 idAngajat = call.inInt(QStringLiteral("@IdAngajat"));
    const bool onlyMissing =
        !call.isNull(QStringLiteral("@Diference")) && call.inInt(QStringLiteral("@Diference")) == 1;
    // The month is read and its state checked before the first write, so a refused call leaves the
    // document untouched.
    const VoucherMonth m = monthOfDocument(con, idMaster);
    if (m.finalised == 1)
        throw pv::db::DbError(QStringLiteral("Evidenta tichetelor lunii este finalizata!"));

    // Must run before the annexes are selected: that query skips annexes that already have a line,
    // so old lines left in place would not be rebuilt.
    if (!onlyMissing) {
        con.execute(
            QStringLiteral("delete from _HR_TichetPeLuna where IdTichetMaster = :t and (:all = 1 or IdAngajat = :a)"),
            params({{QStringLiteral("t"), idMaster}, {QStringLiteral("all"), oneEmployee ? 0 : 1},
                {QStringLiteral("a"), idAngajat}}));
    }

    // The working days of the whole month (the document's head).
    con.execute(QStringLiteral("update _HR_TichetMaster set NrZileLucratoare = :n where IdTichetMaster = :t"),
        params({{QStringLiteral("n"), WorkingDays(con, 0, m.first, m.last)}, {QStringLiteral("t"), idMaster}}));

    // Picks the annexes whose period overlaps the month, a null bound being open: one from May 15
    // without an end is taken for May. The "not exists" part is what leaves existing lines alone
    // when @Diference = 1. The order by employee and start date matters too, because the
    // carry-over goes to the employee's first row.
    const auto annexes = con.select(
        QStringLiteral("select CA.IdAngajat, CA.IdContractAditional, CA.DeLa, CA.PanaLa, CA.OreLucruZi, "
                       "coalesce(C.IdCalendar, 0), A.DataIncetare "
                       "from _HR_AngajatContractAditional CA "
                       "join _HR_AngajatContract C on C.IdContract = CA.IdContract "
                       "join _HR_Angajat A on A.IdAngajat = CA.IdAngajat "
                       "where A.IdFG = :fg and CA.AreTichet = 1 "
                       "and (CA.DeLa is null or CA.DeLa < :next) and (CA.PanaLa is null or CA.PanaLa >= :first) "
                       "and (C.PanaLa is null or C.PanaLa >= :first) "
                       "and (A.DataIncetare is null or A.DataIncetare >= :first) "
                       "and (:all = 1 or CA.IdAngajat = :a) "
                       "and not exists (select 1 from _HR_TichetPeLuna T where T.IdTichetMaster = :t "
                       "                and T.IdAngajat = CA.IdAngajat "
                       "                and T.xxxIdContractAditional = CA.IdContractAditional) "
                       "order by CA.IdAngajat, CA.DeLa"),
        params({{QStringLiteral("fg"), m.idFG}, {QStringLiteral("first"), startOf(m.first)},
            {QStringLiteral("next"), startOf(m.last.addDays(1))}, {QStringLiteral("all"), oneEmployee ? 0 : 1},
            {QStringLiteral("a"), idAngajat}, {QStringLiteral("t"), idMaster}}));

    // What the previous month's document of the same firm carried over.
    const QDate prev = m.first.addMonths(-1);
    // Days still to be deducted, by employee, summed over all his lines of the previous month, as
    // he may have one per annex. For January, prev falls in December of the year before. An
    // employee without lines there reads as 0.
    QHash<qint64, int> carried;
    const auto prevRows = con.select(
        QStringLiteral("select T.IdAngajat, sum(T.ReportLunaCurenta) from _HR_TichetPeLuna T "
                       "join _HR_TichetMaster M on M.IdTichetMaster = T.IdTichetMaster "
                       "join _HR_LunaSalariu L on L.IdLunaSalariu = M.IdLunaSalariu "
                       "where L.idFG = :fg and L.An = :y and L.Luna = :m group by T.IdAngajat"),
        params(
            {{QStringLiteral("fg"), m.idFG}, {QStringLiteral("y"), prev.year()}, {QStringLiteral("m"), prev.month()}}));
    for (const auto& r : prevRows.rows)
        carried.insert(r[0].toLongLong(), r[1].toInt());

    // Marks employees whose carry-over has been used in this loop; with two annexes in the month
    // it would otherwise be deducted twice.
    QHash<qint64, bool> carryGiven;
    for (const auto& r : annexes.rows) {
        const qint64 emp = r[0].toLongLong();
        // Starts from the whole month and narrows it to the annex and to the leaving date, which
        // still counts as a day of the period. For May 2024, an annex from May 15 and a leaving
        // date of May 24 give May 15 to 24. Null dates come back invalid from dateOf() and narrow
        // nothing.
        QDate from = m.first, to = m.last;
        const QDate annexFrom = dateOf(r[2]), annexTo = dateOf(r[3]), leftOn = dateOf(r[6]);
        if (annexFrom.isValid() && annexFrom > from)
            from = annexFrom;
        if (annexTo.isValid() && annexTo < to)
            to = annexTo;
        if (leftOn.isValid() && leftOn < to)
            to = leftOn;
        const int idCalendar = r[5].toInt();
        // If the employee left before the annex began, the period is reversed and this is 0; the
        // line is still written.
        const int worked = WorkingDays(con, idCalendar, from, to);

        int leaveDays = 0;
        // A leave without an end lasts to the end of the period.
        const auto leaves = con.select(QStringLiteral("select DeLa, PanaLa from _HR_AngajatConcediu "
                                                      "where IdAngajat = :a and DeLa < :next "
                                                      "and (PanaLa is null or PanaLa >= :first)"),
            params({{QStringLiteral("a"), emp}, {QStringLiteral("first"), startOf(from)},
                {QStringLiteral("next"), startOf(to.addDays(1))}}));
        for (const auto& l : leaves.rows) {
            // Each leave is cut to the period and counted under the same calendar, so free days
            // inside a leave cost no voucher. A leave from May 20 to June 5 against a period
            // ending on May 24 counts May 20 to 24: 5 days if none of them is free.
            const QDate lf = std::max(dateOf(l[0]), from);
            // An open end is handled apart because std::min with an invalid date would not return
            // the end of the period.
            const QDate lt = l[1].isNull() ? to : std::min(dateOf(l[1]), to);
            leaveDays += WorkingDays(con, idCalendar, lf, lt);
        }
        // Leaves are added up one by one, so two that overlap count the shared days twice; the cap
        // keeps the total within the days worked.
        leaveDays = std::min(leaveDays, worked);

        // The carry-over is taken once per employee, on his first line.
        int carry = 0;
        // Rows come by start date, so the earliest of the employee's annexes in this run takes the
        // carry-over and later ones start from 0.
        if (!carryGiven.value(emp)) {
            carry = carried.value(emp);
            carryGiven.insert(emp, true);
        }
        // One voucher for each working day, before deductions.
        const int entitled = worked;
        const int toDeduct = carry + leaveDays;
        int deducted, carryOn;
        // No more can be deducted than the line entitles to; the rest moves to next month. With 8
        // worked days, 5 of leave and 2 carried in, 7 are deducted, 1 is granted and 0 carried on.
        // With 8 of leave and 2 carried in, 10 are due, 8 deducted, 0 granted and 2 carried on. As
        // leaveDays is at most worked, a line without carry-over passes nothing on.
        if (worked < toDeduct) {
            deducted = entitled;
            carryOn = toDeduct - entitled;
        } else {
            deducted = toDeduct;
            carryOn = 0;
        }
        // Acordate cannot go below 0, since deducted is at most entitled. ReportLunaCurenta is
        // what next month's run reads as its carry-over, and xxxIdContractAditional is the key by
        // which a later run with @Diference = 1 recognises the line. OreNorme keeps whole hours
        // only: 7.5 becomes 7.
        con.execute(
            QStringLiteral("insert into _HR_TichetPeLuna (IdSpatiu, IdTichetePeLuna, IdTichetMaster, IdAngajat, "
                           "ZileLucrate, OreNorme, TichetePtZileLucrate, ZileConcediu, Diurne, ReportLunaAnterioara, "
                           "TicheteDeScazut, TicheteScazute, Acordate, ReportLunaCurenta, xxxIdContractAditional) "
                           "values (:s, :id, :t, :a, :zl, :ore, :tpz, :zc, 0, :rla, :tds, :ts, :acc, :rlc, :ca)"),
            params({{QStringLiteral("s"), idSpatiu},
                {QStringLiteral("id"), nextId(con, QStringLiteral("TichetPeLuna"))}, {QStringLiteral("t"), idMaster},
                {QStringLiteral("a"), emp}, {QStringLiteral("zl"), worked},
                {QStringLiteral("ore"), int(r[4].toDouble())}, {QStringLiteral("tpz"), entitled},
                {QStringLiteral("zc"), leaveDays}, {QStringLiteral("rla"), carry}, {QStringLiteral("tds"), toDeduct},
                {QStringLiteral("ts"), deducted}, {QStringLiteral("acc"), entitled - deducted},
                {QStringLiteral("rlc"), carryOn}, {QStringLiteral("ca"), r[1].toLongLong()}}));
    }
}

// _HR_DeleteDocTichete: the document and its lines; refused once the
// month's voucher stage is finalised.
void deleteDocTichete(ProcCall& call)
{
    auto& con = call.connection();
    const qint64 id = call.inInt(QStringLiteral("@IdTichetMaster"));
    const auto st = con.select(QStringLiteral("select L.StareTichete from _HR_TichetMaster T "
                                              "join _HR_LunaSalariu L on L.IdLunaSalariu = T.IdLunaSalariu "
                                              "where T.IdTichetMaster = :t"),
        params({{QStringLiteral("t"), id}}));
    // An empty result, meaning no such document or one without a salary month, is not refused
    // here, unlike in monthOfDocument(); for an unknown id the deletes simply find nothing.
    if (!st.isEmpty() && st.rows[0][0].toInt() == 1)
        throw pv::db::DbError(QStringLiteral("Evidenta tichetelor lunii este finalizata!"));
    // Lines go before their head, so that none is left pointing to a document that is gone.
    con.execute(
        QStringLiteral("delete from _HR_TichetPeLuna where IdTichetMaster = :t"), params({{QStringLiteral("t"), id}}));
    con.execute(
        QStringLiteral("delete from _HR_TichetMaster where IdTichetMaster = :t"), params({{QStringLiteral("t"), id}}));
}

// The employees of a list text "12,15," (blanks allowed, the last comma
// optional, empty for nobody). Anything but whole numbers of existing
// employees is refused, so nobody gets a row when the list is wrong.
QList<qint64> employeeList(pv::db::Connection& con, const QString& text)
{
    QList<qint64> ids;
    // "12,15," splits into "12", "15" and an empty part; an empty text gives a single empty part,
    // which ends the loop with no ids.
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        const QString t = parts[i].trimmed();
        // Only the last part may be blank. In "12,,15" the empty middle part reaches toLongLong(),
        // fails there and refuses the whole list.
        if (t.isEmpty() && i == parts.size() - 1)
            break;
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (!ok)
            throw pv::db::DbError(QStringLiteral("Lista de angajati nu este valida: \"%1\".").arg(text));
        if (!con.select(QStringLiteral("select 1 from _HR_Angajat where IdAngajat = :a"),
                    params({{QStringLiteral("a"), id}}))
                 .isEmpty()) {
            // An id given twice is kept once, at its first place, so "12,15,12" yields 12 and 15
            // and nobody gets two rows from one call.
            if (!ids.contains(id))
                ids.append(id);
        } else {
            throw pv::db::DbError(QStringLiteral("Angajatul %1 nu exista.").arg(id));
        }
    }
    return ids;
}

// Turns an id of 0 into SQL null, for optional references where the caller sends 0 to mean none.
QVariant nullIfZero(const QVariant& v) { return (v.isNull() || v.toLongLong() == 0) ? QVariant() : v; }
// A missing or unreadable date is stored as null, which leaves that end of the planned period
// unset; a valid one loses its time of day.
QVariant dateParam(ProcCall& call, const char* name)
{
    const QDate d = dateOf(call.in(QString::fromLatin1(name)));
    return d.isValid() ? QVariant(startOf(d)) : QVariant();
}
// A missing amount is stored as 0, in contrast to dates, which stay null.
QVariant moneyParam(ProcCall& call, const char* name)
{
    const QVariant v = call.in(QString::fromLatin1(name));
    return v.isNull() ? QVariant(0) : v;
}

// _HR_AdaugaRetineri: a planned deduction, active, for every employee of
// @lstSal. A beneficiary of 0 is none.
void adaugaRetineri(ProcCall& call)
{
    auto& con = call.connection();
    // The list is built in full before the first pass of the loop, so a wrong id throws before any
    // row is inserted.
    for (const qint64 emp : employeeList(con, call.inString(QStringLiteral("@lstSal")))) {
        // Apart from the id and the employee, the rows are alike: the same call parameters are
        // read again for each one. The id comes from the counter that bears the table's name.
        con.execute(
            QStringLiteral("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, IdTipRetinere, DataInceput, "
                           "DataSfarsit, Observatii, SumaTotala, SumaLunara, LimitaLunara, IsLimitaProcent, IdValuta, "
                           "IdBeneficiar, IsActiv) "
                           "values (:id, :a, :tip, :di, :ds, :obs, :st, :sl, :ll, :lp, :val, :ben, 1)"),
            params({{QStringLiteral("id"), nextId(con, QStringLiteral("_HR_AngajatRetinere"))},
                {QStringLiteral("a"), emp}, {QStringLiteral("tip"), call.inInt(QStringLiteral("@idtipretinere"))},
                {QStringLiteral("di"), dateParam(call, "@datainceput")},
                {QStringLiteral("ds"), dateParam(call, "@datasfarsit")},
                {QStringLiteral("obs"), call.inString(QStringLiteral("@observatii"))},
                {QStringLiteral("st"), moneyParam(call, "@sumatotala")},
                {QStringLiteral("sl"), moneyParam(call, "@sumalunara")},
                {QStringLiteral("ll"), moneyParam(call, "@limitalunara")},
                {QStringLiteral("lp"), call.inInt(QStringLiteral("@islimitaprocent"))},
                {QStringLiteral("val"), call.inInt(QStringLiteral("@idvaluta"))},
                {QStringLiteral("ben"), nullIfZero(call.in(QStringLiteral("@idbeneficiar")))}}));
    }
}

// _HR_AdaugaPremii: a planned bonus, active, for every employee of
// @lstSal.
void adaugaPremii(ProcCall& call)
{
    auto& con = call.connection();
    // As with the deductions, the complete list is checked before the first insert.
    for (const qint64 emp : employeeList(con, call.inString(QStringLiteral("@lstSal")))) {
        // A frequency of 0 is stored as null. SumaLei and SumaValuta are both taken from the call
        // as given, with no conversion between them, and a missing one becomes 0.
        con.execute(
            QStringLiteral("insert into _HR_AngajatBonus (IdBonus, IdAngajat, IdTipBonus, IdTipFrecv, DataInceput, "
                           "DataSfarsit, Observatii, SumaLei, SumaValuta, IdValuta, IsSumaBruta, IsNatura, IsActiv) "
                           "values (:id, :a, :tip, :fr, :di, :ds, :obs, :sl, :sv, :val, :br, :nat, 1)"),
            params({{QStringLiteral("id"), nextId(con, QStringLiteral("_HR_AngajatBonus"))}, {QStringLiteral("a"), emp},
                {QStringLiteral("tip"), call.inInt(QStringLiteral("@idtipbonus"))},
                {QStringLiteral("fr"), nullIfZero(call.in(QStringLiteral("@idtipfrecv")))},
                {QStringLiteral("di"), dateParam(call, "@datainceput")},
                {QStringLiteral("ds"), dateParam(call, "@datasfarsit")},
                {QStringLiteral("obs"), call.inString(QStringLiteral("@observatii"))},
                {QStringLiteral("sl"), moneyParam(call, "@sumalei")},
                {QStringLiteral("sv"), moneyParam(call, "@sumavaluta")},
                {QStringLiteral("val"), call.inInt(QStringLiteral("@idvaluta"))},
                {QStringLiteral("br"), call.inInt(QStringLiteral("@issumabruta"))},
                {QStringLiteral("nat"), call.inInt(QStringLiteral("@isnatura"))}}));
    }
}

} // namespace

// Defined in SetupCalendar.cpp and absent from the header. It has to stay in this namespace and
// outside the unnamed one above, or the link fails.
void registerCalendarProcedures();

// Brings both halves of the set-up group into the registry, so callers need this one function. A
// handler reads its parameters by name: renaming one here means renaming it in the handler as
// well.
void registerSetupProcedures()
{
    registerCalendarProcedures();
    auto& reg = ProcedureRegistry::instance();
    reg.add(def("_HR_GetPersTichete",
        {in("@IdSpatiu", FieldType::Integer), in("@IdTichetMaster", FieldType::Integer),
            in("@IdAngajat", FieldType::Integer), in("@Diference", FieldType::Integer)},
        getPersTichete));
    reg.add(def("_HR_DeleteDocTichete", {in("@IdTichetMaster", FieldType::Integer)}, deleteDocTichete));
    // @lstSal is a Memo because the list grows with the number of employees; employeeList() reads
    // it as plain text.
    reg.add(def("_HR_AdaugaRetineri",
        {in("@lstSal", FieldType::Memo), in("@idtipretinere", FieldType::Integer),
            in("@datainceput", FieldType::DateTime), in("@datasfarsit", FieldType::DateTime),
            in("@observatii", FieldType::String, 2000), in("@sumatotala", FieldType::Money),
            in("@sumalunara", FieldType::Money), in("@limitalunara", FieldType::Money),
            in("@islimitaprocent", FieldType::SmallInt), in("@idbeneficiar", FieldType::Integer),
            in("@idvaluta", FieldType::Integer)},
        adaugaRetineri));
    // @sumavaluta stands before @sumalei here, the reverse of the insert; this does no harm, as
    // adaugaPremii() fetches both by name.
    reg.add(def("_HR_AdaugaPremii",
        {in("@lstSal", FieldType::Memo), in("@idtipbonus", FieldType::Integer), in("@idtipfrecv", FieldType::Integer),
            in("@datainceput", FieldType::DateTime), in("@datasfarsit", FieldType::DateTime),
            in("@observatii", FieldType::String, 2000), in("@sumavaluta", FieldType::Money),
            in("@sumalei", FieldType::Money), in("@idvaluta", FieldType::Integer),
            in("@issumabruta", FieldType::SmallInt), in("@isnatura", FieldType::SmallInt)},
        adaugaPremii));
}

} // namespace pv::payroll
