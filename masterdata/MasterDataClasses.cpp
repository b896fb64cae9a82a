#include "masterdata/MasterDataClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "masterdata/hierarchies/BOIerarhiiCategorii.h"
#include "masterdata/hierarchies/FIerarhiiCategorii.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "masterdata/storage/BOZonaDeposit.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initMasterDataResources() { Q_INIT_RESOURCE(masterdata_bo); }

namespace pv {

namespace {

// The nomenclatures: each a kind of the family's business object and a
// kind of the list screen, differing only in their resources.
const QStringList ElementNomenclatures = {"DCI", "Impachetari", "Departament", "ModLivrare",
                                          "ModPlata", "CauzaPV", "Regiune"};
const QStringList TableNomenclatures = {"TVA",  "TipPunctLucru", "Vehicule", "ClasaVamala",    "Rezolutie",
                                        "Tara", "Judet",         "Oras",     "ZoneComerciale", "TipPartener",
                                        "Gestiune",  "Sectie",        "Celula"};

QStringList Prefixed(const QString& Prefix, const QStringList& Names)
{
    QStringList out;
    for (const QString& n : Names)
        out << Prefix + n;
    return out;
}

} // namespace

void RegisterMasterDataClasses()
{
    RegisterFrameworkFormsClasses();
    RegisterMasterDataDatabase();
    initMasterDataResources();
    RescanResources();
    RegisterKinds(QStringLiteral("TFBONomenclatorElem"), Prefixed(QStringLiteral("TFBO"), ElementNomenclatures));
    RegisterKinds(QStringLiteral("TFBONomenclator"), Prefixed(QStringLiteral("TFBO"), TableNomenclatures));
    RegisterKinds(QStringLiteral("TFFMaster"), Prefixed(QStringLiteral("TFF"), ElementNomenclatures + TableNomenclatures));
    RegisterClass<TFBOZonaDeposit>();
    RegisterKind(QStringLiteral("TFFZonaDeposit"), QStringLiteral("TFFMasterDetail"));
    RegisterClass<TFBOProdus>();
    RegisterClass<TFFProdus>();
    RegisterClass<TFBOIerarhiiCategorii>();
    RegisterClass<TFFIerarhiiCategorii>();
}

} // namespace pv
