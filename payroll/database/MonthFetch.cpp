// The stage procedures of a salary month: the timesheet, the advance and
// the settlement rebuilt on the server, the medical-leave calculation base
// and the contributions owed to the state.
#include "payroll/database/MonthData.h"
#include "payroll/database/MonthPosting.h"
#include "payroll/database/MonthProcedures.h"
#include "payroll/database/MonthSalary.h"

#include <QMap>

#include <algorithm>

#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Progress.h"

namespace pv::database::payroll {

using namespace pv::database::procedures;

namespace {

enum class Scope { All, Missing, One };

struct Request {
    MonthRow month;
    Scope scope = Scope::All;
    int IdAngajat = 0;
};

Request readRequest(ProcCall& call)
{
    Request r;
    auto& con = call.connection();
    r.month = LoadMonth(con, int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
    const QVariant who = call.in(QStringLiteral("@IdAngajat"));
    if (!who.isNull() && who.toInt() != 0) {
        r.scope = Scope::One;
        r.IdAngajat = who.toInt();
    } else if (call.inInt(QStringLiteral("@Diference")) == 1) {
        r.scope = Scope::Missing;
    }
    return r;
}

// The employees that already have rows of a stage table for the month.
QSet<int> employeesWithRows(pv::db::Connection& con, const QString& table, int month)
{
    QSet<int> out;
    const auto rows = con.select(QStringLiteral("select distinct IdAngajat from %1 where IdLunaSalariu = :m").arg(table),
                                 params({{QStringLiteral("m"), month}}));
    for (const auto& r : rows.rows)
        out.insert(r[0].toInt());
    return out;
}

// Removes the rows a rebuild replaces; answers who is to be (re)built.
// Missing keeps every row and builds the employees without any.
void clearScope(pv::db::Connection& con, const Request& r, const QStringList& tables)
{
    if (r.scope == Scope::Missing)
        return;
    for (const QString& t : tables)
        con.execute(QStringLiteral("delete from %1 where IdLunaSalariu = :m and (:a = 0 or IdAngajat = :a)").arg(t),
                    params({{QStringLiteral("m"), r.month.IdLunaSalariu}, {QStringLiteral("a"), r.IdAngajat}}));
}

QSet<int> employeesWithCard(pv::db::Connection& con, int idFG)
{
    QSet<int> out;
    const auto rows = con.select(QStringLiteral("select distinct K.IdAngajat from _HR_AngajatCardBancar K "
                                                "join _HR_Angajat A on A.IdAngajat = K.IdAngajat "
                                                "where A.IdFG = :fg and K.IsActiv = 1"),
                                 params({{QStringLiteral("fg"), idFG}}));
    for (const auto& r : rows.rows)
        out.insert(r[0].toInt());
    return out;
}

// ------------------------------------------------------------------ timesheet

// _HR_GetPontaj: one line per annex and day of the month it covers. A work
// day of the contract's calendar carries the annex's daily hours as norm
// and as worked hours, unless a leave covers it: then the hours go to the
// leave's column. With @JustConcedii = 1 only the leave hours of the
// existing lines are redone (worked hours follow: norm + overtime -
// unjustified - leave). Technical unemployment (a leave of kind "ST") is
// counted in OreSomajTehnic and, paid at its part of the salary, in
// OrePlatite75; the kind "STB", whose indemnity the unemployment insurance
// budget bore in 2020-2021, the same and in OreSomajTehnicBuget too.
void getPontaj(ProcCall& call)
{
    auto& con = call.connection();
    const Request r = readRequest(call);
    if (r.month.closed)
        throw pv::db::DbError(QStringLiteral("Luna salariala este inchisa: pontajul nu mai poate fi refacut."));
    const bool justLeaves = call.inInt(QStringLiteral("@JustConcedii")) == 1;
    WorkDays days(con, r.month);
    QHash<int, QList<Leave>> leaves;
    for (const Leave& l : LoadLeaves(con, r.month, r.IdAngajat))
        leaves[l.IdAngajat] << l;
    auto leaveAt = [&leaves](int who, const QDate& d) -> const Leave* {
        const auto it = leaves.constFind(who);
        if (it != leaves.constEnd())
            for (const Leave& l : *it)
                if (l.from <= d && d <= l.to)
                    return &l;
        return nullptr;
    };
    auto leaveOn = [&leaveAt](int who, const QDate& d) {
        const Leave* l = leaveAt(who, d);
        return l ? l->kind : LeaveKind::None;
    };
    auto stateBorneOn = [&leaveAt](int who, const QDate& d) {
        const Leave* l = leaveAt(who, d);
        return l && l->stateBorne;
    };
    const pv::db::Params monthKey = params({{QStringLiteral("m"), r.month.IdLunaSalariu}, {QStringLiteral("a"), r.IdAngajat}});

    if (justLeaves) {
        const auto lines = con.select(QStringLiteral("select IdAngajat, Data, IdContractAditional, Zi, OreNorma, "
                                                     "OreSuplimentare100, OreNemotivate from _HR_Pontaj "
                                                     "where IdLunaSalariu = :m and (:a = 0 or IdAngajat = :a)"),
                                      monthKey);
        for (const auto& l : lines.rows) {
            const int who = l[0].toInt();
            const int norm = l[4].toInt();
            const LeaveKind k = norm > 0 ? leaveOn(who, DateOf(l[1])) : LeaveKind::None;
            const int worked = k == LeaveKind::None ? norm + l[5].toInt() - l[6].toInt() : 0;
            const int st = k == LeaveKind::TechnicalUnemployment ? norm : 0;
            const int stb = st > 0 && stateBorneOn(who, DateOf(l[1])) ? st : 0;
            con.execute(QStringLiteral("update _HR_Pontaj set OreConcediuOdihna = :co, OreConcediuBoala = :cm, "
                                       "OreConcediuFaraPlata = :cfp, OreSomajTehnic = :st, OrePlatite75 = :st, OreSomajTehnicBuget = :stb, "
                                       "OreLucrate = :w where IdLunaSalariu = :m "
                                       "and IdAngajat = :a and IdContractAditional = :x and Zi = :z"),
                        params({{QStringLiteral("co"), k == LeaveKind::Annual ? norm : 0},
                                {QStringLiteral("cm"), k == LeaveKind::Medical ? norm : 0},
                                {QStringLiteral("cfp"), k == LeaveKind::Unpaid ? norm : 0},
                                {QStringLiteral("st"), st},
                                {QStringLiteral("stb"), stb},
                                {QStringLiteral("w"), worked},
                                {QStringLiteral("m"), r.month.IdLunaSalariu},
                                {QStringLiteral("a"), who},
                                {QStringLiteral("x"), l[2].toInt()},
                                {QStringLiteral("z"), l[3].toInt()}}));
        }
        return;
    }

    const QSet<int> present =
        r.scope == Scope::Missing ? employeesWithRows(con, QStringLiteral("_HR_Pontaj"), r.month.IdLunaSalariu)
                                  : QSet<int>();
    clearScope(con, r, {QStringLiteral("_HR_Pontaj")});
    BatchInsert lines(con, QStringLiteral("_HR_Pontaj"),
                      {QStringLiteral("IdFG"), QStringLiteral("IdLunaSalariu"), QStringLiteral("IdAngajat"),
                       QStringLiteral("An"), QStringLiteral("Luna"), QStringLiteral("Zi"),
                       QStringLiteral("IdContractAditional"), QStringLiteral("Data"), QStringLiteral("OreLucrate"),
                       QStringLiteral("OreNorma"), QStringLiteral("OreContract"), QStringLiteral("OreConcediuOdihna"),
                       QStringLiteral("OreConcediuBoala"), QStringLiteral("OreConcediuFaraPlata"),
                       QStringLiteral("OreSomajTehnic"), QStringLiteral("OrePlatite75"), QStringLiteral("TipZi"),
                       QStringLiteral("OreSomajTehnicBuget")});
    // One step per annex, for the window that shows how far it has got.
    const QList<Annex> annexes = LoadAnnexes(con, r.month, r.IdAngajat);
    int done = 0;
    for (const Annex& a : annexes) {
        pv::db::ReportProgress(done++, int(annexes.size()));
        if (present.contains(a.IdAngajat))
            continue;
        for (QDate d = a.from; d <= a.to; d = d.addDays(1)) {
            const bool work = days.isWorkDay(d, a.idCalendar);
            const int norm = work ? a.oreZi : 0;
            const LeaveKind k = work ? leaveOn(a.IdAngajat, d) : LeaveKind::None;
            const QString kind = work ? QStringLiteral("L")
                                      : (days.isHoliday(d) ? QStringLiteral("SL") : QStringLiteral("WE"));
            lines.add({r.month.idFG, r.month.IdLunaSalariu, a.IdAngajat, r.month.An, r.month.Luna, d.day(),
                       a.IdContractAditional, QDateTime(d, QTime(0, 0)), k == LeaveKind::None ? norm : 0, norm,
                       a.oreZi, k == LeaveKind::Annual ? norm : 0, k == LeaveKind::Medical ? norm : 0,
                       k == LeaveKind::Unpaid ? norm : 0, k == LeaveKind::TechnicalUnemployment ? norm : 0,
                       k == LeaveKind::TechnicalUnemployment ? norm : 0, kind,
                       k == LeaveKind::TechnicalUnemployment && stateBorneOn(a.IdAngajat, d) ? norm : 0});
        }
    }
    lines.flush();
    pv::db::ReportProgress(done, int(annexes.size()));
}

// ------------------------------------------------------------------ advance

// _HR_GetAvans: one row per employee and contract: the advance of the
// annex in force at the month's end (an amount, or a percentage of the
// salary), less the planned deductions taken at the advance (on the
// employee's first contract, never more than its advance; each applied one
// recorded in _HR_Retinere), paid by card to those with an active card and
// in cash to the others. A firm that grants no advance gets no rows.
void getAvans(ProcCall& call)
{
    auto& con = call.connection();
    const Request r = readRequest(call);
    if (r.month.closed)
        throw pv::db::DbError(QStringLiteral("Luna salariala este inchisa: avansul nu mai poate fi refacut."));
    const QSet<int> present =
        r.scope == Scope::Missing ? employeesWithRows(con, QStringLiteral("_HR_AvansSalariu"), r.month.IdLunaSalariu)
                                  : QSet<int>();
    clearScope(con, r, {QStringLiteral("_HR_AvansSalariu")});
    if (r.scope != Scope::Missing)
        ClearAppliedDeductions(con, r.month, r.IdAngajat, DeductionStage::Advance);
    if (con.scalar(QStringLiteral("select AreAvans from _HR_Firme where idFG = :fg"),
                   params({{QStringLiteral("fg"), r.month.idFG}}))
            .toInt() == 0)
        return;
    const QSet<int> cards = employeesWithCard(con, r.month.idFG);
    QMap<QPair<int, int>, Annex> lastOfContract;
    for (const Annex& a : LoadAnnexes(con, r.month, r.IdAngajat))
        if (!present.contains(a.IdAngajat))
            lastOfContract.insert({a.IdAngajat, a.IdContract}, a);
    BatchInsert rows(con, QStringLiteral("_HR_AvansSalariu"),
                     {QStringLiteral("IdAngajat"), QStringLiteral("IdLunaSalariu"), QStringLiteral("IdContract"),
                      QStringLiteral("Avans"), QStringLiteral("RetinereCAR"), QStringLiteral("AlteRetineri"),
                      QStringLiteral("RestPlata"), QStringLiteral("PlataCard"), QStringLiteral("PlataCash")});
    const QHash<int, QList<Deduction>> deductions =
        LoadDeductions(con, r.month, r.IdAngajat, DeductionStage::Advance);
    auto advanceOf = [](const Annex& a) {
        return (a.avansProcentual ? a.salariu * a.avans / Money::fromInt(100) : a.avans).rounded(0);
    };
    // The law's caps on deductions hold for the month's net pay (a share of
    // it for garnishments, half of it for all deductions together): at the
    // advance they are taken of the net the contracts' salaries would give
    // for a whole month, and no deduction takes the contract's rest to pay
    // below zero. The settlement applies the same caps to the month's real
    // net, counting what was taken here.
    std::optional<SalaryParams> law; // read when a deduction needs it
    std::optional<WorkDays> workDays;
    QHash<int, EmployeeTerms> terms;
    QHash<int, QPair<bool, int>> persons;
    auto estimatedNet = [&](int emp) {
        if (!law) {
            law = LoadSalaryParams(con, r.month.last(), r.month.idFG);
            workDays.emplace(con, r.month);
            QList<Annex> annexes;
            for (const Annex& a : lastOfContract)
                annexes << a;
            terms = TermsOfEmployees(con, r.month, annexes, *workDays, *law, r.IdAngajat);
            persons = LoadPersons(con, r.month, r.IdAngajat);
        }
        SalaryInput in;
        for (const Annex& a : lastOfContract)
            if (a.IdAngajat == emp)
                in.totalSalarii += a.salariu;
        ApplyTerms(in, terms.value(emp));
        in.pensioner = persons.value(emp).first;
        in.dependants = persons.value(emp).second;
        return ComputeSalary(in, *law).salariuNet;
    };
    QSet<int> deducted;
    for (const Annex& a : lastOfContract) {
        const Money avans = advanceOf(a);
        if (avans <= Money())
            continue;
        Money alte;
        if (!deducted.contains(a.IdAngajat)) {
            deducted.insert(a.IdAngajat);
            if (r.scope == Scope::Missing)
                ClearAppliedDeductions(con, r.month, a.IdAngajat, DeductionStage::Advance);
            const QList<Deduction> planned = deductions.value(a.IdAngajat);
            std::optional<DeductionCaps> caps;
            if (!planned.isEmpty()) {
                const Money net = estimatedNet(a.IdAngajat);
                caps.emplace(*law, net, avans);
            }
            for (const Deduction& d : planned) {
                // A percentage at the advance is of the advance (the net
                // paid now) or of the month's salary (the gross).
                const Money applied = caps->take(d, DeductionAmount(d, a.salariu, avans));
                if (applied <= Money())
                    continue;
                WriteAppliedDeduction(con, r.month, d.IdRetinere, applied);
                alte += applied;
            }
        }
        const Money rest = avans - alte;
        const bool card = cards.contains(a.IdAngajat);
        rows.add({a.IdAngajat, r.month.IdLunaSalariu, a.IdContract, QVariant::fromValue(avans),
                  QVariant::fromValue(Money()), QVariant::fromValue(alte), QVariant::fromValue(rest),
                  QVariant::fromValue(card ? rest : Money()), QVariant::fromValue(card ? Money() : rest)});
    }
    rows.flush();
    // A month already posted follows its advance (the settlement takes it whole).
    KeepMonthNoteInStep(con, r.month.IdLunaSalariu);
}

// ------------------------------------------------------------------ medical leave base

// The medical leave's base: the gross income of the six months before the
// month the leave started in, over the days it was earned on; a
// continuation certificate takes the base of the leave it continues (the
// medical leave of the same employee ending the day before it starts,
// followed back to the first). Each month counts at most the ceiling of
// minimum wages. Without any history the month's contract salary over its
// work days stands in.
MedicalBase medicalBase(pv::db::Connection& con, int IdAngajat, int IdConcediu, const MonthRow& m,
                   const MedicalBaseHint* hint = nullptr)
{
    QDate start = m.first();
    if (hint && hint->initialStart.isValid()) {
        start = hint->initialStart;
    } else if (IdConcediu > 0) {
        const auto rows = con.select(QStringLiteral("select C.DeLa, coalesce(B.IsContinuare, 0), C.IdTipConcediu "
                                                    "from _HR_AngajatConcediu C left join _HR_AngajatConcediuBoala B "
                                                    "on B.IdConcediu = C.IdConcediu where C.IdConcediu = :c"),
                                     params({{QStringLiteral("c"), IdConcediu}}));
        if (!rows.isEmpty())
            start = MedicalChainStart(con, IdAngajat, rows.rows[0][2].toInt(), DateOf(rows.rows[0][0]),
                                      rows.rows[0][1].toInt() != 0, IdConcediu);
    }
    const QDate baseMonth(start.year(), start.month(), 1);
    Money cap;
    if (hint && hint->caps && hint->caps->contains(baseMonth)) {
        cap = hint->caps->value(baseMonth);
    } else {
        const SalaryParams p = LoadSalaryParams(con, baseMonth, m.idFG);
        cap = p.salMin * p.cmPlafonSalMin;
        if (hint && hint->caps)
            hint->caps->insert(baseMonth, cap);
    }
    MedicalBase b;
    for (int i = 1; i <= 6; ++i) {
        const QDate mo = baseMonth.addMonths(-i);
        const int key = mo.year() * 12 + mo.month();
        IncomeMonth h;
        if (hint && hint->history && hint->history->covers(key)) {
            const auto it = hint->history->rows.constFind({IdAngajat, key});
            if (it == hint->history->rows.constEnd())
                continue;
            h = *it;
        } else {
            const IncomeHistory one = LoadIncomeHistory(con, m, IdAngajat, mo, mo);
            if (one.rows.isEmpty())
                continue;
            h = *one.rows.cbegin();
        }
        ++b.luniIstoric;
        Money income = h.total + h.cmUnitate + h.cmFnuass;
        if (cap > Money() && income > cap)
            income = cap;
        b.baza += income;
        b.zile += h.zile + h.zileCmUnitate + h.zileCmFnuass;
    }
    if (b.zile == 0 && hint && hint->workDays > 0) {
        b.baza = hint->salary;
        b.zile = hint->workDays;
    } else if (b.zile == 0) {
        const auto annexes = LoadAnnexes(con, m, IdAngajat);
        WorkDays wd(con, m);
        if (!annexes.isEmpty()) {
            b.baza = annexes.last().salariu;
            b.zile = wd.workDaysInMonth(annexes.last().idCalendar);
        }
    }
    b.medieZilnica = b.zile > 0 ? (b.baza / Money::fromInt(b.zile)).rounded(2) : Money();
    b.inceput = start;
    return b;
}

// sp_HR_GetBazaCalculCM(@IdAngajat, @IdConcediu, @An, @Luna): one row
// BazaCalcul, ZileBazaCalcul, MediaZilnica, LuniIstoric.
void getBazaCalculCM(ProcCall& call)
{
    auto& con = call.connection();
    MonthRow m;
    m.An = int(call.inInt(QStringLiteral("@An")));
    m.Luna = int(call.inInt(QStringLiteral("@Luna")));
    const int who = int(call.inInt(QStringLiteral("@IdAngajat")));
    m.idFG = con.scalar(QStringLiteral("select IdFG from _HR_Angajat where IdAngajat = :a"),
                        params({{QStringLiteral("a"), who}}))
                 .toInt();
    if (m.An < 1900 || m.Luna < 1 || m.Luna > 12)
        throw pv::db::DbError(QStringLiteral("Anul si luna sunt obligatorii."));
    const MedicalBase b = medicalBase(con, who, int(call.inInt(QStringLiteral("@IdConcediu"))), m);
    call.resultFromQuery(QStringLiteral("select cast(:b as numeric(18,4)) as BazaCalcul, cast(:z as integer) as "
                                        "ZileBazaCalcul, cast(:d as numeric(18,4)) as MediaZilnica, "
                                        "cast(:l as integer) as LuniIstoric"),
                         params({{QStringLiteral("b"), QVariant::fromValue(b.baza)},
                                 {QStringLiteral("z"), b.zile},
                                 {QStringLiteral("d"), QVariant::fromValue(b.medieZilnica)},
                                 {QStringLiteral("l"), b.luniIstoric}}));
}

} // namespace

// ------------------------------------------------------------------ settlement (MonthSettlement.cpp)
void getLichidare(ProcCall& call);
void calculDariLichidare(ProcCall& call);
void istoricVenituri(ProcCall& call);
void registerMonthDeclarationProcedures();

void registerMonthFetchProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    const QList<pv::db::ProcParamDef> month = {in("@An", FieldType::Integer), in("@Luna", FieldType::Integer),
                                               in("@IdFG", FieldType::Integer), in("@IdLunaSalariu", FieldType::Integer),
                                               in("@IdAngajat", FieldType::Integer), in("@Diference", FieldType::Integer)};
    auto pontaj = month;
    pontaj << in("@JustConcedii", FieldType::Integer);
    reg.add(def("_HR_GetPontaj", pontaj, getPontaj));
    reg.add(def("_HR_GetAvans", month, getAvans));
    reg.add(def("_HR_GetLichidare", month, getLichidare));
    reg.add(def("_HR_CalculDariLichidare",
                {in("@An", FieldType::Integer), in("@Luna", FieldType::Integer), in("@IdFG", FieldType::Integer),
                 in("@IdLunaSalariu", FieldType::Integer)},
                calculDariLichidare));
    reg.add(def("_HR_IstoricVenituri", {in("@IdLunaSalariu", FieldType::Integer), in("@Inchide", FieldType::Integer)},
                istoricVenituri));
    reg.add(def("sp_HR_GetBazaCalculCM",
                {in("@IdAngajat", FieldType::Integer), in("@IdConcediu", FieldType::Integer),
                 in("@An", FieldType::Integer), in("@Luna", FieldType::Integer)},
                getBazaCalculCM));
    registerMonthDeclarationProcedures();
}

MedicalBase MedicalBaseOf(pv::db::Connection& con, int IdAngajat, int IdConcediu, const MonthRow& m,
                          const MedicalBaseHint* hint)
{
    return medicalBase(con, IdAngajat, IdConcediu, m, hint);
}

Money MedicalDailyBase(pv::db::Connection& con, int IdAngajat, int IdConcediu, const MonthRow& m,
                       const MedicalBaseHint* hint)
{
    return medicalBase(con, IdAngajat, IdConcediu, m, hint).medieZilnica;
}

IncomeHistory LoadIncomeHistory(pv::db::Connection& con, const MonthRow& m, int IdAngajat, const QDate& from,
                                const QDate& to)
{
    IncomeHistory h;
    h.fromKey = from.year() * 12 + from.month();
    h.toKey = to.year() * 12 + to.month();
    // One employee by his key; the firm's employees through their firm.
    const QString who = IdAngajat > 0 ? QStringLiteral("H.IdAngajat = :a")
                                      : QStringLiteral("H.IdAngajat in (select IdAngajat from _HR_Angajat where IdFG = :fg)");
    const auto rows = con.select(QStringLiteral("select H.IdAngajat, H.An, H.Luna, H.TotalSalariu, H.IndCM_Unitate, "
                                                "H.IndCM_FNUASS, H.ZileLucrate, H.ZileCM_Unitate, H.ZileCM_FNUASS "
                                                "from _HR_AngajatIstoricVenituri H where ") +
                                     who + QStringLiteral(" and H.An * 12 + H.Luna between :f and :t"),
                                 params({{IdAngajat > 0 ? QStringLiteral("a") : QStringLiteral("fg"),
                                          IdAngajat > 0 ? IdAngajat : m.idFG},
                                         {QStringLiteral("f"), h.fromKey},
                                         {QStringLiteral("t"), h.toKey}}));
    for (const auto& r : rows.rows)
        h.rows.insert({r[0].toInt(), r[1].toInt() * 12 + r[2].toInt()},
                      {MoneyOf(r[3]), MoneyOf(r[4]), MoneyOf(r[5]), r[6].toInt(), r[7].toInt(), r[8].toInt()});
    return h;
}

} // namespace pv::database::payroll
