// The settlement of a salary month: the pay of every employee's contract
// from the timesheet, the advance and the medical leaves; the employee's
// contributions, tax and net pay; what the employer owes the state; the
// month's D112 declaration filled from it.
#include "payroll/database/MonthData.h"
#include "payroll/database/MonthPosting.h"
#include "payroll/database/MonthDeclaration.h"
#include "payroll/database/MonthSalary.h"

#include <QMap>
#include <algorithm>
#include <bit>

#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Progress.h"

namespace pv::database::payroll {

using namespace pv::database::procedures;

namespace {

QVariant mv(Money m) { return QVariant::fromValue(m); }

// The amounts a user types into a settlement row, kept when one employee
// is rebuilt after a save.
struct ManualInputs {
    Money procRealizare = Money::fromInt(100), alteDrepturi, premii, penalizari, premiiCO;
};

// The premiums of the timesheet's special hours.
struct Premiums {
    Money noapte, weekend, sarbatori, noapteSarbatori;
    Money sum() const { return noapte + weekend + sarbatori + noapteSarbatori; }
    Premiums& operator+=(const Premiums& o)
    {
        noapte += o.noapte;
        weekend += o.weekend;
        sarbatori += o.sarbatori;
        noapteSarbatori += o.noapteSarbatori;
        return *this;
    }
    Premiums rounded() const { return {noapte.rounded(0), weekend.rounded(0), sarbatori.rounded(0), noapteSarbatori.rounded(0)}; }
};

struct ContractPay {
    int IdAngajat = 0, IdContract = 0;
    Money salariu;   // of its last annex
    int oreZi = 8;
    int oreLucrate = 0;
    Money brutZL, co, supl, s75, s75Buget, cmUnitate, cmFnuass, cmCuCass, total, plataAvans, retinereCAR;
    int zileCMUnitate = 0, zileCMFnuass = 0; // medical-leave days by who bears them
    Premiums spor;
    ManualInputs manual;
    struct Part {
        int IdContractAditional = 0;
        int zileCMUnitate = 0, zileCMFnuass = 0;
        // s75Buget: the part of s75 the unemployment insurance budget bears
        Money brutZL, co, supl, s75, s75Buget, cmUnitate, cmFnuass, cmCuCass;
        Premiums spor;
    };
    QList<Part> parts;
};

Money rounded0(Money m) { return m.rounded(0); }

QStringList TaxDataColumns();
QVariantList TaxDataRow(int IdLunaSalariu, int emp, const SalaryInput& in, const SalaryResult& r);

// The daily average of the salary rights of the three months before the
// month (_HR_AngajatIstoricVenituri: TotalSalariu over ZileLucrate), per
// employee with a history in them and one contract in the month (the
// history is the employee's: with several contracts it is not known which
// contract earned what, and each is paid at its base rate).
QHash<int, Money> LeaveDailyAverages(pv::db::Connection& con, const MonthRow& m, int who,
                                     const QHash<int, EmployeeTerms>& terms)
{
    const QDate from = m.first().addMonths(-3), to = m.first().addMonths(-1);
    const auto rows = con.select(
        QStringLiteral("select H.IdAngajat, sum(H.TotalSalariu), sum(H.ZileLucrate) from _HR_AngajatIstoricVenituri H "
                       "join _HR_Angajat A on A.IdAngajat = H.IdAngajat "
                       "where A.IdFG = :fg and (:a = 0 or H.IdAngajat = :a) "
                       "and H.An * 12 + H.Luna between :from and :to group by H.IdAngajat"),
        params({{QStringLiteral("fg"), m.idFG},
                {QStringLiteral("a"), who},
                {QStringLiteral("from"), from.year() * 12 + from.month()},
                {QStringLiteral("to"), to.year() * 12 + to.month()}}));
    QHash<int, Money> out;
    for (const auto& r : rows.rows) {
        const int emp = r[0].toInt();
        const qint64 days = r[2].toLongLong();
        if (days <= 0 || terms.value(emp).contracts != 1)
            continue;
        out.insert(emp, (MoneyOf(r[1]) / Money::fromInt(days)).rounded(2));
    }
    return out;
}

} // namespace

QHash<int, EmployeeTerms> TermsOfEmployees(pv::db::Connection& con, const MonthRow& m, const QList<Annex>& annexes,
                                           WorkDays& days, const SalaryParams& p, int who)
{
    QHash<int, QSet<int>> contracts;
    QHash<int, Annex> last;
    QSet<int> construction, agriculture, itJobs, base, fullTime;
    for (const Annex& a : annexes) {
        contracts[a.IdAngajat].insert(a.IdContract);
        last.insert(a.IdAngajat, a);
        // The sector's facilities need the base salary the law of the
        // month asks for (from 22 July 2019 to 2022 at least 3,000 lei for
        // a full-time month, OUG 43/2019): the annex in force at the end of
        // the month decides.
        if (a.construction) {
            if (p.ConstructionSalaryHolds(a.salariu, a.oreZi))
                construction.insert(a.IdAngajat);
            else
                construction.remove(a.IdAngajat);
        }
        if (a.agriculture) {
            if (p.agri.SalaryHolds(a.salariu, a.oreZi))
                agriculture.insert(a.IdAngajat);
            else
                agriculture.remove(a.IdAngajat);
        }
        if (a.it)
            itJobs.insert(a.IdAngajat);
        if (a.baseFunction)
            base.insert(a.IdAngajat);
        if (a.oreZi >= 8)
            fullTime.insert(a.IdAngajat);
    }
    QHash<int, int> worked, exception;
    if (p.ptMinAngajat || p.ptMinAngajator) {
        const pv::db::Params scope =
            params({{QStringLiteral("m"), m.IdLunaSalariu}, {QStringLiteral("fg"), m.idFG}, {QStringLiteral("a"), who}});
        // Only a part-time employee's worked days count (below): theirs
        // alone are read, as the bits of one mask per employee (bit Zi,
        // ORed by the engine: no count(distinct ...), a sort per group); a
        // day number no mask holds (outside 0-62) has them counted instead.
        QList<int> partTime;
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            if (!fullTime.contains(it.key()))
                partTime << it.key();
        std::sort(partTime.begin(), partTime.end());
        for (qsizetype at = 0; at < partTime.size(); at += 500) {
            QStringList ids;
            for (qsizetype i = at; i < std::min(at + 500, partTime.size()); ++i)
                ids << QString::number(partTime[i]);
            const QString from = QStringLiteral("from _HR_Pontaj where IdLunaSalariu = :m and IdAngajat in (%1) "
                                                "and OreLucrate + OreConcediuOdihna > 0 group by IdAngajat")
                                     .arg(ids.join(QLatin1Char(',')));
            const auto masks = con.select(
                QStringLiteral("select IdAngajat, bit_or(cast(1 as bigint) << Zi), min(Zi), max(Zi) ") + from, scope);
            const bool masksHold = std::all_of(masks.rows.cbegin(), masks.rows.cend(), [](const QVector<QVariant>& r) {
                return r[2].toLongLong() >= 0 && r[3].toLongLong() <= 62;
            });
            if (masksHold) {
                for (const auto& r : masks.rows)
                    worked.insert(r[0].toInt(), std::popcount(quint64(r[1].toLongLong())));
            } else {
                for (const auto& r :
                     con.select(QStringLiteral("select IdAngajat, count(distinct Zi) ") + from, scope).rows)
                    worked.insert(r[0].toInt(), r[1].toInt());
            }
        }
        for (const auto& r : con.select(QStringLiteral("select IdAngajat, MotivExceptie from _HR_Angajat "
                                                       "where IdFG = :fg and (:a = 0 or IdAngajat = :a)"),
                                        scope)
                                .rows)
            exception.insert(r[0].toInt(), r[1].toInt());
    }
    // A severe or pronounced disability of the employee (no income tax).
    QSet<int> disabled;
    for (const auto& r : con.select(QStringLiteral("select IdAngajat from _HR_Angajat where IdFG = :fg and "
                                                   "IsHandicapGrav = 1 and (:a = 0 or IdAngajat = :a)"),
                                    params({{QStringLiteral("fg"), m.idFG}, {QStringLiteral("a"), who}}))
                            .rows)
        disabled.insert(r[0].toInt());
    QHash<int, EmployeeTerms> out;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const int emp = it.key();
        EmployeeTerms t;
        t.contracts = int(contracts.value(emp).size());
        t.minimumWage = t.contracts == 1 && it->salariu == p.salMin && it->oreZi == 8;
        t.construction = construction.contains(emp);
        t.agriculture = agriculture.contains(emp);
        t.it = itJobs.contains(emp);
        t.disability = disabled.contains(emp);
        t.baseFunction = base.contains(emp);
        const int monthDays = days.workDaysInMonth(it->idCalendar);
        t.monthWorkDays = monthDays;
        if (!fullTime.contains(emp) && exception.value(emp) == 0 && monthDays > 0)
            t.bazaMinima = (p.salMin * qint64(worked.value(emp)) / Money::fromInt(monthDays)).rounded(2);
        out.insert(emp, t);
    }
    return out;
}

