/*
 * Registers the master data business objects and screens by class name. A type with C++ code of
 * its own goes through RegisterClass, while RegisterKind and RegisterKinds add further names that
 * reuse an existing class. RegisterMasterDataClasses is the entry point: it runs the framework and
 * database registrations, makes the embedded resources available, and then registers the classes,
 * leaving a large group of them to RegisterMasterDataRestClasses.
 */
#include "masterdata/MasterDataClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FPartener.h"
#include "masterdata/partners/FPartnerRegisterCheck.h"
#include "masterdata/partners/PartnerChecks.h"
#include "masterdata/attributes/BOParametriiAtribute.h"
#include "masterdata/attributes/FParametriiAtribute.h"
#include "masterdata/finance/BOTipProdus.h"
#include "masterdata/finance/FTipProdus.h"
#include "masterdata/finance/BOValuta.h"
#include "masterdata/persons/BOBanca.h"
#include "masterdata/persons/FBanca.h"
#include "masterdata/persons/BOPersoana.h"
#include "masterdata/persons/FPersoana.h"
#include "masterdata/medex/BOMedex.h"
#include "masterdata/medex/FMedex.h"
#include "masterdata/routes/BORutaLivrare.h"
#include "masterdata/series/BOSeriiAviz.h"
#include "masterdata/series/BOSeriiChitante.h"
#include "masterdata/series/FSeriiAvize.h"
#include "masterdata/series/FSeriiChitante.h"
#include "masterdata/works/BOCategoriiLucrari.h"
#include "masterdata/works/FCategoriiLucrari.h"
#include "masterdata/hierarchies/BOIerarhiiCategorii.h"
#include "masterdata/nomenclatures/BOGestiune.h"
#include "masterdata/nomenclatures/FGestiune.h"
#include "masterdata/hierarchies/FIerarhiiCategorii.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "masterdata/storage/BOZonaDeposit.h"
#include "masterdata/common/BONomenclatorDetaliu.h"
#include "masterdata/common/FNomenclatorDetaliu.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initMasterDataResources() { Q_INIT_RESOURCE(masterdata_bo); }

