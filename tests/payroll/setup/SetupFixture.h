/*
 * Prepares the payroll tables a test needs and fills them with small, predictable rows. The free
 * functions take a connection, so screen tests can use them on the program's own connection, while
 * SetupDbTest wraps some of them for tests that work on the database directly. EnsurePayrollTables
 * has to run before rows are added, since the inserts expect the tables to be there. The fixture
 * also calls the voucher procedure, reads its lines back as compact text and builds the parameters
 * of a planned deduction.
 */
#pragma once
// A test database for the payroll set-up, with small helpers that write
// employees, contracts and salary months. The employee file's and the
// salary months' tables belong to other groups of the payroll; where this
// build does not have them yet, the columns the set-up reads are made here
// (the same names and types), otherwise the real tables are used.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "tests/support/TestDatabase.h"

namespace pv::test {

inline pv::Money money(const QVariant& v)
{
    if (v.metaType().id() == qMetaTypeId<pv::Money>())
        return v.value<pv::Money>();
    return pv::Money::fromDouble(v.toDouble());
}

// Creates the tables of the employee file and of the salary months that the
// set-up reads, where this build lacks them.
inline void EnsurePayrollTables(pv::db::Connection& con)
{
    // Only the table's name is looked up: a table that exists is left as it is, even if its
    // columns differ from the ones written here. Running the function twice is therefore harmless
    // to the rows already present.
    auto ensure = [&](const char* table, const char* ddl) {
        if (!con.tableExists(QLatin1String(table)))
            con.executeDirect(QLatin1String(ddl));
    };
    // IdPersoana is unique, so one person can be an employee only once in this table.
    ensure("_HR_Angajat",
        "create table _HR_Angajat (IdAngajat integer not null primary key, "
        "IdPersoana integer not null unique, IdFG integer, DataIncetare timestamp)");
    // A contract with no PanaLa is open-ended; AddEmployee leaves that column out.
    ensure("_HR_AngajatContract",
        "create table _HR_AngajatContract (IdContract integer not null primary key, "
        "IdAngajat integer not null, DeLa timestamp, PanaLa timestamp, "
        "IsActiv smallint not null default 1, IdCalendar integer, "
        "AreTichet smallint not null default 0)");
    ensure("_HR_AngajatContractAditional",
        "create table _HR_AngajatContractAditional (IdContractAditional integer not null "
        "primary key, IdAngajat integer not null, IdContract integer not null, Data timestamp, "
        "DeLa timestamp, PanaLa timestamp, SalIncadrare numeric(18,4), OreLucruZi numeric(18,4), "
        "AreTichet smallint not null default 0)");
    // Both ends of a leave count: the voucher test enters 13 to 14 May and expects two days.
    ensure("_HR_AngajatConcediu",
        "create table _HR_AngajatConcediu (IdConcediu integer not null primary key, "
        "IdAngajat integer not null, IdTipConcediu integer not null, DeLa timestamp, "
        "PanaLa timestamp)");
    // IdBeneficiar may be null, which is how a deduction without a beneficiary is stored when the
    // caller passes 0.
    ensure("_HR_AngajatRetinere",
        "create table _HR_AngajatRetinere (IdRetinere integer not null primary key, "
        "IdAngajat integer not null, IdTipRetinere integer, DataInceput timestamp, "
        "DataSfarsit timestamp, Observatii varchar(2000), SumaTotala numeric(18,4), "
        "SumaLunara numeric(18,4), LimitaLunara numeric(18,4), "
        "IsLimitaProcent smallint not null default 0, IdValuta integer, IdBeneficiar integer, "
        "IsActiv smallint not null default 1)");
    ensure("_HR_AngajatBonus",
        "create table _HR_AngajatBonus (IdBonus integer not null primary key, "
        "IdAngajat integer not null, IdTipBonus integer, IdTipFrecv integer, "
        "DataInceput timestamp, DataSfarsit timestamp, Observatii varchar(2000), "
        "SumaLei numeric(18,4), SumaValuta numeric(18,4), IdValuta integer, "
        "IsSumaBruta smallint not null default 1, IsNatura smallint not null default 0, "
        "IsActiv smallint not null default 1)");
    ensure("_S_Unitate",
        "create table _S_Unitate (IdUnitate integer not null primary key, Nume varchar(100), CUI varchar(20), "
        "IsActiv smallint not null default 1, IdTipUnitate integer)");
    ensure("_S_Salariat",
        "create table _S_Salariat (IdSalariat integer not null primary key, Nume varchar(30), "
        "Prenume varchar(30), CNP varchar(15), Marca varchar(30), SalBaza double precision, IdFunctie integer, "
        "LocMunca varchar(100), DataAct timestamp, CIBank varchar(50), IdElemDic integer, IdUnitate integer)");
    // Each Stare column starts at 0, so a month added without them is open. The voucher procedures
    // refuse to work on a month whose StareTichete is 1.
    ensure("_HR_LunaSalariu",
        "create table _HR_LunaSalariu (IdLunaSalariu integer not null primary key, "
        "idFG integer, An integer, Luna integer, Stare smallint not null default 0, "
        "StarePontaj smallint not null default 0, StareAvans smallint not null default 0, "
        "StareLichidare smallint not null default 0, StareTichete smallint not null default 0, "
        "StareComment varchar(200), StarePontajComment varchar(200), "
        "StareAvansComment varchar(200), StareLichidareComment varchar(200), "
        "StareTicheteComment varchar(200))");
}

// The caller chooses the id, because voucher documents refer to the month by it. The state columns
// are not given and take their defaults.
inline void AddMonth(pv::db::Connection& con, int id, int fg, int year, int month)
{
    con.execute(QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (:i, :f, :y, :m)"),
        pv::db::params({{QStringLiteral("i"), id}, {QStringLiteral("f"), fg}, {QStringLiteral("y"), year},
            {QStringLiteral("m"), month}}));
}

// An employee (his person has the same id and the name given) of firm `fg`
// with one open contract and one annex from `from` (yyyy-MM-dd), 8 hours a
// day, granting meal vouchers when `vouchers` is 1.
// Leaves the company without employees (the demo company has some), so a
// test sees only those it adds.
inline void RemoveEmployees(pv::db::Connection& con)
{
    // Rows that refer to an employee go first and _HR_Angajat last, so the order also holds where
    // the tables are tied by foreign keys. The persons stay behind, which AddEmployee allows for.
    for (const char* table : {"_HR_AngajatRetinere", "_HR_AngajatConcediu", "_HR_AngajatContractAditional",
                              "_HR_AngajatContract", "_HR_Angajat"})
        con.execute(QStringLiteral("delete from ") + QLatin1String(table));
}

// One id serves as the key of the person, the employee, the contract and the annex, so it must be
// free in the last three tables. The rows are written in that order, each after the one it refers
// to. With no name given, employee 12 becomes "Angajat 12".
inline void AddEmployee(
    pv::db::Connection& con, int id, int fg, const char* from, int vouchers, const QString& name = QString())
{
    // Midnight is appended here, so `from` must be a bare date: "2024-05-20" becomes "2024-05-20
    // 00:00:00.000".
    const QString day = QString::fromLatin1(from) + QStringLiteral(" 00:00:00.000");
    const pv::db::Params p = pv::db::params({{QStringLiteral("i"), id}, {QStringLiteral("f"), fg},
        {QStringLiteral("d"), day}, {QStringLiteral("t"), vouchers},
        {QStringLiteral("n"), name.isEmpty() ? QStringLiteral("Angajat %1").arg(id) : name}});
    // The person may exist already, from the demo data or an earlier employee. The insert then
    // adds nothing and that person keeps the old name, not the one passed in.
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) select :i, :n "
                               "where not exists (select 1 from _Persoana where IdPersoana = :i)"),
        p);
    con.execute(QStringLiteral("insert into _HR_Angajat (IdAngajat, IdPersoana, IdFG) values (:i, :i, :f)"), p);
    con.execute(QStringLiteral("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, IsActiv, AreTichet) "
                               "values (:i, :i, :d, 1, :t)"),
        p);
    // The annex carries the salary of 4000 and the 8 hours; its date and its start are both the
    // contract's first day.
    con.execute(QStringLiteral("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, "
                               "IdContract, Data, DeLa, SalIncadrare, OreLucruZi, AreTichet) "
                               "values (:i, :i, :i, :d, :d, 4000, 8, :t)"),
        p);
}

