// The program: start-up in its fixed order (main window, login window,
// global data module, dictionary with the login), then the message loop.
#include "app/Program.h"
#include "platform/system/Allocator.h"
#include "platform/web/WebEnginePage.h"
#include "shell/ExceptionHook.h"

int main(int argc, char** argv)
{
    pv::system::useSteadyAllocator();
    // The embedded browser of the partner checks; only this program (and
    // the browser's tests) carries its engine.
    pv::web::installWebEngine();
    pv::TPvApplication app(argc, argv);
    pv::ProgramStartup startup;
    startup.arguments = app.arguments().mid(1);
    return pv::RunProgram(std::move(startup));
}