namespace pv {

namespace {

// The nomenclatures: each a kind of the family's business object and a
// kind of the list screen, differing only in their resources.
const QStringList ElementNomenclatures = {"DCI", "Impachetari", "Departament", "ModLivrare",
                                          "ModPlata", "CauzaPV", "Regiune"};
// These differ from the list above in their business object: they are kinds of TFBONomenclator,
// the others of TFBONomenclatorElem. The screens of both lists are kinds of TFFMaster. A name
// added to either list gets a business object and a screen, so it needs resources for both.
const QStringList TableNomenclatures = {"TVA",  "TipPunctLucru", "Vehicule", "ClasaVamala",    "Rezolutie",
                                        "Tara", "Judet",         "Oras",     "ZoneComerciale", "TipPartener",
                                        "Sectie",        "Celula",        "PuncteVamale"};

// Puts Prefix before each name and keeps the order: "TFBO" with {"TVA", "Tara"} gives {"TFBOTVA",
// "TFBOTara"}. An empty list gives an empty list.
QStringList Prefixed(const QString& Prefix, const QStringList& Names)
{
    QStringList out;
    for (const QString& n : Names)
        out << Prefix + n;
    return out;
}

} // namespace

// Currencies, banks and persons, explanations, routes, attributes, document
// series and work categories.
static void RegisterMasterDataRestClasses()
{
    // Registered ahead of the RegisterKinds call below that names it as the base; the other bases
    // registered in this file also come before their kinds.
    RegisterClass<TFBONomenclatorDetaliu>();
    RegisterClass<TFBOValuta>();
    RegisterClass<TFBOBanca>();
    RegisterClass<TFFBanca>();
    RegisterClass<TFFPersoana>();
    RegisterClass<TFBOPersoana>();
    RegisterClass<TFBOCategoriiLucrari>();
    RegisterClass<TFBOSeriiAviz>();
    // Has no class of its own: the name runs the code of TFBOSeriiAviz. Its screen,
    // TFFSeriiFacturi, is paired with TFFSeriiAvize in the same way further down.
    RegisterKind(QStringLiteral("TFBOSeriiFactura"), QStringLiteral("TFBOSeriiAviz"));
    RegisterClass<TFBOSeriiChitante>();
    RegisterClass<TFBOParametriiAtribute>();
    RegisterClass<TFBORutaLivrare>();
    RegisterClass<TFBOMedex>();
    RegisterClass<TFFMedex>();
    RegisterClass<TFBOTipProdus>();
    RegisterClass<TFFSeriiAvize>();
    RegisterClass<TFFCategoriiLucrari>();
    RegisterClass<TFFSeriiChitante>();
    RegisterClass<TFFParametriiAtribute>();
    RegisterKind(QStringLiteral("TFFSeriiFacturi"), QStringLiteral("TFFSeriiAvize"));
    // The same base as the names in TableNomenclatures, but written out in full, so the matching
    // screens must be listed by hand in the next call.
    RegisterKinds(QStringLiteral("TFBONomenclator"),
                  {QStringLiteral("TFBOPunctPrintare"), QStringLiteral("TFBOAtributeProdus"),
                   QStringLiteral("TFBOAtributePartener"), QStringLiteral("TFBOAtributePunctLucru")});
    RegisterKinds(QStringLiteral("TFFMaster"),
                  {QStringLiteral("TFFPunctPrintare"),
                   QStringLiteral("TFFAtributeProdus"),
                   QStringLiteral("TFFAtributePartener"), QStringLiteral("TFFAtributePunctLucru")});
    RegisterKinds(QStringLiteral("TFBONomenclatorDetaliu"),
                  {QStringLiteral("TFBOExplicatie"), QStringLiteral("TFBOExplicatieDocFin"),
                   QStringLiteral("TFBOAtributeDocument")});
    RegisterClass<TFFNomenclatorDetaliu>();
    // TFFValuta, TFFRutaLivrare and TFFZonaDeposit share this general screen although their
    // business objects are classes of their own. The other three are kinds on both sides.
    RegisterKinds(QStringLiteral("TFFNomenclatorDetaliu"),
                  {QStringLiteral("TFFValuta"), QStringLiteral("TFFExplicatie"), QStringLiteral("TFFExplicatieDocFin"),
                   QStringLiteral("TFFAtributeDocument"), QStringLiteral("TFFRutaLivrare"),
                   QStringLiteral("TFFZonaDeposit")});
    RegisterClass<TFFTipProdus>();
}

void RegisterMasterDataClasses()
{
    // Runs first because the kinds below build on framework names, such as TFFMaster, that are not
    // registered in this file.
    RegisterFrameworkFormsClasses();
    RegisterMasterDataDatabase();
    // Q_INIT_RESOURCE makes sure the embedded resources are registered even when this code is
    // linked from a static library. It has to come before RescanResources, or the scan could miss
    // them.
    initMasterDataResources();
    RescanResources();
    // Seven names, from TFBODCI to TFBORegiune.
    RegisterKinds(QStringLiteral("TFBONomenclatorElem"), Prefixed(QStringLiteral("TFBO"), ElementNomenclatures));
    RegisterKinds(QStringLiteral("TFBONomenclator"), Prefixed(QStringLiteral("TFBO"), TableNomenclatures));
    // Joins both lists, so 7 + 13 = 20 screen names share TFFMaster.
    RegisterKinds(QStringLiteral("TFFMaster"), Prefixed(QStringLiteral("TFF"), ElementNomenclatures + TableNomenclatures));
    RegisterClass<TFBOGestiune>();
    RegisterClass<TFFGestiune>();
    // Its screen, TFFZonaDeposit, is registered in RegisterMasterDataRestClasses as a kind of
    // TFFNomenclatorDetaliu.
    RegisterClass<TFBOZonaDeposit>();
    RegisterClass<TFBOPartener>();
    RegisterClass<TFFPartener>();
    RegisterClass<TFBOParteneriAnaf>();
    RegisterClass<TFFPartnerRegisterCheck>();
    // One screen class serves two business objects, TFBOParteneriAnaf and TFBOParteneriAnafSplit,
    // under a separate screen name for each. A change to TFFPartnerRegisterCheck therefore affects
    // both.
    RegisterKind(QStringLiteral("TFFParteneriAnaf"), QStringLiteral("TFFPartnerRegisterCheck"));
    RegisterClass<TFBOParteneriAnafSplit>();
    RegisterKind(QStringLiteral("TFFParteneriAnafSplit"), QStringLiteral("TFFPartnerRegisterCheck"));
    RegisterMasterDataRestClasses();
    RegisterClass<TFBOProdus>();
    RegisterClass<TFFProdus>();
    RegisterClass<TFBOIerarhiiCategorii>();
    RegisterClass<TFFIerarhiiCategorii>();
}

} // namespace pv