void ApplyTerms(SalaryInput& in, const EmployeeTerms& t)
{
    in.minimumWage = t.minimumWage;
    in.construction = t.construction;
    in.agriculture = t.agriculture;
    in.it = t.it;
    in.disability = t.disability;
    in.baseFunction = t.baseFunction;
    in.bazaMinima = t.bazaMinima;
}

QHash<int, QPair<bool, int>> LoadPersons(pv::db::Connection& con, const MonthRow& m, int who)
{
    const auto people = con.select(
        QStringLiteral("select A.IdAngajat, A.IsPensionar, "
                       "(select count(*) from _HR_AngajatPersoanaIntretinere D where D.IdIntretinator = A.IdPersoana "
                       "and (D.DeLa is null or D.DeLa <= :last) and (D.PanaLa is null or D.PanaLa >= :first)) "
                       "from _HR_Angajat A where A.IdFG = :fg and (:a = 0 or A.IdAngajat = :a)"),
        params({{QStringLiteral("fg"), m.idFG},
                {QStringLiteral("a"), who},
                {QStringLiteral("first"), QDateTime(m.first(), QTime(0, 0))},
                {QStringLiteral("last"), QDateTime(m.last(), QTime(23, 59, 59))}}));
    QHash<int, QPair<bool, int>> person;
    for (const auto& r : people.rows)
        person.insert(r[0].toInt(), {r[1].toInt() != 0, r[2].toInt()});
    return person;
}

