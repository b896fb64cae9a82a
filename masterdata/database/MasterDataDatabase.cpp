/*
 * Describes the master data to the database side's registry and fills a demo company's tables.
 * Registration hands over callbacks for the schema scripts, the demo rows and the stored
 * procedures, along with the list of references; the registry's side decides when the callbacks
 * run. The demo loaders write rows with fixed ids, and later rows name earlier ones by number, so
 * both the order of the calls and the order of entries inside several lists matter. Where a table
 * has a named counter handled here, it is raised past the ids used.
 */
#include "masterdata/database/MasterDataDatabase.h"

#include "database/Demo.h"
#include "database/SubsystemDatabase.h"
#include "masterdata/database/PartnerProcedures.h"
#include "masterdata/database/ProductProcedures.h"

#include <QDateTime>
#include <tuple>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initMasterDataDatabaseResources() { Q_INIT_RESOURCE(masterdata_database); }

namespace pv {

using pv::database::insertDemoRow;
using pv::db::Connection;

namespace {

// The nomenclatures of a Romanian company: VAT rates, the countries it
// trades with, the development regions, the 41 counties and Bucharest with
// their county seats, and the small lists its documents choose from.
void loadNomenclatureDemo(Connection& con)
{
    // VAT: the rates in force since August 2025 active, the earlier ones
    // kept for older documents.
    const QList<QPair<int, QPair<double, int>>> vat = {
        {1, {21, 1}}, {2, {11, 1}}, {3, {0, 1}}, {4, {19, 0}}, {5, {9, 0}}, {6, {5, 0}}};
    // Each entry is the id, then the rate and its active flag: {4, {19, 0}} becomes IdTVA 4 at 19,
    // inactive.
    for (const auto& [id, v] : vat)
        insertDemoRow(con, "_TVA", {{"IdTVA", id}, {"Valoare", v.first}, {"IsActiv", v.second}});

    // A country's place in this list is its id. Romania must stay second, because the counties,
    // the bank addresses and the company's seat all write IdTara 2 as a number.
    const QList<QPair<const char*, const char*>> countries = {
        {"Austria", "AT"}, {"Romania", "RO"}, {"Bulgaria", "BG"}, {"Germania", "DE"}, {"Ungaria", "HU"},
        {"Italia", "IT"},  {"Franta", "FR"},  {"Polonia", "PL"},  {"Republica Moldova", "MD"}};
    int idTara = 1;
    for (const auto& [nume, cod] : countries)
        insertDemoRow(con, "_Tara", {{"IdTara", idTara++}, {"Nume", QString::fromUtf8(nume)}, {"Cod", QString::fromUtf8(cod)}});

    // Elements of the dictionaries, keyed from 120100 up (the one counter
    // of the elements continues above them).
    int elem = 120100;
    // Writes one element and answers its key. The counter is captured by reference, so keys run on
    // from one dictionary to the next: the eight regions take 120100 to 120107 and the first entry
    // of dictionary 1201 gets 120108. An empty code is stored as null, not as an empty text.
    auto element = [&](int idDic, const QString& nume, const QString& cod = QString()) {
        insertDemoRow(con, "_ElemDictionar",
                      {{"IdElemDic", elem}, {"Nume", nume}, {"IdDic", idDic}, {"IsActiv", 1},
                       {"Cod", cod.isEmpty() ? QVariant() : QVariant(cod)}});
        return elem++;
    };
    // Keeps each region's new key under its name, so that the counties below can point at it
    // without knowing the number.
    QMap<QString, int> region;
    for (const char* r : {"Nord-Est", "Sud-Est", "Sud-Muntenia", "Sud-Vest Oltenia", "Vest", "Nord-Vest", "Centru",
                          "Bucuresti-Ilfov"})
        region[QString::fromUtf8(r)] = element(1207, QString::fromUtf8(r));

    // The region is held as text and must match a name in the region list letter for letter; an
    // unmatched name would be looked up as 0 and stored as the county's IdRegiune.
    struct County {
        const char* name;
        const char* code;
        const char* region;
        const char* seat;
    };
    // The order gives the county ids, which other demo rows repeat as plain numbers: Arad is 2,
    // Bucuresti 10 and Cluj 14. A county inserted in the middle would shift those after it and
    // move the banks and the company's seat elsewhere.
    const County counties[] = {
        {"Alba", "AB", "Centru", "Alba Iulia"},
        {"Arad", "AR", "Vest", "Arad"},
        {"Arges", "AG", "Sud-Muntenia", "Pitesti"},
        {"Bacau", "BC", "Nord-Est", "Bacau"},
        {"Bihor", "BH", "Nord-Vest", "Oradea"},
        {"Bistrita-Nasaud", "BN", "Nord-Vest", "Bistrita"},
        {"Botosani", "BT", "Nord-Est", "Botosani"},
        {"Braila", "BR", "Sud-Est", "Braila"},
        {"Brasov", "BV", "Centru", "Brasov"},
        {"Bucuresti", "B", "Bucuresti-Ilfov", "Bucuresti"},
        {"Buzau", "BZ", "Sud-Est", "Buzau"},
        {"Calarasi", "CL", "Sud-Muntenia", "Calarasi"},
        {"Caras-Severin", "CS", "Vest", "Resita"},
        {"Cluj", "CJ", "Nord-Vest", "Cluj-Napoca"},
        {"Constanta", "CT", "Sud-Est", "Constanta"},
        {"Covasna", "CV", "Centru", "Sfantu Gheorghe"},
        {"Dambovita", "DB", "Sud-Muntenia", "Targoviste"},
        {"Dolj", "DJ", "Sud-Vest Oltenia", "Craiova"},
        {"Galati", "GL", "Sud-Est", "Galati"},
        {"Giurgiu", "GR", "Sud-Muntenia", "Giurgiu"},
        {"Gorj", "GJ", "Sud-Vest Oltenia", "Targu Jiu"},
        {"Harghita", "HR", "Centru", "Miercurea Ciuc"},
        {"Hunedoara", "HD", "Vest", "Deva"},
        {"Ialomita", "IL", "Sud-Muntenia", "Slobozia"},
        {"Iasi", "IS", "Nord-Est", "Iasi"},
        {"Ilfov", "IF", "Bucuresti-Ilfov", "Buftea"},
        {"Maramures", "MM", "Nord-Vest", "Baia Mare"},
        {"Mehedinti", "MH", "Sud-Vest Oltenia", "Drobeta-Turnu Severin"},
        {"Mures", "MS", "Centru", "Targu Mures"},
        {"Neamt", "NT", "Nord-Est", "Piatra Neamt"},
        {"Olt", "OT", "Sud-Vest Oltenia", "Slatina"},
        {"Prahova", "PH", "Sud-Muntenia", "Ploiesti"},
        {"Salaj", "SJ", "Nord-Vest", "Zalau"},
        {"Satu Mare", "SM", "Nord-Vest", "Satu Mare"},
        {"Sibiu", "SB", "Centru", "Sibiu"},
        {"Suceava", "SV", "Nord-Est", "Suceava"},
        {"Teleorman", "TR", "Sud-Muntenia", "Alexandria"},
        {"Timis", "TM", "Vest", "Timisoara"},
        {"Tulcea", "TL", "Sud-Est", "Tulcea"},
        {"Valcea", "VL", "Sud-Vest Oltenia", "Ramnicu Valcea"},
        {"Vaslui", "VS", "Nord-Est", "Vaslui"},
        {"Vrancea", "VN", "Sud-Est", "Focsani"},
    };
    int idJudet = 1;
    for (const County& c : counties) {
        insertDemoRow(con, "_Judet",
                      {{"IdJudet", idJudet}, {"Nume", QString::fromUtf8(c.name)}, {"IdTara", 2},
                       {"Cod", QString::fromUtf8(c.code)}, {"IdRegiune", region.value(QString::fromUtf8(c.region))}});
        // The seat takes the same number as its county. Addresses rely on this and use one number
        // for both: 14 is the county Cluj and also the city Cluj-Napoca.
        insertDemoRow(con, "_Oras", {{"IdOras", idJudet}, {"IdJudet", idJudet}, {"Nume", QString::fromUtf8(c.seat)}});
        ++idJudet;
    }

    // From here to dictionary 1206 the answered keys are not kept, as nothing below refers to
    // them. The last element written this way gets 120134.
    for (const char* d : {"Paracetamolum", "Ibuprofenum", "Amoxicillinum", "Metforminum", "Omeprazolum"})
        element(1201, QString::fromUtf8(d));
    for (const char* p : {"Cutie", "Bax", "Palet", "Flacon", "Blister"})
        element(1202, QString::fromUtf8(p));
    for (const char* d : {"Contabilitate", "Vanzari", "Aprovizionare", "Logistica", "Resurse umane"})
        element(1203, QString::fromUtf8(d));
    // These two lists give each element a code next to its name, passed as the third argument of
    // the helper.
    for (const auto& [n, c] : QList<QPair<const char*, const char*>>{
             {"Livrare cu masina proprie", "PROPRIU"}, {"Curier", "CURIER"}, {"Ridicare de catre client", "CLIENT"}})
        element(1204, QString::fromUtf8(n), QString::fromUtf8(c));
    for (const auto& [n, c] : QList<QPair<const char*, const char*>>{{"Ordin de plata", "OP"},
                                                                    {"Cec", "CEC"},
                                                                    {"Bilet la ordin", "BO"},
                                                                    {"Card", "CARD"},
                                                                    {"Foaie de varsamant", "FV"}})
        element(1205, QString::fromUtf8(n), QString::fromUtf8(c));
    for (const char* c : {"Produse expirate", "Produse deteriorate", "Lipsa la inventar", "Plus la inventar"})
        element(1206, QString::fromUtf8(c));

    // One variable numbers several unrelated tables, so it has to be set back to 1 before each of
    // them; without that the next table would continue the previous one's ids.
    int id = 1;
    for (const auto& [n, credit, termen] : QList<std::tuple<const char*, double, int>>{
             {"Farmacie", 50000, 30}, {"Depozit", 200000, 60}, {"Magazin", 20000, 15}})
        insertDemoRow(con, "_TipPunctLucru",
                      {{"IdTipPunctLucru", id++}, {"Nume", QString::fromUtf8(n)}, {"CreditMaxim", credit},
                       {"Blocabil", 1}, {"CuGratuitate", 0}, {"TermenPlata", termen}, {"DiscProdInPret", 0}});
    id = 1;
    for (const char* m : {"AR-10-PVS", "AR-22-PVS", "B-123-PVS"})
        insertDemoRow(con, "_Vehicul", {{"IdVehicul", id++}, {"Matricola", QString::fromUtf8(m)}});
    id = 1;
    for (const char* n : {"Biroul Vamal de Interior Arad", "Biroul Vamal de Frontiera Nadlac",
                          "Biroul Vamal de Frontiera Constanta Sud Agigea"})
        insertDemoRow(con, "_PunctVamal", {{"IdPunctVamal", id++}, {"Nume", QString::fromUtf8(n)}});
    id = 1;
    // The single rate of an entry fills both ProcTaxa and ProcTaxaEUR, so Cosmetice has 6.5 in
    // each.
    for (const auto& [n, cod, taxa] : QList<std::tuple<const char*, const char*, double>>{
             {"Medicamente", "3004", 0}, {"Cosmetice", "3304", 6.5}, {"Dispozitive medicale", "9018", 2.7}})
        insertDemoRow(con, "_ClasaVamala",
                      {{"IdClasaVamala", id++}, {"Nume", QString::fromUtf8(n)}, {"CodVamal", QString::fromUtf8(cod)},
                       {"ProcTaxa", taxa}, {"ProcTaxaEUR", taxa}, {"ProcComisionVamal", 0}});
    id = 1;
    // The number is the IsInFactura flag: the resolution for conforming goods has 0, the other two
    // have 1.
    for (const auto& [n, inFactura] : QList<QPair<const char*, int>>{
             {"Marfa conforma", 0}, {"Retur la furnizor", 1}, {"Acceptata cu diferente", 1}})
        insertDemoRow(con, "_Rezolutie",
                      {{"IdRezolutie", id++}, {"Denumire", QString::fromUtf8(n)}, {"Tip", 1},
                       {"IsInFactura", inFactura}, {"IsActiv", 1}});
    id = 1;
    for (const char* t : {"Client", "Furnizor", "Client si furnizor", "Persoana fizica"})
        insertDemoRow(con, "_TipPartener", {{"IDTipPartener", id++}, {"IsActiv", 1}, {"Tip", QString::fromUtf8(t)}});
    id = 1;
    for (const char* z : {"Vest", "Centru", "Bucuresti"})
        insertDemoRow(con, "_ZonaComerciala", {{"IdZonaComerciala", id++}, {"Nume", QString::fromUtf8(z)}});
    // The ids are written out here instead of counted, and start at 2.
    for (const auto& [gid, n, cont] : QList<std::tuple<int, const char*, const char*>>{
             {2, "Depozit marfa Arad", "371"}, {3, "Magazin Timisoara", "371"}})
        insertDemoRow(con, "_Gestiune",
                      {{"IdGestiune", gid}, {"Nume", QString::fromUtf8(n)}, {"SymbolCont", QString::fromUtf8(cont)}});

    // The warehouse's layout at the demo's own location: two sections, a
    // few cells, and a zone holding two of them.
    for (const auto& [sid, n] : QList<QPair<int, const char*>>{{1, "Medicamente"}, {2, "Cosmetice"}})
        insertDemoRow(con, "_Sectie", {{"IdSpatiu", 1}, {"IdSectie", sid}, {"Nume", QString::fromUtf8(n)}});
    // One number serves as the cell's id, its numeric name and its place in the order: A1 gets 1,
    // A3 gets 3 and B1 gets 4.
    int order = 1;
    for (const char* c : {"A1", "A2", "A3", "B1", "B2"}) {
        insertDemoRow(con, "_Celula",
                      {{"IdSpatiu", 1}, {"IdCelula", order}, {"NumeAlfa", QString::fromUtf8(c)}, {"NumeNum", order},
                       {"NrOrdine", order}});
        ++order;
    }
    // The zone names section 1, Medicamente, written above under the same location.
    insertDemoRow(con, "_Zona", {{"IdSpatiu", 1}, {"IdZona", 1}, {"Nume", QStringLiteral("Rafturi A")}, {"IdSectie", 1}});
    // Cells 1 and 2 are A1 and A2, by their places in the cell list; changing that list's order
    // would put other cells into the zone.
    for (int cell : {1, 2})
        insertDemoRow(con, "_ZonaXCelula", {{"IdSpatiu", 1}, {"IdCelula", cell}, {"IdSpatiuZona", 1}, {"IdZona", 1}});
}


// Makes the named counter give values above `last` from now on.
void counterAtLeast(Connection& con, const QString& name, qint64 last)
{
    // Both statements below use these values. With `last` 4, a stored 2 becomes 4, a stored 9
    // stays, and a missing counter is created at 4. Names are compared without regard to case in
    // both, so a counter spelled differently is not added twice.
    const pv::db::Params p = pv::db::params({{QStringLiteral("n"), name}, {QStringLiteral("v"), last}});
    // The condition on Valoare keeps a counter from going backwards, which would hand out ids
    // already in use. No row updated may mean a missing counter or one high enough, so the insert
    // makes its own check.
    con.execute(QStringLiteral("update _Counter set Valoare = :v where lower(Nume) = lower(:n) and Valoare < :v"), p);
    con.execute(QStringLiteral("insert into _Counter (Nume, Valoare) select :n, :v "
                               "where not exists (select 1 from _Counter where lower(Nume) = lower(:n))"),
                p);
}

// Currencies with a month of rates, the banks the company works with, the
// people of its sales and delivery, explanations and work categories.
void loadFinanceAndPersonsDemo(Connection& con)
{
    // Thirty days back, with the loop below running from 0 to 30 inclusive, gives 31 rates per
    // currency, the last one for today.
    const QDate start = QDate::currentDate().addDays(-30);
    const QList<std::tuple<int, const char*, const char*, double>> currencies = {
        {2, "EUR", "Euro", 4.9750}, {3, "USD", "Dolar american", 4.5820}, {4, "GBP", "Lira sterlina", 5.8130}};
    // The listed rate is stored as the customs rate and is also the middle value around which the
    // daily rates move.
    for (const auto& [id, nume, lung, rate] : currencies) {
        insertDemoRow(con, "_Valuta", {{"IdValuta", id}, {"Nume", QString::fromUtf8(nume)}, {"CursVamal", rate},
                                       {"NumeLung", QString::fromUtf8(lung)}});
        for (int day = 0; day <= 30; ++day) {
            // A rate that moves a little from day to day.
            const double r = rate * (1.0 + 0.001 * ((day * 7 + id) % 9 - 4));
            // The remainder minus 4 lies between -4 and 4, so a rate stays within 0.4% of the
            // listed one, and it is the same on every load for a given day number. Euro on day 2:
            // (14 + 2) % 9 - 4 = 3, so 4.9750 * 1.003 = 4.989925, stored as 4.9899 after rounding
            // to four decimals.
            const double rounded = qRound64(r * 10000) / 10000.0;
            insertDemoRow(con, "_CursValutar", {{"IdValuta", id}, {"Data", QDateTime(start.addDays(day), QTime())},
                                                {"Curs", rounded}, {"CursReevaluare", rounded}});
        }
    }
    // The currencies above use ids up to 4; a currency added later must get a higher one.
    counterAtLeast(con, QStringLiteral("Valuta"), 4);

    // `county` is a place in the county list of the nomenclatures, and is used as the city's id
    // too.
    struct Bank {
        const char* name;
        const char* code;
        int county;
        const char* address;
    };
    const Bank banks[] = {{"Banca Transilvania", "BTRL", 14, "Str. Calea Dorobantilor 30-36, Cluj-Napoca"},
                          {"BCR", "RNCB", 10, "Calea Victoriei 15, Bucuresti"},
                          {"BRD - Groupe Societe Generale", "BRDE", 10, "Bd. Ion Mihalache 1-7, Bucuresti"},
                          {"ING Bank", "INGB", 10, "Sos. Kiseleff 11-13, Bucuresti"},
                          {"Raiffeisen Bank", "RZBR", 10, "Calea Floreasca 246C, Bucuresti"},
                          {"CEC Bank", "CECE", 10, "Calea Victoriei 13, Bucuresti"}};
    int id = 1;
    for (const Bank& b : banks) {
        // The banks' addresses take 9501 to 9506, which leaves 9500 free for the company's own
        // seat below.
        const int adresa = 9500 + id;
        // The address is written before the bank that names it.
        insertDemoRow(con, "_Adresa", {{"IdAdresa", adresa}, {"IdTara", 2}, {"IdJudet", b.county}, {"IdOras", b.county},
                                       {"Adresa", QString::fromUtf8(b.address)}});
        insertDemoRow(con, "_Banca", {{"IdBanca", id}, {"IdAdresa", adresa}, {"IsActiv", 1},
                                      {"Nume", QString::fromUtf8(b.name)}, {"CodExport", QString::fromUtf8(b.code)}});
        ++id;
    }
    // The company's own seat, which its invoices and notes print (Arad, the
    // county of its sales depot).
    insertDemoRow(con, "_Adresa", {{"IdAdresa", 9500}, {"IdTara", 2}, {"IdJudet", 2}, {"IdOras", 2},
                                   {"Adresa", QStringLiteral("Bd. Revolutiei nr. 10")}});
    // Only an empty address is filled in, so a company that already has a seat keeps it. The
    // address row 9500 is written just before.
    con.execute(QStringLiteral("update _Firma set IdAdresa = 9500 where IdFirma = 1 and IdAdresa is null"));

    // The four numbers at the end are 0/1 flags stored as they are; a person may have several, as
    // 103 is both delivery agent and driver.
    struct Person {
        int id;
        const char* family;
        const char* first;
        int salesAgent, deliveryAgent, driver, storeKeeper;
    };
    const Person people[] = {{101, "Popescu", "Andrei", 1, 0, 0, 0},
                             {102, "Ionescu", "Maria", 1, 0, 0, 0},
                             {103, "Dumitru", "Vasile", 0, 1, 1, 0},
                             {104, "Stan", "Elena", 0, 0, 0, 1},
                             {105, "Georgescu", "Mihai", 0, 1, 0, 0}};
    for (const Person& p : people) {
        // The full name is put together with the family name first, "Popescu Andrei", while its
        // two parts are stored in their own columns as well.
        const QString family = QString::fromUtf8(p.family), first = QString::fromUtf8(p.first);
        insertDemoRow(con, "_Persoana", {{"IdPersoana", p.id}, {"Nume", QString(family + QLatin1Char(' ') + first)},
                                         {"NumeFamilie", family}, {"Prenume", first}, {"IsActiv", 1},
                                         {"NivAccesConta", 0}, {"IsAgentVanzari", p.salesAgent},
                                         {"IsAgentLivrari", p.deliveryAgent}, {"IsSofer", p.driver},
                                         {"IsGestionar", p.storeKeeper}, {"IsSalariat", 0}});
    }
    // 105 is the highest id in the list above; adding a person there means raising this number
    // too.
    counterAtLeast(con, QStringLiteral("Persoana"), 105);

    insertDemoRow(con, "_PunctPrintare", {{"IdSpatiu", 1}, {"IdPunctPrintare", 1}, {"IsActiv", 1},
                                          {"Nume", QStringLiteral("Imprimanta depozit")}});
    insertDemoRow(con, "_PunctPrintare", {{"IdSpatiu", 1}, {"IdPunctPrintare", 2}, {"IsActiv", 1},
                                          {"Nume", QStringLiteral("Imprimanta birou")}});
    counterAtLeast(con, QStringLiteral("PunctPrintare"), 2);

    id = 1;
    for (const char* e : {"Plata furnizor", "Incasare client", "Avans spre decontare", "Restituire avans"})
        insertDemoRow(con, "_Explicatie", {{"IdExplicatie", id++}, {"Denumire", QString::fromUtf8(e)}, {"IsActiv", 1},
                                           {"EsteDocFin", 1}});
    // The loop leaves `id` one past the last row used, so after four explanations it is 5 and the
    // counter gets 4.
    counterAtLeast(con, QStringLiteral("Explicatie"), id - 1);

    // Each entry is id, parent, name and path, with parent 0 for a root. The path lists the ids
    // from the root down to the entry itself, so 5 under 4 has "/4/5/". It is the same form that
    // spUpdatePathCategorii builds, and must agree with the parent given here.
    const QList<std::tuple<int, int, const char*, const char*>> works = {
        {1, 0, "Constructii", "/1/"}, {2, 1, "Zidarie", "/1/2/"}, {3, 1, "Tencuieli", "/1/3/"},
        {4, 0, "Instalatii", "/4/"},  {5, 4, "Instalatii sanitare", "/4/5/"}, {6, 4, "Instalatii electrice", "/4/6/"}};
    for (const auto& [cid, parent, nume, cale] : works)
        insertDemoRow(con, "_CategoriiLucrariFB", {{"IdCategoriiLucrariFB", cid}, {"IdParinte", parent},
                                                   {"Nume", QString::fromUtf8(nume)}, {"Cale", QString::fromUtf8(cale)}});
    counterAtLeast(con, QStringLiteral("_CategoriiLucrariFB"), 6);

    // Product types, keyed in the elements' range of the master data.
    int elem = 120900;
    // These keys, 120900 to 120904, are counted apart from the dictionary elements of the
    // nomenclatures, which end at 120134. The two ranges share one table and must not meet.
    for (const char* t : {"Marfa", "Materii prime", "Produse finite", "Servicii", "Obiecte de inventar"})
        insertDemoRow(con, "_ElemDictionar", {{"IdElemDic", elem++}, {"Nume", QString::fromUtf8(t)},
                                              {"IdDic", 1210}, {"IsActiv", 1}});
}

} // namespace

// Nothing is loaded or created by this call itself: the scripts, the demo and the procedures are
// passed on as functions to be called later. Only the list of references is built at once.
void RegisterMasterDataDatabase()
{
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("masterdata");
    side.scripts = [] {
        // The resources must be registered before they are listed: Qt does not register those
        // linked in from a static library by itself, and the scripts would then not be found under
        // the path.
        initMasterDataDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/masterdata"));
    };
    // The nomenclatures come first because the later loaders use their ids, such as country 2 and
    // county 14. The partners also point at them.
    side.loadDemo = [](Connection& con) {
        loadNomenclatureDemo(con);
        loadFinanceAndPersonsDemo(con);
        loadPartnerDemo(con);
        pv::masterdata::loadProductsDemo(con);
        // The administrator finds the master data's screens that stand in
        // no visible menu among the recent commands of the File menu.
        const QDateTime now = con.serverTime().addSecs(-3600);
        // Each command is stamped one minute after the one before, starting an hour before the
        // server's time. The distinct times give the entries a definite order, with acPersoana the
        // oldest and acProdus the newest, four minutes later.
        int minutes = 0;
        for (const auto& [command, caption] : QList<QPair<const char*, const char*>>{
                 {"acPersoana", "Persoane"},
                 {"acBanca", "Banci"},
                 {"acValuta", "Valuta"},
                 {"acTVA", "TVA"},
                 {"acProdus", "Nomenclator produs"}})
            con.execute(QStringLiteral("insert into _LatestMenus (IdPersoana, Meniu, Data, Caption) "
                                       "values (1, :Meniu, :Data, :Caption)"),
                        pv::db::params({{QStringLiteral("Meniu"), QString::fromLatin1(command)},
                                        {QStringLiteral("Data"), now.addSecs(60 * minutes++)},
                                        {QStringLiteral("Caption"), QString::fromLatin1(caption)}}));
    };
    side.references = MasterDataReferences();
    // Three groups of procedures are registered together: the general ones of the master data,
    // those of the products and those of the partners.
    side.registerProcedures = [] {
        RegisterMasterDataProcedures();
        pv::masterdata::registerProductProcedures();
        pv::masterdata::registerPartnerProcedures();
    };
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
