#pragma once
// The payroll's set-up on the database side: legal holidays, work calendars,
// salary parameters, the meal-voucher lines and the planned deductions and
// bonuses applied to many employees. One group of procedures, registered by
// registerSetupProcedures() (called by registerPayrollProcedures()).

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::payroll {

// Orthodox Easter Sunday of a year (Gregorian date), 1900..2099.
QDate OrthodoxEaster(int year);

struct Holiday {
    QDate date;
    QString name;
};

// The legal holidays of a year from the rows of _HR_SarbatoareLegala, one
// entry a day, by date. Also kept in _HR_Sarbatoare (written the first
// time a year is asked), so SQL can join them.
QList<Holiday> LegalHolidays(pv::db::Connection& con, int year);

// Whether the day is worked under the calendar: an exception of the
// calendar decides first (IsLiber), then Saturday / Sunday by the
// calendar's flags, then the legal holidays. An unknown calendar works
// Monday to Friday.
bool IsWorkingDay(pv::db::Connection& con, int idCalendar, const QDate& day);
// The working days of [from, to] under the calendar.
int WorkingDays(pv::db::Connection& con, int idCalendar, const QDate& from, const QDate& to);

// The "not set" value of a salary parameter.
inline constexpr qint64 ParamNotSet = -1000000;

// The value of the salary parameter with code `cod` on `day` for the
// employer firm `idFG` (0 for none): the firm's own parameter wins over the
// general one. A null QVariant when no value holds on that day; the
// "not set" value comes back as it is stored.
QVariant ParamValue(pv::db::Connection& con, const QString& cod, const QDate& day, int idFG);
// A value as an amount (whatever type the engine read it as); nullopt for
// null.
std::optional<pv::Money> ParamAmount(const QVariant& v);

// The SQL expression of the same look-up, for statements: `codeSql`,
// `daySql` and `fgSql` are SQL operands (a literal, a parameter or a
// column of the outer statement).
QString ParamValueSql(const QString& codeSql, const QString& daySql, const QString& fgSql);

// A date read from the database (date-time, date or storage text).
QDate dateOf(const QVariant& v);

// Registers spGetSarbatori, spGetSarbatoriLista, _HR_GetZileLucratoare,
// fhrGetParam, _HR_GetPersTichete, _HR_DeleteDocTichete,
// _HR_AdaugaRetineri and _HR_AdaugaPremii.
void registerSetupProcedures();

} // namespace pv::payroll
