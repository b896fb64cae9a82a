#pragma once
// What the stage procedures of a salary month read: the month, its work
// days by each contract's calendar and the legal holidays, the contract
// annexes in force and the employees' leaves.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

namespace pv::db {
class Connection;
}

namespace pv::database::payroll {

QDate DateOf(const QVariant& v);

// A date column of a read as the number of its day (QDate::toJulianDay),
// computed by the engine from the stored value (its time of day left out;
// null when there is none): read so, a date costs the reader a whole
// number, not a date-time in the local time zone made from its text.
// `column` is a column of the statement; the text is an expression.
QString DayNumberOf(const pv::db::Connection& con, const QString& column);
// The day of such a number (an invalid date for null).
QDate DateOfDayNumber(const QVariant& v);
// The rows of a select whose computed columns (day numbers, sums) are read
// in the types `computed` gives them by their lower-case names: SQLite
// otherwise reads the whole result ahead to learn the type of a computed
// column from its values, and then types every value a second time.
pv::db::ResultSet SelectTyped(pv::db::Connection& con, const QString& sql, const pv::db::Params& params,
                              const pv::db::ColumnTypeHints& computed);

struct MonthRow {
    int IdLunaSalariu = 0;
    int idFG = 0;
    int An = 0;
    int Luna = 0;
    bool closed = false;
    QDate first() const { return QDate(An, Luna, 1); }
    QDate last() const { return first().addMonths(1).addDays(-1); }
};
// The month or an error naming it.
MonthRow LoadMonth(pv::db::Connection& con, int IdLunaSalariu);

struct Annex {
    int IdAngajat = 0;
    int IdContract = 0;
    int IdContractAditional = 0;
    QDate from, to;             // the days of the month it covers
    Money salariu;              // SalIncadrare
    int oreZi = 8;              // OreLucruZi
    Money avans;                // Avans (lei, or % when avansProcentual)
    bool avansProcentual = false;
    int idCalendar = 0;
    bool construction = false;  // its contract is of work in construction
    bool agriculture = false;   // of work in agriculture or the food industry (IsAgroalimentar)
    bool it = false;            // of software creation (IsIT)
    // the day the contract ends or the employee leaves, when it is in the
    // month (invalid: he stays beyond it)
    QDate ends;
    bool baseFunction = true;   // the employee's base function (IsFunctieBaza)
};
// The annexes of the firm's employees in force in the month (one
// employee when IdAngajat > 0), each cut to the days of the month its
// annex and contract both cover; ordered by employee, contract, start.
QList<Annex> LoadAnnexes(pv::db::Connection& con, const MonthRow& m, int IdAngajat = 0);

// The days off of a month by calendar: weekends the calendar frees, legal
// holidays and the calendar's exceptions.
class WorkDays {
public:
    WorkDays(pv::db::Connection& con, const MonthRow& m);
    bool isWorkDay(const QDate& d, int idCalendar);
    bool isHoliday(const QDate& d) const { return m_holidays.contains(d); }
    int workDaysInMonth(int idCalendar);

private:
    pv::db::Connection& m_con;
    MonthRow m_month;
    QSet<QDate> m_holidays;
    struct Calendar {
        bool saturdayFree = true, sundayFree = true;
        QHash<QDate, bool> exceptions; // day -> free
    };
    QHash<int, Calendar> m_calendars;
    QHash<int, int> m_monthDays; // work days of the month per calendar
    const Calendar& calendar(int idCalendar);
};

enum class LeaveKind { None, Annual, Medical, Unpaid, TechnicalUnemployment };
struct Leave {
    int IdConcediu = 0;
    int IdAngajat = 0;
    LeaveKind kind = LeaveKind::None;
    QDate from, to;
    bool continuation = false;  // a medical certificate continuing an earlier one
    bool accident = false;      // a work accident (codes 02, 03) or an occupational disease (04)
    QString indemnityCode;      // the certificate's indemnity code ("01".."15"), empty when not given
    // technical unemployment whose indemnity the unemployment insurance
    // budget bears (kind "STB", OUG 30/2020 art. XI)
    bool stateBorne = false;
};
// The leaves of the month's employees that touch the month.
QList<Leave> LoadLeaves(pv::db::Connection& con, const MonthRow& m, int IdAngajat = 0);

// The planned deductions of the payments list (_HR_AngajatRetinere) a
// stage applies in the month: active, their period touching the month,
// taken at the advance (laAvansOrLichidare = 1) or else at the settlement.
// The stage records each one it applies in _HR_Retinere; a recorded row is
// locked in the payments screen.
enum class DeductionStage { Advance, Settlement };
struct Deduction {
    int IdRetinere = 0;
    int IdAngajat = 0;
    Money valoare;        // the monthly amount, or its percentage
    bool percent = false; // retValOrProc = 2: valoare is a percentage...
    bool ofGross = false; // ... of the gross (dinBrutOrNet = 1) or of the net
    Money sumaTotala;     // the whole debt (0: none): what is left of it is the most a month takes
    Money aplicat;        // what earlier months took of it
    Money limitaLunara;   // the most a month takes (0: no limit)...
    bool limitaProcent = false; // ... as a percentage of the net
    bool garnishment = false;   // its type is of the "Popriri" dictionary...
    bool maintenance = false;   // ... for a maintenance obligation (code "PA")
};
// What a deduction takes in the month: its amount, or its percentage of
// the gross or of the net as its flag says, rounded to the ban; never more
// than its monthly limit nor than what is left of its whole sum.
Money DeductionAmount(const Deduction& d, Money gross, Money net);
// What the deductions of a month have taken of an employee's net pay: all
// of them, the garnishments, and those of the garnishments for debts other
// than maintenance.
struct DeductionsTaken {
    Money total, garnished, garnishedOrdinary;
};
// The law's caps on the deductions of a month, applied one deduction after
// the other: a garnishment at most the net divided by POPRIRE_DIVIZOR (other
// debts) and all garnishments together at most the net divided by
// POPRIRE_INTRETINERE_DIVIZOR (Codul de procedura civila art. 729); all
// deductions together at most RETINERI_PROCENT_MAX % of the net (Codul
// muncii art. 169 alin. (3)); and never more than `payable`, what is left
// to pay, so the rest to pay never goes below zero. `before` is what an
// earlier stage of the same month took (the advance's, seen from the
// settlement): the caps hold for the month as a whole.
struct SalaryParams;
class DeductionCaps {
public:
    DeductionCaps(const SalaryParams& p, Money net, Money payable, DeductionsTaken before = {});
    // What the deduction may take of `wanted` now; counted as taken.
    Money take(const Deduction& d, Money wanted);
    Money taken() const { return m_taken.total - m_before.total; }

private:
    Money m_room, m_garnishAll, m_garnishOrdinary;
    DeductionsTaken m_before, m_taken;
};
// Per employee, in the order of their keys.
QHash<int, QList<Deduction>> LoadDeductions(pv::db::Connection& con, const MonthRow& m, int IdAngajat,
                                            DeductionStage stage);
// What the advance of the month took per employee (one when IdAngajat > 0),
// as recorded in _HR_Retinere.
QHash<int, DeductionsTaken> TakenAtAdvance(pv::db::Connection& con, const MonthRow& m, int IdAngajat);
// Forgets what the stage applied in the month to one employee (0: all).
void ClearAppliedDeductions(pv::db::Connection& con, const MonthRow& m, int IdAngajat, DeductionStage stage);
void WriteAppliedDeduction(pv::db::Connection& con, const MonthRow& m, int IdRetinere, Money valoare);

// The planned bonuses of the payments list (_HR_AngajatBonus) the
// settlement pays in the month: active, in lei and gross, in cash, their
// period touching the month and their frequency falling in it (monthly or
// without one: every month; "O singura data": the month they start;
// annual: the month of their start, every year). Each one paid is recorded
// in _HR_Bonus, which the settlement's bonus lists read.
struct Bonus {
    int IdBonus = 0;
    int IdAngajat = 0;
    Money suma;
    bool otherRight = false; // of the "AlteDrepturi" dictionary, else "Premii"
};
QHash<int, QList<Bonus>> LoadBonuses(pv::db::Connection& con, const MonthRow& m, int IdAngajat);
// Forgets the bonuses the month paid to one employee (0: all), answering
// what they came to per employee: (bonuses, other rights).
QHash<int, QPair<Money, Money>> ClearAppliedBonuses(pv::db::Connection& con, const MonthRow& m, int IdAngajat);
void WriteAppliedBonus(pv::db::Connection& con, const MonthRow& m, int IdBonus, Money valoare);

// Rows inserted many at a time (Connection::insertRows per batch): the
// stage procedures write a month of thousands of employees. `batch` is the
// least number of rows held before they are written.
class BatchInsert {
public:
    BatchInsert(pv::db::Connection& con, const QString& table, const QStringList& columns, int batch = 100);
    ~BatchInsert() noexcept(false);
    void add(const QVariantList& values);
    void flush();

private:
    pv::db::Connection& m_con;
    QString m_table;
    QStringList m_columnNames;
    int m_batch = 100;
    QList<QVariantList> m_rows;
};

// The income history of employees (_HR_AngajatIstoricVenituri) for a run of
// months, read once for a whole month's certificates.
struct IncomeMonth {
    Money total, cmUnitate, cmFnuass;
    int zile = 0, zileCmUnitate = 0, zileCmFnuass = 0;
};
struct IncomeHistory {
    int fromKey = 0, toKey = 0; // year * 12 + month, both included
    QHash<QPair<int, int>, IncomeMonth> rows; // (employee, key)
    bool covers(int key) const { return key >= fromKey && key <= toKey; }
};
// The history of the firm's employees (one when IdAngajat > 0) for the
// months from `from` to `to`.
IncomeHistory LoadIncomeHistory(pv::db::Connection& con, const MonthRow& m, int IdAngajat, const QDate& from,
                                const QDate& to);

// The medical leave's calculation base (sp_HR_GetBazaCalculCM).
struct MedicalBase {
    Money baza;          // income of the six months
    int zile = 0;        // days the income was earned on
    Money medieZilnica;  // baza / zile, rounded to the ban
    int luniIstoric = 0; // months found in the history
    QDate inceput;       // the first day of the leave (of its first certificate)
};
// What the caller knows already: the contract's salary and the month's
// work days (the base without any history), the monthly caps of the base
// months asked so far, the first day of an initial certificate (no need
// to follow a chain) and the history read so far.
struct MedicalBaseHint {
    Money salary;
    int workDays = 0;
    QHash<QDate, Money>* caps = nullptr;
    QDate initialStart;
    const IncomeHistory* history = nullptr;
};
// One of an employee's medical certificates, as a chain is followed
// through them.
struct ChainCertificate {
    QDate from, to;
    bool continuation = false;
    QString serie, numar;          // its own series and number
    QString serieInitial, numarInitial; // a continuation's initial certificate
};
// The first certificate of the chain a certificate (starting `from`) ends:
// an initial certificate starts its own chain; a continuation goes back to
// the initial certificate it names (series and number) when that is among
// `others` and starts before it, else to the closest earlier certificate
// that ends before it starts, and on through that one while it is a
// continuation too. Null when none: the certificate itself starts it.
const ChainCertificate* ChainStartAmong(const QList<ChainCertificate>& others, const QDate& from, bool continuation,
                                        const QString& serieInitial, const QString& numarInitial);
// The first day of a chain of medical certificates, as the settlement and
// the certificate's screen both count a leave's length and base month from
// it (ChainStartAmong over the employee's stored certificates of the leave
// type). `self` is the certificate's own key when it is stored (0: not
// yet), whose named initial certificate is read.
QDate MedicalChainStart(pv::db::Connection& con, int IdAngajat, int IdTipConcediu, const QDate& from,
                        bool continuation, int self = 0);
MedicalBase MedicalBaseOf(pv::db::Connection& con, int IdAngajat, int IdConcediu, const MonthRow& m,
                          const MedicalBaseHint* hint = nullptr);
// Its daily base (MediaZilnica).
Money MedicalDailyBase(pv::db::Connection& con, int IdAngajat, int IdConcediu, const MonthRow& m,
                       const MedicalBaseHint* hint = nullptr);

struct SalaryParams;
struct SalaryInput;

// What the month's contracts say of each employee's facilities.
struct EmployeeTerms {
    // paid the minimum wage full time: one contract whose annex in force
    // at the month's end has the minimum wage and 8 hours a day
    bool minimumWage = false;
    // a contract of work in construction in the month
    bool construction = false;
    // the same for agriculture and the food industry, for software
    // creation, and a severe or pronounced disability of the employee
    bool agriculture = false;
    bool it = false;
    bool disability = false;
    // his contracts in the month
    int contracts = 0;
    // his base function is here: the personal deduction and the
    // minimum-wage relief are his here
    bool baseFunction = true;
    // part time only: the minimum wage for the days he worked, the least
    // base of his CAS and CASS (0 for full time and the law's exceptions)
    Money bazaMinima;
    // the month's work days by the calendar of his last contract
    int monthWorkDays = 0;
};
// The terms of the month's employees (one when who > 0) from their annexes,
// the timesheet's days worked (with hours worked or on paid annual leave)
// and the reason the D112 gives for a part-time employee owing no more
// (MotivExceptie: pupil or student, disabled, old-age pensioner).
QHash<int, EmployeeTerms> TermsOfEmployees(pv::db::Connection& con, const MonthRow& m, const QList<Annex>& annexes,
                                           WorkDays& days, const SalaryParams& p, int who);
void ApplyTerms(SalaryInput& in, const EmployeeTerms& t);
// Per employee of the month's firm (one when who > 0): whether he is a
// pensioner, and the persons in his care in the month.
QHash<int, QPair<bool, int>> LoadPersons(pv::db::Connection& con, const MonthRow& m, int who);

// The medical-leave pay of the month per certificate and contract annex,
// from the timesheet's medical hours: each day at the certificate's own
// daily base times its percentage in force that day for its code and the
// leave's length (SalaryParams::MedicalPercent), by the employer for the
// work days among the first calendar days of an initial certificate
// (SalaryParams::MedicalEmployerDays), by the fund for the rest and every
// day of a continuation; the days whose code the day's law exempts of CASS
// counted apart; each amount rounded to the leu. The settlement pays it and
// the month's declaration reports it.
struct CertificatePay {
    int IdConcediu = 0, IdAngajat = 0, IdContractAditional = 0;
    bool accident = false;
    MedicalBase base;
    int employerDays = 0, fundDays = 0;
    Money employer, fund;
    Money cassDue; // the part of employer + fund that bears CASS
};
QList<CertificatePay> MedicalLeavePay(pv::db::Connection& con, const MonthRow& m, int IdAngajat,
                                      const QHash<int, Annex>& annexById, WorkDays& days, const SalaryParams& p);

} // namespace pv::database::payroll
