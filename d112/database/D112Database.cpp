/*
 * Plugs the D112 declaration into the common database layer and supplies a small, consistent set
 * of demo rows. Registration fills one descriptor with callbacks for the schema scripts, the
 * stored procedures and the demo loader, then hands it to the registry. The loader writes a single
 * declaration from the top down: the payroll firm, the header, the employer's sections, the
 * persons, the rows of each person and finally the key counters. The figures are literals that
 * depend on one another, so changing an amount on a person's row means changing the employer's
 * totals as well.
 */
#include "d112/database/D112Database.h"

#include <QDate>

#include "d112/database/D112Procedures.h"
#include "database/Demo.h"
#include "database/SubsystemDatabase.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initD112DatabaseResources() { Q_INIT_RESOURCE(d112_database); }

namespace pv {

using pv::db::Connection;

namespace {

using Row = pv::database::DemoRow;

void insertRow(Connection& con, const char* table, const Row& row)
{
    pv::database::insertDemoRow(con, table, row);
}

// One declaration of January 2025 of the demo employer, with an insured
// person of each kind: section A (with a co-insured spouse), A with a
// medical leave certificate (D), B, C, and A and C together; each has his
// income lines of section E3. The employer's totals agree with the persons'
// rows, so the internal check finds nothing to report.
void loadD112Demo(Connection& con)
{
    // The demo company itself runs the payroll (payroll firm 1 is left out
    // of the declaration's list of firms).
    insertRow(con, "_HR_Firme", {{"idFG", 2}, {"IdFirma", 1}});

    // The firm number must stay the idFG inserted into _HR_Firme above, since the header and all
    // rows below carry it.
    const int fg = 2, decl = 1;
    // Takes the row by value and puts the declaration's two keys in front, so callers list only a
    // row's own columns. IdFG is prepended last and therefore comes first.
    auto keys = [&](Row r) {
        r.prepend({"IdDeclaratie", decl});
        r.prepend({"IdFG", fg});
        return r;
    };
    // totalPlata_A is the sum of the four obligations inserted next: 1365 + 5250 + 2100 + 315 =
    // 9030. An and Luna are also what the import looks up, so importing 202501 for this firm finds
    // this declaration and replaces it only when @Inlocuieste is 1.
    insertRow(con, "sv_soc",
              keys({{"An", 2025}, {"Luna", 1}, {"FCO", QStringLiteral("VELM")}, {"d_rec", 0}, {"rec", 1},
                    {"nume_declar", QStringLiteral("Marinescu")}, {"prenume_declar", QStringLiteral("Dan")},
                    {"functie_declar", QStringLiteral("Administrator")}, {"cif", 12345674},
                    {"rgCom", QStringLiteral("J40/1234/2010")}, {"caen", QStringLiteral("4120")},
                    {"den", QStringLiteral("Porvento Demo SRL")},
                    {"adrSoc", QStringLiteral("Bucuresti, Str. Fabricii nr. 12")}, {"telSoc", QStringLiteral("0211234567")},
                    {"adrFisc", QStringLiteral("Bucuresti, Str. Fabricii nr. 12")}, {"telFisc", QStringLiteral("0211234567")},
                    {"mailFisc", QStringLiteral("contabilitate@porvento.ro")}, {"casaAng", QStringLiteral("_B")},
                    {"datCAM", 1}, {"cifAf1", 1000000}, {"cifAf2", 850000}, {"pond1", 85}, {"bifa_CAM", 1},
                    {"bifa_AgCon", 1}, {"totalPlata_A", 9030}}));

    // Section A: income tax, CAS, CASS and CAM, as the persons' rows sum.
    const struct {
        // Each owed amount is a sum over the persons' rows. Tax: 325 + 260 + 195 + 390 + 130 + 65
        // = 1365. CAS: 1250 + 1000 + 750 + 1500 + 500 + 250 = 5250. CASS: 500 + 400 + 300 + 600 +
        // 200 + 100 = 2100. CAM is 2.25% of the 14000 gross of the A and B rows, which gives 315.
        int id, code;
        const char* budget;
        int owed;
    } creante[] = {{1, 602, "20470101XX", 1365}, {2, 412, "5502XXXXXX", 5250}, {3, 432, "5502XXXXXX", 2100},
                   {4, 480, "5502XXXXXX", 315}};
    for (const auto& c : creante)
        insertRow(con, "sv_socCreante", keys({{"IdSocCreanta", c.id}, {"A_codOblig", c.code},
                                              {"A_codBugetar", QString::fromLatin1(c.budget)}, {"A_datorat", c.owed},
                                              {"A_deductibil", 0}, {"A_scutit", 0}, {"A_plata", c.owed}}));
    // The gross of 14000 is 5000 + 4000 + 2000 from section A and 3000 from section B. The section
    // C incomes stay out of it.
    insertRow(con, "sv_socSecB", keys({{"IdSocSecB", 1}, {"B_cnp", 4}, {"B_sanatate", 5}, {"B_pensie", 5},
                                       {"B_brutSalarii", 14000}, {"B_sal", 4}}));
    // The C2 figures repeat the one medical certificate below: 5 days split 3 and 2, and amounts
    // of 480 and 320. Change them together with the sv_AsigD row.
    insertRow(con, "sv_socSecC", keys({{"IdSocSecC", 1}, {"C1_11", 14000}, {"C1_12", 14000}, {"C1_T1", 14000},
                                       {"C1_T2", 14000}, {"C2_11", 1}, {"C2_12", 5}, {"C2_13", 3}, {"C2_14", 2},
                                       {"C2_15", 480}, {"C2_16", 320}, {"C2_T6", 320}, {"C4_baza", 14000},
                                       {"C4_ct", 315}, {"C5_baza", 14000}, {"C5_ct", 315}}));
    insertRow(con, "sv_socSecD", keys({{"IdSocSecD", 1}, {"D2", 5}, {"D3", 5}}));
    // 7000 is the sum of the two section C bases, 6000 and 1000.
    insertRow(con, "sv_socSecE", keys({{"IdSocSecE", 1}, {"E1_venit", 7000}, {"E1_baza", 7000}}));
    // Repeats the income tax of the first obligation, 1365, with nothing deducted or exempted.
    insertRow(con, "sv_socSecF1", keys({{"IdSocSecF1", 1}, {"F1_suma", 1365}, {"F1_suma_ded", 0},
                                        {"F1_suma_scut", 0}, {"F1_deplata", 1365}}));

    // secAB uses the codes that personSections in the import derives from a person's rows: 0 for
    // A, 1 for B, 2 for C alone, 3 for A and C together. secD and secE are 1 when the person has
    // rows of those sections, so these flags must follow the rows inserted below.
    struct Person {
        int id;
        qint64 cnp;
        const char* nume;
        QString pren;
        int secAB, secD, secE;
    };
    const Person persons[] = {
        {1, 1800515123451LL, "Popescu", QStringLiteral("Ion"), 0, 0, 1},
        {2, 2900714143483LL, "Ionescu", QStringLiteral("Maria"), 0, 0, 1},
        {3, 1751120133478LL, "Georgescu", QStringLiteral("Vasile"), 1, 1, 1},
        {4, 1680902243497LL, "Dumitrescu", QStringLiteral("Ana"), 2, 0, 1},
        {5, 2010203123408LL, "St\u0103nescu", QStringLiteral("\u0218tefania"), 3, 0, 1},
    };
    for (const Person& p : persons)
        insertRow(con, "sv_socAsigurat",
                  keys({{"IdAsigurat", p.id}, {"IdPersoana", 1000 + p.id}, {"IdAsig", p.id}, {"cnpAsig", p.cnp},
                        {"numeAsig", QString::fromUtf8(p.nume)}, {"prenAsig", p.pren},
                        {"dataAng", QDate(2020, 3, 1)}, {"casaSn", QStringLiteral("_B")}, {"asigCI", 1},
                        {"asigSO", p.secAB == 2 ? 2 : 1}, {"asigExc", 0}, {"asigScu", 0}, {"CifSediu", 12345674},
                        {"eSecAB", p.secAB}, {"eSecD", p.secD}, {"eSecE", p.secE}, {"detasat", 0}}));
    // Adds the person's key, then the declaration's through keys, giving IdFG, IdDeclaratie,
    // IdAsigurat and then the row's own columns.
    auto person = [&](int id, Row r) {
        r.prepend({"IdAsigurat", id});
        return keys(r);
    };

    // Section A rows (with their companion rows of the facility split).
    // The last one has the facilities of construction (insured type 25).
    const struct {
        int person, type, cam, cass, cas;
    } sectionA[] = {{1, 1, 5000, 500, 1250}, {2, 1, 4000, 400, 1000}, {5, 25, 2000, 200, 500}};
    // Each of these persons has one section A row, so the person's number serves as IdAsigA too.
    // The companion row in sv_AsigA1 repeats that key, which ties the two halves together.
    for (const auto& a : sectionA) {
        insertRow(con, "sv_AsigA",
                  person(a.person, {{"IdAsigA", a.person}, {"A_1", a.type}, {"A_2", 0}, {"A_3", QStringLiteral("N")},
                                    {"A_4", 8}, {"A_5", a.cam}, {"A_6", 168}, {"A_7", 0}, {"A_8", 21}, {"A_9", a.cam},
                                    {"A_11", a.cam}, {"A_12", a.cass}, {"A_13", a.cam}, {"A_14", a.cas},
                                    {"A_sal1", a.cam}, {"A_sal2", 0}}));
        insertRow(con, "sv_AsigA1", person(a.person, {{"IdAsigA", a.person}, {"A_11i", a.cam}, {"A_12i", a.cass},
                                                      {"A_13i", a.cam}, {"A_14i", a.cas}, {"A_5i", a.cam},
                                                      {"SalBrut_A", a.cam}}));
    }
    insertRow(con, "sv_AsigCoasigurati",
              person(1, {{"IdAsigCoasigurati", 1}, {"tip", QStringLiteral("S")}, {"cnp", 2850308123468LL},
                         {"nume", QStringLiteral("Popescu")}, {"prenume", QStringLiteral("Elena")}}));
    // A medical certificate belongs to a person of section B (or C).
    insertRow(con, "sv_AsigD",
              person(3, {{"IdAsigD", 1}, {"D_1", QStringLiteral("CCMAI")}, {"D_2", QStringLiteral("1234567")},
                         {"D_5", QDate(2025, 1, 13)}, {"D_6", QDate(2025, 1, 13)}, {"D_7", QDate(2025, 1, 17)},
                         {"D_9", QStringLiteral("01")}, {"D_10", 1}, {"D_14", 3}, {"D_15", 2}, {"D_16", 5},
                         {"D_17", 24000}, {"D_18", 120}, {"D_19", 200}, {"D_20", 480}, {"D_21", 320},
                         {"D_23", QStringLiteral("001")}}));
    insertRow(con, "sv_AsigB1",
              person(3, {{"IdAsigB1", 1}, {"B1_1", 1}, {"B1_2", 0}, {"B1_3", QStringLiteral("N")}, {"B1_4", 8},
                         {"B1_5", 3000}, {"B1_6", 168}, {"B1_7", 0}, {"B1_10", 3000}, {"B1_15", 21},
                         {"B1_sal1", 3000}}));
    // The contributions here, 300 and 750 on a base of 3000, add up to the 1050 on this person's
    // income line.
    insertRow(con, "sv_AsigB234",
              person(3, {{"IdAsigB234", 1}, {"B2_1", 0}, {"B2_2", 21}, {"B2_5", 3000}, {"B4_1", 21}, {"B4_3", 3000},
                         {"B4_5", 3000}, {"B4_6", 300}, {"B4_7", 3000}, {"B4_8", 750}, {"B4_14", 3000}}));
    const struct {
        int person, c1, base, cass, cas;
    } sectionC[] = {{4, 4, 6000, 600, 1500}, {5, 5, 1000, 100, 250}};
    for (const auto& c : sectionC)
        insertRow(con, "sv_AsigC", person(c.person, {{"IdAsigC", c.person}, {"C_1", c.c1}, {"C_2", 21},
                                                     {"C_8", c.base}, {"C_9", c.cass}, {"C_10", c.base},
                                                     {"C_11", c.cas}, {"C_19", c.base}}));
    // Income lines: gross, contributions, taxable base and tax.
    const struct {
        // One line per section that pays the person, so person 5 has two, for A and for C.
        // Contributions are the CASS and CAS of the matching section row, for example 500 + 1250 =
        // 1750 for the first line.
        int id, person;
        const char* section;
        int type, gross, contributions, tax;
    } incomes[] = {{1, 1, "A", 1, 5000, 1750, 325}, {2, 2, "A", 1, 4000, 1400, 260},
                   {3, 3, "B", 1, 3000, 1050, 195}, {4, 4, "C", 4, 6000, 2100, 390},
                   {5, 5, "A", 25, 2000, 700, 130},  {6, 5, "C", 5, 1000, 350, 65}};
    // The taxable base is computed and the tax is given: 5000 - 1750 = 3250, and 10% of it is the
    // 325 in the table.
    for (const auto& e : incomes)
        insertRow(con, "sv_AsigE3",
                  person(e.person, {{"IdAsigE3", e.id}, {"E3_1", QString::fromLatin1(e.section)}, {"E3_2", e.type},
                                    {"E3_3", 1}, {"E3_4", QStringLiteral("P")}, {"E3_8", e.gross},
                                    {"E3_9", e.contributions}, {"E3_12", 0},
                                    {"E3_14", e.gross - e.contributions}, {"E3_15", e.tax}}));
    // Every person gets a row here that holds nothing but its keys.
    for (const Person& p : persons)
        insertRow(con, "sv_AsigE12", person(p.id, {{"IdAsigE12", p.id}}));

    // Counters start above the demo's keys.
    for (const char* c : {"IdSalvenorika", "IdSocCreanta", "IdSocSecB", "IdSocSecC", "IdSocSecD", "IdSocSecE",
                          "IdSocSecF1", "IdSocSecF2", "IdSocSecG", "IdAsiguratSV", "IdAsigA", "IdAsigB1",
                          "IdAsigB234", "IdAsigC", "IdAsigD", "IdAsigE12", "IdAsigE3", "IdAsigE4",
                          "IdAsigCoasigurati", "IdVerificare"})
        insertRow(con, "_Counter", {{"Nume", QString::fromLatin1(c)}, {"Valoare", 100}});
}

} // namespace

void RegisterD112Database()
{
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("d112");
    // Resources linked in from a static library are not registered by themselves, so they are
    // initialised before the scripts are looked up under their path. Without that the folder could
    // appear empty.
    side.scripts = [] {
        initD112DatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/d112"));
    };
    side.registerProcedures = [] {
        pv::database::d112::registerLifecycleProcedures();
        pv::database::d112::registerCheckProcedures();
        pv::database::d112::registerFileProcedures();
        pv::database::d112::registerImportProcedures();
        pv::database::d112::registerXmlToCsvProcedures();
    };
    side.loadDemo = loadD112Demo;
    // The partner an employer firm of the payroll is.
    side.references = {pv::database::partnerColumn(QStringLiteral("_HR_Firme"), QStringLiteral("IdFirma"))};
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
