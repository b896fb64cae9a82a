/*
 * Makes the administration business objects and forms known to the class registry, together with
 * the resources compiled in for them. One call does it all, in a fixed order: the framework's
 * classes, then the resources, then the classes of this module. A new editor has to be added here
 * as well as written.
 */
#include "shell/admin/AdminClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "shell/admin/BOAtribut.h"
#include "shell/admin/BOGrup.h"
#include "shell/admin/BOGrupXActiune.h"
#include "shell/admin/BOInitializari.h"
#include "shell/admin/BOParameters.h"
#include "shell/admin/BOSeriiDocumente.h"
#include "shell/admin/BOUtilizator.h"
#include "shell/admin/FDictionar.h"
#include "shell/admin/FEditMasterDetail.h"
#include "shell/admin/FGrupXUtilizator.h"
#include "shell/admin/FInitializari.h"
#include "shell/admin/FSeriiDocumente.h"
#include "shell/admin/FUtilizator.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initShellAdminResources() { Q_INIT_RESOURCE(shell_admin_bo); }

namespace pv {

void RegisterShellAdminClasses()
{
    RegisterFrameworkFormsClasses();
    initShellAdminResources();
    // Runs after the resource initialisation, so that the scan can see the entries just added.
    RescanResources();
    RegisterClass<TFBOUtilizator>();
    RegisterClass<TFBOGrup>();
    RegisterClass<TFBOActiune>();
    RegisterClass<TFBOGrupXActiune>();
    RegisterClass<TFBOGrupXUtilizator>();
    RegisterClass<TFBOInitializari>();
    RegisterClass<TFBOParameters>();
    RegisterClass<TFBOSeriiDocumente>();
    RegisterClass<TFBOAtribut>();
    RegisterClass<TFBODictionar>();
    RegisterClass<TFBOTranslate>();

    RegisterClass<TFFUtilizator>();
    RegisterClass<TFFGrupXUtilizator>();
    RegisterClass<TFFInitializari>();
    RegisterClass<TFFSeriiDocumente>();
    RegisterClass<TFFDictionar>();
    RegisterClass<TFFEditMasterDetail>();
    // These six forms are given by name under TFFMaster instead of as C++ types, so the compiler
    // does not catch a misspelt one.
    RegisterKinds(QStringLiteral("TFFMaster"),
        {QStringLiteral("TFFGroup"), QStringLiteral("TFFActiune"), QStringLiteral("TFFGrupActiuneDrept"),
            QStringLiteral("TFFParameters"), QStringLiteral("TFFAtribut"), QStringLiteral("TFFTranslate")});
}

} // namespace pv
