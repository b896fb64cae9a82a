#include "masterdata/database/MasterDataDatabase.h"

#include "database/Demo.h"
#include "database/SubsystemDatabase.h"
#include "masterdata/database/ProductProcedures.h"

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
    for (const auto& [id, v] : vat)
        insertDemoRow(con, "_TVA", {{"IdTVA", id}, {"Valoare", v.first}, {"IsActiv", v.second}});

    const QList<QPair<const char*, const char*>> countries = {
        {"Austria", "AT"}, {"Romania", "RO"}, {"Bulgaria", "BG"}, {"Germania", "DE"}, {"Ungaria", "HU"},
        {"Italia", "IT"},  {"Franta", "FR"},  {"Polonia", "PL"},  {"Republica Moldova", "MD"}};
    int idTara = 1;
    for (const auto& [nume, cod] : countries)
        insertDemoRow(con, "_Tara", {{"IdTara", idTara++}, {"Nume", QString::fromUtf8(nume)}, {"Cod", QString::fromUtf8(cod)}});

    // Elements of the dictionaries, keyed from 120100 up (the one counter
    // of the elements continues above them).
    int elem = 120100;
    auto element = [&](int idDic, const QString& nume, const QString& cod = QString()) {
        insertDemoRow(con, "_ElemDictionar",
                      {{"IdElemDic", elem}, {"Nume", nume}, {"IdDic", idDic}, {"IsActiv", 1},
                       {"Cod", cod.isEmpty() ? QVariant() : QVariant(cod)}});
        return elem++;
    };
    QMap<QString, int> region;
    for (const char* r : {"Nord-Est", "Sud-Est", "Sud-Muntenia", "Sud-Vest Oltenia", "Vest", "Nord-Vest", "Centru",
                          "Bucuresti-Ilfov"})
        region[QString::fromUtf8(r)] = element(1207, QString::fromUtf8(r));

    struct County {
        const char* name;
        const char* code;
        const char* region;
        const char* seat;
    };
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
        insertDemoRow(con, "_Oras", {{"IdOras", idJudet}, {"IdJudet", idJudet}, {"Nume", QString::fromUtf8(c.seat)}});
        ++idJudet;
    }

    for (const char* d : {"Paracetamolum", "Ibuprofenum", "Amoxicillinum", "Metforminum", "Omeprazolum"})
        element(1201, QString::fromUtf8(d));
    for (const char* p : {"Cutie", "Bax", "Palet", "Flacon", "Blister"})
        element(1202, QString::fromUtf8(p));
    for (const char* d : {"Contabilitate", "Vanzari", "Aprovizionare", "Logistica", "Resurse umane"})
        element(1203, QString::fromUtf8(d));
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
    for (const auto& [n, cod, taxa] : QList<std::tuple<const char*, const char*, double>>{
             {"Medicamente", "3004", 0}, {"Cosmetice", "3304", 6.5}, {"Dispozitive medicale", "9018", 2.7}})
        insertDemoRow(con, "_ClasaVamala",
                      {{"IdClasaVamala", id++}, {"Nume", QString::fromUtf8(n)}, {"CodVamal", QString::fromUtf8(cod)},
                       {"ProcTaxa", taxa}, {"ProcTaxaEUR", taxa}, {"ProcComisionVamal", 0}});
    id = 1;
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
    for (const auto& [gid, n, cont] : QList<std::tuple<int, const char*, const char*>>{
             {2, "Depozit marfa Arad", "371"}, {3, "Magazin Timisoara", "371"}})
        insertDemoRow(con, "_Gestiune",
                      {{"IdGestiune", gid}, {"Nume", QString::fromUtf8(n)}, {"SymbolCont", QString::fromUtf8(cont)}});

    // The warehouse's layout at the demo's own location: two sections, a
    // few cells, and a zone holding two of them.
    for (const auto& [sid, n] : QList<QPair<int, const char*>>{{1, "Medicamente"}, {2, "Cosmetice"}})
        insertDemoRow(con, "_Sectie", {{"IdSpatiu", 1}, {"IdSectie", sid}, {"Nume", QString::fromUtf8(n)}});
    int order = 1;
    for (const char* c : {"A1", "A2", "A3", "B1", "B2"}) {
        insertDemoRow(con, "_Celula",
                      {{"IdSpatiu", 1}, {"IdCelula", order}, {"NumeAlfa", QString::fromUtf8(c)}, {"NumeNum", order},
                       {"NrOrdine", order}});
        ++order;
    }
    insertDemoRow(con, "_Zona", {{"IdSpatiu", 1}, {"IdZona", 1}, {"Nume", QStringLiteral("Rafturi A")}, {"IdSectie", 1}});
    for (int cell : {1, 2})
        insertDemoRow(con, "_ZonaXCelula", {{"IdSpatiu", 1}, {"IdCelula", cell}, {"IdSpatiuZona", 1}, {"IdZona", 1}});
}

} // namespace

void RegisterMasterDataDatabase()
{
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("masterdata");
    side.scripts = [] {
        initMasterDataDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/masterdata"));
    };
    side.loadDemo = [](Connection& con) {
        loadNomenclatureDemo(con);
        pv::masterdata::loadProductsDemo(con);
    };
    side.registerProcedures = pv::masterdata::registerProductProcedures;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
