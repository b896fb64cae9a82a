#include "payroll/database/MonthSalary.h"

#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::database::payroll {

namespace {

Money pct(Money base, Money rate) { return (base * rate / Money::fromInt(100)).rounded(0); }
Money maxZero(Money m) { return m < Money() ? Money() : m; }
Money minM(Money a, Money b) { return a < b ? a : b; }

// Whole steps of `width` needed to cover `amount` (an amount above a step
// boundary by any part of a leu counts the next step).
qint64 stepsCovering(Money amount, Money width)
{
    if (width <= Money() || amount <= Money())
        return 0;
    const Money q = amount / width;
    const Money whole = Money::fromInt(qint64(std::floor(q.toDouble() + 1e-9)));
    return whole.toDouble() < q.toDouble() - 1e-9 ? qint64(whole.toDouble()) + 1 : qint64(whole.toDouble());
}

Money ceilTo(Money m, qint64 unit)
{
    const double v = m.toDouble() / double(unit);
    return Money::fromInt(qint64(std::ceil(v - 1e-9)) * unit);
}

} // namespace

Money MoneyOf(const QVariant& v)
{
    if (v.isNull())
        return Money();
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    if (auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

Money PersonalDeduction(const SalaryParams& p, Money vb, int dependants)
{
    const Money base = p.dp[std::clamp(dependants, 0, 4)];
    switch (p.dpGrila) {
    case 1: {
        // Full up to the threshold, none above the ceiling, falling in a
        // straight line between them; rounded up to tens of lei.
        if (vb <= p.dpPrag)
            return base;
        if (vb > p.dpPlafon)
            return Money();
        const Money span = p.dpPlafon - p.dpPrag;
        return ceilTo(maxZero(base - base * (vb - p.dpPrag) / span), 10);
    }
    case 2: {
        // Full up to the threshold; each started step of income above it
        // takes a fixed amount off; none above the ceiling.
        if (vb <= p.dpPrag)
            return base;
        if (vb > p.dpPlafon)
            return Money();
        return maxZero(base - p.dpScadere * stepsCovering(vb - p.dpPrag, p.dpTreapta));
    }
    case 3: {
        // A percentage of the minimum wage: whole up to the minimum wage,
        // less by a fixed part of a percent per started step above it, none
        // above the minimum wage plus the ceiling; rounded up to the leu.
        if (vb > p.salMin + p.dpPlafon)
            return Money();
        Money percent = base;
        if (vb > p.salMin)
            percent = maxZero(base - p.dpScadere * stepsCovering(vb - p.salMin, p.dpTreapta));
        return ceilTo(p.salMin * percent / Money::fromInt(100), 1);
    }
    default:
        return Money();
    }
}

Money SalaryParams::MedicalPercent(const QString& code, bool accident, int leaveDays) const
{
    if (!code.isEmpty()) {
        // The rows by the leave's length: the smallest length that holds it.
        const QString tiered = code + QLatin1Char('_');
        int best = 0;
        Money bestPercent;
        for (auto it = cmProcentCod.cbegin(); it != cmProcentCod.cend(); ++it) {
            if (!it.key().startsWith(tiered))
                continue;
            const int upTo = it.key().mid(tiered.size()).toInt();
            if (upTo > 0 && leaveDays > 0 && leaveDays <= upTo && (best == 0 || upTo < best)) {
                best = upTo;
                bestPercent = *it;
            }
        }
        if (best > 0)
            return bestPercent;
        const auto it = cmProcentCod.constFind(code);
        if (it != cmProcentCod.constEnd())
            return *it;
    }
    return accident ? cmAccidentProcent : cmProcent;
}

int SalaryParams::MedicalEmployerDays(const QString& code, bool accident) const
{
    const auto it = cmZileAngajatorCod.constFind(code);
    if (!code.isEmpty() && it != cmZileAngajatorCod.constEnd())
        return *it;
    return accident ? cmAccidentZileAngajator : cmZileAngajator;
}

bool SalaryParams::MedicalCassExempt(const QString& code) const
{
    const auto it = cmScutireCassCod.constFind(code);
    if (!code.isEmpty() && it != cmScutireCassCod.constEnd())
        return *it;
    return cmScutireCass;
}

std::optional<Money> SalaryParams::MedicalCasBase(int leaveWorkDays, int monthWorkDays) const
{
    if (cmCasBazaProcent <= Money())
        return std::nullopt;
    if (leaveWorkDays <= 0 || monthWorkDays <= 0)
        return Money();
    return (castigMediu * cmCasBazaProcent / Money::fromInt(100) * qint64(std::min(leaveWorkDays, monthWorkDays)) /
            Money::fromInt(monthWorkDays))
        .rounded(2);
}

bool SalaryParams::SectorRelief::SalaryHolds(Money baseSalary, int hoursPerDay) const
{
    if (salariuMin <= Money())
        return true;
    return hoursPerDay > 0 && baseSalary * qint64(8) >= salariuMin * qint64(hoursPerDay);
}

SalaryParams::SectorRelief SalaryParams::Construction() const
{
    SectorRelief s;
    s.scutireImpozit = constrScutireImpozit;
    s.cas = constrCas;
    s.scutireCass = constrScutireCass;
    s.cam = constrCam;
    s.plafon = constrPlafon;
    s.parteDinPlafon = constrParteDinPlafon;
    s.salariuMin = constrSalariuMin;
    s.venitMin = constrVenitMin;
    return s;
}

bool SalaryParams::ConstructionSalaryHolds(Money baseSalary, int hoursPerDay) const
{
    return Construction().SalaryHolds(baseSalary, hoursPerDay);
}

namespace {

// The part of a gross a relief covers: all of it without a ceiling; with
// one, the part up to it, or (a relief only for incomes up to it) all of a
// gross up to it and nothing of a higher one.
Money ReliefPart(Money gross, Money ceiling, bool partUpToCeiling)
{
    if (ceiling <= Money())
        return gross;
    if (partUpToCeiling)
        return minM(gross, ceiling);
    return gross <= ceiling ? gross : Money();
}

} // namespace

SalaryResult ComputeSalary(const SalaryInput& in, const SalaryParams& p)
{
    SalaryResult r;
    const Money cm = in.cmUnitate + in.cmFnuass;
    r.venitBrut = in.totalSalarii + cm;
    // A sector's facilities (construction; agriculture and the food
    // industry from 2023) cover the whole gross up to the ceiling and
    // nothing above it, or, where the part rule holds (construction from 22
    // July 2019), the part of any gross up to the ceiling, the rest bearing
    // the common rates and the tax.
    // Where the month's law asks a least gross for them (1 January - 21
    // July 2019: 3,000 lei), a gross under it has the common rates.
    const SalaryParams::SectorRelief sector = in.agriculture && !in.construction ? p.agri : p.Construction();
    Money constrPart;
    if ((in.construction || in.agriculture) && sector.cas > Money() && r.venitBrut >= sector.venitMin)
        constrPart = ReliefPart(r.venitBrut, sector.plafon, sector.parteDinPlafon);
    const bool constr = constrPart > Money();
    const Money constrRest = constr ? r.venitBrut - constrPart : Money();
    // The minimum-wage relief, like the personal deduction, belongs to the
    // base function.
    const Money neimpozabil = !constr && in.baseFunction && in.minimumWage && p.salMinNeimpozabil > Money() &&
                                      r.venitBrut <= p.salMinPlafon
                                  ? p.salMinNeimpozabil
                                  : Money();
    r.bazaContributii = maxZero(r.venitBrut - neimpozabil);
    // Where the law of the month has it so (2017), the CAS base counts a
    // share of the average gross salary for the medical leave instead of
    // the indemnity.
    const Money casSource = in.cmBazaCas ? maxZero(r.bazaContributii - cm) + *in.cmBazaCas : r.bazaContributii;
    const Money casBase = p.casPlafon > Money() ? minM(casSource, p.casPlafon) : casSource;
    r.bazaCas = casBase;
    const Money casConstrBase = minM(constrPart, casBase);
    const Money casRest = pct(casBase - casConstrBase, p.casAngajat);
    r.cas = pct(casConstrBase, sector.cas) + casRest;
    // The health contribution's base: without the part of the medical-leave
    // indemnity the law exempts, with the meal vouchers where the year counts
    // them, up to its ceiling where the year has one.
    const Money cmScutit = in.cmCuCass ? cm - minM(*in.cmCuCass, cm) : (p.cmScutireCass ? cm : Money());
    r.bazaCass = maxZero(r.bazaContributii - cmScutit) + (p.tmCass ? in.tichete : Money());
    if (p.cassPlafon > Money())
        r.bazaCass = minM(r.bazaCass, p.cassPlafon);
    r.cass = constr && sector.scutireCass ? pct(maxZero(r.bazaCass - constrPart), p.cassAngajat)
                                           : pct(r.bazaCass, p.cassAngajat);
    r.somaj = in.pensioner ? Money() : pct(r.bazaContributii, p.somajAngajat);
    // Part time: the pay of the days worked (the indemnities aside) below
    // the minimum wage for those days leaves a gap on which the employer
    // pays the employee's CAS and CASS (from 2018), or, in 2017 from
    // August, his own.
    // The construction facilities are no exception to the rule: the gap of
    // a relieved employee lies within the relieved part (the minimum wage
    // is far under the ceiling), so its CAS is at the facilities' rate and
    // its CASS is due only where the year does not spare that part.
    const Money gap = in.bazaMinima > Money() ? maxZero(in.bazaMinima - (r.bazaContributii - cm)) : Money();
    if (gap > Money() && (p.ptMinAngajat || p.ptMinAngajator))
        r.bazaDiferenta = gap;
    if (gap > Money() && p.ptMinAngajat && constr) {
        r.casDiferenta = pct(casConstrBase + gap, sector.cas) - pct(casConstrBase, sector.cas);
        r.cassDiferenta = sector.scutireCass ? Money() : pct(r.bazaCass + gap, p.cassAngajat) - r.cass;
    } else if (gap > Money() && p.ptMinAngajat) {
        r.casDiferenta = pct(casBase + gap, p.casAngajat) - r.cas;
        r.cassDiferenta = pct(r.bazaCass + gap, p.cassAngajat) - r.cass;
    }
    r.venitNet = r.venitBrut - r.cas - r.cass - r.somaj;
    r.bazaCalculReducere = r.venitBrut;
    r.deducere = in.baseFunction ? PersonalDeduction(p, r.venitBrut, in.dependants) : Money();
    r.bazaImpozit = maxZero(r.venitNet - neimpozabil + in.tichete - r.deducere);
    // The part of the gross free of income tax: all of it for a severe or
    // pronounced disability, the part a sector's facilities cover, or the
    // part the software-creation relief covers.
    Money taxFree;
    const bool sectorTaxFree = constr && sector.scutireImpozit;
    if (in.disability && p.handicapScutireImpozit)
        taxFree = r.venitBrut;
    else if (sectorTaxFree)
        taxFree = constrPart;
    else if (in.it && p.itScutireImpozit)
        taxFree = ReliefPart(r.venitBrut, p.itPlafon, p.itParteDinPlafon);
    if (taxFree > Money()) {
        // Only the rest is taxed: it less its own contributions, with the
        // meal vouchers and the deduction. That is the tax base the
        // settlement shows and the tax due is declared on.
        const Money taxed = r.venitBrut - taxFree;
        Money casTaxed, cassTaxed, casFree, cassFree;
        if (sectorTaxFree && taxFree == constrPart) {
            casTaxed = casRest;
            cassTaxed = sector.scutireCass ? r.cass : pct(constrRest, p.cassAngajat);
            casFree = pct(casConstrBase, sector.cas);
            cassFree = sector.scutireCass ? Money() : pct(minM(constrPart, r.bazaCass), p.cassAngajat);
        } else {
            casTaxed = minM(pct(minM(taxed, casBase), p.casAngajat), r.cas);
            cassTaxed = minM(pct(minM(taxed, r.bazaCass), p.cassAngajat), r.cass);
            casFree = r.cas - casTaxed;
            cassFree = r.cass - cassTaxed;
        }
        r.bazaImpozit = taxed > Money() ? maxZero(taxed - casTaxed - cassTaxed + in.tichete - r.deducere) : Money();
        r.impozit = pct(r.bazaImpozit, p.impozit);
        // What the relieved part would have borne: itself less its own
        // contributions, at the tax rate (declared as exempt).
        r.venitScutit = taxFree;
        r.impozitScutit = pct(maxZero(taxFree - casFree - cassFree), p.impozit);
    } else {
        r.impozit = pct(r.bazaImpozit, p.impozit);
    }
    r.salariuNet = r.venitNet - r.impozit;
    r.restPlata = r.salariuNet - in.advance - in.deductions;

    // The work-insurance contribution is not due on the indemnity the
    // health fund bears (fiscal code art. 220^4).
    // Nor on the technical-unemployment indemnity the unemployment
    // insurance budget bore in 2020-2021 (OUG 30/2020 art. XI).
    const Money camBase = maxZero(r.bazaContributii - in.cmFnuass - in.somajBuget);
    const Money camConstrBase = minM(constrPart, camBase);
    r.cam = pct(camConstrBase, sector.cam) + pct(camBase - camConstrBase, p.cam);
    r.camBaza = camBase - camConstrBase;
    r.camBazaSector = camConstrBase;
    r.camCotaSector = sector.cam;
    const Money employerGap = p.ptMinAngajator ? gap : Money();
    r.casAngajator = pct(casBase + employerGap, p.casAngajator);
    r.cassAngajator = pct(r.bazaContributii + employerGap, p.cassAngajator);
    r.somajAngajator = pct(r.bazaContributii, p.somajAngajator);
    r.fgcs = pct(r.bazaContributii, p.fgcs);
    r.cci = pct(r.bazaContributii, p.cci);
    r.accidente = pct(r.bazaContributii, p.accidente);
    return r;
}

SalaryParams LoadSalaryParams(pv::db::Connection& con, const QDate& day, int idFG)
{
    // The value of each code on the day: a firm's own row before the
    // general one. Dates are compared as the day's text, the way both
    // engines order stored timestamps.
    const auto rows = con.select(
        QStringLiteral("select P.Cod, V.Valoare, case when P.IdFG is null then 1 else 0 end as General "
                       "from _HR_Parametru P join _HR_ParametruValoare V on V.IdParametru = P.IdParametru "
                       "where (P.IdFG is null or P.IdFG = :fg) and V.DeLa <= :d1 "
                       "and (V.PanaLa is null or V.PanaLa >= :d0) "
                       "order by General desc, V.DeLa"),
        pv::db::params({{QStringLiteral("fg"), idFG},
                        {QStringLiteral("d1"), QDateTime(day, QTime(23, 59, 59))},
                        {QStringLiteral("d0"), QDateTime(day, QTime(0, 0))}}));
    QHash<QString, Money> v;
    for (const auto& row : rows.rows) // later rows (the firm's, the newer) win
        v.insert(row[0].toString().toUpper(), MoneyOf(row[1]));
    auto get = [&](const char* code) {
        const auto it = v.constFind(QString::fromLatin1(code));
        if (it == v.constEnd())
            throw pv::db::DbError(QStringLiteral("Parametrul salarial %1 nu are valoare la data de %2.")
                                      .arg(QString::fromLatin1(code), day.toString(QStringLiteral("dd/MM/yyyy"))));
        return *it;
    };
    SalaryParams p;
    p.salMin = get("SAL_MIN");
    p.casAngajat = get("CAS_ANGAJAT");
    p.cassAngajat = get("CASS_ANGAJAT");
    p.somajAngajat = get("SOMAJ_ANGAJAT");
    p.impozit = get("IMPOZIT");
    p.cam = get("CAM");
    p.casAngajator = get("CAS_ANGAJATOR");
    p.cassAngajator = get("CASS_ANGAJATOR");
    p.somajAngajator = get("SOMAJ_ANGAJATOR");
    p.fgcs = get("FGCS");
    p.cci = get("CCI");
    p.accidente = get("ACCIDENTE");
    p.casPlafon = get("CAS_PLAFON");
    p.cassPlafon = get("CASS_PLAFON");
    p.dpGrila = int(get("DP_GRILA").toDouble());
    const char* dps[] = {"DP_0", "DP_1", "DP_2", "DP_3", "DP_4"};
    for (int i = 0; i < 5; ++i)
        p.dp[i] = get(dps[i]);
    p.dpPrag = get("DP_PRAG");
    p.dpPlafon = get("DP_PLAFON");
    p.dpTreapta = get("DP_TREAPTA");
    p.dpScadere = get("DP_SCADERE");
    p.constrScutireImpozit = get("CONSTR_SCUTIRE_IMPOZIT") > Money();
    p.constrCas = get("CONSTR_CAS");
    p.constrScutireCass = get("CONSTR_SCUTIRE_CASS") > Money();
    p.constrCam = get("CONSTR_CAM");
    p.constrPlafon = get("CONSTR_PLAFON");
    p.constrParteDinPlafon = get("CONSTR_PARTE_PLAFON") > Money();
    p.constrSalariuMin = get("CONSTR_SALARIU_MIN");
    p.constrVenitMin = get("CONSTR_VENIT_MIN");
    p.salMinNeimpozabil = get("SALMIN_NEIMPOZABIL");
    p.salMinPlafon = get("SALMIN_PLAFON");
    p.cmProcent = get("CM_PROCENT");
    p.cmZileAngajator = int(get("CM_ZILE_ANGAJATOR").toDouble());
    p.cmPlafonSalMin = get("CM_PLAFON_SALMIN");
    p.cmAccidentProcent = get("CM_ACCIDENT_PROCENT");
    p.cmCasBazaProcent = get("CM_CAS_BAZA_PROCENT");
    p.somajTehnicBugetProcent = get("SOMAJ_TEHNIC_BUGET_PROCENT");
    if (p.cmCasBazaProcent > Money() || p.somajTehnicBugetProcent > Money())
        p.castigMediu = get("CASTIG_MEDIU_BRUT");
    const QString perCode = QStringLiteral("CM_PROCENT_");
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key().startsWith(perCode))
            p.cmProcentCod.insert(it.key().mid(perCode.size()), *it);
    p.cmAccidentZileAngajator = int(get("CM_ACCIDENT_ZILE_ANGAJATOR").toDouble());
    p.cmScutireCass = get("CM_SCUTIRE_CASS") > Money();
    const QString cassCode = QStringLiteral("CM_SCUTIRE_CASS_"), employerCode = QStringLiteral("CM_ZILE_ANGAJATOR_");
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        if (it.key().startsWith(cassCode))
            p.cmScutireCassCod.insert(it.key().mid(cassCode.size()), *it > Money());
        else if (it.key().startsWith(employerCode))
            p.cmZileAngajatorCod.insert(it.key().mid(employerCode.size()), int(it->toDouble()));
    }
    p.ptMinAngajator = get("PT_MIN_ANGAJATOR") > Money();
    p.ptMinAngajat = get("PT_MIN_ANGAJAT") > Money();
    p.somajTehnicProcent = get("SOMAJ_TEHNIC_PROCENT");
    p.retineriProcentMax = get("RETINERI_PROCENT_MAX");
    p.poprireDivizor = int(get("POPRIRE_DIVIZOR").toDouble());
    p.poprireIntretinereDivizor = int(get("POPRIRE_INTRETINERE_DIVIZOR").toDouble());
    p.tmCass = get("TM_CASS") > Money();
    p.valTm = get("VAL_TM");
    p.sporNoapte = get("SPOR_NOAPTE");
    p.sporSarbatori = get("SPOR_SARBATORI");
    p.sporWeekend = get("SPOR_WEEKEND");
    p.sporSupl = get("SPOR_SUPL");
    p.redirImpozit = get("REDIR_IMPOZIT_PROCENT");
    p.agri.scutireImpozit = get("AGRI_SCUTIRE_IMPOZIT") > Money();
    p.agri.cas = get("AGRI_CAS");
    p.agri.scutireCass = get("AGRI_SCUTIRE_CASS") > Money();
    p.agri.cam = get("AGRI_CAM");
    p.agri.plafon = get("AGRI_PLAFON");
    p.agri.parteDinPlafon = get("AGRI_PARTE_PLAFON") > Money();
    p.agri.salariuMin = get("AGRI_SALARIU_MIN");
    p.itScutireImpozit = get("IT_SCUTIRE_IMPOZIT") > Money();
    p.itPlafon = get("IT_PLAFON");
    p.itParteDinPlafon = get("IT_PARTE_PLAFON") > Money();
    p.handicapScutireImpozit = get("HANDICAP_SCUTIRE_IMPOZIT") > Money();
    return p;
}

} // namespace pv::database::payroll
