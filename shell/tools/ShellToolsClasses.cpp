#include "shell/tools/ShellToolsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "shell/tools/FFNews.h"
#include "shell/tools/FFSQLRun.h"
#include "shell/tools/FFToolBar.h"
#include "shell/tools/FFVizualizareLogare.h"
#include "shell/tools/FPrinterIndex.h"

namespace pv {

void RegisterShellToolsClasses()
{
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
}

} // namespace pv
