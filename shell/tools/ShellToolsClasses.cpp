#include "shell/tools/ShellToolsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "shell/tools/FFNews.h"
#include "shell/tools/FFSQLRun.h"
#include "shell/tools/FFToolBar.h"
#include "shell/tools/FFVizualizareLogare.h"
#include "shell/tools/FPrinterIndex.h"
#include "shell/tools/Organizer.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initShellToolsResources() { Q_INIT_RESOURCE(shell_tools_bo); }

namespace pv {

void RegisterShellToolsClasses()
{
    RegisterFrameworkFormsClasses();
    initShellToolsResources();
    RescanResources();
    RegisterClass<TFFSQLRun>();
    // The dictionary opens the SQL runner by this name to show an object's
    // text.
    ClassEntry sqlRun;
    sqlRun.name = QStringLiteral("TFSQLRun");
    sqlRun.metaObject = &TFFSQLRun::staticMetaObject;
    sqlRun.allocate = [](QObject* owner) -> QObject* { return new TFFSQLRun(owner); };
    sqlRun.construct = [](QObject* obj) { static_cast<TFFSQLRun*>(obj)->Construct(); };
    RegisterClass(sqlRun);
    RegisterClass<TFFVizualizareLogare>();
    RegisterClass<TFFToolBar>();
    RegisterClass<TFGetPrinterIndex>();
    RegisterClass<TFSetPrinterIndex>();
    RegisterClass<TFFNews>();
    RegisterClass<TFBOClient>();
    RegisterClass<TFFClient>();
    RegisterClass<TFBOProjects>();
    RegisterClass<TFFProjects>();
    RegisterClass<TFBOTask>();
    RegisterClass<TFFTask>();
}

} // namespace pv
