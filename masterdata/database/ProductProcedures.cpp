// Merging two products: every column the subsystems declare as naming a
// product moves from the source to the destination (MergeReferences.h),
// then the source is deleted.
#include "masterdata/database/ProductProcedures.h"

#include "database/Demo.h"
#include "masterdata/database/MergeReferences.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Procedures.h"

namespace pv::masterdata {

using namespace pv::db;

namespace {

// Moves the references first and deletes last, so that no row the subsystems declare still names
// the source when it goes. Every check comes before the first change, and a failed one leaves by
// DbError with nothing moved.
void doProdusMerge(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant source = call.in(QStringLiteral("@IdProdusSursa"));
    const QVariant destination = call.in(QStringLiteral("@IdProdusDestinatie"));
    // A null id has to stop here: toLongLong turns null into 0, so two nulls would pass for the
    // same product and a single one for product 0.
    if (source.isNull() || destination.isNull())
        throw DbError(QStringLiteral("Alegeti produsele sursa si destinatie!"));
    // With equal ids the delete below would remove the very product that had just received the
    // references. Comparing as numbers makes 5 and "5" the same id.
    if (source.toLongLong() == destination.toLongLong())
        throw DbError(QStringLiteral("Alegeti sursa diferita de destinatie!"));
    const Params p = params({{QStringLiteral("s"), source}, {QStringLiteral("d"), destination}});
    // The count must be 2, one for each product: with a missing destination the references would
    // be moved to an id that has no product.
    if (lockMasterRows(con, pv::database::MasterKind::Product, source, destination) != 2)
        throw DbError(QStringLiteral("Produsul sursa sau destinatie nu exista!"));
    moveMasterReferences(con, pv::database::MasterKind::Product, source, destination);
    con.execute(QStringLiteral("delete from _Produs where IdProdus = :s"), p);
}

} // namespace

void registerProductProcedures()
{
    ProcedureDef def;
    def.name = QStringLiteral("_DoProdusMerge");
    // The names must stay letter for letter those that doProdusMerge reads through call.in.
    def.params = {{QStringLiteral("@IdProdusSursa"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
                  {QStringLiteral("@IdProdusDestinatie"), FieldType::Integer, ParamDirection::Input, 0, QVariant()}};
    def.body = doProdusMerge;
    ProcedureRegistry::instance().add(def);
}

// Rows go in from the general to the particular: hierarchies, categories, products, then the rows
// that tie a product to categories, cells, stock and accounts. The ids are fixed numbers, and
// later blocks repeat them by value, so renumbering one table means following it through the
// others.
void loadProductsDemo(Connection& con)
{
    using pv::database::insertDemoRow;
    // One hierarchy of sale categories, two levels deep.
    insertDemoRow(con, "_IerarhieProduse", {{"IdIerarhieProduse", 1}, {"Nume", QStringLiteral("Grupe de vanzare")}});
    // The second hierarchy is flat and sorts the goods by maker, so each of the goods below stands
    // in both hierarchies at once.
    insertDemoRow(con, "_IerarhieProduse", {{"IdIerarhieProduse", 2}, {"Nume", QStringLiteral("Furnizori preferati")}});
    struct Category {
        int id;
        const char* name;
        int parent;
    };
    // A parent of 0 means a top category and is stored as null in IdParinte. Parents stand before
    // their children, and Family::category and the services' category 12 below refer to these ids.
    const Category categories[] = {
        {1, "Medicamente", 0},      {2, "Analgezice", 1},         {3, "Antibiotice", 1},
        {4, "Antidiabetice", 1},    {5, "Gastro-intestinale", 1}, {6, "Cosmetice", 0},
        {7, "Ingrijirea pielii", 6}, {8, "Ingrijirea parului", 6}, {9, "Dispozitive medicale", 0},
        {10, "Tensiometre", 9},     {11, "Consumabile", 9},       {12, "Servicii", 0},
    };
    for (const Category& c : categories)
        insertDemoRow(con, "_CategorieProduse",
                      {{"IdCategorieProduse", c.id}, {"Nume", QString::fromLatin1(c.name)}, {"IdIerarhieProduse", 1},
                       {"IdParinte", c.parent ? QVariant(c.parent) : QVariant()}});
    insertDemoRow(con, "_CategorieProduse",
                  {{"IdCategorieProduse", 13}, {"Nume", QStringLiteral("Import")}, {"IdIerarhieProduse", 2}});
    insertDemoRow(con, "_CategorieProduse",
                  {{"IdCategorieProduse", 14}, {"Nume", QStringLiteral("Intern")}, {"IdIerarhieProduse", 2}});

    // One line stands for 24 products: four forms, each from six makers. The loop reads all four
    // forms, so a shorter list would leave null pointers and names with a gap.
    struct Family {
        int category;
        const char* stem;
        const char* forms[4];
        int vat;
    };
    const Family families[] = {
        {2, "Paracetamol", {"500 mg cpr.", "1 g cpr.", "sirop 120 mg/5 ml", "supozitoare 250 mg"}, 2},
        {2, "Ibuprofen", {"200 mg cpr.", "400 mg cpr.", "suspensie 100 mg/5 ml", "gel 5%"}, 2},
        {3, "Amoxicilina", {"250 mg caps.", "500 mg caps.", "1 g cpr.", "suspensie 250 mg/5 ml"}, 2},
        {3, "Claritromicina", {"250 mg cpr.", "500 mg cpr.", "suspensie 125 mg/5 ml", "XL 500 mg"}, 2},
        {4, "Metformin", {"500 mg cpr.", "850 mg cpr.", "1000 mg cpr.", "XR 750 mg"}, 2},
        {5, "Omeprazol", {"10 mg caps.", "20 mg caps.", "40 mg caps.", "40 mg pulbere"}, 2},
        {7, "Crema hidratanta", {"50 ml", "100 ml", "tub 30 ml", "SPF 30 50 ml"}, 1},
        {7, "Lotiune de corp", {"200 ml", "400 ml", "sensitive 200 ml", "nutritiva 400 ml"}, 1},
        {8, "Sampon", {"200 ml", "400 ml", "antimatreata 200 ml", "copii 300 ml"}, 1},
        {10, "Tensiometru", {"de brat", "de incheietura", "cu manseta XL", "semiautomat"}, 1},
        {11, "Manusi examinare", {"S 100 buc.", "M 100 buc.", "L 100 buc.", "XL 100 buc."}, 1},
        {11, "Seringi", {"2 ml 100 buc.", "5 ml 100 buc.", "10 ml 100 buc.", "insulina 100 buc."}, 1},
    };
    // The loop bound 6 and the test maker == 5 depend on this list: the last maker, at index 5, is
    // the one filed under "Import".
    const char* const makers[] = {"Biofarm", "Zentiva", "Antibiotice Iasi", "Terapia", "Labormed", "Gedeon"};
    // Keys from 1000 up: small keys stay free for the tests' own rows.
    int id = 1000;
    // Twelve families by four forms by six makers give 288 products, with ids 1000 to 1287. The id
    // grows in the innermost loop, so it equals 1000 + 24 * family + 6 * form + maker: the first
    // Ibuprofen, family 1, is 1024.
    for (const Family& f : families)
        for (int form = 0; form < 4; ++form)
            for (int maker = 0; maker < 6; ++maker, ++id) {
                // The arg with three strings fills all the places in one pass, so the percent sign
                // in "gel 5%" stays plain text. The first name is "Paracetamol 500 mg cpr.
                // Biofarm".
                const QString name = QStringLiteral("%1 %2 %3")
                                         .arg(QString::fromLatin1(f.stem), QString::fromLatin1(f.forms[form]),
                                              QString::fromLatin1(makers[maker]));
                // Categories 1 to 5 are "Medicamente" and its children; a new medicine category
                // numbered above 12 would need this test changed.
                const bool medicine = f.category <= 5;
                // A few products are no longer sold: kept, shown inactive.
                const int status = id % 47 == 0 ? 0 : 1;
                // The code is the id padded to five digits: 1000 gives P01000. Prices repeat every
                // 40 ids, from 5.5 and 4.0 at id 1000 to 54.25 and 43.0 at id 1039, with the sale
                // price above the other throughout.
                insertDemoRow(con, "_Produs",
                              {{"IdProdus", id}, {"Nume", name}, {"CodProdus", QStringLiteral("P%1").arg(id, 5, 10, QLatin1Char('0'))},
                               {"IdTipProdus", -1001}, {"IdUV", -9912}, {"IdTVA", f.vat}, {"IsActiv", status},
                               {"IsMedicament", medicine ? 1 : 0}, {"IsSistatAchiz", 0},
                               {"PretVanzare", 5.5 + (id % 40) * 1.25}, {"PretRidicata", 4.0 + (id % 40)}});
                insertDemoRow(con, "_ProdXCategXIer",
                              {{"IdIerarhieProduse", 1}, {"IdProdus", id}, {"IdCategorieProduse", f.category}});
                // Product 1005, the first from maker 5, goes to category 13; 1000 to 1004 go to
                // 14.
                insertDemoRow(con, "_ProdXCategXIer",
                              {{"IdIerarhieProduse", 2}, {"IdProdus", id}, {"IdCategorieProduse", maker == 5 ? 13 : 14}});
                // Cells 1 to 5 are filled in turn: id 1000 goes to cell 1, 1004 to cell 5, 1005 to
                // cell 1 again.
                insertDemoRow(con, "_ProdXCelula", {{"IdProdus", id}, {"IdCelula", 1 + id % 5}});
                insertDemoRow(con, "_ProdusXGestiune", {{"IdProdus", id}, {"IdGestiune", 2}, {"SymbolCont", QStringLiteral("371")}});
                // Cont holds the symbol and the name joined by " - ", SymbolCont the symbol alone,
                // the same form that TFBOTipProdus::SetAccount writes.
                insertDemoRow(con, "_ProdusContare",
                              {{"IdProdus", id}, {"IdTipContare", -50001}, {"Cont", QStringLiteral("371 - Marfuri")},
                               {"SymbolCont", QStringLiteral("371")}});
                insertDemoRow(con, "_ProdusContare",
                              {{"IdProdus", id}, {"IdTipContare", -50002}, {"Cont", QStringLiteral("707 - Venituri din vanzarea marfurilor")},
                               {"SymbolCont", QStringLiteral("707")}});
            }
    // Services of the wholesaler: transport and handling.
    for (const char* s : {"Transport marfa", "Manipulare marfa", "Depozitare paleti"}) {
        // Services continue the numbering after the goods, 1288 to 1290, with codes S1288 to
        // S1290. They get no price, stock location or account rows, and belong only to the first
        // hierarchy.
        insertDemoRow(con, "_Produs",
                      {{"IdProdus", id}, {"Nume", QString::fromLatin1(s)}, {"CodProdus", QStringLiteral("S%1").arg(id)},
                       {"IdTipProdus", -1001}, {"IdUV", -9912}, {"IdTVA", 1}, {"IsActiv", 1}, {"IsServici", 1},
                       {"IsSistatAchiz", 0}});
        insertDemoRow(con, "_ProdXCategXIer", {{"IdIerarhieProduse", 1}, {"IdProdus", id}, {"IdCategorieProduse", 12}});
        insertDemoRow(con, "_ProdXCelula", {{"IdProdus", id}, {"IdCelula", 1}});
        // The id moves on only after the category and cell rows have used it.
        ++id;
    }
}

} // namespace pv::masterdata
