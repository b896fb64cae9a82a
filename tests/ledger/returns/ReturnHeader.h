#pragma once
// A return's header as the user fills it on the first return of a company
// (the demo's identification), for a test that then runs the return's
// procedure on the month of its own documents.

#include <QDate>
#include <QString>

#include "platform/db/Connection.h"

namespace pv::test {

inline void InsertReturnHeader(db::Connection& con, int id, const QString& type, const QDate& start, const QDate& end)
{
    con.execute(QStringLiteral("insert into _C_Declaratie (IdDeclaratie, Tip, Perioada, StartDate, EndDate, CodFiscal, Societate, "
                               "DomiciliuFiscal, Telefon, Nume, Prenume, Functie, Banca, ContBanca, ProRataDeducere, CodCAEN, "
                               "TipIntocmit) values (:i, :t, 'L', :s, :e, 'RO14399840', 'Porvento Demo SRL', "
                               "'Str. Lunga 3, Brasov', '0268111222', 'Pop', 'Ana', 'Administrator', 'Banca X', "
                               "'RO49AAAA1B31007593840000', 100, '4690', '0')"),
                db::params({{QStringLiteral("i"), id},
                            {QStringLiteral("t"), type},
                            {QStringLiteral("s"), start.startOfDay()},
                            {QStringLiteral("e"), end.startOfDay()}}));
}

// The current month.
inline QDate MonthStart() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1); }
inline QDate MonthEnd() { return MonthStart().addMonths(1).addDays(-1); }

} // namespace pv::test
