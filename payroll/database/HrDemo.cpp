// The employee file of the demo company: four employees of the demo
// employer firm with their contracts and salary annexes, a dependant child,
// a medical leave in the current month, an annual leave, a planned
// deduction and meal-voucher entitlements, so that a first run can walk a
// salary month.
#include <QDate>

#include <algorithm>

#include "database/Demo.h"
#include "payroll/database/PayrollDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv {

using pv::db::Connection;

namespace {

using Row = pv::database::DemoRow;

void insertRow(Connection& con, const char* table, const Row& row)
{
    pv::database::insertDemoRow(con, table, row);
}

// An empty table gives 1, and a highest id of 41 gives 42. It reads the table and not the counter,
// which is why the counters are raised separately after the inserts.
int nextAbove(Connection& con, const char* table, const char* column)
{
    return con
        .scalar(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2")
                    .arg(QString::fromLatin1(column), QString::fromLatin1(table)))
        .toInt();
}

// Makes the named counter give values above `last` from now on.
void counterAtLeast(Connection& con, const QString& name, qint64 last)
{
    const pv::db::Params p = pv::db::params({{QStringLiteral("n"), name}, {QStringLiteral("v"), last}});
    // Only ever raises the value: with the counter at 10 and a last id of 7, the row is left at
    // 10.
    con.execute(QStringLiteral("update _Counter set Valoare = :v where lower(Nume) = lower(:n) and Valoare < :v"), p);
    // Covers a counter that has no row yet; after the update above an existing row, whatever its
    // value, stops this insert.
    con.execute(QStringLiteral("insert into _Counter (Nume, Valoare) select :n, :v "
                               "where not exists (select 1 from _Counter where lower(Nume) = lower(:n))"),
        p);
}

// An invalid time with a valid date gives midnight, so the date columns get whole days.
QDateTime day(const QDate& d) { return QDateTime(d, QTime()); }

} // namespace