// Base for the database tests of the set-up. payrollFixture() is not called automatically: a test
// that adds months or employees must call it first.
class SetupDbTest : public DbTest {
protected:
    void payrollFixture() { EnsurePayrollTables(connection()); }
    void addMonth(int id, int fg, int year, int month) { AddMonth(connection(), id, fg, year, month); }
    void addEmployee(int id, int fg, const char* from, int vouchers)
    {
        AddEmployee(connection(), id, fg, from, vouchers);
    }
    // A null `diference` rebuilds the lines of the whole document, while 1 adds only the employees
    // who have no line yet. The employee is passed as null, so the call is not narrowed to one
    // person.
    void getPersTichete(int idMaster, const QVariant& diference)
    {
        pv::db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdTichetMaster"), idMaster);
        p.set(QStringLiteral("@IdAngajat"), QVariant());
        p.set(QStringLiteral("@Diference"), diference);
        connection().callProcedure(QStringLiteral("_HR_GetPersTichete"), p);
    }
    // The lines of a voucher document by employee: "employee|worked|leave|
    // carried|to deduct|deducted|granted|carried on".
    QStringList lines(int idMaster)
    {
        QStringList out;
        const auto rs = connection().select(
            QStringLiteral("select IdAngajat, ZileLucrate, ZileConcediu, ReportLunaAnterioara, TicheteDeScazut, "
                           "TicheteScazute, Acordate, ReportLunaCurenta from _HR_TichetPeLuna "
                           "where IdTichetMaster = :t order by IdAngajat"),
            pv::db::params({{QStringLiteral("t"), idMaster}}));
        for (const auto& r : rs.rows) {
            QStringList cells;
            // toInt() turns a null column into 0, so the text cannot tell an empty cell from a
            // zero.
            for (const auto& v : r)
                cells << QString::number(v.toInt());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // A complete, valid set for the deduction procedure, with only the employee list left to the
    // caller. The amounts fit together: June 2024 to May 2025 is twelve months, and 12 * 100 =
    // 1200. Each call returns its own copy, which a test may change or pass on.
    pv::db::Params retinere(const QString& list)
    {
        pv::db::Params p;
        p.set(QStringLiteral("@lstSal"), list);
        p.set(QStringLiteral("@idtipretinere"), 133001);
        p.set(QStringLiteral("@datainceput"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        p.set(QStringLiteral("@datasfarsit"), QDateTime(QDate(2025, 5, 31), QTime(0, 0)));
        p.set(QStringLiteral("@observatii"), QStringLiteral("rata"));
        p.set(QStringLiteral("@sumatotala"), QVariant::fromValue(pv::Money::fromDouble(1200)));
        p.set(QStringLiteral("@sumalunara"), QVariant::fromValue(pv::Money::fromDouble(100)));
        p.set(QStringLiteral("@limitalunara"), QVariant::fromValue(pv::Money::fromDouble(0)));
        p.set(QStringLiteral("@islimitaprocent"), 0);
        // 0 stands for "no beneficiary" and is expected to end up as null in the row.
        p.set(QStringLiteral("@idbeneficiar"), 0);
        p.set(QStringLiteral("@idvaluta"), 0);
        return p;
    }
};

} // namespace pv::test
