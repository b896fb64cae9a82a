#include "database/Demo.h"

#include <QDate>

#include "database/Schema.h"
#include "database/SubsystemDatabase.h"
#include "platform/db/TransactionScope.h"
#include "platform/system/PasswordHash.h"

namespace pv::database {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::params;

namespace {

const char* const MonthNames[12] = {"Ianuarie", "Februarie", "Martie", "Aprilie", "Mai", "Iunie",
                                    "Iulie", "August", "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};

// The core's part of the demo company.
void loadCoreRows(Connection& con, const QString& adminHash)
{
    auto exec = [&](const char* sql, const pv::db::Params& p = {}) { con.execute(QString::fromUtf8(sql), p); };

    exec("insert into _Firma (IdFirma, Nume, CodFiscal, RegCom, IsActiv) "
         "values (1, 'Porvento Demo SRL', 'RO12345674', 'J40/1234/2020', 1)");
    exec("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa) values (1, 'TVA', :DeLa, null)",
         params({{QStringLiteral("DeLa"), QDate(2020, 1, 1)}}));
    exec("insert into _PunctLucruPropriu (IdSpatiu, Nume, NumeDB, IdPunctLucru) values (1, 'Sediu central', null, null)");

    // The current year and the one before, each with its twelve months open.
    const int year = con.serverTime().date().year();
    int idMonth = 0;
    for (int k = 0; k < 2; ++k) {
        const int y = year - 1 + k;
        exec("insert into _C_Period (IdPeriod, Name, Year, IsFirst, State, FirstDay) "
             "values (:Id, :Name, :Year, :IsFirst, 1, :FirstDay)",
             params({{QStringLiteral("Id"), k + 1},
                     {QStringLiteral("Name"), QString::number(y)},
                     {QStringLiteral("Year"), y},
                     {QStringLiteral("IsFirst"), k == 0 ? 1 : 0},
                     {QStringLiteral("FirstDay"), QDate(y, 1, 1)}}));
        for (int m = 1; m <= 12; ++m) {
            const QDate start(y, m, 1);
            exec("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, StartDate, EndDate) "
                 "values (:Id, :IdPeriod, :Name, :Month, 1, :Start, :End)",
                 params({{QStringLiteral("Id"), ++idMonth},
                         {QStringLiteral("IdPeriod"), k + 1},
                         {QStringLiteral("Name"), QStringLiteral("%1 %2").arg(QLatin1String(MonthNames[m - 1])).arg(y)},
                         {QStringLiteral("Month"), m},
                         {QStringLiteral("Start"), start},
                         {QStringLiteral("End"), start.addMonths(1).addDays(-1)}}));
        }
    }

    exec("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) values (1, 'Administrator', 1, 100)");
    exec("insert into _Utilizator (IdPersoana, NumeUtilizator, Parola, Limba, WindowsUsers) "
         "values (1, 'admin', :Parola, 'RO', null)",
         params({{QStringLiteral("Parola"), adminHash}}));
    exec("insert into _Grup (IdGrup, Nume) values (1, 'Administratori')");
    exec("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) values (1, 1, 1, 1)");
    // The administrator works at the head office from the first login.
    exec("insert into _PersonalParam (Name, IdPersoana, Valoare) values ('C_IdSpatiuLucru', 1, '1')");

    const QList<QPair<const char*, QString>> settings{
        {"HostIdFirma", QStringLiteral("1")},
        {"HostIdSpatiu", QStringLiteral("1")},
        // Head-office flags ignored: the one installation is the head office
        // and its own shop, and its administrator adds every kind of document.
        {"IsHeadOffice", QStringLiteral("2")},
        {"DatabaseLock", QStringLiteral("0")},
        {"DatabaseVersion", QStringLiteral("1.0.0")},
        {"IsDepozitPrincipal", QStringLiteral("1")},
        {"TipPickingList", QStringLiteral("N")},
        {"Fara contabilitate", QStringLiteral("0")},
        {"AlocarePlataNota", QStringLiteral("0")},
        {"CentruCost2In1", QStringLiteral("1")},
        {"FloatFieldDecimal", QStringLiteral("2")},
        // Each user's own menu starts, at his first login, with every screen
        // he may open, by category.
        {"MeniuPersonalComplet", QStringLiteral("1")},
    };

    // The right levels; the administrators' group gets the full level (2)
    // for every command that carries rights.
    const QList<QPair<int, QPair<const char*, int>>> levels{
        {1, {"Ascuns", -100}}, {2, {"Fara drept", -1}}, {3, {"Vizualizare", 0}},
        {4, {"Modificare", 1}}, {5, {"Total", 2}}, {6, {"Implicit", 3}},
    };
    for (const auto& l : levels)
        exec("insert into _Drept (IdDrept, Nume, Rang) values (:Id, :Nume, :Rang)",
             params({{QStringLiteral("Id"), l.first}, {QStringLiteral("Nume"), QString::fromLatin1(l.second.first)},
                     {QStringLiteral("Rang"), l.second.second}}));
    exec("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) select 1, IdActiune, 5 from _Actiune");

    // The materials management the program looks up at start-up, once the
    // stock tables exist.
    if (con.tableExists(QStringLiteral("_Gestiune")))
        exec("insert into _Gestiune (IdGestiune, Nume) values (1, 'Gestiune materiale')");

    // The national currency and the typed tolerance of invoice totals.
    exec("insert into _Valuta (IdValuta, Nume, CursVamal, NumeLung) values (1, 'RON', 1, 'Leu romanesc')");
    exec("insert into _ConfigurationParams (Name, Valoare, Tip) values ('InvoicePermitedError', '0.05', 'ptReal')");
    for (const auto& s : settings)
        exec("insert into _Initializari (Nume, Valoare) values (:Nume, :Valoare)",
             params({{QStringLiteral("Nume"), QString::fromLatin1(s.first)}, {QStringLiteral("Valoare"), s.second}}));

    // Id counters continue above the demo's own keys.
    const QList<QPair<const char*, int>> counters{
        {"Firma", 1}, {"PunctLucruPropriu", 1}, {"C_Period", 2}, {"C_AccountPeriod", idMonth},
        {"Persoana", 1}, {"Grup", 1}, {"Drept", 6}, {"Valuta", 1},
    };
    for (const auto& c : counters)
        exec("insert into _Counter (Nume, Valoare) values (:Nume, :Valoare)",
             params({{QStringLiteral("Nume"), QString::fromLatin1(c.first)}, {QStringLiteral("Valoare"), c.second}}));
}

// The core's rows, then each subsystem's own in dependency order, then the
// rows that tie one subsystem's demo to another's.
void loadRows(Connection& con, const QString& adminHash)
{
    loadCoreRows(con, adminHash);
    const QList<SubsystemDatabase> sides = subsystemDatabases();
    for (const SubsystemDatabase& side : sides)
        if (side.loadDemo)
            side.loadDemo(con);
    for (const SubsystemDatabase& side : sides)
        if (side.loadLinkedDemo)
            side.loadLinkedDemo(con);
    keepCountersAboveTheirRows(con);
}

} // namespace

void loadDemoCompany(Connection& con, const QString& adminPassword)
{
    if (adminPassword.isEmpty())
        throw DbError(QStringLiteral("The administrator needs a password"));
    // The schema's own firms (negative ids: the state budget) are no company.
    if (con.scalar(QStringLiteral("select count(*) from _Firma where IdFirma > 0")).toLongLong() > 0)
        throw DbError(QStringLiteral("The database already holds a company"));
    const QString hash = pv::system::hashPassword(adminPassword);
    pv::db::TransactionScope tran(con);
    loadRows(con, hash);
    tran.commit();
}

void insertDemoRow(pv::db::Connection& con, const char* table, const DemoRow& row)
{
    QStringList cols, vals;
    pv::db::Params p;
    for (const auto& [c, v] : row) {
        cols << QString::fromLatin1(c);
        vals << QLatin1Char(':') + QString::fromLatin1(c);
        p.set(QString::fromLatin1(c), v);
    }
    con.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(QString::fromLatin1(table), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))),
                p);
}

} // namespace pv::database
