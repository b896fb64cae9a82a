#pragma once
// The pay arithmetic of one employee's month by Romanian law, 2017 onward.
// Every rate, ceiling and scale is a salary parameter (_HR_Parametru by
// validity period, see docs/payroll-parameters.md); no rate is written here.
// The rules each step follows are written down in docs/payroll-month.md.

#include <optional>

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::database::payroll {

// The salary parameters in force on a day (a firm's own value wins over
// the general one).
struct SalaryParams {
    Money salMin;           // SAL_MIN
    Money casAngajat;       // CAS_ANGAJAT, %
    Money cassAngajat;      // CASS_ANGAJAT, %
    Money somajAngajat;     // SOMAJ_ANGAJAT, %
    Money impozit;          // IMPOZIT, %
    Money cam;              // CAM, %
    Money casAngajator;     // CAS_ANGAJATOR, %
    Money cassAngajator;    // CASS_ANGAJATOR, %
    Money somajAngajator;   // SOMAJ_ANGAJATOR, %
    Money fgcs;             // FGCS, %
    Money cci;              // CCI, %
    Money accidente;        // ACCIDENTE, %
    Money casPlafon;        // CAS_PLAFON, lei (0: none)
    Money cassPlafon;       // CASS_PLAFON, lei (0: none): the employee's CASS base
    int dpGrila = 0;        // DP_GRILA: 1, 2 or 3
    Money dp[5];            // DP_0..DP_4 (lei for scales 1 and 2, % of SAL_MIN for 3)
    Money dpPrag;           // DP_PRAG
    Money dpPlafon;         // DP_PLAFON
    Money dpTreapta;        // DP_TREAPTA
    Money dpScadere;        // DP_SCADERE
    bool constrScutireImpozit = false; // CONSTR_SCUTIRE_IMPOZIT
    Money constrCas;        // CONSTR_CAS, % (0: none)
    bool constrScutireCass = false;    // CONSTR_SCUTIRE_CASS
    Money constrCam;        // CONSTR_CAM, %
    Money constrPlafon;     // CONSTR_PLAFON, lei
    bool constrParteDinPlafon = false; // CONSTR_PARTE_PLAFON: the facilities cover the gross up to CONSTR_PLAFON
    Money constrSalariuMin; // CONSTR_SALARIU_MIN: the least base salary (full time) with the facilities (0: none)
    Money constrVenitMin;   // CONSTR_VENIT_MIN: the least monthly gross with the facilities (0: none)
    Money salMinNeimpozabil; // SALMIN_NEIMPOZABIL, lei
    Money salMinPlafon;     // SALMIN_PLAFON, lei
    Money cmProcent;        // CM_PROCENT, %
    int cmZileAngajator = 0; // CM_ZILE_ANGAJATOR
    Money cmPlafonSalMin;   // CM_PLAFON_SALMIN (number of minimum wages)
    Money cmAccidentProcent; // CM_ACCIDENT_PROCENT: work accident or occupational disease, %
    // CM_CAS_BAZA_PROCENT: the CAS base of a medical-leave indemnity is this
    // % of CASTIG_MEDIU_BRUT for the leave's share of the month's work days
    // (0: the indemnity itself)
    Money cmCasBazaProcent;
    Money castigMediu;      // CASTIG_MEDIU_BRUT, lei (read where the rule above needs it)
    QHash<QString, Money> cmProcentCod; // CM_PROCENT_<code>: the indemnity of one certificate code, %
    int cmAccidentZileAngajator = 0; // CM_ACCIDENT_ZILE_ANGAJATOR
    bool cmScutireCass = false; // CM_SCUTIRE_CASS: no CASS on the medical-leave indemnity
    QHash<QString, bool> cmScutireCassCod; // CM_SCUTIRE_CASS_<code>: the same for one certificate code
    QHash<QString, int> cmZileAngajatorCod; // CM_ZILE_ANGAJATOR_<code>: the employer's days of one code
    bool ptMinAngajator = false; // PT_MIN_ANGAJATOR: a part-time employer's CAS and CASS at least the minimum wage's
    bool ptMinAngajat = false;   // PT_MIN_ANGAJAT: a part-time employee's CAS and CASS at least the minimum wage's
    Money somajTehnicProcent; // SOMAJ_TEHNIC_PROCENT, % of the base salary
    // SOMAJ_TEHNIC_BUGET_PROCENT: technical unemployment the unemployment
    // insurance budget bears, % of the base salary and, for a whole month,
    // at most % of CASTIG_MEDIU_BRUT (0: the budget bears none)
    Money somajTehnicBugetProcent;
    Money retineriProcentMax; // RETINERI_PROCENT_MAX, % of the net pay all deductions of a month may take
    int poprireDivizor = 0;   // POPRIRE_DIVIZOR: a garnishment for other debts takes at most the net / it
    int poprireIntretinereDivizor = 0; // POPRIRE_INTRETINERE_DIVIZOR: for maintenance, at most the net / it
    bool tmCass = false;    // TM_CASS: the meal vouchers are in the CASS base
    Money valTm;            // VAL_TM, lei (not positive: not set)
    Money sporNoapte;       // SPOR_NOAPTE, % of the hour rate
    Money sporSarbatori;    // SPOR_SARBATORI, %
    Money sporWeekend;      // SPOR_WEEKEND, %
    Money sporSupl;         // SPOR_SUPL, % of the hour rate on overtime hours
    Money redirImpozit;     // REDIR_IMPOZIT_PROCENT, % of the income tax an employee may direct through the employer

    // The facilities of a sector's employees: construction (CONSTR_*) and,
    // from 2023, agriculture and the food industry (AGRI_*).
    struct SectorRelief {
        bool scutireImpozit = false; // no income tax on the part relieved
        Money cas;                   // employee CAS, % (0: no facilities)
        bool scutireCass = false;    // no CASS on the part relieved
        Money cam;                   // CAM, %
        Money plafon;                // gross up to which they apply (0: no ceiling)
        bool parteDinPlafon = false; // they cover the part of any gross up to the ceiling
        Money salariuMin;            // the least base salary for 8 hours a day (0: none)
        Money venitMin;              // the least monthly gross (0: none)
        // Whether a contract's base salary for its daily hours earns them.
        bool SalaryHolds(Money baseSalary, int hoursPerDay) const;
    };
    SectorRelief agri;
    SectorRelief Construction() const;
    // The income-tax reliefs: software creation (IT_*: the part of the
    // gross up to IT_PLAFON, or only a gross up to it) and a severe or
    // pronounced disability (HANDICAP_SCUTIRE_IMPOZIT: all of it).
    bool itScutireImpozit = false;
    Money itPlafon;
    bool itParteDinPlafon = false;
    bool handicapScutireImpozit = false;

    // The medical-leave indemnity of a certificate, % of its base: the row
    // of its code for a leave of its length (CM_PROCENT_<code>_<n>: a leave
    // of at most n days, the smallest n that holds it), else its code's own
    // row, else CM_ACCIDENT_PROCENT for a work accident, else CM_PROCENT.
    Money MedicalPercent(const QString& code, bool accident, int leaveDays = 0) const;
    // The work days of a certificate's first calendar days the employer pays
    // (CM_ZILE_ANGAJATOR_<code>, else CM_ACCIDENT_ZILE_ANGAJATOR for a work
    // accident, else CM_ZILE_ANGAJATOR).
    int MedicalEmployerDays(const QString& code, bool accident) const;
    // Whether a certificate's indemnity bears no CASS (CM_SCUTIRE_CASS_<code>,
    // else CM_SCUTIRE_CASS).
    bool MedicalCassExempt(const QString& code) const;
    // What stands for the medical-leave indemnity in the CAS base where the
    // law has it so (2017): CM_CAS_BAZA_PROCENT % of the average gross
    // salary x the leave's work days / the month's, to the ban; unset where
    // the indemnity itself is the base.
    std::optional<Money> MedicalCasBase(int leaveWorkDays, int monthWorkDays) const;
    // Whether a construction contract's base salary for its daily hours
    // earns the sector's facilities (CONSTR_SALARIU_MIN for 8 hours).
    bool ConstructionSalaryHolds(Money baseSalary, int hoursPerDay) const;
};

// Reads the parameters in force on the day for the firm; a missing code
// is an error naming it.
SalaryParams LoadSalaryParams(pv::db::Connection& con, const QDate& day, int idFG);

// What one employee's month brings to the computation.
struct SalaryInput {
    Money totalSalarii;     // pay for work and leave (TotalSalarii)
    Money cmUnitate;        // medical leave paid by the employer
    Money cmFnuass;         // medical leave paid by the health fund
    // the technical-unemployment indemnity the unemployment insurance budget
    // bears (part of totalSalarii): no base of the work insurance
    Money somajBuget;
    // the part of the medical leave that bears CASS, as counted certificate
    // by certificate and day by day (unset: all of it or none, by
    // CM_SCUTIRE_CASS)
    std::optional<Money> cmCuCass;
    // what the CAS base counts for the medical leave instead of the
    // indemnity (SalaryParams::MedicalCasBase; unset: the indemnity)
    std::optional<Money> cmBazaCas;
    // part time: the minimum wage for the days worked, the least base of
    // the CAS and CASS (0: full time, or one of the law's exceptions)
    Money bazaMinima;
    Money tichete;          // value of the meal vouchers of the month
    int dependants = 0;     // persons in the employee's care
    bool pensioner = false; // a pensioner owes no unemployment insurance (2017)
    bool construction = false;   // works in construction (the sector's facilities)
    bool agriculture = false;    // works in agriculture or the food industry (the sector's facilities)
    bool it = false;             // creates software (the income-tax relief)
    bool disability = false;     // a severe or pronounced disability (no income tax)
    bool minimumWage = false;    // the contract's base salary is the minimum wage, full time
    bool baseFunction = true;    // the personal deduction is granted at the base function only
    Money advance;          // advance already paid
    Money deductions;       // garnishments, guarantees and other deductions
};

struct SalaryResult {
    Money venitBrut;        // gross income
    Money bazaContributii;  // base of the employee's contributions
    Money bazaCass;         // base of the health contribution
    Money bazaCas;          // base of the CAS (the ceiling and the 2017 medical-leave share applied)
    Money cas, cass, somaj; // employee's contributions
    // what the employer pays on top to reach the CAS and CASS of the
    // minimum wage (part time)
    Money casDiferenta, cassDiferenta;
    // the part of the minimum wage for the days worked the pay did not
    // reach: the base those top-ups (or, in 2017, the employer's own CAS
    // and CASS on it) were computed on; 0 where the law asks none
    Money bazaDiferenta;
    Money venitNet;         // gross minus contributions
    Money bazaCalculReducere; // the gross income the deduction scale reads
    Money deducere;         // personal deduction granted
    Money bazaImpozit, impozit;
    // income and tax exempt by a relief (the part of the gross it covers,
    // the tax that part would have borne)
    Money venitScutit, impozitScutit;
    Money salariuNet;       // net pay
    Money restPlata;        // net minus advance and deductions
    // the employer's
    Money cam, casAngajator, cassAngajator, somajAngajator, fgcs, cci, accidente;
    // the CAM's bases: at the common rate, and the part a sector's relief
    // puts at its own rate (camCotaSector): the month's CAM is due on their
    // sums, rounded once
    Money camBaza, camBazaSector, camCotaSector;
};

// A number read from the database as money (either engine's type).
Money MoneyOf(const QVariant& v);

// The personal deduction for a gross income and number of dependants.
Money PersonalDeduction(const SalaryParams& p, Money venitBrut, int dependants);

SalaryResult ComputeSalary(const SalaryInput& in, const SalaryParams& p);

} // namespace pv::database::payroll
