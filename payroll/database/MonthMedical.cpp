// The medical-leave pay of a salary month, certificate by certificate: the
// settlement pays it and the month's declaration reports it, so both read
// it from here.
#include "payroll/database/MonthData.h"
#include "payroll/database/MonthSalary.h"

#include <QMap>

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::database::payroll {

QList<CertificatePay> MedicalLeavePay(pv::db::Connection& con, const MonthRow& m, int IdAngajat,
                                      const QHash<int, Annex>& annexById, WorkDays& days, const SalaryParams& p)
{
    QHash<int, QList<Leave>> medical;
    for (const Leave& lv : LoadLeaves(con, m, IdAngajat))
        if (lv.kind == LeaveKind::Medical)
            medical[lv.IdAngajat] << lv;
    if (medical.isEmpty())
        return {};
    // Only the lines of the employees with a certificate in the month (their
    // keys are numbers of ours, written into the statement).
    QStringList who;
    for (auto it = medical.cbegin(); it != medical.cend(); ++it)
        who << QString::number(it.key());
    const auto sick = con.select(QStringLiteral("select IdAngajat, IdContractAditional, Data, OreConcediuBoala "
                                                "from _HR_Pontaj where IdLunaSalariu = :m and IdAngajat in (%1) "
                                                "and OreConcediuBoala > 0 order by IdAngajat, IdContractAditional, Data")
                                     .arg(who.join(QLatin1Char(','))),
                                 pv::db::params({{QStringLiteral("m"), m.IdLunaSalariu}}));
    // The history the certificates' bases read, at once: the six months
    // before the earliest start to the month before the latest one (a
    // continuation's chain may go further back and reads what it needs).
    QDate earliest, latest;
    for (const auto& list : medical)
        for (const Leave& lv : list) {
            const QDate start(lv.from.year(), lv.from.month(), 1);
            earliest = earliest.isValid() ? std::min(earliest, start) : start;
            latest = latest.isValid() ? std::max(latest, start) : start;
        }
    const IncomeHistory history = LoadIncomeHistory(con, m, IdAngajat, earliest.addMonths(-6), latest.addMonths(-1));
    QHash<int, MedicalBase> baseOf; // per certificate
    QHash<QDate, Money> caps;       // per base month
    // The law of each day of leave: a rate or an exemption may change within
    // the month (CASS from 12 April 2024, code 01 from 1 August 2025).
    QHash<QDate, SalaryParams> lawOf;
    auto lawOn = [&](const QDate& d) -> const SalaryParams& {
        if (d == m.last())
            return p;
        auto it = lawOf.find(d);
        if (it == lawOf.end())
            it = lawOf.insert(d, LoadSalaryParams(con, d, m.idFG));
        return *it;
    };
    struct Exact {
        CertificatePay pay;
        Money employer, fund, cassDue;
    };
    QMap<QPair<int, int>, Exact> out; // (certificate, annex)
    for (const auto& l : sick.rows) {
        const int emp = l[0].toInt();
        const auto ax = annexById.constFind(l[1].toInt());
        if (ax == annexById.constEnd())
            continue; // a line of an annex no longer in force is not paid
        const Annex& a = *ax;
        const QDate d = DateOf(l[2]);
        const int hours = l[3].toInt();
        for (const Leave& lv : medical.value(emp)) {
            if (d < lv.from || d > lv.to)
                continue;
            if (!baseOf.contains(lv.IdConcediu)) {
                const MedicalBaseHint hint{a.salariu, days.workDaysInMonth(a.idCalendar), &caps,
                                           lv.continuation ? QDate() : lv.from, &history};
                baseOf.insert(lv.IdConcediu, MedicalBaseOf(con, emp, lv.IdConcediu, m, &hint));
            }
            const MedicalBase& base = baseOf[lv.IdConcediu];
            const SalaryParams& law = lawOn(d);
            // The leave's length: from its first certificate's start to this
            // one's end, in calendar days.
            const QDate start = base.inceput.isValid() && base.inceput < lv.from ? base.inceput : lv.from;
            const int length = int(start.daysTo(lv.to)) + 1;
            const Money percent = law.MedicalPercent(lv.indemnityCode, lv.accident, length);
            const Money pay = base.medieZilnica * percent / Money::fromInt(100) * Money::fromInt(hours) /
                              Money::fromInt(a.oreZi);
            // The employer pays the work days among the first calendar days
            // of incapacity of an initial certificate, as the certificate
            // and the declaration count them.
            const int employerDays = law.MedicalEmployerDays(lv.indemnityCode, lv.accident);
            Exact& e = out[{lv.IdConcediu, a.IdContractAditional}];
            e.pay.IdConcediu = lv.IdConcediu;
            e.pay.IdAngajat = emp;
            e.pay.IdContractAditional = a.IdContractAditional;
            e.pay.accident = lv.accident;
            e.pay.base = base;
            if (!lv.continuation && lv.from.daysTo(d) < employerDays) {
                e.employer += pay;
                ++e.pay.employerDays;
            } else {
                e.fund += pay;
                ++e.pay.fundDays;
            }
            if (!law.MedicalCassExempt(lv.indemnityCode))
                e.cassDue += pay;
            break;
        }
    }
    QList<CertificatePay> result;
    for (Exact& e : out) {
        e.pay.employer = e.employer.rounded(0);
        e.pay.fund = e.fund.rounded(0);
        e.pay.cassDue = std::min(e.cassDue.rounded(0), e.pay.employer + e.pay.fund);
        result << e.pay;
    }
    return result;
}

} // namespace pv::database::payroll