// Inserts the rows in the order of their references: functions and cost centre, then each
// employee's person, address, contract and annex, then the leaves, deduction and chart that pick
// employees by position. Ids are worked out here from the tables, so the counters are raised to
// match before the function ends. It does not look for demo rows loaded earlier; running it once
// is up to the caller.
void loadHrDemo(Connection& con)
{
    const int fg = 2; // the demo employer firm of the D112 side
    const QDate today = QDate::currentDate();
    // The medical leave and the deduction are placed relative to this day, so they fit the month
    // in which the demo is loaded, while births and hirings have fixed dates.
    const QDate monthStart(today.year(), today.month(), 1);

    // Job functions.
    const int fn = nextAbove(con, "_HR_Functie", "IdFunctie");
    insertRow(con, "_HR_Functie",
        {{"IdFunctie", fn}, {"Denumire", QStringLiteral("Inginer constructor")}, {"IsActiv", 1}, {"CodCOR", 214201}});
    insertRow(con, "_HR_Functie",
        {{"IdFunctie", fn + 1}, {"Denumire", QStringLiteral("Contabil")}, {"IsActiv", 1}, {"CodCOR", 241103}});
    insertRow(con, "_HR_Functie",
        {{"IdFunctie", fn + 2}, {"Denumire", QStringLiteral("Muncitor necalificat")}, {"IsActiv", 1},
            {"CodCOR", 931301}});
    // Three functions were added, fn to fn + 2, so the counter must continue after the last.
    counterAtLeast(con, QStringLiteral("Functie"), fn + 2);

    const int cc = nextAbove(con, "_C_CentruCost", "IdCentruCost");
    insertRow(con, "_C_CentruCost", {{"IdCentruCost", cc}, {"Name", QStringLiteral("Santier")}, {"IsActiv", 1}});

    // The function is an id already offset from fn, and the hours per day decide the kind of norm
    // and the weekly hours written below.
    struct Employee {
        const char* family;
        const char* first;
        const char* cnp;
        const char* sex;
        QDate born;
        QDate hired;
        int hoursPerDay;
        int salary;
        int function;
    };
    // The order matters: the code after the loop takes the first employee for the annual leave,
    // the second for the dependant, the medical leave and the chart, and the third for the
    // deduction. Add new employees at the end.
    const Employee staff[] = {
        {"Popescu", "Ion", "1800315400011", "M", QDate(1980, 3, 15), QDate(2020, 3, 1), 8, 6000, fn},
        {"Ionescu", "Maria", "2850722400022", "F", QDate(1985, 7, 22), QDate(2021, 1, 11), 8, 4500, fn + 1},
        {"Dumitrescu", "Andrei", "1991120400031", "M", QDate(1999, 11, 20), QDate(2023, 9, 1), 4, 2100, fn + 2},
        {"Stan", "Elena", "2970505400041", "F", QDate(1997, 5, 5), QDate(2024, 2, 1), 8, 4050, fn + 2},
    };
    // Persons far above the few the demo's users hold, which tests extend
    // with users of small ids of their own.
    int person = std::max(nextAbove(con, "_Persoana", "IdPersoana"), 9001);
    // The starting ids are read once and then counted up in the loop, with no query per employee.
    int address = nextAbove(con, "_Adresa", "IdAdresa");
    int employee = nextAbove(con, "_HR_Angajat", "IdAngajat");
    int contract = nextAbove(con, "_HR_AngajatContract", "IdContract");
    int annex = nextAbove(con, "_HR_AngajatContractAditional", "IdContractAditional");
    // One running number serves as the person's code, the badge number and the annex number;
    // contracts are numbered 100 above it, so 101 to 104.
    int code = 1;
    QList<int> employees, persons;
    for (const Employee& e : staff) {
        const QString family = QString::fromLatin1(e.family), first = QString::fromLatin1(e.first);
        // The person and the address come first because the employee row refers to both, and the
        // contract and annex then refer to the employee.
        insertRow(con, "_Persoana",
            {{"IdPersoana", person}, {"Nume", QString(family + QLatin1Char(' ') + first)}, {"NumeFamilie", family},
                {"Prenume", first}, {"CNP", QString::fromLatin1(e.cnp)}, {"Cod", QString::number(code)},
                {"DataNasterii", day(e.born)}, {"Sex", QString::fromLatin1(e.sex)}, {"IsActiv", 1}, {"IsSalariat", 1}});
        insertRow(con, "_Adresa", {{"IdAdresa", address}, {"IdTara", 2}, {"Adresa", QStringLiteral("Bucuresti")}});
        insertRow(con, "_HR_Angajat",
            {{"IdAngajat", employee}, {"IdPersoana", person}, {"IdFG", fg}, {"IdAdresa", address},
                {"DataPrimaAngajare", day(e.hired)}, {"IsPensionar", 0}, {"IsAsigurat", 1}, {"IsPensionarCazBoala", 0},
                {"IdTipAsigConformCM", -7001}});
        // The contract is dated three days before work starts: for a hiring on 1 March 2020 that
        // is 27 February 2020. Eight hours a day gives norm -527001, anything else -527002.
        insertRow(con, "_HR_AngajatContract",
            {{"IdContract", contract}, {"IdAngajat", employee}, {"NrContract", QString::number(100 + code)},
                {"DataContract", day(e.hired.addDays(-3))}, {"DeLa", day(e.hired)}, {"IdTipAngajare", -504001},
                {"IdGrupaMunca", 10902}, {"IsActiv", 1}, {"NrMarca", code}, {"IdCalendar", 1}, {"AreTichet", 1},
                {"TipNorma", e.hoursPerDay == 8 ? -527001 : -527002}, {"ZileConcediuAn", 21}});
        // The annex repeats the contract's norm and voucher flag, so keep both in step. Weekly
        // hours are five working days: 40 for eight hours a day, 20 for four.
        insertRow(con, "_HR_AngajatContractAditional",
            {{"IdContractAditional", annex}, {"IdAngajat", employee}, {"IdContract", contract}, {"IdTipAct", -216690},
                {"Numar", QString::number(code)}, {"Data", day(e.hired.addDays(-3))}, {"DeLa", day(e.hired)},
                {"SalIncadrare", e.salary}, {"IsSalariuNet", 0}, {"IdValuta", 0}, {"OreLucruZi", e.hoursPerDay},
                {"OreSaptamanale", 5 * e.hoursPerDay}, {"IdCentruCost", cc}, {"IsFunctieBaza", 1},
                {"IdFunctie", e.function}, {"AreTichet", 1}, {"TipNorma", e.hoursPerDay == 8 ? -527001 : -527002}});
        insertRow(con, "_HR_AngajatXTichet",
            {{"IdAngajat", employee}, {"IdPersoana", person}, {"IdTipTichet", 11136}, {"DeLa", day(e.hired)},
                {"Valoare", 40}});
        // These lists run parallel to the staff table, so position 1 is the second employee in
        // both.
        employees << employee;
        persons << person;
        // All the ids move on together, so after the loop each holds the next free value; the
        // dependant takes the person id as it stands.
        ++person, ++address, ++employee, ++contract, ++annex, ++code;
    }

    // Maria Ionescu's son, a dependant co-insured with her.
    insertRow(con, "_Persoana",
        {{"IdPersoana", person}, {"Nume", QStringLiteral("Ionescu Matei")}, {"NumeFamilie", QStringLiteral("Ionescu")},
            {"Prenume", QStringLiteral("Matei")}, {"CNP", QStringLiteral("5150901400051")},
            {"DataNasterii", day(QDate(2015, 9, 1))}, {"Sex", QStringLiteral("M")}, {"IsActiv", 1}, {"IsSalariat", 0}});
    // The supporter is given by person id, not by employee id. The dependant's number is fixed at
    // 1, and its counter is raised to match at the end.
    insertRow(con, "_HR_AngajatPersoanaIntretinere",
        {{"IdIntretinator", persons[1]}, {"IdPersoanaIntretinere", 1}, {"IdPersoana", person}, {"IdTipRuda", -519001},
            {"AngajatInComp", 0}, {"DeLa", day(QDate(2015, 9, 1))}, {"IsCoasigurat", 1}});
    // Moves past the dependant so that the counter covers this person too. With no earlier id of
    // 9001 or more, the employees take 9001 to 9004, the dependant 9005, and the counter is raised
    // to 9005.
    ++person;

    // Maria Ionescu's medical leave: five days from the first Monday of the
    // month, ordinary illness, paid by the employer.
    QDate start = monthStart;
    // Takes at most six steps, so the Monday falls between the 1st and the 7th and the five days
    // end by the 11th, inside the month. In a month starting on a Wednesday the leave runs from
    // the 6th to the 10th.
    while (start.dayOfWeek() != 1)
        start = start.addDays(1);
    // One id is read for two leaves: the medical leave takes it and the annual leave takes the
    // next.
    const int leave = nextAbove(con, "_HR_AngajatConcediu", "IdConcediu");
    insertRow(con, "_HR_AngajatConcediu",
        {{"IdConcediu", leave}, {"IdAngajat", employees[1]}, {"IdTipConcediu", -200063}, {"DeLa", day(start)},
            {"PanaLa", day(start.addDays(4))}, {"ZileCalendar", 5}, {"ZileLucratoare", 5}, {"IsPremiuAvans", 0},
            {"Stare", 0}});
    // Shares its id with the leave row above. The amounts belong together: a base of 27000, six
    // salaries of 4500, over 126 days gives 214.2857 a day; 75 percent of that is 160.7143, and
    // five days come to 803.57, written as 804. All five days are the employer's, so the FNUASS
    // figures are zero.
    insertRow(con, "_HR_AngajatConcediuBoala",
        {{"IdConcediu", leave}, {"IdCodIndemnizatie", -516001}, {"SerieCertificat", QStringLiteral("CCMAC")},
            {"NrCertificat", QStringLiteral("4521873")}, {"DataAcordarii", day(start)},
            {"DataPrimirii", day(start.addDays(5))}, {"IsContinuare", 0}, {"ZileSpitalizare", 5}, {"IdBoala", 1},
            {"IdLocPrescriere", -303001}, {"IsExternare", 0},
            {"PlatitorNume", QStringLiteral("Velmora Constructii SRL")}, {"PlatitorProcentPlata", 75},
            {"PlatitorBazaCalcul", 27000}, {"PlatitorZileBazaCalcul", 126},
            {"PlatitorMedieZilnicaBazaCalcul", 214.2857}, {"PlatitorCuantumIndemnizatie", 160.7143},
            {"ZileCalendarAngajator", 5}, {"ZileLucratoareAngajator", 5}, {"IndemnizatieAngajator", 804},
            {"ZileCalendarFNUASS", 0}, {"ZileLucratoareFNUASS", 0}, {"IndemnizatieFNUASS", 0}});
    // Ion Popescu's annual leave of the summer.
    insertRow(con, "_HR_AngajatConcediu",
        {{"IdConcediu", leave + 1}, {"IdAngajat", employees[0]}, {"IdTipConcediu", -522001},
            {"DeLa", day(QDate(today.year(), 7, 7))}, {"PanaLa", day(QDate(today.year(), 7, 11))}, {"ZileCalendar", 5},
            {"ZileLucratoare", 5}, {"IsPremiuAvans", 0}, {"DataCerere", day(QDate(today.year(), 6, 20))},
            {"Stare", 0}});

    // Andrei Dumitrescu repays a loan: 200 a month from the settlement.
    const int deduction = nextAbove(con, "_HR_AngajatRetinere", "IdRetinere");
    // The period runs from the first day of last month to the last day of the third month ahead:
    // loaded in June, 1 May to 30 September. Going back one day from the first of a month gives
    // the right end whatever the month's length.
    insertRow(con, "_HR_AngajatRetinere",
        {{"IdRetinere", deduction}, {"IdAngajat", employees[2]}, {"IdTipRetinere", 133002},
            {"DataInceput", day(monthStart.addMonths(-1))}, {"DataSfarsit", day(monthStart.addMonths(4).addDays(-1))},
            {"SumaTotala", 1200}, {"SumaLunara", 200}, {"IdValuta", 0}, {"IsActiv", 1}, {"Valoare", 200},
            {"IsProgramata", 1}, {"laAvansOrLichidare", 2}, {"retValOrProc", 1}, {"dinBrutOrNet", 2}});

    // The organisation chart's first version: the director over the chief
    // accountant over the accountant (the internal functions of the annexes).
    const int version = nextAbove(con, "_HR_FunctiuniVersiune", "IdVersiune");
    insertRow(con, "_HR_FunctiuniVersiune",
        {{"IdVersiune", version}, {"DataInceput", day(QDate(2020, 1, 1))}, {"IsCurrent", 1}});
    const int node = nextAbove(con, "_HR_Functiuni", "IdFunctiuni");
    // The top node has no IdParinte; copying a version starts from the nodes whose parent is null,
    // so a chart without such a node would be copied empty.
    insertRow(con, "_HR_Functiuni",
        {{"IdFunctiuni", node}, {"IdElemDic", -513001}, {"IdVersiune", version}, {"ImageIndex", 0}});
    insertRow(con, "_HR_Functiuni",
        {{"IdFunctiuni", node + 1}, {"IdParinte", node}, {"IdElemDic", -513002}, {"IdVersiune", version},
            {"ImageIndex", 1}});
    insertRow(con, "_HR_Functiuni",
        {{"IdFunctiuni", node + 2}, {"IdParinte", node + 1}, {"IdElemDic", -513003}, {"IdVersiune", version},
            {"ImageIndex", 2}});
    // The annex gets the dictionary id of the lowest node, not the node's own id, so the link does
    // not depend on the chart's version. It must run after the loop has inserted the annex.
    con.execute(
        QStringLiteral("update _HR_AngajatContractAditional set IdFunctieInterna = -513003 where IdAngajat = :a"),
        pv::db::params({{QStringLiteral("a"), employees[1]}}));
    // These two counters go by the table's name, the same names the chart's procedures use when
    // they ask for new ids.
    counterAtLeast(con, QStringLiteral("_HR_FunctiuniVersiune"), version);
    counterAtLeast(con, QStringLiteral("_HR_Functiuni"), node + 2);

    // The local ids hold the next free value, hence the minus one here; the leave and deduction
    // counters below take the last id used as it is.
    counterAtLeast(con, QStringLiteral("Persoana"), person - 1);
    counterAtLeast(con, QStringLiteral("Adresa"), address - 1);
    counterAtLeast(con, QStringLiteral("Angajat"), employee - 1);
    counterAtLeast(con, QStringLiteral("CodAngajat"), code - 1);
    counterAtLeast(con, QStringLiteral("Contract"), contract - 1);
    counterAtLeast(con, QStringLiteral("ContractAditional"), annex - 1);
    counterAtLeast(con, QStringLiteral("Concediu"), leave + 1);
    counterAtLeast(con, QStringLiteral("PersoanaIntretinere"), 1);
    counterAtLeast(con, QStringLiteral("_HR_AngajatRetinere"), deduction);
}

} // namespace pv
