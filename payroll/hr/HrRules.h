#pragma once
// The arithmetic of the employee file that needs no database: the payer's
// percent of a medical-leave indemnity code, the split of a medical leave's
// days between the employer and the health-insurance fund (FNUASS), the
// indemnity amounts, the annual leave due per year from the contracts, the
// working days of a leave per year, and the hours of a norm type.
//
// Holidays come from the caller (the database's holiday list): a function
// that gives the number of legal holidays from one date to another, both
// included, that fall on working days.

#include <QDate>
#include <QMap>
#include <QString>
#include <QVector>
#include <functional>

#include "platform/db/Money.h"

namespace pv::hr {

using HolidayCounter = std::function<int(const QDate& from, const QDate& to)>;

// The percent of the calculation base a medical-leave indemnity code pays
// ("01" .. "15"); 0 for any other code.
int IndemnityPercent(const QString& code);

struct MedicalLeaveDays {
    int zileCalendar = 0;
    int zileLucratoare = 0;
    int zileCalendarAngajator = 0;
    int zileLucratoareAngajator = 0;
    int zileCalendarFNUASS = 0;
    int zileLucratoareFNUASS = 0;
    pv::Money medieZilnica; // daily average of the base
    pv::Money cuantum; // indemnity per working day
    pv::Money indemnizatieAngajator;
    pv::Money indemnizatieFNUASS;
};

// Working days from `from` to `to`, both included: calendar days less
// Saturdays, Sundays and the holidays the counter gives.
int WorkingDays(const QDate& from, const QDate& to, const HolidayCounter& holidays);

// The days and amounts of a medical leave: the employer pays the first
// `employerDays` calendar days (all of them for a shorter leave), the fund
// the rest; by default (-1) five, none for the codes the fund pays from the
// first day (the work accidents "02" to "04", quarantine "07", maternity
// "08", sick child "09", reduced time "10", another job "11", maternal risk
// "15"); the salary parameters give the number where they are at hand. The daily average is
// base / base days (kept as given when the base has no days), the indemnity
// per day percent x average / 100, both to four decimals; the two indemnities
// are whole amounts. Roundings take halves to the even neighbour.
// With a date missing every count and amount is 0.
MedicalLeaveDays CalcMedicalLeaveDays(const QDate& deLa, const QDate& panaLa, const QString& code, int percent,
    pv::Money base, int baseDays, pv::Money currentAverage, const HolidayCounter& holidays, int employerDays = -1);

struct ContractPeriod {
    QDate deLa;
    QDate panaLa; // null: open-ended
    int zileConcediuAn = 0;
};

// Annual leave due per year: each contract's part in a year gives
// ceiling(days of the part x days a year / days of the year); an open-ended
// contract runs to 31 December of the year after `currentYear`.
QMap<int, int> AnnualLeaveDue(const QVector<ContractPeriod>& contracts, int currentYear);

struct LeavePeriod {
    QDate deLa;
    QDate panaLa;
    int zileLucratoare = 0; // as stored on the leave
};

// Annual leave taken per year: a leave within one year counts its stored
// working days; one that crosses the year end gives each year the working
// days of its part.
QMap<int, int> AnnualLeaveTaken(const QVector<LeavePeriod>& leaves, const HolidayCounter& holidays);

// Hours a day of a norm type: the digits of its name, in order. Raises an
// in-house error when the name holds no digit.
int NormHoursFromName(const QString& name);

// Rounds to `decimals` places taking halves to the even neighbour.
pv::Money RoundHalfEven(pv::Money value, int decimals);

} // namespace pv::hr