// _HR_GetLichidare: rebuilds the settlement rows of the month (all
// employees, the missing ones, or one) from the timesheet lines:
// - each annex pays its salary by the hour of the month's norm (work days
//   of its calendar times its daily hours): worked hours; annual leave
//   hours at the same rate or, when higher, at the daily average of the
//   rights of the three months before; overtime hours with their premium
//   on top;
// - medical leave days are paid at the certificate's daily base times the
//   medical-leave percentage (the work-accident one for a work accident or
//   an occupational disease); the employer pays the first days of an
//   initial certificate (their number is a parameter), the fund the rest
//   and every day of a continuation (MedicalLeavePay);
// - the advance paid is the advance row's rest to pay;
// - contributions, deduction, tax and net are the pay arithmetic's on the
//   employee's whole month (the deduction at the base function only);
// - technical unemployment hours are paid at SOMAJ_TEHNIC_PROCENT of the
//   hour rate (Salariu75), in the total salary;
// - the rest to pay goes by card to an employee with an active card.
// Rebuilding one employee keeps what the user typed on his rows
// (realisation, other rights, bonuses, penalties, leave bonus).
void getLichidare(ProcCall& call)
{
    auto& con = call.connection();
    const MonthRow m = LoadMonth(con, int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
    if (m.closed)
        throw pv::db::DbError(QStringLiteral("Luna salariala este inchisa: lichidarea nu mai poate fi refacuta."));
    const QVariant whoV = call.in(QStringLiteral("@IdAngajat"));
    const int who = whoV.isNull() ? 0 : whoV.toInt();
    const bool missing = who == 0 && call.inInt(QStringLiteral("@Diference")) == 1;
    const pv::db::Params scope = params({{QStringLiteral("m"), m.IdLunaSalariu}, {QStringLiteral("a"), who}});

    QHash<QPair<int, int>, ManualInputs> kept;
    if (who != 0) {
        const auto rows = con.select(QStringLiteral("select IdAngajat, IdContract, ProcRealizare, AlteDrepturi, Premii, "
                                                    "Penalizari, PremiiCO from _HR_LichidareG "
                                                    "where IdLunaSalariu = :m and IdAngajat = :a"),
                                     scope);
        for (const auto& r : rows.rows)
            kept.insert({r[0].toInt(), r[1].toInt()},
                        {MoneyOf(r[2]), MoneyOf(r[3]), MoneyOf(r[4]), MoneyOf(r[5]), MoneyOf(r[6])});
    }
    QSet<int> present;
    if (missing) {
        const auto rows = con.select(QStringLiteral("select distinct IdAngajat from _HR_LichidareG where IdLunaSalariu = :m"),
                                     scope);
        for (const auto& r : rows.rows)
            present.insert(r[0].toInt());
    } else {
        for (const char* t : {"_HR_Lichidare", "_HR_LichidareG", "_HR_LichidareAngajat"})
            con.execute(QStringLiteral("delete from %1 where IdLunaSalariu = :m and (:a = 0 or IdAngajat = :a)")
                            .arg(QString::fromLatin1(t)),
                        scope);
        // The planned bonuses are paid again below: what the last fetch
        // added to an employee's kept amounts (on his first contract) comes
        // off them first.
        const QHash<int, QPair<Money, Money>> paid = ClearAppliedBonuses(con, m, who);
        for (auto it = paid.cbegin(); it != paid.cend(); ++it) {
            ManualInputs* first = nullptr;
            int firstContract = 0;
            for (auto k = kept.begin(); k != kept.end(); ++k)
                if (k.key().first == it.key() && (!first || k.key().second < firstContract)) {
                    first = &k.value();
                    firstContract = k.key().second;
                }
            if (first) {
                first->premii -= it.value().first;
                first->alteDrepturi -= it.value().second;
            }
        }
    }
    const QHash<int, QList<Bonus>> bonuses = LoadBonuses(con, m, who);

    const SalaryParams p = LoadSalaryParams(con, m.last(), m.idFG);
    WorkDays days(con, m);
    const QList<Annex> annexes = LoadAnnexes(con, m, who);
    const QHash<int, EmployeeTerms> terms = TermsOfEmployees(con, m, annexes, days, p, who);
    QHash<int, Annex> annexById;
    for (const Annex& a : annexes)
        annexById.insert(a.IdContractAditional, a);

    // Hours of the timesheet per annex; the medical leave certificate by
    // certificate.
    QHash<int, int> normHours; // per annex
    auto rateOf = [&](const Annex& a) {
        auto it = normHours.find(a.IdContractAditional);
        if (it == normHours.end())
            it = normHours.insert(a.IdContractAditional, days.workDaysInMonth(a.idCalendar) * a.oreZi);
        return *it > 0 ? a.salariu / Money::fromInt(*it) : Money();
    };
    QMap<QPair<int, int>, ContractPay> pay; // (employee, contract)
    auto partOf = [&](int emp, const Annex& a) -> ContractPay::Part& {
        ContractPay& c = pay[{emp, a.IdContract}];
        c.IdAngajat = emp;
        c.IdContract = a.IdContract;
        c.salariu = a.salariu;
        c.oreZi = a.oreZi;
        for (auto& part : c.parts)
            if (part.IdContractAditional == a.IdContractAditional)
                return part;
        ContractPay::Part part;
        part.IdContractAditional = a.IdContractAditional;
        c.parts.append(part);
        return c.parts.last();
    };
    const QHash<int, Money> leaveDaily = LeaveDailyAverages(con, m, who, terms);
    const auto sums = con.select(QStringLiteral("select IdAngajat, IdContractAditional, sum(OreLucrate), "
                                                "sum(OreSuplimentare100), sum(OreConcediuOdihna), sum(OreNoapte), "
                                                "sum(OreSuplWeekend), sum(OreSuplSarbatori), sum(OreNoapteSarbatori), sum(OreSomajTehnic), "
                                                "sum(OreSomajTehnicBuget) "
                                                "from _HR_Pontaj "
                                                "where IdLunaSalariu = :m and (:a = 0 or IdAngajat = :a) "
                                                "group by IdAngajat, IdContractAditional "
                                                "order by IdAngajat, IdContractAditional"),
                                 scope);
    for (const auto& l : sums.rows) {
        const int emp = l[0].toInt();
        const auto ax = annexById.constFind(l[1].toInt());
        if (present.contains(emp) || ax == annexById.constEnd())
            continue; // a line of an annex no longer in force is not paid
        const Money rate = rateOf(*ax);
        const int worked = l[2].toInt(), over = l[3].toInt(), co = l[4].toInt();
        ContractPay::Part& part = partOf(emp, *ax);
        pay[{emp, ax->IdContract}].oreLucrate += worked;
        part.brutZL += rate * qint64(worked);
        // Annual leave: the daily average of the rights of the three months
        // before, when the employee has one and it is more than the base.
        const Money coBase = rate * qint64(co);
        const auto avg = leaveDaily.constFind(emp);
        const Money coAverage =
            avg == leaveDaily.constEnd() ? Money() : *avg * qint64(co) / Money::fromInt(ax->oreZi);
        part.co += coAverage > coBase ? coAverage : coBase;
        // Overtime hours are paid among the worked hours; the premium on
        // them is the parameter's percentage of the hour rate.
        part.supl += rate * qint64(over) * p.sporSupl / Money::fromInt(100);
        // Technical unemployment: its hours at the parameter's part of the
        // base salary (Codul muncii art. 53 (1): at least 75 %).
        // The hours whose indemnity the unemployment insurance budget bore
        // in 2020-2021 (OUG 30/2020 art. XI): 75 % of the base salary, at
        // most 75 % of the year's average gross salary for a whole month,
        // in proportion to the hours of the annex's norm.
        // (never more than the technical-unemployment hours, which the
        // timesheet's user may have lowered by hand)
        const int stateHours = std::min(l[10].toInt(), l[9].toInt());
        part.s75 += rate * qint64(l[9].toInt() - stateHours) * p.somajTehnicProcent / Money::fromInt(100);
        if (stateHours > 0) {
            if (p.somajTehnicBugetProcent <= Money())
                throw pv::db::DbError(QStringLiteral("Somajul tehnic suportat din bugetul asigurarilor pentru somaj nu "
                                                     "se acorda in luna %1/%2: schimbati tipul concediului.")
                                          .arg(m.Luna, 2, 10, QLatin1Char('0'))
                                          .arg(m.An));
            const Money byRate = rate * qint64(stateHours) * p.somajTehnicBugetProcent / Money::fromInt(100);
            const int norm = normHours.value(ax->IdContractAditional);
            const Money cap = norm > 0 ? p.castigMediu * p.somajTehnicBugetProcent / Money::fromInt(100) *
                                             qint64(stateHours) / Money::fromInt(norm)
                                       : Money();
            part.s75Buget += byRate < cap ? byRate : cap;
        }
        // The premiums on the hour rate; the hours themselves are paid
        // where the timesheet counts them (worked or overtime hours).
        auto premium = [&](int col, Money percent) {
            return rate * qint64(l[col].toInt()) * percent / Money::fromInt(100);
        };
        part.spor += Premiums{premium(5, p.sporNoapte), premium(6, p.sporWeekend), premium(7, p.sporSarbatori),
                              premium(8, p.sporNoapte + p.sporSarbatori)};
    }
    for (const CertificatePay& c : MedicalLeavePay(con, m, who, annexById, days, p)) {
        if (present.contains(c.IdAngajat))
            continue;
        ContractPay::Part& part = partOf(c.IdAngajat, annexById.value(c.IdContractAditional));
        part.cmUnitate += c.employer;
        part.cmFnuass += c.fund;
        part.zileCMUnitate += c.employerDays;
        part.zileCMFnuass += c.fundDays;
        part.cmCuCass += c.cassDue;
    }

    // The advance paid, per contract.
    // The advance counts whole: what was deducted from it was paid to the
    // deduction's beneficiary, not given back here.
    const auto adv = con.select(QStringLiteral("select IdAngajat, IdContract, Avans, RetinereCAR from _HR_AvansSalariu "
                                               "where IdLunaSalariu = :m and (:a = 0 or IdAngajat = :a)"),
                                scope);
    QHash<QPair<int, int>, QPair<Money, Money>> advance;
    for (const auto& r : adv.rows)
        advance.insert({r[0].toInt(), r[1].toInt()}, {MoneyOf(r[2]), MoneyOf(r[3])});

    // The planned deductions taken at the settlement: their monthly amount
    // comes off the rest to pay, on the employee's first contract; each
    // one applied is recorded for the month.
    if (!missing)
        ClearAppliedDeductions(con, m, who, DeductionStage::Settlement);
    const QHash<int, QList<Deduction>> planned = LoadDeductions(con, m, who, DeductionStage::Settlement);
    const QHash<int, DeductionsTaken> advanceTaken = TakenAtAdvance(con, m, who);

    // The meal vouchers granted in the month (the voucher record of the
    // salary month), valued at the nominal value of that record (the month's
    // VAL_TM when the record has none).
    QHash<int, Money> vouchers;
    {
        const auto rows = con.select(QStringLiteral("select P.IdAngajat, sum(coalesce(P.Acordate, 0)), "
                                                    "max(M.ValoareNominala) from _HR_TichetPeLuna P "
                                                    "join _HR_TichetMaster M on M.IdTichetMaster = P.IdTichetMaster "
                                                    "where M.IdLunaSalariu = :m and (:a = 0 or P.IdAngajat = :a) "
                                                    "group by P.IdAngajat"),
                                     scope);
        for (const auto& r : rows.rows) {
            const qint64 granted = r[1].toLongLong();
            if (granted <= 0)
                continue;
            const Money nominal = MoneyOf(r[2]) > Money() ? MoneyOf(r[2]) : p.valTm;
            if (nominal <= Money())
                throw pv::db::DbError(QStringLiteral("Valoarea nominala a tichetului de masa (parametrul VAL_TM) nu este "
                                                     "stabilita: tichetele de masa ale lunii nu pot fi incluse in lichidare."));
            vouchers.insert(r[0].toInt(), nominal * granted);
        }
    }

    const QHash<int, QPair<bool, int>> person = LoadPersons(con, m, who);
    QSet<int> cards;
    {
        const auto rows = con.select(QStringLiteral("select distinct IdAngajat from _HR_AngajatCardBancar where IsActiv = 1"));
        for (const auto& r : rows.rows)
            cards.insert(r[0].toInt());
    }

    BatchInsert rowsG(con, QStringLiteral("_HR_LichidareG"),
                      {QStringLiteral("IdLunaSalariu"), QStringLiteral("An"), QStringLiteral("Luna"),
                       QStringLiteral("IdAngajat"), QStringLiteral("IdContract"), QStringLiteral("SalariuBrutZL"),
                       QStringLiteral("ProcRealizare"), QStringLiteral("DiferentaPlan"), QStringLiteral("IndemnizatieCO"),
                       QStringLiteral("PremiiCO"), QStringLiteral("SalariuSupl"), QStringLiteral("AlteDrepturi"),
                       QStringLiteral("Premii"), QStringLiteral("Penalizari"), QStringLiteral("TotalSalarii"),
                       QStringLiteral("CMUnitate"), QStringLiteral("CMFNUASS"), QStringLiteral("VenitBrut"),
                       QStringLiteral("RestPlata"), QStringLiteral("PlataCard"), QStringLiteral("PlataCash"),
                       QStringLiteral("AlteRet"), QStringLiteral("SalariuOreNoapte"), QStringLiteral("OreWeekend"),
                       QStringLiteral("OreSarbatori"), QStringLiteral("OreNoapteSarbatori"),
                       QStringLiteral("ZileCMUnitate"), QStringLiteral("ZileCMFNUASS"), QStringLiteral("Salariu75"),
                       QStringLiteral("CMCuCASS"), QStringLiteral("CMBazaCAS"), QStringLiteral("SomajTehnicBuget")},
                      500);
    BatchInsert rowsL(con, QStringLiteral("_HR_Lichidare"),
                      {QStringLiteral("IdLunaSalariu"), QStringLiteral("IdAngajat"), QStringLiteral("IdContractAditional"),
                       QStringLiteral("IdContract"), QStringLiteral("SalariuBrutZL"), QStringLiteral("IndemnizatieCO"),
                       QStringLiteral("SalariuSupl"), QStringLiteral("CMUnitate"), QStringLiteral("CMFNUASS"),
                       QStringLiteral("TotalSalarii"), QStringLiteral("VenitBrut"), QStringLiteral("SalariuOreNoapte"),
                       QStringLiteral("OreWeekend"), QStringLiteral("OreSarbatori"), QStringLiteral("OreNoapteSarbatori"),
                       QStringLiteral("Salariu75")},
                      500);
    BatchInsert rowsA(con, QStringLiteral("_HR_LichidareAngajat"), TaxDataColumns(), 500);
    // One employee at a time: his contracts, then his tax data.
    QMap<int, QList<ContractPay*>> byEmployee;
    for (auto it = pay.begin(); it != pay.end(); ++it)
        byEmployee[it.key().first].append(&it.value());
    // One step per employee, for the window that shows how far it has got.
    int done = 0;
    for (auto e = byEmployee.begin(); e != byEmployee.end(); ++e) {
        pv::db::ReportProgress(done++, int(byEmployee.size()));
        const int emp = e.key();
        SalaryInput in;
        Money cmCuCass;
        in.pensioner = person.value(emp).first;
        in.dependants = person.value(emp).second;
        // The month's planned bonuses are paid on the first contract and
        // recorded as paid.
        if (missing && bonuses.contains(emp))
            ClearAppliedBonuses(con, m, emp);
        for (const Bonus& b : bonuses.value(emp)) {
            ManualInputs& first = kept[{emp, e->first()->IdContract}];
            (b.otherRight ? first.alteDrepturi : first.premii) += b.suma;
            WriteAppliedBonus(con, m, b.IdBonus, b.suma);
        }
        for (ContractPay* c : *e) {
            c->manual = kept.value({emp, c->IdContract});
            for (auto& part : c->parts) {
                part.brutZL = rounded0(part.brutZL);
                part.co = rounded0(part.co);
                part.supl = rounded0(part.supl);
                part.s75Buget = rounded0(part.s75Buget);
                part.s75 = rounded0(part.s75) + part.s75Buget;
                // The part of the indemnity that bears CASS is counted from
                // the same whole lei as the indemnity, so the CASS base and
                // the CAS base of a leave that bears it whole are one.
                const Money cmWhole = part.cmUnitate + part.cmFnuass;
                part.cmUnitate = rounded0(part.cmUnitate);
                part.cmFnuass = rounded0(part.cmFnuass);
                part.cmCuCass = part.cmCuCass >= cmWhole ? part.cmUnitate + part.cmFnuass : rounded0(part.cmCuCass);
                part.spor = part.spor.rounded();
                c->spor += part.spor;
                c->brutZL += part.brutZL;
                c->co += part.co;
                c->supl += part.supl;
                c->s75 += part.s75;
                c->s75Buget += part.s75Buget;
                c->cmCuCass += part.cmCuCass;
                c->cmUnitate += part.cmUnitate;
                c->cmFnuass += part.cmFnuass;
                c->zileCMUnitate += part.zileCMUnitate;
                c->zileCMFnuass += part.zileCMFnuass;
            }
            const ManualInputs& mi = c->manual;
            c->total = (c->brutZL * mi.procRealizare / Money::fromInt(100)).rounded(2) + c->co + c->supl + c->s75 +
                       c->spor.sum() +
                       mi.premiiCO + mi.alteDrepturi + mi.premii - mi.penalizari;
            const auto a = advance.value({emp, c->IdContract});
            c->plataAvans = a.first;
            c->retinereCAR = a.second;
            in.totalSalarii += c->total;
            in.cmUnitate += c->cmUnitate;
            in.cmFnuass += c->cmFnuass;
            in.somajBuget += c->s75Buget;
            cmCuCass += c->cmCuCass;
            in.advance += c->plataAvans;
        }
        in.cmCuCass = cmCuCass;
        ApplyTerms(in, terms.value(emp));
        // 2017: the CAS base counts a share of the average gross salary for
        // the leave's work days (a day on two contracts is one day).
        int leaveDays = 0;
        for (ContractPay* c : *e)
            leaveDays = std::max(leaveDays, c->zileCMUnitate + c->zileCMFnuass);
        in.cmBazaCas = p.MedicalCasBase(leaveDays, terms.value(emp).monthWorkDays);
        in.tichete = vouchers.value(emp);
        if (missing)
            ClearAppliedDeductions(con, m, emp, DeductionStage::Settlement);
        SalaryResult r = ComputeSalary(in, p);
        // The planned deductions come off the rest to pay: a percentage one
        // of the gross income or of the net pay as its flag says, each within
        // its own limits, and all of them within the law's caps on the
        // month's net (DeductionCaps), counting what the advance already
        // took, so the rest to pay is never below zero.
        DeductionCaps caps(p, r.salariuNet, r.salariuNet - in.advance, advanceTaken.value(emp));
        for (const Deduction& d : planned.value(emp)) {
            const Money amount = caps.take(d, DeductionAmount(d, r.venitBrut, r.salariuNet));
            if (amount <= Money())
                continue;
            WriteAppliedDeduction(con, m, d.IdRetinere, amount);
            in.deductions += amount;
        }
        r.restPlata -= in.deductions;
        const bool card = cards.contains(emp);
        Money restLeft = r.restPlata;
        for (int i = 0; i < e->size(); ++i) {
            ContractPay* c = e->at(i);
            const Money venit = c->total + c->cmUnitate + c->cmFnuass;
            // The rest to pay is shared by the contracts' gross; the last
            // takes what rounding leaves.
            Money rest = i + 1 == e->size() || r.venitBrut.isZero()
                             ? restLeft
                             : (r.restPlata * venit / r.venitBrut).rounded(2);
            restLeft -= rest;
            rowsG.add({m.IdLunaSalariu, m.An, m.Luna, emp, c->IdContract, mv(c->brutZL),
                       mv(c->manual.procRealizare),
                       mv((c->brutZL * c->manual.procRealizare / Money::fromInt(100)).rounded(2) - c->brutZL),
                       mv(c->co), mv(c->manual.premiiCO), mv(c->supl), mv(c->manual.alteDrepturi),
                       mv(c->manual.premii), mv(c->manual.penalizari), mv(c->total), mv(c->cmUnitate),
                       mv(c->cmFnuass), mv(venit), mv(rest), mv(card ? rest : Money()), mv(card ? Money() : rest),
                       mv(i == 0 ? in.deductions : Money()), mv(c->spor.noapte), mv(c->spor.weekend),
                       mv(c->spor.sarbatori), mv(c->spor.noapteSarbatori), c->zileCMUnitate, c->zileCMFnuass,
                       mv(c->s75), mv(c->cmCuCass), mv(i == 0 && in.cmBazaCas ? *in.cmBazaCas : Money()),
                       mv(c->s75Buget)});
            for (const auto& part : c->parts) {
                rowsL.add({m.IdLunaSalariu, emp, part.IdContractAditional, c->IdContract, mv(part.brutZL), mv(part.co),
                           mv(part.supl), mv(part.cmUnitate), mv(part.cmFnuass),
                           mv(part.brutZL + part.co + part.supl + part.s75 + part.spor.sum()),
                           mv(part.brutZL + part.co + part.supl + part.s75 + part.spor.sum() + part.cmUnitate +
                              part.cmFnuass),
                           mv(part.spor.noapte), mv(part.spor.weekend), mv(part.spor.sarbatori),
                           mv(part.spor.noapteSarbatori), mv(part.s75)});
            }
        }
        rowsA.add(TaxDataRow(m.IdLunaSalariu, emp, in, r));
    }
    pv::db::ReportProgress(done, int(byEmployee.size()));
    rowsG.flush();
    rowsL.flush();
    rowsA.flush();
    // A month already posted follows its settlement.
    KeepMonthNoteInStep(con, m.IdLunaSalariu);
}

namespace {

QStringList TaxDataColumns()
{
    return {QStringLiteral("IdLunaSalariu"), QStringLiteral("IdAngajat"), QStringLiteral("IsPensionar"),
            QStringLiteral("NrPersIntretinere"), QStringLiteral("VenitBrut"), QStringLiteral("ValoareTichete"),
            QStringLiteral("CAS"), QStringLiteral("CASS"), QStringLiteral("Somaj"), QStringLiteral("VenitNET"),
            QStringLiteral("BazaCalculReducere"), QStringLiteral("DeducereAcordata"),
            QStringLiteral("BazaCalculImpozit"), QStringLiteral("Impozit"), QStringLiteral("SalariuNET"),
            QStringLiteral("BazaContributii"), QStringLiteral("CAM"), QStringLiteral("CASAngajator"),
            QStringLiteral("CASSAngajator"), QStringLiteral("SomajAngajator"), QStringLiteral("FGCS"),
            QStringLiteral("CCI"), QStringLiteral("Accidente"), QStringLiteral("BazaCASS"),
            QStringLiteral("VenitScutit"), QStringLiteral("ImpozitScutit"), QStringLiteral("CASDiferenta"),
            QStringLiteral("CASSDiferenta"), QStringLiteral("IsFunctieBaza"),
            QStringLiteral("BazaDiferenta"), QStringLiteral("BazaCAS")};
}

QVariantList TaxDataRow(int IdLunaSalariu, int emp, const SalaryInput& in, const SalaryResult& r)
{
    return {IdLunaSalariu, emp, in.pensioner ? 1 : 0, in.dependants, mv(r.venitBrut), mv(in.tichete), mv(r.cas),
            mv(r.cass), mv(r.somaj), mv(r.venitNet), mv(r.bazaCalculReducere), mv(r.deducere), mv(r.bazaImpozit),
            mv(r.impozit), mv(r.salariuNet), mv(r.bazaContributii), mv(r.cam), mv(r.casAngajator),
            mv(r.cassAngajator), mv(r.somajAngajator), mv(r.fgcs), mv(r.cci), mv(r.accidente), mv(r.bazaCass),
            mv(r.venitScutit), mv(r.impozitScutit), mv(r.casDiferenta), mv(r.cassDiferenta),
            in.baseFunction ? 1 : 0, mv(r.bazaDiferenta), mv(r.bazaCas)};
}

} // namespace

// _HR_CalculDariLichidare: recomputes every employee's contributions and
// tax from the settlement rows as they stand now (the user's corrections
// included) and writes what the employer owes the state, one row per
// obligation with its base and amount.
void calculDariLichidare(ProcCall& call)
{
    auto& con = call.connection();
    const MonthRow m = LoadMonth(con, int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
    if (m.closed)
        throw pv::db::DbError(QStringLiteral("Luna salariala este inchisa: darile nu mai pot fi recalculate."));
    const SalaryParams p = LoadSalaryParams(con, m.last(), m.idFG);
    const pv::db::Params key = params({{QStringLiteral("m"), m.IdLunaSalariu}});
    WorkDays days(con, m);
    const QHash<int, EmployeeTerms> terms = TermsOfEmployees(con, m, LoadAnnexes(con, m), days, p, 0);
    const auto rows = con.select(
        QStringLiteral("select G.IdAngajat, sum(G.TotalSalarii), sum(G.CMUnitate), sum(G.CMFNUASS), "
                       "sum(G.PlataAvans_), count(*), coalesce(max(L.ValoareTichete), 0), coalesce(max(L.IsPensionar), 0), "
                       "coalesce(max(L.NrPersIntretinere), 0), sum(G.Popriri + G.Garantii + G.AlteRet + G.RateAC), "
                       "sum(G.CMCuCASS), sum(G.CMBazaCAS), sum(G.SomajTehnicBuget) "
                       "from (select X.*, coalesce((select V.Avans from _HR_AvansSalariu V where "
                       "V.IdLunaSalariu = X.IdLunaSalariu and V.IdAngajat = X.IdAngajat and V.IdContract = X.IdContract), 0) "
                       "as PlataAvans_ from _HR_LichidareG X where X.IdLunaSalariu = :m) G "
                       "left join _HR_LichidareAngajat L on L.IdLunaSalariu = G.IdLunaSalariu and L.IdAngajat = G.IdAngajat "
                       "group by G.IdAngajat order by G.IdAngajat"),
        key);
    struct Due {
        const char* cod;
        const char* name;
        Money baza, suma;
    };
    Due due[] = {{"412", "Contributia de asigurari sociale (CAS) datorata de asigurati", {}, {}},
                 {"432", "Contributia de asigurari sociale de sanatate (CASS) datorata de asigurati", {}, {}},
                 {"602", "Impozit pe veniturile din salarii", {}, {}},
                 {"480", "Contributia asiguratorie pentru munca (CAM)", {}, {}},
                 {"SOMAJ", "Contributia pentru somaj datorata de asigurati", {}, {}},
                 {"CAS_ANGAJATOR", "CAS datorat de angajator", {}, {}},
                 {"CASS_ANGAJATOR", "CASS datorat de angajator", {}, {}},
                 {"SOMAJ_ANGAJATOR", "Contributia pentru somaj datorata de angajator", {}, {}},
                 {"FGCS", "Fondul de garantare a creantelor salariale", {}, {}},
                 {"CCI", "Contributia pentru concedii si indemnizatii", {}, {}},
                 {"ACCIDENTE", "Contributia pentru accidente de munca", {}, {}}};
    // The CAM's bases of the month by their rate.
    QMap<Money, Money> camBases;
    // Every employee's tax data is written again from the rows as they are.
    con.execute(QStringLiteral("delete from _HR_LichidareAngajat where IdLunaSalariu = :m"), key);
    BatchInsert taxData(con, QStringLiteral("_HR_LichidareAngajat"), TaxDataColumns(), 50);
    for (const auto& r : rows.rows) {
        SalaryInput in;
        in.totalSalarii = MoneyOf(r[1]);
        in.cmUnitate = MoneyOf(r[2]);
        in.cmFnuass = MoneyOf(r[3]);
        in.advance = MoneyOf(r[4]);
        in.tichete = MoneyOf(r[6]);
        in.pensioner = r[7].toInt() != 0;
        in.dependants = r[8].toInt();
        in.deductions = MoneyOf(r[9]);
        in.cmCuCass = MoneyOf(r[10]);
        in.somajBuget = MoneyOf(r[12]);
        if (p.cmCasBazaProcent > Money())
            in.cmBazaCas = MoneyOf(r[11]);
        ApplyTerms(in, terms.value(r[0].toInt()));
        const SalaryResult s = ComputeSalary(in, p);
        taxData.add(TaxDataRow(m.IdLunaSalariu, r[0].toInt(), in, s));
        // What the employer pays on top of a part-time employee's CAS and
        // CASS is due under the same obligations.
        const Money amounts[] = {s.cas + s.casDiferenta, s.cass + s.cassDiferenta, s.impozit, s.cam, s.somaj,
                                 s.casAngajator, s.cassAngajator, s.somajAngajator, s.fgcs, s.cci, s.accidente};
        // The part-time top-ups are on the part of the minimum wage the pay
        // did not reach: from 2018 the insured's CAS and CASS, in 2017 the
        // employer's own. The CAS bases are the ones the CAS was computed on
        // (the ceiling and the 2017 medical-leave share applied).
        const Money topUp = s.casDiferenta > Money() || s.cassDiferenta > Money() ? s.bazaDiferenta : Money();
        const Money employerTopUp = p.ptMinAngajator ? s.bazaDiferenta : Money();
        const Money bases[] = {s.bazaCas + topUp, s.bazaCass + topUp, s.bazaImpozit, s.bazaContributii,
                               s.bazaContributii, s.bazaCas + employerTopUp, s.bazaContributii + employerTopUp,
                               s.bazaContributii, s.bazaContributii, s.bazaContributii, s.bazaContributii};
        for (int i = 0; i < int(std::size(due)); ++i) {
            due[i].suma += amounts[i];
            due[i].baza += bases[i];
        }
        camBases[p.cam] += s.camBaza;
        if (s.camBazaSector > Money())
            camBases[s.camCotaSector] += s.camBazaSector;
    }
    taxData.flush();
    // The work insurance contribution (CAM) is due on the month's base at
    // its rate (a sector's relieved part at its own), rounded once, as the
    // D112 declares it (section C.4, obligation 480): not the sum of each
    // person's rounded amount.
    Money cam;
    for (auto it = camBases.cbegin(); it != camBases.cend(); ++it)
        cam += it.value() * it.key() / Money::fromInt(100);
    due[3].suma = cam.wholeLei();
    // The employer's own contributions of 2017 are due on the month's base
    // at their rate, rounded once to the leu, as the D112 declares them (its
    // obligations 411, 421, 423, 431, 439, 416): the sum of each person's
    // rounded amount could differ from it by a leu or two.
    const Money SalaryParams::*employerRates[] = {&SalaryParams::casAngajator,  &SalaryParams::cassAngajator,
                                                  &SalaryParams::somajAngajator, &SalaryParams::fgcs,
                                                  &SalaryParams::cci,           &SalaryParams::accidente};
    for (int i = 0; i < int(std::size(employerRates)); ++i) {
        Due& d = due[5 + i];
        d.suma = (d.baza * (p.*employerRates[i]) / Money::fromInt(100)).wholeLei();
    }
    con.execute(QStringLiteral("delete from _HR_DariLichidare where IdLunaSalariu = :m"), key);
    for (const Due& d : due) {
        if (d.suma.isZero())
            continue;
        con.execute(QStringLiteral("insert into _HR_DariLichidare (IdLunaSalariu, Cod, Denumire, Baza, Suma) "
                                   "values (:m, :c, :n, :b, :s)"),
                    params({{QStringLiteral("m"), m.IdLunaSalariu},
                            {QStringLiteral("c"), QString::fromLatin1(d.cod)},
                            {QStringLiteral("n"), QString::fromLatin1(d.name)},
                            {QStringLiteral("b"), mv(d.baza)},
                            {QStringLiteral("s"), mv(d.suma)}}));
    }
    KeepMonthNoteInStep(con, m.IdLunaSalariu);
}

// _HR_IstoricVenituri: a month closed writes each employee's income of the
// month to his history (_HR_AngajatIstoricVenituri, CanEdit 0), which the
// annual-leave average and the medical-leave base read for the months after
// it; reopened (@Inchide 0) the month's rows go, to be written again when it
// closes. Per employee over his contracts: the salary rights (TotalSalarii,
// the annual leave paid included), the medical-leave indemnities by who bears
// them, gross and net, and the days: work days of the norm, days worked or on
// paid annual leave (what the salary rights were earned on), and the days on
// a medical certificate, split by who bore them as the settlement counted
// them (the employer's first days of an initial certificate, the fund's
// rest; a day on two contracts counts once). A row typed for the month
// (CanEdit 1) gives way to the settlement's.
void istoricVenituri(ProcCall& call)
{
    auto& con = call.connection();
    const MonthRow m = LoadMonth(con, int(call.inInt(QStringLiteral("@IdLunaSalariu"))));
    const pv::db::Params key = params({{QStringLiteral("m"), m.IdLunaSalariu},
                                       {QStringLiteral("fg"), m.idFG},
                                       {QStringLiteral("an"), m.first().year()},
                                       {QStringLiteral("luna"), m.first().month()}});
    con.execute(QStringLiteral("delete from _HR_AngajatIstoricVenituri where An = :an and Luna = :luna and "
                               "IdAngajat in (select IdAngajat from _HR_Angajat where IdFG = :fg)"),
                key);
    if (call.inInt(QStringLiteral("@Inchide")) == 0)
        return;
    const QString days = QStringLiteral("(select count(distinct P.Zi) from _HR_Pontaj P where P.IdLunaSalariu = "
                                        "G.IdLunaSalariu and P.IdAngajat = G.IdAngajat and %1 > 0)");
    // The medical days of the month, whole days over the contracts; the
    // employer's share is what the settlement counted for him on any one
    // contract (each contract counts the same first days), the fund's the
    // rest.
    const QString medicalDays =
        days.arg(QStringLiteral("P.OreConcediuBoala + P.OreConcediuBoalaProf + P.OreConcediuAccidentMunca + "
                                "P.OreConcediuMaternitate"));
    con.execute(
        QStringLiteral("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, ZileLucratoare, ZileLucrate, "
                       "ZileCM_Unitate, ZileCM_FNUASS, TotalSalariu, IndCM_Unitate, IndCM_FNUASS, VenitBrut, VenitNet, "
                       "CanEdit) select IdAngajat, :an, :luna, ZileLucratoare, ZileLucrate, "
                       "case when ZileUnitate < ZileCM then ZileUnitate else ZileCM end, "
                       "case when ZileUnitate < ZileCM then ZileCM - ZileUnitate else 0 end, "
                       "TotalSalariu, IndCM_Unitate, IndCM_FNUASS, VenitBrut, VenitNet, 0 from ("
                       "select G.IdAngajat, ") +
            days.arg(QStringLiteral("P.OreNorma")) + QStringLiteral(" as ZileLucratoare, ") +
            days.arg(QStringLiteral("P.OreLucrate + P.OreConcediuOdihna")) + QStringLiteral(" as ZileLucrate, ") +
            medicalDays +
            QStringLiteral(" as ZileCM, max(G.ZileCMUnitate) as ZileUnitate, sum(G.TotalSalarii) as TotalSalariu, "
                           "sum(G.CMUnitate) as IndCM_Unitate, sum(G.CMFNUASS) as IndCM_FNUASS, "
                           "sum(G.VenitBrut) as VenitBrut, "
                           "coalesce((select sum(L.VenitNET) from _HR_LichidareAngajat L where L.IdLunaSalariu = "
                           "G.IdLunaSalariu and L.IdAngajat = G.IdAngajat), 0) as VenitNet "
                           "from _HR_LichidareG G where G.IdLunaSalariu = :m group by G.IdLunaSalariu, G.IdAngajat) H"),
        key);
}

} // namespace pv::database::payroll
