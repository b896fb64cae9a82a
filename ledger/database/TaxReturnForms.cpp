// The authority's file structures the returns are written in: for every
// form, its namespace and, per element, its attributes in the order the
// form lists them, whether each is required and whether it holds a number.
// Taken once from the authority's published schemas; a new form is a new
// table here (or, for the version after one kept here, its attributes
// marked in that table) and a period rule in its ...FormFor().
#include "ledger/database/TaxReturnForms.h"

#include <initializer_list>
#include <iterator>
#include <vector>

#include "platform/db/DbTypes.h"
#include "platform/format/XmlText.h"

namespace pv::ledger {

namespace {

// A form and the one that followed it list mostly the same attributes:
// the two are one table, each attribute marked with the versions that have
// it (both unless said), and each version's list is taken from it.
constexpr unsigned char Older = 1, Newer = 2;
// A row with three values belongs to both versions, so a table marks just the differences. An
// attribute whose kind changed between versions stands twice, once marked Older and once Newer, as
// prsAfiliat does in D394_declaratie394; leaving either row unmarked would write the attribute
// twice in one version.
struct VersionedAttribute {
    const char* name;
    bool required;
    bool number;
    // A bit mask: Older is 1, Newer is 2 and the default is 3, so testing it with `& version`
    // keeps an unmarked row for either one.
    unsigned char versions = Older | Newer;
};

// An element of such tables: its attributes are those of up to three
// tables in a row (a part that several forms share among them).
struct AttributeRun {
    // The defaults matter: a run slot that an element doesn't use stays at null and 0, and the
    // loop over its count then does nothing.
    const VersionedAttribute* attributes = nullptr;
    int count = 0;
};
struct VersionedElement {
    const char* name;
    AttributeRun runs[3];
};

// The bound N is deduced from the table itself, so the count follows the rows when one is added or
// removed. The run keeps a pointer to the table, which must therefore outlive it; the tables here
// are namespace constants.
template <std::size_t N>
constexpr AttributeRun run(const VersionedAttribute (&attributes)[N])
{
    return {attributes, int(N)};
}

// Takes the tables in the order their attributes must appear in the element, each with its own
// deduced size. With fewer than three tables the remaining runs keep their empty defaults; none,
// or more than three, stops the build.
template <std::size_t... N>
constexpr VersionedElement versioned(const char* name, const VersionedAttribute (&... attributes)[N])
{
    static_assert(sizeof...(N) >= 1 && sizeof...(N) <= 3);
    return {name, {run(attributes)...}};
}

// One version's elements taken from such a table.
class FormElements {
public:
    // Walks the elements and their runs in order and keeps the rows whose mask has the version's
    // bit, so the order of the rows in the tables becomes the order of the attributes in the file.
    template <std::size_t N>
    FormElements(const VersionedElement (&all)[N], unsigned char version)
    {
        m_lists.reserve(N);
        for (const VersionedElement& e : all) {
            std::vector<FormAttribute>& list = m_lists.emplace_back();
            for (const AttributeRun& r : e.runs)
                for (int i = 0; i < r.count; ++i)
                    if (r.attributes[i].versions & version)
                        list.push_back({r.attributes[i].name, r.attributes[i].required, r.attributes[i].number});
            // The pointer is taken once the list is complete: a later push_back could move its
            // buffer and leave m_elements pointing at freed memory.
            m_elements.push_back({e.name, list.data(), int(list.size())});
        }
    }
    // The pointer leads into this object, so whoever keeps it (the TaxReturnForm constants below)
    // needs the object to stay alive.
    const FormElement* data() const { return m_elements.data(); }
    int size() const { return int(m_elements.size()); }

private:
    // Owns the attributes that the entries of m_elements point to; the lists must not change once
    // the constructor has finished.
    std::vector<std::vector<FormAttribute>> m_lists;
    std::vector<FormElement> m_elements;
};

// prsAfiliat is a text in the older version and a number in the newer one. The difference shows
// when a caller gives no value: the older form would get an empty text, the newer one "0".
const VersionedAttribute D394_declaratie394[] = {
    {"luna", true, true},
    {"an", true, true},
    {"tip_D394", true, false},
    {"sistemTVA", true, true},
    {"op_efectuate", true, true},
    {"cui", true, false},
    {"caen", true, false},
    {"den", true, false},
    {"adresa", true, false},
    {"telefon", true, false},
    {"fax", false, false},
    {"mail", false, false},
    {"totalPlata_A", true, true},
    {"cifR", false, false},
    {"denR", true, false},
    {"functie_reprez", true, false},
    {"adresaR", true, false},
    {"telefonR", false, false},
    {"faxR", false, false},
    {"mailR", false, false},
    {"tip_intocmit", true, true},
    {"den_intocmit", true, false},
    {"cif_intocmit", true, true},
    {"calitate_intocmit", false, false},
    {"functie_intocmit", false, false},
    {"optiune", true, true},
    {"schimb_optiune", false, true},
    {"prsAfiliat", true, false, Older},
    {"prsAfiliat", true, true, Newer},
};
// d394File makes the names per rate by adding the rate to a stem, such as "tvaDed" and 21. A name
// not listed for the version is dropped without an error, so a new rate needs its attributes here
// as well as in D394FormRates. The required ones, such as tvaDedAI21, are written as 0 in the
// newer form when nothing was settled at that rate.
const VersionedAttribute D394_informatii[] = {
    {"nrCui1", true, true},
    {"nrCui2", true, true},
    {"nrCui3", true, true},
    {"nrCui4", true, true},
    {"nr_BF_i1", true, true},
    {"incasari_i1", true, true},
    {"incasari_i2", true, true},
    {"nrFacturi_terti", true, true},
    {"nrFacturi_benef", true, true},
    {"nrFacturi", true, true},
    {"nrFacturiL_PF", true, true},
    {"nrFacturiLS_PF", true, true},
    {"val_LS_PF", true, true},
    {"tvaDed24", false, true},
    {"tvaDed21", false, true, Newer},
    {"tvaDed11", false, true, Newer},
    {"tvaDed20", false, true},
    {"tvaDed19", false, true},
    {"tvaDed9", false, true},
    {"tvaDed5", false, true},
    {"tvaDedAI24", true, true},
    {"tvaDedAI21", true, true, Newer},
    {"tvaDedAI11", true, true, Newer},
    {"tvaDedAI20", true, true},
    {"tvaDedAI19", true, true},
    {"tvaDedAI9", true, true},
    {"tvaDedAI5", true, true},
    {"tvaCol24", false, true},
    {"tvaCol21", false, true, Newer},
    {"tvaCol11", false, true, Newer},
    {"tvaCol20", false, true},
    {"tvaCol19", false, true},
    {"tvaCol9", false, true},
    {"tvaCol5", false, true},
    {"incasari_ag", false, true},
    {"costuri_ag", false, true},
    {"marja_ag", false, true},
    {"tva_ag", false, true},
    {"pret_vanzare", false, true},
    {"pret_cumparare", false, true},
    {"marja_antic", false, true},
    {"tva_antic", false, true},
    {"solicit", true, true},
    {"achizitiiPE", false, true},
    {"achizitiiCR", false, true},
    {"achizitiiCB", false, true},
    {"achizitiiCI", false, true},
    {"achizitiiA", false, true},
    {"achizitiiB24", false, true},
    {"achizitiiB20", false, true},
    {"achizitiiB21", false, true, Newer},
    {"achizitiiB11", false, true, Newer},
    {"achizitiiB19", false, true},
    {"achizitiiB9", false, true},
    {"achizitiiB5", false, true},
    {"achizitiiS24", false, true},
    {"achizitiiS21", false, true, Newer},
    {"achizitiiS11", false, true, Newer},
    {"achizitiiS20", false, true},
    {"achizitiiS19", false, true},
    {"achizitiiS9", false, true},
    {"achizitiiS5", false, true},
    {"importB", false, true},
    {"acINecorp", false, true},
    {"livrariBI", false, true},
    {"BUN24", false, true},
    {"BUN21", false, true, Newer},
    {"BUN11", false, true, Newer},
    {"BUN20", false, true},
    {"BUN19", false, true},
    {"BUN9", false, true},
    {"BUN5", false, true},
    {"valoareScutit", false, true},
    {"BunTI", false, true},
    {"Prest24", false, true},
    {"Prest21", false, true, Newer},
    {"Prest11", false, true, Newer},
    {"Prest20", false, true},
    {"Prest19", false, true},
    {"Prest9", false, true},
    {"Prest5", false, true},
    {"PrestScutit", false, true},
    {"LIntra", false, true},
    {"PrestIntra", false, true},
    {"Export", false, true},
    {"livINecorp", false, true},
    {"efectuat", false, true},
};
// The names end in the operation's kind, which d394File adds to "facturi", "baza" and "tva". For
// kind AS it also sets tvaAS, which is not in this list, so the writer leaves that value out.
const VersionedAttribute D394_rezumat1[] = {
    {"tip_partener", true, true},
    {"cota", true, true},
    {"facturiL", false, true},
    {"bazaL", false, true},
    {"tvaL", false, true},
    {"facturiLS", false, true},
    {"bazaLS", false, true},
    {"facturiA", false, true},
    {"bazaA", false, true},
    {"tvaA", false, true},
    {"facturiAI", false, true},
    {"bazaAI", false, true},
    {"tvaAI", false, true},
    {"facturiAS", false, true},
    {"bazaAS", false, true},
    {"facturiV", false, true},
    {"bazaV", false, true},
    {"facturiC", false, true},
    {"bazaC", false, true},
    {"tvaC", false, true},
    {"facturiN", false, true},
    {"document_N", false, true},
    {"bazaN", false, true},
};
const VersionedAttribute D394_detaliu[] = {
    {"bun", true, true},
    {"nrLivV", false, true},
    {"bazaLivV", false, true},
    {"nrAchizC", false, true},
    {"bazaAchizC", false, true},
    {"tvaAchizC", false, true},
    {"nrN", false, true},
    {"valN", false, true},
};
// Most cells are required, so a rate that has nothing but cash-register sales still gets
// bazaL="0", tvaL="0" and the rest beside its own figures.
const VersionedAttribute D394_rezumat2[] = {
    {"cota", false, true},
    {"bazaFSLcod", true, true},
    {"TVAFSLcod", true, true},
    {"bazaFSL", true, true},
    {"TVAFSL", true, true},
    {"bazaFSA", true, true},
    {"TVAFSA", true, true},
    {"bazaFSAI", true, true},
    {"TVAFSAI", true, true},
    {"bazaBFAI", true, true},
    {"TVABFAI", true, true},
    {"nrFacturiL", true, true},
    {"bazaL", true, true},
    {"tvaL", true, true},
    {"nrFacturiA", true, true},
    {"bazaA", true, true},
    {"tvaA", true, true},
    {"nrFacturiAI", true, true},
    {"bazaAI", true, true},
    {"tvaAI", true, true},
    {"baza_incasari_i1", false, true},
    {"tva_incasari_i1", false, true},
    {"baza_incasari_i2", false, true},
    {"tva_incasari_i2", false, true},
    {"bazaL_PF", true, true},
    {"tvaL_PF", true, true},
};
// nrI is a required text, not a number: without a value it would be written empty, not as 0.
const VersionedAttribute D394_serieFacturi[] = {
    {"tip", true, true},
    {"serieI", false, false},
    {"nrI", true, false},
    {"nrF", false, false},
    {"den", false, false},
    {"cui", false, false},
};
const VersionedAttribute D394_lista[] = {
    {"caen", true, true},
    {"cota", true, true},
    {"operat", true, true},
    {"valoare", true, true},
    {"tva", true, true},
};
// The amounts are optional: d394File gives a cancelled or reversed invoice its kind, series and
// number, and no amount attribute appears.
const VersionedAttribute D394_facturi[] = {
    {"tip_factura", true, true},
    {"serie", false, false},
    {"nr", true, false},
    {"baza24", false, true},
    {"baza21", false, true, Newer},
    {"baza11", false, true, Newer},
    {"baza20", false, true},
    {"baza19", false, true},
    {"baza9", false, true},
    {"baza5", false, true},
    {"tva5", false, true},
    {"tva19", false, true},
    {"tva9", false, true},
    {"tva20", false, true},
    {"tva21", false, true, Newer},
    {"tva11", false, true, Newer},
    {"tva24", false, true},
};
// tva is optional because a supply under reverse charge (kind V) states none: d394File sets no
// value for it and the attribute is absent, where a required one would say 0.
const VersionedAttribute D394_op1[] = {
    {"tip", true, false},
    {"tip_partener", true, true},
    {"cota", true, true},
    {"cuiP", false, false},
    {"denP", true, false},
    {"taraP", false, false},
    {"locP", false, false},
    {"judP", false, false},
    {"strP", false, false},
    {"nrP", false, false},
    {"blP", false, false},
    {"apP", false, false},
    {"detP", false, false},
    {"tip_document", false, true},
    {"nrFact", true, true},
    {"baza", true, true},
    {"tva", false, true},
};
const VersionedAttribute D394_op11[] = {
    {"nrFactPR", true, true},
    {"codPR", true, false},
    {"bazaPR", true, true},
    {"tvaPR", false, true},
};
// d394File sets the base and VAT of 5, 9, 11, 19, 20 and 21 % whatever the form; for the older
// version the 11 and 21 % values fall away here. nrAMEF and nrBF are optional since they are given
// for kind I1 alone.
const VersionedAttribute D394_op2[] = {
    {"tip_op2", true, false},
    {"luna", true, true},
    {"nrAMEF", false, true},
    {"nrBF", false, true},
    {"total", true, true},
    {"baza20", true, true},
    {"baza9", true, true},
    {"baza5", true, true},
    {"TVA20", true, true},
    {"TVA9", true, true},
    {"TVA5", true, true},
    {"baza19", true, true},
    {"TVA19", true, true},
    {"baza21", true, true, Newer},
    {"TVA21", true, true, Newer},
    {"baza11", true, true, Newer},
    {"TVA11", true, true, Newer},
};
// Elements are looked up by name, so their order here doesn't set their order in the file, and
// nesting is not recorded either: detaliu stands inside rezumat1, and op11 inside op1, through the
// begin() and end() calls of d394File.
const VersionedElement D394_elements[] = {
    versioned("declaratie394", D394_declaratie394),
    versioned("informatii", D394_informatii),
    versioned("rezumat1", D394_rezumat1),
    versioned("detaliu", D394_detaliu),
    versioned("rezumat2", D394_rezumat2),
    versioned("serieFacturi", D394_serieFacturi),
    versioned("lista", D394_lista),
    versioned("facturi", D394_facturi),
    versioned("op1", D394_op1),
    versioned("op11", D394_op11),
    versioned("op2", D394_op2),
};
// Built when the program starts, from the tables above. Objects of one source file are initialised
// in the order they are defined, so these must stay below their tables and above the TaxReturnForm
// constants that read them.
const FormElements D394v3_elements(D394_elements, Older);
const FormElements D394v5_elements(D394_elements, Newer);

// The one who signs and the company, as the D300 and the D390 list them.
const VersionedAttribute Declarant[] = {
    {"nume_declar", true, false},
    {"prenume_declar", true, false},
    {"functie_declar", true, false},
    {"cui", true, false},
    {"den", true, false},
    {"adresa", true, false},
    {"telefon", false, false},
    {"fax", false, false},
    {"mail", false, false},
};

// The root's attributes are in two tables because the Declarant block comes between them in the
// form's order. depusReprezentant is set by d300File for any period and dropped when the form is
// the older one.
const VersionedAttribute D300_declaratie300[] = {
    {"luna", true, true},
    {"an", true, true},
    {"depusReprezentant", true, true, Newer},
    {"bifa_interne", true, true},
    {"temei", true, true},
};
// d300File matches the columns of _C_Declaratia300_Detail to these names without regard to case. A
// column with a figure other than 0 and no name in the period's version stops the file: R24_1 =
// 500 is written by the older form and refused by the newer one, while R24_1 = 0 is simply left
// out. The rows follow the form's order, not the numbers: R43_2 and R44_2 come before R26_1.
const VersionedAttribute D300_declaratie300_cells[] = {
    {"banca", true, false},
    {"cont", true, false},
    {"caen", true, false},
    {"tip_decont", true, false},
    {"pro_rata", true, true},
    {"bifa_cereale", true, false},
    {"bifa_mob", true, false},
    {"bifa_disp", true, false},
    {"bifa_cons", true, false},
    {"solicit_ramb", true, false},
    {"nr_evid", true, true},
    {"totalPlata_A", true, true},
    {"R1_1", false, true},
    {"R2_1", false, true},
    {"R3_1", false, true},
    {"R3_1_1", false, true},
    {"R4_1", false, true},
    {"R5_1", false, true},
    {"R5_2", false, true},
    {"R5_1_1", false, true},
    {"R5_1_2", false, true},
    {"R6_1", false, true},
    {"R6_2", false, true},
    {"R7_1", false, true},
    {"R7_2", false, true},
    {"R7_1_1", false, true},
    {"R7_1_2", false, true},
    {"R8_1", false, true},
    {"R8_2", false, true},
    {"R9_1", false, true},
    {"R9_2", false, true},
    {"R10_1", false, true},
    {"R10_2", false, true},
    {"R11_1", false, true},
    {"R11_2", false, true},
    {"R12_1", false, true},
    {"R12_2", false, true},
    {"R12_1_1", false, true},
    {"R12_1_2", false, true},
    {"R12_2_1", false, true},
    {"R12_2_2", false, true},
    {"R12_3_1", false, true, Older},
    {"R12_3_2", false, true, Older},
    {"R13_1", false, true},
    {"R14_1", false, true},
    {"R15_1", false, true},
    {"R16_1", false, true},
    {"R16_2", false, true},
    {"R17_1", false, true},
    {"R17_2", false, true},
    {"R18_1", false, true},
    {"R18_2", false, true},
    {"R18_1_1", false, true},
    {"R18_1_2", false, true},
    {"R19_1", false, true},
    {"R19_2", false, true},
    {"R20_1", false, true},
    {"R20_2", false, true},
    {"R20_1_1", false, true},
    {"R20_1_2", false, true},
    {"R21_1", false, true},
    {"R21_2", false, true},
    {"R22_1", false, true},
    {"R22_2", false, true},
    {"R23_1", false, true},
    {"R23_2", false, true},
    {"R24_1", false, true, Older},
    {"R24_2", false, true, Older},
    {"R25_1", false, true},
    {"R25_2", false, true},
    {"R25_1_1", false, true},
    {"R25_1_2", false, true},
    {"R25_2_1", false, true},
    {"R25_2_2", false, true},
    {"R25_3_1", false, true, Older},
    {"R25_3_2", false, true, Older},
    {"R43_2", false, true},
    {"R44_2", false, true},
    {"R26_1", false, true},
    {"R26_1_1", false, true},
    {"R27_1", false, true},
    {"R27_2", false, true},
    {"R28_2", false, true},
    {"R29_2", false, true},
    {"R30_1", false, true},
    {"R30_2", false, true},
    {"R31_2", false, true},
    {"R32_2", false, true},
    {"R33_2", false, true},
    {"R34_2", false, true},
    {"R35_2", false, true},
    {"R36_2", false, true},
    {"R37_2", false, true},
    {"R38_2", false, true},
    {"R39_2", false, true},
    {"R40_2", false, true},
    {"R41_2", false, true},
    {"R42_2", false, true},
    {"nr_facturi", false, true},
    {"baza", false, true},
    {"tva", false, true},
    {"nr_facturi_primite", false, true},
    {"baza_primite", false, true},
    {"tva_primite", false, true},
    {"valoare_a", false, true},
    {"valoare_a1", false, true},
    {"tva_a", false, true},
    {"tva_a1", false, true},
    {"valoare_b", false, true},
    {"valoare_b1", false, true},
    {"tva_b", false, true},
    {"tva_b1", false, true},
    {"nr_fact_emise", false, true},
    {"total_baza", false, true},
    {"total_tva", false, true},
    {"cuiSuccesor", false, false},
    {"R64_1", false, true},
    {"R64_2", false, true},
    {"R65_1", false, true},
    {"R65_2", false, true},
    {"total_precedent", false, true},
    {"total_curent", false, true},
};
// Uses all three runs: luna to temei, then nume_declar to mail, then banca to total_curent.
// Another shared block would need a larger runs array and a wider static_assert.
const VersionedElement D300_elements[] = {
    versioned("declaratie300", D300_declaratie300, Declarant, D300_declaratie300_cells)};
const FormElements D300v6_elements(D300_elements, Older);
const FormElements D300v12_elements(D300_elements, Newer);

const VersionedAttribute D390_declaratie390[] = {
    {"luna", true, true},
    {"an", true, true},
    {"d_rec", true, true},
};
// A table of its own because totalPlata_A comes after the Declarant block in this form.
const VersionedAttribute D390_declaratie390_total[] = {
    {"totalPlata_A", true, true},
};
const VersionedAttribute D390_rezumat[] = {
    {"nr_pag", true, true},
    {"nrOPI", true, true},
    {"bazaL", true, true},
    {"bazaT", true, true},
    {"bazaA", true, true},
    {"bazaP", true, true},
    {"bazaS", true, true},
    {"bazaR", true, true},
    {"total_baza", true, true},
};
// The second country and code and the reason are optional; d390File sets them just when the row
// has them, so they are absent rather than empty.
const VersionedAttribute D390_cos[] = {
    {"tip", true, false},
    {"tara_m1", true, false},
    {"cod_m1", true, false},
    {"motiv", false, true},
    {"tara_m2", false, false},
    {"cod_m2", false, false},
};
const VersionedAttribute D390_operatie[] = {
    {"tip", true, false},
    {"tara", true, false},
    {"codO", false, false},
    {"denO", true, false},
    {"baza", true, true},
};
const VersionedElement D390_elements[] = {
    versioned("declaratie390", D390_declaratie390, Declarant, D390_declaratie390_total),
    versioned("rezumat", D390_rezumat),
    versioned("cos", D390_cos),
    versioned("operatie", D390_operatie),
};
// No attribute of the D390 tables is marked, so either version bit gives the same full list.
const FormElements D390v3_elements(D390_elements, Older);

// The address of this object also serves as its identity: D394FormRates and the D394FormFor that
// takes rates compare forms by address, so a form must be passed on by reference and never copied.
const TaxReturnForm D394v5 = {
    "declaratie394", "mfp:anaf:dgti:d394:declaratie:v5", D394v5_elements.data(), D394v5_elements.size()};
const TaxReturnForm D300v12 = {
    "declaratie300", "mfp:anaf:dgti:d300:declaratie:v12", D300v12_elements.data(), D300v12_elements.size()};
const TaxReturnForm D390v3 = {
    "declaratie390", "mfp:anaf:dgti:d390:declaratie:v3", D390v3_elements.data(), D390v3_elements.size()};
const TaxReturnForm D394v3 = {
    "declaratie394", "mfp:anaf:dgti:d394:declaratie:v3", D394v3_elements.data(), D394v3_elements.size()};
const TaxReturnForm D300v6 = {
    "declaratie300", "mfp:anaf:dgti:d300:declaratie:v6", D300v6_elements.data(), D300v6_elements.size()};

} // namespace

// A linear search with an exact, case-sensitive match. The null result is part of the contract:
// FormXmlWriter uses it to skip elements the form doesn't have.
const FormElement* TaxReturnForm::element(const char* name) const
{
    for (int i = 0; i < count; ++i)
        if (qstrcmp(elements[i].name, name) == 0)
            return &elements[i];
    return nullptr;
}

namespace {

// A return's forms by the first period each is for, the newest first.
struct FormPeriod {
    // The first period start the form is used for. It is compared with the start of the return's
    // period, not with the day of filing.
    QDate from;
    const TaxReturnForm* form;
};

// Returns the first entry whose day is not after `start`, so the list must run from newest to
// oldest; in the other order the oldest form would catch every later period. For the D394, 1 July
// 2025 is before 1 August 2025 but after 1 September 2020 and gets v3; a start before September
// 2020 matches nothing and throws.
const TaxReturnForm& formFor(const char* kind, std::initializer_list<FormPeriod> periods, const QDate& start)
{
    for (const FormPeriod& p : periods)
        if (start >= p.from)
            return *p.form;
    throw pv::db::DbError(QStringLiteral("Nu exista formular %1 pentru perioada care incepe la %2")
                              .arg(QLatin1String(kind), start.toString(QStringLiteral("dd/MM/yyyy"))));
}

} // namespace

// Looks at the start alone: a quarter from 1 July 2025 gets v3 even if its August invoices bear 21
// %. The overload that takes the rates settles that case.
const TaxReturnForm& D394FormFor(const QDate& start)
{
    // The form of September 2025 is the first with the rates of 21 and 11 %,
    // in force from August 2025: the return of August (filed in September)
    // is written in it, as an older form could not state its invoices.
    return formFor("D394", {{QDate(2025, 8, 1), &D394v5}, {QDate(2020, 9, 1), &D394v3}}, start);
}

// Whatever is not D394v5 gets the list of 2020, so a further form needs its own branch here. 0 is
// in both lists, so operations without VAT never decide the form.
QList<int> D394FormRates(const TaxReturnForm& form)
{
    // The forms' lists of rates (Int_coteTVASType): the form of September
    // 2025 added 21 and 11 % to those of 2020.
    if (&form == &D394v5)
        return {0, 5, 9, 11, 19, 20, 21, 24};
    return {0, 5, 9, 19, 20, 24};
}

// For the quarter from 1 July 2025 with rates 19 and 21, v3 lacks 21; the walk reaches 1 August,
// where v5 knows both, and returns it. With 19 alone v3 is kept, though v5 would do as well.
const TaxReturnForm& D394FormFor(const QDate& start, const QDate& end, const QList<int>& rates)
{
    // `rates` may hold repeats, since d394File adds one per operation. An empty list counts as
    // stated, so a return without operations gets the form of its start.
    const auto statesAll = [&rates](const TaxReturnForm& form) {
        const QList<int> known = D394FormRates(form);
        for (int r : rates)
            if (!known.contains(r))
                return false;
        return true;
    };
    // Throws by itself when no form covers the start, before any rate is looked at.
    const TaxReturnForm& first = D394FormFor(start);
    if (statesAll(first))
        return first;
    // A later form in force within the period.
    for (QDate day = start.addDays(1); day <= end; day = day.addDays(1)) {
        // Going day by day finds a change of form on any date without repeating here the dates
        // kept in the other overload.
        const TaxReturnForm& later = D394FormFor(day);
        // Days still under the first form are passed over, as that form has already failed the
        // test.
        if (&later != &first && statesAll(later))
            return later;
    }
    QList<int> unknown;
    // The message is measured against the form at the period's end. When the period isn't
    // reversed, that form has failed statesAll above, so at least one rate is found to name.
    const QList<int> known = D394FormRates(D394FormFor(end));
    for (int r : rates)
        if (!known.contains(r) && !unknown.contains(r))
            unknown << r;
    QStringList names;
    for (int r : unknown)
        names << QStringLiteral("%1 %").arg(r);
    throw pv::db::DbError(QStringLiteral("Declaratia 394 a perioadei %1 - %2 nu poate fi scrisa: cota de TVA %3 (atributul cota) "
                                         "nu exista in niciun formular al perioadei")
                              .arg(start.toString(QStringLiteral("dd/MM/yyyy")), end.toString(QStringLiteral("dd/MM/yyyy")),
                                   names.join(QStringLiteral(", "))));
}

// A return of December 2025 still has the 5 % rows of v6; from January 2026 it is written in v12,
// which lacks them.
const TaxReturnForm& D300FormFor(const QDate& start)
{
    return formFor("D300", {{QDate(2026, 1, 1), &D300v12}, {QDate(2019, 8, 1), &D300v6}}, start);
}

// A single form is known: a period that starts before 2021 throws.
const TaxReturnForm& D390FormFor(const QDate& start) { return formFor("D390", {{QDate(2021, 1, 1), &D390v3}}, start); }

namespace {

// A text as a message can show it: every character XML cannot carry named
// ("Gama<U+0001> SA").
QString shownText(QString text)
{
    // Replaces one character per pass and searches again, until none is found. It changes its own
    // copy of the text, so the caller's value is untouched.
    while (const auto bad = pv::fmt::XmlForbiddenChar(text))
        text.replace(bad->position, 1, QLatin1Char('<') + pv::fmt::XmlCharName(bad->code) + QLatin1Char('>'));
    return text;
}

} // namespace

// Also called directly by doDeclaratie100, which builds its lines without FormXmlWriter.
QString XmlAttributeText(const QString& value, const QString& record, const QString& attribute)
{
    if (pv::fmt::XmlForbiddenChar(value)) {
        // The record often contains the very text that is refused, such as a partner's name, so it
        // goes through shownText too. With a field the place reads like "Partenerul Alfa SRL,
        // campul denP"; the comma is left out when there is no record.
        QString where = shownText(record);
        if (!attribute.isEmpty())
            where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("campul %1").arg(attribute);
        throw pv::db::DbError(pv::fmt::XmlForbiddenCharMessage(value, where)
            + QStringLiteral(" (textul \"%1\"). Corectati textul si scrieti din nou declaratia.")
                  .arg(shownText(value)));
    }
    return pv::fmt::XmlEscaped(value);
}

// Keeps a reference, so the form must outlive the writer; those returned by the FormFor functions
// last as long as the program.
FormXmlWriter::FormXmlWriter(const TaxReturnForm& form) : m_form(form) {}

// Goes through the form's list, not through `values`: this gives the form's order, and a value
// whose name the form lacks is never looked at, without an error.
QString FormXmlWriter::attributes(const FormElement& e, const FormValues& values, const QString& record) const
{
    QString out;
    for (int i = 0; i < e.count; ++i) {
        const FormAttribute& a = e.attributes[i];
        const QString name = QLatin1String(a.name);
        auto it = values.constFind(name);
        QString value;
        // A null string counts as no value, but an empty one that isn't null is written, even for
        // an optional attribute. That is why callers leave an optional key unset instead of
        // setting it to "". A required text without a value falls through both branches and is
        // written as name="".
        if (it != values.constEnd() && !it->isNull())
            value = *it;
        else if (!a.required)
            continue;
        else if (a.number)
            value = QStringLiteral("0");
        // The leading space lets the callers put this text straight after the element's name, and
        // an element without attributes gets no stray blank.
        out +=
            QLatin1Char(' ') + name + QStringLiteral("=\"") + XmlAttributeText(value, record, name) + QLatin1Char('"');
    }
    return out;
}

// Must be called once and before any other element, since the lines are kept in the order of the
// calls.
void FormXmlWriter::open(const FormValues& values, const QString& record)
{
    // The declaration has to be a line of its own: inXdpPackage drops exactly the first line when
    // it wraps the file.
    m_lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The result is used without a null check, so a form's element table must contain an element
    // named as its root.
    const FormElement* root = m_form.element(m_form.root);
    // The arguments go into one arg() call, which fills the places at once; in chained calls a
    // "%2" inside a partner's name or an address would be taken for a place to fill.
    m_lines << QStringLiteral("<%1 xmlns=\"%2\"%3>")
                   .arg(QLatin1String(m_form.root), QLatin1String(m_form.ns), attributes(*root, values, record));
    // From here until a child is written the root's start tag is the last line, which finish()
    // relies on.
    m_rootOnly = true;
}

void FormXmlWriter::element(const char* name, const FormValues& values, const QString& record)
{
    if (const FormElement* e = m_form.element(name)) {
        m_lines << QStringLiteral("<%1%2/>").arg(QLatin1String(name), attributes(*e, values, record));
        // Set inside the condition: an element the form lacks adds no line, and the root can still
        // be closed as empty.
        m_rootOnly = false;
    }
}

// The writer keeps no record of what is open, so the caller must match each begin() with an end()
// of the same name, in nested order.
void FormXmlWriter::begin(const char* name, const FormValues& values, const QString& record)
{
    if (const FormElement* e = m_form.element(name)) {
        m_lines << QStringLiteral("<%1%2>").arg(QLatin1String(name), attributes(*e, values, record));
        m_rootOnly = false;
    }
}

void FormXmlWriter::end(const char* name)
{
    // The same test as in begin(), so an element that was left out gets no closing tag either.
    if (m_form.element(name))
        m_lines << QStringLiteral("</%1>").arg(QLatin1String(name));
}

// To be called once, after the last element: it changes the stored lines, by closing the root's
// start tag or by adding its end tag.
QStringList FormXmlWriter::finish()
{
    // The case of the D300, whose file is made with open() and finish() alone. A closing tag on a
    // line of its own would put a line end inside the root.
    if (m_rootOnly) {
        // "<root ...>" becomes "<root .../>".
        QString& open = m_lines.last();
        // The start tag ends in ">", so the slash goes in at size - 1, just before it.
        open.insert(open.size() - 1, QLatin1Char('/'));
        m_rootOnly = false;
    } else {
        m_lines << QStringLiteral("</%1>").arg(QLatin1String(m_form.root));
    }
    return m_lines;
}

} // namespace pv::ledger
