// One start of the program up to its main window, in a process of its own,
// as app/main.cpp starts it: the browser's engine installed, the application
// object, then the program's start-up until the main window exists. The
// process then prints what that start cost and ends at once:
//   wall=<ms since PV_PROBE_LAUNCH_NS, the launcher's clock at exec>
//   cpu=<ms of user and system time> rss=<MB resident> hwm=<MB peak>
//   glshare=<1 when a global shared OpenGL context exists>
// bench/app/startup.py runs it again and again and prints min / median /
// max. With --eager-gl the process asks for the shared OpenGL context at
// start-up, as the program did before the engine made it on first use.
#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

#include "app/Program.h"
#include "platform/system/Allocator.h"
#include "platform/web/WebEnginePage.h"
#include "shell/ExceptionHook.h"

namespace {

double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void report()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double launch = qEnvironmentVariable("PV_PROBE_LAUNCH_NS").toDouble();
    const double wall = launch > 0 ? (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - launch) / 1e6 : -1;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    std::printf("wall=%.1f cpu=%.1f rss=%.1f hwm=%.1f glshare=%d\n", wall, cpu, statusMb("VmRSS:"), statusMb("VmHWM:"),
                share && share->isValid() ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    bool eager = false;
    for (int i = 1; i < argc; ++i)
        eager = eager || qstrcmp(argv[i], "--eager-gl") == 0;
    if (eager)
        qputenv("PV_EAGER_GL", "1");
    pv::system::useSteadyAllocator();
    pv::web::installWebEngine();
    pv::TPvApplication app(argc, argv);
    pv::ProgramStartup startup;
    startup.runMessageLoop = false;
    startup.trace = [](const QString& step) {
        if (step == QLatin1String("TMainForm"))
            report();
    };
    return pv::RunProgram(std::move(startup));
}
